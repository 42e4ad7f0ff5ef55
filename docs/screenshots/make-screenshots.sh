#!/usr/bin/env bash
# Takes the pictures of this folder from the real program under a virtual X server:
#   docs/screenshots/make-screenshots.sh [BUILD_DIR]
# The built-in virtual scanner gets a state with some service history first (counters,
# serial number, error log), so the windows show what a scanner from the field shows.
set -euo pipefail
build=${1:-build/release}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export KESTREL_PROFILE_DIR="$work/profile"
# Qt's X11 platform keeps a few D-Bus buffers to the end; not ours to report.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

echo KX-ADMIN > "$work/admin.key"
echo KX-SERVICE > "$work/service.key"
"$build/m410tool" --simulate --sim-state "$work/state.json" --key-file "$work/admin.key" \
  serial --set DM000123 > /dev/null
python3 - "$work/state.json" <<'PY'
import json, sys
path = sys.argv[1]
state = json.load(open(path))
page = bytearray.fromhex(state["servicePages"][0])
def put(offset, value):
    page[offset:offset + 4] = value.to_bytes(4, "big")
for offset, value in [(4, 48213), (28, 48213), (32, 12), (36, 3), (40, 1), (68, 20000)]:
    put(offset, value)
state["servicePages"][0] = page.hex().upper()
state["errorLog"] = [
    {"year": 2024, "month": 3, "day": 18, "hour": 14, "minute": 2, "second": 51, "code": "J001"},
    {"year": 2024, "month": 3, "day": 11, "hour": 9, "minute": 40, "second": 7, "code": "E034"},
    {"year": 2024, "month": 2, "day": 27, "hour": 16, "minute": 15, "second": 33, "code": "J002"},
]
json.dump(state, open(path, "w"))
PY

shoot() {  # key file, output folder
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
    "$build/m410gui" --simulate --sim-state "$work/state.json" --key-file "$1" \
    --screenshot-tour "$2"
}
mkdir -p "$work/admin"
shoot "$work/admin.key" "$work/admin"
cp "$work/admin/main-menu-level6.png" "$work/admin/tessel-setting.png" "$here/"
shoot "$work/service.key" "$work/service"
cp "$work/service/main-menu-level1.png" "$work/service/counter.png" "$work/service/check-device.png" "$here/"
ls -l "$here"/*.png
