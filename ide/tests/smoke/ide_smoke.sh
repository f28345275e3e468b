#!/usr/bin/env bash
# The program as a user starts it: scripts/launch on a throw-away data
# directory under a virtual X server; the window "Quendrix Lumora" must
# appear, is photographed, and File > Exit typed as keys must end the
# program with status 0. Skips (77) without Xvfb or xdotool.
#   ide_smoke.sh REPO IDE SCREENGRAB SCREENSHOT.png
set -euo pipefail
repo=$1 ide=$2 grab=$3 shot=$4
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "smoke: $tool missing (scripts/install-deps)"; exit 77; }
done
work=$(mktemp -d)
xvfb_pid= ide_pid=
cleanup() {
  [ -n "$ide_pid" ] && kill "$ide_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The end of the program's output, a sanitizer's report first.
show_log() { sed -n '/ERROR: /,+40p' "$work/ide.log" | head -n 40; tail -n 10 "$work/ide.log"; }

# The server picks a free display number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "smoke: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
export QT_QPA_PLATFORM=xcb
# Under the sanitizers: libxkbcommon-x11 strndup()s counted names that are
# not NUL-terminated, which strict string checks flag; the X keymap is not ours.
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"

ZUDAZ_DATA_DIR="$work/data" ZUDAZ_IDE="$ide" "$repo/scripts/launch" >"$work/ide.log" 2>&1 &
ide_pid=$!
window=
for _ in $(seq 300); do
  # Viewable only: Qt names its own hidden 1x1 helper window after the
  # program too, and which of the two a search lists first varies.
  window=$(xdotool search --onlyvisible --name '^Quendrix Lumora$' 2>/dev/null | head -n1) &&
    [ -n "$window" ] && break
  kill -0 "$ide_pid" 2>/dev/null || { echo "smoke: the program ended early"; show_log; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "smoke: no window \"Quendrix Lumora\""; show_log; exit 1; }
[ -f "$work/data/zudaz_ide.ini" ] || [ -f "$work/data/zudaz_ide.ini.imported" ] ||
  { echo "smoke: the data directory was not seeded"; exit 1; }
sleep 1
"$grab" "$shot"
echo "smoke: window $window, screenshot $shot"

# File > Exit through the menu's keys.
# No window manager gives the window the keyboard: it takes it when asked,
# which may take a moment on a busy machine.
for _ in $(seq 50); do
  xdotool windowfocus "$window" 2>/dev/null || true
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ] && break
  sleep 0.1
done
[ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ] ||
  { echo "smoke: the window did not take the keyboard"; exit 1; }
xdotool key --delay 200 alt+f
sleep 0.5
xdotool key x
for _ in $(seq 100); do kill -0 "$ide_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$ide_pid" 2>/dev/null; then
  echo "smoke: File > Exit did not end the program"
  exit 1
fi
status=0
wait "$ide_pid" || status=$?
ide_pid=
[ "$status" -eq 0 ] || { echo "smoke: exit status $status"; show_log; exit 1; }
echo "smoke: File > Exit, status 0"
