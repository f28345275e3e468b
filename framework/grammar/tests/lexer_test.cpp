// The lexer over the test grammar's generated table, through the string
// and file inputs.
#include <gtest/gtest.h>

#include "framework/grammar/tests/calc.h"
#include "framework/grammar/tests/damaged_lex_table.h"
#include "framework/grammar/tests/handtables.h"

namespace {

class TReportingLexer : public TCalcLexer {
 public:
  using TCalcLexer::TCalcLexer;
  std::vector<std::string> reported;

 protected:
  void Error(const TLexeme& lexeme) override {
    reported.push_back(lexeme.Text() + "@" + std::to_string(lexeme.Line()) + "," + std::to_string(lexeme.Offset()));
  }
};

const TLexTable& CalcTable() {
  static std::unique_ptr<TLexTable> table = TLexTable::LoadFromResource("Calc_LEX");
  return *table;
}

// "text@line,offset" of every lexeme the input gives.
std::vector<std::string> Lexemes(TLexConsumer& input) {
  TCalcLexer lexer(CalcTable());
  lexer.SetConsumer(&input);
  std::vector<std::string> out;
  for (Ref<TLexeme> l = lexer.Next(); l->Token() != -1; l = lexer.Next())
    out.push_back(l->Text() + "@" + std::to_string(l->Line()) + "," + std::to_string(l->Offset()));
  return out;
}

std::vector<std::string> Lexemes(const std::string& text) {
  TLexStringConsumer input(text);
  return Lexemes(input);
}

}  // namespace

TEST(CalcLexer, LinesAndOffsets) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Lexemes("12\n3"), (V{"12@1,0", "3@2,1"}));
  EXPECT_EQ(Lexemes("1 +\n\n  22;"), (V{"1@1,0", "+@1,2", "22@3,3", ";@3,5"}));
  // Byte 13 is an ordinary column; only byte 10 ends a line.
  EXPECT_EQ(Lexemes("1\r\n2 \r3"), (V{"1@1,0", "2@2,1", "3@2,4"}));
  // Comments, also over several lines, count like any other text.
  EXPECT_EQ(Lexemes("1 /* a\n b */ 2 -- x\n3"), (V{"1@1,0", "2@2,7", "3@3,1"}));
}

TEST(CalcLexer, BlockCommentsRunInTheirOwnList) {
  using V = std::vector<std::string>;
  TCalcLexer lexer(CalcTable());
  std::string text = "1 /* a /* b * / */ - 2 /* open";
  TLexStringConsumer input(text);
  lexer.SetConsumer(&input);
  std::vector<int32_t> tokens;
  for (Ref<TLexeme> l = lexer.Next(); l->Token() != -1; l = lexer.Next()) tokens.push_back(l->Token());
  // No nesting: the first "*/" ends the comment. An open comment runs to the end.
  EXPECT_EQ(tokens, (std::vector<int32_t>{calc::NUM, calc::MINUS, calc::NUM}));
  EXPECT_EQ(lexer.ExpressionList(), 1);
  // "--" is a line comment, "- -" two minus signs.
  EXPECT_EQ(Lexemes("1--2\n- -3"), (V{"1@1,0", "-@2,1", "-@2,3", "3@2,4"}));
}

TEST(CalcLexer, InvalidTokenReportsThenRaisesWithPosition) {
  struct Case {
    std::string text;
    std::string message;
    std::string reported;
  };
  const Case cases[] = {
      {"1 + $", "ZLex0105e: Invalid token, Line 1, Offset 4, $", "$@1,4"},
      {"1\n +$x", "ZLex0105e: Invalid token, Line 2, Offset 3, $", "$@2,3"},
      {"\x01", "ZLex0105e: Invalid token, Line 1, Offset 0, \x01", "\x01@1,0"},
  };
  for (const Case& c : cases) {
    TReportingLexer lexer(CalcTable());
    TLexStringConsumer input(c.text);
    lexer.SetConsumer(&input);
    std::string message;
    try {
      while (lexer.Next()->Token() != -1) {
      }
    } catch (const EGrammarError& e) {
      message = e.Message();
    }
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(lexer.reported, std::vector<std::string>{c.reported});
  }
}

TEST(CalcLexer, EndOfInputLexemeAndListener) {
  TCalcLexer lexer(CalcTable());
  std::vector<std::string> heard;
  lexer.SetLexemeListener([&](const TLexeme& l) { heard.push_back(l.Text()); });
  EXPECT_EQ(lexer.Next()->Text(), "eof");  // no input attached
  std::string text = "7;";
  TLexStringConsumer input(text);
  lexer.SetConsumer(&input);
  lexer.Next();
  lexer.Next();
  Ref<TLexeme> end = lexer.Next();
  EXPECT_EQ(end->Token(), -1);
  EXPECT_EQ(end->Text(), "eof");
  EXPECT_EQ(end->Line(), 0);
  EXPECT_EQ(end->Offset(), 0);
  EXPECT_EQ(lexer.Next()->Token(), -1);  // and so on
  EXPECT_EQ(heard, (std::vector<std::string>{"eof", "7", ";", "eof", "eof"}));
  EXPECT_EQ(lexer.TokenName(calc::PLUS), "+");
  EXPECT_EQ(lexer.TokenName(4711), "Token Not Found");
}

TEST(LexFileConsumer, SmallBuffersGiveTheSameLexemesAsTheString) {
  // Lexemes longer than the buffer make it grow; comments cross refills.
  std::string text;
  for (int i = 0; i < 200; ++i)
    text += std::to_string(i * 7919) + (i % 3 ? " + " : " /* a longer comment\n over lines */ * ") +
            std::string(i % 17, '9') + ";\n";
  hand::Cleanup files;
  std::string path = hand::TempPath("input.calc");
  files.paths.push_back(path);
  hand::WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
  std::vector<std::string> expected = Lexemes(text);
  ASSERT_GT(expected.size(), 700u);
  for (size_t size : {1u, 3u, 16u, 32768u}) {
    TLexFileConsumer input(path, false, size, size);
    EXPECT_EQ(Lexemes(input), expected) << "buffer " << size;
  }
}

TEST(LexConsumers, TextModeDropsCarriageReturnAndSubstitute) {
  std::string text = "1\r\n+\x1a 2\r;\r";
  std::string dropped = "1\n+ 2;";
  hand::Cleanup files;
  std::string path = hand::TempPath("textmode.calc");
  files.paths.push_back(path);
  hand::WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
  std::vector<std::string> expected = Lexemes(dropped);
  TLexStringConsumer inPlace(text, true);
  EXPECT_EQ(Lexemes(inPlace), expected);
  for (size_t size : {1u, 2u, 32768u}) {
    TLexFileConsumer file(path, true, size, size);
    EXPECT_EQ(Lexemes(file), expected) << "buffer " << size;
  }
  TLexFileConsumer raw(path);
  EXPECT_THROW(Lexemes(raw), EGrammarError);  // without text mode byte 26 stays, and starts no token
}

// A text read in place in text mode: lexemes that span dropped bytes are
// put together, and the lexemes after them are again views of the text.
TEST(LexConsumers, TextModeInPlaceAcrossDroppedBytes) {
  const std::string longComment = "/* " + std::string(700, 'c') + " */";
  const std::string longNumber = std::string(600, '7');
  const std::vector<std::string> texts = {
      "\r\r12\r34 + 5\x1a" "6;\r\n", "1\r\r\r\r2", "\r", "\x1a\r\x1a", "12\r",
      "1 " + longComment.substr(0, 300) + "\r\n" + longComment.substr(300) + " 2",
      longNumber.substr(0, 10) + "\r" + longNumber.substr(10) + "\r\n;" + longNumber + "\r",
      "1;\r\n2;\r\n3 -- a\r\n4 /* \r\n */ 5\r\n",
      // A lexeme ends before a dropped byte where the byte after cannot go on, or goes on across it.
      "4 /\r\n 2", "4 /\r* c */ 5", "4 -\r- a\r\n5", "4 -\r\n5", "4\r\x1a\r", "12\r\r34\r\r",
  };
  for (const std::string& text : texts) {
    std::string dropped;
    for (char c : text)
      if (c != '\r' && c != '\x1a') dropped += c;
    TLexStringConsumer input(text, true);
    EXPECT_EQ(Lexemes(input), Lexemes(dropped)) << text.substr(0, 40);
  }
  // A byte no lexeme takes after dropped ones is refused where it stands, as without them.
  auto raised = [](TLexConsumer& input) {
    try {
      Lexemes(input);
    } catch (const EGrammarError& e) {
      return e.Message();
    }
    return std::string("(nothing raised)");
  };
  for (const std::string text : {"1\r#", "1 \r#", "12\r\r\x1a#", "1\r\n\r#"}) {
    std::string dropped;
    for (char c : text)
      if (c != '\r' && c != '\x1a') dropped += c;
    TLexStringConsumer input(text, true), plain(dropped);
    const std::string expected = raised(plain);
    EXPECT_NE(expected, "(nothing raised)");
    EXPECT_EQ(raised(input), expected) << text;
  }
  // Whether a token's text lies in the text or was put together.
  TCalcLexer lexer(CalcTable());
  const std::string blanks(300, ' ');
  const std::string text =
      "11 2\r2" + blanks + "33 " + longNumber.substr(0, 10) + "\r" + longNumber + blanks + "4\r\r 5";
  TLexStringConsumer input(text, true);
  lexer.SetConsumer(&input);
  std::vector<std::string> seen;
  for (const TTokenView* t = &lexer.Scan(); t->token != -1; t = &lexer.Scan()) {
    const bool inText = t->text.data() >= text.data() && t->text.data() < text.data() + text.size();
    EXPECT_EQ(t->inInput, inText);
    seen.push_back(std::string(t->text.substr(0, 3)) + (t->inInput ? "" : "*"));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"11", "22*", "33", "777*", "4", "5"}));
  // Lines ending in CR LF: no token spans a dropped byte, so all stay in the text.
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += std::to_string(i) + (i % 7 ? " +\r\n" : "\r\n  ;\r\n");
  TLexStringConsumer crlf(lines, true);
  lexer.SetConsumer(&crlf);
  size_t tokens = 0;
  for (const TTokenView* t = &lexer.Scan(); t->token != -1; t = &lexer.Scan(), ++tokens)
    EXPECT_TRUE(t->inInput) << t->text << "@" << t->line;
  EXPECT_EQ(tokens, 400u);
}

TEST(LexFileConsumer, MissingFileIsRefused) {
  try {
    TLexFileConsumer input("/nonexistent/input.calc");
    ADD_FAILURE();
  } catch (const EGrammarError& e) {
    EXPECT_EQ(e.Message(), "ZLex0101e: Error opening file, /nonexistent/input.calc");
  }
}

// A damaged table that loads must still never send the lexer outside it:
// every text either lexes to the end or raises.
TEST(DamagedLexTable, ScanStaysInsideTheTable) {
  auto table = TLexTable::LoadFromMemory(kDamagedLexTable, "damaged");
  for (const std::string text : {"{\"a\": [1, -2.5e3, true, null], \"b\": \"x\\n\"} <r k='v'>t<!-- c --></r>\n\t#",
                                 "", "\n\n{", "zzzz"}) {
    TLexer lexer(*table);
    TLexStringConsumer input(text, true);
    lexer.SetConsumer(&input);
    try {
      for (size_t n = 0; n <= text.size() + 1 && lexer.Next()->Token() != -1; ++n) {
      }
    } catch (const EGrammarError&) {
    }
  }
}
