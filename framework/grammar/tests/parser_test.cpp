// TGenericParser over the test grammar's generated tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "framework/grammar/tests/calc.h"
#include "framework/grammar/tests/handtables.h"
#include "platform/process.h"
#include "platform/resources.h"

namespace {

Ref<TGenericParser> Calc() {
  return new TGenericParser("Calc", LexerClassOf<TCalcLexer>(), YaccClassOf<TCalcParser>());
}
TCalcParser& CalcOf(TGenericParser& p) { return *static_cast<TCalcParser*>(p.GetParser()); }

std::string Raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(nothing raised)";
}

}  // namespace

TEST(GenericParser, ReductionsArriveInOrderWithProductionNumbers) {
  auto p = Calc();
  ASSERT_TRUE(p->ParseString("1 + 2 * 3;"));
  EXPECT_EQ(CalcOf(*p).reductions, (std::vector<int32_t>{14, 14, 14, 8, 6, 4, 3, 1}));
  EXPECT_EQ(CalcOf(*p).result, 7u);
  ASSERT_TRUE(p->ParseString("-(4) ^ 2;"));
  EXPECT_EQ(CalcOf(*p).reductions, (std::vector<int32_t>{14, 13, 14, 10, 12, 4, 3, 1}));
}

TEST(GenericParser, PrecedenceAndAssociativityFollowTheGrammar) {
  struct Case {
    const char* text;
    unsigned long value;
  };
  const Case cases[] = {
      {"8 - 2 - 1;", 5},                            // left
      {"16 / 4 / 2;", 2},                           // left
      {"2 ^ 3 ^ 2;", 2},                            // right: 2 ^ (9 % 8)
      {"-2 ^ 2;", static_cast<unsigned long>(-4)},  // ^ binds tighter than unary minus
      {"1 + 2 * 3 - 4 / 2;", 5},
      {"(1 + 2) * 3;", 9},
      {"1 + 1 < 3;", 1},
      {"1;2;", 33},  // statements: 1 * 31 + 2
  };
  auto p = Calc();
  for (const Case& c : cases) {
    ASSERT_TRUE(p->ParseString(c.text)) << c.text;
    EXPECT_EQ(CalcOf(*p).result, c.value) << c.text;
  }
}

TEST(GenericParser, SyntaxErrorsAreReportedAndRecovered) {
  struct Case {
    const char* text;
    std::string error;  // text@line,offset of the first syntax error
    size_t count;
    unsigned long value;
  };
  const Case cases[] = {
      {"1 < 2 < 3;", "<@1,6", 1, 0},          // %nonassoc: an explicit error
      {"1 + ; 2;", ";@1,4", 1, 2},            // stmt -> error ";" then 0 * 31 + 2
      {"(1;\n2 +\n  ) ; 4;", ";@1,2", 2, 4},  // two statements lost, the last one kept
      {"1; 2", "eof@0,0", 1, 0},              // error at end of input, then nothing to sync on
  };
  auto p = Calc();
  for (const Case& c : cases) {
    std::string raised;
    bool ok = false;
    try {
      ok = p->ParseString(c.text);
    } catch (const EGrammarError& e) {
      raised = e.Message();
    }
    EXPECT_FALSE(ok) << c.text;
    const auto& errors = CalcOf(*p).errors;
    ASSERT_EQ(errors.size(), c.count) << c.text;
    EXPECT_EQ(errors[0].text + "@" + std::to_string(errors[0].line) + "," + std::to_string(errors[0].offset), c.error)
        << c.text;
    if (c.text == std::string("1 + ; 2;")) {
      std::vector<int32_t> expected = errors[0].expected;  // what may follow "1 +"
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(expected, (std::vector<int32_t>{calc::LPAR, calc::NUM, calc::MINUS}));
    }
    if (raised.empty()) {
      EXPECT_EQ(CalcOf(*p).result, c.value) << c.text;
    }
  }
}

TEST(GenericParser, ExpectedListenerSeesEachSyntaxErrorBeforeRecovery) {
  struct Seen {
    std::vector<int32_t> tokens;
    int32_t state;
    size_t errorsBefore;  // errors the Error hook had seen by then
  };
  const char* texts[] = {"1 + ; 2;", "(1;\n2 +\n  ) ; 4;", "1 < 2 < 3;"};
  auto p = Calc();
  for (const char* text : texts) {
    std::vector<Seen> seen;
    TCalcParser& calc = CalcOf(*p);
    calc.SetExpectedListener([&](const std::vector<int32_t>& tokens, int32_t state) {
      seen.push_back({tokens, state, calc.errors.size()});
    });
    EXPECT_FALSE(p->ParseString(text)) << text;
    ASSERT_EQ(seen.size(), calc.errors.size()) << text;
    for (size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].tokens, calc.errors[i].expected) << text << " #" << i;
      EXPECT_EQ(seen[i].state, calc.errors[i].state) << text << " #" << i;
      EXPECT_EQ(seen[i].errorsBefore, i + 1) << text << " #" << i;
    }
  }
  // Without a listener nothing is called, and a successful parse reports nothing.
  CalcOf(*p).SetExpectedListener(nullptr);
  EXPECT_FALSE(p->ParseString("1 + ;"));
  size_t calls = 0;
  CalcOf(*p).SetExpectedListener([&](const std::vector<int32_t>&, int32_t) { ++calls; });
  EXPECT_TRUE(p->ParseString("1 + 2;"));
  EXPECT_EQ(calls, 0u);
}

TEST(GenericParser, EmptyInputIsASyntaxErrorAtEndOfInput) {
  auto p = Calc();
  // The error state of "error ;" needs a ";", which never comes.
  EXPECT_EQ(Raised([&] { p->ParseString(""); }), "ZYacc0106e: SyncErr failed, eof");
  const auto& errors = CalcOf(*p).errors;
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text, "eof");
  EXPECT_EQ(errors[0].line, 0);
  EXPECT_EQ(errors[0].offset, 0);
  EXPECT_TRUE(CalcOf(*p).ErrorFlag());
}

TEST(GenericParser, ExceptionsReachTheCallerAndTheInputIsDetached) {
  auto p = Calc();
  EXPECT_EQ(Raised([&] { p->ParseString("1 + #"); }), "ZLex0105e: Invalid token, Line 1, Offset 4, #");
  EXPECT_EQ(p->GetLexer()->Consumer(), nullptr);
  // The next parse starts afresh.
  EXPECT_TRUE(p->ParseString("3;"));
  EXPECT_EQ(CalcOf(*p).result, 3u);
  EXPECT_EQ(p->GetLexer()->Consumer(), nullptr);
}

// A grammar that reads tokens without their elements: only the reductions
// and the one token it takes as an element make elements.
class TTokenReadingParser : public TYaccParser {
 public:
  using TYaccParser::TYaccParser;
  int made = 0;
  std::vector<std::string> seen;  // text@line,offset of the tokens read, and ? for a non-terminal
  Ref<TYaccStackElement> semicolon;

 protected:
  TYaccStackElement* NewStackElement() override {
    ++made;
    return TYaccParser::NewStackElement();
  }
  Ref<TYaccStackElement> Reduce(int32_t production, int32_t length) override {
    for (int32_t i = 0; i < length; ++i) {
      const TTokenView* t = TokenFromProduction(i);
      seen.push_back(t ? std::string(t->text) + "@" + std::to_string(t->line) + "," + std::to_string(t->offset) : "?");
    }
    if (production == 4) {  // stmt -> expr SEMI: the token's element carries what the view showed
      const TTokenView before = *TokenFromProduction(1);
      semicolon = ElementFromProduction(1);
      const TTokenView* after = semicolon->Token();
      EXPECT_EQ(after->text, before.text);
      EXPECT_EQ(after->line, before.line);
      EXPECT_EQ(after->offset, before.offset);
      EXPECT_EQ(TokenFromProduction(1), after);
      semicolon->Lexeme();  // kept past the parse, so taken while it runs
    }
    return Ref<TYaccStackElement>(NewStackElement());
  }
};

TEST(GenericParser, TokensAreReadWithoutElementsUntilOneIsAskedFor) {
  Ref<TGenericParser> p = new TGenericParser("Calc", LexerClassOf<TCalcLexer>(), YaccClassOf<TTokenReadingParser>());
  ASSERT_TRUE(p->ParseString("1 +\n 22 * 3;"));
  auto& parser = *static_cast<TTokenReadingParser*>(p->GetParser());
  EXPECT_EQ(parser.seen, (std::vector<std::string>{"1@1,0", "22@2,2", "3@2,7", "?", "*@2,5", "?", "?", "+@1,2", "?",
                                                   "?", ";@2,8", "?", "?"}));
  // One element per reduction (eight) and the semicolon's: none for the other tokens.
  EXPECT_EQ(parser.made, 9);
  // The element kept has its own text past the parse.
  ASSERT_TRUE(parser.semicolon && parser.semicolon->Lexeme());
  EXPECT_EQ(parser.semicolon->Lexeme()->Text(), ";");
}

TEST(GenericParser, ParsesFiles) {
  hand::Cleanup files;
  std::string path = hand::TempPath("program.calc");
  files.paths.push_back(path);
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "1 + 2; /* comment */\n";  // larger than one buffer
  hand::WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
  auto p = Calc();
  ASSERT_TRUE(p->ParseFile(path));
  unsigned long expected = 3;
  for (int i = 1; i < 5000; ++i) expected = expected * 31 + 3;
  EXPECT_EQ(CalcOf(*p).result, expected);
  EXPECT_EQ(Raised([&] { p->ParseFile(path + ".missing"); }), "ZLex0101e: Error opening file, " + path + ".missing");
}

TEST(GenericParser, SetParserReplacesTheParserObject) {
  auto p = Calc();
  auto replacement = std::make_unique<TCalcParser>(p->GetLexer(), p->YaccTable());
  TCalcParser* raw = replacement.get();
  p->SetParser(std::move(replacement));
  EXPECT_EQ(p->GetParser(), raw);
  ASSERT_TRUE(p->ParseString("6 * 7;"));
  EXPECT_EQ(raw->result, 42u);
  // One made without a lexer gets the parser's own.
  p->SetParser(std::make_unique<TCalcParser>(nullptr, p->YaccTable()));
  EXPECT_EQ(p->GetParser()->Lexer(), p->GetLexer());
  EXPECT_TRUE(p->ParseString("1;"));
}

TEST(GenericParser, FilePairBesideTheExecutableWinsOverResources) {
  // Grammar names no earlier run of this process has used (a pair, once
  // read, is kept): the resources hold the test grammar, the files beside
  // the executable the hand-made a/b/c grammar.
  const std::string run = std::to_string(::getpid()) + "_" +
                          std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  auto lexRes = platform::FindResource("BIN", "Calc_LEX");
  auto yaccRes = platform::FindResource("BIN", "Calc_YACC");
  hand::Cleanup files;
  struct Grammar {
    std::string name, dfa, llr;
  };
  auto grammar = [&](const std::string& prefix) {
    const std::string name = prefix + run, base = ExecutableDir() + name;
    platform::RegisterResource("BIN", name + "_LEX", lexRes->data(), lexRes->size());
    platform::RegisterResource("BIN", name + "_YACC", yaccRes->data(), yaccRes->size());
    files.paths.push_back(base + ".dfa");
    files.paths.push_back(base + ".llr");
    return Grammar{name, base + ".dfa", base + ".llr"};
  };
  auto make = [](const Grammar& g) {
    return Ref<TGenericParser>(new TGenericParser(g.name, LexerClassOf<TLexer>(), YaccClassOf<TYaccParser>()));
  };

  // Neither file: resources, in place.
  const Grammar pair = grammar("PairTest");
  auto fromResources = make(pair);
  EXPECT_EQ(fromResources->LexTable().Bytes().data(), lexRes->data());
  EXPECT_EQ(fromResources->YaccTable().Bytes().data(), yaccRes->data());
  EXPECT_TRUE(fromResources->ParseString("1;"));

  // Only the lexer file: still the resources.
  hand::WriteFile(pair.dfa, hand::LexBytes(hand::AbcLexer()));
  EXPECT_EQ(make(pair)->LexTable().Bytes().data(), lexRes->data());

  // Both files: the pair is read, once; later parsers share it.
  hand::WriteFile(pair.llr, hand::YaccBytes(hand::AbcProductions(), hand::AbcRows()));
  auto fromFiles = make(pair);
  EXPECT_NE(fromFiles->LexTable().Bytes().data(), lexRes->data());
  EXPECT_TRUE(fromFiles->ParseString("a c b"));
  EXPECT_EQ(Raised([&] { fromFiles->ParseString("1;"); }), "ZLex0105e: Invalid token, Line 1, Offset 0, 1");
  EXPECT_EQ(&make(pair)->LexTable(), &fromFiles->LexTable());

  // A lexer file whose second word is not "XLSS" is refused with its name.
  const Grammar damaged = grammar("DamagedPairTest");
  std::vector<uint8_t> bad = hand::LexBytes(hand::AbcLexer());
  hand::SetWord(bad, 4, 0x12345678);
  hand::WriteFile(damaged.dfa, bad);
  hand::WriteFile(damaged.llr, hand::YaccBytes(hand::AbcProductions(), hand::AbcRows()));
  EXPECT_EQ(Raised([&] { make(damaged); }), "ZLex0104e: Invalid table, " + damaged.dfa);
  // Nothing was kept of the failed load: a mended file is read.
  hand::WriteFile(damaged.dfa, hand::LexBytes(hand::AbcLexer()));
  EXPECT_TRUE(make(damaged)->ParseString("a c b"));
}

TEST(GenericParser, MissingResourcesAreRefused) {
  EXPECT_EQ(Raised([] { TGenericParser("NoSuchGrammar", LexerClassOf<TLexer>(), YaccClassOf<TYaccParser>()); }),
            "ZLex0108e: Unable to locate resource, NoSuchGrammar_LEX");
}

TEST(GenericParser, IsReachedThroughItsInterface) {
  Ref<IGenericParser> p = Calc().get();
  ASSERT_TRUE(p->ParseString("2 ^ 5;"));
  EXPECT_EQ(static_cast<TCalcParser*>(p->GetParser())->result, 32u);
  Ref<TGenericParser> same = Calc();
  EXPECT_FALSE(Supports<IGenericParser>(same) == nullptr);
}
