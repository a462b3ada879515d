#!/usr/bin/env bash
# End to end under Wine: files left beside orvane.exe (which is also the current folder)
# under the names of what the program starts or loads are never run: an Explorer.exe, a
# winmm.dll and a program named by the help page's association. The real ones still run.
# Also: a second start while the program runs exits with status 0 and adds no icon.
# Usage: win32_planted_files_e2e.sh ORVANE_EXE ARG_PROBE_EXE PLANTED_DLL PREFIX_DIR ARTIFACT_DIR
set -u  # no pipefail: "grep -q" may close a pipe early, which is no failure here
exe=$(readlink -f "$1")
probe=$(readlink -f "$2")
planted_dll=$(readlink -f "$3")
export WINEPREFIX=$(readlink -f -m "$4")
artifacts=$(readlink -f -m "$5")
label=PLANTED
source "$(dirname "${BASH_SOURCE[0]}")/win32_e2e_lib.sh"

prepare_prefix "$label"

# ---- the program's folder, with the planted files beside it ------------------------------
home="$WINEPREFIX/drive_c/Downloads"
windows="$WINEPREFIX/drive_c/windows"
rm -rf "$home"
mkdir -p "$home"
cp "$exe" "$home/orvane.exe"
cp "$(dirname "$exe")/Help.htm" "$home/Help.htm"
cp "$probe" "$home/Explorer.exe"
cp "$planted_dll" "$home/winmm.dll"
# The help page opens with a program named bare in its association: the copy in the Windows
# folder is the one to run, the copy in the current folder must not.
cp "$probe" "$home/orvaneviewer.exe"
cp "$probe" "$windows/orvaneviewer.exe"
rm -f "$windows/orvaneviewer.exe.log"
quiet_wine reg add 'HKCR\.htm' /ve /d OrvaneViewerDocument /f >/dev/null
quiet_wine reg add 'HKCR\OrvaneViewerDocument\shell\open\command' /ve \
    /d 'orvaneviewer.exe "%1"' /f >/dev/null
restart_wineserver

program_running() { kill -0 "$program_pid" 2>/dev/null; }
program_ended() { ! program_running; }
viewer_ran() { [ -e "$windows/orvaneviewer.exe.log" ]; }
icon_count() { icon_line | wc -l; }

runlog="$artifacts/win32_planted_files_run.log"
# Wine prefers its own winmm.dll to one found on disk; told to prefer the one on disk, it
# runs the planted copy's start-up code if the program ever loads that copy.
(cd "$home" && WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winmm=n,b" \
     WINEDEBUG=+menu,+mci,+process,+loaddll exec wine orvane.exe >"$runlog" 2>&1) &
program_pid=$!
if wait_for 40 docked; then pass "icon docked in trayer"; else
    fail "icon docked in trayer"; exit 1; fi
read -r ix iy < <(settled_icon_centre)

# ---- a second start: quiet exit, no second icon ------------------------------------------
second_log="$artifacts/win32_planted_files_second.log"
(cd "$home" && WINEDEBUG=+systray timeout 60 wine orvane.exe >"$second_log" 2>&1)
second_status=$?
check "a second start exits with status 0 (got $second_status)" test "$second_status" -eq 0
check "a second start adds no icon" sh -c "! grep -q 'dwMessage = 0' '$second_log'"
check "one icon stays docked" test "$(icon_count)" -eq 1
check "the first copy still runs" program_running

# ---- a tray movement loads the system's winmm.dll ----------------------------------------
# "Close - Primary CD", the fourth item from the menu's end.
n=$(lines)
open_menu "$n"
m=$(lines)
xdotool key Up Up Up Up Return
check "the door command loads winmm.dll from the system folder" \
    wait_for 15 log_grows_with 'system32\\winmm.dll' "$m"
sleep 1
check "the winmm.dll beside the program is not loaded" sh -c "! [ -e '$home/winmm.dll.loaded' ]"
check "the door command reaches the multimedia commands" \
    wait_for 10 log_grows_with 'Door Closed' "$m"

# ---- Explore CD starts the system's explorer (the system folder's, as Windows looks) -----
# The first disc watch tick (about 10 s after start) finds the disc; until then the menu's
# Explore CD has nothing to open.
disc_known=false
for _ in 1 2 3 4 5 6 7 8; do
    n=$(lines)
    open_menu "$n"
    if log_grows_with "Text=L\"Disc Info: E:\\\\  $label\"" "$n"; then disc_known=true; break; fi
    xdotool key Escape
    wait_for 5 menu_gone
    sleep 3
done
check "the disc watch found the disc" $disc_known
n=$(lines)
xdotool key Down Return
check "Explore CD names the system folder's explorer and keeps its command line" \
    wait_for 15 log_grows_with \
    'app L"C:\\windows\\system32\\Explorer.exe" cmdline L"Explorer.exe E:\\"' "$n"
check "the explorer opens the disc's window \"$label (E:)\"" \
    wait_for 20 window_named "^$label \\(E:\\)\$"
xdotool search --onlyvisible --name "^$label \\(E:\\)\$" windowclose >/dev/null 2>&1
check "the Explorer.exe beside the program does not run" sh -c "! [ -e '$home/Explorer.exe.log' ]"

# ---- Help: a bare program name of the association ----------------------------------------
n=$(lines)
open_menu "$n"
xdotool key Up Up Return
check "Help starts the association's program from the Windows folder" wait_for 15 viewer_ran
sleep 1
check "the copy of that program in the current folder does not run" sh -c "! [ -e '$home/orvaneviewer.exe.log' ]"

check "the planted library was never loaded" sh -c "! [ -e '$home/winmm.dll.loaded' ]"
finish "win32 planted files end to end"
