#!/usr/bin/env bash
# End-to-end test of the Linux program on a Wayland desktop: sway (headless, no GPU) with
# waybar's tray as the StatusNotifierItem host, the program on Qt's wayland platform, and
# mako as the notification server the bus starts on the first balloon. The item registers
# with its tip and menu; its menu answers GetProperty; the Properties dialog carries the
# desktop entry's app id; while the drives are locked the item is a menu only, and neither a
# left click nor a host's ContextMenu opens a window; balloons reach mako with their text
# and none is empty; "Exit Orvane" from the exported menu ends the program after its
# balloon. Without a CD drive the locked checks are skipped. A screenshot of the panel with the icon goes to the artefacts folder.
# Usage: linux_sway_e2e.sh PROGRAM [ARTIFACTS_DIR]
set -uo pipefail

PROG=$(realpath "${1:?usage: linux_sway_e2e.sh PROGRAM [ARTIFACTS_DIR]}")
ART=${2:-$(dirname "$PROG")/artifacts}
source "$(dirname "${BASH_SOURCE[0]}")/wayland_desktop_lib.sh"
for tool in sway swaymsg waybar mako grim dbus-daemon dbus-send dbus-monitor \
    dbus-update-activation-environment; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

give_up() {
    echo "FAIL: $1"
    for log in sway waybar program; do
        [ -s "$WORK/$log.log" ] && tail -n 15 "$WORK/$log.log" | sed "s/^/  $log: /"
    done
    exit 1
}

bring_up_bus /usr/bin/mako

# shot NAME [GRIM OPTIONS]: a screenshot, taken as the test account, kept in the artefacts.
shot() {
    local name=$1
    shift
    "${RUN_AS[@]}" grim "$@" "$XDG_RUNTIME_DIR/$name" >/dev/null 2>&1 &&
        cp "$XDG_RUNTIME_DIR/$name" "$ART/$name"
}

# ---- sway, headless, software rendering -----------------------------------------------------
cat >"$WORK/sway.conf" <<'CONF'
output HEADLESS-1 resolution 1280x800 bg #336699 solid_color
default_border normal
CONF
export WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1
start sway sway --config "$WORK/sway.conf"
socket_up() { ls "$XDG_RUNTIME_DIR"/wayland-* 2>/dev/null | grep -v lock | head -n1 | grep -q .; }
wait_for 20 socket_up || give_up "sway made no Wayland socket"
export WAYLAND_DISPLAY=$(basename "$(ls "$XDG_RUNTIME_DIR"/wayland-* | grep -v lock | head -n1)")
ipc_up() { ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock >/dev/null 2>&1; }
wait_for 10 ipc_up || give_up "sway made no IPC socket"
export SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock | head -n1)
# Services the bus starts (mako) must reach the compositor.
"${RUN_AS[@]}" dbus-update-activation-environment WAYLAND_DISPLAY XDG_RUNTIME_DIR ||
    give_up "the bus took no activation environment"

# ---- waybar: a bar at the top holding only the tray -----------------------------------------
mkdir -p "$WORK/waybar"
cat >"$WORK/waybar/config" <<'JSON'
{ "layer": "top", "position": "top", "height": 30, "modules-right": ["tray"],
  "tray": { "icon-size": 22, "spacing": 4 } }
JSON
echo 'window#waybar { background: #ffffff; }' >"$WORK/waybar/style.css"
[ -n "${TEST_UID:-}" ] && chown -R "$TEST_UID:$TEST_UID" "$WORK/waybar"
start waybar waybar --config "$WORK/waybar/config" --style "$WORK/waybar/style.css"
wait_for 30 host_registered || give_up "waybar's tray registered no host"

# ---- The program, on Qt's wayland platform ---------------------------------------------------
TRACE=$WORK/program.log
export QT_QPA_PLATFORM=wayland ORVANE_TRACE=1
start program "$PROG"
APP=${PIDS[-1]}
ended() { ! kill -0 "$APP" 2>/dev/null; }
traced() { grep -qF -- "$1" "$TRACE"; }
lines() { wc -l <"$TRACE"; }
traced_after() { awk -v from="$1" -v text="$2" 'NR > from && index($0, text) { found = 1 }
                     END { exit !found }' "$TRACE"; }

check "the program registers an item with waybar's watcher" wait_for 20 item_found
item_found || give_up "no item"
tip_is_orvane() { item_get ToolTip | grep -q '^ *string "Orvane"$'; }
check "the item's tooltip reads Orvane" wait_for 10 tip_is_orvane
check "the item carries a menu ($MENU)" bash -c '[ -n "$1" ] && [ "$1" != /NO_DBUSMENU ]' _ "$MENU"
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

sleep 2  # the icon is drawn once waybar has the item's picture
shot sway-panel.png -g "0,0 1280x30"
check "screenshot of the panel with the icon kept" test -s "$ART/sway-panel.png"

# Windows the compositor has: "app_id|name" a line.
windows() {
    "${RUN_AS[@]}" swaymsg -t get_tree -r 2>/dev/null | python3 -c '
import json, sys
def walk(n):
    if n.get("pid") and n.get("type") in ("con", "floating_con"):
        print("%s|%s" % (n.get("app_id"), n.get("name")))
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))'
}
no_program_window() { ! windows | grep -qi 'orvane'; }

# ---- Properties: the app id of the desktop entry --------------------------------------------
menu_click "Orvane Properties"
dialog_up() { windows | grep -q '^example\.orvane\.Orvane|Properties$'; }
check "the Properties dialog is a window with the desktop entry's app id" wait_for 15 dialog_up
dialog_up || echo "  windows: $(windows | tr '\n' ' ')"
shot sway-properties.png
"${RUN_AS[@]}" swaymsg '[app_id="example.orvane.Orvane"] kill' >/dev/null 2>&1
dialog_gone() { ! dialog_up; }
wait_for 10 dialog_gone

# ---- A host's ContextMenu: the program's popup would be a window of its own here -------------
FROM=$(lines)
item_call ContextMenu int32:11 int32:14
declined() { traced_after "$FROM" "menu not shown"; }
check "a host's ContextMenu reaches the program" wait_for 10 declined
sleep 1
check "... and opens no window" no_program_window
windows | grep -i orvane | sed 's/^/  window: /'

# ---- Locked: the item is a menu; a left click opens no window --------------------------------
# Locking needs a CD drive; without one the program says so in a balloon and stays unlocked.
if ls /dev/sr[0-9]* >/dev/null 2>&1; then
    menu_click "Lock CD Drives"
    unlock_menu() { menu_entries | head -n1 | grep -q '|Unlock CD Drives$'; }
    check "locked, the exported menu is the unlock menu" wait_for 10 unlock_menu
    check "locked, the item says it is a menu only (ItemIsMenu)" wait_for 5 item_is_menu true
    FROM=$(lines)
    item_call Activate int32:11 int32:14
    check "a locked left click (Activate) reaches the program" wait_for 10 declined
    sleep 1
    check "... and opens no window" no_program_window
    menu_click "Unlock CD Drives"
    check "unlocked again, the item is not a menu only" wait_for 10 item_is_menu false
else
    echo "SKIP: locked checks: no CD drive on this machine"
fi

# ---- Balloons: the bus starts mako for the first --------------------------------------------
menu_click "Disc Info"
disc_info_seen() { notifications | grep -q '^Disc Info'; }
check "the Disc Info balloon reaches the notification server with its title" \
    wait_for 15 disc_info_seen
server_pid() {
    bus_call --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.Notifications |
        awk '/uint32/ { print $2 }'
}
MAKO=$(server_pid)
[ -n "$MAKO" ] && PIDS+=("$MAKO")  # ended by its id with the rest
check "the bus started mako for it" test "$(ps -o comm= -p "${MAKO:-0}" 2>/dev/null)" = mako
sleep 1
shot sway-balloon.png
check "screenshot with the balloon kept" test -s "$ART/sway-balloon.png"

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
    cp "$TRACE" "$ART/sway-trace.log" 2>/dev/null
    echo "--- last trace lines (all of it in $ART/sway-trace.log)"; tail -n 20 "$TRACE"
    echo "--- windows"; windows
    echo "--- waybar"; tail -n 10 "$WORK/waybar.log"
}
finish "linux on sway with waybar"
