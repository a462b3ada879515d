#!/usr/bin/env bash
# End to end under Wine: what orvane.exe's hidden window does with two messages from outside.
# "TaskbarCreated", as a restarted shell broadcasts it, adds the icon again with the picture
# and tip it showed, without repeating a balloon already shown. WM_CLOSE, as the system sends
# it, runs the whole exit: the drives are unlocked, "Orvane Ready" and the disc information
# balloon appear, and only then does the icon go.
# Usage: win32_shell_messages_e2e.sh ORVANE_EXE WINDOW_MESSAGE_EXE PREFIX_DIR ARTIFACT_DIR
set -u  # no pipefail: "grep -q" may close a pipe early, which is no failure here
exe=$(readlink -f "$1")
sender=$(readlink -f "$2")
export WINEPREFIX=$(readlink -f -m "$3")
artifacts=$(readlink -f -m "$4")
label=SHELLMSG
source "$(dirname "${BASH_SOURCE[0]}")/win32_e2e_lib.sh"

prepare_prefix "$label"
restart_wineserver

program_running() { kill -0 "$program_pid" 2>/dev/null; }
program_ended() { ! program_running; }
send() { WINEDEBUG=-all timeout 60 wine "$sender" OrvaneHiddenMain "$@" >/dev/null 2>&1; }

runlog="$artifacts/win32_shell_messages_run.log"
(WINEDEBUG=+systray,+menu,+file,+tooltips exec wine "$exe" >"$runlog" 2>&1) &
program_pid=$!
if wait_for 40 docked; then pass "icon docked in trayer"; else
    fail "icon docked in trayer"; exit 1; fi
read -r ix iy < <(settled_icon_centre)

# ---- helpers on the trace -----------------------------------------------------------------
# The program's own icon calls (Shell_NotifyIconW) and the shell's view of each (modify_icon
# with its flags: 1 message, 2 icon, 4 tip, 0x10 balloon), from line $1 on.
calls_from() { tail -n +"$1" "$runlog" | grep -E 'Shell_NotifyIconW dwMessage|modify_icon id=0x1'; }
# Quiet: no icon call for two seconds (the spin run after the menu has ended).
quiet_for_2s() {
    local a b
    a=$(grep -c 'Shell_NotifyIconW' "$runlog"); sleep 2; b=$(grep -c 'Shell_NotifyIconW' "$runlog")
    [ "$a" = "$b" ]
}
balloon_shown_from() { calls_from "$1" | grep -qE 'modify_icon .*flags=1[0-9a-f]$'; }

# ---- a balloon first: the menu's disc information ----------------------------------------
n=$(lines)
xdotool mousemove "$ix" "$iy" click 3
wait_for 15 menu_shown && wait_for 5 log_grows_with 'Text=L"Exit Orvane"' "$n"
xdotool key Down Down Down Return
check "the disc information balloon is shown" wait_for 15 balloon_shown_from "$n"
check "the icon calls go quiet once the spin run ends" wait_for 40 quiet_for_2s

# ---- the shell restarts: "TaskbarCreated" -------------------------------------------------
n=$(lines)
check "\"TaskbarCreated\" reaches the hidden window" send registered TaskbarCreated
check "the icon is added again (NIM_ADD)" \
    wait_for 10 log_grows_with 'Shell_NotifyIconW dwMessage = 0' "$n"
wait_for 10 quiet_for_2s
calls_from "$n" >"$artifacts/win32_taskbar_created_calls.log"
# The add, then one change that gives back the picture and tip (flags 7), and nothing else.
first_calls=$(head -4 "$artifacts/win32_taskbar_created_calls.log" | sed 's/^[0-9a-f]*://')
check "the add is followed by the picture and tip it showed (flags 7)" \
    test "$(echo "$first_calls" | grep -c 'modify_icon id=0x1 hwnd=.* flags=7$')" -eq 1
check "the re-add repeats no balloon" sh -c "! grep -qE 'flags=1[0-9a-f]\$' '$artifacts/win32_taskbar_created_calls.log'"
check "the icon stays docked" docked

# ---- WM_CLOSE: the whole exit --------------------------------------------------------------
wait_for 20 quiet_for_2s
n=$(lines)
check "WM_CLOSE reaches the hidden window" send close
check "the exit removes the icon" wait_for 30 undocked
check "the exit ends the program" wait_for 15 program_ended
tail -n +"$n" "$runlog" >"$artifacts/win32_close_trace.log"
unlock_at=$(grep -n 'DeviceIoControl (.*,2d4804,' "$artifacts/win32_close_trace.log" | head -1 | cut -d: -f1)
# "Orvane Ready" with the unlocked picture: a change of picture and tip (flags 7); the text
# itself is not in the shell's trace.
ready_at=$(grep -nE 'modify_icon .*flags=7$' "$artifacts/win32_close_trace.log" | head -1 | cut -d: -f1)
balloon_at=$(grep -nE 'modify_icon .*flags=1[0-9a-f]$' "$artifacts/win32_close_trace.log" | tail -1 | cut -d: -f1)
delete_at=$(grep -n 'Shell_NotifyIconW dwMessage = 2' "$artifacts/win32_close_trace.log" | head -1 | cut -d: -f1)
check "the exit sends the unlock request to the drive" test -n "$unlock_at"
check "the exit shows the unlocked picture and tip" test -n "$ready_at"
check "the exit shows the disc information balloon" test -n "$balloon_at"
check "the exit removes the icon (NIM_DELETE)" test -n "$delete_at"
check "in that order: unlock, picture and tip, balloon, removal" \
    test "${unlock_at:-0}" -lt "${ready_at:-0}" -a "${ready_at:-0}" -lt "${balloon_at:-0}" \
         -a "${balloon_at:-0}" -lt "${delete_at:-0}"

finish "win32 shell messages end to end"
