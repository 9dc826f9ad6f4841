#!/usr/bin/env bash
# The social screens and the learn mode against the real game service, used like a person
# would: anna signs in and opens the new game screen with her friends carl and dora, switches
# friend-delete mode on and off and removes carl by his remove symbol (no duel starts). With
# the mode on she searches in vain, then for "bea" (each search reported once), challenges bea
# from the results, sees the toast, and the challenge reaches bea; back on the new game screen
# the mode is off, and with dora removed the list says she has no friends; a second search
# screen starts empty. She opens the highscore (bea and carl have points from a duel of theirs
# played through the API) and its info alert; then she plays one learn round by tapping and
# ends the learn mode on its results. Keeps screenshots when E2E_SHOTS names a folder.
#   social.sh <app> <game service> <source folder>
set -euo pipefail
app=$1 server=$2 top=$3
. "$(dirname "$0")/common.sh"
e2e_setup

# The other players through the service's API: carl and dora are anna's friends; bea and beate
# are for the search ("bea" finds bea first, the name equal to the text); bea and carl each
# answer two questions right in a duel of theirs, so the highscore has points to show.
read -r _ anna_token <<<"$(player register anna anna@example.org geheim1)"
read -r bea_id bea_token <<<"$(player register bea bea@example.org geheim2)"
player register beate beate@example.org geheim3 >/dev/null
read -r carl_id carl_token <<<"$(player register carl carl@example.org geheim4)"
read -r dora_id _ <<<"$(player register dora dora@example.org geheim5)"
player befriend "$anna_token" "$carl_id"
player befriend "$anna_token" "$dora_id"
game=$(player challenge "$carl_token" "$bea_id")
player accept "$bea_token" >/dev/null
carl_points=$(player play "$carl_token" "$game")
bea_points=$(player play "$bea_token" "$game")

start_app  # after the picture downloads and the sponsor splash

# anna signs in.
sign_in anna geheim1
probe wait-item duelListWaitFor/empty

# The new game screen lists her friends, by name.
probe click newgame
probe wait-screen NewGameView
probe wait-text playerList/name carl
probe wait-gone playerList/remove
probe wait-text edit Bearbeiten
probe wait-gone toast  # the login's
look newgame-friends

# Friend-delete mode: each row shows its remove symbol; a tap on carl's takes him off the list
# and challenges nobody.
probe click edit
probe wait-text edit Fertig
probe wait-item playerList/remove
look newgame-friend-delete
probe click playerList/remove
probe wait-text toast "Freund entfernt!"
probe wait-text playerList/name dora
probe wait-screen NewGameView
[ -z "$(player challengers "$carl_token")" ] || fail "the remove symbol challenged carl"
probe click edit
probe wait-text edit Bearbeiten
probe wait-gone playerList/remove

# The search, opened with friend-delete mode on: Enter or the button searches, and the answer
# replaces the list; a tap on the first result challenges her, with the toast.
probe click edit
probe wait-item playerList/remove
probe click search
probe wait-screen SearchView
probe wait-gone playerList/name
probe type searchInput/input zzz
xdotool key Return
probe wait-text emptyText "Kein Spieler gefunden. Versuch es mit einem anderen Namen."
look search-nobody
probe type searchInput/input bea
probe click search
probe wait-text playerList/name bea
probe wait-gone emptyText
look search-results
probe click playerList/name
probe wait-text toast "bea herausgefordert!"
look search-challenged
wait_for '[ "$(player challengers "$bea_token")" = anna ]' "anna's challenge did not reach bea"

# Back on the new game screen friend-delete mode is off (it lasts until the screen changes).
# With dora removed too the list says how to find friends, and there is nothing to edit.
probe click backButton
probe wait-screen NewGameView
probe wait-text edit Bearbeiten
probe wait-gone playerList/remove
probe click edit
probe click playerList/remove
probe wait-text emptyText "Du hast noch keine Freunde in deiner Liste. Fordere einen Spieler \
über die Suche heraus und füge ihn nach dem Duell als Freund hinzu."
probe wait-gone playerList/name
probe wait-gone edit
look newgame-no-friends

# Opened again, the search screen shows nothing of the last search.
probe click search
probe wait-screen SearchView
probe wait-gone playerList/name
probe wait-gone emptyText

# The highscore: her place, the players by score, and the info button's alert.
probe click backButton
probe wait-screen NewGameView
probe click backButton
probe wait-screen StartView
probe click highscore
probe wait-screen HighscoreView
probe wait-text place/subtitle "Du bist auf Platz 3 von 5 Spielern."
probe wait-text toplist/name bea
probe wait-text toplist/score "$bea_points Punkte"
[ "$carl_points" -gt 0 ] || fail "carl has no points from his round"
look highscore
probe click infoButton
probe wait-text dialog/title "Wie kannst du Punkte sammeln?"
probe wait-text dialog/message "Du erhältst für jede richtige Antwort 1 Punkt.

Für jedes gewonnene Spiel erhältst du 10 Punkte.

Bei gleichem Wissensstand erhält jeder von euch 5 Punkte."
shot=$((shot + 1))
[ -z "${E2E_SHOTS:-}" ] || probe shot "$E2E_SHOTS/$(printf %02d "$shot")-highscore-info.png"
probe click dialog/button_0
probe wait-gone dialog

# One learn round: the welcome, three questions answered by tapping, the active learn game
# with its statistics, then its end and the results.
probe click backButton
probe wait-screen StartView
probe click learn
probe wait-screen LearnView
probe wait-item start
look learn-welcome
probe click start
probe wait-screen QuestionView
for question in 1 2 3; do
  probe wait-gone answerGroup
  tap_first_answer
  probe wait-item answerGroup/next
  [ "$question" != 2 ] || look learn-question
  probe click answerGroup
done
probe wait-screen LearnView
probe wait-item continueLearn
probe wait-item stats/figures
look learn-active
probe click endLearn
probe wait-item resultText
result=$(probe text resultText)
[[ $result =~ ^Über\ alle\ Lernrunden\ hast\ du\ [0-3]\ von\ 3\ Fragen\ richtig ]] ||
  fail "the results read: $result"
probe wait-item stats/figures
look learn-results

# One search per press of Enter or the button: the app reported each once.
searches=$(player views | grep -c '^app/Duell/suche$' || true)
[ "$searches" = 2 ] || fail "two searches reported $searches times"
no_qml_errors "$work/app.log"
echo "ok"
