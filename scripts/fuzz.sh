#!/usr/bin/env bash
# Runs every fuzz target of a sanitizer build tree for a bounded time each:
#   bash scripts/fuzz.sh [BUILD_DIR] [SECONDS]      (defaults: build/sanitize, 20)
# Inputs that reach new code are kept in BUILD_DIR/fuzz/<name>/corpus (the next run starts
# from them); a crash, a leak or a hang leaves its input as BUILD_DIR/fuzz/<name>/crash-*,
# leak-*, oom-* or timeout-*, and the run's log in BUILD_DIR/fuzz/<name>/log.txt.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/sanitize}
EACH=${2:-20}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/sanitize/lsan.supp:print_suppressions=0}

shopt -s nullglob
targets=("$BUILD"/bin/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets in $BUILD (they are built by the sanitizer preset with clang)"
  exit 0
fi
failed=()
for t in "${targets[@]}"; do
  name=${t##*/fuzz_}
  dir=$BUILD/fuzz/$name
  mkdir -p "$dir/corpus" "$dir/seeds"
  if "$t" -max_total_time="$EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$dir/" "$dir/corpus" "$dir/seeds" >"$dir/log.txt" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log.txt")
    echo "fuzz: $name: nothing found in ${EACH} s (${runs:-?} inputs)"
  else
    failed+=("$name")
    echo "fuzz: $name: FOUND something, see $dir/log.txt:"
    grep -m1 -E 'ERROR:|runtime error|deadly signal|Timeout|out-of-memory' "$dir/log.txt" | sed 's/^/    /'
    ls "$dir" | grep -E '^(crash|leak|oom|timeout|slow-unit)-' | sed "s|^|    $dir/|"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]}"
  exit 1
fi
