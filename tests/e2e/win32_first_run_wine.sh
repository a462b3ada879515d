#!/usr/bin/env bash
# First start of the real orvane.exe under Wine with an empty store: the defaults of a
# first run and the Run value must be in the registry afterwards, read back with `reg query`.
# Usage: win32_first_run_wine.sh ORVANE_EXE PREFIX   (the prefix is made once and reused)
set -uo pipefail
exe=$(readlink -f "$1")
export WINEPREFIX=$(readlink -f -m "$2")
export WINEDEBUG=-all DISPLAY=
source "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../lib/wine_prefix.sh"
settings='HKCU\Software\Orvane\Settings'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
# The data of a REG_SZ value as `reg query` prints it; empty when the value is missing.
value_of() {
    timeout 60 wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$2 \{1,\}REG_SZ \{1,\}//p; s/^ *$2 \{1,\}REG_SZ\$//p"
}
has_sz() { timeout 60 wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | grep -qE "^ *$2 +REG_SZ"; }
expect() {
    local got
    got=$(value_of "$1" "$2")
    if has_sz "$1" "$2" && [ "$got" = "$3" ]; then pass "$2 = \"$3\""; else
        fail "$2: wanted REG_SZ \"$3\", found \"$got\""; fi
}
trap 'timeout 30 wineserver -k >/dev/null 2>&1' EXIT

prepare_wine_prefix || { fail "the Wine prefix"; exit 1; }
# An empty store: no settings of ours and no Run value, whatever an earlier run left.
timeout 60 wine reg delete 'HKCU\Software\Orvane' /f >/dev/null 2>&1
timeout 60 wine reg delete "$run_key" /v Orvane /f >/dev/null 2>&1

timeout 120 wine "$exe" >/dev/null 2>&1 &
# The program stays in the tray; wait (at most a minute) until the last seeded value is in.
for _ in $(seq 120); do has_sz "$settings" Speed && break; sleep 0.5; done

expect "$settings" OpenExplore 01
expect "$settings" LoadStartup 01
expect "$settings" CDColour 0
expect "$settings" Speed 35
# The program's own path; a path with blanks is stored in quotation marks.
path=$(timeout 60 winepath -w "$exe" | tr -d '\r')
case $path in *" "*) path="\"$path\"" ;; esac
expect "$run_key" Orvane "$path"

finish "first run under Wine"
