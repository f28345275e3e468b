/*
 * Tests how JSON text from strings, files and streams becomes a document, and which message a bad
 * text raises. Load turns either outcome into one string, the document written back or the error,
 * so good and bad input can be compared the same way. Messages are compared whole, positions
 * included, so a change of wording or counting in the reader fails here. The later tests work on
 * documents directly, to check values, reuse after a failure, deep nesting and parallel parsing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>

#include "framework/json.h"
#include "framework/jsonreader.h"
#include "framework/tests/small_stack.h"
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
    // The prefix makes the comparison with the expected message fail, so each malformed case also
    // checks the root without a line of its own.
    if (doc->GetRoot()) return "root left after: " + e.Message();
    return e.Message();
  }
}

// Decimal byte values keep NUL and bytes above 127 readable in a failure report: "\xe9" becomes
// "233 ". The unsigned char matters, as a signed one would print a negative number.
std::string Bytes(const std::string& s) {
  std::string out;
  for (unsigned char c : s) out += std::to_string(c) + " ";
  return out;
}

// Expected where each token is well formed but their order is not, or where the text ends too
// early.
const std::string kFailed = "JSON parse error: failed.";

// The first position is that of the bad token. The second is that of an earlier syntax error and
// stays 0, 0 when there was none.
std::string InvalidToken(int line, int offset, const std::string& text, int errLine = 0, int errOffset = 0) {
  return "JSON parse error[SSLex0105e: Invalid token, Line " + std::to_string(line) + ", Offset " +
         std::to_string(offset) + ", " + text + "] at line " + std::to_string(errLine) + " offset " +
         std::to_string(errOffset);
}

}  // namespace

TEST(JSONReader, ReadsWhatTheWriterWrites) {
  const std::string text = "{\r\n \"a\": 1,\r\n \"b\": [\r\n  true,\r\n  null\r\n ]\r\n}";
  EXPECT_EQ(Load(text), text);
  // Compact input comes back in the writer's layout: CR LF line ends and one blank per nesting
  // level.
  EXPECT_EQ(Load("{\"a\":1,\"b\":[true,null]}"), text);
  EXPECT_EQ(Load(" [ ] "), "[\r\n]");
  EXPECT_EQ(Load("\t{\f}\n"), "{\r\n}");
  EXPECT_EQ(Load("[{}, [], \"\", false, -0]"), "[\r\n {\r\n },\r\n [\r\n ],\r\n \"\",\r\n false,\r\n 0\r\n]");
}

TEST(JSONReader, NumbersReadWithAFullStop) {
  const Ref<IJSONText> doc = TJSONText::CreateFromText("[1.5e3, -0.25, 1E20, 0.000001, 2E+2, 123456789012345678]");
  const Ref<IJSONArray> a = doc->GetRoot()->GetAsArray();
  // The written form need not be the one read: 1.5e3 becomes 1500 and 0.000001 becomes 1E-6. The
  // 18-digit number must keep each digit, which is more than a double can promise.
  const char* written[] = {"1500", "-0.25", "1E20", "1E-6", "200", "123456789012345678"};
  ASSERT_EQ(a->Count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(a->GetItem(i)->ToJSON(), written[i]) << i;
  EXPECT_EQ(a->GetItem(0)->GetAsNumber(), 1500.0L);
  EXPECT_EQ(a->GetItem(1)->GetAsNumber(), -0.25L);
}

TEST(JSONReader, StringDecodingTable) {
  struct Case {
    const char* json;
    // A std::string rather than a char pointer, so that the decoded NUL counts as one byte instead
    // of ending the value.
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
  };
  for (const auto& c : cases) {
    const Ref<IJSONText> doc = TJSONText::CreateFromText(c.json);
    EXPECT_EQ(Bytes(doc->GetString("[0]")), Bytes(c.value)) << c.json;
  }
  // Member names go through the same escape decoding as string values.
  const Ref<IJSONText> named = TJSONText::CreateFromText("{\"k\\u00e9y\\n\": 1}");
  EXPECT_EQ(named->GetRoot()->GetAsObject()->GetName(0), "k\xe9y\n");
}

TEST(JSONReader, TextModeDropsCarriageReturnsAndSubstitutes) {
  // A raw CR inside a string is dropped; the escape survives and is written back.
  const Ref<IJSONText> doc = TJSONText::CreateFromText("{\"a\": \"x\ry\", \"b\": \"x\\ry\", \"c\": 1\x1a" "2}");
  EXPECT_EQ(doc->GetString(".a"), "xy");
  EXPECT_EQ(doc->GetString(".b"), "x\ry");
  // The \x1a between the digits is dropped before tokens are formed, so 1 and 2 join into one
  // number.
  EXPECT_EQ(doc->GetNumber(".c"), 12.0L);
  EXPECT_EQ(doc->GetRoot()->GetAsObject()->Find("b")->ToJSON(), "\"x\\ry\"");
  // Positions count over the text without them.
  EXPECT_EQ(Load("[\r\n\r  x]"), InvalidToken(2, 3, "x"));
}

TEST(JSONReader, MalformedInputTable) {
  struct Case {
    const char* label;
    // Holds its length, so the NUL case can pass three bytes with the zero in the middle.
    std::string text;
    // In "[1 2 x]" the 2 at offset 3 is the syntax error and the x at offset 5 the invalid token,
    // so the message carries both positions. Offsets start at 0 on the first line; after a line
    // break the x behind two blanks is expected at 3.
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
      {"invalid token after a syntax error", "[1 2 x]", InvalidToken(1, 5, "x", 1, 3)},
      {"on a later line", "[\n  x]", InvalidToken(2, 3, "x")},
      {"duplicate member", "{\"a\":1,\"a\":2}", "Duplicate object member name : a"},
      {"number out of range", "[1e99999]", "'1e99999' is not a valid floating point value"},
      {"NUL byte", std::string("[\0]", 3), InvalidToken(1, 1, std::string("\0", 1))},
  };
  for (const auto& c : cases) EXPECT_EQ(Load(c.text), c.expected) << c.label;
}

TEST(JSONReader, FailedLoadLeavesNoRoot) {
  const Ref<IJSONText> doc = TJSONText::CreateFromText("{\"a\": 1}");
  EXPECT_THROW(doc->LoadFromString("{\"a\": }"), EJSONError);
  // The root of the earlier, good load is gone too: a failed load does not fall back to the old
  // content.
  EXPECT_FALSE(doc->GetRoot());
  EXPECT_EQ(doc->GetText(), "");
  // The same document must accept new text after a failure.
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
  // 100000 levels on a 256 KiB stack leave under 3 bytes a level, so a recursive call per level
  // could not fit.
  const std::string open(100000, '[');
  std::string unterminated, balanced;
  RunOnSmallStack([&] {
    unterminated = Load(open);
    // deep ends inside the lambda, so freeing the tree is tried on the small stack as well as
    // parsing it.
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
  // The long string exceeds three full buffers (98304 bytes), so it has to be joined across
  // several refills.
  const std::string text = "{\"long\": \"" + longText + "\",\r\n \"n\": 4\x1a}";
  const std::string name = ::testing::TempDir() + "json_reader_test.json";
  {
    // Binary mode puts the CR LF and the \x1a on disk unchanged, leaving their handling to the
    // reader.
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

  const std::string missing = ::testing::TempDir() + "no-such-file.json";
  try {
    // fromFile still holds the document loaded above, so the final check shows that a failed
    // opening drops it as well.
    fromFile->LoadFromFile(missing);
    FAIL() << "a missing file loaded";
  } catch (const EJSONError& e) {
    EXPECT_EQ(e.Message(), "JSON parse error[SSLex0101e: Error opening file, " + missing + "] at line 0 offset 0");
  }
  EXPECT_FALSE(fromFile->GetRoot());
}

TEST(JSONReader, ParsesOnSeveralThreadsShareTheTables) {
  std::vector<std::thread> threads;
  std::atomic<int> good{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&good, t] {
      for (int i = 0; i < 50; ++i) {
        // Each text carries its thread and round number, so state mixed up between threads would
        // show as a wrong value.
        const Ref<IJSONText> doc = TJSONText::CreateFromText("{\"t\": " + std::to_string(t) + ", \"i\": [" +
                                                            std::to_string(i) + "]}");
        if (doc->GetNumber(".t") == t && doc->GetNumber(".i[0]") == i) ++good;
      }
    });
  for (auto& th : threads) th.join();
  // Four threads of 50 rounds each.
  EXPECT_EQ(good.load(), 200);
}
