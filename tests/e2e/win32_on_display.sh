#!/usr/bin/env bash
# Runs a Windows test program under Wine on a private X display: Wine makes its windows
# through X, and without a display no window (a dialog, the hidden main window) exists.
# Usage: win32_on_display.sh PROGRAM.exe PREFIX_DIR [ARGS...]; the status is the program's.
set -u
program=$(readlink -f "$1")
export WINEPREFIX=$(readlink -f -m "$2")
shift 2
artifacts="$(dirname "$WINEPREFIX")/artifacts"
source "$(dirname "${BASH_SOURCE[0]}")/win32_e2e_lib.sh"

WINEDEBUG=-all timeout 280 wine "$program" "$@" 2>&1 | tr -d '\r'
exit "${PIPESTATUS[0]}"
