#!/usr/bin/env bash
# Builds everything in the one build tree, build/ci (warnings are errors), and runs every test.
#   bash scripts/test.sh [ctest options]   e.g. -R 'AppBaseTest\.'
#   bash scripts/test.sh --sanitize        the same in build/sanitize under AddressSanitizer and
#                                          UndefinedBehaviorSanitizer, then each fuzz target
#                                          for about 20 s (HALL_FUZZ_SECONDS)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh

if [ "${1:-}" = "--sanitize" ]; then
  shift
  bash scripts/setup.sh --sanitize
  JOBS=$(hall_jobs 2048)
  echo "test: $JOBS jobs"
  cmake --preset sanitize >/dev/null
  cmake --build --preset sanitize -j "$JOBS"
  status=0
  ctest --preset sanitize -j "$JOBS" "$@" || status=$?
  bash scripts/fuzz.sh build/sanitize "${HALL_FUZZ_SECONDS:-20}" || status=$?
  exit $status
fi

bash scripts/setup.sh
JOBS=$(hall_jobs)
echo "test: $JOBS jobs"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$JOBS"
ctest --preset ci -j "$JOBS" "$@"
