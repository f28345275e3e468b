#!/usr/bin/env bash
# scripts/fresh-tmp: a command that cleans up passes in a folder of its own,
# which is gone afterwards; a failing command fails; one that leaves files,
# folders or a detached process fails, naming each, and the process is stopped.
set -u
tool=$(cd "$(dirname "$0")/.." && pwd)/fresh-tmp
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

folder=$("$tool" bash -c 'f=$(mktemp) && rm "$f" && printf %s "$TMPDIR"') || fail "a command that removes what it made failed"
[ -n "$folder" ] && [ "$folder" != "${TMPDIR:-/tmp}" ] || fail "the command did not get a folder of its own: '$folder'"
[ ! -e "$folder" ] || fail "the folder $folder is still there"

"$tool" false 2>/dev/null && fail "a failing command passed"

out=$("$tool" bash -c 'mkdir "$TMPDIR/kept" && touch "$TMPDIR/kept/a" "$TMPDIR/b"' 2>&1) && fail "files left behind passed"
for name in kept kept/a b; do
  grep -qx "  $name" <<<"$out" || fail "'$name' is not listed: $out"
done

marker=fresh-tmp-test-$$
out=$("$tool" bash -c "setsid bash -c 'exec -a $marker sleep 300' </dev/null >/dev/null 2>&1 &" 2>&1) &&
  fail "a detached process left running passed"
grep -q "$marker" <<<"$out" || fail "the process is not listed: $out"
sleep 0.5
! pgrep -f "^$marker" >/dev/null || {
  fail "the process still runs"
  pkill -f "^$marker"
}

# The runtime folder fresh-tmp hands out (XDG_RUNTIME_DIR unset, as on CI) is checked too.
out=$(env -u XDG_RUNTIME_DIR "$tool" bash -c 'touch "$XDG_RUNTIME_DIR/left"' 2>&1) &&
  fail "a file left in the runtime folder passed"
grep -qx "  left" <<<"$out" || fail "the runtime folder's file is not listed: $out"

# The child of a detached process it kills is stopped as well.
marker=fresh-tmp-test-child-$$
"$tool" bash -c "setsid bash -c '(exec -a $marker sleep 300) & wait' </dev/null >/dev/null 2>&1 &" >/dev/null 2>&1 &&
  fail "a detached process and its child left running passed"
sleep 0.5
! pgrep -f "^$marker" >/dev/null || {
  fail "the killed process's child still runs"
  pkill -f "^$marker"
}

[ $failures -eq 0 ] && echo "fresh-tmp: all cases pass"
exit $((failures > 0))
