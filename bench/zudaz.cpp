// The ZUDAZ 1.1 tables on 10 000 generated lines: a parse with no actions
// against lexing alone, on the same text. The parser's share of the work
// is the ratio of the two (kept at 3 or below).
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>

#include "framework/app/register.h"
#include "framework/grammar/genericparser.h"
#include "platform/register.h"
#include "zudaz/compiler/register.h"
#include "zudaz/compiler/tokens.h"

namespace {

constexpr int kLines = 10'000;

// Guideline-style source: let definitions, contexts and packages of every
// common form over a model's names, one a line, some with comments, then a
// final expression: a program that parses.
const std::string& Input() {
  static const std::string text = [] {
    static const char* kNames[] = {"patient", "observation", "encounter", "medication", "diagnosis", "careplan"};
    static const char* kProperties[] = {"age", "value", "effectiveTime", "statusCode", "dose", "onsetDate"};
    std::mt19937 rng(11);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto name = [&] { return std::string(kNames[pick(6)]) + std::to_string(pick(100)); };
    auto property = [&] { return std::string(kProperties[pick(6)]); };
    std::string s;
    for (int line = 0; line < kLines; ++line) {
      const std::string n = std::to_string(line);
      switch (pick(8)) {
        case 0:
          s += "let recent" + n + " : Set(Observation) = " + name() + ".observations->select(o | o.code = 'HbA1c' "
               "and o." + property() + " > " + std::to_string(pick(90)) + ")";
          break;
        case 1:
          s += "let eligible" + n + " : Boolean = not " + name() + ".deceased and (" + name() + "." + property() +
               " <> 'active' or " + name() + ".pregnant *| false)";
          break;
        case 2:
          s += "let dose" + n + " : Real = if " + name() + ".weight >= 2.5 then " + name() + "." + property() +
               " / 3 else -" + name() + ".doses->size() endif -- adjusted for weight";
          break;
        case 3:
          s += "let total" + n + " : Integer = " + name() + ".results->iterate(r : Integer; acc : Integer = 0 | acc "
               "+ r * " + std::to_string(pick(10)) + ")";
          break;
        case 4:
          s += "context p" + n + " : Patient def: ageInMonths" + n + " : Integer = Self.birthDate.year div 12 mod 3";
          break;
        case 5:
          s += "package Guideline" + n + " class Recommendation" + n + " extends Base strength : Integer = 1 "
               "text(language : String) : String endpackage";
          break;
        case 6:
          s += "let summary" + n + " : Tuple(code : Integer, label : String) = Tuple{code = " + name() +
               ".codes[1], label = \"first code\"} /* shown in the report */";
          break;
        default:
          s += "let score" + n + " : Integer = (" + name() + "." + property() + " + " + name() + ".weight * 2) max " +
               name() + ".limit(1, 2) - " + std::to_string(pick(1000));
          break;
      }
      s += "\n";
    }
    s += "in score0 + 1\n";
    return s;
  }();
  return text;
}

// No semantic actions: each reduction does what bison does without one,
// $$ = $1, passing the leftmost element up (an empty one gets a new element).
class TNoActionParser : public TYaccParser {
 public:
  using TYaccParser::TYaccParser;

 protected:
  Ref<TYaccStackElement> Reduce(int32_t production, int32_t length) override {
    return length > 0 ? Ref<TYaccStackElement>(ElementFromProduction(0)) : Ref<TYaccStackElement>(NewStackElement());
  }
};

template <class Parser = TNoActionParser>
Ref<TGenericParser> NewParser() {
  return new TGenericParser("Zudaz_rev2a_norw", LexerClassOf<Zudaz_rev2a_norwLexClass>(), YaccClassOf<Parser>());
}

int64_t LexAll(TLexer& lexer, const std::string& text) {
  TLexStringConsumer input(text);
  lexer.SetConsumer(&input);
  int64_t tokens = 0;
  while (lexer.Next()->Token() != ztEof) ++tokens;
  lexer.SetConsumer(nullptr);
  return tokens;
}

}  // namespace

static void BM_ZudazParseNoActions(benchmark::State& state) {
  const std::string& text = Input();
  Ref<TGenericParser> parser = NewParser();
  for (auto _ : state)
    if (!parser->ParseString(text)) state.SkipWithError("syntax error");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["lines/s"] = benchmark::Counter(kLines, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ZudazParseNoActions)->Unit(benchmark::kMillisecond);

static void BM_ZudazLexOnly(benchmark::State& state) {
  const std::string& text = Input();
  Ref<TGenericParser> parser = NewParser();
  int64_t tokens = 0;
  for (auto _ : state) tokens += LexAll(*parser->GetLexer(), text);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["tokens"] = static_cast<double>(tokens / state.iterations());
}
BENCHMARK(BM_ZudazLexOnly)->Unit(benchmark::kMillisecond);

// Both in turn on the same text, so that load on the machine weighs on both
// alike; "ratio" is the parse's time over the lexer's.
static void BM_ZudazParseAgainstLex(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::string& text = Input();
  Ref<TGenericParser> parser = NewParser();
  Clock::duration parse{}, lex{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (!parser->ParseString(text)) state.SkipWithError("syntax error");
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(LexAll(*parser->GetLexer(), text));
    auto t2 = Clock::now();
    parse += t1 - t0;
    lex += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["parse_ms"] = std::chrono::duration<double, std::milli>(parse).count() / n;
  state.counters["lex_ms"] = std::chrono::duration<double, std::milli>(lex).count() / n;
  state.counters["ratio"] = std::chrono::duration<double>(parse).count() / std::chrono::duration<double>(lex).count();
}
BENCHMARK(BM_ZudazParseAgainstLex)->Unit(benchmark::kMillisecond)->MinTime(3);

int main(int argc, char** argv) {
  RegisterPlatform();
  RegisterFramework();
  RegisterZudazCompiler();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
