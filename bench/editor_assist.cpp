// The ZUDAZ editor's assistance (offscreen): styling a 20 000-line source
// with the ZUDAZ highlighter against QScintilla's Pascal lexer on the same
// text (ratio counter zudaz_over_pascal, target <= 4), and one completion
// list at the end of a 5 000-line source (the editor's own look-up, the list
// built) against a full compile of it, parse and program (ratio counter
// completion_over_compile, target <= 1.5), and the list at the end of a
// 1 000-line against a 10 000-line program, as the editor asks it and as a
// first request (long_over_short, target <= 3). All in one run.
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <ctime>
#include <string>

#include "bench/support/patientmodel.h"
#include "framework/app/register.h"
#include "ide/completion.h"
#include "ide/ui/zudazlexer.h"
#include "platform/dialogs.h"
#include "platform/register.h"
#include "zudaz/compiler/register.h"
#include "zudaz/compiler/zudazparser.h"
#include "zudaz/runtime/register.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/register.h"
#include "zudaz/vm/register.h"

namespace {

// A model Patient (name, age) in a package of its own.
struct TSetup {
  TSetup() : patient(RegisterPatientModel()) {}
  Ref<IRTTIClass> patient;
};

TSetup& Setup() {
  static TSetup setup;
  return setup;
}

// About lines lines of lets over the model: numbers, strings, comments of
// both kinds, collection operations; it ends with the last name, no line end.
std::string Source(int lines) {
  std::string s = "context Patient\nlet v0 : Integer = age\n";
  int line = 2;
  for (int i = 1; line < lines - 1; ++i, ++line) {
    const std::string n = std::to_string(i), prev = "v" + std::to_string(i - 1);
    switch (i % 4) {
      case 0:
        s += "/* the values before\n   feed this one */\n";
        line += 2;
        s += "let v" + n + " : Integer = if " + prev + " > 100 then " + prev + " - age else " + prev + " + 1 endif\n";
        break;
      case 1:
        s += "let v" + n + " : Integer = Sequence{" + prev + ", age, 3}->select(e | e > 2)->size() -- how many\n";
        break;
      case 2:
        s += "let v" + n + " : Integer = if name.concat('x') = 'y' then " + prev + " else 1 endif\n";
        break;
      default:
        s += "let r" + n + " : Real = 1.5e-3 * " + prev + "\nlet v" + n + " : Integer = " + prev + " + 12\n";
        ++line;
        break;
    }
  }
  return s + "v0";
}

double StyleSeconds(QsciScintilla& editor) {
  editor.SendScintilla(QsciScintillaBase::SCI_CLEARDOCUMENTSTYLE);
  const auto t0 = std::chrono::steady_clock::now();
  editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_StyleAgainstPascal(benchmark::State& state) {
  const std::string text = Source(20000);
  QsciScintilla zudaz, pascal;
  for (QsciScintilla* editor : {&zudaz, &pascal}) {
    editor->setUtf8(false);
    editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.data());
  }
  zudaz.setLexer(new TZudazLexer(&zudaz));
  pascal.setLexer(new QsciLexerPascal(&pascal));
  double zudazSeconds = 0, pascalSeconds = 0;
  for (auto _ : state) {
    zudazSeconds += StyleSeconds(zudaz);
    pascalSeconds += StyleSeconds(pascal);
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["lines"] = static_cast<double>(zudaz.lines());
  state.counters["zudaz_ms"] = zudazSeconds / rounds * 1e3;
  state.counters["pascal_ms"] = pascalSeconds / rounds * 1e3;
  state.counters["zudaz_over_pascal"] = pascalSeconds > 0 ? zudazSeconds / pascalSeconds : 0;
}

// The thread's CPU time: the machine's other load stays out of the ratio.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double CompletionSeconds(TCompletionLookup& lookup, const std::string& upToCaret, size_t& items) {
  const double t0 = ThreadSeconds();
  items = lookup.ListFor(upToCaret, {}).Count();
  return ThreadSeconds() - t0;
}

double CompletionSeconds(const std::string& upToCaret, size_t& items) {
  TCompletionLookup fresh;
  return CompletionSeconds(fresh, upToCaret, items);
}

// One list at the end of a 5 000-line source, as the editor asks for it
// (its own look-up), against a full compile of the source.
void BM_CompletionAgainstCompile(benchmark::State& state) {
  Setup();
  const std::string source = Source(5000);
  const std::string upToCaret = source + ".";
  Ref<TZudazV1_1Parser> tab(new TZudazV1_1Parser);
  Zudaz_rev2a_norwYaccClass& context = *tab->GetCompiler();
  TStringList messages;
  context.Messages = &messages;
  context.NoOutputFiles = true;
  context.KeepParseTree = true;
  double completionSeconds = 0, compileSeconds = 0;
  size_t items = 0;
  for (auto _ : state) {
    completionSeconds += CompletionSeconds(upToCaret, items);
    auto t1 = std::chrono::steady_clock::now();
    if (!tab->ParseString(source) || context.ErrorCount > 0) {
      state.SkipWithError(("compile errors: " + (messages.Count() ? messages[0] : std::string())).c_str());
      return;
    }
    Ref<IZudazVM> program = context.CreateVM();
    benchmark::DoNotOptimize(program.get());
    auto t2 = std::chrono::steady_clock::now();
    compileSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["items"] = static_cast<double>(items);
  state.counters["completion_ms"] = completionSeconds / rounds * 1e3;
  state.counters["compile_ms"] = compileSeconds / rounds * 1e3;
  state.counters["completion_over_compile"] = compileSeconds > 0 ? completionSeconds / compileSeconds : 0;
}

// The list after a "." at the end of a 1 000-line and of a 10 000-line
// program, as the editor asks for it: its look-up kept from the request
// before (the user typing on in the last statement). The cost must follow
// the caret's statement, not the program's length (ratio counter
// long_over_short, target <= 3; ms_10000 target <= 100).
void BM_CompletionByProgramLength(benchmark::State& state) {
  Setup();
  const std::string shortText = Source(1000), longText = Source(10000);
  const std::string shortDot = shortText + ".", longDot = longText + ".";
  TCompletionLookup shortLookup, longLookup;
  size_t shortItems = 0, longItems = 0;
  // The request before, a name further back in the same statement.
  CompletionSeconds(shortLookup, shortText, shortItems);
  CompletionSeconds(longLookup, longText, longItems);
  double shortSeconds = 0, longSeconds = 0;
  for (auto _ : state) {
    shortSeconds += CompletionSeconds(shortLookup, shortDot, shortItems);
    longSeconds += CompletionSeconds(longLookup, longDot, longItems);
  }
  if (shortItems == 0 || shortItems != longItems) state.SkipWithError("the lists differ or are empty");
  const double rounds = static_cast<double>(state.iterations());
  state.counters["items"] = static_cast<double>(longItems);
  state.counters["ms_1000"] = shortSeconds / rounds * 1e3;
  state.counters["ms_10000"] = longSeconds / rounds * 1e3;
  state.counters["long_over_short"] = shortSeconds > 0 ? longSeconds / shortSeconds : 0;
}

// The first request on a text, nothing kept: every declaration is read once
// (cold_ms_10000 target <= 100).
void BM_FirstCompletionByProgramLength(benchmark::State& state) {
  Setup();
  const std::string shortDot = Source(1000) + ".", longDot = Source(10000) + ".";
  double shortSeconds = 0, longSeconds = 0;
  size_t items = 0;
  for (auto _ : state) {
    shortSeconds += CompletionSeconds(shortDot, items);
    longSeconds += CompletionSeconds(longDot, items);
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["items"] = static_cast<double>(items);
  state.counters["cold_ms_1000"] = shortSeconds / rounds * 1e3;
  state.counters["cold_ms_10000"] = longSeconds / rounds * 1e3;
}

}  // namespace

BENCHMARK(BM_StyleAgainstPascal)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CompletionAgainstCompile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CompletionByProgramLength)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_FirstCompletionByProgramLength)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("targets: zudaz_over_pascal <= 4, completion_over_compile <= 1.5, long_over_short <= 3, ms_10000 and cold_ms_10000 <= 100\n");
  benchmark::Shutdown();
  return 0;
}
