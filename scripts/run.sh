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
tool="$(cd "$dir" && pwd)/m410tool"

# The demonstration keeps everything in a temporary folder: the virtual scanner's state
# (so a change shows in the next command), the key file, the settings and the log.
work=$(mktemp -d "${TMPDIR:-/tmp}/m410demo.XXXXXX")
trap 'rm -rf "$work"' EXIT
export KESTREL_PROFILE_DIR="$work/profile" TMPDIR="$work"
mkdir -p "$KESTREL_PROFILE_DIR"
cd "$work"
sim=(--simulate --sim-state scanner.json)

# Never a password prompt in the demonstration: stdin is not the terminal.
step() {
  printf '\n== %s\n$ m410tool %s\n' "$1" "${*:2}"
  "$tool" "${@:2}" < /dev/null 2>&1
}

echo "No display: headless demonstration of m410tool against the built-in virtual KX-M410."
"$tool" --version
step "Identity, serial number and page count" "${sim[@]}" info
step "Counters" "${sim[@]}" counters
step "Firmware parts" "${sim[@]}" parts
printf '\n== Error log (the first entries)\n$ m410tool %s errorlog\n' "${sim[*]}"
"$tool" "${sim[@]}" errorlog < /dev/null > errorlog.txt
head -n 6 errorlog.txt
echo "... ($(($(wc -l < errorlog.txt) - 1)) entries in all)"
step "Maximum document length" "${sim[@]}" docsize
step "Writes need a user level: without an access word this is refused" \
  "${sim[@]}" --key-file none.key serial --set DM000123 || echo "(refused, exit code $?)"
# The service word of the development INI (m410tool.ini beside the program).
echo KX-SERVICE > service.key
step "With a service key file the serial number can be set" \
  "${sim[@]}" --key-file service.key serial --set DM000123
step "The new serial number as JSON" "${sim[@]}" info --json
step "A document length outside 355.6 - 1000 mm is refused" \
  "${sim[@]}" --key-file service.key docsize --set 355.5 || echo "(refused, exit code $?)"
step "355.6 mm is the lower bound" "${sim[@]}" --key-file service.key docsize --set 355.6
step "Sleep mode on" "${sim[@]}" --key-file service.key sleep --set on
echo
echo "More: m410tool --help, and m410tool COMMAND --help."
