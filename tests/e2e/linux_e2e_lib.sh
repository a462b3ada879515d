# Shared by the Linux end-to-end scripts (sourced, not run): a private X display with an
# XEmbed tray (trayer), checks that count failures, bounded waits, and helpers that find the
# docked icon, start the program with its trace, and drive its popup menu.
# Before sourcing: PROG (the program) and ART (the artefacts folder).

mkdir -p "$ART"
WORK=$(mktemp -d /tmp/orvane-e2e.XXXXXX)
FAILS=0
PIDS=()

cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
    chmod -R u+rwx "$WORK" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

pass() { echo "PASS: $1"; }
fail() { echo "FAIL: $1"; FAILS=$((FAILS + 1)); }
check() {  # check NAME COMMAND...: PASS when the command succeeds
    local name=$1; shift
    if "$@"; then pass "$name"; else fail "$name"; fi
}
# Polls a command every 0.1 s until it succeeds or SECONDS have passed.
wait_for() {
    local seconds=$1; shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}

for tool in Xvfb trayer xdotool xwininfo import; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

# ---- A private display with a tray -------------------------------------------------------
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
PIDS+=($!)
exec 3>&-
wait_for 30 test -s "$WORK/display" || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$WORK/display")"
trayer --edge top --align right --widthtype pixel --width 200 --height 24 \
    >"$WORK/trayer.log" 2>&1 &
PIDS+=($!)

# The session the program sees: its own settings folder, no session bus (Qt then docks
# through XEmbed and balloons beside the icon), and the trace of what the shell was told.
export XDG_CONFIG_HOME="$WORK/config"
# Its own runtime folder, so the one-instance lock is this script's alone.
mkdir -m 700 "$WORK/runtime"
export XDG_RUNTIME_DIR="$WORK/runtime"
export DBUS_SESSION_BUS_ADDRESS=disabled:
export ORVANE_TRACE=1
unset SESSION_MANAGER
INI="$XDG_CONFIG_HOME/Orvane/Orvane.ini"

panel_ready() { xwininfo -root -tree 2>/dev/null | grep -q '"panel": ("panel" "trayer")'; }
# Generous bounds: on a loaded machine (CI builds beside us) a tray can take seconds to map.
wait_for 30 panel_ready || {
    echo "FAIL: trayer did not start"
    sed 's/^/  trayer: /' "$WORK/trayer.log"
    exit 1
}

# Prints "X Y W H" of the program's window docked in trayer's panel (a grandchild of the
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
icon_docked() { [ -n "$(docked_icon)" ]; }
icon_gone() { [ -z "$(docked_icon)" ]; }
traced() { grep -qF -- "$1" "$TRACE"; }
alive() { kill -0 "$APP" 2>/dev/null; }
ended() { ! alive; }
# The program's docked window, as a decimal id like xdotool's; nothing when not docked.
docked_window() {
    local id
    id=$(xwininfo -root -tree 2>/dev/null | awk '
        function depth(line) { match(line, /^ */); return RLENGTH }
        /"panel": \("panel" "trayer"\)/ { panel = depth($0); next }
        panel && depth($0) <= panel { panel = 0 }
        panel && depth($0) > panel && /\("orvane" "Orvane"\)/ { print $1; exit }')
    [ -n "$id" ] && printf '%d\n' "$id"
}
# The program's visible windows other than the docked icon: menus, balloons, dialogs.
popup_windows() {
    local docked
    docked=$(docked_window)
    xdotool search --onlyvisible --class orvane 2>/dev/null | grep -vx "${docked:-none}"
}
menu_visible() { popup_windows | grep -q .; }
menu_closed() { ! menu_visible; }

RUN=0
start_program() {
    RUN=$((RUN + 1))
    TRACE="$WORK/trace$RUN.log"
    "$PROG" 2>"$TRACE" &
    APP=$!
    PIDS+=("$APP")
}
# Moves the pointer onto the docked icon's centre.
point_at_icon() {
    read -r IX IY IW IH <<<"$(docked_icon)"
    xdotool mousemove $((IX + IW / 2)) $((IY + IH / 2))
}
# Right-clicks the icon and waits for the popup menu; the trace's menu lines are counted
# first so the new one can be told apart.
open_menu() {
    MENUS_BEFORE=$(grep -c '^menu: ' "$TRACE")
    point_at_icon
    xdotool click 3
    wait_for 5 menu_visible && wait_for 3 menu_count_above "$MENUS_BEFORE"
}
menu_count_above() { [ "$(grep -c '^menu: ' "$TRACE")" -gt "$1" ]; }
last_menu() { grep '^menu: ' "$TRACE" | tail -n1; }

# Ends the script with the count of failed checks and the last trace lines when any failed.
finish() {
    if [ "$FAILS" -ne 0 ]; then
        echo "--- last trace lines"; tail -n 15 "$TRACE"
        echo "$FAILS check(s) failed"
        exit 1
    fi
    echo "all checks passed"
}
