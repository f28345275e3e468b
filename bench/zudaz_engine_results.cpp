// The values a rule collects from a result message in the framework ZUDAZ
// engine's Sets and Bags, at 1 000, 10 000 and 100 000 results: the
// results' coded values (read from OBX-3, each with an alternate code), the
// results themselves, their quantities (one unit, each its own number) and
// SD values of as many concepts. For each kind, building a Set of the
// values (each Add looks the value up) and the intersection of a Bag of
// them with itself. Membership is linear per element, so the time per
// element ("items_per_second") stays about the same at the three sizes;
// were all values of a kind under one key, the time per element would grow
// tenfold from one size to the next.
#include <benchmark/benchmark.h>

#include <map>
#include <stdexcept>
#include <string>

#include "bench/support/frameworkmain.h"
#include "hl7/core/register.h"
#include "hl7/segments/register.h"
#include "terminology/expressions/register.h"
#include "zudaz/units/register.h"
#include "zudaz_engine/compiler/zudazparser.h"
#include "zudaz_engine/datatypes/classregistry.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/engine/register.h"
#include "zudaz_engine/terminology/snomedct.h"

namespace {

using ZudazCollection::TOCLBag;
using ZudazCollection::TOCLSet;
using ZudazTypes::IOCLCollection;

// A message of n results, each with a test code and an alternate local
// code of its own, and a number of its own in mmol/L.
std::string Message(int n) {
  std::string text = "MSH|^~\\&|LAB|PATHLAB|GP|CLINIC|20240102||ORU^R01|M1|P|2.3.1\rPID|1||123^^^LAB||Smith^Ann\r"
                     "OBR|1||F1|24326-1^Electrolytes^LN|||20240102\r";
  for (int i = 1; i <= n; ++i) {
    const std::string id = std::to_string(i);
    text += "OBX|" + id + "|NM|" + id + "-0^Analyte " + id + "^LN^L" + id + "^Local " + id + "^L||" + id +
            ".5|mmol/L|||||F\r";
  }
  return text;
}

// The collection a program makes over the message of n results.
Ref<IOCLCollection> Collected(int n, const std::string& program) {
  Ref<ZudazParser::IZudazParser> parser = ZudazParser::CreateZudazParser();
  Ref<ZudazTypes::IOCLAny> result;
  Ref<Zudaz::IZudaz> environment;
  parser->RunWithMessage(Message(n), program, result, environment);
  Ref<IOCLCollection> c = Supports<IOCLCollection>(result);
  if (!c || c->Count() != n) throw std::runtime_error("the program did not collect one value a result: " + program);
  return c;
}

// SD values of n concepts.
Ref<IOCLCollection> SnomedValues(int n) {
  Ref<IOCLCollection> c = As<IOCLCollection>(TOCLBag::Create());
  for (int i = 1; i <= n; ++i)
    c->Add(ZudazSnomedCT::TOCLSnomedUtterance::CreateForCode(std::to_string(100000 + i) + "001", "Concept"));
  return c;
}

enum TKind { kCodes, kResults, kQuantities, kSnomed };

// Made once per kind and size: reading a message of 100 000 results takes
// longer than the operations measured.
const Ref<IOCLCollection>& Values(TKind kind, int n) {
  static std::map<std::pair<int, int>, Ref<IOCLCollection>> made;
  Ref<IOCLCollection>& c = made[{kind, n}];
  if (!c) {
    switch (kind) {
      case kCodes: c = Collected(n, "Observation->collect(o | o.code)"); break;
      case kResults: c = Collected(n, "Observation->select(o | true)"); break;
      case kQuantities: c = Collected(n, "Observation->collect(o | o.value)"); break;
      case kSnomed: c = SnomedValues(n); break;
    }
  }
  return c;
}

void BuildSet(benchmark::State& state, TKind kind) {
  const Ref<IOCLCollection>& values = Values(kind, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Ref<ZudazCollection::IZudazSet> s = TOCLSet::Create();
    s->AddAll(values);
    if (s->Count() != values->Count()) throw std::runtime_error("distinct values merged");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void IntersectBag(benchmark::State& state, TKind kind) {
  const Ref<IOCLCollection>& values = Values(kind, static_cast<int>(state.range(0)));
  Ref<ZudazTypes::IOCLBag> bag = TOCLBag::Create();
  bag->AddAll(values);
  for (auto _ : state) {
    Ref<ZudazTypes::IOCLBag> both = bag->Intersection(bag);
    if (both->Count() != values->Count()) throw std::runtime_error("the intersection lost values");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BuildSet, codes, kCodes)->Apply(Sizes);
BENCHMARK_CAPTURE(IntersectBag, codes, kCodes)->Apply(Sizes);
BENCHMARK_CAPTURE(BuildSet, results, kResults)->Apply(Sizes);
BENCHMARK_CAPTURE(IntersectBag, results, kResults)->Apply(Sizes);
BENCHMARK_CAPTURE(BuildSet, quantities, kQuantities)->Apply(Sizes);
BENCHMARK_CAPTURE(IntersectBag, quantities, kQuantities)->Apply(Sizes);
BENCHMARK_CAPTURE(BuildSet, snomed, kSnomed)->Apply(Sizes);
BENCHMARK_CAPTURE(IntersectBag, snomed, kSnomed)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksInFramework(argc, argv, "bench_zudaz_engine_results", [] {
    RegisterHL7Core();
    RegisterHL7Segments();
    RegisterTerminologyExpressions();
    RegisterZudazUnits();
    RegisterZudazEngineDatatypes();
    RegisterZudazEngine();
  });
}
