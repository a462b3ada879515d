#!/usr/bin/env bash
# End-to-end test of the Linux program's start on a private X display with an XEmbed tray:
# the first start writes the settings file and the autostart entry, a second start keeps
# them and shows the stored colour, the disc information balloon appears beside the icon,
# a damaged settings file keeps what can be read and turns nothing back on, and a settings
# folder that cannot be made does not stop it.
# Usage: linux_start_e2e.sh PROGRAM [ARTIFACTS_DIR]
set -uo pipefail

PROG=${1:?usage: linux_start_e2e.sh PROGRAM [ARTIFACTS_DIR]}
ART=${2:-$(dirname "$PROG")/artifacts}
source "$(dirname "${BASH_SOURCE[0]}")/linux_e2e_lib.sh"

ENTRY="$XDG_CONFIG_HOME/autostart/orvane.desktop"
settings_hold() {  # settings_hold KEY=VALUE...: each line is in the [Settings] section
    local section
    section=$(awk '/^\[/ { on = ($0 == "[Settings]") } on' "$INI" 2>/dev/null)
    for line in "$@"; do grep -qxF -- "$line" <<<"$section" || return 1; done
}
# Stops the program with SIGTERM and waits until it has gone.
stop_program() { kill -TERM "$APP" 2>/dev/null; wait_for 10 ended; }
icons_traced() { grep -o 'icon=0x[0-9a-f]*' "$TRACE" | sort -u | tr '\n' ' '; }

# ---- First start: the store and the autostart entry are written ---------------------------
start_program
check "first start: icon docks" wait_for 10 icon_docked
check "first start: the store holds the first-run values" wait_for 5 settings_hold \
    OpenExplore=01 LoadStartup=01 CDColour=0 Speed=35 PrimaryCD=
check "first start: the autostart entry exists" test -f "$ENTRY"
check "first start: its Exec line names the program" \
    grep -qxF "Exec=$(realpath "$PROG")" "$ENTRY"
check "first start: the entry is not hidden" bash -c '! grep -qx "Hidden=true" "$1"' _ "$ENTRY"
stop_program

# ---- Second start: nothing rewritten, the stored colour shows -----------------------------
# Bronze, and a primary drive whose name looks like markup: the balloon must show it as is.
sed -i -e 's/^CDColour=0$/CDColour=2/' -e 's|^PrimaryCD=$|PrimaryCD=<b>sr9</b> \& co|' "$INI"
STORE_BEFORE=$(cksum <"$INI")
ENTRY_BEFORE=$(cksum <"$ENTRY")
start_program
check "second start: icon docks" wait_for 10 icon_docked
check "second start: the icon is added with a bronze picture" traced "tray add tip=Orvane icon=0x102"
sleep 1  # a second of the start-up spin
check "second start: every picture shown is bronze (0x102N): $(icons_traced)" \
    bash -c '[[ -n "$1" && ! "$1" =~ icon=0x10[013] ]]' _ "$(icons_traced)"
check "second start: the store is left as it was" test "$(cksum <"$INI")" = "$STORE_BEFORE"
check "second start: the autostart entry is left as it was" \
    test "$(cksum <"$ENTRY")" = "$ENTRY_BEFORE"

# "Disc Info:", the third item from the top: the balloon beside the icon.
balloon_window() { popup_windows | head -n1; }
balloon_up() { [ -n "$(balloon_window)" ]; }
if open_menu; then
    xdotool key Down Down Down Return
    check "Disc Info: the balloon is asked for with the drive's name as stored" \
        wait_for 5 traced "balloon title=Disc Info: <b>sr9</b> & co () text=Status: No Primary Disc Found"
    check "Disc Info: no notification service, so beside the icon" \
        wait_for 5 traced "balloon beside the icon"
    if wait_for 5 balloon_up; then
        sleep 0.5  # let it paint
        import -window root "$ART/disc-info-balloon.png" 2>/dev/null
        check "Disc Info: screenshot kept" test -s "$ART/disc-info-balloon.png"
        eval "$(xdotool getwindowgeometry --shell "$(balloon_window)")"
        read -r IX IY IW IH <<<"$(docked_icon)"
        check "Disc Info: the balloon window is mapped" \
            bash -c 'xwininfo -id "$1" | grep -q "Map State: IsViewable"' _ "$(balloon_window)"
        check "Disc Info: the balloon stands beside the icon (${WIDTH}x${HEIGHT}+$X+$Y)" \
            test $((X <= IX + IW / 2 && IX + IW / 2 <= X + WIDTH && Y <= IY + IH + 40)) -eq 1
    else
        fail "Disc Info: a balloon window is mapped"
    fi
else
    fail "the tray menu opens for Disc Info"
fi
stop_program

# ---- A damaged store: what can be read is kept, nothing is turned back on ----------------
# The user turned "start at login" off; then a hand edit left a line that is no setting.
printf '[Desktop Entry]\nType=Application\nName=Orvane\nExec=%s\nX-GNOME-Autostart-enabled=false\nHidden=true\n' \
    "$(realpath "$PROG")" >"$ENTRY"
ENTRY_BEFORE=$(cksum <"$ENTRY")
printf '[Settings]\nOpenExplore=01\nLoadStartup=00\nCDColour=2\nSpeed=35\nPrimaryCD=\nnot a setting \377\n' >"$INI"
STORE_BEFORE=$(cksum <"$INI")
start_program
check "damaged line: icon docks" wait_for 10 icon_docked
check "damaged line: the stored colour still shows (bronze)" traced "tray add tip=Orvane icon=0x102"
sleep 2  # the start-up's writes are done by now
check "damaged line: the store is left as it was" test "$(cksum <"$INI")" = "$STORE_BEFORE"
check "damaged line: the autostart entry stays off" test "$(cksum <"$ENTRY")" = "$ENTRY_BEFORE"
stop_program

# Nothing readable at all: the first-run mark is lost with the rest, so this is no first run.
{ printf '\0\377\376[Settings\001]\n'; head -c 256 /dev/urandom; } >"$INI"
DAMAGED=$(cksum <"$INI")
start_program
check "damaged store: icon docks" wait_for 10 icon_docked
set_aside() { ls "$XDG_CONFIG_HOME"/Orvane/Orvane.ini.corrupt-* 2>/dev/null | head -n1; }
set_aside_made() { [ -n "$(set_aside)" ]; }
check "damaged store: kept aside before it is rewritten" wait_for 15 set_aside_made
check "damaged store: kept aside unchanged" test "$(cksum <"$(set_aside)")" = "$DAMAGED"
check "damaged store: no first-run values seeded" \
    bash -c '! grep -q "^LoadStartup=" "$1"' _ "$INI"
check "damaged store: the autostart entry stays off" test "$(cksum <"$ENTRY")" = "$ENTRY_BEFORE"
stop_program

# ---- A settings folder that cannot be made -------------------------------------------------
# Not a permission (root passes those) but a path below a regular file, which nobody can make.
touch "$WORK/not-a-folder"
export XDG_CONFIG_HOME="$WORK/not-a-folder/config"
start_program
check "no settings folder: icon docks" wait_for 10 icon_docked
check "no settings folder: still running" alive
if open_menu; then
    xdotool key Up Return
    check "no settings folder: Exit Orvane ends the program" wait_for 10 ended
    check "no settings folder: Exit removed the icon" wait_for 5 icon_gone
else
    fail "no settings folder: the tray menu opens"
fi

finish "linux start end to end"
