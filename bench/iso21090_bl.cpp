// BL's and against the runtime Boolean's _AND_ it hands the values to: the
// BL makes one object per operator around the shared answer (the target:
// at most three times the Boolean's cost). BM_BLAndAgainstBooleanAnd runs
// 10^6 of each in every iteration and reports the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "iso21090/TBL.h"
#include "iso21090/iso21090.h"
#include "platform/dialogs.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/registry.h"

namespace {

constexpr int kOperations = 1000000;

// The registry the shared Booleans and the BL class live in.
// The registration's diagnostic lines stay out of the report.
struct TRegistry {
  TRegistry() {
    saved = SetDiagnosticHook([](const std::string&) {});
    InitOCLClassRegistry();
    RegisterIsoDatatypeClasses();
  }
  ~TRegistry() {
    ReleaseOCLClassRegistry();
    SetDiagnosticHook(saved);
  }
  TDiagnosticHook saved;
};

Ref<TBL> BL(bool v) { return TBL::CreateValued(TOCLBoolean::FromBoolean(v)); }

void BM_BooleanAnd(benchmark::State& state) {
  TRegistry registry;
  const Ref<IOCLBoolean> t = TOCLBoolean::FromBoolean(true), f = TOCLBoolean::FromBoolean(false);
  bool flip = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t->_AND_(flip ? f : t));
    flip = !flip;
  }
}
BENCHMARK(BM_BooleanAnd);

void BM_BLAnd(benchmark::State& state) {
  TRegistry registry;
  const Ref<TBL> t = BL(true), f = BL(false);
  bool flip = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t->opAND(flip ? f : t));
    flip = !flip;
  }
}
BENCHMARK(BM_BLAnd);

// What any new runtime value costs, the object the BL operators make one of.
void BM_NewRuntimeInteger(benchmark::State& state) {
  TRegistry registry;
  int64_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(TOCLInteger::Create(++i));
}
BENCHMARK(BM_NewRuntimeInteger);

template <class F>
double SecondsOf(F&& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_BLAndAgainstBooleanAnd(benchmark::State& state) {
  TRegistry registry;
  const Ref<IOCLBoolean> bt = TOCLBoolean::FromBoolean(true), bf = TOCLBoolean::FromBoolean(false);
  const Ref<TBL> t = BL(true), f = BL(false);
  double boolean = 0, bl = 0;
  for (auto _ : state) {
    boolean += SecondsOf([&] {
      for (int i = 0; i < kOperations; ++i) benchmark::DoNotOptimize(bt->_AND_(i & 1 ? bf : bt));
    });
    bl += SecondsOf([&] {
      for (int i = 0; i < kOperations; ++i) benchmark::DoNotOptimize(t->opAND(i & 1 ? f : t));
    });
  }
  const double n = static_cast<double>(state.iterations()) * kOperations;
  state.counters["Boolean ns/op"] = boolean / n * 1e9;
  state.counters["BL ns/op"] = bl / n * 1e9;
  state.counters["ratio"] = bl / boolean;
}
BENCHMARK(BM_BLAndAgainstBooleanAnd)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
