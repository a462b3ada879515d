#!/usr/bin/env bash
# End to end under Wine: orvane.exe and the session's end, with its calls traced (a relay
# trace narrowed to the few user32 calls concerned, beside the icon and file traces). The
# shell's restart message is let through the window's message filter at start. The session
# end's announcement (WM_QUERYENDSESSION) is answered yes only after the drive work ran
# under a shutdown block reason: unlock, picture and tip, balloon, reason released, the icon
# still there. A refused end leaves the program running; the end itself (WM_ENDSESSION)
# after a second announcement then only removes the icon and ends the program.
# Usage: win32_session_end_e2e.sh ORVANE_EXE WINDOW_MESSAGE_EXE PREFIX_DIR ARTIFACT_DIR
set -u  # no pipefail: "grep -q" may close a pipe early, which is no failure here
exe=$(readlink -f "$1")
sender=$(readlink -f "$2")
export WINEPREFIX=$(readlink -f -m "$3")
artifacts=$(readlink -f -m "$4")
label=SESSEND
source "$(dirname "${BASH_SOURCE[0]}")/win32_e2e_lib.sh"

prepare_prefix "$label"
# The relay trace shows only these calls (Wine reads the list from the registry).
relayed="ChangeWindowMessageFilterEx;ShutdownBlockReasonCreate;ShutdownBlockReasonDestroy"
quiet_wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d "$relayed" /f \
    >/dev/null
restart_wineserver

program_running() { kill -0 "$program_pid" 2>/dev/null; }
program_ended() { ! program_running; }
send() { WINEDEBUG=-all timeout 90 wine "$sender" OrvaneHiddenMain "$@" >/dev/null 2>&1; }

runlog="$artifacts/win32_session_end_run.log"
(WINEDEBUG=+relay,+systray,+file exec wine "$exe" >"$runlog" 2>&1) &
program_pid=$!
if wait_for 60 docked; then pass "icon docked in trayer"; else
    fail "icon docked in trayer"; exit 1; fi
sleep 3  # the start-up spin ends

# ---- the message filter -------------------------------------------------------------------
# Call:user32.ChangeWindowMessageFilterEx(HWND,MESSAGE,ACTION,INFO): a registered message
# (0xC000 and up) allowed (1).
filter_call=$(grep -m1 'Call user32.ChangeWindowMessageFilterEx(' "$runlog")
check "the shell's restart message is let through the window's filter" \
    sh -c "echo '$filter_call' | grep -qE 'ChangeWindowMessageFilterEx\\([0-9a-f]+,0000c[0-9a-f]{3},00000001,00000000\\)'"

# ---- the announcement, then a refusal -----------------------------------------------------------
n=$(lines)
check "the announcement is answered yes" send queryendsession
tail -n +"$n" "$runlog" >"$artifacts/win32_session_announce_trace.log"
at() { grep -nE "$1" "$artifacts/win32_session_announce_trace.log" | head -1 | cut -d: -f1; }
reason_at=$(at 'Call user32.ShutdownBlockReasonCreate\(')
unlock_at=$(at 'DeviceIoControl \(.*,2d4804,')
ready_at=$(at 'modify_icon .*flags=7$')
balloon_at=$(grep -nE 'modify_icon .*flags=1[0-9a-f]$' "$artifacts/win32_session_announce_trace.log" | tail -1 | cut -d: -f1)
released_at=$(at 'Call user32.ShutdownBlockReasonDestroy\(')
check "a block reason is set while the drive work runs" test -n "$reason_at"
check "the drives are unlocked before the answer" test -n "$unlock_at"
check "the unlocked picture and the balloon are shown before the answer" \
    test -n "$ready_at" -a -n "$balloon_at"
check "the reason is released before the answer" test -n "$released_at"
check "in that order: reason, unlock, picture and tip, balloon, release" \
    test "${reason_at:-0}" -lt "${unlock_at:-0}" -a "${unlock_at:-0}" -lt "${ready_at:-0}" \
         -a "${ready_at:-0}" -lt "${balloon_at:-0}" -a "${balloon_at:-0}" -lt "${released_at:-0}"
check "the icon stays through the announcement" \
    sh -c "! grep -q 'Shell_NotifyIconW dwMessage = 2' '$artifacts/win32_session_announce_trace.log'"
check "a refused end is taken" send endsession 0
sleep 2
check "after a refused end the program runs on" program_running
check "after a refused end the icon stays docked" docked

# ---- a second announcement and the end itself ----------------------------------------------
check "a second announcement is answered yes" send queryendsession
n=$(lines)
# The program ends inside its handler, so the sender gets no answer: its status says nothing.
send endsession 1
check "the end removes the icon" wait_for 30 undocked
check "the end ends the program" wait_for 15 program_ended
tail -n +"$n" "$runlog" >"$artifacts/win32_session_end_trace.log"
check "the end itself removes the icon (NIM_DELETE)" \
    grep -q 'Shell_NotifyIconW dwMessage = 2' "$artifacts/win32_session_end_trace.log"
check "the end itself sends no drive request and shows no balloon" \
    sh -c "! grep -qE 'DeviceIoControl \\(.*,2d4804,|modify_icon .*flags=1[0-9a-f]\$' '$artifacts/win32_session_end_trace.log'"

finish "win32 session end end to end"
