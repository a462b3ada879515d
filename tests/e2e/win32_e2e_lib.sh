# Shared by the Win32 end-to-end scripts (sourced, not run): checks that count failures,
# bounded waits, a private X display with an XEmbed tray (trayer), a Wine prefix with a
# CD-ROM drive E:, and helpers that find orvane.exe's docked icon and its popup menu.
# Before sourcing: WINEPREFIX and artifacts; the helpers on the program read $runlog.

export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$artifacts" "$(dirname "$WINEPREFIX")"
failures=0
xvfb_pid="" trayer_pid=""

pass() { echo "PASS $1"; }
fail() { echo "FAIL $1${2:+: $2}"; failures=$((failures + 1)); }
check() { local name=$1; shift; if "$@"; then pass "$name"; else fail "$name"; fi; }
# wait_until SECONDS COMMAND...: polls every 0.25 s; false when the time runs out.
wait_until() {
    local end=$((SECONDS + $1)); shift
    until "$@"; do [ $SECONDS -ge $end ] && return 1; sleep 0.25; done
}
cleanup() {
    timeout 10 wineserver -k >/dev/null 2>&1
    [ -n "$trayer_pid" ] && kill "$trayer_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
# Wine without its trace, output without carriage returns; the status is wine's own, so that
# a failed registry write is not hidden behind tr's success.
quiet_wine() {
    WINEDEBUG=-all timeout 60 wine "$@" 2>/dev/null | tr -d '\r'
    return "${PIPESTATUS[0]}"
}

# start_tray_display FIRST LAST: Xvfb on the first free display number in that range, then
# trayer on it. Each script has a range of its own, so that two of them can run at once.
start_tray_display() {
    local n
    display=""
    for n in $(seq "$1" "$2"); do
        if [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ]; then display=$n; break; fi
    done
    [ -n "$display" ] || { fail "a free X display in :$1 to :$2"; exit 1; }
    Xvfb :$display -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=:$display
    wait_until 30 xdpyinfo >/dev/null 2>&1 || { fail "X display :$display"; exit 1; }
    trayer --edge top --align right --widthtype pixel --width 200 --height 24 >/dev/null 2>&1 &
    trayer_pid=$!
    wait_until 30 sh -c 'xwininfo -root -tree | grep -q "\"panel\": (\"panel\" \"trayer\")"' ||
        { fail "trayer panel"; exit 1; }
}

# prepare_prefix LABEL: makes the prefix the first time and gives it a CD-ROM drive E: that
# holds a disc labelled LABEL. The drive is a folder linked as e: and marked cdrom in the
# 64-bit registry view, the one Wine's mount manager reads. The lock keeps other tests that
# share the prefix from making it at the same time.
prepare_prefix() {
    (
        flock 9
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            WINEDEBUG=-all timeout 120 wineboot -i >/dev/null 2>&1
            WINEDEBUG=-all timeout 60 wineserver -w
        fi
        if [ ! -f "$WINEPREFIX/.orvane-cdrom" ]; then
            mkdir -p "$WINEPREFIX/cd-e"
            ln -sfn ../cd-e "$WINEPREFIX/dosdevices/e:"
            quiet_wine reg add 'HKLM\Software\Wine\Drives' /v e: /d cdrom /f /reg:64 >/dev/null &&
                touch "$WINEPREFIX/.orvane-cdrom"
        fi
        echo "$1" >"$WINEPREFIX/cd-e/.windows-label"
    ) 9>"$WINEPREFIX.lock"
}
# A fresh wineserver, so that the shell (explorer) starts with the program's trace channels
# and the drive and registry as the script left them.
restart_wineserver() {
    timeout 10 wineserver -k >/dev/null 2>&1
    timeout 10 wineserver -w >/dev/null 2>&1
}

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

# finish NAME: the summary line, and the exit status the test runner reads.
finish() {
    echo "artifacts in $artifacts"
    [ "$failures" -eq 0 ] && { echo "PASS $1"; exit 0; }
    echo "FAIL $1: $failures check(s) failed"
    exit 1
}
