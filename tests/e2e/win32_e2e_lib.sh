# Shared by the Win32 end-to-end scripts (sourced, not run): the checks, the display with a
# tray and the Wine prefix from tests/lib, and helpers that find orvane.exe's docked icon and
# its popup menu. Before sourcing: WINEPREFIX and artifacts; the helpers on the program read
# $runlog.

LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")/../lib" && pwd)
source "$LIB/checks.sh"
source "$LIB/tray_display.sh"
source "$LIB/wine_prefix.sh"

mkdir -p "$artifacts"
work=$(mktemp -d /tmp/orvane-e2e.XXXXXX)
cleanup() {
    timeout 10 wineserver -k >/dev/null 2>&1
    stop_tray_display
    rm -rf "$work"
}
trap cleanup EXIT
start_tray_display "$work" || { fail "a private display with a tray"; exit 1; }

# prepare_prefix LABEL: the prefix, with a CD-ROM drive E: that holds a disc labelled LABEL.
prepare_prefix() { prepare_wine_cdrom "$WINEPREFIX/cd-e" "$1" || { fail "the Wine prefix"; exit 1; }; }

# ---- helpers on the running program -------------------------------------------------------
icon_line() { xwininfo -root -tree | grep '("explorer.exe" "explorer.exe")' | grep -v '1x1+' |
              grep -E '[0-9]+x[0-9]+\+0\+0'; }
docked() { [ -n "$(icon_line)" ]; }
undocked() { ! docked; }
icon_centre() {
    # "... 20x22+0+0  +1003+1": size, then absolute position last.
    local line size pos
    line=$(icon_line | head -1)
    size=$(echo "$line" | grep -oE '[0-9]+x[0-9]+\+0\+0' | head -1 | cut -d+ -f1)
    pos=$(echo "$line" | grep -oE '\+-?[0-9]+\+-?[0-9]+$')
    local x=${pos#+}; x=${x%%+*}; local y=${pos##*+}
    echo $((x + ${size%x*} / 2)) $((y + ${size#*x} / 2))
}
# The icon's centre once its place has settled: trayer moves a new icon into place after it
# docks. Readings half a second apart until three agree (at most 15 s).
settled_icon_centre() {
    local last now same=0 end=$((SECONDS + 15))
    last=$(icon_centre)
    while [ "$same" -lt 2 ] && [ $SECONDS -lt $end ]; do
        sleep 0.5
        now=$(icon_centre)
        if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; last=$now; fi
    done
    echo "$last"
}
lines() { wc -l <"$runlog"; }
# log_grows_with TEXT LINE: TEXT stands in the trace at or after LINE.
log_grows_with() { tail -n +"$2" "$runlog" | grep -qF -- "$1"; }
# A popup menu is a mapped window of the program that is more than the 1x1 hidden ones.
menu_shown() {
    local w
    for w in $(xdotool search --onlyvisible --classname orvane.exe 2>/dev/null); do
        [ "$(xwininfo -id "$w" | awk '/Width:/ {print $2}')" != 1 ] && return 0
    done
    return 1
}
menu_gone() { ! menu_shown; }
# open_menu LINE: right-clicks the icon at $ix $iy and waits until Wine has drawn the menu's
# last item and runs the menu's own loop (the trace from LINE on; WINEDEBUG needs +menu):
# keys sent before that loop runs can reach another window (the console window a started
# program left open) instead of the menu.
open_menu() {
    xdotool mousemove "$ix" "$iy" click 3
    wait_for 15 menu_shown && wait_for 5 log_grows_with 'Text=L"Exit Orvane"' "$1" &&
        wait_for 5 log_grows_with 'trace:menu:track_menu ' "$1"
}
window_named() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
dialog_shown() { window_named '^Properties$'; }
dialog_gone() { ! dialog_shown; }

failure_context() { echo "artifacts in $artifacts"; }
