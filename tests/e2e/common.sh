# Shared by the end-to-end scripts. A run against the game service sets `app`, `server` and `top`
# (the source folder) and calls e2e_setup; smoke.sh sets `work` and `fail` itself.
e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# e2e_setup: skips the run (77) without gnome-keyring, makes the local certificate if it is
# missing, a scratch folder `work` holding HOME and XDG_RUNTIME_DIR, and the clean-up on exit
# (stop_app, the service, the X server, the scratch folder); then starts the X server and the
# game service (with the flags given).
e2e_setup() {
  command -v gnome-keyring-daemon >/dev/null || { echo "no gnome-keyring: skipped"; exit 77; }
  [ -s "$top/config/local/server.pem" ] || "$top/scripts/setup-local"
  work=$(mktemp -d)
  export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" ZANFOLINO_TEST_PROBE="$work/probe"
  # Every load of the duel lists goes through: no run waits out the shipped app's guard.
  export ZANFOLINO_LISTS_RELOAD_GUARD_MS=0
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  SERVICE_PID= app_pid=
  trap cleanup EXIT
  start_xvfb
  start_service "$server" "$top" "$@"
}
fail() {
  echo "FAILED: $*"
  echo "--- app"; tail -n 30 "$work/app.log" || true
  echo "--- service"; tail -n 20 "$work/server.log" || true
  exit 1
}
stop_app() {
  if [ -n "$app_pid" ]; then
    # A signal to dbus-run-session would leave the app running: stop the app, its child; the
    # session ends with it.
    for pid in $(pgrep -P "$app_pid" -x "$(basename "$app")" || true); do
      kill "$pid" 2>/dev/null || true
    done
    wait "$app_pid" 2>/dev/null || true
    app_pid=
  fi
}
cleanup() {
  stop_app
  [ -n "$SERVICE_PID" ] && kill "$SERVICE_PID" 2>/dev/null || true
  kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$work"
}

# The app against the service, in a session bus of its own with an unlocked keyring, its data in
# $work/data (kept across restarts); sets app_pid and waits for the start screen, after the
# picture downloads and the sponsor splash.
start_app() {
  ZANFOLINO_BASE_URL="$BASE_URL" ZANFOLINO_CA_FILE="$top/config/local/ca.pem" \
    ZANFOLINO_PIWIK_URL="${BASE_URL}analytics/" QT_QPA_PLATFORM=xcb \
    dbus-run-session -- sh -c 'echo "" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
      exec "$0" --data-dir "$1"' "$app" "$work/data" >>"$work/app.log" 2>&1 &
  app_pid=$!
  probe wait-screen StartView
}

# A private X server; exports DISPLAY, sets XVFB_PID.
start_xvfb() {
  local fdfile
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 1 100); do
    [ -s "$fdfile" ] && break
    sleep 0.05
  done
  DISPLAY=":$(head -n1 "$fdfile")"
  export DISPLAY
  rm -f "$fdfile"
}

# start_service <game service> <source folder> [flags]: the service with a fresh database in
# $work on a port it picks itself, with the local certificate and secret; sets SERVICE_PID and,
# from its "listening" line, BASE_URL.
start_service() {
  local server=$1 local_dir=$2/config/local port=
  shift 2
  # The log exists before the service starts writing it: the loop below may read it first.
  : >"$work/server.log"
  "$server" --port 0 --cert "$local_dir/server.pem" --key "$local_dir/server.key" \
    --secret-file "$local_dir/local.conf" --db "$work/service.db" --outbox "$work/outbox" \
    --fresh "$@" >"$work/server.log" 2>&1 &
  SERVICE_PID=$!
  for _ in $(seq 1 200); do
    port=$(sed -n 's|^listening on https://[^/]*:\([0-9][0-9]*\)/$|\1|p' "$work/server.log")
    [ -n "$port" ] && break
    kill -0 "$SERVICE_PID" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$port" ] || fail "the game service did not start"
  BASE_URL="https://localhost:$port/"
}

# A player through the service's API, signed as the app signs (see player.py).
player() {
  E2E_BASE_URL="$BASE_URL" E2E_CA="$top/config/local/ca.pem" \
    E2E_SECRET_FILE="$top/config/local/local.conf" python3 "$e2e_dir/player.py" "$@" ||
    fail "player.py $*"
}
# wait_for <condition> <what it means>: the condition (a shell expression) within 10 s, or the
# run fails.
wait_for() {
  for _ in $(seq 1 100); do
    eval "$1" && return 0
    sleep 0.1
  done
  fail "$2"
}

# The app's probe, driven by probe.py (see there); a failed wait or tap ends the run.
[ -z "${work:-}" ] || export ZANFOLINO_TEST_PROBE="$work/probe"
probe() {
  python3 "$e2e_dir/probe.py" "$@" || fail "probe $*"
}
# sign_in <name> <password>: from the start screen through the login screen, typed as a person
# types, back to the start screen.
sign_in() {
  probe click login
  probe wait-screen LoginView
  probe type user/input "$1"
  xdotool key Return
  xdotool type --delay 30 "$2"
  probe wait-text password/input "$2"
  xdotool key Return
  probe wait-screen StartView
}
# Taps the first of the four answer buttons of the question screen.
tap_first_answer() {
  local x y w h wx wy
  probe wait-item answers
  read -r x y w h _ <<<"$(probe ask item answers | cut -d' ' -f2-)"
  read -r wx wy _ <<<"$(probe ask window | cut -d' ' -f2-)"
  xdotool mousemove $((wx + x + w / 2)) $((wy + y + h / 8)) click 1
}
# A screenshot of the window into E2E_SHOTS once no dialog is open (only when E2E_SHOTS names
# a folder).
shot=0
look() {
  shot=$((shot + 1))
  if [ -n "${E2E_SHOTS:-}" ]; then
    mkdir -p "$E2E_SHOTS"
    probe wait-gone dialog
    probe shot "$E2E_SHOTS/$(printf %02d "$shot")-$1.png"
  fi
}
# QML errors in the app's log end the run.
no_qml_errors() {
  if grep -E "qrc:.*(Error|is not a type|ReferenceError|TypeError)" "$1"; then
    fail "QML errors"
  fi
}
