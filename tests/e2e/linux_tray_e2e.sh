#!/usr/bin/env bash
# End-to-end test of the Linux program on a private X display with an XEmbed tray (trayer):
# the icon docks with its tip, pointer movement and clicks reach the program, the right
# click shows the main menu, the Properties dialog hides a menu entry, and both "Exit
# Orvane" and SIGTERM take the icon out of the tray. Screenshots go to the artefacts folder.
# Usage: linux_tray_e2e.sh PROGRAM [ARTIFACTS_DIR]
set -uo pipefail

PROG=${1:?usage: linux_tray_e2e.sh PROGRAM [ARTIFACTS_DIR]}
ART=${2:-$(dirname "$PROG")/artifacts}
source "$(dirname "${BASH_SOURCE[0]}")/linux_e2e_lib.sh"

# ---- First run: docking, pointer, clicks, menu, dialog, Exit -------------------------------
start_program
check "icon docks in the tray" wait_for 10 icon_docked
check "icon added with the tip Orvane" wait_for 5 traced "tray add tip=Orvane "
if ! icon_docked; then
    echo "--- trace"; tail -n 20 "$TRACE"; exit 1
fi

point_at_icon
xdotool mousemove_relative 1 1
check "pointer movement over the icon reaches the program" wait_for 5 traced "tray callback 0x200"
xdotool click 1
check "left click reaches the program as a left press" wait_for 5 traced "tray callback 0x201"

if open_menu; then pass "right click shows a popup menu"; else fail "right click shows a popup menu"; fi
MAIN="menu: Explore CD|-|Lock CD Drives|-|Disc Info:|-|Orvane Properties|-|Eject - Primary CD|Close - Primary CD|-|Eject / Open{"
check "right click shows the main menu's items in order" \
    bash -c '[[ "$1" == "$2"* && "$1" == *"}|Help|-|Exit Orvane" ]]' _ "$(last_menu)" "$MAIN"
import -window root "$ART/tray-menu.png" 2>/dev/null
check "screenshot of the open menu kept" test -s "$ART/tray-menu.png"
xdotool key Escape
wait_for 5 menu_closed

# "Disc Info:", the third item from the top: the balloon beside the icon.
open_menu
xdotool key Down Down Down Return
check "Disc Info shows the disc information balloon" \
    wait_for 5 traced "balloon title=Disc Info: "
wait_for 5 menu_closed

# Properties: the fourth item from the top ("Orvane Properties"), separators are skipped.
open_menu
xdotool key Down Down Down Down Return
dialog_window() { xdotool search --onlyvisible --name '^Properties$' 2>/dev/null | head -n1; }
dialog_shown() { [ -n "$(dialog_window)" ]; }
if wait_for 10 dialog_shown; then
    pass "Orvane Properties opens the Properties dialog"
    DLG=$(dialog_window)
    sleep 0.5
    import -window "$DLG" "$ART/properties-dialog.png" 2>/dev/null
    check "screenshot of the dialog kept" test -s "$ART/properties-dialog.png"
    eval "$(xdotool getwindowgeometry --shell "$DLG")"
    # Controls are laid out in proportion to the design's client area of 6180 by 6060
    # twips; "More >>" sits at 240,5640 (1335 by 375), OK at 4800,5640 (1215 by 375).
    at() { xdotool mousemove $((X + WIDTH * $1 / 6180)) $((Y + HEIGHT * $2 / 6060)); }
    # A balloon still up from Disc Info is no menu: only a window new since now counts.
    OTHERS=$(popup_windows | grep -vx "$DLG")
    at 907 5827
    xdotool click 1
    more_open() { popup_windows | grep -vx "$DLG" | grep -vxF "${OTHERS:-none}" | grep -q .; }
    if wait_for 5 more_open; then pass "More >> pops up its menu"; else fail "More >> pops up its menu"; fi
    # "Check for Updates", then "Add/Remove Main Menu", into it: "Hide Explore - Menu Item".
    xdotool key Down Down Right
    sleep 0.3
    xdotool key Return
    ini_hides_explore() { grep -A8 '^\[HideMenu\]' "$INI" 2>/dev/null | grep -qx 'HideExploreMenu=1'; }
    check "ticking Hide Explore stores HideExploreMenu=1" wait_for 5 ini_hides_explore
    at 5407 5827
    xdotool click 1
    dialog_gone() { ! dialog_shown; }
    check "OK closes the dialog" wait_for 5 dialog_gone
    if open_menu; then
        check "the tray menu no longer offers Explore CD" \
            bash -c '[[ "$1" == "menu: Lock CD Drives|-|"* ]]' _ "$(last_menu)"
        xdotool key Escape
        wait_for 5 menu_closed
    else
        fail "the tray menu opens after the dialog closed"
    fi
else
    fail "Orvane Properties opens the Properties dialog"
fi

open_menu
xdotool key Up Return
check "Exit Orvane ends the program within its waits" wait_for 10 ended
check "Exit Orvane removed the icon first (trace)" traced "tray delete"
check "no icon left in the tray after Exit" wait_for 5 icon_gone

# ---- Second run: SIGTERM -------------------------------------------------------------------
start_program
if wait_for 10 icon_docked; then
    kill -TERM "$APP"
    check "SIGTERM ends the program" wait_for 10 ended
    check "SIGTERM removed the icon (trace)" traced "tray delete"
    check "no icon left in the tray after SIGTERM" wait_for 5 icon_gone
else
    fail "icon docks again for the SIGTERM check"
fi

finish "linux tray end to end"
