#!/usr/bin/env bash
# End-to-end test of how the Linux program ends, on a private X display with an XEmbed tray
# and a small XSMP session manager: a session save (checkpoint) leaves it running with its
# icon, the session's end runs the normal shutdown, and so do SIGHUP and SIGQUIT.
# Usage: linux_ending_e2e.sh PROGRAM SESSION_MANAGER [ARTIFACTS_DIR]
set -uo pipefail

PROG=${1:?usage: linux_ending_e2e.sh PROGRAM SESSION_MANAGER [ARTIFACTS_DIR]}
SM=${2:?usage: linux_ending_e2e.sh PROGRAM SESSION_MANAGER [ARTIFACTS_DIR]}
ART=${3:-$(dirname "$PROG")/artifacts}
source "$(dirname "${BASH_SOURCE[0]}")/linux_e2e_lib.sh"

sm_said() { grep -qxF -- "$1" "$WORK/sm.log"; }
# The exit status of the program once it has ended (it is our child, so wait gives it).
exit_status() { wait "$APP" 2>/dev/null; echo $?; }

# ---- The session manager --------------------------------------------------------------------
mkfifo "$WORK/sm.in"
"$SM" <"$WORK/sm.in" >"$WORK/sm.log" 2>&1 &
PIDS+=($!)
exec 5>"$WORK/sm.in"
sm_address() { grep -q '^SESSION_MANAGER=' "$WORK/sm.log"; }
wait_for 10 sm_address || { echo "FAIL: the session manager did not start"; cat "$WORK/sm.log"; exit 1; }
export SESSION_MANAGER=$(sed -n 's/^SESSION_MANAGER=//p' "$WORK/sm.log")

start_program
check "in a session: icon docks" wait_for 30 icon_docked
check "in a session: the program registers with the session manager" wait_for 30 sm_said registered

# "Save session", a checkpoint: the session goes on, and so does the program.
echo save >&5
check "session save: the program answers the save request" wait_for 30 sm_said "save done"
check "session save: the save request reached the program (trace)" traced "session save"
# A shutdown takes seconds to remove the icon and end the process, but its first line is
# traced at once, before the program answers the save.
check "session save: no shutdown began (trace)" bash -c '! grep -qx "shutdown begins" "$1"' _ "$TRACE"
check "session save: still running" alive
check "session save: the icon is still docked" icon_docked
check "session save: the icon was not removed (trace)" bash -c '! grep -qx "tray delete" "$1"' _ "$TRACE"

# The session's end: save for shutdown, then "die".
echo end >&5
check "session end: the session manager sent die" wait_for 30 sm_said "die sent"
check "session end: the program ends" wait_for 20 ended
check "session end: the normal shutdown ran (trace)" traced "session end"
check "session end: the shutdown began (trace)" traced "shutdown begins"
check "session end: it removed the icon first (trace)" traced "tray delete"
check "session end: no icon left in the tray" wait_for 5 icon_gone
check "session end: exit status 0" test "$(exit_status)" = 0
exec 5>&-

# ---- Signals: each runs the normal shutdown -----------------------------------------------
unset SESSION_MANAGER
for signal in HUP QUIT; do
    start_program
    if wait_for 30 icon_docked; then
        number=$(kill -l "$signal")
        kill -"$signal" "$APP"
        check "SIG$signal ends the program" wait_for 20 ended
        check "SIG$signal exit status 0, not the signal's default" test "$(exit_status)" = 0
        check "SIG$signal reached the shutdown (trace)" traced "signal $number"
        check "SIG$signal removed the icon (trace)" traced "tray delete"
        check "no icon left in the tray after SIG$signal" wait_for 5 icon_gone
    else
        fail "icon docks for the SIG$signal check"
    fi
done

[ "$FAILS" -eq 0 ] || { echo "--- session manager"; cat "$WORK/sm.log"; }
finish
