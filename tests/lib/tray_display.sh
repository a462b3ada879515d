# A private X display with an XEmbed system tray (sourced, not run): Xvfb picks a free
# display number itself (-displayfd), so scripts running at once never collide; trayer
# gives it a tray. Used by the end-to-end tests, the benchmark and `make run`.

# How long the display and the tray may take to come up; a loaded machine (CI building
# beside us) has been seen to need several seconds for each.
TRAY_DISPLAY_WAIT=30
TRAY_DISPLAY_PIDS=()

# True once trayer's panel window exists on $DISPLAY.
panel_ready() { xwininfo -root -tree 2>/dev/null | grep -q '"panel": ("panel" "trayer")'; }

# start_display FOLDER: starts Xvfb alone (in a session of its own, so that a Ctrl-C meant
# for the script does not reach it before the program under test has ended), exports
# DISPLAY, and keeps its log in FOLDER. False, with the reason on stderr, when it did not
# come up in time. For desktops that bring their own tray.
start_display() {
    local folder=$1 deadline
    exec 3>"$folder/display"
    setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$folder/xvfb.log" 2>&1 &
    TRAY_DISPLAY_PIDS+=($!)
    exec 3>&-
    deadline=$((SECONDS + TRAY_DISPLAY_WAIT))
    until [ -s "$folder/display" ]; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "Xvfb did not start" >&2
            sed 's/^/  Xvfb: /' "$folder/xvfb.log" >&2
            return 1
        fi
        sleep 0.1
    done
    export DISPLAY=":$(head -n1 "$folder/display")"
}

# start_tray_display FOLDER: the display of start_display with trayer on it (also in a
# session of its own), its log in FOLDER too. False, with the reason on stderr, when either
# did not come up in time.
start_tray_display() {
    local folder=$1 deadline
    start_display "$folder" || return 1
    setsid trayer --edge top --align right --widthtype pixel --width 200 --height 24 \
        >"$folder/trayer.log" 2>&1 &
    TRAY_DISPLAY_PIDS+=($!)
    deadline=$((SECONDS + TRAY_DISPLAY_WAIT))
    until panel_ready; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "trayer did not start on $DISPLAY" >&2
            sed 's/^/  trayer: /' "$folder/trayer.log" >&2
            return 1
        fi
        sleep 0.1
    done
}

# Ends what start_display or start_tray_display started (trayer, then Xvfb) and waits for it.
stop_tray_display() {
    local i
    for ((i = ${#TRAY_DISPLAY_PIDS[@]} - 1; i >= 0; --i)); do
        kill "${TRAY_DISPLAY_PIDS[i]}" 2>/dev/null
        wait "${TRAY_DISPLAY_PIDS[i]}" 2>/dev/null
    done
    TRAY_DISPLAY_PIDS=()
}

# Prints "X Y W H" of the Linux program's window docked in trayer's panel (a grandchild of the
# window named "panel"); nothing when it is not docked.
docked_icon() {
    xwininfo -root -tree 2>/dev/null | awk '
        function depth(line) { match(line, /^ */); return RLENGTH }
        /"panel": \("panel" "trayer"\)/ { panel = depth($0); next }
        panel && depth($0) <= panel { panel = 0 }
        panel && depth($0) > panel && /\("orvane" "Orvane"\)/ {
            if (match($0, /[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ +\+-?[0-9]+\+-?[0-9]+/)) {
                split(substr($0, RSTART, RLENGTH), parts, /[ x+]+/)
                print parts[5], parts[6], parts[1], parts[2]; exit
            }
        }'
}
