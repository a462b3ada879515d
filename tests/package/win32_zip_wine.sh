#!/usr/bin/env bash
# The Windows zip under Wine: its contents, orvane.exe's version resource, manifest and icon
# read back from the file (wrestool and icotool), the program started from the unpacked
# folder under "Program Files" with its icon docked in a tray, and the Properties dialog laid
# out larger at a higher system DPI (Wine's LogPixels), as a DPI-aware program must.
# Usage: win32_zip_wine.sh ZIP VERSION PREFIX_DIR ARTIFACT_DIR
set -u  # no pipefail: "grep -q" may close a pipe early, which is no failure here
zip=$(readlink -f "$1")
version=$2
export WINEPREFIX=$(readlink -f -m "$3")
artifacts=$(readlink -f -m "$4")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../e2e/win32_e2e_lib.sh"

[ -f "$zip" ] || { fail "the zip $zip exists"; finish win32_zip_wine; }
for tool in unzip wrestool icotool python3; do
    command -v "$tool" >/dev/null || { fail "$tool is installed"; finish win32_zip_wine; }
done

# ---- The archive ---------------------------------------------------------------------------
top=orvane-$version-win32
listing=$(unzip -Z1 "$zip" | grep -v '/$' | sort | tr '\n' ' ')
check "the zip holds orvane.exe, Help.htm, README.txt and LICENSE.txt in $top/" \
    test "$listing" = "$top/Help.htm $top/LICENSE.txt $top/README.txt $top/orvane.exe "
[ "$listing" = "$top/Help.htm $top/LICENSE.txt $top/README.txt $top/orvane.exe " ] ||
    echo "  zip: $listing"

prepare_prefix PKGDISC
programs="$WINEPREFIX/drive_c/Program Files"
rm -rf "$programs/$top"
unzip -q -o "$zip" -d "$programs"
home="$programs/$top"
exe="$home/orvane.exe"
check "README.txt has Windows line ends" grep -q $'\r$' "$home/README.txt"
check "LICENSE.txt is the MIT licence" grep -q '^MIT License' "$home/LICENSE.txt"

# ---- Resources read back from the file -----------------------------------------------------
wrestool -x --raw -t 16 "$exe" >"$work/version.bin" 2>/dev/null
python3 "$here/version_info.py" "$work/version.bin" >"$work/version.txt"
sed 's/^/  version: /' "$work/version.txt"
for line in "FixedFileVersion=$version.0" "FixedProductVersion=$version.0" \
            "ProductVersion=$version" "FileVersion=$version" "ProductName=Orvane" \
            "OriginalFilename=orvane.exe" "FileDescription=Orvane"; do
    check "version resource: $line" grep -qxF "$line" "$work/version.txt"
done

wrestool -x --raw -t 24 "$exe" >"$work/manifest.xml" 2>/dev/null
if python3 "$here/manifest_check.py" "$work/manifest.xml" "$version"; then
    pass "the manifest reads back"
else
    fail "the manifest reads back"
fi

wrestool -x -t 14 "$exe" >"$work/icon.ico" 2>/dev/null
sizes=$(icotool -l "$work/icon.ico" 2>/dev/null |
        sed -nE 's/.*--width=([0-9]+) --height=([0-9]+) --bit-depth=32.*/\1x\2/p' | tr '\n' ' ')
check "the icon resource holds 16, 32, 48 and 256 pixels at 32 bits" \
    test "$sizes" = "16x16 32x32 48x48 256x256 "

# ---- Started from the unpacked folder; the dialog at two DPIs --------------------------------
set_dpi() {
    quiet_wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
        >/dev/null
    restart_wineserver
}
# settled COMMAND: its output once two readings half a second apart agree (at most 10 s), so
# that a window still being placed or sized is not measured.
settled() {
    local a b end=$((SECONDS + 10))
    a=$("$@")
    while [ $SECONDS -lt $end ]; do
        sleep 0.5
        b=$("$@")
        [ "$a" = "$b" ] && break
        a=$b
    done
    echo "$a"
}
dialog_size() {
    local window
    window=$(xdotool search --onlyvisible --name '^Properties$' | head -1)
    [ -n "$window" ] &&
        xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}'
}
# Starts orvane.exe, opens the Properties dialog from the tray menu and sets DW and DH to its
# width and height (empty when a step fails). The program is ended again at the end.
dialog_size_at() {
    local dpi=$1 runlog="$artifacts/win32_zip_run_$1.log" ix iy window
    DW="" DH=""
    set_dpi "$dpi"
    (cd "$home" && WINEDEBUG=+systray exec wine orvane.exe >"$runlog" 2>&1) &
    if wait_for 60 docked; then
        pass "at $dpi DPI: the icon docks in the tray"
        read -r ix iy < <(settled icon_centre)
        xdotool mousemove "$ix" "$iy" click 3
        if wait_for 15 menu_shown; then
            xdotool key Down Down Down Down Return
            if wait_for 15 dialog_shown; then
                read -r DW DH < <(settled dialog_size)
                import -window root "$artifacts/win32_zip_dialog_$dpi.png" 2>/dev/null
            fi
        fi
    else
        fail "at $dpi DPI: the icon docks in the tray"
    fi
    timeout 10 wineserver -k >/dev/null 2>&1
}
dialog_size_at 96
w96=$DW h96=$DH
dialog_size_at 144
w144=$DW h144=$DH
echo "  dialog: ${w96:-?}x${h96:-?} at 96 DPI, ${w144:-?}x${h144:-?} at 144 DPI"
# Laid out from twips at the system DPI: 1.5 times as large, give or take the rounding.
scaled() {  # scaled SMALL LARGE: LARGE is within 1.4 to 1.6 times SMALL
    [ -n "$1" ] && [ -n "$2" ] && [ "$1" -gt 0 ] &&
        [ $((10 * $2)) -ge $((14 * $1)) ] && [ $((10 * $2)) -le $((16 * $1)) ]
}
check "the dialog is laid out 1.5 times wider at 144 DPI" scaled "${w96:-}" "${w144:-}"
check "the dialog is laid out 1.5 times higher at 144 DPI" scaled "${h96:-}" "${h144:-}"
set_dpi 96

finish win32_zip_wine
