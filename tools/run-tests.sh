#!/usr/bin/env bash
# Runs every test: the Linux build's ctest (core, Linux port, end-to-end, VM), the Win32
# build's ctest (core and Win32 port under Wine, end-to-end under Wine) and the sanitize
# build's ctest (core, Linux OS code, fuzz corpora, short randomized run under ASan and
# UBSan). Ends with one line "N passed, N failed" over all three.
set -uo pipefail
cd "$(dirname "$0")/.."
mkdir -p build/logs
status=0
passed=0
failed=0
for preset in linux win32 sanitize; do
  log=build/logs/ctest-$preset.log
  jobs=1
  [ "$preset" = win32 ] || jobs=2
  ctest --preset "$preset" -j "$jobs" 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$line" ]; then
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  else
    echo "run-tests: no ctest summary for $preset" >&2
    status=1
  fi
done
echo
echo "$passed passed, $failed failed"
exit $status
