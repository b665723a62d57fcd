#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every libFuzzer target for MINUTES minutes, all at once, and prints
# what each did. Each target starts from its committed seeds and from what
# earlier runs found (kept in build/fuzz/found/TARGET); crashes and other
# findings go to build/fuzz/artifacts/TARGET/, the full logs to
# build/fuzz/logs/.
#   sh tools/fuzz.sh MINUTES [TARGET...]
set -e
cd "$(dirname "$0")/.."
minutes=${1:?usage: sh tools/fuzz.sh MINUTES [TARGET...]}
shift
case $minutes in *[!0-9]* | "" | 0) echo "MINUTES must be a whole number above 0" >&2; exit 2 ;; esac
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
build=build/fuzz
targets=$*
if [ -z "$targets" ]; then
  for source in tests/fuzz/fuzz_*.cpp; do targets="$targets $(basename "$source" .cpp)"; done
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=""
for t in $targets; do
  mkdir -p "$build/found/$t" "$build/artifacts/$t" "$build/logs"
  "$build/tests/fuzz/$t" -max_total_time=$((minutes * 60)) -max_len=8192 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$t/" "$build/found/$t" "tests/fuzz/corpus/$t" \
    >"$build/logs/$t.log" 2>&1 &
  pids="$pids $!:$t"
done
failed=0
printf '%-22s %12s %10s %8s %8s %10s %9s %s\n' target runs exec/s cov features corpus findings result
for entry in $pids; do
  pid=${entry%%:*}
  t=${entry#*:}
  if wait "$pid"; then result=clean; else result=FAILED; failed=1; fi
  log=$build/logs/$t.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  corpus=$(ls "$build/found/$t" | wc -l)
  findings=$(ls "$build/artifacts/$t" | wc -l)
  printf '%-22s %12s %10s %8s %8s %10s %9s %s\n' "$t" "${runs:--}" "${rate:--}" "${cov:--}" "${ft:--}" \
    "$corpus" "$findings" "$result"
done
exit $failed
