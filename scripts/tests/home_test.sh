#!/usr/bin/env bash
# A test leaves the user's home folder as it was: runs, through CTest (so a
# test's own ENVIRONMENT counts), the tests that open a file dialog with HOME
# set to a new, empty folder and fails when anything appears in it (Qt keeps
# the dialog's history in ~/.config/QtProject.conf).
#   home_test.sh BUILD_DIR
set -u
build=$(cd "$1" && pwd)
home=$(mktemp -d) tmp=$(mktemp -d)
trap 'rm -rf "$home" "$tmp"' EXIT
HOME=$home TMPDIR=$tmp ctest --test-dir "$build" -R '^FileDialogs\.' --output-on-failure >"$tmp.log" 2>&1 ||
  { cat "$tmp.log"; rm -f "$tmp.log"; exit 2; }
rm -f "$tmp.log"
left=$(cd "$home" && find . -type f | sed 's#^\./##')
if [ -n "$left" ]; then
  echo "home_test: the file dialog tests wrote into HOME: $left"
  exit 1
fi
echo "home_test: nothing written into HOME"
