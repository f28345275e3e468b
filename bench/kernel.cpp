// Kernel objects that nothing shares: each thread sets, waits on and resets
// an event of its own. The calls per second of 8 such threads against one
// show whether independent objects slow each other down (items: calls).
//
//   bench_kernel --benchmark_filter=PrivateEvent
#include <benchmark/benchmark.h>

#include "platform/kernel.h"

namespace {

void BM_PrivateEvent(benchmark::State& state) {
  const THandle event = CreateEvent(true, false, "");
  for (auto _ : state) {
    SetEvent(event);
    benchmark::DoNotOptimize(WaitForSingleObject(event, 0));
    ResetEvent(event);
  }
  CloseHandle(event);
  state.SetItemsProcessed(state.iterations() * 3);
}

// The same with an auto-reset event and a two-object wait-any, as a
// container's take does it.
void BM_PrivateEventPair(benchmark::State& state) {
  const THandle handles[2] = {CreateEvent(false, false, ""), CreateEvent(true, false, "")};
  for (auto _ : state) {
    SetEvent(handles[1]);
    benchmark::DoNotOptimize(WaitForMultipleObjects(2, handles, false, 0));
    ResetEvent(handles[1]);
  }
  for (THandle h : handles) CloseHandle(h);
  state.SetItemsProcessed(state.iterations() * 3);
}

}  // namespace

BENCHMARK(BM_PrivateEvent)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_PrivateEventPair)->Threads(1)->Threads(8)->UseRealTime();

BENCHMARK_MAIN();
