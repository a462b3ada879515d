#!/usr/bin/env bash
# End-to-end test of the Linux program on a StatusNotifierItem desktop, a host on a private
# display and session bus (xfce4-panel's systray, or gtk-sni-tray-standalone with
# SNI_HOST=gtk-sni-tray; see sni_desktop_lib.sh): the item registers with its tip and carries its menu
# over D-Bus; a right click on the panel's button shows the program's menu, drawn by the
# panel, and asks the program for it as it opens; "Orvane Properties" from it
# opens the dialog; a left click reaches the click action; a host's ContextMenu(x, y) call
# gets the program's own popup at x, y; "Exit Orvane" from the panel's menu ends the program,
# its balloon reaches the notification server the bus starts, and the item leaves the watcher. Screenshots go to the artefacts folder.
# Usage: linux_sni_e2e.sh PROGRAM [ARTIFACTS_DIR]
set -uo pipefail

PROG=${1:?usage: linux_sni_e2e.sh PROGRAM [ARTIFACTS_DIR]}
ART=${2:-$(dirname "$PROG")/artifacts}
source "$(dirname "${BASH_SOURCE[0]}")/sni_desktop_lib.sh"

TRACE=$WORK/trace.log
# A notification server the bus starts on the first balloon, logging each call.
NOTIFY_LOG=$WORK/notify.log
printf '[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=/usr/bin/python3 %s %s\n' \
    "$(cd "$(dirname "${BASH_SOURCE[0]}")/../ports/linux" && pwd)/fake_notifications.py" \
    "$NOTIFY_LOG" >"$WORK/services/notifications.service"
export ORVANE_TRACE=1
"$PROG" 2>"$TRACE" &
APP=$!
PIDS+=("$APP")
alive() { kill -0 "$APP" 2>/dev/null; }
ended() { ! alive; }
traced() { grep -qF -- "$1" "$TRACE"; }
lines() { wc -l <"$TRACE"; }
# traced_after LINE TEXT: TEXT is in a trace line after line LINE.
traced_after() { awk -v from="$1" -v text="$2" 'NR > from && index($0, text) { found = 1 }
                     END { exit !found }' "$TRACE"; }

# ---- The item on the bus --------------------------------------------------------------------
registered() { [ -n "$(items)" ]; }
check "the program registers an item with the watcher" wait_for 20 registered
registered || { echo "--- trace"; tail -n 20 "$TRACE"; finish "linux SNI end to end ($SNI_HOST)"; }
ITEM=$(items | head -n1)
SVC=${ITEM%%/*}
OBJ=/${ITEM#*/}
[ "$OBJ" = "/$ITEM" ] && OBJ=/StatusNotifierItem
item_get() {
    dbus-send --session --print-reply --dest="$SVC" "$OBJ" org.freedesktop.DBus.Properties.Get \
        string:org.kde.StatusNotifierItem "string:$1" 2>&1
}
tip_is_orvane() { item_get ToolTip | grep -c '^ *string "Orvane"$' >/dev/null; }
check "the item's tooltip reads Orvane" wait_for 10 tip_is_orvane
MENU=$(item_get Menu | awk '/object path/ { gsub(/"/, "", $4); print $4 }')
check "the item carries a menu (Menu is $MENU)" \
    bash -c '[ -n "$1" ] && [ "$1" != /NO_DBUSMENU ]' _ "$MENU"

# The labels of the exported menu, in order, one a line ("-" for a separator), as the host
# reads them with GetLayout.
exported() {
    dbus-send --session --print-reply --dest="$SVC" "$MENU" com.canonical.dbusmenu.GetLayout \
        int32:0 int32:-1 array:string: 2>/dev/null | awk '
        /string "label"/ { want = 1; next }
        want && /variant/ { sub(/^[^"]*"/, ""); sub(/"[^"]*$/, ""); print; want = 0; next }
        /string "type"/ { sep = 1; next }
        sep && /variant/ { if ($0 ~ /"separator"/) print "-"; sep = 0 }'
}
exported_line() { exported | paste -sd '|'; }
# The disc watch rewrites the "Disc Info:" caption with the drive and its label.
MAIN='Explore CD|-|Lock CD Drives|-|Disc Info:*|-|Orvane Properties|-|Eject - Primary CD|Close - Primary CD|-|Eject / Open|-|Help|-|Exit Orvane'
main_exported() { [[ "$(exported_line)" == $MAIN ]]; }
check "the exported menu is the main menu, its submenu's separator included" \
    wait_for 10 main_exported
main_exported || echo "  exported: $(exported_line)"
# A host may read one property of one entry (GetProperty): it gets an answer, not a wait.
FIRST_ID=$(dbus-send --session --print-reply --dest="$SVC" "$MENU" com.canonical.dbusmenu.GetLayout \
    int32:0 int32:1 array:string:label 2>/dev/null | awk '$1 == "int32" { n++; if (n == 2) { print $2; exit } }')
first_label() {
    dbus-send --session --print-reply --reply-timeout=3000 --dest="$SVC" "$MENU" \
        com.canonical.dbusmenu.GetProperty "int32:$FIRST_ID" string:label 2>&1
}
check "GetProperty answers the first entry's label (entry $FIRST_ID)" \
    grep -q 'string "Explore CD"' <<<"$(first_label)"

# ---- Through the panel ------------------------------------------------------------------------
button_found() { [ -n "$(item_button)" ]; }
sleep 1  # the button is drawn once the host has the item's picture
wait_for 20 button_found || give_up "the host shows no button for the item"
read -r ICON_X ICON_Y <<<"$(item_button)"
import -window root "$ART/sni-$SNI_HOST-panel.png" 2>/dev/null

# A menu the panel draws is a new override-redirect window on the screen: the visible
# top-level windows are compared before and after.
top_windows() { xdotool search --onlyvisible --maxdepth 1 --name '' 2>/dev/null | sort; }
BEFORE_MENU=$(top_windows)
menu_window() { comm -13 <(echo "$BEFORE_MENU") <(top_windows) | head -n1; }
menu_shown() { [ -n "$(menu_window)" ]; }
menu_gone() { ! menu_shown; }
# Right-clicks the item's button and waits until the panel shows a menu and the program was
# asked for it.
open_panel_menu() {
    local from
    from=$(lines)
    xdotool mousemove "$ICON_X" "$ICON_Y" click 3
    wait_for 10 menu_shown && wait_for 10 traced_after "$from" "host menu about to show"
}
close_panel_menu() { xdotool key Escape; wait_for 5 menu_gone; }

if open_panel_menu; then
    pass "a right click on the panel's button shows a menu and asks the program for it"
    sleep 0.5
    import -window root "$ART/sni-$SNI_HOST-menu.png" 2>/dev/null
    check "screenshot of the panel's menu kept" test -s "$ART/sni-$SNI_HOST-menu.png"
    check "the menu shown is still the main menu" main_exported
    close_panel_menu
else
    fail "a right click on the panel's button shows a menu and asks the program for it"
fi

# "Orvane Properties": the fourth item from the top (separators are skipped).
dialog_window() { xdotool search --onlyvisible --name '^Properties$' 2>/dev/null | head -n1; }
dialog_shown() { [ -n "$(dialog_window)" ]; }
dialog_gone() { ! dialog_shown; }
if open_panel_menu; then
    sleep 0.3
    xdotool key Down Down Down Down Return
    if wait_for 15 dialog_shown; then
        pass "Orvane Properties from the panel's menu opens the Properties dialog"
        DLG=$(dialog_window)
        sleep 0.5
        import -window root "$ART/sni-$SNI_HOST-properties.png" 2>/dev/null
        eval "$(xdotool getwindowgeometry --shell "$DLG")"
        # OK sits at 4800,5640 (1215 by 375) of the design's 6180 by 6060 twips.
        xdotool mousemove $((X + WIDTH * 5407 / 6180)) $((Y + HEIGHT * 5827 / 6060)) click 1
        check "OK closes the dialog" wait_for 10 dialog_gone
    else
        fail "Orvane Properties from the panel's menu opens the Properties dialog"
    fi
else
    fail "the panel's menu opens for Orvane Properties"
fi
wait_for 5 menu_gone

# ---- A left click: the click action -----------------------------------------------------------
FROM=$(lines)
xdotool mousemove "$ICON_X" "$ICON_Y" click 1
left_seen() { traced_after "$FROM" "tray callback 0x201"; }
check "a left click on the panel's button reaches the click action" wait_for 10 left_seen
sleep 0.5
check "a left click shows no menu" menu_gone

# ---- A host that asks for the menu without drawing it -----------------------------------------
# ContextMenu(x, y) over D-Bus: the program's own popup, where the host asked, not at the
# pointer (moved far away first).
xdotool mousemove 900 600
program_windows() { xdotool search --onlyvisible --class orvane 2>/dev/null | sort; }
BEFORE_POPUP=$(program_windows)
new_popup() { comm -13 <(echo "$BEFORE_POPUP") <(program_windows) | head -n1; }
popup_shown() { [ -n "$(new_popup)" ]; }
popup_gone() { ! popup_shown; }
FROM=$(lines)
dbus-send --session --print-reply --dest="$SVC" "$OBJ" org.kde.StatusNotifierItem.ContextMenu \
    int32:300 int32:200 >/dev/null 2>&1
if wait_for 10 popup_shown; then
    pass "ContextMenu over D-Bus shows the program's own popup"
    popup_main() { traced_after "$FROM" "menu: Explore CD|"; }
    check "the popup is the main menu" wait_for 5 popup_main
    eval "$(xdotool getwindowgeometry --shell "$(new_popup)")"
    check "the popup opens at the position the host gave (300,200), here $X,$Y" \
        test "$((X - 300))" -ge -2 -a "$((X - 300))" -le 2 -a "$((Y - 200))" -ge -2 -a "$((Y - 200))" -le 2
    import -window root "$ART/sni-$SNI_HOST-context-menu.png" 2>/dev/null
    xdotool key Escape
    check "Escape closes the popup" wait_for 5 popup_gone
else
    fail "ContextMenu over D-Bus shows the program's own popup"
fi

# ---- Exit Orvane: the last item --------------------------------------------------------------
if open_panel_menu; then
    sleep 0.3
    xdotool key Up Return
    check "Exit Orvane from the panel's menu ends the program" wait_for 15 ended
    check "Exit Orvane removed the icon first (trace)" traced "tray delete"
    unregistered() { [[ "$(items)" != *"$SVC"* ]]; }
    check "the item leaves the watcher" wait_for 10 unregistered
    # The exit's balloon ("Orvane Ready" is the tip; the balloon is the disc information).
    SERVER=$(awk '$1 == "pid" { print $2; exit }' "$NOTIFY_LOG" 2>/dev/null)
    [ -n "$SERVER" ] && PIDS+=("$SERVER")  # ended by its id with the rest
    check "the exit's balloon reached the notification server, which the bus started" \
        grep -q '^Notify .*summary=Disc Info' "$NOTIFY_LOG"
    check "no notification was empty" bash -c '! grep -q "summary= body=\$" "$1"' _ "$NOTIFY_LOG"
else
    fail "the panel's menu opens for Exit Orvane"
fi

finish "linux SNI end to end ($SNI_HOST)"
