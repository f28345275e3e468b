// Registering the ISO 21090 classes against making the registry with its
// System classes, per member registered (the target: at most three times the
// System classes' cost per member).
#include <benchmark/benchmark.h>

#include "iso21090/iso21090.h"
#include "zudaz/runtime/registry.h"

namespace {

// The own members of a registration: the records of every entry added.
int64_t RecordsFrom(size_t firstEntry) {
  int64_t n = 0;
  TOCLClassRegistry& r = OCLClassRegistry();
  for (size_t i = firstEntry; i < r.EntryCount(); ++i)
    if (Ref<IRTTIClass> cls = r.Entry(i).Class)
      if (const TRTTIInterfaceInfo* info = cls->GetTypeInfo()) n += info->recordCount;
  return n;
}

void BM_InitOCLClassRegistry(benchmark::State& state) {
  for (auto _ : state) InitOCLClassRegistry();
  state.counters["members"] = static_cast<double>(RecordsFrom(0));
  state.counters["per member"] = benchmark::Counter(static_cast<double>(RecordsFrom(0)),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
  ReleaseOCLClassRegistry();
}
BENCHMARK(BM_InitOCLClassRegistry)->Unit(benchmark::kMillisecond);

void BM_RegisterIsoDatatypeClasses(benchmark::State& state) {
  int64_t members = 0;
  for (auto _ : state) {
    state.PauseTiming();
    InitOCLClassRegistry();
    const size_t system = OCLClassRegistry().EntryCount();
    state.ResumeTiming();
    RegisterIsoDatatypeClasses();
    state.PauseTiming();
    members = RecordsFrom(system);
    state.ResumeTiming();
  }
  state.counters["members"] = static_cast<double>(members);
  state.counters["per member"] = benchmark::Counter(static_cast<double>(members),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
  ReleaseOCLClassRegistry();
}
BENCHMARK(BM_RegisterIsoDatatypeClasses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
