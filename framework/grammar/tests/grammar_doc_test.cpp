// The examples of docs/grammar.md, compiled and run over the test grammar.
// The last test checks that every C++ block of the guide appears here word
// for word, so the guide cannot name classes or calls that do not exist.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "framework/core/tests/guide_check.h"
#include "framework/grammar/genericparser.h"
#include "framework/grammar/sharedtables.h"
#include "framework/grammar/tests/calc.h"
#include "platform/resources.h"

namespace doc {

// [lexer]
class TNamingLexer : public TLexer {
 public:
  using TLexer::TLexer;                                   // TLexer(const TLexTable&)
  std::string TokenName(int32_t token) const override;    // default "Token Not Found"
  std::string lastInvalid;
 protected:
  void Error(const TLexeme& lexeme) override;             // invalid token, before the exception
};
// [/lexer]

std::string TNamingLexer::TokenName(int32_t token) const {
  return token == calc::NUM ? "number" : TLexer::TokenName(token);
}
void TNamingLexer::Error(const TLexeme& lexeme) { lastInvalid = lexeme.Text(); }

// [parser]
class TCountElement : public TYaccStackElement { public: int32_t tokens = 0; };

class TCountParser : public TYaccParser {
 public:
  using TYaccParser::TYaccParser;                          // TYaccParser(TLexer*, const TYaccTable&)
  int32_t errors = 0;
 protected:
  TYaccStackElement* NewStackElement() override { return new TCountElement; }
  Ref<TYaccStackElement> Reduce(int32_t production, int32_t length) override {
    Ref<TYaccStackElement> result = NewStackElement();
    auto* sum = static_cast<TCountElement*>(result.get());
    for (int32_t i = 0; i < length; ++i) {                 // 0 .. length-1
      auto* part = static_cast<TCountElement*>(ElementFromProduction(i));
      sum->tokens += part->Lexeme() ? 1 : part->tokens;    // a shifted token, or a reduction
    }
    return result;          // nullptr aborts the parse (Aborted() becomes true)
  }
  void Error(const TLexeme& lexeme) override { ++errors; }  // syntax error hook
};
// [/parser]

// [shared]
constinit TSharedGrammarTables gCalcTables("Calc_LEX", "Calc_YACC");
// [/shared]

TEST(GrammarGuide, TablesInPlaceFromResourcesFilesAndTheSharedPair) {
  // [tables]
  auto lex  = TLexTable::LoadFromResource("Calc_LEX");    // "BIN", ignoring case, zero-copy
  auto yacc = TYaccTable::LoadFromResource("Calc_YACC");
  // [/tables]
  EXPECT_EQ(lex->Bytes().data(), platform::FindResource("bin", "calc_lex")->data());
  EXPECT_EQ(yacc->Bytes().data(), platform::FindResource("BIN", "Calc_YACC")->data());

  const std::string fileName = testing::TempDir() + "grammar_guide.dfa";
  std::ofstream(fileName, std::ios::binary)
      .write(reinterpret_cast<const char*>(lex->Bytes().data()), static_cast<std::streamsize>(lex->Bytes().size()));
  auto lex2 = TLexTable::LoadFromFile(fileName);          // read once, then in place
  std::remove(fileName.c_str());
  EXPECT_EQ(lex2->ListCount(), lex->ListCount());

  const TGrammarTables& tables = gCalcTables.Get();  // tables.Lex, tables.Yacc
  EXPECT_EQ(&tables, &gCalcTables.Get());
  EXPECT_EQ(tables.Lex->Bytes().data(), lex->Bytes().data());
}

TEST(GrammarGuide, GenericParserWithTheGuidesClasses) {
  struct Case {
    const char* text;
    bool ok;
    int32_t errors;
  };
  for (const Case& c : {Case{"1 + 2 * 3;", true, 0}, Case{"(4 - 1) ^ 2; 7 < 8;", true, 0}, Case{"1 + ;", false, 1}}) {
    const std::string text = c.text;
    Ref<IGenericParser> p = new TGenericParser("Calc",
        LexerClassOf<TNamingLexer>(), YaccClassOf<TCountParser>());
    bool ok = p->ParseString(text);   // or ParseFile(name), through 32768-byte buffers
    EXPECT_EQ(ok, c.ok) << text;
    EXPECT_EQ(static_cast<TCountParser*>(p->GetParser())->errors, c.errors) << text;
  }
  // An invalid token reaches the lexer's hook before the engine raises.
  Ref<TGenericParser> p = new TGenericParser("Calc", LexerClassOf<TNamingLexer>(), YaccClassOf<TCountParser>());
  try {
    p->ParseString("1 # 2;");
    ADD_FAILURE() << "no error";
  } catch (const EGrammarError& e) {
    EXPECT_EQ(e.Message(), "ZLex0105e: Invalid token, Line 1, Offset 2, #");
  }
  auto* lexer = static_cast<TNamingLexer*>(p->GetLexer());
  EXPECT_EQ(lexer->lastInvalid, "#");
  EXPECT_EQ(lexer->TokenName(calc::NUM), "number");
  EXPECT_EQ(lexer->TokenName(calc::SEMI), "Token Not Found");
}

TEST(GrammarGuide, GuideShowsOnlyCodeFromThisFile) {
  guide_check::ExpectGuideCodeIn("docs/grammar.md", __FILE__, "framework/grammar/tests", 5);
}

}  // namespace doc
