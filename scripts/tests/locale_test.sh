#!/usr/bin/env bash
# The tests pass under any locale a user may have: runs, through CTest (so a
# test's own ENVIRONMENT counts), the tests that write a date through the
# process's date settings or read numbers back with LANG and LC_ALL set to
# de_DE.UTF-8, a locale with another date form and a decimal comma (a locale
# made for the run with localedef into a folder of its own, so nothing is
# installed). Fails when one of them fails.
#   locale_test.sh BUILD_DIR
set -u
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
localedef -i de_DE -f UTF-8 "$work/de_DE.UTF-8" 2>/dev/null ||
  { echo "locale_test: localedef cannot make de_DE.UTF-8 (package locales)"; exit 2; }
tests=(PITLinesTest.OneLinePerConverter Conversions.RoundTripUnderACommaLocale)
failed=0
for filter in "${tests[@]}"; do
  out=$(TMPDIR=$work LOCPATH=$work LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 \
        ctest --test-dir "$build" -R "^${filter//./\\.}\$" --output-on-failure 2>&1)
  if [ $? -ne 0 ] || ! grep -q "tests passed, 0 tests failed out of 1" <<<"$out"; then
    failed=1
    echo "$filter failed under de_DE.UTF-8:"
    grep -E 'Failure|Which is|ERROR|SUMMARY' <<<"$out" | head -6 | sed 's/^/    /'
  else
    echo "$filter passed under de_DE.UTF-8"
  fi
done
exit $failed
