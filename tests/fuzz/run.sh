#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time:
# FUZZ_SECONDS apiece, 60 under CI (CI=true) and 10 otherwise. Inputs kept
# under tests/fuzz/regressions/<target>/ are replayed first; an input that
# crashes a target is copied there, to be committed as a regression input.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
if [ "${CI:-}" = true ]; then default_seconds=60; else default_seconds=10; fi
seconds=${FUZZ_SECONDS:-$default_seconds}
targets=(server_session_fuzz client_receiver_fuzz client_table_fuzz)

bash "$root/scripts/cp949_sources.sh" "$build/src" platform text shared server client bot tests/fuzz tests/support
cmake -S "$root/tests/fuzz" -B "$build/cmake" -DCMAKE_CXX_COMPILER=clang++ -DBELL_SOURCES="$build/src" >/dev/null
cmake --build "$build/cmake" -j "$(nproc)" >/dev/null

# Replays the kept inputs, then fuzzes; one line of result, the log on failure.
fuzz_target() {
  local target=$1 program="$build/cmake/$1" regressions="$root/tests/fuzz/regressions/$1"
  local work="$build/corpus/$1" crashes="$build/crashes/$1" runs
  if compgen -G "$regressions/*" >/dev/null && ! "$program" "$regressions"/* >"$build/$target.replay.log" 2>&1; then
    tail -n 60 "$build/$target.replay.log"
    echo "$target: a kept regression input fails again" >&2
    return 1
  fi
  mkdir -p "$work" "$crashes"
  if ! "$program" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=8192 \
      -print_final_stats=1 -artifact_prefix="$crashes/" "$work" "$root/tests/fuzz/corpus/$target" \
      >"$build/$target.log" 2>&1; then
    tail -n 60 "$build/$target.log"
    mkdir -p "$regressions"
    cp "$crashes"/* "$regressions"/
    echo "$target: failed; the input is now in tests/fuzz/regressions/$target/ (commit it)" >&2
    return 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$target.log")
  echo "$target: ${runs:-?} inputs in ${seconds} s, no failure"
}

# Side by side while cores are left for them (a fuzzer takes a whole core),
# one after the other on a small machine.
at_once=$(($(nproc) - 1))
[ "$at_once" -ge 1 ] || at_once=1
failed=0
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$at_once" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  fuzz_target "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
