#!/usr/bin/env bash
# Builds the client, the stand-ins and the package in the one build tree (build/ci, shared
# with scripts/test.sh) and runs the client against the stand-ins: in a window when there is
# a display, headless otherwise (walking the main road by script and saving screenshots).
# Arguments are passed on to the client.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
bash scripts/setup.sh
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$(hall_jobs)" --target hallclient localhall
BUILD=build/ci
DATA=${HALL_DATA_DIR:-$BUILD/run-data}
mkdir -p "$DATA"
rm -f "$DATA/localhall.json"

# The file host publishes the built package (see tools/localhall/README.md).
"$BUILD/bin/localhall" --data tools/localhall/data --package "$BUILD/package" --ports-file "$DATA/localhall.json" \
  --quiet &
STANDIN_PID=$!
trap 'kill "$STANDIN_PID" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$DATA/localhall.json" ] && break; sleep 0.1; done
[ -s "$DATA/localhall.json" ] || { echo "run: the stand-ins did not start" >&2; exit 1; }

# A walk by script takes pictures: a slow file host keeps each stop of the road on screen
# long enough for its picture.
slow_host() {
  local web
  web=$(sed -n 's/.*"web": *\([0-9]*\).*/\1/p' "$DATA/localhall.json" | head -n 1)
  curl -fsS "http://127.0.0.1:$web/__localhall/file?delay=400" >/dev/null
}

# The ports file carries the client settings that point at the stand-ins.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "run: the client opens a window; close it or press Ctrl-C to quit"
  for arg in "$@"; do [ "$arg" = --script ] && slow_host; done
  "$BUILD/bin/hallclient" --data "$DATA" --settings "$DATA/localhall.json" "$@"
else
  echo "run: no display, so the client runs headless and walks scripts/main-road.script"
  slow_host
  # The walk starts as a first launch every time (a fresh writable folder), so that each run
  # takes the same road: an earlier run's cached login would not survive the stand-in's restart.
  WALK="$DATA/walk"
  rm -rf "$WALK"
  mkdir -p "$WALK"
  "$BUILD/bin/hallclient" --data "$WALK" --settings "$DATA/localhall.json" --headless \
    --script scripts/main-road.script --shots "$DATA/shots" "$@"
  echo "run: screenshots in $DATA/shots"
fi
