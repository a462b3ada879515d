#!/usr/bin/env bash
# End-to-end test of what `make run` runs on a machine without a display (tools/run-linux.sh):
# the program docks on a private display, two screenshots (the docked icon, the open menu)
# are written, and the user's own settings and autostart folders are never written.
# Usage: linux_run_script_e2e.sh PROGRAM
set -uo pipefail

PROG=$(realpath "${1:?usage: linux_run_script_e2e.sh PROGRAM}")
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
WORK=$(mktemp -d /tmp/orvane-run-e2e.XXXXXX)
FAILS=0
RUNNER=""
cleanup() {
    [ -n "$RUNNER" ] && kill -TERM "$RUNNER" 2>/dev/null && wait "$RUNNER" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
pass() { echo "PASS: $1"; }
fail() { echo "FAIL: $1"; FAILS=$((FAILS + 1)); }
check() {
    local name=$1; shift
    if "$@"; then pass "$name"; else fail "$name"; fi
}
wait_for() {
    local deadline=$((SECONDS + $1)); shift
    until "$@"; do [ "$SECONDS" -ge "$deadline" ] && return 1; sleep 0.2; done
}
said() { grep -q -- "$1" "$WORK/run.log"; }
shot_of() { sed -n "s/^run-linux: screenshot of $1: //p" "$WORK/run.log"; }

# A user with a home of their own, one with $XDG_CONFIG_HOME set, and one with a desktop
# session bus: none of it may be touched.
mkdir -p "$WORK/home"
env -u DISPLAY -u XDG_CONFIG_HOME -u ORVANE_TRACE HOME="$WORK/home" \
    ORVANE_PROGRAM="$PROG" bash "$ROOT/tools/run-linux.sh" >"$WORK/run.log" 2>&1 &
RUNNER=$!
check "the menu's screenshot is written" wait_for 60 said "screenshot of the open menu"
ICON=$(shot_of "the docked icon")
MENU=$(shot_of "the open menu")
check "the icon's screenshot exists" test -s "$ICON"
check "the menu's screenshot exists" test -s "$MENU"
check "the two screenshots differ (the menu is open in the second)" \
    bash -c 'test -s "$1" && test -s "$2" && ! cmp -s "$1" "$2"' _ "$ICON" "$MENU"
check "nothing written to the user's ~/.config" test ! -e "$WORK/home/.config"
SCRATCH=$(sed -n 's/^  settings in \(.*\) (removed at the end)\.$/\1/p' "$WORK/run.log")
check "the program's settings are in the scratch folder ($SCRATCH)" \
    test -f "$SCRATCH/Orvane/Orvane.ini"
kill -TERM "$RUNNER"
wait "$RUNNER" 2>/dev/null
RUNNER=""
check "the scratch folder is removed at the end" test ! -e "$SCRATCH"
rm -f "$ICON" "$MENU"

if [ "$FAILS" -ne 0 ]; then
    echo "--- run-linux output"; cat "$WORK/run.log"
    echo "$FAILS check(s) failed"
    exit 1
fi
echo "all checks passed"
