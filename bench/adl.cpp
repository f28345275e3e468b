// Reading 1 MB of generated ADL 1.2 into the archetype model against
// scanning the same text only, in one run; prints the time ratio at the end
// (target <= 10).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "archetypes/model/archetype.h"
#include "archetypes/model/factory.h"
#include "archetypes/reading/adl12parser.h"
#include "archetypes/reading/adlscanner.h"
#include "bench/support/ratioreporter.h"

namespace {

// Bounds the generated definition and term parts together; the fixed header and ontology wrapper
// come on top, so the text ends slightly above this.
constexpr size_t kBytes = 1'000'000;

// An observation with as many constrained elements, and their terms, as
// fill a megabyte.
const std::string& Text() {
  static const std::string text = [] {
    std::string definition, terms;
    // Starts at 1 because at0000 already names the concept and the root node. An element and its
    // term take about 260 bytes, so the loop ends after some 3,800 of them.
    for (int i = 1; definition.size() + terms.size() < kBytes; ++i) {
      char code[16];
      // Pads to four digits, so 7 becomes at0007. The same code goes into the definition and the
      // terms, which ties each element to its text.
      std::snprintf(code, sizeof code, "at%04d", i);
      definition += std::string("      ELEMENT[") + code + "] occurrences matches {0..1} matches {\n"
                    "        value matches {|0..300|}\n"
                    "        units matches {\"mm[Hg]\", \"kPa\"}\n"
                    "      }\n";
      terms += std::string("        [\"") + code + "\"] = <\n"
               "          text = <\"Element " + std::to_string(i) + "\">\n"
               "          description = <\"A reading of element " + std::to_string(i) + "\">\n"
               "        >\n";
    }
    return "archetype (adl_version=1.4)\n  openEHR-EHR-OBSERVATION.generated.v1\nconcept\n  [at0000]\n"
           "description\n  lifecycle_state = <\"Draft\">\n"
           "definition\n  OBSERVATION[at0000] matches {\n"
           "    items cardinality matches {0..*; unordered} matches {\n" +
           definition + "    }\n  }\n" +
           "ontology\n  term_definitions = <\n    [\"en\"] = <\n      items = <\n" + terms + "      >\n    >\n  >\n";
  }();
  return text;
}

// Parse leaves its result in the factory behind GetADLFactory, from which TakeArchetype fetches
// it. The reset before parsing gives every pass a fresh start.
void BM_ReadADL(benchmark::State& state) {
  for (auto _ : state) {
    ResetADLFactory();
    TADL12Parser parser(Text());
    parser.Parse();
    Ref<IArchetype> archetype;
    GetADLFactory()->TakeArchetype(archetype);
    ResetADLFactory();
    benchmark::DoNotOptimize(archetype.get());
  }
  state.SetBytesProcessed(state.iterations() * Text().size());
}

// Builds a new scanner per pass and pulls tokens up to kADLEnd without any model, which makes it
// the baseline for the read.
void BM_ScanADL(benchmark::State& state) {
  for (auto _ : state) {
    TADLScanner scanner(Text());
    size_t tokens = 0;
    while (scanner.Next() != kADLEnd) ++tokens;
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(state.iterations() * Text().size());
}

BENCHMARK(BM_ReadADL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanADL)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The keys are the names BENCHMARK derives from the functions; renaming a function without its
  // key here drops the ratio line.
  const auto read = reporter.times.find("BM_ReadADL");
  const auto scan = reporter.times.find("BM_ScanADL");
  // A benchmark filter on the command line can leave out either run, and a zero scan time cannot
  // be a divisor; in both cases no ratio is printed.
  if (read != reporter.times.end() && scan != reporter.times.end() && scan->second > 0)
    std::printf("BM_ReadADL / BM_ScanADL time ratio: %.2f (target <= 10)\n", read->second / scan->second);
  benchmark::Shutdown();
  return 0;
}
