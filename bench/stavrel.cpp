// Registering the record service's 420 classes against making the registry
// with its System classes, per member registered, in the same run (the
// target: at most three times the System classes' cost per member; it runs
// at every plug-in start).
#include <benchmark/benchmark.h>

#include "emr_service/StavrelIntf.h"
#include "platform/dialogs.h"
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

benchmark::Counter PerMember(int64_t members) {
  return benchmark::Counter(static_cast<double>(members),
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_InitOCLClassRegistry(benchmark::State& state) {
  TDiagnosticHook quiet = SetDiagnosticHook([](const std::string&) {});
  for (auto _ : state) InitOCLClassRegistry();
  state.counters["members"] = static_cast<double>(RecordsFrom(0));
  state.counters["per member"] = PerMember(RecordsFrom(0));
  ReleaseOCLClassRegistry();
  SetDiagnosticHook(quiet);
}
BENCHMARK(BM_InitOCLClassRegistry)->Unit(benchmark::kMillisecond);

void BM_RegisterStavrelClasses(benchmark::State& state) {
  TDiagnosticHook quiet = SetDiagnosticHook([](const std::string&) {});
  int64_t members = 0;
  for (auto _ : state) {
    state.PauseTiming();
    InitOCLClassRegistry();
    const size_t system = OCLClassRegistry().EntryCount();
    state.ResumeTiming();
    stavrel::RegisterStavrelClasses();
    state.PauseTiming();
    members = RecordsFrom(system);
    state.ResumeTiming();
  }
  state.counters["members"] = static_cast<double>(members);
  state.counters["per member"] = PerMember(members);
  stavrel::ReleaseStavrelClasses();
  ReleaseOCLClassRegistry();
  SetDiagnosticHook(quiet);
}
BENCHMARK(BM_RegisterStavrelClasses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
