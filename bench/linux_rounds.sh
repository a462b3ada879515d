# The Linux rounds (sourced by run.sh): the Qt program against a bare Qt tray program, plus
# the costs of one disc-watch read and of one exit wait measured in small programs of their
# own. Settings live in a folder of the bench's own; the speed is set to "Fastest".

ORV=$LINUX_BUILD/orvane
BARE=$TOOLS/bare_qt_tray
[ -x "$ORV" ] || { echo "bench: $ORV is missing"; exit 1; }
export XDG_CONFIG_HOME=$OUT/linux-config
INI=$XDG_CONFIG_HOME/Orvane/Orvane.ini
echo "bench: linux: warm-up"

# A first start writes the default settings; after it the stored speed becomes "Fastest"
# (stored as 1). The marker of a first run stays set, so no later start seeds them again.
warm=$("$TOOLS/dock_time" orvane -- "$ORV" 2>>"$WORK/dock.log")
PIDS+=("$(awk '{print $2}' <<<"$warm")")
warm_bare=$("$TOOLS/dock_time" bare_qt_tray -- "$BARE" 2>>"$WORK/dock.log")
PIDS+=("$(awk '{print $2}' <<<"$warm_bare")")
sleep 3
kill -KILL "$(awk '{print $2}' <<<"$warm")" "$(awk '{print $2}' <<<"$warm_bare")" 2>/dev/null
sed -i 's/^Speed=.*/Speed=1/' "$INI"
grep -qx 'Speed=1' "$INI" && grep -qx 'OpenExplore=01' "$INI" ||
    { echo "bench: linux: could not set the speed in $INI"; exit 1; }

for run in $(seq 1 "$RUNS"); do
    echo "bench: linux: round $run of $RUNS"
    order="ours bare"
    [ $((run % 2)) -eq 0 ] && order="bare ours"
    if idle_round L orvane bare_qt_tray "$order" "$ORV" -- "$BARE"; then
        # SIGTERM runs the whole exit, the two 2-second waits included.
        record_exit L "$(EXIT_SPLIT_MS=4000 "$TOOLS/exit_cost" "$OURS_PID" term \
            2>>"$WORK/exit.log")"
    fi

    # The start-up spin, seen from its launch; then the run that opening the dialog starts.
    wait_for 10 no_icon '("orvane" "Orvane")'
    line=$("$TOOLS/frame_watch" orvane 600 15000 5 -- "$ORV" 2>>"$WORK/frame_watch.log")
    pid=$(value_of pid "$line")
    PIDS+=("$pid")
    record_frames L.startup ours "$(tail -n1 <<<"$line")"
    if watch_dialog_spin "$pid" orvane '("orvane" "Orvane")' orvane "$WORK/spin"; then
        record_frames L.spin ours "$(tail -n1 "$WORK/spin")"
    else
        echo "bench: linux: round $run: the dialog's spin run was not seen"
    fi
    kill -KILL "$pid" 2>/dev/null

    wait_for 10 no_icon '("orvane" "Orvane")'
    # The bare program prints its own CPU per swap on stdout, which the watcher sends to
    # its stderr.
    line=$(BARE_SWAP_FRAMES=600 "$TOOLS/frame_watch" bare_qt_tray 2000 20000 10 -- "$BARE" \
        2>"$WORK/bare.out")
    PIDS+=("$(value_of pid "$line")")
    record_frames L.spin bare "$(tail -n1 <<<"$line")"
    record L.swap_self.bare "$(value_of per_swap_ms "$(grep '^swaps' "$WORK/bare.out")")"

    # The same swap at the start-up spin's pace (46 frames, 47 ms apart on average), the
    # yardstick for the start-up spin's frames.
    wait_for 10 no_icon '("orvane" "Orvane")'
    line=$(BARE_SWAP_FRAMES=46 BARE_SWAP_MS=47 "$TOOLS/frame_watch" bare_qt_tray 2000 20000 5 -- \
        "$BARE" 2>/dev/null)
    PIDS+=("$(value_of pid "$line")")
    record_frames L.slow bare "$(tail -n1 <<<"$line")"
done

# The trace's own cost: one more dialog spin with ORVANE_TRACE=1, and the number of frames
# the program handed to the tray icon (trace lines) beside the number the X server showed.
echo "bench: linux: traced round"
wait_for 10 no_icon '("orvane" "Orvane")'
line=$(ORVANE_TRACE=1 "$TOOLS/frame_watch" orvane 600 15000 5 -- "$ORV" 2>"$WORK/trace.log")
pid=$(value_of pid "$line")
PIDS+=("$pid")
startup_lines=$(grep -c '^tray modify' "$WORK/trace.log")
if watch_dialog_spin "$pid" orvane '("orvane" "Orvane")' orvane "$WORK/spin"; then
    record_frames L.traced ours "$(tail -n1 "$WORK/spin")"
    record L.traced.handed.ours "$(($(grep -c '^tray modify' "$WORK/trace.log") - startup_lines))"
    record L.traced.startup_handed.ours "$startup_lines"
fi
kill -KILL "$pid" 2>/dev/null

# The steady state: both programs docked and idle with no CD drive for STEADY_S seconds
# (five minutes unless BENCH_STEADY_SECONDS says otherwise). Ours should not write its
# settings file once: the disc watch stores the same "PrimaryCD" on every tick.
STEADY_S=${BENCH_STEADY_SECONDS:-300}
echo "bench: linux: steady state, ${STEADY_S} s idle with no drive"
wait_for 10 no_icon '("orvane" "Orvane")'
steady_ours=$("$TOOLS/dock_time" orvane -- "$ORV" 2>>"$WORK/dock.log" | awk '{print $2}')
steady_bare=$("$TOOLS/dock_time" bare_qt_tray -- "$BARE" 2>>"$WORK/dock.log" | awk '{print $2}')
# The tick's yardstick: the bare program woken by an empty timer as often as the disc watch
# wakes ours. A wake-up alone costs a share of a millisecond here, more on a busy machine.
steady_waker=$(BARE_TICK_MS=7500 "$TOOLS/dock_time" bare_qt_tray -- "$BARE" 2>>"$WORK/dock.log" | awk '{print $2}')
PIDS+=($steady_ours $steady_bare $steady_waker)
if [ -n "$steady_ours" ] && [ -n "$steady_bare" ] && [ -n "$steady_waker" ]; then
    sleep 5  # the start-up spin and the start's own writes are over
    o1=$(cpu_ms "$steady_ours") b1=$(cpu_ms "$steady_bare") k1=$(cpu_ms "$steady_waker")
    ow1=$(wakeups "$steady_ours") bw1=$(wakeups "$steady_bare")
    writes=$("$TOOLS/file_writes" "$XDG_CONFIG_HOME/Orvane" Orvane.ini "$STEADY_S")
    o2=$(cpu_ms "$steady_ours") b2=$(cpu_ms "$steady_bare") k2=$(cpu_ms "$steady_waker")
    ow2=$(wakeups "$steady_ours") bw2=$(wakeups "$steady_bare")
    record L.steady_writes.ours "$(value_of writes "$writes")"
    record L.steady_cpu.ours "$(awk -v a="$o1" -v b="$o2" 'BEGIN {printf "%.3f", b - a}')"
    record L.steady_cpu.bare "$(awk -v a="$b1" -v b="$b2" 'BEGIN {printf "%.3f", b - a}')"
    record L.steady_wakeups.ours "$((ow2 - ow1))"
    record L.steady_wakeups.bare "$((bw2 - bw1))"
    # With no drive the disc watch ticks every 7.5 s for the whole span and each tick changes
    # nothing: the CPU per tick, beside the bare program's per wake of its empty timer.
    ticks=$(awk -v s="$STEADY_S" 'BEGIN {printf "%.3f", s / 7.5}')
    record L.tick_cpu.ours "$(awk -v a="$o1" -v b="$o2" -v n="$ticks" 'BEGIN {printf "%.4f", (b - a) / n}')"
    record L.tick_cpu.bare "$(awk -v a="$k1" -v b="$k2" -v n="$ticks" 'BEGIN {printf "%.4f", (b - a) / n}')"
else
    echo "bench: linux: the steady-state programs did not dock"
fi
kill -KILL $steady_ours $steady_bare $steady_waker 2>/dev/null

echo "bench: linux: disc-watch read and Pause(2000)"
vol=$("$TOOLS/volume_read" /dev/sr0 20000)
record L.volume_us.ours "$(value_of volume_query_us "$vol")"
record L.listing_us.ours "$(value_of drive_listing_us "$vol")"
VOLUME_NOTE=$(head -n1 <<<"$vol")
# pause_cost needs the simulated machine, which only a build with the tests has. It times each
# of the unlock's two waits, chosen from the menu, on the port's own event loop.
if [ -x "$TOOLS/pause_cost" ]; then
    while read -r pause; do
        record L.pause_cpu.ours "$(value_of pause_cpu_ms "$pause")"
        record L.pause_wall.ours "$(value_of wall_ms "$pause")"
    done < <("$TOOLS/pause_cost" "$RUNS")
fi
