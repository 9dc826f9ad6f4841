#!/usr/bin/env bash
# A new player against the real game service, driven like a person would: registers through
# the three screens, restarts the app and is still signed in, changes avatar and e-mail in the
# settings, logs out and logs in again. Checks the user file and the settings button (drawn only
# while signed in) at each step; keeps the screenshots when E2E_SHOTS names a folder.
#   accounts.sh <app> <game service> <source folder>
set -euo pipefail
app=$1 server=$2 top=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"
command -v gnome-keyring-daemon >/dev/null || { echo "no gnome-keyring: skipped"; exit 77; }
[ -s "$top/config/local/server.pem" ] || "$top/scripts/setup-local"
local_dir="$top/config/local"

work=$(mktemp -d)
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
server_pid= app_pid=
stop_app() {
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=
  fi
}
cleanup() {
  stop_app
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  echo "--- app"; tail -n 30 "$work/app.log" || true
  echo "--- service"; tail -n 10 "$work/server.log" || true
  exit 1
}
start_xvfb

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
base="https://localhost:$port/"
"$server" --port "$port" --cert "$local_dir/server.pem" --key "$local_dir/server.key" \
  --secret-file "$local_dir/local.conf" --db "$work/service.db" --outbox "$work/outbox" \
  --base-url "$base" --fresh >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 1 100); do
  curl -fsS --cacert "$local_dir/ca.pem" "${base}online-status.html" >/dev/null 2>&1 && break
  sleep 0.1
done

# The app runs in a session bus of its own with an unlocked keyring that outlives restarts.
start_app() {
  ZANFOLINO_BASE_URL="$base" ZANFOLINO_CA_FILE="$local_dir/ca.pem" \
    ZANFOLINO_PIWIK_URL="${base}analytics/" QT_QPA_PLATFORM=xcb \
    dbus-run-session -- sh -c 'echo "" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
      exec "$0" --data-dir "$1"' "$app" "$work/data" >>"$work/app.log" 2>&1 &
  app_pid=$!
  sleep 7  # start-up, the picture downloads and the sponsor splash
}

user_file="$work/data/zanfolinodata/user.json"
shot=0
look() {  # screenshot of the window (405 × 720 at the top left)
  shot=$((shot + 1))
  import -display "$DISPLAY" -window root "$work/full.png"
  convert "$work/full.png" -crop 405x720+0+0 +repage "$work/shot.png"
  if [ -n "${E2E_SHOTS:-}" ]; then
    mkdir -p "$E2E_SHOTS"
    cp "$work/shot.png" "$E2E_SHOTS/$(printf %02d "$shot")-$1.png"
  fi
}
snap() {  # the window now, for the checks below, without keeping it
  import -display "$DISPLAY" -window root "$work/full.png" &&
    convert "$work/full.png" -crop 405x720+0+0 +repage "$work/shot.png"
}
# The settings button shows its dark red circle on the bar only while signed in.
settings_shown() {
  [ "$(convert "$work/shot.png" -crop 1x1+369+20 -format '%[hex:p{0,0}]' info:)" = C92F2F ]
}
wait_for() {  # condition, what it means
  for _ in $(seq 1 50); do
    eval "$1" && return 0
    sleep 0.2
  done
  fail "$2"
}
tap() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }
type_in() { tap "$1" "$2" 0.3; xdotool key ctrl+a; xdotool type --delay 30 "$3"; }

start_app
look start
settings_shown && fail "signed in before registering"

# Registration: name and avatar, address, password twice (return submits).
tap 202 457
type_in 202 212 "e2e walker"  # the space is refused
tap 150 330
look registration-name
tap 202 418 1.5
type_in 202 212 "walker@example.org"
look registration-email
xdotool key Return; sleep 1.5
type_in 202 212 "geheim1"
xdotool key Return
xdotool type --delay 30 "geheim1"
look registration-password
xdotool key Return
wait_for '[ -s "$user_file" ] && grep -q "e2ewalker" "$user_file"' "no user file after the registration"
sleep 2
look registered
settings_shown || fail "no settings button after the registration"

# A new start finds the login in the user file and the keyring.
stop_app
start_app
wait_for 'snap && settings_shown' "signed out after a restart"
look restarted

# Settings: another avatar, another address (taken when the input loses the focus).
tap 369 35 1.2
wait_for 'snap && ! settings_shown' "the settings did not open"
tap 247 233
type_in 202 348 "walker.neu@example.org"
tap 202 660
look settings-changed
wait_for 'grep -q "walker.neu@example.org" "$user_file"' "the new address is not in the user file"
wait_for 'grep -q "\"avatar\":2," "$user_file"' "the new avatar is not in the user file"

# Logout from the settings: signed out, no user file.
tap 202 566 1.5
look logged-out
[ -e "$user_file" ] && fail "a user file after the logout"
settings_shown && fail "a settings button after the logout"

# Login with the new player.
tap 202 532 1.2
type_in 202 212 "e2ewalker"
xdotool key Return
xdotool type --delay 30 "geheim1"
xdotool key Return
wait_for '[ -s "$user_file" ]' "no user file after the login"
sleep 1.5
look logged-in
settings_shown || fail "no settings button after the login"

if grep -E "qrc:.*(Error|is not a type|ReferenceError|TypeError)" "$work/app.log"; then
  fail "QML errors"
fi
echo "ok"
