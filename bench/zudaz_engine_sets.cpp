// The framework ZUDAZ engine's Sets and Bags at 2 000 and 32 000 elements:
// building a Set (each Add looks the element up), the union of two Sets,
// the intersection of two Bags, and a compiled program's union and
// intersection nodes over Sets handed in as Parameter. Membership is
// linear per element, so the time per element ("items_per_second") at
// 32 000 should stay within 20 times that at 2 000 in total time terms:
// compare each benchmark's two sizes.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "framework/core/register.h"
#include "framework/json/register.h"
#include "framework/xml/register.h"
#include "platform/register.h"
#include "zudaz_engine/compiler/zudazparser.h"
#include "zudaz_engine/datatypes/classregistry.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/engine/register.h"

namespace {

using ZudazCollection::IZudazSet;
using ZudazCollection::TOCLBag;
using ZudazCollection::TOCLSet;
using ZudazDatatypes::TOCLInteger;
using ZudazDatatypes::TOCLString;

void Register() {
  static const bool done = [] {
    RegisterPlatform();
    RegisterFrameworkCore();
    RegisterFrameworkJson();
    RegisterFrameworkXml();
    RegisterZudazEngineDatatypes();
    RegisterZudazEngine();
    return true;
  }();
  (void)done;
}

// Laboratory-code-like texts: many share their String hash code.
Ref<ZudazTypes::IOCLAny> Code(int64_t i) {
  return TOCLString::CreateWithText(std::to_string(1000 + i % 9000) + "-" + std::to_string(i / 9000));
}

Ref<IZudazSet> SetOf(int64_t from, int64_t n, bool texts) {
  Ref<IZudazSet> s = TOCLSet::Create();
  for (int64_t i = from; i < from + n; ++i) s->Add(texts ? Code(i) : TOCLInteger::CreateWithValue(i));
  return s;
}

void BM_BuildSetOfIntegers(benchmark::State& state) {
  Register();
  for (auto _ : state) benchmark::DoNotOptimize(SetOf(0, state.range(0), false));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BuildSetOfCodes(benchmark::State& state) {
  Register();
  for (auto _ : state) {
    Ref<IZudazSet> s = SetOf(0, state.range(0), true);
    if (s->Count() != state.range(0)) throw std::runtime_error("distinct codes merged");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SetUnion(benchmark::State& state) {
  Register();
  const int64_t n = state.range(0);
  Ref<IZudazSet> a = SetOf(0, n, true), b = SetOf(n / 2, n, true);
  for (auto _ : state) benchmark::DoNotOptimize(a->Union(b));
  state.SetItemsProcessed(state.iterations() * 2 * n);
}

void BM_BagIntersection(benchmark::State& state) {
  Register();
  const int64_t n = state.range(0);
  Ref<ZudazTypes::IOCLBag> a = TOCLBag::Create(), b = TOCLBag::Create();
  for (int64_t i = 0; i < n; ++i) {
    a->Add(TOCLInteger::CreateWithValue(i));
    b->Add(TOCLInteger::CreateWithValue(i + n / 2));
  }
  for (auto _ : state) benchmark::DoNotOptimize(a->Intersection(b));
  state.SetItemsProcessed(state.iterations() * 2 * n);
}

// A compiled program: two Set literals of laboratory codes (half of them
// shared) built on every run, then the union and intersection nodes.
std::string SetLiteral(int64_t from, int64_t n) {
  std::string text = "Set{";
  for (int64_t i = from; i < from + n; ++i) text += (i > from ? ", '" : "'") + Code(i)->AsString() + "'";
  return text + "}";
}

void BM_ProgramUnionAndIntersection(benchmark::State& state) {
  Register();
  const int64_t n = state.range(0);
  Ref<ZudazParser::IZudazParser> parser = ZudazParser::CreateZudazParser();
  parser->Parse("let a = " + SetLiteral(0, n) + " let b = " + SetLiteral(n / 2, n) +
                " a->union(b)->size() + a->intersection(b)->size()");
  for (auto _ : state) {
    Ref<ZudazTypes::IOCLAny> result;
    parser->Execute(result);
    if (!result || result->AsString() != std::to_string(2 * n)) throw std::runtime_error("wrong sizes");
  }
  state.SetItemsProcessed(state.iterations() * 2 * n);
}

}  // namespace

BENCHMARK(BM_BuildSetOfIntegers)->Arg(2000)->Arg(32000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildSetOfCodes)->Arg(2000)->Arg(32000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetUnion)->Arg(2000)->Arg(32000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BagIntersection)->Arg(2000)->Arg(32000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramUnionAndIntersection)->Arg(2000)->Arg(32000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
