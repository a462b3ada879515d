#!/usr/bin/env bash
# End to end under Wine: the tray menu's actions of orvane.exe, run from a folder with a blank
# in its path. Checks the disc information balloon, the help page started through the .htm
# association (a probe records its arguments), the explorer started on the primary drive,
# and a hide item ticked in the Properties dialog reaching the store and the next tray menu.
# Usage: win32_menu_actions_e2e.sh ORVANE_EXE ARG_PROBE_EXE PREFIX_DIR ARTIFACT_DIR
set -u  # no pipefail: "grep -q" may close a pipe early, which is no failure here
exe=$(readlink -f "$1")
probe=$(readlink -f "$2")
export WINEPREFIX=$(readlink -f -m "$3")
artifacts=$(readlink -f -m "$4")
label=LONGLABEL12  # more than the 8 characters that the menu and the balloon show
source "$(dirname "${BASH_SOURCE[0]}")/win32_e2e_lib.sh"

# ---- the prefix: drive E:, the program and Help.htm under "Program Files", the probe ----
prepare_prefix "$label"
home="$WINEPREFIX/drive_c/Program Files/Orvane"
probe_dir="$WINEPREFIX/drive_c/Program Files/Arg Probe"
mkdir -p "$home" "$probe_dir"
cp "$exe" "$home/orvane.exe"
cp "$(dirname "$exe")/Help.htm" "$home/Help.htm"
cp "$probe" "$probe_dir/probe.exe"
rm -f "$probe_dir/probe.exe.log"
# .htm opens with the probe, through a browser-style template that quotes "%1" itself.
quiet_wine reg add 'HKCR\.htm' /ve /d OrvaneProbeDocument /f >/dev/null
quiet_wine reg add 'HKCR\OrvaneProbeDocument\shell\open\command' /ve \
    /d '"C:\Program Files\Arg Probe\probe.exe" "%1"' /f >/dev/null
# Every menu entry shown, whatever an earlier run ticked.
quiet_wine reg delete 'HKCU\Software\Orvane\HideMenu' /f >/dev/null
# The relay trace shows only the program's process starts, with their flags.
quiet_wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d CreateProcessA /f \
    >/dev/null
restart_wineserver

# ---- helpers on the running program -------------------------------------------------------
probe_logged() { [ -f "$probe_dir/probe.exe.log" ]; }
# A process of this prefix runs a program whose command line matches PATTERN.
prefix_runs() {
    local pid
    for pid in $(pgrep -f "$1"); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
            return 0
    done
    return 1
}
# The probe is a console program: its console window comes and goes after it has written its
# log, and takes the focus (closing an open menu) when it comes. Both have ended here.
probe_finished() { ! prefix_runs 'probe\.exe' && ! prefix_runs 'conhost\.exe'; }
hide_explore_stored() {
    quiet_wine reg query 'HKCU\Software\Orvane\HideMenu' /v HideExploreMenu |
        grep -qE '^ *HideExploreMenu +REG_SZ +1$'
}

runlog="$artifacts/win32_menu_actions_run.log"
(cd "$home" && WINEDEBUG=+menu,+tooltips,+process,+relay exec wine orvane.exe >"$runlog" 2>&1) &
if wait_for 40 docked; then pass "icon docked in trayer"; else
    fail "icon docked in trayer"; exit 1; fi
read -r ix iy < <(settled_icon_centre)

# ---- the disc information balloon ----------------------------------------------------------
# The first disc watch tick (7.5 s after the start-up spin) writes the label, cut to eight
# characters, into the menu's disc entry; until then the balloon would show no label.
cut_label=${label:0:8}
disc_entry=false
for _ in 1 2 3 4 5 6; do
    n=$(lines)
    open_menu "$n"
    if log_grows_with "Text=L\"Disc Info: E:\\\\  $cut_label\"" "$n"; then disc_entry=true; break; fi
    xdotool key Escape
    wait_for 5 menu_gone
    sleep 3
done
check "disc watch wrote \"Disc Info: E:\\  $cut_label\" into the menu" $disc_entry
n=$(lines)
xdotool key Down Down Down Return
check "balloon title reaches the shell with the label cut to 8 characters" \
    wait_for 10 log_grows_with "title = L\"Disc Info: E:\\\\ ($cut_label)\"" "$n"
check "balloon text reaches the shell (\"Status: Disc Ready\", the space figures)" \
    wait_for 10 log_grows_with 'add text L"Status: Disc Ready\r\n\r\nFree Space: ' "$n"
check "balloon text holds the total size" log_grows_with '\r\nTotal Size: ' "$n"
sleep 1
import -window root "$artifacts/win32_disc_info_balloon.png" 2>/dev/null

# ---- Help: the .htm association's template, with the path quoted once ----------------------
n=$(lines)
open_menu "$n"
xdotool key Up Up Return
if wait_for 15 probe_logged; then
    pass "Help starts the program that .htm is associated with"
    check "the probe and its console have ended" wait_for 15 probe_finished
    cp "$probe_dir/probe.exe.log" "$artifacts/win32_help_probe.log"
    check "the probe received exactly one argument" grep -qx 'argc: 2' "$probe_dir/probe.exe.log"
    check "that argument is the full Help.htm path" \
        grep -qxF 'arg1: C:\Program Files\Orvane\Help.htm' "$probe_dir/probe.exe.log"
    # CREATE_DEFAULT_ERROR_MODE (0x04000000) in the flags, the sixth argument: the page's
    # program does not inherit the tray program's quiet error mode.
    check "the page's program starts with the system's default error mode" \
        sh -c "tail -n +$n '$runlog' | grep -a 'Call KERNEL32.CreateProcessA(' | grep -q ',04000000,'"
else
    fail "Help starts the program that .htm is associated with"
fi

# ---- Explore CD: Explorer.exe with the primary drive as held --------------------------------
n=$(lines)
open_menu "$n"
xdotool key Down Return
# The explorer reads its own command line: the drive goes as held, its backslash single.
# The bare name comes from the system folder first, as Windows looks for it.
check "Explore CD starts Explorer.exe with E:\\ as its one argument" \
    wait_for 10 log_grows_with 'app L"C:\\windows\\system32\\Explorer.exe" cmdline L"Explorer.exe E:\\"' "$n"
check "the explorer opens the disc's window \"$label (E:)\"" \
    wait_for 20 window_named "^$label \\(E:\\)\$"
xdotool search --onlyvisible --name "^$label \\(E:\\)\$" windowclose >/dev/null 2>&1

# ---- Properties: a hide item reaches the store and the next tray menu ----------------------
n=$(lines)
open_menu "$n"
xdotool key Down Down Down Down Return
check "\"Orvane Properties\" opens the dialog" wait_for 10 dialog_shown
sleep 1
import -window root "$artifacts/win32_properties_dialog.png" 2>/dev/null
# No window manager runs here: give the dialog the keyboard focus explicitly. The focus
# starts on the first check box; two steps back are OK, then "More >>".
xdotool search --onlyvisible --name '^Properties$' windowfocus --sync >/dev/null 2>&1
xdotool key shift+Tab shift+Tab space
check "\"More >>\" opens its menu" wait_for 10 log_grows_with 'Text=L"Add/Remove Main Menu"' "$n"
m=$(lines)
xdotool key Down Down Right
check "\"Add/Remove Main Menu\" opens the hide items" \
    wait_for 10 log_grows_with 'Text=L"Hide Explore - Menu Item"' "$m"
import -window root "$artifacts/win32_properties_more_menu.png" 2>/dev/null
xdotool key Return
check "ticking \"Hide Explore - Menu Item\" stores HideExploreMenu = 1" \
    wait_for 10 hide_explore_stored
xdotool search --onlyvisible --name '^Properties$' windowfocus --sync >/dev/null 2>&1
xdotool key Tab Return
check "OK closes the dialog" wait_for 10 dialog_gone

n=$(lines)
if open_menu "$n"; then
    pass "the tray menu opens again"
    check "the next tray menu still offers \"Orvane Properties\"" \
        log_grows_with 'Text=L"Orvane Properties"' "$n"
    if log_grows_with 'Text=L"Explore CD"' "$n"; then
        fail "the next tray menu no longer offers \"Explore CD\""
    else
        pass "the next tray menu no longer offers \"Explore CD\""
    fi
    import -window root "$artifacts/win32_menu_without_explore.png" 2>/dev/null
    xdotool key Escape
else
    fail "the tray menu opens again"
fi

finish "win32 menu actions end to end"
