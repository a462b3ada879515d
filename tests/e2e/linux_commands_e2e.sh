#!/usr/bin/env bash
# End-to-end test of the commands from other processes on Linux (`orvane --info` and the
# rest), on a private X display with an XEmbed tray and a private session bus: the D-Bus
# service introspected and called with gdbus and busctl, each command delivered by a second
# start, the refusals and their messages, and the starts with no running copy. The machine
# has no CD drive, so the tray and lock commands meet the no-drive rules here; the core's
# tests cover them with drives.
# Usage: linux_commands_e2e.sh PROGRAM [ARTIFACTS_DIR]
set -uo pipefail

PROG=${1:?usage: linux_commands_e2e.sh PROGRAM [ARTIFACTS_DIR]}
ART=${2:-$(dirname "$PROG")/artifacts}
source "$(dirname "${BASH_SOURCE[0]}")/linux_e2e_lib.sh"
source "$LIB/session_bus.sh"

for tool in dbus-daemon gdbus busctl; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

# A session bus of the script's own that starts no services (no tray host on it: Qt docks
# through XEmbed; no notification server: balloons show beside the icon).
session_bus_config "unix:dir=$WORK" >"$WORK/bus.conf"
dbus-daemon --config-file="$WORK/bus.conf" --nofork --print-address=3 3>"$WORK/bus.address" \
    2>"$WORK/bus.log" &
PIDS+=($!)
wait_for 10 test -s "$WORK/bus.address" || { echo "FAIL: a private session bus"; exit 1; }
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/bus.address")

NAME=example.orvane.Orvane
OBJ=/example/orvane/Orvane
# Runs `orvane ARGS`, waits at most 20 s, keeps its status and standard error.
command_run() {
    env -u ORVANE_TRACE "$PROG" "$@" >"$WORK/out.log" 2>"$WORK/err.log" &
    local pid=$! deadline=$((SECONDS + 20))
    while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        STATUS=hung
        return
    fi
    wait "$pid"
    STATUS=$?
    ERR=$(cat "$WORK/err.log")
}
name_owned() { busctl --user status "$NAME" >/dev/null 2>&1 ||
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
        -m org.freedesktop.DBus.NameHasOwner "$NAME" 2>/dev/null | grep -q true; }
name_gone() { ! name_owned; }
dialog_shown() { xdotool search --onlyvisible --name '^Properties$' 2>/dev/null | grep -q .; }
traced_count() { grep -cF -- "$1" "$TRACE"; }

# ---- No running copy ------------------------------------------------------------------------
for cmd in --info --unlock --properties --exit; do
    command_run "$cmd"
    check "no copy: $cmd exits with 1 (got $STATUS)" test "$STATUS" = 1
    check "no copy: $cmd says the program is not running" grep -q "Orvane is not running" \
        "$WORK/err.log"
done
check "no copy: nothing was started" name_gone
command_run --eject
check "no copy: --eject acts directly and reports no drive (status $STATUS)" test "$STATUS" = 1
check "no copy: --eject's message" grep -qx "orvane: no CD drive was found" "$WORK/err.log"
check "no copy: --eject leaves no lock and no icon" bash -c "! test -e $XDG_RUNTIME_DIR/orvane.lock"
command_run --eject --close
check "two commands: refused with status 2 (got $STATUS)" test "$STATUS" = 2
check "two commands: the message" grep -q "one command at a time" "$WORK/err.log"

# ---- --lock with no running copy starts the program, which tries to lock --------------------
TRACE="$WORK/trace-lock.log"
"$PROG" --lock 2>"$TRACE" &
APP=$!
PIDS+=("$APP")
check "--lock alone: the program starts and docks" wait_for 15 icon_docked
check "--lock alone: it takes its bus name" wait_for 10 name_owned
check "--lock alone: the lock's balloon (no drive here)" \
    wait_for 10 traced "No CD drive was found to lock."

# ---- The D-Bus interface ----------------------------------------------------------------------
INTRO=$(gdbus introspect --session -d "$NAME" -o "$OBJ" 2>&1)
echo "$INTRO" >"$ART/commands-introspection.txt"
for method in Eject Close Lock Unlock Info Properties Exit; do
    check "introspection names $method" grep -q "$method(" <<<"$INTRO"
done
check "introspection: Eject takes the drive" grep -q "Eject(in  s drive)" <<<"$INTRO"
check "introspection: the Locked property" grep -q "readonly b Locked = false" <<<"$INTRO"
check "busctl reads Locked" bash -c \
    "[ \"\$(busctl --user get-property $NAME $OBJ $NAME Locked)\" = 'b false' ]"
check "busctl introspects the same methods" bash -c \
    "busctl --user introspect $NAME $OBJ $NAME | grep -q '^\.Unlock *method'"

# Methods called directly; refusals come back as named errors with the program's sentence.
OUT=$(gdbus call --session -d "$NAME" -o "$OBJ" -m "$NAME.Eject" "/dev/sr9" 2>&1)
check "gdbus Eject: refused, no drive" grep -q "$NAME.Error.NoDrive" <<<"$OUT"
OUT=$(gdbus call --session -d "$NAME" -o "$OBJ" -m "$NAME.Lock" 2>&1)
check "gdbus Lock: refused, nothing could be locked" grep -q "$NAME.Error.LockFailed" <<<"$OUT"
OUT=$(gdbus call --session -d "$NAME" -o "$OBJ" -m "$NAME.Eject" 2>&1)
check "gdbus Eject without its argument: invalid" grep -q "InvalidArgs" <<<"$OUT"
OUT=$(gdbus call --session -d "$NAME" -o "$OBJ" -m "$NAME.Format" 2>&1)
check "gdbus unknown method: refused" grep -q "UnknownMethod" <<<"$OUT"
OUT=$(gdbus call --session -d "$NAME" -o "$OBJ" -m "$NAME.Eject" \
    "$(head -c 5000 /dev/zero | tr '\0' x)" 2>&1)
check "gdbus Eject with a huge drive name: invalid" grep -q "InvalidArgs" <<<"$OUT"
check "the program still runs after the bad calls" alive

BALLOONS=$(traced_count "balloon title=Disc Info")
OUT=$(busctl --user call "$NAME" "$OBJ" "$NAME" Info 2>&1)
check "busctl Info: taken ($OUT)" test -z "$OUT"
check "busctl Info: the disc information balloon shows" \
    wait_for 5 bash -c "[ \$(grep -cF 'balloon title=Disc Info' '$TRACE') -gt $BALLOONS ]"

# ---- Commands from a second start -------------------------------------------------------------
BALLOONS=$(traced_count "balloon title=Disc Info")
command_run --info
check "second start --info: exits with 0 (got $STATUS, $ERR)" test "$STATUS" = 0
check "second start --info: the balloon shows in the running copy" \
    wait_for 5 bash -c "[ \$(grep -cF 'balloon title=Disc Info' '$TRACE') -gt $BALLOONS ]"
command_run --eject /dev/sr7
check "second start --eject DRIVE: fails with 1 (got $STATUS)" test "$STATUS" = 1
check "second start --eject DRIVE: says why" grep -qx "orvane: no CD drive was found" \
    "$WORK/err.log"
command_run --lock
check "second start --lock: fails with 1 (got $STATUS)" test "$STATUS" = 1
check "second start --lock: says why" grep -qx "orvane: no CD drive could be locked" \
    "$WORK/err.log"
command_run --unlock
check "second start --unlock of unlocked drives: nothing to do, status 0 (got $STATUS)" \
    test "$STATUS" = 0
command_run --properties
check "second start --properties: status 0 (got $STATUS)" test "$STATUS" = 0
check "second start --properties: the dialog opens" \
    wait_for 5 dialog_shown
command_run --exit
check "second start --exit: status 0 (got $STATUS)" test "$STATUS" = 0
check "second start --exit: the running copy ends" wait_for 15 ended
check "second start --exit: its icon is gone" wait_for 5 icon_gone
check "second start --exit: the bus name is released" wait_for 5 name_gone

finish
