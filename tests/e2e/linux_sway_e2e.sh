#!/usr/bin/env bash
# End-to-end test of the Linux program on a Wayland desktop: sway (headless, no GPU) with
# waybar's tray as the StatusNotifierItem host, the program on Qt's wayland platform, and
# mako as the notification server the bus starts on the first balloon. The item registers
# with its tip and menu; its menu answers GetProperty; the Properties dialog carries the
# desktop entry's app id; while the drives are locked the item is a menu only, and neither a
# left click nor a host's ContextMenu opens a window; balloons reach mako with their text
# and none is empty; "Exit Orvane" from the exported menu ends the program after its
# balloon. Screenshots of the panel with the icon, unlocked and locked, go to the artefacts
# folder.
# Usage: linux_sway_e2e.sh PROGRAM [ARTIFACTS_DIR]
set -uo pipefail

PROG=$(realpath "${1:?usage: linux_sway_e2e.sh PROGRAM [ARTIFACTS_DIR]}")
ART=${2:-$(dirname "$PROG")/artifacts}
source "$(dirname "${BASH_SOURCE[0]}")/wayland_desktop_lib.sh"
require_tools sway swaymsg waybar mako grim dbus-daemon dbus-send dbus-monitor dbus-update-activation-environment

give_up() { give_up_showing "$1" sway waybar program; }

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
close_dialog() { "${RUN_AS[@]}" swaymsg '[app_id="example.orvane.Orvane"] kill' >/dev/null 2>&1; }
desktop_after_balloon() {
    server_pid() {
        bus_call --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.Notifications |
            awk '/uint32/ { print $2 }'
    }
    MAKO=$(server_pid)
    [ -n "$MAKO" ] && PIDS+=("$MAKO")  # ended by its id with the rest
    check "the bus started mako for it" test "$(ps -o comm= -p "${MAKO:-0}" 2>/dev/null)" = mako
}

DESKTOP=sway
source "$(dirname "${BASH_SOURCE[0]}")/wayland_program_checks.sh"
finish "linux on sway with waybar"
