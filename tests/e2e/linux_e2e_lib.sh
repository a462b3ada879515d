# Shared by the Linux end-to-end scripts (sourced, not run): the display with a tray and the
# checks from tests/lib, the program's own session, and helpers that find the docked icon,
# start the program with its trace, and drive its popup menu.
# Before sourcing: PROG (the program) and ART (the artefacts folder).

LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")/../lib" && pwd)
source "$LIB/checks.sh"
source "$LIB/tray_display.sh"

mkdir -p "$ART"
WORK=$(mktemp -d /tmp/orvane-e2e.XXXXXX)
PIDS=()

cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
    stop_tray_display
    chmod -R u+rwx "$WORK" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

for tool in Xvfb trayer xdotool xwininfo import; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

start_tray_display "$WORK" || { echo "FAIL: a private display with a tray"; exit 1; }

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

# After a failure: the last lines of the program's trace.
failure_context() { echo "--- last trace lines"; tail -n 15 "$TRACE"; }
