#!/usr/bin/env bash
# Builds the client and runs it against the local stand-ins: in a window when there is
# a display, headless otherwise (walking the main road by script and saving screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
BUILD=build/dev
DATA=${HALL_DATA_DIR:-$BUILD/run-data}
mkdir -p "$DATA"

STANDIN_PID=""
cleanup() { [ -n "$STANDIN_PID" ] && kill "$STANDIN_PID" 2>/dev/null || true; }
trap cleanup EXIT

SETTINGS_ARGS=()
if [ -x "$BUILD/bin/localhall" ]; then
  "$BUILD/bin/localhall" --data tools/localhall/data --ports-file "$DATA/ports.json" &
  STANDIN_PID=$!
  for _ in $(seq 50); do [ -s "$DATA/ports.json" ] && break; sleep 0.1; done
  SETTINGS_ARGS=(--standin-ports "$DATA/ports.json")
fi

if [ -n "${DISPLAY:-}" ]; then
  "$BUILD/bin/hallclient" --data "$DATA" "${SETTINGS_ARGS[@]}" "$@"
else
  "$BUILD/bin/hallclient" --data "$DATA" "${SETTINGS_ARGS[@]}" --headless \
    --script scripts/main-road.script --shots "$DATA/shots" "$@"
  echo "run: screenshots in $DATA/shots"
fi
