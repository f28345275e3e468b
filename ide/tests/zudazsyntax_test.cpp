/*
 * Checks the line scanner of the ZUDAZ editor and the helpers around it, mostly through tables of
 * input and expected result. Tokens feeds a whole text to ScanZudazLine one line at a time and
 * carries the open-comment flag along, which is how a comment can run over several lines. It also
 * checks that the reported pieces cover each byte exactly once, so each row of the first test
 * checks coverage as well.
 */
#include "ide/zudazsyntax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tokens of a text, line by line, as "kind:text", blanks left out.
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> tokens;
  // Declared outside the loop because the scanner leaves in it whether the next line starts inside
  // a comment.
  bool open = false;
  size_t start = 0, covered = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The newline stays part of its line, so that the line lengths add up to the size of the text.
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string_view line(text.data() + start, end - start);
    // Where the next piece must start: a gap, an overlap or a repeat fails the check.
    size_t next = 0;
    ScanZudazLine(line, open, [&](TZudazTokenKind kind, size_t at, size_t length) {
      EXPECT_EQ(at, next) << "every byte once, in order";
      next = at + length;
      // Blanks and characters such as # and @ arrive as Unknown; they count towards the coverage
      // but are not listed.
      if (kind == TZudazTokenKind::Unknown) return;
      std::string piece(line.substr(at, length));
      while (!piece.empty() && piece.back() == '\n') piece.pop_back();
      tokens.push_back(std::string(ZudazTokenKindName(kind)) + ":" + piece);
    });
    EXPECT_EQ(next, line.size());
    covered += line.size();
    start = end;
  }
  EXPECT_EQ(covered, text.size());
  return tokens;
}

using V = std::vector<std::string>;

TEST(ZudazSyntax, TheRulesAreTriedInOrderAtEachPosition) {
  struct Case {
    const char* text;
    V tokens;
  } cases[] = {
      {"1.5e-3", {"Float const:1.5e-3"}},
      {"12", {"Integer const:12"}},
      {"12e3 1e3", {"Float const:12e3", "Integer const:1", "Identifier:e3"}},
      {"12.5 12.x", {"Float const:12.5", "Integer const:12", "Symbol:.", "Identifier:x"}},
      {"'a' \"b\"", {"String:'a'", "String:\"b\""}},
      {"'it''s", {"String:'it'", "String:'s"}},
      {"x = 'open\ny", {"Identifier:x", "Symbol:=", "String:'open", "Identifier:y"}},
      {"a -- note 'x'\nb", {"Identifier:a", "Comment:-- note 'x'", "Identifier:b"}},
      {"a // note\nb", {"Identifier:a", "Comment:// note", "Identifier:b"}},
      {"a /* one\ntwo */ b", {"Identifier:a", "Comment:/* one", "Comment:two */", "Identifier:b"}},
      {"a /* one\ntwo", {"Identifier:a", "Comment:/* one", "Comment:two"}},
      {"a /**/ b /*/ c */", {"Identifier:a", "Comment:/**/", "Identifier:b", "Comment:/*/ c */"}},
      {"LET Let let", {"Reserved word:LET", "Reserved word:Let", "Reserved word:let"}},
      {"select SELECT sortedby", {"Standard operator:select", "Standard operator:SELECT", "Standard operator:sortedby"}},
      {"letter _x9 a_b", {"Identifier:letter", "Identifier:_x9", "Identifier:a_b"}},
      {"a.b->c", {"Identifier:a", "Symbol:.", "Identifier:b", "Symbol:-", "Symbol:>", "Identifier:c"}},
      {"a/b 3-4", {"Identifier:a", "Symbol:/", "Identifier:b", "Integer const:3", "Symbol:-", "Integer const:4"}},
      {"x # @ y", {"Identifier:x", "Identifier:y"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(ZudazSyntax, EveryListedWordIsClassifiedWithoutRegardToCase) {
  for (const char* word : {"and", "ENDPACKAGE", "Self", "xor", "unknown", "Tuple"})
    EXPECT_EQ(ClassifyZudazName(word), TZudazTokenKind::Reserved) << word;
  for (const char* word : {"asBag", "ASBAG", "excludesall", "toUpper", "variance", "getelemname"})
    EXPECT_EQ(ClassifyZudazName(word), TZudazTokenKind::Operator) << word;
  for (const char* word : {"lets", "selection", "a_very_long_name_indeed_longer_than_any"})
    EXPECT_EQ(ClassifyZudazName(word), TZudazTokenKind::Identifier) << word;
}

TEST(ZudazSyntax, TheTokenAtAColumn) {
  const std::string line = "let x = a.size  -- n";
  // Columns count from 0: size covers 10 to 13, so 14 is the blank after it, and 40 lies beyond
  // the 20 characters of the line.
  struct Case {
    size_t column;
    const char* text;  // nullptr: none
  } cases[] = {{0, "let"}, {2, "let"}, {3, nullptr}, {8, "a"}, {9, "."}, {10, "size"}, {14, nullptr},
               {16, "-- n"}, {40, nullptr}};
  for (const Case& c : cases) {
    auto token = ZudazTokenAt(line, false, c.column);
    if (!c.text) {
      EXPECT_FALSE(token) << c.column;
      continue;
    }
    ASSERT_TRUE(token) << c.column;
    EXPECT_EQ(line.substr(token->start, token->length), c.text) << c.column;
  }
  // A line inside an open comment is comment to its close.
  auto token = ZudazTokenAt("still */ x", true, 2);
  ASSERT_TRUE(token);
  EXPECT_EQ(token->kind, TZudazTokenKind::Comment);
  EXPECT_EQ(token->length, 8u);
}

TEST(ZudazSyntax, TypedKeywordsAreCapitalisedCaseSensitively) {
  // LET is a reserved word to the scanner yet is kept as typed, because the match here respects
  // case.
  struct Case {
    const char* word;
    const char* replaced;  // nullptr: kept
  } cases[] = {{"let", "Let"},         {"Let", nullptr},        {"letter", nullptr}, {"integer", "Integer"},
               {"endpackage", "EndPackage"}, {"tuple", "Tuple"}, {"LET", nullptr},    {"select", nullptr},
               {"", nullptr}};
  for (const Case& c : cases) {
    auto replaced = ZudazReplacement(c.word);
    if (c.replaced) {
      ASSERT_TRUE(replaced) << c.word;
      EXPECT_EQ(*replaced, c.replaced);
    } else {
      EXPECT_FALSE(replaced) << c.word;
    }
  }
}

// Three blanks stand in for the three bytes of the mark, so the positions of the text after it do
// not shift.
TEST(ZudazSyntax, TheCompilerTextHasBlanksForALeadingByteOrderMark) {
  struct Row {
    std::string text, compiled;
  } rows[] = {
      {"\xEF\xBB\xBFlet a", "   let a"},
      {"let a", "let a"},
      {"", ""},
      {"\xEF\xBB", "\xEF\xBB"},
      {"a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},  // only at the start
  };
  for (const Row& row : rows) EXPECT_EQ(ZudazCompilerText(row.text), row.compiled) << row.text;
}

}  // namespace
