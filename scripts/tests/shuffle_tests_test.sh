#!/usr/bin/env bash
# scripts/shuffle-tests passes a program that runs every test it is handed
# and exits 0, and fails one that exits 0 having run only some of them.
set -u
tool=$(cd "$(dirname "$0")/.." && pwd)/shuffle-tests
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A "program" that prints the run line of each test named in its filter, or only of the first.
mkdir "$work/all" "$work/some"
for kind in all some; do
  if [ $kind = all ]; then
    body='f=${1#--gtest_filter=}; for t in ${f//:/ }; do echo "[ RUN      ] $t"; done'
  else
    body='f=${1#--gtest_filter=}; echo "[ RUN      ] ${f%%:*}"'
  fi
  printf '#!/usr/bin/env bash\n%s\n' "$body" >"$work/$kind/program"
  chmod +x "$work/$kind/program"
  printf 'add_test(A.one "%s" "--gtest_filter=A.one")\nadd_test(A.two "%s" "--gtest_filter=A.two")\n' \
    "$work/$kind/program" "$work/$kind/program" >"$work/$kind/CTestTestfile.cmake"
done

"$tool" "$work/all" 1 >/dev/null || fail "a program that ran every test failed"
out=$("$tool" "$work/some" 1) && fail "a program that ran one of its two tests passed"
grep -q "1 of 2 tests did not run: A.two" <<<"$out" || fail "the test not run is not named: $out"

[ $failures -eq 0 ] && echo "shuffle-tests: all cases pass"
exit $((failures > 0))
