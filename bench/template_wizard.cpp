// The template wizard's expansion: the shipped sample templates as a user
// runs them, and faulty templates refused by the expansion's bounds. A
// refusal costs what the bounds allow, whatever the file asks for: the
// counters report the elements visited, the macro references met and the
// text written per expansion.
#include <benchmark/benchmark.h>

#include <string>

#include "framework/app/register.h"
#include "framework/xml/xmldoc.h"
#include "ide/wizard/templatewizard.h"
#include "platform/register.h"
#include "framework/core/strutils.h"
#include "zudaz/wizardlookup.h"

namespace {

// Macro "m" uses a 64 KiB leaf 64 times (4 MiB, inside the text bound); a
// Checkbox of the template uses "m" `uses` times.
std::string TextInsideAParameter(int uses) {
  std::string xml = "<T><Macro name='leaf'><Code text='" + std::string(64 * 1024, 'x') + "'/></Macro><Macro name='m'>";
  for (int i = 0; i < 64; ++i) xml += "<Macro ref='leaf'/>";
  xml += "</Macro><Template title='t'><Checkbox title='p'>";
  for (int i = 0; i < uses; ++i) xml += "<Macro ref='m'/>";
  return xml + "</Checkbox></Template></T>";
}

// 2,000 root macros and a macro "z" of 2,000 references to a name the file
// lacks, used `uses` times.
std::string MissingMacros(int uses) {
  std::string xml = "<T>";
  for (int i = 0; i < 2000; ++i) xml += "<Macro name='k" + std::to_string(i) + "'/>";
  xml += "<Macro name='z'>";
  for (int i = 0; i < 2000; ++i) xml += "<Macro ref='none'/>";
  xml += "</Macro><Template title='t'>";
  for (int i = 0; i < uses; ++i) xml += "<Macro ref='z'/>";
  return xml + "</Template></T>";
}

// Expands every template of the document on page 0 without a presenter.
void ExpandAll(benchmark::State& state, const std::string& xml) {
  TXMLDoc doc;
  doc.LoadFromString(xml);
  std::vector<const TXMLNode*> templates, open{doc.Root()};
  while (!open.empty()) {
    const TXMLNode* node = open.back();
    open.pop_back();
    if (node->Name() == "Template") templates.push_back(node);
    for (int32_t i = 0; i < node->Children().ElementCount(); ++i) open.push_back(node->Children().GetElement(i));
  }
  TExpansionWork work;
  int64_t refused = 0;
  for (auto _ : state) {
    for (const TXMLNode* element : templates) {
      TParameterList states;
      TTemplateExpansion expansion(states, nullptr, doc.Root());
      int32_t counter = -1;
      try {
        benchmark::DoNotOptimize(expansion.Expand(*element, counter, 0));
      } catch (const Exception&) {
        ++refused;
      }
      work = expansion.Work();
    }
  }
  state.counters["file_bytes"] = static_cast<double>(xml.size());
  state.counters["elements"] = static_cast<double>(work.elements);
  state.counters["macro_uses"] = static_cast<double>(work.macroUses);
  state.counters["text_bytes"] = static_cast<double>(work.bytes);
  state.counters["refused"] = benchmark::Counter(static_cast<double>(refused), benchmark::Counter::kAvgIterations);
}

void BM_SampleTemplates(benchmark::State& state) {
  ExpandAll(state, LoadFileToString(SAMPLE_TEMPLATES));
}
BENCHMARK(BM_SampleTemplates);

// The file grows with the argument; the work until the refusal does not.
void BM_TextInsideAParameter(benchmark::State& state) {
  ExpandAll(state, TextInsideAParameter(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_TextInsideAParameter)->Arg(4)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);

void BM_MissingMacroReferences(benchmark::State& state) {
  ExpandAll(state, MissingMacros(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_MissingMacroReferences)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  RegisterPlatform();
  RegisterFramework();
  RegisterZudazWizard();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
