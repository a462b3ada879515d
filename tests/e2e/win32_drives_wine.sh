#!/usr/bin/env bash
# Gives a Wine prefix of its own a CD-ROM drive E: and checks the Win32 drive code on it
# through the probe: listing and type, the label, the exact multimedia command strings, the
# lock request, and what a drive without label, with a dangling link or gone reads as.
# Usage: win32_drives_wine.sh PROBE.exe PREFIX   (the prefix is made once and reused)
set -uo pipefail
probe_exe=$1
export WINEPREFIX=$2
export WINEDEBUG=-all DISPLAY=
source "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../lib/wine_prefix.sh"
media=$WINEPREFIX/orvane-cd
link=$WINEPREFIX/dosdevices/e:

# expect NAME WANTED TEXT: WANTED must be one of TEXT's lines, exactly.
expect() { if grep -qxF -- "$2" <<<"$3"; then pass "$1"; else fail "$1: no line '$2' in: ${3:0:300}"; fi; }
# The probe's lines, without the carriage returns a Windows program ends them with.
probe() { timeout 60 wine "$probe_exe" "$@" | tr -d '\r'; }
# The command strings as the multimedia layer received them, with their other arguments
# (no return buffer, length 0, no callback window), backslashes undoubled.
mci_sent() {
    WINEDEBUG=+mci timeout 60 wine "$probe_exe" "$@" 2>&1 |
        sed -n 's/.*mciSendStringW (L"\(.*\)", 00000000, 0, 00000000)$/\1/p' | sed 's/\\\\/\\/g'
}
media_in() {
    mkdir -p "$media" && printf 'MYDISC' >"$media/.windows-label" && ln -sfn "$media" "$link"
}

prepare_wine_cdrom "$media" MYDISC || { fail "a Wine prefix with a CD-ROM drive"; exit 1; }
restart_wineserver

listing=$(probe list)
expect "E: is listed as a CD-ROM drive" 'drive E:\ type 5' "$listing"
expect "E: is picked out as CD drive" 'cd E:\' "$listing"
expect "label read from the disc" 'label=[MYDISC]' "$(probe label 'E:\')"

expect_commands() {
    local name=$1 want=$2 got
    shift 2
    got=$(mci_sent "$@")
    if [ "$got" = "$want" ]; then pass "$name"; else fail "$name: sent [$got], wanted [$want]"; fi
}
expect_commands "eject E" $'Open E: Alias DriveE Type CDAudio\nSet DriveE Door Open' eject E
expect_commands "close E" $'Open E: Alias DriveE Type CDAudio\nSet DriveE Door Closed' close E
expect_commands "eject E:\\" $'Open E:\\: Alias DriveE:\\ Type CDAudio\nSet DriveE:\\ Door Open' \
    eject 'E:\'
expect_commands "close E:\\" $'Open E:\\: Alias DriveE:\\ Type CDAudio\nSet DriveE:\\ Door Closed' \
    close 'E:\'

# Wine's CD drive refuses the media-removal request, so the lock reports failure; the trace
# shows the device opened and the request made as the drive expects it.
trace_file=$WINEPREFIX.lock-trace
said=$(WINEDEBUG=+file timeout 60 wine "$probe_exe" lock E: 2>"$trace_file" | tr -d '\r')
trace=$(grep -E 'CreateFileW|DeviceIoControl' "$trace_file")
rm -f "$trace_file"
expect "lock refused by Wine's drive is reported false" 'lock=0' "$said"
if grep -qE 'CreateFileW L"\\\\\\\\\.\\\\E:" GENERIC_READ FILE_SHARE_READ FILE_SHARE_WRITE +creation 3 attributes 0x0' <<<"$trace"; then
    pass "device \\\\.\\E: opened for reading, shared, existing"
else
    fail "device open not seen in the trace"
fi
if grep -qE 'KERNEL32_DeviceIoControl \([0-9A-Fa-f]+,0x2d4804,[0-9A-Fa-f]+,1,0+,0,[0-9A-Fa-f]+,0+\)' <<<"$trace"; then
    pass "media-removal request with one input byte, no output"
else
    fail "media-removal request not seen in the trace"
fi
expect "unlock refused by Wine's drive is reported false" 'unlock=0' "$(probe unlock E:)"

# Wine answers a volume query on its CD drive without a label file, or whose folder is
# gone, with success and an empty label: to the program that is a disc without a label,
# not an empty drive. Only a drive that is gone altogether fails the query: "No Disc".
rm -f "$media/.windows-label"
restart_wineserver
expect "no label file: Wine reports an empty label" 'label=[]' "$(probe label 'E:\')"
mv "$media" "$media.away"
restart_wineserver
expect "dangling link: Wine reports an empty label" 'label=[]' "$(probe label 'E:\')"
rm -f "$link"
restart_wineserver
listing=$(probe list)
if grep -qF 'E:\' <<<"$listing"; then fail "vanished drive still listed: $listing"; else
    pass "vanished drive is not listed"; fi
expect "vanished drive reads No Disc" 'label=[No Disc]' "$(probe label 'E:\')"

rm -rf "$media.away"
media_in
restart_wineserver
finish "win32 drives under Wine"
