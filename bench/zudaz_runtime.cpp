// The value runtime: registering a generated model of 1 000 types
// against its first 250 (the registry's lookups are indexed, so the cost
// grows with the model, not with its square), and calls by slot against
// direct virtual calls of the same methods.
#include <benchmark/benchmark.h>

#include "synmodel/TSyn2.h"
#include "synmodel/TSyn3.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/runtime/slotcall.h"

namespace {

void BM_RegisterModel(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    InitOCLClassRegistry();
    state.ResumeTiming();
    RegisterSynModel(n);
  }
  state.counters["types/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
  ReleaseOCLClassRegistry();
}
BENCHMARK(BM_RegisterModel)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

// A value of the third class of a chain and the slots of its getter and
// two-argument method.
struct TCallFixture {
  TCallFixture() {
    InitOCLClassRegistry();
    RegisterSynModel(50);
    node = Ref<ISyn2>(new TSyn2);
    link = Ref<ISyn3>(new TSyn3);
    node->Setlink2(link);
    receiver = node;
    Ref<IRTTIProperty> property = Supports<IRTTIProperty>(TSyn2::ClassSymbol->Lookup("link2", IRTTIProperty::IID));
    getter = property->GetGetterIndex();
    Ref<IRTTIMethod> method = Supports<IRTTIMethod>(TSyn2::ClassSymbol->Lookup("merge2", IRTTIMethod::IID));
    merge = method->GetSlotIndex();
  }
  ~TCallFixture() { ReleaseOCLClassRegistry(); }
  Ref<ISyn2> node;
  Ref<ISyn3> link;
  Ref<IOCLAny> receiver;
  int32_t getter = 0, merge = 0;
};

void BM_GetterDirect(benchmark::State& state) {
  TCallFixture f;
  for (auto _ : state) {
    Ref<ISyn3> result = f.node->Getlink2();
    benchmark::DoNotOptimize(result.get());
  }
}
BENCHMARK(BM_GetterDirect);

void BM_GetterBySlot(benchmark::State& state) {
  TCallFixture f;
  for (auto _ : state) {
    Ref<IOCLAny> result;
    CallSlotGetter(f.receiver, f.getter, result);
    benchmark::DoNotOptimize(result.get());
  }
}
BENCHMARK(BM_GetterBySlot);

void BM_MethodDirect(benchmark::State& state) {
  TCallFixture f;
  for (auto _ : state) {
    Ref<ISyn2> result = f.node->merge2(f.node, f.link);
    benchmark::DoNotOptimize(result.get());
  }
}
BENCHMARK(BM_MethodDirect);

void BM_MethodBySlot(benchmark::State& state) {
  TCallFixture f;
  const Ref<IOCLAny> args[] = {f.receiver, f.receiver, Ref<IOCLAny>(f.link)};
  for (auto _ : state) {
    Ref<IOCLAny> result;
    CallSlotMethod(args, 2, f.merge, result);
    benchmark::DoNotOptimize(result.get());
  }
}
BENCHMARK(BM_MethodBySlot);

}  // namespace

BENCHMARK_MAIN();
