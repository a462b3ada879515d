#!/usr/bin/env bash
# End-to-end test of the Linux program on a private X display with an XEmbed tray (trayer):
# the icon docks with its tip, pointer movement and clicks reach the program, the right
# click shows the main menu, the Properties dialog hides a menu entry, and both "Exit
# Orvane" and SIGTERM take the icon out of the tray. Screenshots go to the artefacts folder.
# Usage: linux_tray_e2e.sh PROGRAM [ARTIFACTS_DIR]
set -uo pipefail

PROG=${1:?usage: linux_tray_e2e.sh PROGRAM [ARTIFACTS_DIR]}
ART=${2:-$(dirname "$PROG")/artifacts}
mkdir -p "$ART"
WORK=$(mktemp -d /tmp/orvane-e2e.XXXXXX)
FAILS=0
PIDS=()

cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
    rm -rf "$WORK"
}
trap cleanup EXIT

pass() { echo "PASS: $1"; }
fail() { echo "FAIL: $1"; FAILS=$((FAILS + 1)); }
check() {  # check NAME COMMAND...: PASS when the command succeeds
    local name=$1; shift
    if "$@"; then pass "$name"; else fail "$name"; fi
}
# Polls a command every 0.1 s until it succeeds or SECONDS have passed.
wait_for() {
    local seconds=$1; shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}

for tool in Xvfb trayer xdotool xwininfo import; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

# ---- A private display with a tray -------------------------------------------------------
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
PIDS+=($!)
exec 3>&-
wait_for 10 test -s "$WORK/display" || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$WORK/display")"
trayer --edge top --align right --widthtype pixel --width 200 --height 24 \
    >"$WORK/trayer.log" 2>&1 &
PIDS+=($!)

# The session the program sees: its own settings folder, no session bus (Qt then docks
# through XEmbed and balloons beside the icon), and the trace of what the shell was told.
export XDG_CONFIG_HOME="$WORK/config"
export DBUS_SESSION_BUS_ADDRESS=disabled:
export ORVANE_TRACE=1
unset SESSION_MANAGER
INI="$XDG_CONFIG_HOME/Orvane/Orvane.ini"

panel_ready() { xwininfo -root -tree 2>/dev/null | grep -q '"panel": ("panel" "trayer")'; }
wait_for 10 panel_ready || { echo "FAIL: trayer did not start"; exit 1; }

# Prints "X Y W H" of the program's window docked in trayer's panel (a grandchild of the
# window named "panel"); nothing when it is not docked.
docked_icon() {
    xwininfo -root -tree 2>/dev/null | awk '
        function depth(line) { match(line, /^ */); return RLENGTH }
        /"panel": \("panel" "trayer"\)/ { panel = depth($0); next }
        panel && depth($0) <= panel { panel = 0 }
        panel && depth($0) > panel && /\("orvane" "Orvane"\)/ {
            if (match($0, /[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ +\+-?[0-9]+\+-?[0-9]+/)) {
                split(substr($0, RSTART, RLENGTH), parts, /[ x+]+/)
                print parts[5], parts[6], parts[1], parts[2]; exit
            }
        }'
}
icon_docked() { [ -n "$(docked_icon)" ]; }
icon_gone() { [ -z "$(docked_icon)" ]; }
traced() { grep -qF -- "$1" "$TRACE"; }
alive() { kill -0 "$APP" 2>/dev/null; }
ended() { ! alive; }
menu_visible() { xdotool search --onlyvisible --class orvane 2>/dev/null | grep -q .; }
menu_closed() { ! menu_visible; }

RUN=0
start_program() {
    RUN=$((RUN + 1))
    TRACE="$WORK/trace$RUN.log"
    "$PROG" 2>"$TRACE" &
    APP=$!
    PIDS+=("$APP")
}
# Moves the pointer onto the docked icon's centre.
point_at_icon() {
    read -r IX IY IW IH <<<"$(docked_icon)"
    xdotool mousemove $((IX + IW / 2)) $((IY + IH / 2))
}
# Right-clicks the icon and waits for the popup menu; the trace's menu lines are counted
# first so the new one can be told apart.
open_menu() {
    MENUS_BEFORE=$(grep -c '^menu: ' "$TRACE")
    point_at_icon
    xdotool click 3
    wait_for 5 menu_visible && wait_for 3 menu_count_above "$MENUS_BEFORE"
}
menu_count_above() { [ "$(grep -c '^menu: ' "$TRACE")" -gt "$1" ]; }
last_menu() { grep '^menu: ' "$TRACE" | tail -n1; }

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
    at 907 5827
    xdotool click 1
    more_open() { xdotool search --onlyvisible --class orvane 2>/dev/null | grep -vx "$DLG" | grep -q .; }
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

if [ "$FAILS" -ne 0 ]; then
    echo "--- last trace lines"; tail -n 15 "$TRACE"
    echo "$FAILS check(s) failed"
    exit 1
fi
echo "all checks passed"
