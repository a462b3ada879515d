# Helpers the benchmark rounds share beside tests/lib's waits and display: reading a
# process's CPU time and memory from /proc, finding the docked icon, opening the Properties
# dialog from the tray menu, and keeping each measured figure in $RAW (one file per figure,
# one value a line).

# CPU milliseconds the process has used, all threads (scheduler statistics, ns precision).
cpu_ms() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ns += $1} END {printf "%.3f\n", ns / 1e6}'
}

# Times the process's threads went to sleep and were woken (voluntary context switches).
wakeups() {
    cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches:/ {n += $2} END {print n + 0}'
}

# Resident memory of the process in KiB.
rss_kib() { awk '/^VmRSS:/ {print $2}' /proc/"$1"/status 2>/dev/null; }

# record FIGURE VALUE: keeps one measured value (nothing is kept for an empty value).
record() {
    [ -n "${2:-}" ] && echo "$2" >>"$RAW/$1"
    return 0
}

# value_of KEY LINE: the word after KEY in a "key value key value" line.
value_of() { awk -v k="$1" '{for (i = 1; i < NF; ++i) if ($i == k) {print $(i + 1); exit}}' <<<"$2"; }

# Centre "X Y" of the first docked icon whose class line contains PATTERN (a quoted class
# pair as xwininfo prints it); nothing when none is docked.
icon_centre() {
    xwininfo -root -tree 2>/dev/null | awk -v cls="$1" '
        function depth(line) { match(line, /^ */); return RLENGTH }
        /"panel": \("panel" "trayer"\)/ { panel = depth($0); next }
        panel && depth($0) <= panel { panel = 0 }
        panel && depth($0) > panel && index($0, cls) && !/ 1x1\+/ {
            if (match($0, /[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ +\+-?[0-9]+\+-?[0-9]+/)) {
                split(substr($0, RSTART, RLENGTH), p, /[ x+]+/)
                print p[5] + int(p[1] / 2), p[6] + int(p[2] / 2); exit
            }
        }'
}

# A popup menu of the program: a mapped top-level window of its class larger than 1x1 (the
# docked icon is not top-level, the hidden windows are 1x1 or unmapped).
menu_shown() {
    local w
    for w in $(xwininfo -root -children 2>/dev/null | awk -v c="(\"$1\"" 'index($0, c) {print $1}'); do
        xwininfo -id "$w" 2>/dev/null | awk '
            /Width:/ {wide = $2 > 1} /Map State: IsViewable/ {shown = 1}
            END {exit !(wide && shown)}' && return 0
    done
    return 1
}

# No icon of the class pattern is docked (one killed a moment ago has gone).
no_icon() { [ -z "$(icon_centre "$1")" ]; }

# open_properties ICON_CLASS_PATTERN MENU_CLASSNAME: right-clicks the icon and chooses
# "Orvane Properties", the fourth item (separators are skipped by the keys).
open_properties() {
    local x y
    read -r x y < <(icon_centre "$1")
    [ -n "${x:-}" ] || return 1
    xdotool mousemove "$x" "$y" click 3
    wait_for 10 menu_shown "$2" || return 1
    xdotool key Down Down Down Down Return
}

# watch_dialog_spin PID CLASS ICON_PATTERN MENU_CLASSNAME RESULT_FILE: counts the frames of
# the spin run that opening the Properties dialog starts. True when frames were seen.
watch_dialog_spin() {
    local pid=$1 cls=$2 pattern=$3 menu=$4 result=$5 watcher
    "$TOOLS/frame_watch" "$cls" 500 30000 10 --pid "$pid" >"$result" 2>>"$WORK/frame_watch.log" &
    watcher=$!
    wait_for 10 grep -qs '^ready' "$result" || { kill "$watcher" 2>/dev/null; return 1; }
    if ! open_properties "$pattern" "$menu"; then
        kill "$watcher" 2>/dev/null
        wait "$watcher" 2>/dev/null
        return 1
    fi
    wait "$watcher"
}

# record_frames PREFIX WHO LINE: the figures of one frame_watch result line.
record_frames() {
    record "$1.frames.$2" "$(value_of frames "$3")"
    record "$1.rate.$2" "$(value_of rate_fps "$3")"
    record "$1.cpu_per_frame.$2" "$(value_of per_frame_ms "$3")"
    record "$1.span.$2" "$(value_of span_ms "$3")"
}

# idle_round TAG OURS_CLASS BARE_CLASS FIRST OURS_CMD... -- BARE_CMD...: docks both programs
# one after the other (FIRST says which goes first), lets them idle, reads memory after 5 s
# and CPU over IDLE_S seconds, stops the bare one and leaves ours running in $OURS_PID.
idle_round() {
    local tag=$1 ours_class=$2 bare_class=$3 first=$4
    shift 4
    local ours=() bare=() line who
    while [ "$1" != "--" ]; do ours+=("$1"); shift; done
    shift
    bare=("$@")
    OURS_PID="" BARE_PID=""
    for who in $first; do
        if [ "$who" = ours ]; then
            line=$("$TOOLS/dock_time" "$ours_class" -- "${ours[@]}" 2>>"$WORK/dock.log")
            OURS_PID=$(awk '{print $2}' <<<"$line")
        else
            line=$("$TOOLS/dock_time" "$bare_class" -- "${bare[@]}" 2>>"$WORK/dock.log")
            BARE_PID=$(awk '{print $2}' <<<"$line")
        fi
        [ -n "$line" ] || { echo "bench: $tag $who did not dock"; return 1; }
        PIDS+=("$(awk '{print $2}' <<<"$line")")
        record "$tag.dock.$who" "$(awk '{print $1}' <<<"$line")"
        sleep 2.5  # the start-up spin is over before the next launch
    done
    sleep 5
    record "$tag.rss.ours" "$(rss_kib "$OURS_PID")"
    record "$tag.rss.bare" "$(rss_kib "$BARE_PID")"
    local o1 b1 o2 b2
    o1=$(cpu_ms "$OURS_PID")
    b1=$(cpu_ms "$BARE_PID")
    sleep "$IDLE_S"
    o2=$(cpu_ms "$OURS_PID")
    b2=$(cpu_ms "$BARE_PID")
    record "$tag.idle.ours" "$(awk -v a="$o1" -v b="$o2" 'BEGIN {printf "%.3f", b - a}')"
    record "$tag.idle.bare" "$(awk -v a="$b1" -v b="$b2" 'BEGIN {printf "%.3f", b - a}')"
    kill -KILL "$BARE_PID" 2>/dev/null
}

# record_exit TAG LINE: the figures of one exit_cost result line.
record_exit() {
    record "$1.exit_cpu.ours" "$(value_of cpu_ms "$2")"
    record "$1.exit_wall.ours" "$(value_of wall_ms "$2")"
    record "$1.exit_waits_cpu.ours" "$(value_of split_cpu_ms "$2")"
}
