# The results table (sourced by run.sh): each figure as median (min-max) over the runs, ours
# beside the bare program's, their ratio of medians, the target and whether it is met.

# stat FIGURE WHAT: WHAT is median, min, max or n of the values in $RAW/FIGURE; empty when
# nothing was recorded.
stat() {
    [ -s "$RAW/$1" ] || return 0
    sort -g "$RAW/$1" | awk -v what="$2" '{v[NR] = $1}
        END {
            if (what == "n") {print NR; exit}
            if (what == "min") {print v[1]; exit}
            if (what == "max") {print v[NR]; exit}
            m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            print m
        }'
}

# cell FIGURE SCALE DECIMALS: "median (min-max)" scaled, or "-" when not measured.
cell() {
    local med
    med=$(stat "$1" median)
    [ -n "$med" ] || { echo "-"; return; }
    awk -v m="$med" -v lo="$(stat "$1" min)" -v hi="$(stat "$1" max)" -v s="$2" -v d="$3" \
        -v n="$(stat "$1" n)" 'BEGIN {
            f = "%." d "f"
            if (n == 1) printf f "\n", m * s
            else printf f " (" f "-" f ")\n", m * s, lo * s, hi * s
        }'
}

# row NAME OURS BARE SCALE DECIMALS TARGET: TARGET is "x1.5" (ratio at most), "<=40"
# (ours at most, absolute) or "" (no target).
row() {
    local name=$1 ours=$2 bare=$3 scale=$4 decimals=$5 target=$6
    local om bm ratio="-" met="-"
    om=$([ -n "$ours" ] && stat "$ours" median)
    bm=$([ -n "$bare" ] && stat "$bare" median)
    if [ -n "$om" ] && [ -n "$bm" ]; then
        ratio=$(awk -v a="$om" -v b="$bm" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}')
    fi
    case $target in
        x*) [ "$ratio" != "-" ] &&
                met=$(awk -v r="$ratio" -v t="${target#x}" 'BEGIN {print (r <= t) ? "yes" : "NO"}') ;;
        "<="*) [ -n "$om" ] &&
                met=$(awk -v v="$om" -v t="${target#<=}" -v s="$scale" \
                    'BEGIN {print (v * s <= t) ? "yes" : "NO"}') ;;
    esac
    printf '%-44s | %-24s | %-24s | %-6s | %-7s | %s\n' "$name" \
        "$([ -n "$ours" ] && cell "$ours" "$scale" "$decimals" || echo "-")" \
        "$([ -n "$bare" ] && cell "$bare" "$scale" "$decimals" || echo "-")" "$ratio" \
        "${target:--}" "$met"
}

header() {
    echo
    echo "== $1"
    printf '%-44s | %-24s | %-24s | %-6s | %-7s | %s\n' figure ours bare ratio target met?
    printf '%s\n' "$(printf '%.0s-' {1..124})"
}

# Each of the exit's two waits, taken as half of the CPU of the exit's first 4000 ms.
half_exit() {
    local med
    med=$(stat "$1.exit_waits_cpu.ours" median)
    [ -n "$med" ] && awk -v m="$med" 'BEGIN {printf "%.2f\n", m / 2}'
}

print_report() {
    echo "Orvane benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores"
    echo "load average before: $LOAD_BEFORE; after: $LOAD_AFTER"
    echo "each cell: median (min-max) over $RUNS runs; ratio = ours median / bare median"
    echo "CPU = all threads of the one process (/proc/<pid>/task/*/schedstat); frames are"
    echo "counted on the X server (pixel changes of the docked icon), after the first 10 of a"
    echo "run (5 of the start-up spin), so that opening the dialog stays out of the figure."
    echo "start-up spin: 46 frames asked 25 to 69 ms apart (~21 per s); its yardstick is the"
    echo "bare program swapping 46 icons 47 ms apart."
    if [[ " $PORTS " == *" linux "* ]]; then
        header "Linux (Qt 6, XEmbed tray) against a bare Qt tray program"
        row "launch to docked (ms)" L.dock.ours L.dock.bare 1 1 x1.2
        row "RSS after 5 s idle (MiB)" L.rss.ours L.rss.bare 0.0009765625 2 x1.2
        row "CPU over ${IDLE_S} s idle (ms)" L.idle.ours L.idle.bare 1 2 ""
        row "exit (SIGTERM): CPU, first 4000 ms (waits)" L.exit_waits_cpu.ours "" 1 2 "<=40"
        row "exit (SIGTERM): CPU to the end (ms)" L.exit_cpu.ours "" 1 2 "<=40"
        row "exit (SIGTERM): wall time (ms)" L.exit_wall.ours "" 1 1 ""
        row "Pause(2000), the unlock's waits: CPU (ms)" L.pause_cpu.ours "" 1 3 ""
        row "Pause(2000), the unlock's waits: wall (ms)" L.pause_wall.ours "" 1 1 ""
        echo "$(printf '%-44s | %s' "Pause(2000) as half the waits: CPU (ms)" "$(half_exit L)")"
        row "spin run (Fastest): CPU per frame (ms)" L.spin.cpu_per_frame.ours \
            L.spin.cpu_per_frame.bare 1 4 x1.2
        row "spin run: frames shown of 600 ticks" L.spin.frames.ours L.spin.frames.bare 1 0 ""
        row "spin run: frames shown per s (1000 asked)" L.spin.rate.ours L.spin.rate.bare 1 1 ""
        row "start-up spin: CPU per frame (ms)" L.startup.cpu_per_frame.ours \
            L.slow.cpu_per_frame.bare 1 4 x1.2
        row "start-up spin: frames shown per s" L.startup.rate.ours L.slow.rate.bare 1 1 ""
        row "start-up spin: frames shown of 46" L.startup.frames.ours "" 1 0 ""
        row "bare swap, its own CPU clock (ms)" "" L.swap_self.bare 1 4 ""
        row "traced spin (ORVANE_TRACE=1): CPU/frame" L.traced.cpu_per_frame.ours \
            L.spin.cpu_per_frame.ours 1 4 ""
        row "traced spin: frames handed to the icon" L.traced.handed.ours "" 1 0 ""
        row "traced spin: frames shown" L.traced.frames.ours "" 1 0 ""
        row "traced start-up: frames handed to the icon" L.traced.startup_handed.ours "" 1 0 ""
        row "settings-file writes, ${STEADY_S:-300} s idle, no drive" L.steady_writes.ours "" 1 0 "<=0"
        row "CPU over the same ${STEADY_S:-300} s (ms)" L.steady_cpu.ours L.steady_cpu.bare 1 2 ""
        row "wakeups over the same ${STEADY_S:-300} s" L.steady_wakeups.ours L.steady_wakeups.bare 1 0 ""
        row "disc-watch tick, no drive: CPU per tick (ms)" L.tick_cpu.ours L.tick_cpu.bare 1 3 "<=0.5"
        echo "(the tick's bare figure: the bare program woken every 7.5 s by an empty timer)"
        row "disc-watch volume query (us per read)" L.volume_us.ours "" 1 2 ""
        row "drive listing of a no-disc tick (us)" L.listing_us.ours "" 1 2 ""
        echo "(${VOLUME_NOTE:-volume query not run}; no CD drive on this machine)"
    fi
    if [[ " $PORTS " == *" win32 "* ]]; then
        header "Win32 under Wine (orvane.exe) against a bare Win32 tray program"
        row "launch to docked (ms)" W.dock.ours W.dock.bare 1 1 x1.2
        row "RSS after 5 s idle (MiB)" W.rss.ours W.rss.bare 0.0009765625 2 x1.3
        row "CPU over ${IDLE_S} s idle (ms)" W.idle.ours W.idle.bare 1 2 ""
        row "exit (WM_CLOSE): CPU, first 4000 ms (waits)" W.exit_waits_cpu.ours "" 1 2 "<=40"
        row "exit (WM_CLOSE): CPU to the end (ms)" W.exit_cpu.ours "" 1 2 "<=40"
        row "exit (WM_CLOSE): wall from taskkill (ms)" W.exit_wall.ours "" 1 1 ""
        echo "$(printf '%-44s | %s' "Pause(2000) as half the waits: CPU (ms)" "$(half_exit W)")"
        row "spin run (Fastest): CPU per frame (ms)" W.spin.cpu_per_frame.ours \
            W.spin.cpu_per_frame.bare 1 4 x1.2
        row "spin run: frames shown of 600 ticks" W.spin.frames.ours W.spin.frames.bare 1 0 ""
        row "spin run: frames shown per s (1000 asked)" W.spin.rate.ours W.spin.rate.bare 1 1 ""
        row "start-up spin: CPU per frame (ms)" W.startup.cpu_per_frame.ours \
            W.slow.cpu_per_frame.bare 1 4 x1.2
        row "start-up spin: frames shown per s" W.startup.rate.ours W.slow.rate.bare 1 1 ""
        row "start-up spin: frames shown of 46" W.startup.frames.ours "" 1 0 ""
        row "bare swap, its own CPU clock (ms)" "" W.swap_self.bare 1 4 ""
        echo "(Wine: CPU is the .exe's process only; explorer.exe, wineserver and Xvfb not counted)"
    fi
}
