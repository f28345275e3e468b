// Differential test: the test grammar's bison-generated C parser and our
// engine on our generated tables must accept and reject the same inputs,
// with the same reductions (up to the first syntax error) and, for accepted
// inputs, the same computed value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "framework/grammar/tests/calc.h"
#include "framework/grammar/tests/corpus.h"

extern "C" {
int calcparse(void);
extern int calcdebug;
extern unsigned long calclval;
unsigned long calc_result;
int calclex(void);
void calcerror(const char* message);
int calc_trace(FILE* stream, const char* format, ...);
}

namespace {

struct BisonRun {
  std::vector<Ref<TLexeme>> tokens;
  size_t next = 0;
  std::vector<int32_t> reductions;
  int errors = 0;
  size_t reductionsAtFirstError = 0;
  int32_t errorLine = 0, errorOffset = 0;
};
BisonRun* run = nullptr;

}  // namespace

extern "C" int calclex(void) {
  const TLexeme& t = *run->tokens[std::min(run->next++, run->tokens.size() - 1)];
  if (t.Token() == -1) return 0;  // bison's end of input
  calclval = t.Token() == calc::NUM ? std::strtoul(t.Text().c_str(), nullptr, 10) : 0;
  return t.Token();
}

extern "C" void calcerror(const char*) {
  if (run->errors++ == 0) {
    run->reductionsAtFirstError = run->reductions.size();
    // The lookahead is the token read last (the closing eof lexeme at the end).
    const TLexeme& t = *run->tokens[std::min(run->next, run->tokens.size()) - 1];
    run->errorLine = t.Line();
    run->errorOffset = t.Offset();
  }
}

extern "C" int calc_trace(FILE*, const char* format, ...) {
  if (std::strncmp(format, "Reducing stack by rule %d", 25) == 0) {
    va_list args;
    va_start(args, format);
    run->reductions.push_back(va_arg(args, int));
    va_end(args);
  }
  return 0;
}

namespace {

struct EngineRun {
  bool accepted = false;
  bool raised = false;
  std::vector<int32_t> reductions;  // up to the first syntax error
  int32_t errorLine = 0, errorOffset = 0;
  unsigned long result = 0;
};

EngineRun RunEngine(TGenericParser& parser, const std::string& text) {
  EngineRun r;
  auto* calc = static_cast<TCalcParser*>(parser.GetParser());
  try {
    r.accepted = parser.ParseString(text);
  } catch (const EGrammarError&) {
    r.raised = true;
  }
  r.reductions = calc->reductions;
  if (!calc->errors.empty()) {
    r.reductions.resize(calc->errors[0].reductionsBefore);
    r.errorLine = calc->errors[0].line;
    r.errorOffset = calc->errors[0].offset;
  }
  r.accepted = r.accepted && !r.raised;
  r.result = calc->result;
  return r;
}

BisonRun RunBison(TLexer& lexer, const std::string& text) {
  BisonRun b;
  TLexStringConsumer input(text);
  lexer.SetConsumer(&input);
  for (Ref<TLexeme> t = lexer.Next(); t->Token() != -1; t = lexer.Next()) b.tokens.push_back(t);
  lexer.SetConsumer(nullptr);
  b.tokens.push_back(new TLexeme(-1, "eof", 0, 0));
  run = &b;
  calcdebug = 1;
  calc_result = 0;
  int rc = calcparse();
  run = nullptr;
  if (rc != 0 && b.errors == 0) b.errors = 1;  // aborted without a message
  if (b.errors == 0) b.reductionsAtFirstError = b.reductions.size();
  b.reductions.resize(b.reductionsAtFirstError);
  return b;
}

}  // namespace

TEST(CrossCheck, EngineAgreesWithBisonOnRandomCorpus) {
  Ref<TGenericParser> parser = new TGenericParser("Calc", LexerClassOf<TCalcLexer>(), YaccClassOf<TCalcParser>());
  TCalcLexer lexer(parser->LexTable());
  calc::Corpus corpus(20240611);
  int accepted = 0, rejected = 0;
  for (int i = 0; i < 3000; ++i) {
    std::vector<std::string> tokens = i % 2 ? corpus.Mutant() : corpus.Program();
    std::string text = corpus.Render(tokens);
    EngineRun ours = RunEngine(*parser, text);
    BisonRun theirs = RunBison(lexer, text);
    bool bisonAccepted = theirs.errors == 0;
    ASSERT_EQ(ours.accepted, bisonAccepted) << text;
    ASSERT_EQ(ours.reductions, theirs.reductions) << text;
    if (bisonAccepted) {
      ASSERT_EQ(ours.result, calc_result) << text;
      ++accepted;
    } else {
      ASSERT_EQ(ours.errorLine, theirs.errorLine) << text;
      ASSERT_EQ(ours.errorOffset, theirs.errorOffset) << text;
      ++rejected;
    }
  }
  // Both kinds must be well represented for the comparison to mean anything.
  EXPECT_GT(accepted, 1000);
  EXPECT_GT(rejected, 500);
}
