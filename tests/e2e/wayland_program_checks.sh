# The program's checks on a Wayland desktop that a script brought up with
# wayland_desktop_lib.sh (sourced, not run): the item, its tooltip and menu, GetProperty, the
# Properties dialog's app id, no menu as a window (a host's ContextMenu; while locked, a left
# click too), the locked item a menu only, balloons with their text and none empty, and "Exit
# Orvane" from the exported menu after its balloon. On a machine without a CD drive the program
# gets an empty one, sr0, from the library FAKE_CD_DRIVE_LIB names (tests/e2e/fake_cd_drive.cpp),
# which notes each lock and unlock it receives. Before sourcing: PROG, DESKTOP (a name for the
# artefacts), give_up TEXT, windows (prints "app_id|title" of each window), close_dialog (closes
# the Properties dialog as its close button would), shot NAME [OPTIONS] (a screenshot into the
# artefacts); desktop_locked_click, if defined, clicks the locked icon on the desktop itself;
# desktop_after_balloon, if defined, checks the desktop's side of the first balloon.

# ---- The program, on Qt's wayland platform ---------------------------------------------------
TRACE=$WORK/program.log
export QT_QPA_PLATFORM=wayland ORVANE_TRACE=1
# Locking needs a CD drive: without one the program says so in a balloon and stays unlocked.
DRIVE_LOG=
WITH_DRIVE=()
if ! ls /dev/sr[0-9]* >/dev/null 2>&1; then
    [ -f "${FAKE_CD_DRIVE_LIB:-}" ] ||
        give_up "no CD drive here, and FAKE_CD_DRIVE_LIB names no stand-in library"
    DRIVE_LOG=$XDG_RUNTIME_DIR/fake-sr0.log
    WITH_DRIVE=(env "LD_PRELOAD=${NSS:+$NSS:}$FAKE_CD_DRIVE_LIB" "FAKE_CD_DRIVE_LOG=$DRIVE_LOG")
fi
start program "${WITH_DRIVE[@]}" "$PROG"
APP=${PIDS[-1]}
ended() { ! kill -0 "$APP" 2>/dev/null; }
traced() { grep -qF -- "$1" "$TRACE"; }
lines() { wc -l <"$TRACE"; }
traced_after() { awk -v from="$1" -v text="$2" 'NR > from && index($0, text) { found = 1 }
                     END { exit !found }' "$TRACE"; }

check "the program registers an item with the desktop's watcher" wait_for 20 item_found
item_found || give_up "no item"
# "Orvane", and while the start-up spin turns, "Orvane" and the primary drive.
tip_is_orvane() { item_get ToolTip | grep -Eq '^ *string "Orvane( /dev/sr[0-9]+)?"$'; }
check "the item's tooltip reads Orvane" wait_for 10 tip_is_orvane
check "the item carries a menu ($MENU)" bash -c '[[ $1 == /* ]] && [ "$1" != /NO_DBUSMENU ]' _ "$MENU"
main_menu() { menu_entries | grep -q '|Lock CD Drives$'; }
check "the exported menu is the main menu" wait_for 10 main_menu
FIRST=$(menu_entries | head -n1)
first_label() {
    bus_call --reply-timeout=3000 --dest="$SVC" "$MENU" com.canonical.dbusmenu.GetProperty \
        "int32:${FIRST%%|*}" string:label
}
check "GetProperty answers an entry's label (${FIRST#*|})" \
    grep -qF "string \"${FIRST#*|}\"" <<<"$(first_label)"
check "unlocked, the item is not a menu only" item_is_menu false
# The start-up spin changes the picture: hosts learn it from the item's own path.
new_icon_seen() { grep -q "path=$OBJ; interface=org.kde.StatusNotifierItem; member=NewIcon" "$WORK/item-signals.log"; }
check "the item's NewIcon signal comes from its path ($OBJ)" wait_for 10 new_icon_seen

sleep 2  # the icon is drawn once waybar has the item's picture
shot "$DESKTOP-panel.png" -g "0,0 1280x30"
check "screenshot of the panel with the icon kept" test -s "$ART/$DESKTOP-panel.png"

# A window of the program's other than the Properties dialog (a menu as a window).
no_program_window() { ! windows | grep -i 'orvane' | grep -qv '|Properties$'; }

# ---- Properties: the app id of the desktop entry --------------------------------------------
menu_click "Orvane Properties"
dialog_up() { windows | grep -q '^example\.orvane\.Orvane|Properties$'; }
check "the Properties dialog is a window with the desktop entry's app id" wait_for 15 dialog_up
dialog_up || echo "  windows: $(windows | tr '\n' ' ')"
shot "$DESKTOP-properties.png"
# Closed as its title bar's close button does: a dialog left open would keep the spinning
# disc on the icon over the padlock. A busy desktop may act on the request before the dialog
# can take it, so the close is asked again, up to three times, while the window stays.
dialog_gone() { ! dialog_up; }
closed_by_desktop() {
    local try
    for try in 1 2 3; do
        close_dialog
        wait_for 5 dialog_gone && return
    done
    return 1
}
check "the Properties dialog closes at the desktop's request" closed_by_desktop

# ---- A host's ContextMenu: the program's popup would be a window of its own here -------------
FROM=$(lines)
item_call ContextMenu int32:11 int32:14
declined() { traced_after "$FROM" "menu not shown"; }
check "a host's ContextMenu reaches the program" wait_for 10 declined
sleep 1
check "... and opens no window" no_program_window
windows | grep -i orvane | sed 's/^/  window: /'

# ---- Locked: the item is a menu only; a left click and ContextMenu open no window ------------
READS=$(wc -l <"$WORK/property-calls.log")
menu_click "Lock CD Drives"
unlock_menu() { menu_entries | head -n1 | grep -q '|Unlock CD Drives$'; }
check "locked, the exported menu is the unlock menu" wait_for 10 unlock_menu
check "locked, the item says it is a menu only (ItemIsMenu)" wait_for 5 item_is_menu true
# What the stand-in drive was asked, a request a line.
drive_saw() { [ "$(cat "$DRIVE_LOG" 2>/dev/null)" = "$1" ]; }
[ -n "$DRIVE_LOG" ] && check "the lock reached the drive" wait_for 5 drive_saw lock
for call in Activate ContextMenu; do
    FROM=$(lines)
    item_call "$call" int32:11 int32:14
    check "locked, a host's $call reaches the program" wait_for 10 declined
    sleep 1
    check "... and opens no window" no_program_window
    windows | grep -i orvane | sed 's/^/  window: /'
done
# The host draws the padlock once it has read the item's picture again after the lock: a fixed
# wait is not enough (GNOME's extension and Plasma still showed the disc 2 to 5 s after it).
icon_read() {
    awk -v from="$READS" 'NR <= from { next }
        /"IconPixmap"/ { found = 1 }
        all && /"org.kde.StatusNotifierItem"/ { found = 1 }
        { all = /member=GetAll/ } END { exit !found }' "$WORK/property-calls.log"
}
wait_for 20 icon_read || echo "  the host did not read the item's picture again"
sleep 1
shot "$DESKTOP-locked.png" -g "0,0 1280x30"
check "screenshot of the panel with the locked icon kept" test -s "$ART/$DESKTOP-locked.png"
declare -F desktop_locked_click >/dev/null && desktop_locked_click
disc_infos() { notifications | grep -c '^Disc Info'; }
more_disc_infos() { [ "$(disc_infos)" -gt "$1" ]; }
INFOS=$(disc_infos)
menu_click "Unlock CD Drives"
check "unlocked again, the item is not a menu only" wait_for 10 item_is_menu false
check "unlocked again, the exported menu is the main menu" wait_for 10 main_menu
[ -n "$DRIVE_LOG" ] && check "the drive saw the lock, then the unlock" wait_for 5 drive_saw \
    $'lock\nunlock'
# The unlock ends, after its two waits, with the disc information balloon: the bus starts
# the notification server for it.
check "the unlock's Disc Info balloon reaches the notification server with its title" \
    wait_for 15 more_disc_infos "$INFOS"
declare -F desktop_after_balloon >/dev/null && desktop_after_balloon

# ---- Balloons: Disc Info from the menu -------------------------------------------------------
INFOS=$(disc_infos)
menu_click "Disc Info"
check "the Disc Info balloon reaches the notification server with its title" \
    wait_for 15 more_disc_infos "$INFOS"
sleep 1
shot "$DESKTOP-balloon.png"
check "screenshot with the balloon kept" test -s "$ART/$DESKTOP-balloon.png"

# ---- Exit from the exported menu -------------------------------------------------------------
BEFORE=$(notifications | wc -l)
menu_click "Exit Orvane"
check "Exit Orvane from the exported menu ends the program" wait_for 20 ended
exit_balloon() { [ "$(notifications | wc -l)" -gt "$BEFORE" ]; }
check "the exit's balloon reached the server before the program ended" wait_for 3 exit_balloon
check "no notification was empty" no_empty_notification
echo "  notifications: $(notifications | tr '\n' ' ')"
gone() { [ -z "$(items)" ]; }
check "the item leaves the watcher" wait_for 10 gone

failure_context() {
    cp "$TRACE" "$ART/$DESKTOP-trace.log" 2>/dev/null
    echo "--- last trace lines (all of it in $ART/$DESKTOP-trace.log)"; tail -n 20 "$TRACE"
    echo "--- windows"; windows
    echo "--- the desktop"; tail -n 10 "$WORK/$DESKTOP.log"
}
