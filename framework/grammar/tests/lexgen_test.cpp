// The lexer generator: descriptions in, tables whose lexers give the
// expected tokens out.
#include "framework/grammar/tests/lexgen.h"

#include <gtest/gtest.h>

#include "framework/grammar/lexer.h"

namespace {

// "id:text" for every lexeme, or the lexer's message at the point it fails.
std::string Lex(const TLexTable& table, const std::string& text) {
  TLexer lexer(table);
  TLexStringConsumer input(text);
  lexer.SetConsumer(&input);
  std::string out;
  try {
    // A rule may produce token -1 itself; end of input is the lexeme at line 0.
    for (Ref<TLexeme> l = lexer.Next(); l->Line() != 0; l = lexer.Next())
      out += (out.empty() ? "" : " ") + std::to_string(l->Token()) + ":" + l->Text();
  } catch (const EGrammarError& e) {
    // Lexemes read before the failure stay in the result, as in "1:xxx 1:xxx | ZLex0105e: ...".
    out += " | " + e.Message();
  }
  return out;
}

}  // namespace

// Each case compiles its rules as one list and compares the whole token string: the ids show which
// rule won, the texts how far it matched.
TEST(LexGen, RegularExpressionsAndMatchingRules) {
  struct Case {
    const char* what;
    std::string rules;  // lines of one list named main
    std::string input;
    std::string tokens;
  };
  // In the bounded repetition case x{2,3} takes three bytes twice from "xxxxxx", which leaves the
  // blank at offset 6 without a rule, so the message ends in that blank. In the exact repetition
  // case "aaa" gives 1:aa, and the single a left over falls to rule 3.
  const Case cases[] = {
      {"keyword before identifier, longest match wins", "118 \"in\"\n73 [A-Za-z][A-Za-z0-9]*\n51 discard \" \"+",
       "in inx i", "118:in 73:inx 73:i"},
      {"an earlier rule wins only at equal length", "73 [a-z]+\n118 \"in\"\n51 discard \" \"", "in", "73:in"},
      {"class with ranges, complement and escapes", "1 [^a-c\\n]+\n2 [a-c]\n3 \\n", "xyzab\nq",
       "1:xyz 2:a 2:b 3:\n 1:q"},
      {"bounded repetition", "1 x{2,3}\n2 x", "xxxxxx x",
       "1:xxx 1:xxx | ZLex0105e: Invalid token, Line 1, Offset 6,  "},
      {"exact and open repetition", "1 a{2}\n2 b{2,}\n3 [ab]", "aaabbbb", "1:aa 3:a 2:bbbb"},
      {"alternation, grouping and option", "1 (ab|cd)+e?\n2 [a-z]", "abcdeabx", "1:abcde 1:ab 2:x"},
      {"quoted text with escapes and blanks", "1 \"a b\\t\\x41\"\n2 .", "a b\tA!", "1:a b\tA 2:!"},
      {"dot stops at a line feed", "1 \"--\" .*\n2 \\n", "-- rest\n--", "1:-- rest 2:\n 1:--"},
      {"blanks between parts are ignored", "1 [0-9] +  \"e\" ( \"+\" | \"-\" ) [0-9]", "12e-3", "1:12e-3"},
      {"bytes above 127 and hex escapes", "1 [\\x80-\\xFF]+\n2 \\x00", std::string("\xE9\xE8\0", 3),
       "1:\xE9\xE8 2:" + std::string(1, '\0')},
      {"negative token id and discarded rules", "-1 \"#\"\n5 discard [ ]+\n6 [a-z]+", "ab #", "6:ab -1:#"},
  };
  for (const Case& c : cases) {
    lexgen::Result r = lexgen::Generate("%list main\n" + c.rules + "\n");
    // The table is null after a failed run, so the test must stop here rather than go on to
    // dereference it.
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.messages;
    EXPECT_EQ(Lex(*r.table, c.input), c.tokens) << c.what;
  }
}

TEST(LexGen, MacrosAndSeveralLists) {
  lexgen::Result r = lexgen::Generate(R"(# comments and blank lines are skipped

%define DIGIT [0-9]
%define NUMBER {DIGIT}+("."{DIGIT}+)?
%list main
70 {NUMBER}
51 discard [ \t\n]+
53 discard push comment "/*"
30 push string "\""
%list comment
120 discard pop "*/"
121 discard [^*]+ | "*"
%list string
31 [^"\\]+
32 "\\" .
33 pop "\""
34 switch comment "\\\\#"
)");
  ASSERT_EQ(r.status, 0) << r.messages;
  EXPECT_EQ(r.table->ListCount(), 3);
  // The opening quote pushes the string list, where rule 31 stops at a backslash or quote. The
  // escaped quote is taken whole by rule 32, so it does not reach rule 33, whose pop makes the 3 a
  // number again.
  EXPECT_EQ(Lex(*r.table, "1.5 /* a * b */ 2 \"x\\\"y\" 3"), "70:1.5 70:2 30:\" 31:x 32:\\\" 31:y 33:\" 70:3");
  // switch replaces the string list by the comment list; its pop returns to main.
  EXPECT_EQ(Lex(*r.table, "\"ab\\\\#c */ 4"), "30:\" 31:ab 34:\\\\# 70:4");
}

TEST(LexGen, DfaIsMinimal) {
  // The classic (a|b)*abb needs four states.
  lexgen::Result r = lexgen::Generate("%list main\n1 (a|b)*abb\n");
  ASSERT_EQ(r.status, 0) << r.messages;
  // The states stand for how much of "abb" the text so far ends in: nothing, a, ab or abb. The
  // usual subset construction gives five, so four shows that equivalent states were merged.
  EXPECT_EQ(r.table->StateCount(0), 4);
  EXPECT_EQ(Lex(*r.table, "ababb"), "1:ababb");
  // Keywords sharing prefixes with the identifier rule stay distinct.
  lexgen::Result k = lexgen::Generate("%list main\n1 \"if\"\n2 \"in\"\n3 [a-z]+\n");
  ASSERT_EQ(k.status, 0) << k.messages;
  // Both the keyword and [a-z]+ accept after "if", and the earlier rule must win. Merging the
  // accepting states of different rules would lose the id.
  EXPECT_EQ(Lex(*k.table, "if"), "1:if");
  EXPECT_EQ(Lex(*k.table, "in"), "2:in");
  EXPECT_EQ(Lex(*k.table, "ifx"), "3:ifx");
}

TEST(LexGen, PositionsFollowLinesAndOffsets) {
  lexgen::Result r = lexgen::Generate("%list main\n73 [a-z]+\n51 discard [ \\r\\n]+\n");
  ASSERT_EQ(r.status, 0) << r.messages;
  TLexer lexer(*r.table);
  std::string text = "ab\nc\n  de\r f";
  TLexStringConsumer input(text);
  lexer.SetConsumer(&input);
  std::vector<std::string> seen;
  for (Ref<TLexeme> l = lexer.Next(); l->Token() != -1; l = lexer.Next())
    seen.push_back(l->Text() + "@" + std::to_string(l->Line()) + "," + std::to_string(l->Offset()));
  // Offsets count from 0 on line 1 and from 1 on later lines; byte 13 is a column.
  EXPECT_EQ(seen, (std::vector<std::string>{"ab@1,0", "c@2,1", "de@3,3", "f@3,7"}));
}

TEST(LexGen, RefusesBadDescriptionsWithTheLine) {
  struct Case {
    std::string description;
    // Only a part of the stderr text, so the tool may print more around it.
    std::string message;
  };
  const Case cases[] = {
      {"%list main\n1 a*\n", "line 2: the expression matches the empty text"},
      {"1 a\n", "line 1: rule before the first %list"},
      {"%list main\nx a\n", "line 2: token id expected, got 'x'"},
      {"%list main\n1 push other a\n", "line 2: unknown expression list other"},
      {"%list main\n1 {NOPE}\n", "line 2: unknown macro {NOPE}"},
      {"%list main\n1 (a\n", "line 2: ')' expected"},
      {"%list main\n1 [z-a]\n", "line 2: character range out of order"},
      {"%list main\n1 a+\n2 ?\n", "line 3: '?' must be escaped or quoted"},
      {"%list main\n1 \"abc\n", "line 2: unterminated quoted text"},
      {"%list main\n1 pop push x a\n%list x\n2 b\n", "line 2: more than one of push, pop and switch"},
      {"%list main\n%list main\n", "line 2: expression list main defined twice"},
      {"%list empty\n", "expression list empty has no rules"},
      {"%frobnicate\n", "line 1: unknown directive %frobnicate"},
  };
  for (const Case& c : cases) {
    lexgen::Result r = lexgen::Generate(c.description);
    EXPECT_NE(r.status, 0) << c.description;
    EXPECT_NE(r.messages.find(c.message), std::string::npos) << c.description << " gave: " << r.messages;
    // A refused description must not leave an output file that a later step could take for a
    // finished table.
    EXPECT_FALSE(r.outputLeft) << c.description;
  }
}
