#!/usr/bin/env bash
# A round that others' challenges interrupt: anna (signed in in the app) opens her round against
# bea; while she is on the category choice, carl (a third player, through the service's API)
# challenges her, the push reloads her lists and she turns him down; while she is on the question
# screen he challenges her again, which she is asked once the round is over. Her round still
# plays to its end and reaches the service, and her summary shows it. Short questions, one round. Prints how long it took; keeps screenshots
# when E2E_SHOTS names a folder.
#   challenged_round.sh <app> <game service> <source folder>
set -euo pipefail
app=$1 server=$2 top=$3
. "$(dirname "$0")/common.sh"
started=$SECONDS
e2e_setup --question-time 8 --rounds 1 --log-requests
lists() { grep -c "path=/apiv2/games/get/activegames status=200" "$work/server.log" || true; }
# Closes every dialog that shows until none has shown for 2 s, each by its first button ("OK",
# or "Nein" to a challenge); then waits for the busy box to go.
close_dialogs() {
  local quiet=0
  while [ $quiet -lt 20 ]; do
    # The busy box is a dialog without buttons: it goes by itself.
    if [ "$(probe ask item dialog/button_0 | cut -d' ' -f6)" = visible ]; then
      probe click dialog/button_0
      sleep 0.3
      quiet=0
    else
      quiet=$((quiet + 1))
      sleep 0.1
    fi
  done
  probe wait-gone dialog
}
# Waits until the push of carl's latest challenge made the app show something: a dialog, kept
# as a screenshot NAME.
wait_dialog() {
  probe wait-item dialog
  [ -z "${E2E_SHOTS:-}" ] || { mkdir -p "$E2E_SHOTS"; probe shot "$E2E_SHOTS/$1.png"; }
}

# anna, bea and carl through the service's API; anna challenges bea, who accepts: anna's move.
read -r anna_id anna_token <<<"$(player register e2eanna anna@example.org geheim1)"
read -r bea_id bea_token <<<"$(player register e2ebea bea@example.org geheim2)"
read -r _ carl_token <<<"$(player register e2ecarl carl@example.org geheim3)"
player challenge "$anna_token" "$bea_id" >/dev/null
game=$(player accept "$bea_token")

start_app
sign_in e2eanna geheim1
wait_for '[ "$(sqlite3 "$work/service.db" "SELECT COUNT(*) FROM push_devices d JOIN sessions s
  ON s.token_hash = d.session_hash")" -ge 1 ]' "the sign-in bound no device for pushes"
probe wait-text duelListWaitFor/name e2ebea
probe click duelListWaitFor/name
probe wait-screen GameSummaryView
probe click rounds/title
probe wait-screen CategorySelectionView
look categories

# carl challenges her on the category choice: the push reloads her lists and asks her.
before=$(lists)
player challenge "$carl_token" "$anna_id" >/dev/null
wait_for '[ "$(lists)" -gt "$before" ]' "the push did not reload the duel lists"
wait_dialog challenged-on-categories
close_dialogs
probe wait-screen CategorySelectionView
probe click buttons/label
probe wait-screen QuestionView

# Question 1 answered; on question 2 carl challenges her again.
probe wait-gone answerGroup
tap_first_answer
probe wait-item answerGroup/next
probe click answerGroup
probe wait-gone answerGroup
player challenge "$carl_token" "$anna_id" >/dev/null
# Nothing covers the question screen: the challenge is asked once the round is over.
sleep 2
[ "$(probe ask item dialog/button_0 | cut -d' ' -f6)" != visible ] ||
  fail "a dialog covered the question screen"
probe wait-screen QuestionView

# The rest of the round: question 2 answered unless its clock ran out meanwhile, then question 3.
if [ "$(probe ask item answerGroup | cut -d' ' -f6)" != visible ]; then
  tap_first_answer
fi
probe wait-item answerGroup/next
probe click answerGroup
probe wait-gone answerGroup
tap_first_answer
probe wait-item answerGroup/next
look question-3
probe click answerGroup

# Her answers reached the service; her summary shows them.
probe wait-screen GameSummaryView
points=$(player points "$anna_token" "$game" 1)
[ "$points" -ge 0 ] || fail "the service has no points of anna's round"
probe wait-text rounds/playerStatus/pdisplay "$points"
wait_dialog challenged-after-round  # carl's second challenge, asked once the round is over
close_dialogs
look summary-played

no_qml_errors "$work/app.log"
echo "ok ($((SECONDS - started)) s)"
