#!/usr/bin/env bash
# Builds the fuzzers in the sanitizer tree (the asan preset: clang-14, ASan + UBSan, where the
# tests' libraries already are when tools/test.sh asan ran first) and runs each for SECONDS
# (default 20) on its kept corpus in tests/fuzz/corpus/<target>/. With --grow, what a run finds is
# merged into the kept corpus; otherwise it stays in a scratch folder. Exits non-zero when a fuzzer
# finds a crash, and leaves the crashing input in build/fuzz/.
# Usage: tests/fuzz/run.sh [SECONDS] [--grow]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-20}"
grow="${2:-}"
build=build/fuzz
bin=build/asan/fuzz
mkdir -p "$build"
cmake --preset asan > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build --preset asan --target fuzz_console fuzz_city_level fuzz_config_xml -j "$(nproc)"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for target in console city_level config_xml; do
  kept="tests/fuzz/corpus/$target"
  scratch="$build/found-$target"
  mkdir -p "$scratch"
  dict=()
  [ -f "tests/fuzz/$target.dict" ] && dict=("-dict=tests/fuzz/$target.dict")
  echo "fuzz: $target for ${seconds} s"
  # -timeout: seconds one input may take before it counts as a hang.
  "$bin/fuzz_$target" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/$target-" "$scratch" "$kept" 2>"$build/$target.log" ||
    { tail -60 "$build/$target.log"; echo "fuzz: $target failed; the input is in $build/"; exit 1; }
  grep -E "stat::number_of_executed_units|stat::new_units_added" "$build/$target.log" | sed "s/^/fuzz: $target /"
  if [ "$grow" = "--grow" ]; then
    "$bin/fuzz_$target" -merge=1 "$kept" "$scratch" >/dev/null 2>&1
  fi
done
