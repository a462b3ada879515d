#!/usr/bin/env bash
# What `make run` runs: the Linux program on this desktop when there is one ($DISPLAY set);
# otherwise on a private virtual display with a tray, with a screenshot after a few seconds
# and the way to look at that display, until Ctrl-C.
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

"$PROG" &
APP=$!
sleep 4
mkdir -p build/linux/artifacts
SHOT=build/linux/artifacts/run-$(date +%Y%m%d-%H%M%S).png
import -window root "$SHOT" 2>/dev/null && echo "run-linux: screenshot: $(pwd)/$SHOT"
cat <<HINT
run-linux: Orvane runs on the virtual display $DISPLAY (tray at the top right).
  Drive it:  DISPLAY=$DISPLAY xdotool search --class orvane
             DISPLAY=$DISPLAY xdotool mousemove 1010 12 click 3
  Watch it:  x11vnc -display $DISPLAY -localhost   (then a VNC viewer on localhost:5900)
  Ctrl-C ends it.
HINT
wait "$APP"
