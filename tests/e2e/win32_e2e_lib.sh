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
window_named() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
dialog_shown() { window_named '^Properties$'; }
dialog_gone() { ! dialog_shown; }

failure_context() { echo "artifacts in $artifacts"; }
