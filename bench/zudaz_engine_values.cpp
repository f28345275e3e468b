// The framework ZUDAZ engine's values against plain C++ in the same run:
// 10^6 Integer GenericAdd calls (each answers a new Integer) against 10^6
// long double additions, and the collections' "sort" of 10^5 Integers
// against std::sort of the same numbers. Divide each pair's times for the
// ratio. BM_EngineAddAgainstPlainAdd times the pairs itself, in CPU time:
// GenericAdd (generic_add_over_plain) and the tree's "+" node over two
// Integers, whose answer the node reuses (tree_add_over_plain, target <= 4),
// against the long double additions, and both against Lua 5.4's
// `s = s + one` loop where its headers are installed (add_over_lua and
// tree_add_over_lua, target <= 2).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <random>
#include <vector>

#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/engine/registertypes.h"
#include "zudaz_engine/tree/expr.h"
#include "zudaz_engine/types/registry.h"

#ifdef ZUDAZ_BENCH_LUA
#include <lua.hpp>

#include <stdexcept>
#endif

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

#ifdef ZUDAZ_BENCH_LUA
// Lua 5.4 adding one to a sum kAdds times, its integers boxed in its own
// values as the engine's are.
class TLuaAdd {
 public:
  TLuaAdd() : state_(luaL_newstate()) {
    static const char* const kProgram = R"(
      function add(n, one)
        local s = 0
        for _ = 1, n do s = s + one end
        return s
      end
    )";
    if (luaL_dostring(state_, kProgram) != LUA_OK) throw std::runtime_error(lua_tostring(state_, -1));
  }
  ~TLuaAdd() { lua_close(state_); }
  TLuaAdd(const TLuaAdd&) = delete;
  TLuaAdd& operator=(const TLuaAdd&) = delete;
  int64_t Run(int64_t n) {
    lua_getglobal(state_, "add");
    lua_pushinteger(state_, n);
    lua_pushinteger(state_, 1);
    if (lua_pcall(state_, 2, 1, 0) != LUA_OK) throw std::runtime_error(lua_tostring(state_, -1));
    const int64_t result = lua_tointeger(state_, -1);
    lua_pop(state_, 1);
    return result;
  }

 private:
  lua_State* state_;
};
#endif

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_EngineAddAgainstPlainAdd(benchmark::State& state) {
  Zudaz::RegisterZudazTypes();
  using ZudazDatatypes::TOCLInteger;
  Ref<ZudazTypes::IOCLAny> one = TOCLInteger::CreateWithValue(1);
  Ref<ZudazExpressions::IZudazExpression> left(new ZudazExpr::TZudazLiteral(TOCLInteger::CreateWithValue(41)));
  Ref<ZudazExpressions::IZudazExpression> right(new ZudazExpr::TZudazLiteral(one));
  Ref<ZudazExpressions::IZudazExpression> add(
      new ZudazExpr::TZudazGenericAdd(left, ZudazRegistration::GetZudazRegistry()->Find("Integer"), right));
  ZudazExpr::TZudazExpression* node = ZudazExpr::AsTreeNode(add);
  double generic = 0, tree = 0, plain = 0, lua = 0;
#ifdef ZUDAZ_BENCH_LUA
  TLuaAdd luaAdd;
#endif
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    Ref<ZudazTypes::IOCLAny> sum = TOCLInteger::CreateWithValue(0);
    for (int i = 0; i < kAdds; ++i) sum = sum->GenericAdd(one);
    benchmark::DoNotOptimize(sum);
    const double t1 = ThreadSeconds();
    int64_t total = 0;
    for (int i = 0; i < kAdds; ++i) {
      Ref<ZudazTypes::IOCLAny> holder;
      bool lasting = false;
      int64_t value = 0;
      ZudazDatatypes::ExactInteger(node->EvaluateHeld(holder, lasting))->GetDefinedInt64(value);
      total += value;
    }
    benchmark::DoNotOptimize(total);
    const double t2 = ThreadSeconds();
    long double plainSum = 0;
    const long double plainOne = 1;
    for (int i = 0; i < kAdds; ++i) {
      plainSum += plainOne;
      benchmark::DoNotOptimize(plainSum);
    }
    const double t3 = ThreadSeconds();
#ifdef ZUDAZ_BENCH_LUA
    const int64_t luaSum = luaAdd.Run(kAdds);
    const double t4 = ThreadSeconds();
    if (luaSum != kAdds) state.SkipWithError("Lua's sum is wrong");
    lua += t4 - t3;
#endif
    if (sum->AsString() != std::to_string(kAdds) || total != int64_t{42} * kAdds)
      state.SkipWithError("the engine's sums are wrong");
    generic += t1 - t0;
    tree += t2 - t1;
    plain += t3 - t2;
  }
  const double adds = static_cast<double>(state.iterations()) * kAdds;
  state.counters["generic_add_ns"] = generic / adds * 1e9;
  state.counters["tree_add_ns"] = tree / adds * 1e9;
  state.counters["plain_add_ns"] = plain / adds * 1e9;
  state.counters["generic_add_over_plain"] = plain > 0 ? generic / plain : 0;
  state.counters["tree_add_over_plain"] = plain > 0 ? tree / plain : 0;
  if (lua > 0) {
    state.counters["lua_add_ns"] = lua / adds * 1e9;
    state.counters["add_over_lua"] = generic / lua;
    state.counters["tree_add_over_lua"] = tree / lua;
  }
}

BENCHMARK(BM_EngineAddAgainstPlainAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineIntegerGenericAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongDoubleAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineSequenceSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSort)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
