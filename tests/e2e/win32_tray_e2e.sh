#!/usr/bin/env bash
# End to end under Wine: orvane.exe on a private X display with a system tray (trayer) and a
# CD-ROM drive in its own prefix. Checks the docked icon and its tip, pointer movement and
# clicks, the main menu, "Exit Orvane", the Properties dialog and the end of the session.
# Usage: win32_tray_e2e.sh ORVANE_EXE PREFIX_DIR ARTIFACT_DIR
set -u  # no pipefail: "grep -q" may close a pipe early, which is no failure here
exe=$(readlink -f "$1")
export WINEPREFIX=$(readlink -f -m "$2")
artifacts=$(readlink -f -m "$3")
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

# ---- a display with a tray --------------------------------------------------------------
for n in $(seq 90 160); do
    if [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ]; then display=$n; break; fi
done
Xvfb :$display -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=:$display
wait_until 10 xdpyinfo >/dev/null 2>&1 || { fail "X display :$display"; exit 1; }
trayer --edge top --align right --widthtype pixel --width 200 --height 24 >/dev/null 2>&1 &
trayer_pid=$!
wait_until 10 sh -c 'xwininfo -root -tree | grep -q "\"panel\": (\"panel\" \"trayer\")"' ||
    { fail "trayer panel"; exit 1; }

# ---- the prefix, with a CD-ROM drive E: holding a labelled disc ---------------------------
(
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        WINEDEBUG=-all timeout 120 wineboot -i >/dev/null 2>&1
        WINEDEBUG=-all timeout 60 wineserver -w
    fi
    if [ ! -f "$WINEPREFIX/.orvane-cdrom" ]; then
        mkdir -p "$WINEPREFIX/cd-e"
        echo E2EDISC >"$WINEPREFIX/cd-e/.windows-label"
        ln -sfn ../cd-e "$WINEPREFIX/dosdevices/e:"
        WINEDEBUG=-all timeout 60 wine reg add 'HKLM\Software\Wine\Drives' /v e: /d cdrom /f \
            /reg:64 >/dev/null 2>&1 && touch "$WINEPREFIX/.orvane-cdrom"
    fi
) 9>"$WINEPREFIX.lock"
# A fresh wineserver, so that the shell (explorer) starts with this script's trace channels.
timeout 10 wineserver -k >/dev/null 2>&1
timeout 10 wineserver -w >/dev/null 2>&1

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
# The icon's centre once two readings a moment apart agree.
stable_icon_centre() {
    local a b end=$((SECONDS + 10))
    a=$(icon_centre)
    while [ $SECONDS -lt $end ]; do
        sleep 0.5
        b=$(icon_centre)
        [ "$a" = "$b" ] && break
        a=$b
    done
    echo "$a"
}
program_running() { kill -0 "$program_pid" 2>/dev/null; }
program_ended() { ! program_running; }
log_has() { grep -qF -- "$1" "$runlog"; }
log_grows_with() { tail -n +"$2" "$runlog" | grep -qF -- "$1"; }
# A popup menu is a mapped window of the program that is more than the 1x1 hidden ones.
menu_shown() {
    local w
    for w in $(xdotool search --onlyvisible --classname orvane.exe 2>/dev/null); do
        [ "$(xwininfo -id "$w" | awk '/Width:/ {print $2}')" != 1 ] && return 0
    done
    return 1
}
start_program() {
    runlog=$1
    (cd "$(dirname "$exe")" &&
     WINEDEBUG=+systray,+menu,+mci,+tooltips exec wine "$exe" >"$runlog" 2>&1) &
    program_pid=$!
    wait_until 40 docked
}
lines() { wc -l <"$runlog"; }

# ---- first run: icon, tip, pointer, clicks, menu, Exit ------------------------------------
if start_program "$artifacts/win32_tray_run1.log"; then pass "icon docked in trayer"; else
    fail "icon docked in trayer"; exit 1; fi
check "icon added once (NIM_ADD)" wait_until 5 log_has "add_icon id=0x1"
sleep 3  # the start-up spin ends and trayer settles the icon's place
read -r ix iy < <(stable_icon_centre)

n=$(lines)
xdotool mousemove "$ix" "$iy"
check "pointer movement reaches the program" wait_until 5 log_grows_with "relaying 0x200" "$n"
check "tip reads Orvane" wait_until 5 grep -q 'L"Orvane"' "$runlog"

n=$(lines)
xdotool click 1
check "left click reaches the program" wait_until 5 log_grows_with "relaying 0x201" "$n"
check "left click opens the primary tray (E:)" wait_until 10 log_grows_with "Door Open\"" "$n"

n=$(lines)
xdotool click 3
check "right click shows the main menu" wait_until 15 menu_shown
for caption in "Explore CD" "Lock CD Drives" "Orvane Properties" "Eject - Primary CD" \
               "Close - Primary CD" "Eject / Open" "Help" "Exit Orvane" \
               'Eject E:\\ (E2EDISC )' 'Close E:\\ (E2EDISC )'; do
    check "menu item \"$caption\"" wait_until 5 log_grows_with "str L\"$caption\"" "$n"
done
import -window root "$artifacts/win32_tray_menu.png" 2>/dev/null

n=$(lines)
xdotool key Up Return
check "Exit Orvane removes the icon" wait_until 15 undocked
check "Exit Orvane sent NIM_DELETE" log_grows_with "dwMessage = 2" "$n"
check "Exit Orvane ends the program" wait_until 10 program_ended
# A first run that did not end must not confuse the second one.
program_running && kill "$program_pid" 2>/dev/null && timeout 10 wineserver -k >/dev/null 2>&1

# ---- second run: the Properties dialog ----------------------------------------------------
dialog_shown() { xdotool search --onlyvisible --name '^Properties$' >/dev/null 2>&1; }
dialog_gone() { ! dialog_shown; }
if start_program "$artifacts/win32_tray_run2.log"; then
    sleep 3
    read -r ix iy < <(stable_icon_centre)
    xdotool mousemove "$ix" "$iy" click 3
    wait_until 15 menu_shown
    xdotool key Down Down Down Down Return
    check "\"Orvane Properties\" opens the dialog" wait_until 10 dialog_shown
    import -window root "$artifacts/win32_properties.png" 2>/dev/null
    # No window manager runs here: give the dialog the keyboard focus explicitly.
    xdotool search --onlyvisible --name '^Properties$' windowfocus --sync >/dev/null 2>&1
    xdotool key Escape
    check "Escape closes the dialog" wait_until 5 dialog_gone

    # ---- end of the session: the shutdown runs and the icon goes ---------------------------
    n=$(lines)
    # --shutdown: a plain end of session would go on to start the Run entries again,
    # this program's own among them.
    WINEDEBUG=-all timeout 30 wineboot --end-session --shutdown >/dev/null 2>&1 &
    check "end of session removes the icon" wait_until 20 undocked
    check "end of session sent NIM_DELETE" log_grows_with "dwMessage = 2" "$n"
    check "end of session ends the program" wait_until 10 program_ended
else
    fail "second start docks its icon"
fi

echo "artifacts in $artifacts"
[ "$failures" -eq 0 ] && { echo "PASS win32 tray end to end"; exit 0; }
echo "FAIL win32 tray end to end: $failures check(s) failed"
exit 1
