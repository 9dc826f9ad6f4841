#!/usr/bin/env bash
# One round of a duel against the real game service, played like a person would: anna signs in,
# challenges bea (a second player made through the service's API, and anna's friend) from the
# new game screen, bea accepts through the API, anna opens the duel from her list, chooses a
# category, answers three questions by tapping and sees the summary with her points; then bea
# plays her part of the round through the API and the refreshed summary shows hers too. Keeps
# screenshots when E2E_SHOTS names a folder.
#   duel.sh <app> <game service> <source folder>
set -euo pipefail
app=$1 server=$2 top=$3
. "$(dirname "$0")/common.sh"
e2e_setup

# The second player, and anna, through the service's API.
read -r _ anna_token <<<"$(player register e2eanna anna@example.org geheim1)"
read -r bea_id bea_token <<<"$(player register e2ebea bea@example.org geheim2)"
player befriend "$anna_token" "$bea_id"

start_app  # after the picture downloads and the sponsor splash

# anna signs in.
sign_in e2eanna geheim1
probe wait-item duelListWaitFor/empty
look signed-in

# She challenges bea, her friend, from the new game screen; the challenge waits in her list.
probe click newgame
probe wait-screen NewGameView
probe wait-text playerList/name e2ebea
probe click playerList/name
probe click backButton
probe wait-screen StartView
# The logo of the bar reloads the lists after the challenge.
probe click logoArea
probe wait-text duelListWaitOn/name e2ebea
look challenged

# bea accepts; the bar's logo reloads anna's lists: her move.
game=$(player accept "$bea_token")
probe click logoArea
probe wait-text duelListWaitFor/name e2ebea
look her-move
probe click duelListWaitFor/name
probe wait-screen GameSummaryView
probe wait-text players/points "0 : 0"
look summary

# Round 1 is hers to open: a category, then three questions answered by tapping.
probe click rounds/title
probe wait-screen CategorySelectionView
look categories
probe click buttons/label
probe wait-screen QuestionView
for question in 1 2 3; do
  probe wait-gone answerGroup
  tap_first_answer
  probe wait-item answerGroup/next
  look "question-$question"
  probe click answerGroup
done

# The answers go out; back on the start screen the summary opens with her points.
probe wait-screen GameSummaryView
points=$(player points "$anna_token" "$game" 1)
[ "$points" -ge 0 ] || fail "the service has no points of anna's round"
probe wait-text players/points "$points : 0"
probe wait-text rounds/playerStatus/pdisplay "$points"
look summary-played

# bea plays her part; the logo refreshes the summary with her points.
bea_points=$(player play "$bea_token" "$game")
probe click logoArea
probe wait-text players/points "$points : $bea_points"
look summary-both

no_qml_errors "$work/app.log"
echo "ok"
