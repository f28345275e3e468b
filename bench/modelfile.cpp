// Model files: loading a generated model of 5 000 classes against one of
// 1 250 (the member lists merge through their sorted name index, so the
// cost grows with the model, not with its square). Resolve is left out: it
// gives every member scope a turn at every member, quadratic by design.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "framework/core/strutils.h"
#include "platform/register.h"
#include "framework/core/register.h"
#include "framework/xml/register.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/register.h"

namespace {
// n classes, each with an ancestor from the model, two properties and a
// method with a parameter and a small body.
std::string GeneratedModel(size_t n) {
  std::string text = "<ZUDAZ kind=\"Package\" name=\"Gen\" ownsMembers=\"TRUE\"><members>";
  for (size_t i = 0; i < n; ++i) {
    const std::string name = "C" + std::to_string(i);
    const std::string ancestor = i ? "C" + std::to_string(i / 2) : "Any";
    text += "<element kind=\"Class\" name=\"" + name + "\" ownsMembers=\"TRUE\" ancestor=\"" + ancestor +
            "\"><members><element kind=\"Property\" name=\"a" + name + "\" type=\"Integer\"/>"
            "<element kind=\"Property\" name=\"b" + name + "\" type=\"" + ancestor + "\"/>"
            "<element kind=\"Method\" name=\"m" + name + "\" type=\"Integer\"><parameters>"
            "<element kind=\"Property\" name=\"x\" type=\"Integer\"/></parameters>"
            "<value kind=\"MethodCall\" name=\"+\" type=\"Integer\"><classref kind=\"PropertyRef\" name=\"x\" type=\"Integer\"/>"
            "<params><element kind=\"IntegerLiteral\" type=\"Integer\" value=\"1\"/></params></value>"
            "</element></members></element>";
  }
  return text + "</members></ZUDAZ>";
}

void BM_LoadModelFile(benchmark::State& state) {
  static bool registered = [] {
    RegisterPlatform();
    RegisterFrameworkCore();
    RegisterFrameworkXml();
    RegisterZudazSymbols();
    return true;
  }();
  (void)registered;
  const size_t n = static_cast<size_t>(state.range(0));
  const std::string file =
      (std::filesystem::temp_directory_path() / ("zudaz_bench_" + std::to_string(n) + ".model")).string();
  SaveStringToFile(file, GeneratedModel(n));
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  for (auto _ : state) {
    Ref<IRTTIPackage> package(new TRTTIPackage("Gen"));
    root->AddMember(package);
    package->LoadFromModelFile(file, root);
    state.PauseTiming();
    root->GetMembers()->Delete(root->GetMembers()->IndexOf(package));
    package->Clear();
    state.ResumeTiming();
  }
  state.counters["classes/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
  root->Clear();
  std::filesystem::remove(file);
}
BENCHMARK(BM_LoadModelFile)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
