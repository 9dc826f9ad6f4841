#!/usr/bin/env bash
# scripts/install-packages against stand-ins for dpkg-query, apt-get and sudo on the PATH:
# with one package missing it installs them all; with every package there it installs nothing;
# a failing apt-get fails the script.
# Usage: install-packages.sh <the repository's top folder>
set -uo pipefail
script="$1/scripts/install-packages"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin"

# dpkg-query -W -f=...: "ii <name>" for each installed package; for a missing one a message on
# stderr and, as the real one does, exit status 1 once all were listed.
cat >"$scratch/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
status=0
for arg in "$@"; do
  case $arg in -*) continue ;; esac
  if [ "$arg" = "${MISSING_PACKAGE:-}" ]; then
    echo "dpkg-query: no packages found matching $arg" >&2
    status=1
  else
    echo "ii  $arg"
  fi
done
exit $status
STUB
cat >"$scratch/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get $*" >>"$APT_LOG"
exit "${APT_STATUS:-0}"
STUB
cat >"$scratch/bin/sudo" <<'STUB'
#!/usr/bin/env bash
exec "$@"
STUB
chmod +x "$scratch/bin/"*

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs the script with the stand-ins; sets `status` and `log` (the apt-get calls).
run() {
  export APT_LOG="$scratch/apt.log"
  rm -f "$APT_LOG"
  touch "$APT_LOG"
  PATH="$scratch/bin:$PATH" "$script" >"$scratch/out" 2>&1
  status=$?
  log=$(cat "$APT_LOG")
}

MISSING_PACKAGE=xauth APT_STATUS=0 run
[ "$status" -eq 0 ] || fail "one package missing: exit status $status; output: $(cat "$scratch/out")"
grep -q '^apt-get update' <<<"$log" || fail "one package missing: no apt-get update"
grep -Eq '^apt-get install .* xauth( |$)' <<<"$log" ||
  fail "one package missing: xauth not installed; apt-get calls: $log"

MISSING_PACKAGE= APT_STATUS=0 run
[ "$status" -eq 0 ] || fail "all installed: exit status $status"
[ -z "$log" ] || fail "all installed: apt-get ran: $log"

MISSING_PACKAGE=xauth APT_STATUS=100 run
[ "$status" -ne 0 ] || fail "apt-get failing: the script reported success"

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "install-packages: all cases passed"
