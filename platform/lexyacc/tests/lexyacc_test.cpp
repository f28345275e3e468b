#include "platform/lexyacc/lexyacc.h"

#include <gtest/gtest.h>

#include "nest.h"

namespace {

TEST(LexYacc, ScansAndParses) {
  using namespace std::string_literals;
  const std::pair<std::string, const char*> rows[] = {
      {"", ""},
      {"12 abc", "N12 Wabc "},
      // The earlier rule wins a tie; the longest match wins otherwise.
      {"if iff i", "K Wiff Wi "},
      // A string is scanned in its own start condition.
      {"\"a (b) 1\" x", "Sa (b) 1 Wx "},
      {"(1 (if) ())", "( N1 ( K ) ( ) ) "},
      // A NUL ends the text.
      {"1 2\0 )"s, "N1 N2 "},
  };
  for (const auto& [text, trace] : rows) {
    TNestParser parser(text);
    parser.Parse();
    EXPECT_EQ(parser.trace, trace) << text;
  }
}

TEST(LexYacc, SyntaxErrorsNameTheOffendingToken) {
  struct Row {
    const char* text;
    const char* message;
    int line, column;
  };
  const Row rows[] = {
      {"1 )", "syntax error Line:1 Col: 3 Token: )", 1, 3},
      {"(a\n  b\n    ) )", "syntax error Line:3 Col: 7 Token: )", 3, 7},
      {"x #", "syntax error Line:1 Col: 3 Token: #", 1, 3},
      {"\"open\nx", "syntax error Line:1 Col: 6 Token: \n", 1, 6},
  };
  for (const Row& row : rows) {
    TNestParser parser(row.text);
    try {
      parser.Parse();
      ADD_FAILURE() << row.text;
    } catch (const EYaccException& e) {
      EXPECT_STREQ(e.what(), row.message);
      EXPECT_EQ(e.Line(), row.line);
      EXPECT_EQ(e.Column(), row.column);
      EXPECT_EQ(e.Reason(), "syntax error");
    }
  }
}

TEST(LexYacc, NestingBeyondTheStackLimitOverflows) {
  // Each open parenthesis takes three stack entries: the symbol, the action
  // point and the list inside.
  auto nested = [](int depth) { return std::string(depth, '(') + std::string(depth, ')'); };
  TNestParser fits(nested(kYaccStackLimit / 3 - 2));
  EXPECT_NO_THROW(fits.Parse());
  TNestParser deep(nested(kYaccStackLimit));
  try {
    deep.Parse();
    ADD_FAILURE() << "no overflow";
  } catch (const EYaccException& e) {
    EXPECT_EQ(e.Reason(), "yyparse stack overflow");
    EXPECT_EQ(std::string(e.what()).rfind("yyparse stack overflow Line:1 Col: ", 0), 0u) << e.what();
  }
}

}  // namespace
