#!/usr/bin/env bash
# A whole duel between two real apps against the real game service, played like two people
# would. Each app has its own data folder, session bus, keyring and X server. anna and bruno
# register in their apps; anna challenges bruno, found by his name; the challenge reaches
# bruno's app by push, which reloads his lists and asks him, and he accepts; then they play
# all rounds by taps, each choosing the category of every other round and answering some
# questions right, some wrong and one not at all (the clock runs out); a summary that is on
# screen follows the other's moves by push. At the end both summaries show the same points
# from both sides and the result's alert, and both start screens list the duel as finished.
# A screenshot of every step goes to E2E_SHOTS (the failures' screenshots to E2E_FAILURES);
# the run prints how long it took.
#   full_duel.sh <app> <game service> <source folder>
set -euo pipefail
app=$1 server=$2 top=$3
. "$(dirname "$0")/common.sh"
command -v gnome-keyring-daemon >/dev/null || { echo "no gnome-keyring: skipped"; exit 77; }
[ -s "$top/config/local/server.pem" ] || "$top/scripts/setup-local"
started=$SECONDS

# The service's settings for the duel: short questions, three rounds (anna opens rounds 1 and
# 3, bruno round 2).
question_time=10
rounds=3

work=$(mktemp -d)
SERVICE_PID=
declare -A app_pid=() display=() xvfb=()
shots=${E2E_SHOTS:-}
[ -z "$shots" ] || { rm -rf "$shots"; mkdir -p "$shots"; }
# Two apps, two X servers: the run's own failure report and clean-up.
fail() {
  echo "FAILED: $*"
  for who in a b; do
    if [ -n "$shots" ] && [ -n "${display[$who]:-}" ]; then
      import -display "${display[$who]}" -window root "$shots/zz-failed-$who.png" || true
    fi
    echo "--- app $who"
    grep -v -e "^PiwikTracker: Request sent" -e "^qt.multimedia.player: Warning" \
      "$work/$who/app.log" | tail -n 30 || true
  done
  echo "--- service"; tail -n 20 "$work/server.log" || true
  exit 1
}
cleanup() {
  for who in "${!app_pid[@]}"; do
    # The app is the child of its dbus-run-session; the session ends with it.
    for pid in $(pgrep -P "${app_pid[$who]}" -x "$(basename "$app")" || true); do
      kill "$pid" 2>/dev/null || true
    done
    wait "${app_pid[$who]}" 2>/dev/null || true
  done
  [ -n "$SERVICE_PID" ] && kill "$SERVICE_PID" 2>/dev/null || true
  for who in "${!xvfb[@]}"; do
    kill "${xvfb[$who]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

start_service "$server" "$top" --question-time "$question_time" --rounds "$rounds" \
  --log-requests

# One app: a and b each with an X server, a home, a runtime folder, a session bus with an
# unlocked keyring, a data folder and a probe of their own. A monitor of the bus records the
# local notifications the app posts (the bus has no notification service to show them).
start_player_app() {
  local who=$1 dir=$work/$1
  mkdir -p "$dir/home" "$dir/run"
  chmod 700 "$dir/run"
  start_xvfb
  display[$who]=$DISPLAY xvfb[$who]=$XVFB_PID
  HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" ZANFOLINO_TEST_PROBE="$dir/probe" \
    ZANFOLINO_LISTS_RELOAD_GUARD_MS=0 ZANFOLINO_BASE_URL="$BASE_URL" ZANFOLINO_CA_FILE="$top/config/local/ca.pem" \
    ZANFOLINO_PIWIK_URL="${BASE_URL}analytics/" QT_QPA_PLATFORM=xcb \
    dbus-run-session -- sh -c 'echo "" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
      dbus-monitor --session "type=method_call,interface=org.freedesktop.Notifications,member=Notify" \
        >"$2" 2>&1 &
      exec "$0" --data-dir "$1"' "$app" "$dir/data" "$dir/notifications" >>"$dir/app.log" 2>&1 &
  app_pid[$who]=$!
}
# notified a|b TEXT: the app has posted a local notification titled TEXT (a push repeats its
# text so).
notified() {
  wait_for "grep -qxF '   string \"$2\"' '$work/$1/notifications' 2>/dev/null" \
    "$1 posted no notification \"$2\""
}
# on a|b COMMAND...: a command against that app (its probe, its X server).
on() {
  local who=$1
  shift
  ZANFOLINO_TEST_PROBE="$work/$who/probe" DISPLAY="${display[$who]}" "$@"
}
# step a|b NAME: a screenshot of that app's window once the busy dialog of its last request
# has gone; step_dialog a|b NAME: one as it is now, with the dialog it shows.
step=0
step_dialog() {
  step=$((step + 1))
  if [ -n "$shots" ]; then
    on "$1" probe shot "$shots/$(printf %02d "$step")-$1-$2.png"
  fi
}
step() {
  on "$1" probe wait-gone dialog
  step_dialog "$@"
}
# answers a|b NAME PLAN...: the open question screen played by taps (see answers.py).
answers() {
  local who=$1 name=$2
  shift 2
  step=$((step + 1))
  on "$who" python3 "$e2e_dir/answers.py" "$top/server/content/questions" \
    "${shots:+$shots/$(printf %02d "$step")-$who-$name}" "$@" || fail "answers $who $name $*"
}
register() {  # a|b name
  on "$1" probe click register
  on "$1" probe wait-screen RegistrationAvatarView
  on "$1" probe type uname/input "$2"
  on "$1" probe click next
  on "$1" probe wait-screen RegistrationUserView
  on "$1" probe type umail/input "$2@example.org"
  on "$1" xdotool key Return
  on "$1" probe wait-screen RegistrationPasswordView
  on "$1" probe type pwA/input geheim1
  on "$1" xdotool key Return
  on "$1" xdotool type --delay 30 geheim1
  on "$1" probe wait-text pwB/input geheim1
  step_dialog "$1" password
  on "$1" xdotool key Return
  on "$1" probe wait-screen StartView
  on "$1" probe wait-item settingsButton
  on "$1" probe wait-text greeting "Hallo $2!"
  on "$1" probe wait-item duelListWaitFor/empty
  on "$1" probe wait-gone dialog
}
# The summary of the duel on screen shows it is the player's move.
my_move() {  # a|b
  on "$1" probe wait-screen GameSummaryView
  on "$1" probe wait-text turn "Du bist am Zug!"
}
# The round on turn started from the summary: a category to choose first when the round has
# none yet.
open_round() {  # a|b round choose|given
  on "$1" probe click "round$2/title"
  if [ "$3" = choose ]; then
    on "$1" probe wait-screen CategorySelectionView
    step "$1" "round$2-categories"
    on "$1" probe click buttons/label
  fi
  on "$1" probe wait-screen QuestionView
}
# After a round the app returns to the summary, which shows the round's points.
round_played() {  # a|b round points name
  on "$1" probe wait-screen GameSummaryView
  on "$1" probe wait-text "round$2/playerStatus/pdisplay" "$3"
  step "$1" "round$2-played"
}

start_player_app a
start_player_app b
on a probe wait-screen StartView  # after the picture downloads and the sponsor splash
on b probe wait-screen StartView
step a start
register a anna
step a registered
register b bruno
step b registered
# Each registration bound its app's push channel to the player.
wait_for '[ "$(sqlite3 "$work/service.db" "SELECT COUNT(DISTINCT s.account_id) FROM push_devices d
  JOIN sessions s ON s.token_hash = d.session_hash")" = 2 ]' "the registrations bound no two devices"

# anna looks bruno up by name and challenges him.
on a probe click newgame
on a probe wait-screen NewGameView
on a probe click search
on a probe wait-screen SearchView
on a probe type searchInput/input bruno
on a probe click search
on a probe wait-text playerList/name bruno
step a found
on a probe click playerList/name
on a probe wait-text toast "bruno herausgefordert!"
step a challenged
on a probe click backButton
on a probe wait-screen NewGameView
on a probe click backButton
on a probe wait-screen StartView
on a probe wait-gone dialog

# The push reaches bruno, who has not touched his app: his lists reload and ask him.
on b probe wait-text dialog/title "Neue Herausforderung"
on b probe wait-screen StartView
step_dialog b challenge-alert
notified b "anna hat dich herausgefordert!"
# The push of the acceptance reloads anna's lists.
on b probe wait-text dialog/button_1 Ja
on b probe click dialog/button_1
on b probe wait-gone dialog
on b probe wait-text duelListWaitOn/name anna
step b accepted

# The acceptance reaches anna by push: the duel waits for her move.
on a probe wait-text duelListWaitFor/name bruno
notified a "bruno hat deine Herausforderung angenommen."
step a her-move
on a probe click duelListWaitFor/name
my_move a
on a probe wait-text players/points "0 : 0"
step a summary

# Round 1: anna chooses the category and plays first; bruno, whose list the push reloads,
# plays it and opens round 2; anna, whose summary the push refreshes, plays that and opens
# round 3; bruno ends the duel with it.
open_round a 1 choose
answers a round1 right right wrong
round_played a 1 2

on b probe wait-text duelListWaitFor/name anna
notified b "Du bist dran im Duell gegen anna."
step b his-move
on b probe click duelListWaitFor/name
my_move b
on b probe wait-text players/points "0 : 0"  # anna's points stay hidden until he has played
open_round b 1 given
answers b round1 wrong right wrong
round_played b 1 1
on b probe wait-text players/points "1 : 2"
my_move b
open_round b 2 choose
answers b round2 right wrong wrong
round_played b 2 1

my_move a
notified a "Du bist dran im Duell gegen bruno."
on a probe wait-text players/points "2 : 1"  # bruno's round 2 stays hidden
step a round2-her-move
open_round a 2 given
answers a round2 right none right
round_played a 2 2
my_move a
on a probe wait-text players/points "4 : 2"
open_round a 3 choose
answers a round3 right wrong right
round_played a 3 2

my_move b
on b probe wait-text players/points "2 : 4"
step b round3-his-move
open_round b 3 given
answers b round3 right right wrong

# The duel is over: bruno's summary of it after his last round, anna's by push. The points of
# both sides add up to the same score.
on b probe wait-screen GameSummaryView
on b probe wait-text dialog/title "Leider verloren!"
on b probe wait-text players/points "4 : 6"
on b probe wait-text end/result "Du hast verloren."
step_dialog b lost
on a probe wait-text dialog/title "Glückwunsch!"
on a probe wait-screen GameSummaryView
on a probe wait-text players/points "6 : 4"
on a probe wait-text end/result "Du hast gewonnen!"
step_dialog a won
notified a "Du hast das Duell gegen bruno gewonnen!"
# bruno's own move ended the duel: he gets no push of it.
! grep -qF "Du hast das Duell gegen anna" "$work/b/notifications" ||
  fail "bruno got a push of the end that his own answers made"

# Both return to their start screens with the back key (Escape), which reloads the lists on
# the way (the bar's back button does not): the duel stands among the finished ones, nothing
# else is listed.
for who in a b; do
  on $who probe wait-text dialog/button_0 OK
  on $who probe click dialog/button_0
  on $who probe wait-gone dialog
  on $who xdotool key Escape
  on $who probe wait-screen StartView
done
for who in a b; do
  [ $who = a ] && other=bruno || other=anna
  on $who probe wait-text duelListFinished/name $other
  on $who probe wait-item duelListWaitFor/empty
  on $who probe wait-item duelListWaitOn/empty
  step $who lists
done

no_qml_errors "$work/a/app.log"
no_qml_errors "$work/b/app.log"
echo "ok: a full duel of $rounds rounds in $((SECONDS - started)) s"
