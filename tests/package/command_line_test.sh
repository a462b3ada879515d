#!/usr/bin/env bash
# The built program's command line with no display at all: --help and --version answer
# before the toolkit needs one, anything unknown ends with status 2 and one line, and a
# command for the running program with none running says so without a display.
# Usage: command_line_test.sh PROGRAM VERSION
set -uo pipefail
PROG=${1:?usage: command_line_test.sh PROGRAM VERSION}
VERSION=${2:?version}
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb  # a program that reached the toolkit would fail without a display
OUT=$(mktemp) ERR=$(mktemp) RUNTIME=$(mktemp -d)
trap 'rm -rf "$OUT" "$ERR" "$RUNTIME"' EXIT
# A runtime folder of the test's own: no running copy is found in it.
export XDG_RUNTIME_DIR=$RUNTIME
FAILS=0

# name | arguments | status | first line of stdout ("" for none) | stderr must hold ("" for empty)
cases=(
    "version|--version|0|orvane $VERSION|"
    "long help|--help|0|Usage: orvane [OPTION]|"
    "short help|-h|0|Usage: orvane [OPTION]|"
    "unknown option|--frobnicate|2||unknown option '--frobnicate'"
    "stray argument|/dev/sr0|2||takes no arguments: '/dev/sr0'"
    "toolkit option without its value|-display|2||needs a value"
    "command with no running copy|--info|1||Orvane is not running; --info needs"
    "two commands|--lock --exit|2||one command at a time: '--lock' and '--exit'"
    "a drive given to a command that takes none|--unlock=/dev/sr0|2||takes no drive"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name args status first needle <<<"$row"
    timeout 20 "$PROG" $args >"$OUT" 2>"$ERR"
    got=$?
    problems=()
    [ "$got" = "$status" ] || problems+=("status $got, not $status")
    [ "$(head -n1 "$OUT")" = "$first" ] || problems+=("stdout starts '$(head -n1 "$OUT")'")
    if [ -z "$needle" ]; then
        [ ! -s "$ERR" ] || problems+=("stderr not empty: $(head -c 200 "$ERR")")
    else
        [ "$(wc -l <"$ERR")" = 1 ] || problems+=("stderr has $(wc -l <"$ERR") lines")
        grep -qF -- "$needle" "$ERR" || problems+=("stderr lacks \"$needle\": $(cat "$ERR")")
    fi
    if [ ${#problems[@]} -eq 0 ]; then
        echo "PASS: $name"
    else
        echo "FAIL: $name: ${problems[*]}"
        FAILS=$((FAILS + 1))
    fi
done

# Starting with no display platform that works: one line and status 1, never Qt's abort.
# name | QT_QPA_PLATFORM
no_platform=(
    "no X display|xcb"
    "Wayland platform with no compositor|wayland"
    "a platform Qt does not have|no-such-platform"
)
RUNTIME=$(mktemp -d)
for row in "${no_platform[@]}"; do
    IFS='|' read -r name platform <<<"$row"
    env QT_QPA_PLATFORM="$platform" XDG_RUNTIME_DIR="$RUNTIME" WAYLAND_DISPLAY=orvane-none \
        timeout 20 "$PROG" >"$OUT" 2>"$ERR"
    got=$?
    problems=()
    [ "$got" = 1 ] || problems+=("status $got, not 1")
    [ "$(wc -l <"$ERR")" = 1 ] || problems+=("stderr has $(wc -l <"$ERR") lines: $(head -c 300 "$ERR")")
    grep -qF "no display platform could be started" "$ERR" || problems+=("stderr: $(head -c 300 "$ERR")")
    if [ ${#problems[@]} -eq 0 ]; then
        echo "PASS: $name"
    else
        echo "FAIL: $name: ${problems[*]}"
        FAILS=$((FAILS + 1))
    fi
done
rm -rf "$RUNTIME"
[ "$FAILS" = 0 ] || { echo "$FAILS check(s) failed"; exit 1; }
echo "all checks passed"
