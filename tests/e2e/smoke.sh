#!/usr/bin/env bash
# Starts the real app with no service reachable and checks that after a few seconds it still
# runs and draws (the splash under the connection warning).
set -euo pipefail
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"
work=$(mktemp -d)
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb

# Port 9 on loopback refuses connections: the service is unreachable.
QT_QPA_PLATFORM=xcb ZANFOLINO_DATA_DIR="$work/data" "$app" --base-url https://127.0.0.1:9/ \
  >"$work/app.log" 2>&1 &
app_pid=$!
sleep 6
if ! kill -0 "$app_pid" 2>/dev/null; then
  echo "the app exited early:"; cat "$work/app.log"; exit 1
fi
colours=$(screen_colours "$work/shot.png")
echo "colours on screen: $colours"
[ "$colours" -gt 50 ] || { echo "the window draws nothing"; cat "$work/app.log"; exit 1; }
if grep -E "qrc:.*(Error|is not a type|ReferenceError|TypeError)" "$work/app.log"; then
  echo "QML errors"; exit 1
fi
echo "ok"
