// A Sequence of 100 000 Integers against std::vector<int64_t>: filling by
// Add, one append (a whole copy: operations never change their receiver),
// sort and includes (linear). Compare each pair's times for the ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "zudaz/runtime/oclcollection.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/registry.h"

namespace {
// Times Sequence operations and their std::vector counterparts over the same pseudo-random
// numbers, so a pair differs only in the container and its element type. Sequence benchmarks first
// hold a TRegistry, then fill their values through Filled; the vector ones need no registry. Apart
// from the two filling benchmarks, input is built before the timed loop.
constexpr int64_t kCount = 100000;

std::vector<int64_t> Numbers() {
  std::vector<int64_t> v(kCount);
  // The fixed seed makes every call return the same numbers, 0 to 999999, repeats possible.
  std::mt19937_64 random(7);
  for (int64_t& x : v) x = static_cast<int64_t>(random() % 1000000);
  return v;
}

// Declare it before any value in a benchmark: locals are destroyed in reverse order, so the values
// go before the registry is released.
struct TRegistry {
  TRegistry() { InitOCLClassRegistry(); }
  ~TRegistry() { ReleaseOCLClassRegistry(); }
};

Ref<IOCLSequence> Filled(const std::vector<int64_t>& numbers) {
  Ref<IOCLSequence> s = Supports<IOCLSequence>(TOCLAny::CreateInstance(OCLSystemClass(scSequence)));
  // Add changes s in place, unlike append and sort, whose answers must be taken from the return
  // value.
  for (int64_t x : numbers) s->Add(TOCLInteger::Create(x));
  return s;
}

void BM_SequenceAdd(benchmark::State& state) {
  TRegistry registry;
  const std::vector<int64_t> numbers = Numbers();
  for (auto _ : state) benchmark::DoNotOptimize(Filled(numbers));
}
void BM_VectorPushBack(benchmark::State& state) {
  const std::vector<int64_t> numbers = Numbers();
  for (auto _ : state) {
    // No reserve, so the time includes the regrowth of the vector.
    std::vector<int64_t> v;
    for (int64_t x : numbers) v.push_back(x);
    benchmark::DoNotOptimize(v.data());
  }
}

void BM_SequenceAppend(benchmark::State& state) {
  TRegistry registry;
  Ref<IOCLSequence> s = Filled(Numbers());
  Ref<IOCLAny> one = TOCLInteger::Create(1);
  for (auto _ : state) benchmark::DoNotOptimize(s->append(one));
}
void BM_VectorCopyAppend(benchmark::State& state) {
  const std::vector<int64_t> numbers = Numbers();
  for (auto _ : state) {
    std::vector<int64_t> copy(numbers);
    copy.push_back(1);
    benchmark::DoNotOptimize(copy.data());
  }
}

void BM_SequenceSort(benchmark::State& state) {
  TRegistry registry;
  Ref<IOCLSequence> s = Filled(Numbers());
  // s keeps its unsorted order, so each iteration sorts the same input.
  for (auto _ : state) benchmark::DoNotOptimize(s->sort());
}
void BM_VectorSort(benchmark::State& state) {
  const std::vector<int64_t> numbers = Numbers();
  for (auto _ : state) {
    // A fresh copy each time; otherwise later iterations would sort sorted numbers.
    std::vector<int64_t> copy(numbers);
    std::sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
  }
}

void BM_SequenceIncludes(benchmark::State& state) {
  TRegistry registry;
  Ref<IOCLSequence> s = Filled(Numbers());
  // Numbers yields nothing below 0, so -1 is never found and the search passes all 100000
  // elements.
  Ref<IOCLAny> missing = TOCLInteger::Create(-1);
  for (auto _ : state) benchmark::DoNotOptimize(s->includes(missing));
}
void BM_VectorFind(benchmark::State& state) {
  const std::vector<int64_t> numbers = Numbers();
  for (auto _ : state) benchmark::DoNotOptimize(std::find(numbers.begin(), numbers.end(), -1));
}
}  // namespace

BENCHMARK(BM_SequenceAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorPushBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SequenceAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorCopyAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SequenceSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SequenceIncludes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorFind)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
