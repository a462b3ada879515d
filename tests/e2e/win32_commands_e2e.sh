#!/usr/bin/env bash
# End to end under Wine: commands from a second start of orvane.exe (`--eject E:\` and the
# rest) reach the running copy's hidden window and do what the menu item does (the door
# command strings, the balloon, the dialog, the exit); refusals come back with a message
# and status 1; strange WM_COPYDATA messages are ignored; with no running copy the tray
# commands act alone, --lock starts the program, the rest start nothing. Wine's CD drive
# refuses the lock (error 50), so the lock meets its "no drive could be locked" rule here.
# Usage: win32_commands_e2e.sh ORVANE_EXE COPYDATA_SENDER_EXE PREFIX_DIR ARTIFACT_DIR
set -u  # no pipefail: "grep -q" may close a pipe early, which is no failure here
exe=$(readlink -f "$1")
sender=$(readlink -f "$2")
export WINEPREFIX=$(readlink -f -m "$3")
artifacts=$(readlink -f -m "$4")
source "$(dirname "${BASH_SOURCE[0]}")/win32_e2e_lib.sh"

prepare_prefix CMDDISC
quiet_wine reg delete 'HKCU\Software\Orvane' /f >/dev/null
restart_wineserver

# Runs `orvane.exe ARGS` as a second start would run; keeps its status, stderr and +mci trace.
command_run() {
    WINEDEBUG=-all,+mci timeout 60 wine "$exe" "$@" >"$work/out.log" 2>"$work/err.log"
    status=$?
    tr -d '\r' <"$work/err.log" | grep -v '^trace:\|^[0-9a-f]*:trace:' >"$work/said.log"
}
said() { grep -qxF -- "$1" "$work/said.log"; }
program_running() { kill -0 "$program_pid" 2>/dev/null; }
program_ended() { ! program_running; }
send() { WINEDEBUG=-all timeout 60 wine "$sender" OrvaneHiddenMain "$@" 2>/dev/null | tr -d '\r'; }
balloon_from() { tail -n +"$1" "$runlog" | grep -qE 'modify_icon .*flags=1[0-9a-f]$'; }
balloon_text_from() { tail -n +"$1" "$runlog" | grep -qF -- "$2"; }

# ---- No running copy ----------------------------------------------------------------------
for cmd in --info --unlock --properties --exit; do
    command_run "$cmd"
    check "no copy: $cmd exits with 1 (got $status)" test "$status" = 1
    check "no copy: $cmd says so" said "orvane: Orvane is not running; $cmd needs the running program"
done
check "no copy: nothing docked" undocked
command_run --eject 'E:\'
check "no copy: --eject E:\\ acts alone, status 0 (got $status)" test "$status" = 0
check "no copy: --eject E:\\ sends the per-drive entry's door command" \
    grep -qF 'Set DriveE Door Open' "$work/err.log"
command_run --close 'Q:\'
check "no copy: --close Q:\\ is refused (status $status)" test "$status" = 1
check "no copy: --close Q:\\ names the drive" said "orvane: no CD drive is named 'Q:\\'"
command_run --eject --close
check "two commands: refused with status 2 (got $status)" test "$status" = 2
check "two commands: the message" said "orvane: takes one command at a time: '--eject' and '--close'"
(WINEDEBUG=-all exec wine "$exe" /autostart --verbose >/dev/null 2>&1) &
check "unknown arguments alone: ignored, the program starts as before" wait_for 40 docked
wineserver -k >/dev/null 2>&1
wait_for 10 undocked

# ---- --lock with no running copy starts the program -----------------------------------------
runlog="$artifacts/win32_commands_run.log"
(WINEDEBUG=+systray,+mci,+tooltips exec wine "$exe" --lock >"$runlog" 2>&1) &
program_pid=$!
if wait_for 40 docked; then pass "--lock alone: the program starts and docks"; else
    fail "--lock alone: the program starts and docks"; exit 1; fi
check "--lock alone: the lock's balloon (Wine's drive refuses the lock)" \
    wait_for 10 balloon_text_from 1 "No CD drive could be locked."
sleep 3  # the start-up spin ends

# ---- Commands from a second start -----------------------------------------------------------
n=$(lines)
command_run --eject
check "--eject: status 0 (got $status)" test "$status" = 0
check "--eject: the running copy sends the primary drive's door command" \
    wait_for 5 log_grows_with 'Set DriveE:\\ Door Open' "$n"
n=$(lines)
command_run --close 'e:'
check "--close e:: status 0 (got $status)" test "$status" = 0
check "--close e:: the per-drive entry's door command" \
    wait_for 5 log_grows_with 'Set DriveE Door Closed' "$n"
n=$(lines)
command_run --eject 'Z:\'
check "--eject Z:\\: refused with 1 (got $status)" test "$status" = 1
check "--eject Z:\\: the message" said "orvane: no CD drive is named 'Z:\\'"
check "--eject Z:\\: no door command" bash -c "! tail -n +$n '$runlog' | grep -q 'Door Open'"
n=$(lines)
command_run --info
check "--info: status 0 (got $status)" test "$status" = 0
check "--info: the disc information balloon" wait_for 10 balloon_from "$n"
command_run --lock
check "--lock: refused with 1 (got $status)" test "$status" = 1
check "--lock: the message" said "orvane: no CD drive could be locked"
command_run --unlock
check "--unlock of unlocked drives: nothing to do, status 0 (got $status)" test "$status" = 0
command_run --properties
check "--properties: status 0 (got $status)" test "$status" = 0
check "--properties: the dialog opens" wait_for 10 dialog_shown

# ---- Strange messages are ignored (answer 0), good ones answered ----------------------------
check "a good message from a window of the same user is taken (0x100)" \
    test "$(send 4F525643 'orvane-command-1\nInfo\n')" = 100
check "another dwData is ignored" test "$(send 12345678 'orvane-command-1\nExit\n')" = 0
check "an unknown word is ignored" test "$(send 4F525643 'orvane-command-1\nFormat\nC:\')" = 0
check "a message without the header is ignored" test "$(send 4F525643 'Exit')" = 0
check "a huge message is ignored" test "$(send 4F525643 huge)" = 0
check "a sender that cannot be identified is ignored" \
    test "$(send 4F525643 'orvane-command-1\nExit\n' nosender)" = 0
check "the program still runs" program_running

# ---- The exit -----------------------------------------------------------------------------------
command_run --exit
check "--exit: status 0 (got $status)" test "$status" = 0
check "--exit: the running copy ends" wait_for 30 program_ended
check "--exit: the icon is gone" wait_for 10 undocked

finish
