#!/usr/bin/env bash
# A challenge reaches the app by push: the app registers a player (its push channel open, the
# device bound by the registration), another player challenges him through the service's API,
# and the app reloads its duel lists at once: their challenge asks the player "Neue
# Herausforderung" (the push's own alert is cleared for that question as soon as the lists
# arrive). Keeps the screenshots when E2E_SHOTS names a folder.
#   push.sh <app> <game service> <source folder>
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
cleanup() {
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  echo "--- app"; tail -n 30 "$work/app.log" || true
  echo "--- service"; tail -n 20 "$work/server.log" || true
  exit 1
}
start_xvfb

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
base="https://localhost:$port/"
"$server" --port "$port" --cert "$local_dir/server.pem" --key "$local_dir/server.key" \
  --secret-file "$local_dir/local.conf" --db "$work/service.db" --outbox "$work/outbox" \
  --base-url "$base" --fresh --log-requests >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 1 100); do
  curl -fsS --cacert "$local_dir/ca.pem" "${base}online-status.html" >/dev/null 2>&1 && break
  sleep 0.1
done

ZANFOLINO_BASE_URL="$base" ZANFOLINO_CA_FILE="$local_dir/ca.pem" \
  ZANFOLINO_PIWIK_URL="${base}analytics/" QT_QPA_PLATFORM=xcb \
  dbus-run-session -- sh -c 'echo "" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    exec "$0" --data-dir "$1"' "$app" "$work/data" >>"$work/app.log" 2>&1 &
app_pid=$!
sleep 7  # start-up, the picture downloads and the sponsor splash

user_file="$work/data/zanfolinodata/user.json"
shot=0
look() {
  shot=$((shot + 1))
  import -display "$DISPLAY" -window root "$work/full.png"
  convert "$work/full.png" -crop 405x720+0+0 +repage "$work/shot.png"
  if [ -n "${E2E_SHOTS:-}" ]; then
    mkdir -p "$E2E_SHOTS"
    cp "$work/shot.png" "$E2E_SHOTS/push-$(printf %02d "$shot")-$1.png"
  fi
}
pixel() { convert "$work/shot.png" -crop "1x1+$1+$2" -format '%[hex:p{0,0}]' info:; }
# A dialog: its white box over the dimmed screen.
dialog_shown() { [ "$(pixel 60 300)" = FFFFFF ]; }
# A question: "Nein" and "Ja" side by side, red, with the box's white between them.
question_shown() {
  dialog_shown && [ "$(pixel 70 418)" = F84747 ] && [ "$(pixel 202 418)" = FFFFFF ] &&
    [ "$(pixel 335 418)" = F84747 ]
}
wait_for() {
  for _ in $(seq 1 50); do
    eval "$1" && return 0
    sleep 0.2
  done
  fail "$2"
}
tap() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }
type_in() { tap "$1" "$2" 0.3; xdotool key ctrl+a; xdotool type --delay 30 "$3"; }

# Grete registers in the app.
tap 202 457
type_in 202 212 "grete"
tap 150 330
tap 202 418 1.5
type_in 202 212 "grete@example.org"
xdotool key Return; sleep 1.5
type_in 202 212 "geheim1"
xdotool key Return
xdotool type --delay 30 "geheim1"
xdotool key Return
wait_for '[ -s "$user_file" ] && grep -q "grete" "$user_file"' "no user file after the registration"
sleep 2
look registered
dialog_shown && fail "a dialog before the challenge"
[ "$(sqlite3 "$work/service.db" "SELECT COUNT(*) FROM push_devices d JOIN sessions s ON
  s.token_hash = d.session_hash")" = 1 ] || fail "the registration bound no device"

# Hans registers through the API and challenges her.
grete_id=$(python3 -c 'import json,sys; b=open(sys.argv[1],"rb").read(); print(json.loads(b[2:2+int.from_bytes(b[:2],"big")])["id"])' "$user_file")
lists_before=$(grep -c "games/get/activegames 200" "$work/server.log" || true)
python3 - "$base" "$local_dir" "$grete_id" <<'PY' || fail "the challenge through the API"
import hashlib, hmac, json, ssl, sys, time, urllib.parse, urllib.request
base, local, grete = sys.argv[1], sys.argv[2], sys.argv[3]
secret = next(l.split("=", 1)[1].strip() for l in open(local + "/local.conf") if l.startswith("app_secret="))
context = ssl.create_default_context(cafile=local + "/ca.pem")
def post(path, fields, token=None):
    fields = dict(fields, timestamp=str(int(time.time() * 1000)), app_id="2")
    text = " ".join(fields[n] for n in sorted(fields, key=lambda n: n.encode()))
    fields["hash"] = hmac.new(secret.encode(), text.encode(), hashlib.sha256).hexdigest()
    url = base + "apiv2/" + path + ("?access-token=" + token if token else "")
    body = urllib.parse.urlencode(fields, quote_via=urllib.parse.quote).encode()
    with urllib.request.urlopen(urllib.request.Request(url, body), context=context) as r:
        return json.load(r)
hans = post("players/do/register", {"avatar_id": "3", "username": "Hans", "email": "hans@example.org",
            "password": "geheim1", "device_type": "android", "device_key": "", "app_version": "1"})
post("games/do/startgame", {"opponent_id": grete}, hans["access_token"])
PY
wait_for '[ "$(grep -c "games/get/activegames 200" "$work/server.log")" -gt "$lists_before" ]' \
  "the push did not reload the duel lists"
wait_for 'look challenged && question_shown' "no challenge question after the push"
echo "ok"
