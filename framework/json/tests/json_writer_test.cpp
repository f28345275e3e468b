/*
 * Checks the text that JSON values and the streaming encoder produce, comparing whole strings so
 * that spacing, line ends and digits all count. The first tests run tables of values through
 * ToJSON, which spreads containers over indented lines. The encoder tests write straight into a
 * text buffer through ordered begin, write and end calls, giving compact text with a comma and a
 * space between entries. Number and string cases run through both routes, and the two do not
 * format small numbers alike.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "framework/json/json.h"

namespace {

// The returned temporary lives to the end of the full expression, long enough to call ToJSON on
// it.
Ref<IJSONValue> V(IJSONValue* v) { return Ref<IJSONValue>(v); }

}  // namespace

// Plain digits run from 0.0001 up to 18 integer digits; 1E-5 and 1E18 fall outside and take an
// exponent. Rounding to 18 significant digits turns 1234567890123456789 into
// 1.23456789012345679E18. Negative zero loses its sign.
TEST(JSONWriter, NumberTable) {
  const long double inf = std::numeric_limits<long double>::infinity();
  struct Case {
    // The 1e4000L and 1.25e-4000L rows exceed the range of a 64-bit double, so they need a wider
    // long double.
    long double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0L, "0"},
      {1500, "1500"},
      {-0.25L, "-0.25"},
      {2.5L, "2.5"},
      {100, "100"},
      {1e20L, "1E20"},
      {1.5e-7L, "1.5E-7"},
      {1e-5L, "1E-5"},
      {1e-6L, "1E-6"},
      {0.0001L, "0.0001"},
      {-0.00012L, "-0.00012"},
      {1e17L, "100000000000000000"},
      {123456789012345678.0L, "123456789012345678"},
      {999999999999999999.0L, "999999999999999999"},
      {1e18L, "1E18"},
      {1234567890123456789.0L, "1.23456789012345679E18"},
      {9999999999999999999.0L, "1E19"},  // rounds to 18 digits first
      {1.0L / 3, "0.333333333333333333"},
      {-2.0L / 3, "-0.666666666666666667"},
      {0.1, "0.100000000000000006"},  // a double widened keeps its binary error
      {0.1L, "0.1"},
      {-1e300L, "-1E300"},
      {1e4000L, "1E4000"},
      {1.25e-4000L, "1.25E-4000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JSONNumberText(c.value), c.text);
    EXPECT_EQ(V(new TJSONNumber(c.value))->ToJSON(), c.text);
  }
  // JSON has no form for these: the text form names them, the writer gives null.
  EXPECT_EQ(JSONNumberText(inf), "INF");
  EXPECT_EQ(JSONNumberText(-inf), "-INF");
  EXPECT_EQ(JSONNumberText(std::numeric_limits<long double>::quiet_NaN()), "NAN");
  EXPECT_EQ(V(new TJSONNumber(inf))->ToJSON(), "null");
  EXPECT_EQ(V(new TJSONNumber(std::numeric_limits<long double>::quiet_NaN()))->ToJSON(), "null");
}

TEST(JSONWriter, StringEscapeTable) {
  struct Case {
    // A std::string, because the zero-byte row needs an explicit length; a plain C string would
    // end before it.
    std::string text;
    const char* written;
  } cases[] = {
      {"", "\"\""},
      {"plain text", "\"plain text\""},
      {"a/b", "\"a/b\""},
      {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\slash", "\"back\\\\slash\""},
      {std::string("\0", 1), "\"\\u0000\""},
      {"\x01", "\"\\u0001\""},
      {"\x0b", "\"\\u000b\""},
      {"\x1f", "\"\\u001f\""},
      {"\x7f\xe9\xff", "\"\x7f\xe9\xff\""},
      {"\xe9\t", "\"\xe9\\t\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(V(new TJSONString(c.text))->ToJSON(), c.written);
    TJSONEncoder e;
    // With an empty name the encoder writes the bare value, so both routes can share one expected
    // text.
    e.WriteString("", c.text);
    EXPECT_EQ(e.GetText(), c.written);
  }
}

TEST(JSONWriter, LayoutTable) {
  const Ref<IJSONObject> sample(new TJSONObject());
  sample->AddNumber("a", 1);
  // The array already belongs to sample, so elements added through b appear in its output.
  const Ref<IJSONArray> b = sample->AddArray("b");
  b->AddBoolean(true);
  b->Add(V(new TJSONNull()));

  const Ref<IJSONObject> nestedEmpty(new TJSONObject());
  nestedEmpty->AddArray("a");
  nestedEmpty->AddObject("o")->AddArray("deeper");

  const Ref<IJSONObject> emptyRefs(new TJSONObject());
  // A null reference is kept as a member and written as null.
  emptyRefs->Add("x", nullptr);

  const Ref<IJSONObject> names(new TJSONObject());
  names->AddString("quo\"te", "\r");

  struct Case {
    const char* label;
    Ref<IJSONValue> value;
    const char* text;
  } cases[] = {
      {"null", V(new TJSONNull()), "null"},
      {"true", V(new TJSONBoolean(true)), "true"},
      {"false", V(new TJSONBoolean(false)), "false"},
      {"empty array", V(new TJSONArray()), "[\r\n]"},
      {"empty object", V(new TJSONObject()), "{\r\n}"},
      {"sample", sample, "{\r\n \"a\": 1,\r\n \"b\": [\r\n  true,\r\n  null\r\n ]\r\n}"},
      {"nested empties", nestedEmpty,
       "{\r\n \"a\": [\r\n ],\r\n \"o\": {\r\n  \"deeper\": [\r\n  ]\r\n }\r\n}"},
      {"empty reference", emptyRefs, "{\r\n \"x\": null\r\n}"},
      {"escaped name", names, "{\r\n \"quo\\\"te\": \"\\r\"\r\n}"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value->ToJSON(), c.text) << c.label;
}

TEST(JSONWriter, IndentationFollowsTheEncoderSettings) {
  const Ref<IJSONArray> a(new TJSONArray());
  a->AddNumber(1);
  // Starts empty, yet the expected text holds an object and not null.
  Ref<IJSONObject> o;
  a->AddObject(o);
  TJSONStringEncoder w(16, 16);
  // The step multiplies the depth: depth 1 gets two tabs, and the outer brackets at depth 0 get
  // none.
  w.IndentStep = 2;
  w.IndentChar = '\t';
  a->WriteTo(w);
  EXPECT_EQ(w.GetText(), "[\r\n\t\t1,\r\n\t\t{\r\n\t\t}\r\n]");
}

TEST(JSONEncoder, WritesCompactMembersWithSeparators) {
  TJSONEncoder e;
  e.BeginObject();
  e.WriteInteger("n", 3);
  e.WriteBoolean("ok", true);
  e.EndObject();
  EXPECT_EQ(e.GetText(), "{\"n\":3, \"ok\":true}");

  e.Reset();
  e.BeginArray();
  // The minimum has no positive counterpart in int64_t, so code that negates before printing would
  // overflow here.
  e.WriteInteger("", std::numeric_limits<int64_t>::min());
  e.WriteFloat("", 0.000001L);
  // WriteFloat keeps this in plain digits, whereas JSONNumberText gives 1E-5 for the same
  // magnitude.
  e.WriteFloat("", -0.00001L);
  e.WriteFloat("", 0.0000123L);
  e.WriteFloat("", 1e18L);
  e.WriteFloat("", 2.5L);
  e.WriteFloat("", std::numeric_limits<long double>::infinity());
  e.WriteNull("");
  e.WriteString("", "t\tab");
  e.BeginObject();
  e.EndObject();
  e.EndArray();
  EXPECT_EQ(e.GetText(), "[-9223372036854775808, 1E-6, -0.00001, 0.0000123, 1E18, 2.5, null, null, \"t\\tab\", {}]");
}

TEST(JSONEncoder, NestedEncodersShareTheBuffer) {
  TJSONEncoder outer;
  outer.BeginObject();
  outer.WriteString("id", "7");
  // Writes only the name; the list encoder supplies the value next.
  outer.WriteName("items");
  {
    TJSONEncoder list(&outer);
    list.BeginArray();
    TJSONEncoder item(&list);
    for (int i = 0; i < 2; ++i) {
      // The comma between the objects comes from list, since item tracks only its own members.
      list.BeginElement();
      item.BeginObject();
      item.WriteInteger("i", i);
      item.EndObject();
      item.Reset();  // the shared buffer stays; only the separator state clears
    }
    list.EndArray();
  }
  outer.WriteNull("after");
  outer.EndObject();
  EXPECT_EQ(outer.GetText(), "{\"id\":\"7\", \"items\":[{\"i\":0}, {\"i\":1}], \"after\":null}");
  // Compares addresses, not contents: a child encoder must hand back its parent's buffer.
  EXPECT_EQ(&outer.GetBuffer(), &TJSONEncoder(&outer).GetBuffer());
}
