// Differential test: the test grammar's bison-generated C parser and our
// engine on our generated tables must accept and reject the same inputs,
// with the same reductions (up to the first syntax error) and, for accepted
// inputs, the same computed value.
#include <gtest/gtest.h>

#include <cstdarg>
#include <algorithm>
#include <cstring>
#include <random>

#include "framework/grammar/tests/calc.h"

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

class Corpus {
 public:
  explicit Corpus(unsigned seed) : rng_(seed) {}

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // A valid program as a token list (spellings).
  std::vector<std::string> Program() {
    std::vector<std::string> out;
    int statements = 1 + Pick(4);
    for (int s = 0; s < statements; ++s) {
      Sum(out, 0);
      if (Pick(4) == 0) {
        out.push_back("<");
        Sum(out, 0);
      }
      out.push_back(";");
    }
    return out;
  }

  // A valid program with one to three random edits (mostly invalid).
  std::vector<std::string> Mutant() {
    static const char* kTokens[] = {"1", "23", "+", "-", "*", "/", "^", "<", "(", ")", ";"};
    std::vector<std::string> p = Program();
    for (int edits = 1 + Pick(3); edits > 0; --edits) {
      size_t at = Pick(static_cast<int>(p.size()) + 1);
      switch (Pick(3)) {
        case 0:
          if (at < p.size()) p.erase(p.begin() + at);
          break;
        case 1: p.insert(p.begin() + at, kTokens[Pick(11)]); break;
        default:
          if (at < p.size()) p[at] = kTokens[Pick(11)];
      }
    }
    return p;
  }

  // Tokens joined by blanks, line breaks and comments.
  std::string Render(const std::vector<std::string>& tokens) {
    std::string text;
    for (const std::string& t : tokens) {
      text += t;
      switch (Pick(12)) {
        case 0: text += "\n"; break;
        case 1: text += " /* note * / \n here */ "; break;
        case 2: text += " -- to the end\n"; break;
        default: text += " ";
      }
    }
    return text;
  }

 private:
  void Sum(std::vector<std::string>& out, int depth) {
    Term(out, depth);
    static const char* kOps[] = {"+", "-", "*", "/", "^"};
    for (int n = Pick(4); n > 0; --n) {
      out.push_back(kOps[Pick(5)]);
      Term(out, depth);
    }
  }
  void Term(std::vector<std::string>& out, int depth) {
    int k = depth > 3 ? 0 : Pick(6);
    if (k == 4) {
      out.push_back("(");
      Sum(out, depth + 1);
      if (Pick(3) == 0) {
        out.push_back("<");
        Sum(out, depth + 1);
      }
      out.push_back(")");
    } else if (k == 5) {
      out.push_back("-");
      Term(out, depth + 1);
    } else {
      out.push_back(std::to_string(Pick(1000)));
    }
  }

  std::mt19937 rng_;
};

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
  Ref<TGenericParser> parser =
      new TGenericParser("Calc", LexerClassOf<TCalcLexer>(), YaccClassOf<TCalcParser>());
  TCalcLexer lexer(parser->LexTable());
  Corpus corpus(20240611);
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
