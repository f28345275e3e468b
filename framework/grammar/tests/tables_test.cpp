// Hand-made tables: the loaders' refusals, the lexer's use of the row and
// record fields, and the parser driver's actions, recovery and faults.
#include <gtest/gtest.h>

#include <functional>

#include "framework/grammar/tests/handtables.h"
#include "framework/grammar/yacc.h"
#include "platform/resources.h"

using namespace hand;

namespace {

// Reads four bytes as a little-endian word: 10 02 00 00 in hex gives 528. The top byte is cast
// before its shift because a value of 0x80 or more would not fit a signed int after moving up 24
// bits. Nothing checks the range, so at + 3 must lie inside the vector.
uint32_t Get(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Turns a load into a string that can be compared: the message of the EGrammarError, or
// "(accepted)" when nothing was thrown, so a table that loads by mistake shows up as a mismatch.
// Other exception types pass through and fail the test by themselves.
std::string Refusal(const std::function<void()>& load) {
  try {
    load();
  } catch (const EGrammarError& e) {
    return e.Message();
  }
  return "(accepted)";
}

// Offsets inside the first block of a lexer table.
size_t RecordAt(const std::vector<uint8_t>& b, int state) { return 36 + Get(b, 36 + 52) + 28 * state; }
// Offsets stored in a block count from the block's start at byte 36, which is why 36 is added at
// each step. The word at 36 + 48 locates an array with one row offset per state, and that entry
// locates the row. RecordAt needs one step less, since the 28-byte records lie side by side. In a
// row the first range has its low end at +4, its high end at +8 and its next state at +12.
size_t RowAt(const std::vector<uint8_t>& b, int state) { return 36 + Get(b, 36 + Get(b, 36 + 48) + 4 * state); }

}  // namespace

// The same damaged bytes go through both loaders, because each reports them in its own way:
// ZLex0109e with the resource name from memory, ZLex0104e with the path from a file.
TEST(LexTableLoad, RefusesDamagedTablesNamingFileOrResource) {
  struct Case {
    const char* what;
    // Takes the vector itself, not a span of bytes, so that a case can also change the length, as
    // "truncated" does.
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  // The values sit just past what is valid. AbcLexer has states 0 to 4, so 5 is the first bad next
  // state. With a single list only list 0 exists, so a push to list 1 has no target. A first range
  // of 'z' to 'z' lies above the ranges that follow it.
  const Case cases[] = {
      {"second word not XLSS", [](auto& b) { SetWord(b, 4, 0x4C535358); }},
      {"no expression list", [](auto& b) { SetWord(b, 0, 0); }},
      {"two lists announced, one present", [](auto& b) { SetWord(b, 0, 2); }},
      {"block magic", [](auto& b) { SetWord(b, 36, 0); }},
      {"block larger than the table", [](auto& b) { SetWord(b, 40, 1 << 20); }},
      {"no states", [](auto& b) { SetWord(b, 36 + 40, 0); }},
      {"row outside the block", [](auto& b) { SetWord(b, 36 + Get(b, 36 + 48), 1 << 20); }},
      {"next state out of range", [](auto& b) { SetWord(b, RowAt(b, 0) + 12, 5); }},
      {"ranges out of order", [](auto& b) { SetWord(b, RowAt(b, 0) + 4, 'z'), SetWord(b, RowAt(b, 0) + 8, 'z'); }},
      {"range low above high", [](auto& b) { SetWord(b, RowAt(b, 0) + 4, '!'); }},
      {"push to a missing list",
       [](auto& b) { SetWord(b, RecordAt(b, 2) + 8, 0x30), SetWord(b, RecordAt(b, 2) + 4, 1); }},
      {"truncated", [](auto& b) { b.pop_back(); }},
  };
  Cleanup files;
  for (const Case& c : cases) {
    // Built anew for each case, so one damage never hides behind another.
    std::vector<uint8_t> b = LexBytes(AbcLexer());
    c.damage(b);
    EXPECT_EQ(Refusal([&] { TLexTable::LoadFromMemory(b, "ABC_LEX"); }), "ZLex0109e: Bad resource format, ABC_LEX")
        << c.what;
    std::string path = TempPath("damaged.dfa");
    files.paths.push_back(path);
    WriteFile(path, b);
    EXPECT_EQ(Refusal([&] { TLexTable::LoadFromFile(path); }), "ZLex0104e: Invalid table, " + path) << c.what;
  }
  // A missing file or resource has its own code, so it can be told from a table that was found but
  // is damaged.
  EXPECT_EQ(Refusal([] { TLexTable::LoadFromFile("/nonexistent/x.dfa"); }),
            "ZLex0101e: Error opening file, /nonexistent/x.dfa");
  EXPECT_EQ(Refusal([] { TLexTable::LoadFromResource("NoSuchLex"); }),
            "ZLex0108e: Unable to locate resource, NoSuchLex");
}

TEST(YaccTableLoad, RefusesDamagedTablesNamingFileOrResource) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  // The header's words are the magic at 0, the production count at 4 with the embedded lists in
  // its upper half, the state count at 8, the first row's offset at 12 and the production table's
  // offset at 16; row offsets start at 20. "no states" also moves both offsets to where an empty
  // state list would put them, 20 and 20 + 8 * 4 = 52 for four productions, so that the zero count
  // is what gets refused and not a misplaced offset.
  const Case cases[] = {
      {"magic", [](auto& b) { SetWord(b, 0, 0x53534C58); }},
      {"first row offset", [](auto& b) { SetWord(b, 12, Get(b, 12) + 4); }},
      {"production table offset", [](auto& b) { SetWord(b, 16, Get(b, 16) - 4); }},
      {"no states", [](auto& b) { SetWord(b, 8, 0), SetWord(b, 12, 20 + 8 * 4), SetWord(b, 16, 20); }},
      {"row outside the table", [](auto& b) { SetWord(b, 20 + 4 * 5, 1 << 20); }},
      {"negative action count", [](auto& b) { SetWord(b, Get(b, 20) + 8, 0xFFFFFFFF); }},
      {"entries past the end", [](auto& b) { SetWord(b, Get(b, 20 + 4 * 5) + 8, 50); }},
      {"negative right-hand side", [](auto& b) { SetWord(b, Get(b, 16) + 8, 0xFFFFFFFE); }},
      {"embedded list announced but missing", [](auto& b) { SetWord(b, 4, Get(b, 4) | 1 << 16); }},
      {"truncated", [](auto& b) { b.pop_back(); }},
  };
  Cleanup files;
  for (const Case& c : cases) {
    std::vector<uint8_t> b = YaccBytes(AbcProductions(), AbcRows());
    c.damage(b);
    EXPECT_EQ(Refusal([&] { TYaccTable::LoadFromMemory(b, "ABC_YACC"); }), "ZYacc0108e: Invalid resource, ABC_YACC")
        << c.what;
    std::string path = TempPath("damaged.llr");
    files.paths.push_back(path);
    WriteFile(path, b);
    EXPECT_EQ(Refusal([&] { TYaccTable::LoadFromFile(path); }), "ZYacc0111e: Error reading table, " + path) << c.what;
  }
  EXPECT_EQ(Refusal([] { TYaccTable::LoadFromFile("/nonexistent/x.llr"); }),
            "ZYacc0101e: Open file failed, /nonexistent/x.llr");
  EXPECT_EQ(Refusal([] { TYaccTable::LoadFromResource("NoSuchYacc"); }),
            "ZYacc0107e: Unable to locate resource, NoSuchYacc");
}

// Each term of the header size is a multiple of four, so 65528 and 65532 are neighbours and the
// two tables pin the limit exactly. The refusal carries no name, hence the same text from memory
// and from a file.
TEST(YaccTableLoad, HeaderOf65528BytesIsTheLimit) {
  // 20 + 4T + 8P: T = 1, P = 8188 gives 65528; one more state gives 65532.
  std::vector<std::pair<int32_t, int32_t>> productions(8188, {0, 0});
  std::vector<uint8_t> fits = YaccBytes(productions, {Row{}});
  // The first row follows directly after the header, so its offset is also the header's size.
  EXPECT_EQ(Get(fits, 12), 65528u);
  EXPECT_EQ(TYaccTable::LoadFromMemory(fits, "FITS")->StateCount(), 1);
  std::vector<uint8_t> big = YaccBytes(productions, {Row{}, Row{}});
  EXPECT_EQ(Get(big, 12), 65532u);
  EXPECT_EQ(Refusal([&] { TYaccTable::LoadFromMemory(big, "BIG"); }), "ZYacc0112e: Table too big");
  Cleanup files;
  std::string path = TempPath("big.llr");
  files.paths.push_back(path);
  WriteFile(path, big);
  EXPECT_EQ(Refusal([&] { TYaccTable::LoadFromFile(path); }), "ZYacc0112e: Table too big");
}

TEST(TableLoad, ResourcesAreUsedInPlaceAndFoundIgnoringCase) {
  auto lexBytes = platform::FindResource("BIN", "Calc_LEX");
  auto yaccBytes = platform::FindResource("BIN", "Calc_YACC");
  // Must stop the test here, since both results are dereferenced below.
  ASSERT_TRUE(lexBytes && yaccBytes);
  auto lex = TLexTable::LoadFromResource("CALC_lex");
  auto yacc = TYaccTable::LoadFromResource("calc_YACC");
  // Equal addresses, not just equal contents, show that the loader made no copy. The loads above
  // spell the names in a different case from the lookups.
  EXPECT_EQ(lex->Bytes().data(), lexBytes->data());
  EXPECT_EQ(yacc->Bytes().data(), yaccBytes->data());
  EXPECT_EQ(lex->Bytes().size(), lexBytes->size());
}

// ------------------------------------------------------------------ lexer

namespace {

// Both fields can be filled: tokens read before a failure stay listed beside its message.
struct Lexed {
  std::vector<std::string> tokens;  // "id:text@line,offset"
  std::string error;
};

// Reads until token -1, the end of input, which is not listed; empty input therefore gives an
// empty list. The table is held in t for as long as the lexer refers to it.
Lexed LexAll(const std::vector<uint8_t>& table, TLexConsumer& input) {
  auto t = TLexTable::LoadFromMemory(table, "HAND");
  TLexer lexer(*t);
  lexer.SetConsumer(&input);
  Lexed out;
  try {
    for (Ref<TLexeme> l = lexer.Next(); l->Token() != -1; l = lexer.Next())
      out.tokens.push_back(std::to_string(l->Token()) + ":" + l->Text() + "@" + std::to_string(l->Line()) + "," +
                           std::to_string(l->Offset()));
  } catch (const EGrammarError& e) {
    out.error = e.Message();
  }
  return out;
}

Lexed LexAll(const std::vector<uint8_t>& table, const std::string& text) {
  TLexStringConsumer input(text);
  return LexAll(table, input);
}

}  // namespace

TEST(Lexer, BufferRefillsAndByteEdgesGiveTheSameLexemes) {
  // "a" 10, "b" 11, "abc" 30 ("ab" is no token), runs of byte 0 50, bytes
  // 200..254 52, byte 255 by a range reaching past it 53; blanks and line
  // breaks discarded. Small file buffers make tokens, discarded runs and
  // the fall back from "ab" to "a" cross refills.
  std::vector<std::vector<LexState>> lists = {{
      {0, 0, 0, {{0, 0, 5}, {'\n', '\n', 1}, {' ', ' ', 1}, {'a', 'a', 2}, {'b', 'b', 8}, {200, 254, 6}, {255, 400, 7}}},
      {51, 0x50, 0, {{'\n', '\n', 1}, {' ', ' ', 1}}},
      {10, 0x10, 0, {{'b', 'b', 3}}},
      {0, 0, 0, {{'c', 'c', 4}}},
      {30, 0x10, 0, {}},
      {50, 0x10, 0, {{0, 0, 5}}},
      {52, 0x10, 0, {}},
      {53, 0x10, 0, {}},
      {11, 0x10, 0, {}},
  }};
  // The state numbers in the ranges are positions in the list above. Byte 255 has a range of its
  // own because, read as a signed char, it would become -1, the code that stands for the start of
  // the input in the next test.
  const std::vector<uint8_t> table = LexBytes(lists);
  using V = std::vector<std::string>;
  struct Case {
    std::string text;
    V tokens;
    std::string error;
  };
  const Case cases[] = {
      {"abc ab\n\n  abc", {"30:abc@1,0", "10:a@1,4", "11:b@1,5", "30:abc@3,3"}, ""},
      {std::string("a\0\0\xff\xc8\xfe b", 8),
       {"10:a@1,0", std::string("50:\0\0@1,1", 9), "53:\xff@1,3", "52:\xc8@1,4", "52:\xfe@1,5", "11:b@1,7"},
       ""},
      {"ab", {"10:a@1,0", "11:b@1,1"}, ""},
      {"  \n abx", {"10:a@2,2", "11:b@2,3"}, "ZLex0105e: Invalid token, Line 2, Offset 4, x"},
      {"\xc7", {}, "ZLex0105e: Invalid token, Line 1, Offset 0, \xc7"},
  };
  hand::Cleanup files;
  const std::string path = hand::TempPath("edges.txt");
  files.paths.push_back(path);
  for (const Case& c : cases) {
    Lexed inPlace = LexAll(table, c.text);
    EXPECT_EQ(inPlace.tokens, c.tokens) << c.text;
    EXPECT_EQ(inPlace.error, c.error) << c.text;
    hand::WriteFile(path, std::vector<uint8_t>(c.text.begin(), c.text.end()));
    // Sizes 1 and 2 are shorter than "abc", so a token has to survive at least one refill; 32768
    // holds each text whole.
    for (size_t size : {1u, 2u, 3u, 32768u}) {
      TLexFileConsumer input(path, false, size, size);
      Lexed read = LexAll(table, input);
      EXPECT_EQ(read.tokens, c.tokens) << c.text << " buffer " << size;
      EXPECT_EQ(read.error, c.error) << c.text << " buffer " << size;
    }
  }
}

// Code -1 is offered once, ahead of the first byte, and adds nothing to a lexeme's text or offset.
// The variants are copies of one another, so changing one leaves the others as they were.
TEST(Lexer, PseudoCodeBeforeTheFirstByteOnly) {
  using V = std::vector<std::string>;
  // Without a transition on -1 it passes unseen.
  EXPECT_EQ(LexAll(LexBytes(AbcLexer()), "a").tokens, V{"10:a@1,0"});

  auto discarded = AbcLexer();
  // Goes in front because ranges must ascend and -1 is below every byte. Its target, 5, is the
  // state appended next, as AbcLexer ends at state 4.
  discarded[0][0].ranges.insert(discarded[0][0].ranges.begin(), {-1, -1, 5});
  discarded[0].push_back({51, 0x50, 0, {}});
  EXPECT_EQ(LexAll(LexBytes(discarded), "a a").tokens, (V{"10:a@1,0", "10:a@1,2"}));

  auto token = discarded;
  token[0][5] = {13, 0x10, 0, {}};
  // The start token has empty text and offset 0, so the first "a" is still at offset 0. It comes
  // out even when there are no bytes at all, as the empty input below shows.
  EXPECT_EQ(LexAll(LexBytes(token), "aa").tokens, (V{"13:@1,0", "10:a@1,0", "10:a@1,1"}));
  EXPECT_EQ(LexAll(LexBytes(token), "").tokens, V{"13:@1,0"});

  // -1 followed by bytes: a token that only the input's start can begin.
  auto leading = discarded;
  // State 5 no longer accepts, so the code must be followed by "a" to reach state 6. The first "a"
  // becomes token 14, and the second, with no code before it, is an ordinary 10.
  leading[0][5] = {0, 0, 0, {{'a', 'a', 6}}};
  leading[0].push_back({14, 0x10, 0, {}});
  EXPECT_EQ(LexAll(LexBytes(leading), "aa").tokens, (V{"14:a@1,0", "10:a@1,1"}));
}

TEST(Lexer, ExpressionListsArePushedPoppedAndSwitched) {
  // list 0: 'a' 10, '(' pushes list 1; list 1: 'b' 11, ')' pops, '!' switches
  // to list 2; list 2: 'c' 12, ')' pops. A pop of the last list keeps it.
  std::vector<std::vector<LexState>> lists = {
      {{0, 0, 0, {{'(', '(', 2}, {')', ')', 3}, {'a', 'a', 1}}},
       {10, 0x10, 0, {}},
       {20, 0x30, 1, {}},
       {21, 0x18, 0, {}}},
      {{0, 0, 0, {{'!', '!', 3}, {')', ')', 2}, {'b', 'b', 1}}},
       {11, 0x10, 0, {}},
       {21, 0x18, 0, {}},
       {22, 0x38, 2, {}}},
      {{0, 0, 0, {{')', ')', 2}, {'c', 'c', 1}}}, {12, 0x10, 0, {}}, {21, 0x18, 0, {}}},
  };
  // States marked 0x30 push the list named in their third field, 0x18 pops and 0x38 replaces the
  // current list. Since '!' replaces list 1 with list 2 and does not stack it, the ')' after "c"
  // goes straight back to list 0.
  std::vector<uint8_t> bytes = LexBytes(lists);
  auto t = TLexTable::LoadFromMemory(bytes, "LISTS");
  TLexer lexer(*t);
  std::string text = "a(b!c)a)a(c";
  TLexStringConsumer input(text);
  lexer.SetConsumer(&input);
  std::vector<std::pair<int32_t, int32_t>> seen;  // token, list after it
  // Eight lexemes cover "a(b!c)a)". The last ')' finds list 0 alone on the stack and leaves it
  // there, so the list stays 0. The remaining "a(c" is read below.
  for (int i = 0; i < 8; ++i) {
    int32_t token = lexer.Next()->Token();
    // Read after Next, so it is the list that will scan the following lexeme: '(' is matched in
    // list 0 but recorded with 1.
    seen.emplace_back(token, lexer.ExpressionList());
  }
  EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{
                      {10, 0}, {20, 1}, {11, 1}, {22, 2}, {12, 2}, {21, 0}, {10, 0}, {21, 0}}));
  EXPECT_EQ(lexer.Next()->Token(), 10);
  EXPECT_EQ(lexer.Next()->Token(), 20);
  try {
    lexer.Next();  // "c" has no transition in list 1
    ADD_FAILURE();
  } catch (const EGrammarError& e) {
    EXPECT_EQ(e.Message(), "ZLex0105e: Invalid token, Line 1, Offset 10, c");
  }
}

TEST(Lexer, LongestMatchFallsBackToTheLastAcceptingState) {
  // "a" (10), "ab" (30) and "abbc" (40) are tokens, "abb" is not: "abba"
  // gives "ab" after scanning "abb", then "b" cannot start a token.
  std::vector<std::vector<LexState>> lists = {{
      {0, 0, 0, {{'a', 'a', 1}}},
      {10, 0x10, 0, {{'b', 'b', 2}}},
      {30, 0x10, 0, {{'b', 'b', 3}}},
      {0, 0, 0, {{'c', 'c', 4}}},
      {40, 0x10, 0, {}},
  }};
  using V = std::vector<std::string>;
  // Here the second "a" ends the match in an accepting state, so nothing is given back. In "abbca"
  // the scan passes through "ab" without stopping, because a longer token follows.
  EXPECT_EQ(LexAll(LexBytes(lists), "abab").tokens, (V{"30:ab@1,0", "30:ab@1,2"}));
  EXPECT_EQ(LexAll(LexBytes(lists), "abbca").tokens, (V{"40:abbc@1,0", "10:a@1,4"}));
  Lexed failed = LexAll(LexBytes(lists), "abba");
  EXPECT_EQ(failed.tokens, V{"30:ab@1,0"});
  // The position is that of the byte no token could start with, offset 2, and not offset 3, where
  // the earlier scan for "abbc" gave up.
  EXPECT_EQ(failed.error, "ZLex0105e: Invalid token, Line 1, Offset 2, b");
}

// ------------------------------------------------------------------ driver

namespace {

// Keeps what the driver reports through its two hooks. The lists are not cleared between parses,
// so a recorder used twice holds both runs. The last reduction of an accepted input is the
// outermost one, which leaves the top of the tree in root.
class TRecorder : public TYaccParser {
 public:
  using TYaccParser::TYaccParser;
  std::vector<int32_t> reductions;
  std::vector<std::string> errors;
  // Production numbers start at 0, so -1 matches none of them.
  int32_t abortAt = -1;
  bool passFirst = false;
  Ref<TYaccStackElement> root;

 protected:
  Ref<TYaccStackElement> Reduce(int32_t production, int32_t length) override {
    // Recorded before the abort test, so the production that stops the parse is listed too.
    reductions.push_back(production);
    if (production == abortAt) return nullptr;
    Ref<TYaccStackElement> e =
        passFirst ? Ref<TYaccStackElement>(ElementFromProduction(0)) : TYaccParser::Reduce(production, length);
    root = e;
    return e;
  }
  void Error(const TLexeme& lexeme) override { errors.push_back(lexeme.Text()); }
};

struct Outcome {
  bool ok = false;
  std::vector<int32_t> reductions;
  std::vector<std::string> errors;
  std::string exception;
  bool aborted = false;
};

// Runs one text through the fixed lexer and the given parser table. Both loads stand outside the
// try block, so a table the loader refuses fails the test and does not pass as a parse error. The
// results are copied after the catch, so a parse that throws still shows the reductions made
// before it, with ok left false.
Outcome Drive(const std::vector<std::pair<int32_t, int32_t>>& productions, const std::vector<Row>& rows,
              const std::string& text, int32_t abortAt = -1) {
  std::vector<uint8_t> lexBytes = LexBytes(AbcLexer()), yaccBytes = YaccBytes(productions, rows);
  auto lex = TLexTable::LoadFromMemory(lexBytes, "ABC_LEX");
  auto yacc = TYaccTable::LoadFromMemory(yaccBytes, "ABC_YACC");
  TLexer lexer(*lex);
  TRecorder parser(&lexer, *yacc);
  parser.abortAt = abortAt;
  TLexStringConsumer input(text);
  lexer.SetConsumer(&input);
  Outcome o;
  try {
    o.ok = parser.Parse();
  } catch (const EGrammarError& e) {
    o.exception = e.Message();
  }
  o.reductions = parser.reductions;
  o.errors = parser.errors;
  o.aborted = parser.Aborted();
  return o;
}

}  // namespace

TEST(Driver, ShiftsReducesAndAccepts) {
  Outcome o = Drive(AbcProductions(), AbcRows(), "a a c b b");
  EXPECT_TRUE(o.ok);
  // Production 2 is S -> c and production 1 is S -> a S b, so the order is the inner "c", the
  // inner pair and then the outer pair. Accepting does not reduce production 0.
  EXPECT_EQ(o.reductions, (std::vector<int32_t>{2, 1, 1}));
  EXPECT_TRUE(o.errors.empty());
  EXPECT_EQ(o.exception, "");
}

TEST(Driver, ReductionReturningNothingStopsTheParse) {
  Outcome o = Drive(AbcProductions(), AbcRows(), "a a c b b", 1);
  // Parse returns true unless a syntax error was seen, so a caller has to ask Aborted() as well to
  // know that the input was read to its end.
  EXPECT_TRUE(o.ok);  // no syntax error was seen
  EXPECT_TRUE(o.aborted);
  EXPECT_EQ(o.reductions, (std::vector<int32_t>{2, 1}));
}

TEST(Driver, RecoversThroughErrorEntries) {
  // S -> error (production 3): state 0 enters state 6 on the error token.
  auto withError = [](std::vector<std::pair<uint32_t, int32_t>> state6) {
    // AbcRows has states 0 to 5, so the appended row becomes state 6, the number errorState must
    // hold.
    auto rows = AbcRows();
    rows[0].errorState = 6;
    rows.push_back({std::move(state6), {}});
    return rows;
  };
  struct Case {
    const char* what;
    std::vector<Row> rows;
    std::string text;
    bool ok;
    std::vector<int32_t> reductions;
    std::vector<std::string> errors;
    std::string exception;
  };
  // In "repeated error", state 6 reduces on the first "b", and the state reached then rejects that
  // same "b". No token has been shifted since, so the driver drops it and recovers on the second
  // "b", which fails likewise and gives way to the end of input. That makes three errors, the
  // first "b" twice and the second once, and three reductions. In "a a b" the stack is popped back
  // to state 0, the one state with an error entry.
  const Case cases[] = {
      {"no error entry", AbcRows(), "a b", false, {}, {"b"}, "ZYacc0105e: SyncErr failed, no valid token"},
      {"error state with no action",
       withError({}),
       "b",
       false,
       {},
       {"b"},
       "ZYacc0105e: SyncErr failed, no valid token"},
      {"skips to end of input", withError({{kReduce | 3, -1}}), "b a b", false, {3}, {"b"}, ""},
      {"syntax error at end of input", withError({{kReduce | 3, -1}}), "a", false, {3}, {"eof"}, ""},
      {"input ends before a sync token",
       withError({{kReduce | 3, 12}}),
       "b b",
       false,
       {},
       {"b"},
       "ZYacc0106e: SyncErr failed, eof"},
      // The sync token is reduced on, then fails again at once: it is dropped
      // each time, so recovery always moves on.
      {"repeated error drops the token",
       withError({{kReduce | 3, 11}, {kReduce | 3, -1}}),
       "b b",
       false,
       {3, 3, 3},
       {"b", "b", "b"},
       ""},
      {"error deeper in the input", withError({{kReduce | 3, -1}}), "a a b", false, {3}, {"b"}, ""},
  };
  for (const Case& c : cases) {
    Outcome o = Drive(AbcProductions(), c.rows, c.text);
    // Stays false even when recovery lets the parse reach accept, because the error flag lasts
    // until the next parse.
    EXPECT_EQ(o.ok, c.ok) << c.what;
    EXPECT_EQ(o.reductions, c.reductions) << c.what;
    EXPECT_EQ(o.errors, c.errors) << c.what;
    EXPECT_EQ(o.exception, c.exception) << c.what;
  }
}

// These tables all load: the faults lie in action, goto and length values that the driver checks
// when it uses them.
TEST(Driver, TableFaultsDuringTheParse) {
  const std::string invalid = "ZYacc0102e: Parse failed, invalid table";
  struct Case {
    const char* what;
    std::function<void(std::vector<std::pair<int32_t, int32_t>>&, std::vector<Row>&)> damage;
    std::string expected;
  };
  // After "a" and "c" the stack holds three entries. "reduction cycle" keeps size and top state
  // the same, so the second reduction matches the snapshot taken at the first. "endless empty
  // reductions" adds one element each time and is refused at the seventh, one more than the
  // table's six states. "cycle over two states" swings between sizes 4 and 3: the second reduction
  // cuts below the snapshot and retakes it, and the fourth matches it. A length of 9 fails because
  // it exceeds what the stack holds.
  const Case cases[] = {
      {"unknown action word", [](auto&, auto& r) { r[0].actions[0].first = 0x80000001; }, invalid},
      {"shift and reduce at once", [](auto&, auto& r) { r[0].actions[0].first = kShift | kReduce | 1; }, invalid},
      {"conflict word", [](auto&, auto& r) { r[0].actions[0].first = 0x08000000; }, invalid},
      {"shift to a missing state", [](auto&, auto& r) { r[0].actions[0].first = kShift | 99; }, invalid},
      {"reduce a missing production", [](auto&, auto& r) { r[2].actions[0].first = kReduce | 9; }, invalid},
      {"no goto after the reduction", [](auto&, auto& r) { r[1].gotos.clear(); }, invalid},
      {"goto to a missing state", [](auto&, auto& r) { r[1].gotos[0].first = 77; }, invalid},
      {"right-hand side longer than the stack", [](auto& p, auto&) { p[2].first = 9; }, invalid},
      // Reductions that never end: S -> c reduced into its own state again...
      {"reduction cycle", [](auto&, auto& r) { r[1].gotos[0].first = 2; }, invalid},
      // ... and an empty S -> whose goto comes back to the reducing state.
      {"endless empty reductions", [](auto& p, auto& r) { p[2].first = 0, r[2].gotos = {{2, kS}}; }, invalid},
      // A cycle through two states, with the stack growing and shrinking.
      {"cycle over two states",
       [](auto& p, auto& r) {
         p.push_back({0, kS + 1});  // 4: T -> (empty), then 1: S -> a S b pops it again
         p[1].first = 2;
         r[2] = {{{kReduce | 4, 11}}, {{5, kS + 1}}};
         r[5] = {{{kReduce | 1, 11}}, {}};
         r[1].gotos[0].first = 2;
       },
       invalid},
      {"end of input shifted", [](auto&, auto& r) { r[3].actions[0].first = kShift | 2; },
       "ZYacc0103e: Attempted read past eof"},
  };
  for (const Case& c : cases) {
    auto productions = AbcProductions();
    auto rows = AbcRows();
    c.damage(productions, rows);
    EXPECT_EQ(Drive(productions, rows, "a c b").exception, c.expected) << c.what;
  }
}

TEST(Driver, ParseTreeKeepsRightHandSidesAsChildren) {
  std::vector<uint8_t> lexBytes = LexBytes(AbcLexer()), yaccBytes = YaccBytes(AbcProductions(), AbcRows());
  auto lex = TLexTable::LoadFromMemory(lexBytes, "ABC_LEX");
  auto yacc = TYaccTable::LoadFromMemory(yaccBytes, "ABC_YACC");
  TLexer lexer(*lex);
  TRecorder parser(&lexer, *yacc);
  std::string text = "a c b";
  TLexStringConsumer input(text);
  lexer.SetConsumer(&input);

  ASSERT_TRUE(parser.Parse());
  ASSERT_EQ(parser.root->ChildCount(), 0);  // no tree unless asked

  parser.SetParseTree(true);
  // Each parse needs a new consumer, since the one before has been read to its end.
  TLexStringConsumer again(text);
  lexer.SetConsumer(&again);
  ASSERT_TRUE(parser.Parse());
  // A plain pointer into the tree that parser.root holds. The next parse replaces root, so it is
  // not to be used after that.
  TYaccStackElement* s = parser.root.get();
  ASSERT_EQ(s->ChildCount(), 3);
  EXPECT_EQ(s->Child(0)->Lexeme()->Text(), "a");
  EXPECT_EQ(s->Child(2)->Lexeme()->Text(), "b");
  ASSERT_EQ(s->Child(1)->ChildCount(), 1);
  EXPECT_EQ(s->Child(1)->Child(0)->Lexeme()->Text(), "c");
  EXPECT_EQ(s->Child(1)->Child(0)->Lexeme()->Offset(), 2);

  // An element handed up unchanged gets no children (it would be its own).
  parser.passFirst = true;
  TLexStringConsumer third(text);
  lexer.SetConsumer(&third);
  ASSERT_TRUE(parser.Parse());
  EXPECT_EQ(parser.root->ChildCount(), 0);
  EXPECT_EQ(parser.root->Lexeme()->Text(), "a");
}

// A parse tree is as deep as its input: one a million levels deep is freed
// without recursion, in a child process so that a stack overflow fails this
// test only. A subtree still held elsewhere keeps its children.
TEST(Driver, ADeepParseTreeIsFreedWithoutRecursion) {
  // Freeing root stops at held, whose count is above one, so the part below it stays whole. held
  // is the child made at i = 500000, leaving those from 500001 to 999999 beneath it, which is
  // 499999 levels and the depth expected. Clearing held then frees a second long chain the same
  // way.
  EXPECT_EXIT(
      {
        Ref<TYaccStackElement> root(new TYaccStackElement);
        Ref<TYaccStackElement> held;
        TYaccStackElement* at = root.get();
        for (int i = 0; i < 1000000; ++i) {
          Ref<TYaccStackElement> child(new TYaccStackElement);
          // Added before child goes out of scope, so the parent keeps the element alive and the
          // plain pointer at stays valid.
          at->AddChild(child);
          at = child.get();
          if (i == 500000) held = child;
        }
        root = nullptr;
        int depth = 0;
        for (TYaccStackElement* e = held.get(); e->ChildCount() > 0; e = e->Child(0)) ++depth;
        held = nullptr;
        std::exit(depth == 1000000 - 500001 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
