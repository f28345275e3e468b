// The framework ZUDAZ engine's compiler against its grammar alone, in the
// same run: a generated 5 000-line program (let statements over operators,
// literals and if expressions, then a result) compiled by a new parser
// object, as every module run does, against the same text parsed by a
// parser class without actions over the same tables. Divide the first time
// by the second for the compiler's cost over parsing (target: at most 5).
#include <benchmark/benchmark.h>

#include <string>

#include "framework/core/register.h"
#include "framework/grammar/sharedtables.h"
#include "framework/json/register.h"
#include "framework/xml/register.h"
#include "platform/register.h"
#include "zudaz_engine/compiler/tokens.h"
#include "zudaz_engine/compiler/zudazparser.h"
#include "zudaz_engine/datatypes/classregistry.h"
#include "zudaz_engine/runtime/register.h"

namespace {

constexpr int kLines = 5000;

std::string Program() {
  std::string text;
  for (int i = 0; i < kLines; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 4) {
      case 0: text += "let a" + n + " = " + n + " * 2 + 1 - 3 div 2\n"; break;
      case 1: text += "let b" + n + " : Real = " + n + " / 4 + 2.5\n"; break;
      case 2: text += "let c" + n + " = if " + n + " > 10 and true then 'x' + 'y' else 'z' endif\n"; break;
      default: text += "let d" + n + " = not false or 3 <> 4.5 -- line " + n + "\n"; break;
    }
  }
  return text + "42\n";
}

void Register() {
  static bool done = [] {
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

void BM_CompileProgram(benchmark::State& state) {
  Register();
  const std::string text = Program();
  for (auto _ : state) {
    Ref<ZudazParser::IZudazParser> parser = ZudazParser::CreateZudazParser();
    benchmark::DoNotOptimize(parser->Parse(text));
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_ParseProgramWithoutActions(benchmark::State& state) {
  Register();
  const std::string text = Program();
  static constinit TSharedGrammarTables tables("ZUDAZLEX", "ZUDAZYACC");
  for (auto _ : state) {
    ZudazParser::ZudazLexClass lexer(*tables.Get().Lex);
    TLexStringConsumer input(text);
    lexer.SetConsumer(&input);
    TYaccParser parser(&lexer, *tables.Get().Yacc);
    benchmark::DoNotOptimize(parser.Parse());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

}  // namespace

BENCHMARK(BM_CompileProgram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseProgramWithoutActions)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
