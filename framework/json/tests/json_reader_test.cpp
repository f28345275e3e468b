/*
 * Drives the JSON reader from strings, files and streams, and compares the rewritten text, the
 * decoded values or the exact error message with what is expected. The malformed-input checks go
 * through Load, which folds success and failure into one string, so a table row can hold either.
 * Other tests pin down what surrounds the parse: the stack depth it needs, tables shared between
 * threads, and values that outlive their document. The last ones check numbers against the full
 * decimal conversion, fix the token and production numbers of the built-in tables, and mutate
 * valid texts at random.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "framework/core/strutils.h"
#include "framework/grammar/consumer.h"
#include "framework/grammar/lexer.h"
#include "framework/grammar/tables.h"
#include "framework/json/json.h"
#include "framework/json/jsonreader.h"
#include "framework/json/tests/small_stack.h"
#include "platform/streams.h"

namespace {

// The loaded document's text, or the message the load raised; a failed load
// must leave the document without a root.
std::string Load(const std::string& text) {
  const Ref<IJSONText> doc(new TJSONText());
  try {
    doc->LoadFromString(text);
    return doc->GetText();
  } catch (const Exception& e) {
    // This text equals none of the expected messages, so a root that survives a failed load fails
    // the comparing test without a separate assertion.
    if (doc->GetRoot()) return "root left after: " + e.Message();
    return e.Message();
  }
}

// Spells a string as decimal byte values, so that a mismatch in a NUL or control byte is visible
// in the test output. The unsigned loop variable makes \xe9 print as 233 and not as a negative
// number.
std::string Bytes(const std::string& s) {
  std::string out;
  for (unsigned char c : s) out += std::to_string(c) + " ";
  return out;
}

// Expected when the lexer accepts all the tokens but their sequence is no document; this form
// carries no position.
const std::string kFailed = "JSON parse error: failed.";

// The lexer's message, placed where the token stands.
std::string InvalidToken(int line, int offset, const std::string& text) {
  return "JSON parse error[ZLex0105e: Invalid token, Line " + std::to_string(line) + ", Offset " +
         std::to_string(offset) + ", " + text + "] at line " + std::to_string(line) + " offset " +
         std::to_string(offset);
}

}  // namespace

TEST(JSONReader, ReadsWhatTheWriterWrites) {
  const std::string text = "{\r\n \"a\": 1,\r\n \"b\": [\r\n  true,\r\n  null\r\n ]\r\n}";
  EXPECT_EQ(Load(text), text);
  // Compact input must give the writer's own layout: CR LF line ends, one more blank per level and
  // a blank after the colon.
  EXPECT_EQ(Load("{\"a\":1,\"b\":[true,null]}"), text);
  EXPECT_EQ(Load(" [ ] "), "[\r\n]");
  EXPECT_EQ(Load("\t{\f}\n"), "{\r\n}");
  // Empty containers still take two lines, and -0 is written as 0, so the sign of a zero does not
  // survive in the text.
  EXPECT_EQ(Load("[{}, [], \"\", false, -0]"), "[\r\n {\r\n },\r\n [\r\n ],\r\n \"\",\r\n false,\r\n 0\r\n]");
}

TEST(JSONReader, NumbersReadWithAFullStop) {
  // The last number shows the precision kept: doubles of that size are 16 apart and
  // 123456789012345678 is no multiple of 16, so a pass through double would change its digits.
  const Ref<IJSONText> doc = TJSONText::CreateFromText("[1.5e3, -0.25, 1E20, 0.000001, 2E+2, 123456789012345678]");
  const Ref<IJSONArray> a = doc->GetRoot()->GetAsArray();
  const char* written[] = {"1500", "-0.25", "1E20", "1E-6", "200", "123456789012345678"};
  ASSERT_EQ(a->Count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(a->GetItem(i)->ToJSON(), written[i]) << i;
  // 1500 and -0.25 have exact binary forms, so comparing with == is sound here.
  EXPECT_EQ(a->GetItem(0)->GetAsNumber(), 1500.0L);
  EXPECT_EQ(a->GetItem(1)->GetAsNumber(), -0.25L);
}

TEST(JSONReader, StringDecodingTable) {
  // Both fields are std::string because some cases contain NUL, where a C string would end. The
  // explicit length 10 in the last case counts bracket, quote, three letters, three control bytes,
  // quote and bracket.
  struct Case {
    std::string json;
    std::string value;
  } cases[] = {
      {"[\"plain\"]", "plain"},
      {"[\"\\\"\\\\\\/\"]", "\"\\/"},
      {"[\"\\b\\f\\n\\r\\t\"]", "\b\f\n\r\t"},
      {"[\"\\u0041\\u00e9\"]", "A\xe9"},
      {"[\"\\u00E9\\u00Ff\"]", "\xe9\xff"},   // upper-case hex digits are valid JSON
      {"[\"\\u20ac\"]", "?"},                  // above 255: not an unrelated byte
      {"[\"\\ud83d\\ude00!\"]", "?!"},         // one character, one "?"
      {"[\"\\ud83d\"]", "?"},
      {"[\"\\u0000\"]", std::string("\0", 1)},
      {"[\"tab\there\"]", "tab\there"},
      {"[\"\xe9\x7f\"]", "\xe9\x7f"},
      {"[\"line\nbreak\"]", "line\nbreak"},
      {std::string("[\"nul\0\x01\x1f\"]", 10), std::string("nul\0\x01\x1f", 6)},
  };
  for (const auto& c : cases) {
    const Ref<IJSONText> doc = TJSONText::CreateFromText(c.json);
    EXPECT_EQ(Bytes(doc->GetString("[0]")), Bytes(c.value)) << c.json;
  }
  const Ref<IJSONText> named = TJSONText::CreateFromText("{\"k\\u00e9y\\n\": 1}");
  EXPECT_EQ(named->GetRoot()->GetAsObject()->GetName(0), "k\xe9y\n");
}

TEST(JSONReader, TextModeDropsCarriageReturnsAndSubstitutes) {
  // A raw CR inside a string is dropped; the escape survives and is written back.
  const Ref<IJSONText> doc = TJSONText::CreateFromText("{\"a\": \"x\ry\", \"b\": \"x\\ry\", \"c\": 1\x1a" "2}");
  EXPECT_EQ(doc->GetString(".a"), "xy");
  EXPECT_EQ(doc->GetString(".b"), "x\ry");
  // Byte 26 disappears before the lexer sees the text, so the digits on its two sides join: 1,
  // byte 26, 2 reads as 12. In the source the literal is split after \x1a because the hex escape
  // would otherwise take in the 2.
  EXPECT_EQ(doc->GetNumber(".c"), 12.0L);
  EXPECT_EQ(doc->GetRoot()->GetAsObject()->Find("b")->ToJSON(), "\"x\\ry\"");
  // Positions count over the text without them.
  EXPECT_EQ(Load("[\r\n\r  x]"), InvalidToken(2, 3, "x"));
}

TEST(JSONReader, MalformedInputTable) {
  struct Case {
    const char* label;
    std::string text;
    std::string expected;
  } cases[] = {
      {"empty", "", kFailed},
      {"blanks", " \r\n ", kFailed},
      {"bare number", "1", kFailed},
      {"bare string", "\"s\"", kFailed},
      {"bare true", "true", kFailed},
      {"bare null", "null", kFailed},
      {"unquoted name", "{a:1}", InvalidToken(1, 1, "a")},
      {"single quotes", "{'a':1}", InvalidToken(1, 1, "'")},
      {"trailing comma in object", "{\"a\":1,}", kFailed},
      {"trailing comma in array", "[1,2,]", kFailed},
      {"leading comma", "[,1]", kFailed},
      {"double comma", "[1,,2]", kFailed},
      {"missing comma", "[1 2]", kFailed},
      {"missing colon", "{\"a\" 1}", kFailed},
      {"missing value", "{\"a\":}", kFailed},
      {"unterminated string", "[\"abc", InvalidToken(1, 1, "\"abc")},
      {"unterminated string before bracket", "[\"abc]", InvalidToken(1, 1, "\"abc]")},
      {"invalid escape", "[\"\\x\"]", InvalidToken(1, 1, "\"\\")},
      {"short unicode escape", "[\"\\u12\"]", InvalidToken(1, 1, "\"\\u12")},
      {"non-hex unicode escape", "[\"\\ug000\"]", InvalidToken(1, 1, "\"\\u")},
      {"leading zero", "[01]", kFailed},
      {"lone minus", "[-]", InvalidToken(1, 1, "-")},
      {"bare fraction", "[.5]", InvalidToken(1, 1, ".")},
      {"fraction without digits", "[1.]", InvalidToken(1, 2, ".")},
      {"capitalised word", "[True]", InvalidToken(1, 1, "T")},
      {"cut word", "[tru]", InvalidToken(1, 1, "tru")},
      {"truncated array", "[1", kFailed},
      {"truncated object", "{\"a\":[1,{\"b\":2", kFailed},
      {"truncated after name", "{\"a\"", kFailed},
      {"mismatched brackets", "{\"a\":[1}", kFailed},
      {"two documents", "{} {}", kFailed},
      {"extra closing", "[1]]", kFailed},
      {"garbage after", "{\"a\":1} x", InvalidToken(1, 8, "x")},
      {"invalid token after a syntax error", "[1 2 x]", InvalidToken(1, 5, "x")},
      {"on a later line", "[\n  x]", InvalidToken(2, 3, "x")},
      {"duplicate member", "{\"a\":1,\"a\":2}", "Duplicate object member name : a"},
      {"number out of range", "[1e99999]",
       "JSON parse error['1e99999' is not a valid floating point value] at line 1 offset 1"},
      {"negative number out of range on a later line", "{\"a\": 1,\n \"b\": -1e99999}",
       "JSON parse error['-1e99999' is not a valid floating point value] at line 2 offset 7"},
      {"NUL byte", std::string("[\0]", 3), InvalidToken(1, 1, std::string("\0", 1))},
  };
  // The quoted text is as much as could still have become a token: the whole rest for an
  // unterminated string, but only the quote and backslash for the escape \x. A refused token also
  // takes precedence over an earlier syntax error: in [1 2 x] the missing comma comes first, yet
  // the message names x.
  for (const auto& c : cases) EXPECT_EQ(Load(c.text), c.expected) << c.label;
}

TEST(JSONReader, FailedLoadLeavesNoRoot) {
  // The document starts with a good root, so the checks below prove that a failed load removes the
  // old tree and does not keep it.
  const Ref<IJSONText> doc = TJSONText::CreateFromText("{\"a\": 1}");
  EXPECT_THROW(doc->LoadFromString("{\"a\": }"), EJSONError);
  EXPECT_FALSE(doc->GetRoot());
  // Without a root the text is empty and no exception is raised; the next SetText makes the same
  // object usable again.
  EXPECT_EQ(doc->GetText(), "");
  doc->SetText("[true]");
  EXPECT_TRUE(doc->GetBoolean("[0]"));
  EXPECT_THROW(TJSONText::CreateFromText("[1,]"), EJSONError);
}

TEST(JSONReader, MembersDifferingInCaseAreTwo) {
  const Ref<IJSONText> doc = TJSONText::CreateFromText("{\"a\": 1, \"A\": 2}");
  EXPECT_EQ(doc->GetRoot()->GetAsObject()->Count(), 2);
  EXPECT_EQ(doc->GetNumber(".A"), 2.0L);
}

TEST(JSONReader, DeepNestingNeedsNoDeepStack) {
  // 256 KB for 100000 levels is about 2.6 bytes a level, so a parser that recursed once per
  // bracket would overflow the stack.
  const std::string open(100000, '[');
  std::string unterminated, balanced;
  RunOnSmallStack([&] {
    unterminated = Load(open);
    // The tree is held by a local of this lambda, so its release runs on the small stack too, not
    // just the parse.
    const Ref<IJSONValue> deep = JSONParseString(open + std::string(100000, ']'));
    balanced = deep->GetValueTypeName();
  }, 256 * 1024);
  EXPECT_EQ(unterminated, kFailed);
  EXPECT_EQ(balanced, "jt_array");
  // One bracket short: the partial tree is dropped.
  std::string shortOne;
  RunOnSmallStack([&] { shortOne = Load(open + std::string(99999, ']')); }, 256 * 1024);
  EXPECT_EQ(shortOne, kFailed);
}

TEST(JSONReader, FilesAndStreamsReadThroughTheBuffer) {
  // A string longer than the 32768-byte buffer and text-mode bytes on the way.
  const std::string longText(100000, 'x');
  // The CR LF and the byte 26 before the closing brace must be dropped on the buffered path as
  // well; the number still reads as 4.
  const std::string text = "{\"long\": \"" + longText + "\",\r\n \"n\": 4\x1a}";
  // The process id keeps test runs that share a temporary directory from writing to the same file.
  const std::string name = ::testing::TempDir() + "json_reader_test_" + std::to_string(::getpid()) + ".json";
  {
    // Binary mode puts the CR and the byte 26 on disk unchanged, so that dropping them is left to
    // the reader.
    std::ofstream out(name, std::ios::binary);
    out << text;
  }
  const Ref<IJSONText> fromFile(new TJSONText());
  fromFile->LoadFromFile(name);
  EXPECT_EQ(fromFile->GetString(".long"), longText);
  EXPECT_EQ(fromFile->GetNumber(".n"), 4.0L);
  TStringStream stream(text);
  const Ref<IJSONText> fromStream(new TJSONText());
  fromStream->LoadFromStream(stream);
  EXPECT_EQ(fromStream->GetText(), fromFile->GetText());
  std::remove(name.c_str());

  const std::string missing = ::testing::TempDir() + "no-such-file_" + std::to_string(::getpid()) + ".json";
  try {
    fromFile->LoadFromFile(missing);
    FAIL() << "a missing file loaded";
  } catch (const EJSONError& e) {
    EXPECT_EQ(e.Message(), "JSON parse error[ZLex0101e: Error opening file, " + missing + "] at line 0 offset 0");
  }
  // The object still held the tree of the first load; a file that cannot be opened must clear it
  // just as a syntax error does.
  EXPECT_FALSE(fromFile->GetRoot());
}

TEST(JSONReader, ParsesOnSeveralThreadsShareTheTables) {
  std::vector<std::thread> threads;
  // Four threads with 50 rounds each give the 200 expected below. The counter is atomic because
  // the threads increment it concurrently, and t is captured by value because the loop goes on
  // changing it.
  std::atomic<int> good{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&good, t] {
      for (int i = 0; i < 50; ++i) {
        const Ref<IJSONText> doc = TJSONText::CreateFromText("{\"t\": " + std::to_string(t) + ", \"i\": [" +
                                                            std::to_string(i) + "]}");
        if (doc->GetNumber(".t") == t && doc->GetNumber(".i[0]") == i) ++good;
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(good.load(), 200);
}

// Values read from text share their document's storage: those taken out
// stay valid, changeable, and may be released on another thread.
TEST(JSONReader, ValuesTakenOutOutliveTheirDocument) {
  // These three references reach different depths of one tree: an object, a member inside it and
  // an element of an array inside that.
  Ref<IJSONObject> patient;
  Ref<IJSONValue> name, code;
  {
    const Ref<IJSONText> doc =
        TJSONText::CreateFromText("{\"patient\": {\"name\": \"a name longer than sixteen\", \"codes\": [\"C1\", 2]}}");
    patient = doc->GetObject(".patient");
    name = patient->Find("name");
    code = doc->Lookup(".patient.codes[0]");
    doc->LoadFromString("[1]");  // the document drops the first tree
  }
  // Adding a member needs storage after the document has dropped this tree and gone itself, so the
  // object must not depend on the document for it.
  patient->AddString("added", std::string(100, 'x'));
  EXPECT_EQ(name->GetAsString(), "a name longer than sixteen");
  EXPECT_EQ(code->GetAsString(), "C1");
  EXPECT_EQ(patient->GetString("added").size(), 100u);
  // The reference is moved into the thread, so setting held to null gives up the test's last
  // reference to the object there and not on the main thread.
  std::thread elsewhere([held = std::move(patient)]() mutable {
    EXPECT_EQ(held->FindArray("codes")->Count(), 2);
    held = nullptr;
  });
  elsewhere.join();
  // The object that contained this string is released by now; the separate reference alone has to
  // keep the value alive.
  EXPECT_EQ(name->GetAsString(), "a name longer than sixteen");
  // A failed read frees what it made (the sanitizer build sees a leak).
  EXPECT_THROW(JSONParseString("{\"a\": [\"" + std::string(50, 'y') + "\", {\"b\": 1}], \"a\": 2}"), EJSONError);
}

// Numbers read as the full decimal conversion reads them, on both sides of
// the digit counts and powers of ten that one exact operation covers.
TEST(JSONReader, NumbersReadAsTheFullConversion) {
  // Chosen around limits: 9007199254740993 is 2^53 + 1, and 18446744073709551615 is 2^64 - 1,
  // followed by 2^64. 1e27 is the largest power of ten that a 64-bit significand holds exactly,
  // since 5^27 is below 2^64 and 5^28 is above it.
  std::vector<std::string> texts = {"0", "-0", "0.0", "1", "-1", "9007199254740993", "18446744073709551615",
                                    "18446744073709551616", "9999999999999999999", "99999999999999999999",
                                    "0.1", "0.3", "2.5e-3", "1e27", "1e28", "1e-27", "1e-28", "123456789.123456789",
                                    "1.7976931348623157e308", "4.9e-324", "0.000000000000000000000000001",
                                    "12345678901234567890e-10", "1E+2", "5e-1", "3.14159265358979323846"};
  // A fixed seed gives the same 2000 texts in each run; the unsigned multiplication wraps, which
  // the language defines.
  uint64_t seed = 7;
  auto next = [&seed] { return seed = seed * 6364136223846793005ULL + 1442695040888963407ULL; };
  for (int i = 0; i < 2000; ++i) {
    std::string t = std::to_string(next() % 100000000000ULL);
    // The position lies between 1 and size - 1, so a digit stands on both sides of the full stop,
    // as JSON requires. The size test also avoids a remainder by zero for one-digit texts.
    if (i % 3 && t.size() > 1) t.insert(1 + next() % (t.size() - 1), ".");
    // Exponents run from -35 to 34, which reaches past 27 in both directions.
    if (i % 4 == 0) t += "e" + std::to_string(static_cast<int>(next() % 70) - 35);
    texts.push_back(i % 5 ? t : "-" + t);
  }
  std::string array = "[";
  // A size above 1 means that something already follows the opening bracket, so a comma is due.
  for (const std::string& t : texts) array += (array.size() > 1 ? "," : "") + t;
  const Ref<IJSONArray> read = JSONParseString(array + "]")->GetAsArray();
  ASSERT_EQ(read->Count(), static_cast<int32_t>(texts.size()));
  for (size_t i = 0; i < texts.size(); ++i) {
    long double expected = 0;
    ASSERT_TRUE(TryDecimalTextToFloat(texts[i], '.', expected)) << texts[i];
    const long double got = read->GetItem(static_cast<int32_t>(i))->GetAsNumber();
    // The sign bit is compared separately because -0 == 0 is true.
    EXPECT_TRUE(got == expected && std::signbit(got) == std::signbit(expected)) << texts[i];
  }
}

TEST(JSONReader, TablesKeepTheTokenCodesAndProductionNumbers) {
  const std::unique_ptr<TLexTable> lex = TLexTable::LoadFromResource("JSONLEX");
  TLexer lexer(*lex);
  // One token of each kind in the order of the expected codes 52 to 62; the blanks and the tab
  // yield none.
  TLexStringConsumer input(" \"s\\u00E9\" -1.5E+3 { , } : [ ] true false null\t");
  lexer.SetConsumer(&input);
  std::vector<int32_t> tokens;
  for (Ref<TLexeme> l = lexer.Next(); l && l->Token() != -1; l = lexer.Next()) tokens.push_back(l->Token());
  EXPECT_EQ(tokens, (std::vector<int32_t>{52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62}));

  // The reduce actions are keyed by these numbers: right-hand-side lengths
  // and which productions share a left-hand side.
  const std::unique_ptr<TYaccTable> yacc = TYaccTable::LoadFromResource("JSONYACC");
  ASSERT_EQ(yacc->ProductionCount(), 22);
  const int32_t lengths[22] = {0, 1, 1, 1, 1, 0, 3, 1, 3, 3, 1, 0, 3, 1, 3, 1, 1, 1, 1, 1, 1, 1};
  // Only equality matters: 4 and 5 carry the same group because they share a left-hand side, not
  // because its code is 2. Index 0 is a placeholder that the loops skip.
  const int groups[22] = {0, 1, 1, 1, 2, 2, 3, 3, 4, 5, 6, 6, 7, 7, 8, 9, 9, 9, 9, 9, 9, 9};
  for (int32_t p = 1; p < 22; ++p) {
    EXPECT_EQ(yacc->RhsLength(p), lengths[p]) << "production " << p;
    for (int32_t q = 1; q < 22; ++q)
      EXPECT_EQ(yacc->Lhs(p) == yacc->Lhs(q), groups[p] == groups[q]) << "productions " << p << ", " << q;
  }
}

namespace {

// A small deterministic generator, so that a failure can be replayed.
struct Rand {
  uint64_t s;
  uint32_t Next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    // Keeps the upper 31 bits, because the low bits of such a generator repeat with short periods.
    return static_cast<uint32_t>(s >> 33);
  }
  // n must not be 0, as the remainder would then divide by zero.
  uint32_t Below(uint32_t n) { return Next() % n; }
};

}  // namespace

TEST(JSONReader, RandomMutationsFailCleanlyOrReadBack) {
  const std::string seeds[] = {
      "{\"a\": 1, \"b\": [true, false, null, -0.5e-3], \"c\": {\"d\": \"x\\u00e9\\n\\\"\"}}",
      "[[], {}, [1, [2, [3, {\"k\": [\"v\"]}]]], \"\\/\\\\\", 1E20]",
      "{\"\": {\"\": []}, \"s\": \"tab\\tend\", \"n\": 123456789012345678}",
  };
  const char pieces[] = "{}[],:\"\\0123456789.eE+-tfnulrsa \r\n\x1a\x80\xff";
  Rand rnd{20240601};
  int read = 0, refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text = seeds[round % std::size(seeds)];
    for (uint32_t m = 1 + rnd.Below(4); m > 0; --m) {
      // The + 1 allows the position just past the end, where an insertion appends, and keeps the
      // argument above 0 once a truncation has emptied the text. Erasing and overwriting skip that
      // position.
      const size_t at = rnd.Below(static_cast<uint32_t>(text.size() + 1));
      // sizeof counts the literal's closing NUL, which the - 1 leaves out of the choice.
      const char c = pieces[rnd.Below(sizeof pieces - 1)];
      switch (rnd.Below(4)) {
        case 0: text.insert(at, 1, c); break;
        case 1: if (at < text.size()) text.erase(at, 1); break;
        case 2: if (at < text.size()) text[at] = c; break;
        default: text.resize(at); break;  // truncated input
      }
    }
    const Ref<IJSONText> doc(new TJSONText());
    try {
      doc->LoadFromString(text);
    } catch (const EJSONError&) {  // the only failure the reader raises
      ASSERT_FALSE(doc->GetRoot()) << text;
      ++refused;
      continue;
    }
    ASSERT_TRUE(doc->GetRoot()) << text;
    // What was read writes a text that reads back to the same text.
    const std::string written = doc->GetText();
    // The mutated text may differ from its rewritten form, so the comparison starts from the first
    // written text, which must reproduce itself.
    EXPECT_EQ(TJSONText::CreateFromText(written)->GetText(), written) << text;
    ++read;
  }
  // Both outcomes must really have been exercised.
  EXPECT_GT(read, 100);
  EXPECT_GT(refused, 100);
}
