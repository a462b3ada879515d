#!/usr/bin/env bash
# End-to-end test of the Linux program on GNOME Shell 43 (headless, Wayland only, no GPU) with
# the AppIndicator extension as the StatusNotifierItem host and the shell's notification
# service, which the bus starts; the program on Qt's wayland platform. The checks are the same as on sway
# (wayland_program_checks.sh); a private bus stands in for the system bus, which the shell
# needs (it dies reaching logind without one). Screenshots go to the artefacts folder.
# Usage: linux_gnome_e2e.sh PROGRAM [ARTIFACTS_DIR]
set -uo pipefail

PROG=$(realpath "${1:?usage: linux_gnome_e2e.sh PROGRAM [ARTIFACTS_DIR]}")
ART=${2:-$(dirname "$PROG")/artifacts}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/wayland_desktop_lib.sh"
EXTENSION=ubuntu-appindicators@ubuntu.com
require_tools gnome-shell dconf dbus-daemon dbus-send dbus-monitor /usr/bin/python3
[ -d "/usr/share/gnome-shell/extensions/$EXTENSION" ] ||
    { echo "FAIL: the AppIndicator extension is not installed"; exit 1; }

give_up() { give_up_showing "$1" gnome program; }

# The shell's notification server is a service of its own that the bus starts.
cp /usr/share/dbus-1/services/org.gnome.Shell.Notifications.service "$WORK/services/"
bring_up_bus

# ---- A stand-in system bus ------------------------------------------------------------------
sed -e 's|<type>session</type>|<type>system</type>|' \
    -e "s|$XDG_RUNTIME_DIR/bus|$XDG_RUNTIME_DIR/system-bus|" "$WORK/bus.conf" >"$WORK/system.conf"
"${RUN_AS[@]}" dbus-daemon --config-file="$WORK/system.conf" --nofork --print-address=1 \
    >"$WORK/system.addr" 2>"$WORK/system.log" &
PIDS+=($!)
wait_for 10 test -s "$WORK/system.addr" || give_up "the stand-in system bus did not start"
export DBUS_SYSTEM_BUS_ADDRESS=$(head -n1 "$WORK/system.addr")

# ---- The shell's settings: the extension on, its window list open to the probe ---------------
mkdir -p "$WORK/dconf" "$XDG_CONFIG_HOME/dconf"
cat >"$WORK/dconf/00-orvane-test" <<KEYS
[org/gnome/shell]
enabled-extensions=['$EXTENSION']
disable-user-extensions=false
welcome-dialog-last-shown-version='999'
KEYS
dconf compile "$XDG_CONFIG_HOME/dconf/user" "$WORK/dconf" || give_up "dconf compile failed"
[ -n "${TEST_UID:-}" ] && chown -R "$TEST_UID:$TEST_UID" "$HOME"

start gnome gnome-shell --headless --wayland --no-x11 --virtual-monitor 1280x800
wait_for 60 host_registered || give_up "the AppIndicator extension registered no host"
export WAYLAND_DISPLAY=wayland-0
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || give_up "the shell made no $WAYLAND_DISPLAY"

probe() { "${RUN_AS[@]}" /usr/bin/python3 "$HERE/gnome_shell_probe.py" "$@"; }
windows() { probe windows 2>/dev/null; }
shot() { probe shot "$XDG_RUNTIME_DIR/$1" >/dev/null 2>&1 && cp "$XDG_RUNTIME_DIR/$1" "$ART/$1"; }
close_dialog() { probe close >/dev/null 2>&1; }
# A real left click on the padlock, through the shell's remote desktop input. The extension
# does not read ItemIsMenu: one click opens the exported menu, drawn by the shell, and only a
# double click calls Activate. The icon sits at x 1135 while the shell's screen-sharing
# indicator shows beside it (at 1210 otherwise).
desktop_locked_click() {
    local from
    from=$(lines)
    probe click 1135 15 >/dev/null 2>&1
    asked() { traced_after "$from" "host menu about to show"; }
    check "locked, a left click on the icon: the shell asks the program for its menu" \
        wait_for 10 asked
    sleep 1
    shot "$DESKTOP-locked-click.png"
    check "... and the program opens no window" no_program_window
    probe escape >/dev/null 2>&1
}

DESKTOP=gnome
source "$HERE/wayland_program_checks.sh"
finish "linux on GNOME Shell with the AppIndicator extension"
