// The framework ZUDAZ engine's values against plain C++ in the same run:
// 10^6 Integer GenericAdd calls (each answers a new Integer) against 10^6
// long double additions, and the collections' "sort" of 10^5 Integers
// against std::sort of the same numbers. Divide each pair's times for the
// ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/runtime/registertypes.h"
#include "zudaz_engine/datatypes/numbers.h"

namespace {
constexpr int kAdds = 1000000;
constexpr int kSorted = 100000;

std::vector<int64_t> Shuffled() {
  std::vector<int64_t> v(kSorted);
  std::mt19937_64 random(7);
  for (int64_t& x : v) x = static_cast<int64_t>(random() % 1000000);
  return v;
}

void BM_EngineSequenceSort(benchmark::State& state) {
  Zudaz::RegisterZudazTypes();
  const std::vector<int64_t> numbers = Shuffled();
  // Made, and the last one freed, outside the timed part: freeing 10^5
  // values is no part of sorting them.
  Ref<ZudazTypes::IOCLSequence> s;
  for (auto _ : state) {
    state.PauseTiming();
    s = ZudazCollection::TOCLSequence::Create();
    for (int64_t x : numbers) s->Add(ZudazDatatypes::TOCLInteger::CreateWithValue(x));
    state.ResumeTiming();
    s->Sort();
    benchmark::DoNotOptimize(s);
  }
  s = nullptr;  // after the loop: not timed
}

void BM_StdSort(benchmark::State& state) {
  const std::vector<int64_t> numbers = Shuffled();
  std::vector<int64_t> v;
  for (auto _ : state) {
    state.PauseTiming();
    v = numbers;
    state.ResumeTiming();
    std::sort(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
  }
}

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
BENCHMARK(BM_EngineSequenceSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSort)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
