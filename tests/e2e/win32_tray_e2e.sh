#!/usr/bin/env bash
# End to end under Wine: orvane.exe on a private X display with a system tray (trayer) and a
# CD-ROM drive in its own prefix. Checks the docked icon and its tip, pointer movement and
# clicks, the main menu, "Exit Orvane", the Properties dialog and the end of the session.
# Usage: win32_tray_e2e.sh ORVANE_EXE PREFIX_DIR ARTIFACT_DIR
set -u  # no pipefail: "grep -q" may close a pipe early, which is no failure here
exe=$(readlink -f "$1")
export WINEPREFIX=$(readlink -f -m "$2")
artifacts=$(readlink -f -m "$3")
source "$(dirname "${BASH_SOURCE[0]}")/win32_e2e_lib.sh"

# The prefix, with a CD-ROM drive E: holding a labelled disc.
prepare_prefix E2EDISC
restart_wineserver

# ---- helpers on the running program -------------------------------------------------------
program_running() { kill -0 "$program_pid" 2>/dev/null; }
program_ended() { ! program_running; }
log_has() { grep -qF -- "$1" "$runlog"; }
start_program() {
    runlog=$1
    (cd "$(dirname "$exe")" &&
     WINEDEBUG=+systray,+menu,+mci,+tooltips exec wine "$exe" >"$runlog" 2>&1) &
    program_pid=$!
    wait_for 40 docked
}

# ---- first run: icon, tip, pointer, clicks, menu, Exit ------------------------------------
if start_program "$artifacts/win32_tray_run1.log"; then pass "icon docked in trayer"; else
    fail "icon docked in trayer"; exit 1; fi
check "icon added once (NIM_ADD)" wait_for 5 log_has "add_icon id=0x1"
read -r ix iy < <(settled_icon_centre)

n=$(lines)
xdotool mousemove "$ix" "$iy"
check "pointer movement reaches the program" wait_for 5 log_grows_with "relaying 0x200" "$n"
check "tip reads Orvane" wait_for 5 grep -q 'L"Orvane"' "$runlog"

n=$(lines)
xdotool click 1
check "left click reaches the program" wait_for 5 log_grows_with "relaying 0x201" "$n"
check "left click opens the primary tray (E:)" wait_for 10 log_grows_with "Door Open\"" "$n"

n=$(lines)
xdotool click 3
check "right click shows the main menu" wait_for 15 menu_shown
for caption in "Explore CD" "Lock CD Drives" "Orvane Properties" "Eject - Primary CD" \
               "Close - Primary CD" "Eject / Open" "Help" "Exit Orvane" \
               'Eject E:\\ (E2EDISC )' 'Close E:\\ (E2EDISC )'; do
    check "menu item \"$caption\"" wait_for 5 log_grows_with "str L\"$caption\"" "$n"
done
import -window root "$artifacts/win32_tray_menu.png" 2>/dev/null

n=$(lines)
xdotool key Up Return
check "Exit Orvane removes the icon" wait_for 15 undocked
check "Exit Orvane sent NIM_DELETE" log_grows_with "dwMessage = 2" "$n"
check "Exit Orvane ends the program" wait_for 10 program_ended
# A first run that did not end must not confuse the second one.
program_running && kill "$program_pid" 2>/dev/null && timeout 10 wineserver -k >/dev/null 2>&1

# ---- second run: the Properties dialog ----------------------------------------------------
if start_program "$artifacts/win32_tray_run2.log"; then
    read -r ix iy < <(settled_icon_centre)
    open_menu "$(lines)"
    xdotool key Down Down Down Down Return
    check "\"Orvane Properties\" opens the dialog" wait_for 10 dialog_shown
    import -window root "$artifacts/win32_properties.png" 2>/dev/null
    # No window manager runs here: give the dialog the keyboard focus explicitly.
    xdotool search --onlyvisible --name '^Properties$' windowfocus --sync >/dev/null 2>&1
    xdotool key Escape
    check "Escape closes the dialog" wait_for 5 dialog_gone

    # ---- end of the session: the shutdown runs and the icon goes ---------------------------
    n=$(lines)
    # --shutdown: a plain end of session would go on to start the Run entries again,
    # this program's own among them.
    WINEDEBUG=-all timeout 30 wineboot --end-session --shutdown >/dev/null 2>&1 &
    check "end of session removes the icon" wait_for 20 undocked
    check "end of session sent NIM_DELETE" log_grows_with "dwMessage = 2" "$n"
    check "end of session ends the program" wait_for 10 program_ended
else
    fail "second start docks its icon"
fi

finish "win32 tray end to end"
