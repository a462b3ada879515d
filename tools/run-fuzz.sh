#!/usr/bin/env bash
# Runs every libFuzzer target of the fuzz build for a bounded time: seconds per target as
# the first argument (default 60). Each starts from its seed corpus in tests/fuzz/<name>/
# corpus and keeps what it learns in build/fuzz/corpus/<name>; an input that breaks a check
# or trips a sanitizer lands in build/fuzz/crashes/<name>/ and the run fails, naming it.
# To keep such an input fixed, copy it into the target's corpus folder with the fix.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
status=0
for seeds in tests/fuzz/*/corpus; do
  name=$(basename "$(dirname "$seeds")")
  target=build/fuzz/tests/fuzz/fuzz_$name
  work=build/fuzz/corpus/$name
  crashes=build/fuzz/crashes/$name
  log=build/fuzz/$name.log
  mkdir -p "$work" "$crashes"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096
           -artifact_prefix="$crashes/" -print_final_stats=1)
  [ -f "tests/fuzz/$name/dict" ] && options+=(-dict="tests/fuzz/$name/dict")
  echo "fuzz: $name for $seconds s"
  if "$target" "${options[@]}" "$work" "$seeds" >"$log" 2>&1; then
    runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')
    echo "fuzz: $name: ${runs:-?} runs, nothing found"
  else
    echo "fuzz: $name FAILED; inputs in $crashes/, log $log"
    grep -E 'fuzz check failed|ERROR: |SUMMARY: |runtime error' "$log" | head -n 5
    status=1
  fi
done
exit $status
