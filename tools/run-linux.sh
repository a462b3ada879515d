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

WORK=$(mktemp -d /tmp/orvane-run.XXXXXX)
PIDS=()
APP=""
stop() {
    # The program first, while its display still exists: its exit takes a few seconds.
    if [ -n "$APP" ]; then kill "$APP" 2>/dev/null; wait "$APP" 2>/dev/null; fi
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
    rm -rf "$WORK"
}
trap stop EXIT
trap 'exit 0' INT TERM

exec 3>"$WORK/display"
setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
PIDS+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || { echo "run-linux: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$WORK/display")"
setsid trayer --edge top --align right --widthtype pixel --width 200 --height 24 >/dev/null 2>&1 &
PIDS+=($!)
sleep 1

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
