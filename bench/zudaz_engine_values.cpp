// The framework ZUDAZ engine's Integer addition against plain extended
// adds: 10^6 GenericAdd calls (each answers a new Integer) and 10^6
// long double additions in the same run. Divide the two times per item for
// the ratio.
#include <benchmark/benchmark.h>

#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"

namespace {
constexpr int kAdds = 1000000;

void BM_EngineIntegerGenericAdd(benchmark::State& state) {
  Zudaz::RegisterZudazTypes();
  Ref<ZudazTypes::IOCLAny> one = ZudazDatatypes::TOCLInteger::CreateWithValue(1);
  for (auto _ : state) {
    Ref<ZudazTypes::IOCLAny> sum = ZudazDatatypes::TOCLInteger::CreateWithValue(0);
    for (int i = 0; i < kAdds; ++i) sum = sum->GenericAdd(one);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kAdds);
}

void BM_LongDoubleAdd(benchmark::State& state) {
  for (auto _ : state) {
    long double sum = 0;
    long double one = 1;
    for (int i = 0; i < kAdds; ++i) {
      sum += one;
      benchmark::DoNotOptimize(sum);
    }
  }
  state.SetItemsProcessed(state.iterations() * kAdds);
}

BENCHMARK(BM_EngineIntegerGenericAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongDoubleAdd)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
