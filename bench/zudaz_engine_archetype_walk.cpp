// An archetype result read into the engine's collections: one OBR, one
// archetype OBX and its details, each detail an OBX of its own, walked by
// TOCLComboToCollection as a rule over the message sees it. At 400, 4,000
// and 40,000 details (10 times apart) the time per detail ("us_per_detail")
// stays about the same when the walk is linear in the message; a walk that
// scans the objects made so far for each detail grows it tenfold per step.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/frameworkmain.h"
#include "hl7/core/register.h"
#include "hl7/segments/register.h"
#include "terminology/expressions/register.h"
#include "zudaz/units/register.h"
#include "zudaz_engine/clinical/combotocollection.h"
#include "zudaz_engine/datatypes/classregistry.h"
#include "zudaz_engine/engine/register.h"
#include "zudaz_engine/engine/registertypes.h"

namespace {

std::string ArchetypeResult(int details) {
  std::string text = "MSH|^~\\&|LAB|NORTH|APP|EAST|20100101120000||ORU^R01|1|P|2.3.1\r"
                     "OBR|1|||P^Panel^L|||20100102\r"
                     "OBX|1|ST|ARCHETYPE^Archetype^L|1|openEHR-EHR-OBSERVATION.x.v1\r";
  for (int d = 0; d < details; ++d)
    text += "OBX|" + std::to_string(d + 2) + "|NM|S" + std::to_string(d) + "^S^L|1." + std::to_string(d + 1) + "|1\r";
  return text;
}

void BM_ArchetypeResultWalk(benchmark::State& state) {
  const int details = static_cast<int>(state.range(0));
  const std::string text = ArchetypeResult(details);
  for (auto _ : state) {
    Ref<Zudaz::TOCLComboToCollection> collections(new Zudaz::TOCLComboToCollection);
    benchmark::DoNotOptimize(collections->LoadFromText(text));
  }
  state.SetItemsProcessed(state.iterations() * details);
  state.counters["us_per_detail"] = benchmark::Counter(static_cast<double>(state.iterations()) * details,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                       benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_ArchetypeResultWalk)->Arg(400)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksInFramework(argc, argv, "bench_zudaz_engine_archetype_walk", [] {
    RegisterHL7Core();
    RegisterHL7Segments();
    RegisterTerminologyExpressions();
    RegisterZudazUnits();
    RegisterZudazEngineDatatypes();
    RegisterZudazEngine();
    Zudaz::RegisterZudazTypes();
  });
}
