#!/usr/bin/env bash
# End-to-end test of the Linux program on KDE Plasma 5.27 (headless, Wayland, no GPU):
# kwin_wayland on a virtual output, plasmashell's system tray as the StatusNotifierItem host
# and notification server, the item watcher of kded; the program on Qt's wayland platform.
# The checks are the same as on sway (wayland_program_checks.sh). kwin_wayland is run from a
# copy: the installed binary carries a file capability that a container's bounding set may
# lack ("Operation not permitted"). The services the bus starts (kded5 and the like) are
# ended by their ids. Screenshots go to the artefacts folder.
# Usage: linux_kde_e2e.sh PROGRAM [ARTIFACTS_DIR]
set -uo pipefail

PROG=$(realpath "${1:?usage: linux_kde_e2e.sh PROGRAM [ARTIFACTS_DIR]}")
ART=${2:-$(dirname "$PROG")/artifacts}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/wayland_desktop_lib.sh"
require_tools kwin_wayland plasmashell dbus-daemon dbus-send dbus-monitor convert /usr/bin/python3 \
    dbus-update-activation-environment

give_up() { give_up_showing "$1" kde plasmashell program; }

# Plasma's own services (kded5, the activity manager, ...) are started by the bus.
for service in /usr/share/dbus-1/services/org.kde.*.service; do cp "$service" "$WORK/services/"; done
bring_up_bus  # plasmashell is its own notification server

cp "$(command -v kwin_wayland)" "$WORK/kwin_wayland"
# Its screenshot service needs OpenGL compositing, here in software.
export KWIN_COMPOSE=O2 LIBGL_ALWAYS_SOFTWARE=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1
start kde "$WORK/kwin_wayland" --virtual --width 1280 --height 800 --no-lockscreen \
    --socket wayland-orvane
export WAYLAND_DISPLAY=wayland-orvane QT_QPA_PLATFORM=wayland
socket_up() { [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]; }
wait_for 30 socket_up || give_up "kwin_wayland made no Wayland socket"
"${RUN_AS[@]}" dbus-update-activation-environment WAYLAND_DISPLAY XDG_RUNTIME_DIR QT_QPA_PLATFORM ||
    give_up "the bus took no activation environment"
# The item watcher is a module of kded, loaded before the tray looks for it.
bus_call --dest=org.kde.kded5 /kded org.kde.kded5.loadModule string:statusnotifierwatcher \
    >/dev/null || give_up "kded did not load the item watcher"
start plasmashell plasmashell --no-respawn
plasma_host() { bus_call --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.ListNames | grep -q '"org.kde.StatusNotifierHost-'; }
wait_for 90 plasma_host || give_up "plasmashell's tray registered no host"

probe() { "${RUN_AS[@]}" /usr/bin/python3 "$HERE/kwin_probe.py" "$@"; }
windows() { probe windows Orvane Properties 2>/dev/null; }
shot() { probe shot "$XDG_RUNTIME_DIR/$1" >>"$WORK/shots.log" 2>&1 && cp "$XDG_RUNTIME_DIR/$1" "$ART/$1"; }
close_dialog() { probe close Properties >>"$WORK/shots.log" 2>&1; }

DESKTOP=kde
source "$HERE/wayland_program_checks.sh"
tail -n 5 "$WORK/shots.log" 2>/dev/null
finish "linux on KDE Plasma"
