#!/usr/bin/env bash
# Runs every test: the core and Linux port tests natively, the core and Win32 port tests
# under Wine, then the end-to-end and VM scripts that ctest lists. Prints one closing line.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0
ctest --preset linux -j 2 || status=1
ctest --preset win32 || status=1
exit $status
