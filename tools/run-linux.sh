#!/usr/bin/env bash
# What `make run` runs: the Linux program on this desktop when there is one ($DISPLAY set);
# otherwise on a private virtual display with a tray and a scratch settings folder (the
# user's own ~/.config, session bus and running copy are left alone), with two screenshots
# (the docked icon, the open menu) and the way to look at that display, until Ctrl-C.
set -uo pipefail
cd "$(dirname "$0")/.."
PROG=${ORVANE_PROGRAM:-build/linux/orvane}
[ -x "$PROG" ] || { echo "run-linux: $PROG is missing; build it with 'make linux'" >&2; exit 1; }

if [ -n "${DISPLAY:-}" ]; then
    exec "$PROG"
fi

source tests/lib/tray_display.sh
WORK=$(mktemp -d /tmp/orvane-run.XXXXXX)
APP=""
stop() {
    # The program first, while its display still exists: its exit takes a few seconds.
    if [ -n "$APP" ]; then kill "$APP" 2>/dev/null; wait "$APP" 2>/dev/null; fi
    stop_tray_display
    rm -rf "$WORK"
}
trap stop EXIT
trap 'exit 0' INT TERM

start_tray_display "$WORK" || { echo "run-linux: no private display with a tray" >&2; exit 1; }

# A private session: settings, autostart entry and instance lock in the scratch folder, and
# no session bus, so the icon docks in this display's tray and not on the user's desktop.
export XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime"
export DBUS_SESSION_BUS_ADDRESS=disabled:
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset SESSION_MANAGER

"$PROG" &
APP=$!
for _ in $(seq 150); do [ -n "$(docked_icon)" ] && break; sleep 0.1; done
ART="$(dirname "$PROG")/artifacts"
mkdir -p "$ART"
STAMP=$(date +%Y%m%d-%H%M%S)
shot() {  # shot NAME WHAT: a screenshot of the whole display
    local file="$ART/run-$STAMP-$1.png"
    import -window root "$file" 2>/dev/null && echo "run-linux: screenshot of $2: $(realpath "$file")"
}
if [ -n "$(docked_icon)" ]; then
    sleep 2  # past the start-up spin
    shot icon "the docked icon"
    read -r IX IY IW IH <<<"$(docked_icon)"
    xdotool mousemove $((IX + IW / 2)) $((IY + IH / 2)) click 3
    sleep 1
    shot menu "the open menu"
    xdotool key Escape
else
    echo "run-linux: the icon did not dock within 15 s" >&2
    shot nodock "the display"
fi
cat <<HINT
run-linux: Orvane runs on the virtual display $DISPLAY (tray at the top right), with its
  settings in $XDG_CONFIG_HOME (removed at the end).
  Drive it:  DISPLAY=$DISPLAY xdotool search --class orvane
             DISPLAY=$DISPLAY xdotool mousemove 1010 12 click 3
  Watch it:  x11vnc -display $DISPLAY -localhost   (then a VNC viewer on localhost:5900)
  Ctrl-C ends it.
HINT
wait "$APP"
