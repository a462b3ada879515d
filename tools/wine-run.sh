#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's own prefix (build/wineprefix unless
# WINEPREFIX is set), creating the prefix on first use. Used as CMake's cross-compiling
# emulator, so ctest runs the Win32 test programs through it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export DISPLAY=${DISPLAY:-}
source "$here/tests/lib/wine_prefix.sh"
prepare_wine_prefix || exit 1
exec wine "$@"
