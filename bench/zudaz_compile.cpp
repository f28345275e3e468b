// Compile and code generation of large generated ZUDAZ sources, against a
// small model (a tuple-backed Patient with name and age): chained lets in
// a context, and a mixed source of lets with iterators, conditionals and
// comments. Each runs at 1 000, 10 000 and 20 000 lines; the time per line
// should not grow with the source (a 10x longer source may cost at most
// 12x). The "run" counter is the time one run of the program takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/support/patientmodel.h"
#include "framework/app/register.h"
#include "platform/dialogs.h"
#include "platform/register.h"
#include "zudaz/compiler/register.h"
#include "zudaz/compiler/zudazparser.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/register.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/register.h"
#include "zudaz/vm/register.h"

namespace {

struct TSetup {
  TSetup() : patient(RegisterPatientModel()) {}
  Ref<IOCLAny> Ann() const {
    Ref<IOCLAny> p = NewOCLValue(OCLValueClasses().tuple, patient, true);
    p->SetPropertyByName("name", TOCLString::Create("Ann"));
    p->SetPropertyByName("age", TOCLInteger::Create(40));
    return p;
  }
  // The object the machine records each let of the program in, as the IDE gives it.
  static Ref<IOCLAny> Results() {
    Ref<IRTTIClass> cls(new TRTTIClass("ZUDAZ_Results", OCLSystemClass(scTuple)));
    cls->SetIsTuple(true);
    return NewOCLValue(OCLValueClasses().tuple, cls, true);
  }
  Ref<IRTTIClass> patient;
};

TSetup& Setup() {
  static TSetup setup;
  return setup;
}

// lines lets, each using the one before: "let v7 : Integer = v6 + age".
std::string ChainedLets(int lines) {
  std::string s = "context Patient\nlet v0 : Integer = age\n";
  for (int i = 1; i < lines - 2; ++i)
    s += "let v" + std::to_string(i) + " : Integer = v" + std::to_string(i - 1) + " + age\n";
  return s + "v" + std::to_string(lines - 3) + "\n";
}

// About lines lines of lets over the model and each other: iterators,
// conditionals, collection literals, comments of both kinds.
std::string MixedSource(int lines) {
  std::string s = "context Patient\nlet v0 : Integer = age\n";
  int line = 2;
  int last = 0;  // the latest Integer let
  for (int i = 1; line < lines - 1; ++i, ++line) {
    const std::string n = std::to_string(i);
    const std::string prev = "v" + std::to_string(last);
    switch (i % 6) {
      case 0:
        s += "-- the next value depends on the one before\n";
        ++line;
        s += "let v" + n + " : Integer = if " + prev + " > 100 then " + prev + " - age else " + prev + " + 1 endif\n";
        last = i;
        break;
      case 1:
        s += "let s" + n + " : Sequence(Integer) = Sequence{" + prev + ", age, " + n + "}\n";
        break;
      case 2:
        s += "let v" + n + " : Integer = s" + std::to_string(i - 1) + "->select(e | e > " + prev +
             ")->size() /* how many are larger */\n";
        last = i;
        break;
      case 3:
        s += "let b" + n + " : Boolean = s" + std::to_string(i - 2) + "->exists(e | e = " + prev + ") and " + prev +
             " >= 0\n";
        break;
      case 4:
        s += "let v" + n + " : Integer = s" + std::to_string(i - 3) + "->iterate(e; acc : Integer = " + prev +
             " | acc + e)\n";
        last = i;
        break;
      default:
        s += "let t" + n + " : String = if b" + std::to_string(i - 2) + " then name else name.concat('x') endif\n";
        break;
    }
  }
  return s + "v" + std::to_string(last) + "\n";
}

void CompileAndGenerate(benchmark::State& state, const std::string& source) {
  TSetup& setup = Setup();
  double runSeconds = 0;
  for (auto _ : state) {
    Ref<TZudazV1_1Parser> parser(new TZudazV1_1Parser);
    Zudaz_rev2a_norwYaccClass& c = *parser->GetCompiler();
    TStringList messages;
    c.Messages = &messages;
    c.NoOutputFiles = true;
    if (!parser->ParseString(source) || c.ErrorCount > 0) {
      state.SkipWithError(("compile errors: " + (messages.Count() ? messages[0] : std::string())).c_str());
      return;
    }
    Ref<IZudazVM> vm = c.CreateVM();
    state.PauseTiming();
    auto t0 = std::chrono::steady_clock::now();
    Ref<IOCLAny> value = vm->Execute(setup.Ann(), setup.Results());
    runSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!value || value->GetunDefined()) state.SkipWithError("the program gave no value");
    state.ResumeTiming();
  }
  state.counters["lines"] = static_cast<double>(state.range(0));
  state.counters["run_s"] = runSeconds / static_cast<double>(state.iterations());
}

void BM_ChainedLets(benchmark::State& state) {
  CompileAndGenerate(state, ChainedLets(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ChainedLets)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_MixedSource(benchmark::State& state) {
  CompileAndGenerate(state, MixedSource(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_MixedSource)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
