# The Wine rounds (sourced by run.sh): orvane.exe against a bare Win32 tray program, in a
# prefix of the bench's own in the build tree, with one persistent wineserver so that no
# launch pays for starting the server, the shell and the services. Wine docks every icon
# in a window of class explorer.exe, so the two programs are always launched one at a time.

EXE=$WIN32_BUILD/orvane.exe
BARE=$WIN32_BUILD/bench/bare_win32_tray.exe
W_ICON='("explorer.exe" "explorer.exe")'
for file in "$EXE" "$BARE"; do
    [ -f "$file" ] || { echo "bench: $file is missing (make win32 first)"; exit 1; }
done
command -v wine >/dev/null || { echo "bench: wine is not installed"; exit 1; }
export WINEPREFIX=$WIN32_BUILD/bench-prefix
export WINEDEBUG=-all
prepare_wine_prefix || { echo "bench: win32: no Wine prefix"; exit 1; }
wineserver -p
WINE_STARTED=1
RUN_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'

echo "bench: win32: warm-up"
warm=$("$TOOLS/dock_time" explorer.exe -- wine "$EXE" 2>>"$WORK/dock.log")
PIDS+=("$(awk '{print $2}' <<<"$warm")")
sleep 3
kill -KILL "$(awk '{print $2}' <<<"$warm")" 2>/dev/null
wait_for 10 no_icon "$W_ICON"
warm=$("$TOOLS/dock_time" explorer.exe -- wine "$BARE" 2>>"$WORK/dock.log")
PIDS+=("$(awk '{print $2}' <<<"$warm")")
sleep 1
kill -KILL "$(awk '{print $2}' <<<"$warm")" 2>/dev/null
# The first start stored the defaults and its start-with-Windows entry; the entry goes, or
# the next start of the prefix would launch the program by itself.
wine reg add 'HKCU\Software\Orvane\Settings' /v Speed /d 1 /f >/dev/null 2>&1
wine reg delete "$RUN_KEY" /v Orvane /f >/dev/null 2>&1
wine reg query 'HKCU\Software\Orvane\Settings' /v Speed 2>/dev/null | grep -q 'REG_SZ *1' ||
    { echo "bench: win32: could not set the speed"; exit 1; }

for run in $(seq 1 "$RUNS"); do
    echo "bench: win32: round $run of $RUNS"
    order="ours bare"
    [ $((run % 2)) -eq 0 ] && order="bare ours"
    wait_for 10 no_icon "$W_ICON"
    if idle_round W explorer.exe explorer.exe "$order" wine "$EXE" -- wine "$BARE"; then
        # Without /f, taskkill sends WM_CLOSE to the hidden main window, which runs the
        # whole exit. The wall time includes starting taskkill itself.
        record_exit W "$(EXIT_SPLIT_MS=4000 "$TOOLS/exit_cost" "$OURS_PID" -- wine taskkill /im orvane.exe \
            2>>"$WORK/exit.log")"
    fi

    wait_for 10 no_icon "$W_ICON"
    line=$("$TOOLS/frame_watch" explorer.exe 600 20000 5 -- wine "$EXE" \
        2>>"$WORK/frame_watch.log")
    pid=$(value_of pid "$line")
    PIDS+=("$pid")
    record_frames W.startup ours "$(tail -n1 <<<"$line")"
    if watch_dialog_spin "$pid" explorer.exe "$W_ICON" orvane.exe "$WORK/spin"; then
        record_frames W.spin ours "$(tail -n1 "$WORK/spin")"
    else
        echo "bench: win32: round $run: the dialog's spin run was not seen"
    fi
    kill -KILL "$pid" 2>/dev/null

    wait_for 10 no_icon "$W_ICON"
    line=$(BARE_SWAP_FRAMES=600 "$TOOLS/frame_watch" explorer.exe 2000 30000 10 -- \
        wine "$BARE" 2>"$WORK/bare.out")
    PIDS+=("$(value_of pid "$line")")
    record_frames W.spin bare "$(tail -n1 <<<"$line")"
    record W.swap_self.bare "$(value_of per_swap_ms "$(grep '^swaps' "$WORK/bare.out")")"

    # The same swap at the start-up spin's pace (46 frames, 47 ms apart on average), the
    # yardstick for the start-up spin's frames.
    wait_for 10 no_icon "$W_ICON"
    line=$(BARE_SWAP_FRAMES=46 BARE_SWAP_MS=47 "$TOOLS/frame_watch" explorer.exe 2000 30000 5 -- \
        wine "$BARE" 2>/dev/null)
    PIDS+=("$(value_of pid "$line")")
    record_frames W.slow bare "$(tail -n1 <<<"$line")"
done
