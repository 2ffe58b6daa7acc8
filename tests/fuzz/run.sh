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

# The sources converted to CP949 (see CMakeLists.txt); a file is rewritten only
# when it changed, so that a rebuild compiles only what changed.
convert_sources() {
  local file converted
  while IFS= read -r -d '' file; do
    converted="$build/src/${file#"$root"/}"
    mkdir -p "$(dirname "$converted")"
    iconv -c -f UTF-8 -t CP949 "$file" >"$converted.new"
    if cmp -s "$converted.new" "$converted"; then rm "$converted.new"; else mv "$converted.new" "$converted"; fi
  done < <(find "$root/platform" "$root/shared" "$root/server" "$root/client" "$root/tests/fuzz" \
             \( -name '*.cpp' -o -name '*.h' \) -print0)
}

convert_sources
cmake -S "$root/tests/fuzz" -B "$build/cmake" -DCMAKE_CXX_COMPILER=clang++ -DBELL_SOURCES="$build/src" >/dev/null
cmake --build "$build/cmake" -j "$(nproc)" >/dev/null

for target in "${targets[@]}"; do
  program="$build/cmake/$target"
  regressions="$root/tests/fuzz/regressions/$target"
  if compgen -G "$regressions/*" >/dev/null; then
    "$program" "$regressions"/* 2>"$build/$target.replay.log" || {
      cat "$build/$target.replay.log"
      echo "$target: a kept regression input fails again" >&2
      exit 1
    }
  fi
  work="$build/corpus/$target"
  crashes="$build/crashes/$target"
  mkdir -p "$work" "$crashes"
  if ! "$program" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=8192 \
        -print_final_stats=1 -artifact_prefix="$crashes/" "$work" "$root/tests/fuzz/corpus/$target" \
        >"$build/$target.log" 2>&1; then
    tail -n 60 "$build/$target.log"
    mkdir -p "$regressions"
    cp "$crashes"/* "$regressions"/
    echo "$target: failed; the input is now in tests/fuzz/regressions/$target/ (commit it)" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$target.log")
  echo "$target: ${runs:-?} inputs in ${seconds} s, no failure"
done
