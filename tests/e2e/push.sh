#!/usr/bin/env bash
# A challenge reaches the app by push: the app registers a player (its push channel open, the
# device bound by the registration), another player challenges him through the service's API,
# and the push makes the app reload its duel lists at once: their challenge asks the player
# "Neue Herausforderung" (the question clears the push's own alert as soon as the lists arrive).
# Keeps screenshots when E2E_SHOTS names a folder.
#   push.sh <app> <game service> <source folder>
set -euo pipefail
app=$1 server=$2 top=$3
. "$(dirname "$0")/common.sh"
e2e_setup --log-requests

start_app
user_file="$work/data/zanfolinodata/user.json"
lists() { grep -c "path=/apiv2/games/get/activegames status=200" "$work/server.log" || true; }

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
