#!/usr/bin/env bash
# A lone player against one of the game service's computer players, in the real app: lena signs
# in on a service where nobody else plays, taps "Zufälliger Gegner", and after the pairing time
# a computer player joins her search; its mark "⚙" stands beside its name in her list and in
# the duel's summary. She plays all three rounds by taps; each of the computer player's rounds
# reaches the summary on screen by push, and the duel ends with its result. Keeps screenshots
# when E2E_SHOTS names a folder.
#   bots.sh <app> <game service> <source folder>
set -euo pipefail
app=$1 server=$2 top=$3
. "$(dirname "$0")/common.sh"
started=$SECONDS
e2e_setup --question-time 10 --rounds 3 --bots 2 --bot-pairing-seconds 1 \
  --bot-move-seconds 1-2 --log-requests
mark=$'\u00a0\u2699'  # a no-break space keeps it beside the name

read -r _ _ <<<"$(player register e2elena lena@example.org geheim1)"
start_app
sign_in e2elena geheim1
probe wait-item duelListWaitFor/empty

# Nobody else seeks: a computer player joins her search after the pairing time.
probe click newgame
probe wait-screen NewGameView
look new-game
probe click random
probe wait-screen StartView
wait_for '[ -n "$(sqlite3 "$work/service.db" "SELECT a.username FROM duels d JOIN accounts a
  ON a.id = d.player1 WHERE d.phase = 2 AND a.computer = 1")" ]' "no computer player joined"
bot=$(sqlite3 "$work/service.db" "SELECT a.username FROM duels d JOIN accounts a
  ON a.id = d.player1 WHERE d.phase = 2 AND a.computer = 1")
probe click logoArea
probe wait-text duelListWaitFor/name "$bot$mark"
look paired
probe click duelListWaitFor/name
probe wait-screen GameSummaryView
probe wait-text players/opponentName "$bot$mark"
probe wait-text turn "Du bist am Zug!"
look summary

# She opens rounds 1 and 3, the computer player round 2; its rounds reach her summary by push.
round() {  # number choose|given plan...
  local number=$1 how=$2
  shift 2
  probe wait-screen GameSummaryView
  probe wait-text turn "Du bist am Zug!"
  probe click "round$number/title"
  if [ "$how" = choose ]; then
    probe wait-screen CategorySelectionView
    look "round$number-categories"
    probe click buttons/label
  fi
  probe wait-screen QuestionView
  python3 "$e2e_dir/answers.py" "$top/server/content/questions" \
    "${E2E_SHOTS:+$E2E_SHOTS/round$number}" "$@" || fail "answers round $number"
  probe wait-screen GameSummaryView
  look "round$number-played"
}
round 1 choose right right wrong
round 2 given right wrong right
round 3 choose right none right

# Its last round ends the duel: the result's alert, and the end of the summary.
probe wait-item end/result
probe wait-item dialog/title
[ -z "${E2E_SHOTS:-}" ] || probe shot "$E2E_SHOTS/result.png"  # with its alert
grep -qF "played duel" "$work/server.log" || fail "the service logged no computer player's move"
[ "$(grep -c "played duel" "$work/server.log")" = 3 ] || fail "not three rounds of the computer player"
probe click dialog/button_0
probe wait-gone dialog
xdotool key Escape
probe wait-screen StartView
probe wait-text duelListFinished/name "$bot$mark"
look finished

no_qml_errors "$work/app.log"
echo "ok: a duel against $bot in $((SECONDS - started)) s"
