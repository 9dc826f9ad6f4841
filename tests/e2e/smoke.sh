#!/usr/bin/env bash
# Starts the real app with no service reachable: it stays on the splash, warns that there is
# no connection, and draws.
set -euo pipefail
app=$1
work=$(mktemp -d)
app_pid=
fail() {
  echo "FAILED: $*"
  echo "--- app"; tail -n 30 "$work/app.log" || true
  exit 1
}
. "$(dirname "$0")/common.sh"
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
probe wait-screen SplashView
probe wait-text dialog_3/title "Keine Verbindung"
kill -0 "$app_pid" 2>/dev/null || fail "the app exited early"
probe shot "$work/shot.png"
colours=$(convert "$work/shot.png" -format %k info:)
echo "colours on screen: $colours"
[ "$colours" -gt 50 ] || fail "the window draws nothing"
no_qml_errors "$work/app.log"
echo "ok"
