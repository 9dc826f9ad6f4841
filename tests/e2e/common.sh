# Shared by the end-to-end scripts; they set `work` (a scratch folder) and `fail` (prints what it
# is given and the logs, then exits) before they use it.
e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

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

# The app's probe, driven by probe.py (see there); a failed wait or tap ends the run.
export ZANFOLINO_TEST_PROBE="$work/probe"
probe() {
  python3 "$e2e_dir/probe.py" "$@" || fail "probe $*"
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
