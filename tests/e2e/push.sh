#!/usr/bin/env bash
# A challenge reaches the app by push: the app registers a player (its push channel open, the
# device bound by the registration), another player challenges him through the service's API,
# and the push makes the app reload its duel lists at once: their challenge asks the player
# "Neue Herausforderung" (the question clears the push's own alert as soon as the lists arrive).
# Keeps screenshots when E2E_SHOTS names a folder.
#   push.sh <app> <game service> <source folder>
set -euo pipefail
app=$1 server=$2 top=$3
command -v gnome-keyring-daemon >/dev/null || { echo "no gnome-keyring: skipped"; exit 77; }
[ -s "$top/config/local/server.pem" ] || "$top/scripts/setup-local"

work=$(mktemp -d)
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
SERVICE_PID= app_pid=
fail() {
  echo "FAILED: $*"
  echo "--- app"; tail -n 30 "$work/app.log" || true
  echo "--- service"; tail -n 20 "$work/server.log" || true
  exit 1
}
. "$(dirname "$0")/common.sh"
cleanup() {
  if [ -n "$app_pid" ]; then
    for pid in $(pgrep -P "$app_pid" -x "$(basename "$app")" || true); do
      kill "$pid" 2>/dev/null || true
    done
    wait "$app_pid" 2>/dev/null || true
  fi
  [ -n "$SERVICE_PID" ] && kill "$SERVICE_PID" 2>/dev/null || true
  kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb
start_service "$server" "$top" --log-requests

ZANFOLINO_BASE_URL="$BASE_URL" ZANFOLINO_CA_FILE="$top/config/local/ca.pem" \
  ZANFOLINO_PIWIK_URL="${BASE_URL}analytics/" QT_QPA_PLATFORM=xcb \
  dbus-run-session -- sh -c 'echo "" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    exec "$0" --data-dir "$1"' "$app" "$work/data" >>"$work/app.log" 2>&1 &
app_pid=$!
probe wait-screen StartView
user_file="$work/data/zanfolinodata/user.json"
lists() { grep -c "games/get/activegames 200" "$work/server.log" || true; }
wait_for() {  # condition, what it means
  for _ in $(seq 1 100); do
    eval "$1" && return 0
    sleep 0.1
  done
  fail "$2"
}

# Grete registers in the app.
probe click register
probe wait-screen RegistrationAvatarView
probe type uname/input grete
probe click next
probe wait-screen RegistrationUserView
probe type umail/input "grete@example.org"
xdotool key Return
probe wait-screen RegistrationPasswordView
probe type pwA/input geheim1
xdotool key Return
xdotool type --delay 30 geheim1
probe wait-text pwB/input geheim1
xdotool key Return
probe wait-screen StartView
probe wait-item settingsButton
wait_for 'grep -q "grete" "$user_file" 2>/dev/null' "no user file after the registration"
wait_for '[ "$(sqlite3 "$work/service.db" "SELECT COUNT(*) FROM push_devices d JOIN sessions s
  ON s.token_hash = d.session_hash")" = 1 ]' "the registration bound no device"
probe wait-gone dialog
look registered
sleep 2  # the lists the registration loaded are 1.5 s old, so a push reloads them
before=$(lists)

# Hans registers through the API and challenges her.
grete_id=$(python3 -c 'import json, sys
b = open(sys.argv[1], "rb").read()
print(json.loads(b[2:2 + int.from_bytes(b[:2], "big")])["id"])' "$user_file")
python3 - "$BASE_URL" "$top/config/local" "$grete_id" <<'PY' || fail "the challenge through the API"
import hashlib, hmac, json, ssl, sys, time, urllib.parse, urllib.request
base, local, grete = sys.argv[1:4]
secret = next(line.split("=", 1)[1].strip() for line in open(local + "/local.conf")
              if line.startswith("app_secret="))
context = ssl.create_default_context(cafile=local + "/ca.pem")

def post(path, fields, token=None):
    fields = dict(fields, timestamp=str(int(time.time() * 1000)), app_id="2")
    text = " ".join(fields[n] for n in sorted(fields, key=lambda n: n.encode()))
    fields["hash"] = hmac.new(secret.encode(), text.encode(), hashlib.sha256).hexdigest()
    url = base + "apiv2/" + path + ("?access-token=" + token if token else "")
    body = urllib.parse.urlencode(fields, quote_via=urllib.parse.quote).encode()
    with urllib.request.urlopen(urllib.request.Request(url, body), context=context) as answer:
        return json.load(answer)

hans = post("players/do/register", {"avatar_id": "3", "username": "Hans",
                                    "email": "hans@example.org", "password": "geheim1",
                                    "device_type": "android", "device_key": "",
                                    "app_version": "1.0.0"})
post("games/do/startgame", {"opponent_id": grete}, hans["access_token"])
PY
wait_for '[ "$(lists)" -gt "$before" ]' "the push did not reload the duel lists"
probe wait-text dialog_1/title "Neue Herausforderung"
[ -n "${E2E_SHOTS:-}" ] && probe shot "$E2E_SHOTS/push-challenged.png"

no_qml_errors "$work/app.log"
echo "ok"
