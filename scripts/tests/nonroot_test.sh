#!/usr/bin/env bash
# The tests pass for a user who is not root (scripts/test "as root or with
# sudo": with sudo, CTest runs as the user). Run as root: runs the tests that
# give a file away or check ownership as uid 65534 (nobody), their files under
# a TMPDIR of that user, HOME a folder that does not exist.
#   nonroot_test.sh BUILD_DIR
set -u
build=$(cd "$1" && pwd)
[ "$(id -u)" -eq 0 ] || { echo "nonroot_test: run as root (it starts the tests as uid 65534)"; exit 2; }
# In /tmp, not under TMPDIR: the folders above TMPDIR (fresh-tmp's) may be closed to that user.
tmp=$(mktemp -d -p /tmp nonroot-XXXXXX)
chmod 777 "$tmp"
trap 'rm -rf "$tmp"' EXIT
tests=(
  "terminology/snomed/terminology_snomed_tests SnomedRequests.UnsafeTemporaryFoldersAreRefused"
)
failed=0
for row in "${tests[@]}"; do
  read -r program filter <<<"$row"
  out=$(cd "$(dirname "$build/$program")" &&
        setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/nonexistent TMPDIR="$tmp" \
          "$build/$program" --gtest_filter="$filter" 2>&1)
  if [ $? -ne 0 ]; then
    failed=1
    echo "$filter failed as uid 65534:"
    { grep -E 'Skipped|Failure|Which is|user' <<<"$out" || tail -5 <<<"$out"; } | head -8 | sed 's/^/    /'
  else
    echo "$filter passed as uid 65534"
  fi
done
exit $failed
