#!/usr/bin/env bash
# End-to-end test of the one-instance rule of the Linux program on a private X display with
# an XEmbed tray: a second start leaves quietly with status 0 and no second icon, a lock
# left by a run that crashed is taken over, and without $XDG_RUNTIME_DIR the rule holds too,
# also when another account made Qt's fallback folder under /tmp first.
# Usage: linux_one_instance_e2e.sh PROGRAM [ARTIFACTS_DIR]
set -uo pipefail

PROG=${1:?usage: linux_one_instance_e2e.sh PROGRAM [ARTIFACTS_DIR]}
ART=${2:-$(dirname "$PROG")/artifacts}
source "$(dirname "${BASH_SOURCE[0]}")/linux_e2e_lib.sh"

mkdir -m 700 "$WORK/run"
export XDG_RUNTIME_DIR="$WORK/run"
# How many of the program's windows are docked in the tray's panel.
docked_count() {
    xwininfo -root -tree 2>/dev/null | awk '
        function depth(line) { match(line, /^ */); return RLENGTH }
        /"panel": \("panel" "trayer"\)/ { panel = depth($0); next }
        panel && depth($0) <= panel { panel = 0 }
        panel && depth($0) > panel && /\("orvane" "Orvane"\)/ { n++ }
        END { print n + 0 }'
}
# Starts a second run beside the first and waits for it to end; sets SECOND_STATUS.
second_start() {
    env -u ORVANE_TRACE "$PROG" >"$WORK/second.log" 2>&1 &
    local pid=$!
    PIDS+=("$pid")
    local deadline=$((SECONDS + 15))
    while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then SECOND_STATUS=running; return; fi
    wait "$pid"
    SECOND_STATUS=$?
}

# ---- A second start beside a running first --------------------------------------------------
start_program
FIRST=$APP
check "first run: icon docks" wait_for 10 icon_docked
second_start
check "second start: exits by itself with status 0 (got $SECOND_STATUS)" test "$SECOND_STATUS" = 0
check "second start: says nothing" test ! -s "$WORK/second.log"
check "second start: the first still runs" kill -0 "$FIRST"
check "second start: one icon in the tray ($(docked_count))" test "$(docked_count)" = 1
check "the lock lives in \$XDG_RUNTIME_DIR" test -s "$XDG_RUNTIME_DIR/orvane.lock"

# ---- A crash leaves the lock behind; the next start takes it over -------------------------
kill -KILL "$FIRST"
wait_for 10 ended
check "crash: the lock file is left behind" test -s "$XDG_RUNTIME_DIR/orvane.lock"
wait_for 10 icon_gone
start_program
check "after a crash: the next start docks its icon" wait_for 10 icon_docked
check "after a crash: its lock names it" \
    bash -c '[ "$(head -n1 "$1")" = "$2" ]' _ "$XDG_RUNTIME_DIR/orvane.lock" "$APP"
kill -TERM "$APP"
wait_for 10 ended

# ---- No $XDG_RUNTIME_DIR: the lock goes to a private folder of the user's ----------------
unset XDG_RUNTIME_DIR
export TMPDIR="$WORK/tmp"
mkdir -p "$TMPDIR"
start_program
check "no runtime folder: icon docks" wait_for 10 icon_docked
second_start
check "no runtime folder: a second start exits with status 0 (got $SECOND_STATUS)" \
    test "$SECOND_STATUS" = 0
check "no runtime folder: one icon in the tray ($(docked_count))" test "$(docked_count)" = 1
kill -TERM "$APP"
wait_for 10 ended

# ---- No $XDG_RUNTIME_DIR, and Qt's fallback folder belongs to another account ------------
# Qt then gives no runtime folder at all; the lock goes to the user's cache folder, never to
# a path built on nothing ("/orvane.lock").
if [ "$(id -u)" = 0 ]; then
    export TMPDIR="$WORK/tmp-taken" XDG_CACHE_HOME="$WORK/cache"
    mkdir -p "$TMPDIR/runtime-$(id -un)"
    chown 65534:65534 "$TMPDIR/runtime-$(id -un)"
    start_program
    check "fallback folder taken: icon docks" wait_for 10 icon_docked
    check "fallback folder taken: the lock is in the cache folder" \
        test -s "$XDG_CACHE_HOME/orvane/orvane.lock"
    second_start
    check "fallback folder taken: a second start exits with status 0 (got $SECOND_STATUS)" \
        test "$SECOND_STATUS" = 0
    check "fallback folder taken: one icon in the tray ($(docked_count))" \
        test "$(docked_count)" = 1
    kill -TERM "$APP"
    wait_for 10 ended
else
    echo "SKIP fallback folder of another account: needs root to give a folder away"
fi

finish
