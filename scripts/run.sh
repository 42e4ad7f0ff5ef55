#!/usr/bin/env bash
# `make run`: start the tool against the built-in virtual scanner. With a display
# the GUI opens; without one (or before the GUI exists) a short headless
# demonstration runs the command-line front end against the same virtual scanner.
set -euo pipefail
dir=$1; shift || true
if [ -x "$dir/m410gui" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$dir/m410gui" --simulate "$@"
fi
tool="$dir/m410tool"
if [ $# -gt 0 ]; then exec "$tool" "$@"; fi
echo "No display: headless demonstration against the built-in virtual scanner."
"$tool" --version
"$tool" --help
