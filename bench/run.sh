#!/usr/bin/env bash
# `make bench`: start-up, memory, idle, exit and animation costs of the Linux program and of
# orvane.exe under Wine, each beside a bare tray program of the same toolkit run on the same
# private X display with an XEmbed tray. Prints a table and writes it to build/bench/.

# Environment: BENCH_LINUX_BUILD, BENCH_WIN32_BUILD (default build/linux, build/win32),
# BENCH_RUNS (5), BENCH_IDLE_SECONDS (30), BENCH_PORTS ("linux win32"), BENCH_OUT,
# BENCH_STEADY_SECONDS (300: the Linux steady-state span, settings-file writes counted).
set -uo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
LINUX_BUILD=$(readlink -f -m "${BENCH_LINUX_BUILD:-$ROOT/build/linux}")
WIN32_BUILD=$(readlink -f -m "${BENCH_WIN32_BUILD:-$ROOT/build/win32}")
OUT=$(readlink -f -m "${BENCH_OUT:-$ROOT/build/bench}")
RUNS=${BENCH_RUNS:-5}
IDLE_S=${BENCH_IDLE_SECONDS:-30}
PORTS=${BENCH_PORTS:-linux win32}
TOOLS=$LINUX_BUILD/bench
RAW=$OUT/raw
WORK=$(mktemp -d /tmp/orvane-bench.XXXXXX)
PIDS=()
WINE_STARTED=""

source "$ROOT/tests/lib/checks.sh"
source "$ROOT/tests/lib/tray_display.sh"
source "$ROOT/tests/lib/wine_prefix.sh"
# shellcheck source=bench/measure.sh
source "$ROOT/bench/measure.sh"
# shellcheck source=bench/report.sh
source "$ROOT/bench/report.sh"

cleanup() {
    for pid in "${PIDS[@]}"; do kill -KILL "$pid" 2>/dev/null; done
    [ -n "$WINE_STARTED" ] && WINEDEBUG=-all timeout 20 wineserver -k >/dev/null 2>&1
    stop_tray_display
    rm -rf "$WORK"
}
trap cleanup EXIT

for tool in dock_time frame_watch exit_cost volume_read bare_qt_tray file_writes; do
    [ -x "$TOOLS/$tool" ] || { echo "bench: $TOOLS/$tool is missing (make linux first)"; exit 1; }
done
for tool in Xvfb trayer xdotool xwininfo; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is not installed"; exit 1; }
done
rm -rf "$RAW"
mkdir -p "$RAW"
LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)
echo "bench: load average before: $LOAD_BEFORE; $RUNS runs of each figure"

# ---- a private display with an XEmbed tray ---------------------------------------------------
start_tray_display "$WORK" || { echo "bench: no private display with a tray"; exit 1; }
# Qt docks through XEmbed when no session bus offers a StatusNotifierItem host.
export DBUS_SESSION_BUS_ADDRESS=disabled:
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
unset SESSION_MANAGER ORVANE_TRACE BARE_SWAP_FRAMES

for port in $PORTS; do
    # shellcheck source=bench/linux_rounds.sh
    # shellcheck source=bench/win32_rounds.sh
    source "$ROOT/bench/${port}_rounds.sh"
done

LOAD_AFTER=$(cut -d' ' -f1-3 /proc/loadavg)
mkdir -p "$OUT"
print_report >"$OUT/results.txt"
cat "$OUT/results.txt"
echo "bench: table written to $OUT/results.txt, raw figures in $RAW"
