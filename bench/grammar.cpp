// Lexing and parsing 10 MB of the test grammar: the table-driven engine on
// the generated tables against the bison-generated C parser of the same
// grammar with a hand-written lexer, on the same input. Both compute the
// value of the input with the same actions.
#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>

#include "framework/app/register.h"
#include "framework/grammar/tests/calc.h"
#include "platform/register.h"
#include "platform/resources.h"

// main calls this before the benchmarks run, since they look up the grammar by the name Calc.
void RegisterCalcGrammar();

extern "C" {
// C linkage, because the bison parser is C. calcparse pulls tokens through calclex, which leaves a
// number's value in calclval; the benchmarks read the outcome from calc_result.
int calcparse(void);
extern unsigned long calclval;
unsigned long calc_result;
int calclex(void);
void calcerror(const char* message);
}

namespace {

// Read position of calclex, which takes no arguments. It must point to NUL-terminated text and be
// set back to the start before every calcparse.
const char* cursor = nullptr;

// The fixed seed gives the same text on every run of a build. It is generated on the first call
// and then shared by the benchmarks.
const std::string& Input() {
  static const std::string text = [] {
    std::mt19937 rng(7);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // The blanks matter: a minus followed by a negative number gives " - -5", whereas "--5" would
    // start a line comment.
    static const char* kOps[] = {" + ", " - ", " * ", " / ", " ^ "};
    std::string s;
    // The loop stops after the statement that crosses 10,000,000 bytes, so the reserve leaves room
    // for that last one.
    s.reserve(10'500'000);
    while (s.size() < 10'000'000) {
      int terms = 2 + pick(6);
      // Counts parentheses still to be closed. Some close after a number below, the rest at the
      // statement's end: "(12 + (7" with open at 2 gets "))".
      int open = 0;
      for (int t = 0; t < terms; ++t) {
        if (t > 0) s += kOps[pick(5)];
        if (pick(4) == 0) {
          s += "(";
          ++open;
        }
        if (pick(8) == 0) s += "-";
        s += std::to_string(pick(100000));
        if (open > 0 && pick(3) == 0) {
          s += ")";
          --open;
        }
      }
      s.append(open, ')');
      if (pick(6) == 0) s += " < 5";
      s += ";";
      // One statement in ten gets a block comment, whose lone star must not end it, and one in ten
      // a line comment, which needs its newline or it would swallow the next statement.
      switch (pick(10)) {
        case 0:
          s += " /* a comment * here */\n";
          break;
        case 1:
          s += " -- line comment\n";
          break;
        default:
          s += pick(2) ? "\n" : " ";
      }
    }
    return s;
  }();
  return text;
}

}  // namespace

// The hand lexer for the bison parser: the same tokens as calc.lex.
extern "C" int calclex(void) {
  const char* p = cursor;
  for (;;) {
    while (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r' || *p == '\f') ++p;
    // Tested before the switch, where the first '-' would pass for a MINUS. The newline is left to
    // the blank skipping of the next round.
    if (p[0] == '-' && p[1] == '-') {
      while (*p && *p != '\n') ++p;
      continue;
    }
    if (p[0] == '/' && p[1] == '*') {
      p += 2;
      while (*p && !(p[0] == '*' && p[1] == '/')) ++p;
      // In an unclosed comment p stands on the terminating NUL and must not move past it; the next
      // round then returns end of input.
      if (*p) p += 2;
      continue;
    }
    break;
  }
  int token;
  // The cast keeps bytes above 127 from reaching isdigit as negative values, which is undefined.
  if (std::isdigit(static_cast<unsigned char>(*p))) {
    char* end;
    calclval = std::strtoul(p, &end, 10);
    cursor = end;
    return calc::NUM;
  }
  switch (*p) {
    case 0:
      // Leaves the cursor on the NUL, so a further call returns 0 again, the value bison takes as
      // end of input.
      cursor = p;
      return 0;
    case '+':
      token = calc::PLUS;
      break;
    case '-':
      token = calc::MINUS;
      break;
    case '*':
      token = calc::TIMES;
      break;
    case '/':
      token = calc::DIVIDE;
      break;
    case '^':
      token = calc::POW;
      break;
    case '<':
      token = calc::LT;
      break;
    case '(':
      token = calc::LPAR;
      break;
    case ')':
      token = calc::RPAR;
      break;
    case ';':
      token = calc::SEMI;
      break;
    default:
      std::abort();
  }
  cursor = p + 1;
  return token;
}

// bison calls this on a syntax error; stopping the process keeps a parse that ended early out of
// the timings.
extern "C" void calcerror(const char*) { std::abort(); }

namespace {

// The baseline for the engine's lexer: a hand-written switch over the same
// tokens as calc.lex, giving what the engine's lexemes give (token, text,
// line and offset) without making objects.
class THandLexer {
 public:
  // text points into the input rather than owning a copy, so a token is valid no longer than the
  // input string.
  struct Token {
    int32_t token;
    const char* text;
    size_t length;
    int32_t line, offset;
  };
  explicit THandLexer(const std::string& text)
      : p_(text.c_str()), end_(text.c_str() + text.size()), lineStart_(p_) {}

  Token Next() {
    for (;;) {
      const char* s = p_;
      // The end token has no position, and p_ stays at the end, so asking again gives the same
      // token. Callers stop at -1.
      if (s == end_) return {-1, "eof", 3, 0, 0};
      Token t{0, s, 1, line_, static_cast<int32_t>(s - lineStart_) + (line_ > 1 ? 1 : 0)};
      switch (*s) {
        case '\n':
          // Counts the line, then falls through to be skipped like a blank.
          NewLine(s);
          [[fallthrough]];
        case ' ':
        case '\t':
        case '\f':
        case '\r':
          ++p_;
          continue;
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9': {
          // One unsigned comparison covers both ends of the digit range: '/' minus '0' is -1,
          // which becomes 255 and fails the test. The number's value is not computed here, unlike
          // in calclex.
          const char* q = s + 1;
          while (q != end_ && static_cast<unsigned char>(*q - '0') < 10) ++q;
          t.token = calc::NUM;
          t.length = static_cast<size_t>(q - s);
          p_ = q;
          return t;
        }
        case '-':
          // Checks against end_ before looking one character ahead. The scan stops on the newline,
          // so the next round counts it.
          if (s + 1 != end_ && s[1] == '-') {
            const char* q = s + 2;
            while (q != end_ && *q != '\n') ++q;
            p_ = q;
            continue;
          }
          return Single(t, calc::MINUS);
        case '/':
          if (s + 1 != end_ && s[1] == '*') {
            const char* q = s + 2;
            while (q != end_ && !(*q == '*' && q + 1 != end_ && q[1] == '/')) {
              // Newlines inside the comment must be counted here, as the outer switch does not see
              // them; otherwise later tokens would carry wrong lines and offsets.
              if (*q == '\n') NewLine(q);
              ++q;
            }
            // An unclosed comment ends at end_, where skipping two more characters would run past
            // the input.
            p_ = q == end_ ? q : q + 2;
            continue;
          }
          return Single(t, calc::DIVIDE);
        case '+': return Single(t, calc::PLUS);
        case '*': return Single(t, calc::TIMES);
        case '^': return Single(t, calc::POW);
        case '<': return Single(t, calc::LT);
        case '(': return Single(t, calc::LPAR);
        case ')': return Single(t, calc::RPAR);
        case ';': return Single(t, calc::SEMI);
        default:
          std::abort();
      }
    }
  }

 private:
  // Relies on Next having preset length 1 and the position; it adds the token number and moves on.
  Token Single(Token t, int32_t token) {
    ++p_;
    t.token = token;
    return t;
  }
  void NewLine(const char* at) {
    ++line_;
    lineStart_ = at + 1;
  }
  const char* p_;
  const char* end_;
  const char* lineStart_;
  int32_t line_ = 1;
};

}  // namespace

// The parser is built once outside the timed loop, so passes measure parsing without the set-up.
// The cast holds because TCalcParser is the class handed to the constructor.
static void BM_Engine(benchmark::State& state) {
  const std::string& text = Input();
  Ref<TGenericParser> parser = new TGenericParser("Calc", LexerClassOf<TCalcLexer>(), YaccClassOf<TCalcParser>());
  auto* calc = static_cast<TCalcParser*>(parser->GetParser());
  calc->record = false;
  for (auto _ : state) {
    if (!parser->ParseString(text)) state.SkipWithError("syntax error");
    benchmark::DoNotOptimize(calc->result);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  // The last six digits fit a double exactly: 1234567890 shows as 567890. BM_BisonHandLexer
  // reports the same counter, so the two results can be compared.
  state.counters["value"] = static_cast<double>(calc->result % 1000000);
}
BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond);

static void BM_EngineLexerOnly(benchmark::State& state) {
  const std::string& text = Input();
  auto table = TLexTable::LoadFromResource("Calc_LEX");
  TCalcLexer lexer(*table);
  int64_t tokens = 0;
  for (auto _ : state) {
    TLexStringConsumer input(text);
    lexer.SetConsumer(&input);
    while (lexer.Scan().token != -1) ++tokens;
    // The consumer lives for one pass while the lexer lives on, so it is detached before it is
    // destroyed.
    lexer.SetConsumer(nullptr);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  // The count runs over all passes; dividing gives the tokens of one pass.
  state.counters["tokens"] = static_cast<double>(tokens / state.iterations());
}
BENCHMARK(BM_EngineLexerOnly)->Unit(benchmark::kMillisecond);

static void BM_HandLexer(benchmark::State& state) {
  const std::string& text = Input();
  int64_t tokens = 0;
  for (auto _ : state) {
    THandLexer lexer(text);
    for (THandLexer::Token t = lexer.Next(); t.token != -1; t = lexer.Next()) {
      benchmark::DoNotOptimize(t);
      ++tokens;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["tokens"] = static_cast<double>(tokens / state.iterations());
}
BENCHMARK(BM_HandLexer)->Unit(benchmark::kMillisecond);

static void BM_BisonHandLexer(benchmark::State& state) {
  const std::string& text = Input();
  for (auto _ : state) {
    // The previous parse left the cursor at the end of the text; without this the next pass would
    // parse an empty input.
    cursor = text.c_str();
    if (calcparse() != 0) state.SkipWithError("syntax error");
    benchmark::DoNotOptimize(calc_result);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["value"] = static_cast<double>(calc_result % 1000000);
}
BENCHMARK(BM_BisonHandLexer)->Unit(benchmark::kMillisecond);

// Loading both tables from the built-in resources: they are checked once and
// used in place, so the cost does not grow with copying.
static void BM_LoadTablesFromResources(benchmark::State& state) {
  auto lexBytes = platform::FindResource("BIN", "Calc_LEX");
  int64_t copies = 0;
  for (auto _ : state) {
    auto lex = TLexTable::LoadFromResource("Calc_LEX");
    auto yacc = TYaccTable::LoadFromResource("Calc_YACC");
    // Adds 1 when the loaded table's bytes lie at another address than the resource's, so a
    // counter of 0 means the lexer table was used in place on every pass.
    copies += lex->Bytes().data() != lexBytes->data();
    benchmark::DoNotOptimize(yacc->StateCount());
  }
  state.counters["copies"] = static_cast<double>(copies);
  state.counters["table_bytes"] =
      static_cast<double>(lexBytes->size() + platform::FindResource("BIN", "Calc_YACC")->size());
}
BENCHMARK(BM_LoadTablesFromResources)->Unit(benchmark::kMicrosecond);

// Both parsers in turn on the same input, so that load on the machine
// weighs on both alike; reports both rates and their ratio.
static void BM_EngineAgainstBison(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::string& text = Input();
  Ref<TGenericParser> parser = new TGenericParser("Calc", LexerClassOf<TCalcLexer>(), YaccClassOf<TCalcParser>());
  static_cast<TCalcParser*>(parser->GetParser())->record = false;
  Clock::duration engine{}, bison{};
  for (auto _ : state) {
    // Three time stamps split a pass into two adjacent spans, the middle one ending the engine's
    // and starting bison's.
    auto t0 = Clock::now();
    parser->ParseString(text);
    auto t1 = Clock::now();
    cursor = text.c_str();
    calcparse();
    auto t2 = Clock::now();
    engine += t1 - t0;
    bison += t2 - t1;
  }
  const double mb = static_cast<double>(text.size()) * static_cast<double>(state.iterations()) / 1e6;
  const double engineRate = mb / std::chrono::duration<double>(engine).count();
  const double bisonRate = mb / std::chrono::duration<double>(bison).count();
  state.counters["engine_MB/s"] = engineRate;
  state.counters["bison_MB/s"] = bisonRate;
  // Time per byte of the engine over bison's: at 100 MB/s against 200 MB/s the ratio is 2, and
  // above 1 bison is faster.
  state.counters["ratio"] = bisonRate / engineRate;
}
BENCHMARK(BM_EngineAgainstBison)->Unit(benchmark::kMillisecond)->MinTime(3);

// The engine's lexer and the hand lexer in turn on the same input.
static void BM_LexerAgainstHandLexer(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::string& text = Input();
  auto table = TLexTable::LoadFromResource("Calc_LEX");
  TCalcLexer lexer(*table);
  Clock::duration engine{}, hand{};
  int64_t engineTokens = 0, handTokens = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    // Setting up the consumer falls inside the engine's span, as constructing THandLexer falls
    // inside the other.
    TLexStringConsumer input(text);
    lexer.SetConsumer(&input);
    while (lexer.Scan().token != -1) ++engineTokens;
    lexer.SetConsumer(nullptr);
    auto t1 = Clock::now();
    THandLexer h(text);
    for (THandLexer::Token t = h.Next(); t.token != -1; t = h.Next()) {
      benchmark::DoNotOptimize(t);
      ++handTokens;
    }
    auto t2 = Clock::now();
    engine += t1 - t0;
    hand += t2 - t1;
  }
  // Rates are comparable just when both lexers did the same work; equal totals over all passes are
  // the check for that.
  if (engineTokens != handTokens) state.SkipWithError("the lexers disagree on the token count");
  const double mb = static_cast<double>(text.size()) * static_cast<double>(state.iterations()) / 1e6;
  const double engineRate = mb / std::chrono::duration<double>(engine).count();
  const double handRate = mb / std::chrono::duration<double>(hand).count();
  state.counters["engine_MB/s"] = engineRate;
  state.counters["hand_MB/s"] = handRate;
  state.counters["ratio"] = handRate / engineRate;
}
BENCHMARK(BM_LexerAgainstHandLexer)->Unit(benchmark::kMillisecond)->MinTime(3);

// The dense forms of both tables: built once per loaded table, here timed
// on a fresh load each time.
static void BM_BuildDenseTables(benchmark::State& state) {
  size_t lexBytes = 0, yaccBytes = 0;
  double lexSeconds = 0, yaccSeconds = 0;
  for (auto _ : state) {
    auto lex = TLexTable::LoadFromResource("Calc_LEX");
    auto yacc = TYaccTable::LoadFromResource("Calc_YACC");
    // The first call of Accelerated on a fresh table builds the dense form; the later call reads
    // the build time stored with it. The byte sizes are overwritten rather than summed, as the
    // same tables are loaded on every pass.
    lexBytes = lex->Accelerated().bytes;
    yaccBytes = yacc->Accelerated().bytes;
    lexSeconds += lex->Accelerated().buildSeconds;
    yaccSeconds += yacc->Accelerated().buildSeconds;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["lex_dense_bytes"] = static_cast<double>(lexBytes);
  // Mean build time in microseconds: 0.002 s over 4 passes gives 500. Loading is part of the
  // benchmark's own time but not of this counter.
  state.counters["lex_build_us"] = lexSeconds * 1e6 / n;
  state.counters["yacc_dense_bytes"] = static_cast<double>(yaccBytes);
  state.counters["yacc_build_us"] = yaccSeconds * 1e6 / n;
}
BENCHMARK(BM_BuildDenseTables)->Unit(benchmark::kMicrosecond);

// The registrations come first, because the benchmarks load their tables by resource name as soon
// as they run.
int main(int argc, char** argv) {
  RegisterPlatform();
  RegisterFramework();
  RegisterCalcGrammar();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
