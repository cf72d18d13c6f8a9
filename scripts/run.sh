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
if [ -n "${DISPLAY:-}" ]; then
  for arg in "$@"; do [ "$arg" = --script ] && slow_host; done
  "$BUILD/bin/hallclient" --data "$DATA" --settings "$DATA/localhall.json" "$@"
else
  slow_host
  "$BUILD/bin/hallclient" --data "$DATA" --settings "$DATA/localhall.json" --headless \
    --script scripts/main-road.script --shots "$DATA/shots" "$@"
  echo "run: screenshots in $DATA/shots"
fi
