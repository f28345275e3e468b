#!/usr/bin/env bash
# Tests that bound a conversation or a child's work in time pass when their
# core is shared with other work (a build, a second test run): each test of
# the table runs RUNS times on one core that HOGS busy loops also run on,
# each run with a fresh TMPDIR. Fails when any run fails or runs no test.
#   loaded_core_test.sh BUILD_DIR [RUNS] [HOGS] [CORE]
#   (defaults: 10 runs, 48 busy loops, the last core this shell may use)
set -u
build=$(cd "$1" && pwd)
runs=${2:-10}
hogs=${3:-48}
core=${4:-$(taskset -cp $$ | sed 's/.*: //' | tr ',' '\n' | tail -1 | sed 's/.*-//')}
tests=(
  "framework/net/framework_net_tests TslTLS.SilentServerEndsAfterTheTimeout"
  "framework/net/framework_net_tests TslTLS.AServerThatDoesNotSpeakTLSFailsTheHandshakeInTime"
  "hl7/processing/hl7_processing_request_tests STFCacheTest.ASaveKilledHalfwayLeavesAWholeFile"
  "framework/log/framework_log_tests CsLogTest.DestructionWritesTheQueuedRecordsInOrder"
  "framework/log/framework_log_tests CsLogTest.ASlowDrainEndsAtItsBoundAndDropsTheRest"
  "platform/platform_tests Thread.TerminateAsksExecuteToStop"
  "transport/transport_offline_tests OfflineReplyTest.AStatusThatSaysTryLaterLeavesTheMessagesQueuedUntilTheServerTakesThem"
)
pids=()
stop() { [ ${#pids[@]} -eq 0 ] || kill "${pids[@]}" 2>/dev/null; }
trap stop EXIT
for _ in $(seq "$hogs"); do
  taskset -c "$core" bash -c 'while :; do :; done' &
  pids+=($!)
done
failed=0
for row in "${tests[@]}"; do
  read -r program filter <<<"$row"
  bad=0
  for _ in $(seq "$runs"); do
    tmp=$(mktemp -d)
    if ! (cd "$(dirname "$build/$program")" &&
          TMPDIR=$tmp taskset -c "$core" "$build/$program" --gtest_filter="$filter" >"$tmp.log" 2>&1) ||
       ! grep -q '^\[  PASSED  \] 1 test\.' "$tmp.log"; then
      bad=$((bad + 1))
      [ $bad -eq 1 ] && grep -E 'Failure|exception|actual|Which is|PASSED' "$tmp.log" | head -4 | sed 's/^/    /'
    fi
    rm -rf "$tmp" "$tmp.log"
  done
  echo "$filter: $bad of $runs runs failed on core $core beside $hogs busy loops"
  [ $bad -eq 0 ] || failed=1
done
exit $failed
