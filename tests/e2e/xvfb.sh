# Shared by the end-to-end scripts: start_xvfb starts a private X server and exports DISPLAY.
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

# Number of distinct colours on the screen: a window that draws shows many.
screen_colours() {
  import -display "$DISPLAY" -window root "$1" && convert "$1" -format %k info:
}
