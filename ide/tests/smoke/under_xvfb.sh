#!/usr/bin/env bash
# Runs a window test program on a real X server (a virtual one): the modal
# loops, focus and key events go through the xcb platform as in the
# program, where the offscreen platform may hide what a user would meet.
# Skips (77) without Xvfb.
#   under_xvfb.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
command -v Xvfb >/dev/null || { echo "under_xvfb: Xvfb missing (scripts/install-deps)"; exit 77; }
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The server picks a free display number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "under_xvfb: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
export QT_QPA_PLATFORM=xcb
# Under the sanitizers: libxkbcommon-x11 strndup()s counted names that are
# not NUL-terminated, which strict string checks flag; the X keymap is not ours.
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
"$@"
