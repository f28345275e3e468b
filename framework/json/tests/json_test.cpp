/*
 * Checks the JSON value classes, the lookup paths and the document wrapper, mostly on trees built
 * in code. Many checks run through Outcome, which turns a raised exception into its message, so
 * one table can list results and errors side by side. The tests move from single values to arrays
 * and objects, then to paths that find or create members, and on to whole documents and their
 * saving. The last test releases and writes very deep trees on a small stack.
 */
#include "framework/json/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>

#include <unistd.h>

#include "framework/core/xmldatetime.h"
#include "framework/json/tests/small_stack.h"
#include "platform/classes.h"
#include "platform/streams.h"

namespace {

// The outcome of an operation: its result, or the message it raised.
std::string Outcome(const std::function<std::string()>& op) {
  // Exceptions not derived from Exception pass through and fail the test. An operation without a
  // result returns a marker such as "set", which shows that nothing was raised.
  try {
    return op();
  } catch (const Exception& e) {
    return e.Message();
  }
}

// Gives the different classes one common reference type, so that they fit in one array or behind
// one factory signature.
Ref<IJSONValue> V(IJSONValue* v) { return Ref<IJSONValue>(v); }

}  // namespace

TEST(JSONValue, ConversionMatrix) {
  // Holds a factory and not a value, because the setter columns change what they run on and each
  // cell needs a fresh one.
  struct Kind {
    const char* label;
    std::function<Ref<IJSONValue>()> make;
  };
  const Kind kinds[] = {
      {"null", [] { return V(new TJSONNull()); }},
      {"boolean", [] { return V(new TJSONBoolean(true)); }},
      {"number", [] { return V(new TJSONNumber(-2.9L)); }},
      {"string true", [] { return V(new TJSONString("true")); }},
      {"string number", [] { return V(new TJSONString(" 1.5e3 ")); }},
      {"string True", [] { return V(new TJSONString("True")); }},
      {"array", [] { return V(new TJSONArray()); }},
      {"object", [] { return V(new TJSONObject()); }},
  };
  using Op = std::function<std::string(const Ref<IJSONValue>&)>;
  struct Column {
    const char* label;
    Op op;
  };
  // The setter columns read the value back as a string, so "set 7" shows both that the assignment
  // was accepted and that it was stored.
  const Column columns[] = {
      {"GetAsBoolean", [](auto& v) { return std::string(v->GetAsBoolean() ? "true" : "false"); }},
      {"GetAsInteger", [](auto& v) { return std::to_string(v->GetAsInteger()); }},
      {"GetAsNumber", [](auto& v) { return JSONNumberText(v->GetAsNumber()); }},
      {"GetAsString", [](auto& v) { return v->GetAsString(); }},
      {"GetAsArray", [](auto& v) { return std::string(v->GetAsArray().get() == v.get() ? "self" : "other"); }},
      {"GetAsObject", [](auto& v) { return std::string(v->GetAsObject().get() == v.get() ? "self" : "other"); }},
      {"SetAsBoolean", [](auto& v) { v->SetAsBoolean(false); return "set " + v->GetAsString(); }},
      {"SetAsInteger", [](auto& v) { v->SetAsInteger(7); return "set " + v->GetAsString(); }},
      {"SetAsNumber", [](auto& v) { v->SetAsNumber(0.5L); return "set " + v->GetAsString(); }},
      {"SetAsString", [](auto& v) { v->SetAsString("s"); return "set " + v->GetAsString(); }},
  };
  // The first letter stands for read or assign and the second for the type, so ri is the message
  // for a refused integer read.
  const std::string rb = "type mismatch - read boolean", ri = "type mismatch - read integer",
                    rn = "type mismatch - read number", rs = "type mismatch - read string",
                    ra = "type mismatch - read array", ro = "type mismatch - read object",
                    ab = "type mismatch - assign boolean", ai = "type mismatch - assign integer",
                    an = "type mismatch - assign number", as = "type mismatch - assign string";
  const std::string badBool = "bad conversion of string to boolean";
  // Rows follow kinds and columns follow columns, so a new entry in either array needs its
  // expectations at the same position here. Conversions are uneven: the string " 1.5e3 " reads as
  // the number 1500 but refuses an integer read, and a number accepts SetAsInteger while a string
  // does not.
  const std::vector<std::vector<std::string>> expected = {
      // GetAsBoolean, GetAsInteger, GetAsNumber, GetAsString, GetAsArray, GetAsObject, Set...
      {rb, ri, rn, "null", ra, ro, ab, ai, an, as},
      {"true", ri, rn, "true", ra, ro, "set false", ai, an, as},
      {rb, "-2", "-2.9", "-2.9", ra, ro, ab, "set 7", "set 0.5", as},
      {"true", ri, "'true' is not a valid floating point value", "true", ra, ro, ab, ai, an, "set s"},
      {badBool, ri, "1500", " 1.5e3 ", ra, ro, ab, ai, an, "set s"},
      {badBool, ri, "'True' is not a valid floating point value", "True", ra, ro, ab, ai, an, "set s"},
      {rb, ri, rn, rs, "self", ro, ab, ai, an, as},
      {rb, ri, rn, rs, ra, "self", ab, ai, an, as},
  };
  for (size_t k = 0; k < std::size(kinds); ++k) {
    for (size_t c = 0; c < std::size(columns); ++c) {
      const Ref<IJSONValue> v = kinds[k].make();
      const std::string before = v->ToJSON();
      const std::string got = Outcome([&] { return columns[c].op(v); });
      EXPECT_EQ(got, expected[k][c]) << kinds[k].label << " x " << columns[c].label;
      // rfind with position 0 tests for the prefix "set ". Anything else was a read or a refused
      // assignment, after which the value must still write the same JSON.
      if (got.rfind("set ", 0) != 0) {
        EXPECT_EQ(v->ToJSON(), before) << "a failed or read operation changed " << kinds[k].label;
      }
    }
  }
}

TEST(JSONValue, KindsAnswerTheirNamesAndInterfaces) {
  // The order must match the numeric order of TJSONValueType, because the loop casts the index to
  // that type.
  const Ref<IJSONValue> values[] = {V(new TJSONNull()),   V(new TJSONBoolean()), V(new TJSONNumber()),
                                    V(new TJSONString()), V(new TJSONArray()),   V(new TJSONObject())};
  const char* names[] = {"jt_null", "jt_boolean", "jt_number", "jt_string", "jt_array", "jt_object"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(values[i]->GetValueTypeName(), names[i]);
    EXPECT_TRUE(values[i]->IsValueType(static_cast<TJSONValueType>(i)));
    // Tests the next kind, wrapping from 5 back to 0, so a value that answered yes to everything
    // would fail.
    EXPECT_FALSE(values[i]->IsValueType(static_cast<TJSONValueType>((i + 1) % 6)));
  }
  EXPECT_TRUE(Supports<IJSONNull>(values[0]));
  const Ref<IJSONNumber> n = Supports<IJSONNumber>(values[2]);
  ASSERT_TRUE(n);
  // The change made through the number interface shows up in values[2], so Supports gave access to
  // the same object and not to a copy.
  n->SetValue(4.5L);
  EXPECT_EQ(values[2]->GetAsString(), "4.5");
  EXPECT_TRUE(Supports<IJSONArray>(values[4]));
  EXPECT_FALSE(Supports<IJSONObject>(values[4]));
  EXPECT_EQ(Supports<IJSONValue>(values[5]).get(), values[5].get());
}

TEST(JSONValue, IntegerReadTruncatesTowardZeroWithinRange) {
  // The limits are uneven: -2^63 is accepted, while the largest accepted value is 2^63 - 1.
  // Writing the latter as a floating-point number takes a 64-bit significand; as a double it would
  // round to 2^63 and fall out of range. NaN and infinity get the same message.
  struct Case {
    long double value;
    const char* expected;
  } cases[] = {
      {2.9L, "2"},
      {-2.9L, "-2"},
      {9223372036854775807.0L, "9223372036854775807"},
      {-9223372036854775808.0L, "-9223372036854775808"},
      {9223372036854775808.0L, "number out of integer range"},
      {std::numeric_limits<long double>::quiet_NaN(), "number out of integer range"},
      {-std::numeric_limits<long double>::infinity(), "number out of integer range"},
  };
  for (const auto& c : cases) {
    const Ref<IJSONValue> v(new TJSONNumber(c.value));
    EXPECT_EQ(Outcome([&] { return std::to_string(v->GetAsInteger()); }), c.expected);
  }
}

TEST(JSONValue, NumberTextIgnoresTheDecimalSeparatorSetting) {
  // The separator is a global setting. Restoring it in a destructor protects the later tests even
  // if an exception leaves this one early.
  struct Restore {
    char saved = FormatSettings().DecimalSeparator;
    ~Restore() { FormatSettings().DecimalSeparator = saved; }
  } restore;
  FormatSettings().DecimalSeparator = ',';
  const std::string text = "[\r\n 1.25,\r\n -2.5E-7,\r\n {\r\n  \"x\": 0.001\r\n }\r\n]";
  // Numbers come back in the writer's form whatever their spelling: -25e-8 becomes -2.5E-7 and
  // 1e-3 becomes 0.001, with a full stop although the setting is a comma.
  EXPECT_EQ(TJSONText::CreateFromText("[1.25, -25e-8, {\"x\": 1e-3}]")->GetText(), text);
  const Ref<IJSONText> doc(new TJSONText());
  doc->SetNumber(".n", 0.5L);
  EXPECT_EQ(doc->GetText(), "{\r\n \"n\": 0.5\r\n}");
  TJSONEncoder e;
  e.WriteFloat("f", 1.5L);
  // The encoder puts no blank after the colon, unlike the text of a document.
  EXPECT_EQ(e.GetText(), "\"f\":1.5");
  const Ref<IJSONValue> n(new TJSONNumber(1.25L));
  const Ref<IJSONValue> s(new TJSONString("1.25"));
  EXPECT_EQ(n->GetAsString(), "1.25");
  EXPECT_EQ(n->ToJSON(), "1.25");
  EXPECT_EQ(s->GetAsNumber(), 1.25L);
  // The comma is refused even while it is the configured separator, so the setting affects neither
  // direction.
  EXPECT_EQ(Outcome([&] { return JSONNumberText(JSONTextToNumber("1,25")); }),
            "'1,25' is not a valid floating point value");
}

TEST(JSONValue, TextToNumberAcceptsOnlyDecimalForms) {
  // More is accepted here than in a JSON document, where the reader refuses .5 and 5. as tokens.
  // The two extremes differ as well: 1e-5000 quietly becomes 0, while 1e99999 raises.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"0", "0"},          {"-0.25", "-0.25"},   {"+3", "3"},        {".5", "0.5"},
      {"5.", "5"},         {"1E3", "1000"},      {"1e-5000", "0"},    {"  7  ", "7"},
      {"", "'' is not a valid floating point value"},
      {"inf", "'inf' is not a valid floating point value"},
      {"nan", "'nan' is not a valid floating point value"},
      {"0x10", "'0x10' is not a valid floating point value"},
      {"1e", "'1e' is not a valid floating point value"},
      {"1.2.3", "'1.2.3' is not a valid floating point value"},
      {"1e99999", "'1e99999' is not a valid floating point value"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Outcome([&] { return JSONNumberText(JSONTextToNumber(c.text)); }), c.expected) << c.text;
}

TEST(JSONArray, SetItemPadsWithNullsAndReplaces) {
  const Ref<IJSONArray> a(new TJSONArray());
  // Setting index 3 of an empty array first fills 0 to 2 with null values, which gives a count of
  // 4.
  a->SetItem(3, V(new TJSONString("v")));
  ASSERT_EQ(a->Count(), 4);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(a->GetItem(i)->IsValueType(jt_null)) << i;
  EXPECT_EQ(a->GetItem(3)->GetAsString(), "v");
  a->SetItem(4, V(new TJSONBoolean(true)));  // index = Count appends
  a->SetItem(0, V(new TJSONNumber(1)));
  EXPECT_EQ(a->Count(), 5);
  EXPECT_EQ(a->GetItem(0)->GetAsString(), "1");
  EXPECT_EQ(Outcome([&] { return a->GetItem(5)->GetAsString(); }), "List index out of bounds (5)");
  EXPECT_EQ(Outcome([&] { return a->GetItem(-1)->GetAsString(); }), "List index out of bounds (-1)");
  // A negative index raises and adds nothing; padding applies only past the end.
  EXPECT_EQ(Outcome([&] { a->SetItem(-2, nullptr); return std::string("set"); }), "List index out of bounds (-2)");
  EXPECT_EQ(a->Count(), 5);
}

TEST(JSONArray, AddsReturnTheirIndex) {
  const Ref<IJSONArray> a(new TJSONArray());
  EXPECT_EQ(a->AddString("x"), 0);
  EXPECT_EQ(a->AddNumber(2), 1);
  EXPECT_EQ(a->AddBoolean(false), 2);
  Ref<IJSONObject> o;
  // The new object comes back through the reference parameter, because the return value is its
  // index.
  EXPECT_EQ(a->AddObject(o), 3);
  ASSERT_TRUE(o);
  EXPECT_EQ(a->GetItem(3).get(), static_cast<IJSONValue*>(o.get()));
  // An empty slot takes up an index like any other item and is written as null.
  EXPECT_EQ(a->Add(nullptr), 4);
  EXPECT_EQ(a->ToJSON(), "[\r\n \"x\",\r\n 2,\r\n false,\r\n {\r\n },\r\n null\r\n]");
}

TEST(JSONObject, NamesAreUniqueAndCaseSensitive) {
  const Ref<IJSONObject> o(new TJSONObject());
  EXPECT_EQ(o->AddString("a", "1"), 0);
  EXPECT_EQ(o->AddString("A", "2"), 1);
  // Unlike SetValue below, the Add methods refuse a name already present and leave the object as
  // it was.
  EXPECT_EQ(Outcome([&] { return std::to_string(o->AddNumber("a", 3)); }), "Duplicate object member name : a");
  EXPECT_EQ(o->Count(), 2);
  EXPECT_EQ(o->GetString("a"), "1");
  EXPECT_EQ(o->GetString("A"), "2");
  // Past the linear-scan size the hash index must agree.
  for (int i = 0; i < 40; ++i) o->AddNumber("m" + std::to_string(i), i);
  EXPECT_EQ(Outcome([&] { return std::to_string(o->AddNumber("m17", 0)); }), "Duplicate object member name : m17");
  EXPECT_EQ(o->GetInteger("m33"), 33);
  // The members a and A hold indexes 0 and 1, so m33 stands at 2 + 33 = 35.
  EXPECT_EQ(o->GetName(35), "m33");
  // SetValue replaces the value of a known name and appends an unknown one, so neither call
  // raises.
  o->SetValue("m33", V(new TJSONString("replaced")));
  o->SetValue("new", V(new TJSONNull()));
  EXPECT_EQ(o->GetString("m33"), "replaced");
  EXPECT_EQ(o->GetName(o->Count() - 1), "new");
}

TEST(JSONObject, GettersNeedTheMemberAndConvert) {
  const Ref<IJSONObject> o(new TJSONObject());
  o->AddString("s", "true");
  o->AddNumber("n", 2.5L);
  // A member that exists without a value: the getters report it as not found, and the Def getters
  // return their default for it.
  o->Add("empty", nullptr);
  // A default stands in only for an absent or empty member; a value of the wrong kind still
  // raises, as GetBooleanDef on a number shows. FindArray and FindObject are more lenient and
  // return null in both situations.
  struct Case {
    const char* label;
    std::function<std::string()> op;
    const char* expected;
  } cases[] = {
      {"GetString absent", [&] { return o->GetString("x"); }, "Object member \"x\" not found."},
      {"GetNumber empty", [&] { return JSONNumberText(o->GetNumber("empty")); }, "Object member \"empty\" not found."},
      {"GetBoolean string", [&] { return std::string(o->GetBoolean("s") ? "T" : "F"); }, "T"},
      {"GetInteger number", [&] { return std::to_string(o->GetInteger("n")); }, "2"},
      {"GetInteger string", [&] { return std::to_string(o->GetInteger("s")); }, "type mismatch - read integer"},
      {"GetDateTime absent", [&] { return DateTimeToXMLText(o->GetDateTime("d")); }, "Object member \"d\" not found."},
      {"GetBooleanDef absent", [&] { return std::string(o->GetBooleanDef("x", true) ? "T" : "F"); }, "T"},
      {"GetBooleanDef wrong kind", [&] { return std::string(o->GetBooleanDef("n", true) ? "T" : "F"); },
       "type mismatch - read boolean"},
      {"GetIntegerDef empty", [&] { return std::to_string(o->GetIntegerDef("empty", -5)); }, "-5"},
      {"GetNumberDef present", [&] { return JSONNumberText(o->GetNumberDef("n", 9)); }, "2.5"},
      {"GetStringDef absent", [&] { return o->GetStringDef("x", "dflt"); }, "dflt"},
      {"GetItem bad index", [&] { return o->GetItem(3)->GetAsString(); }, "List index out of bounds (3)"},
      {"GetName bad index", [&] { return o->GetName(-1); }, "List index out of bounds (-1)"},
      {"FindArray wrong kind", [&] { return std::string(o->FindArray("s") ? "found" : "none"); }, "none"},
      {"FindObject absent", [&] { return std::string(o->FindObject("x") ? "found" : "none"); }, "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(Outcome(c.op), c.expected) << c.label;
}

TEST(JSONObject, AddsOfEveryKind) {
  const Ref<IJSONObject> o(new TJSONObject());
  TStringList list;
  // Added out of alphabetical order, so the written array shows that the list's own order is kept.
  list.Add("b");
  list.Add("a");
  EXPECT_EQ(o->AddBoolean("f", false), 0);
  EXPECT_EQ(o->AddStrings("list", list), 1);
  // A time of exactly midnight is written as a bare date; the next line, with a time of day, gets
  // milliseconds and a Z.
  EXPECT_EQ(o->AddDateTime("day", EncodeDate(2011, 3, 1)), 2);
  EXPECT_EQ(o->AddDateTime("at", EncodeDate(2011, 3, 1) + EncodeTime(13, 5, 9, 7)), 3);
  // The returned references point at containers already in the tree, so the items added to them
  // afterwards appear in the text of o.
  const Ref<IJSONObject> inner = o->AddObject("o");
  const Ref<IJSONArray> arr = o->AddArray("arr");
  inner->AddNumber("x", 1);
  arr->AddNumber(2);
  EXPECT_EQ(o->GetString("day"), "2011-03-01");
  EXPECT_EQ(o->GetString("at"), "2011-03-01T13:05:09.007Z");
  // The value counts days, so 1e-9 is about 0.09 milliseconds: enough for rounding, too little to
  // hide an error of one millisecond.
  EXPECT_NEAR(o->GetDateTime("at"), EncodeDate(2011, 3, 1) + EncodeTime(13, 5, 9, 7), 1e-9);
  EXPECT_EQ(o->FindArray("list")->GetItem(1)->GetAsString(), "a");
  EXPECT_EQ(o->FindObject("o").get(), inner.get());
  EXPECT_EQ(o->ToJSON(),
            "{\r\n \"f\": false,\r\n \"list\": [\r\n  \"b\",\r\n  \"a\"\r\n ],\r\n \"day\": \"2011-03-01\",\r\n"
            " \"at\": \"2011-03-01T13:05:09.007Z\",\r\n \"o\": {\r\n  \"x\": 1\r\n },\r\n"
            " \"arr\": [\r\n  2\r\n ]\r\n}");
}

TEST(JSONObject, AddMembersSharesValuesAndStopsAtADuplicate) {
  const Ref<IJSONObject> source(new TJSONObject());
  source->AddNumber("x", 1);
  source->AddNumber("y", 2);
  source->AddNumber("z", 3);
  const Ref<IJSONObject> target(new TJSONObject());
  target->AddString("y", "mine");
  EXPECT_EQ(Outcome([&] { target->AddMembers(source); return std::string("ok"); }),
            "Duplicate object member name : y");
  // The members are added in order: x goes in, y collides and z is not reached. The x already
  // added stays, so a failed call can leave the target partly extended.
  ASSERT_EQ(target->Count(), 2);
  EXPECT_EQ(target->GetName(1), "x");
  // Source and target hold the same value object, so a change made through one is seen through the
  // other.
  EXPECT_EQ(target->GetItem(1).get(), source->GetItem(0).get());
  EXPECT_EQ(target->GetString("y"), "mine");
}

TEST(JSONPath, ErrorTable) {
  // {"a": 1, "arr": [10, <empty>], "o": {}}
  const Ref<IJSONObject> root(new TJSONObject());
  root->AddNumber("a", 1);
  Ref<IJSONArray> arr = root->AddArray("arr");
  arr->AddNumber(10);
  // This slot exists but is empty, which a lookup reports differently from an index past the end:
  // "undefined object" for [1], out of range for [2].
  arr->Add(nullptr);
  root->AddObject("o");
  const Ref<IJSONArray> list(new TJSONArray());
  list->AddNumber(1);
  list->AddNumber(2);
  // Empty brackets and [00] both mean index 0. An index too large for 32 bits is still reported
  // with all its digits and does not wrap to a small one. The pointers are plain because root and
  // list outlive the table.
  struct Case {
    IJSONValue* on;
    const char* path;
    const char* expected;
  } cases[] = {
      {root.get(), "", "jt_object"},
      {root.get(), ".a", "jt_number"},
      {root.get(), ".arr[0]", "jt_number"},
      {root.get(), ".arr[]", "jt_number"},
      {root.get(), ".arr[00]", "jt_number"},
      {root.get(), ".missing", "Lookup: undefined object reference (missing)"},
      {root.get(), ".", "Lookup: undefined object reference ()"},
      {root.get(), ".arr[1]", "Lookup: undefined object"},
      {root.get(), ".arr[2]", "Lookup: array index out of range (2)"},
      {root.get(), ".arr[99999999999999]", "Lookup: array index out of range (99999999999999)"},
      {root.get(), ".arr[0", "Lookup: ] expected."},
      {root.get(), ".arr[0x]", "Lookup: ] expected."},
      {root.get(), ".arr[0]x", "Lookup: .field or [index] expected."},
      {root.get(), "a", "Lookup: .field or [index] expected."},
      {root.get(), "[0]", "Lookup: not array"},
      {root.get(), ".a.b", "Lookup: not object path:=\".a.b\""},
      {root.get(), ".o[0]", "Lookup: not array"},
      {list.get(), "[5]", "Lookup: array index out of range (5)"},
      {list.get(), ".x", "Lookup: not object path:=\".x\""},
      {list.get(), "[1]", "jt_number"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Outcome([&] { return c.on->Lookup(c.path)->GetValueTypeName(); }), c.expected) << c.path;
}

TEST(JSONPath, CreatesMissingMembersAndEmptySlots) {
  const Ref<IJSONArray> a(new TJSONArray());
  a->Add(nullptr);
  // The class argument lets the lookup create what is missing. Slot 0 is empty and a field name
  // follows, so it becomes an object; x, the last step, becomes a string.
  a->Lookup("[0].x", &JSONClassOf<TJSONString>)->SetAsString("filled");
  EXPECT_EQ(a->Lookup("[0].x")->GetAsString(), "filled");
  // A member present with an empty value is filled in, not refused.
  const Ref<IJSONObject> o(new TJSONObject());
  o->Add("m", nullptr);
  const Ref<IJSONValue> given(new TJSONNumber(5));
  // When a value is passed along, it is stored itself and no new one is made from the class; the
  // returned pointer proves it.
  EXPECT_EQ(o->Lookup(".m", &JSONClassOf<TJSONNumber>, given).get(), given.get());
  // Filling the empty member must not add a second one with the same name.
  EXPECT_EQ(o->Count(), 1);
  // The missing n is created as an array because a bracket follows. Arrays are not extended by a
  // lookup, so index 0 fails before the stray x is reached.
  EXPECT_EQ(Outcome([&] { return o->Lookup(".n[0]x", &JSONClassOf<TJSONNumber>)->GetAsString(); }),
            "Lookup: array index out of range (0)");
}

TEST(JSONText, NewDocumentHoldsAnEmptyObject) {
  const Ref<IJSONText> doc(new TJSONText());
  EXPECT_EQ(doc->GetText(), "{\r\n}");
  EXPECT_TRUE(doc->GetRoot()->IsValueType(jt_object));
  const Ref<IJSONValue> root(new TJSONArray());
  const Ref<IJSONText> around(new TJSONText(root));
  // The document takes over the given root itself and makes no copy.
  EXPECT_EQ(around->GetRoot().get(), root.get());
}

TEST(JSONText, SettersCreatePathsAndKeepKinds) {
  const Ref<IJSONText> doc(new TJSONText());
  doc->SetString(".a.b", "x");
  doc->SetString(".a.b", "y");
  EXPECT_EQ(doc->GetText(), "{\r\n \"a\": {\r\n  \"b\": \"y\"\r\n }\r\n}");
  doc->SetNumber(".n", 1.5L);
  doc->SetBoolean(".t", true);
  EXPECT_EQ(doc->GetNumber(".n"), 1.5L);
  EXPECT_TRUE(doc->GetBoolean(".t"));
  EXPECT_EQ(doc->GetString(".a.b"), "y");
  // An existing value keeps its kind: a string is not replaced by a number but refuses the
  // assignment. Creation applies only to what is missing.
  EXPECT_EQ(Outcome([&] { doc->SetNumber(".a.b", 2); return std::string("set"); }), "type mismatch - assign number");
  EXPECT_EQ(Outcome([&] { return doc->GetString(".missing"); }), "Lookup: undefined object reference (missing)");
  EXPECT_EQ(Outcome([&] { return doc->GetObject(".n")->GetValueTypeName(); }), "type mismatch - read object");
}

TEST(JSONText, SetArrayAndSetObjectInsertOnlyWhereMissing) {
  const Ref<IJSONText> doc(new TJSONText());
  const Ref<IJSONArray> first(new TJSONArray());
  doc->SetArray(".Requests", first);
  EXPECT_EQ(doc->GetArray(".Requests").get(), first.get());
  const Ref<IJSONArray> second(new TJSONArray());
  doc->SetArray(".Requests", second);
  // The path already leads to a value, so the second array is ignored without an error; SetArray
  // is no way to replace one.
  EXPECT_EQ(doc->GetArray(".Requests").get(), first.get());
  doc->SetObject(".deep.o", nullptr);  // without a value: a new empty one
  EXPECT_TRUE(doc->GetObject(".deep.o"));
  Ref<IJSONObject> item;
  // Fills index 0 beforehand, since a path creates missing members but not missing array items.
  first->AddObject(item);
  const Ref<IJSONObject> given(new TJSONObject());
  doc->SetObject(".Requests[0]", given);  // the item exists: it stays
  EXPECT_NE(doc->GetObject(".Requests[0]").get(), given.get());
}

TEST(JSONText, FailedPathKeepsWhatItCreated) {
  const Ref<IJSONText> doc(new TJSONText());
  // Both a and its array b are created on the way before index 0 turns out not to exist.
  EXPECT_EQ(Outcome([&] { doc->SetString(".a.b[0]", "x"); return std::string("set"); }),
            "Lookup: array index out of range (0)");
  // Nothing is rolled back, so a caller that catches the error finds the new containers in the
  // document.
  EXPECT_TRUE(doc->GetObject(".a"));
  EXPECT_EQ(doc->GetArray(".a.b")->Count(), 0);
}

TEST(JSONText, DocumentWithoutRootRefusesPathsAndSaving) {
  const Ref<IJSONText> doc(new TJSONText());
  doc->SetRoot(nullptr);
  EXPECT_EQ(doc->GetText(), "");
  EXPECT_EQ(Outcome([&] { return doc->GetString(".a"); }), "JSON document has no root");
  EXPECT_EQ(Outcome([&] { doc->SetString(".a", "x"); return std::string("set"); }), "JSON document has no root");
  // The directory does not exist, so this message also shows that the root is checked before the
  // file is opened; otherwise a stream error would come first.
  EXPECT_EQ(Outcome([&] { doc->SaveToFile("/nonexistent/never-written.json"); return std::string("saved"); }),
            "JSON document has no root");
}

TEST(JSONText, SaveToFileWritesTheText) {
  const std::string name = ::testing::TempDir() + "json_save_test_" + std::to_string(::getpid()) + ".json";
  const Ref<IJSONText> doc(new TJSONText());
  doc->SetString(".a", "x");
  doc->SaveToFile(name);
  // Binary mode keeps the CR LF pairs as they were written, so the comparison covers the line
  // ends.
  std::ifstream in(name, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "{\r\n \"a\": \"x\"\r\n}");
  std::remove(name.c_str());
  EXPECT_THROW(doc->SaveToFile("/nonexistent-dir/x.json"), EStreamError);
}

namespace {

// A chain of depth arrays, each holding the next.
Ref<IJSONArray> DeepChain(int depth) {
  // Builds from the outside in with a loop, so the helper itself needs no deep stack. root keeps
  // the chain alive while at moves inward; a depth of 1 gives a single empty array.
  Ref<IJSONArray> root(new TJSONArray());
  Ref<IJSONArray> at = root;
  for (int i = 1; i < depth; ++i) {
    Ref<IJSONArray> next(new TJSONArray());
    at->Add(next);
    at = next;
  }
  return root;
}

}  // namespace

TEST(JSONValue, DeepTreesAreReleasedAndWrittenWithoutDeepRecursion) {
  // A 64 KB stack cannot hold one frame per level of these trees.
  RunOnSmallStack([] {
    Ref<IJSONArray> deep = DeepChain(100000);
    // Dropping the only reference releases 100000 nested arrays on 64 KB, less than one byte a
    // level, so one destructor call inside another per level would overflow.
    deep = nullptr;
  });
  std::string text;
  // Only 3000 levels here, because the indentation makes the text grow with the square of the
  // depth, to about 9 MB. That still leaves under 22 bytes of stack a level.
  RunOnSmallStack([&] { text = DeepChain(3000)->ToJSON(); });
  // Level k opens with "[", CR LF and k blanks and closes after CR LF and
  // k-1 blanks: D*D + 5*D - 2 bytes for depth D.
  EXPECT_EQ(text.size(), 3000u * 3000u + 5u * 3000u - 2u);
  // The formula can be checked by hand at depth 2: 4 + 10 - 2 = 12 bytes, namely two opening
  // brackets and two closing ones, three CR LF pairs and two blanks. The two ends are compared as
  // well, since a length alone would not show misplaced blanks.
  EXPECT_EQ(text.substr(0, 9), "[\r\n [\r\n  ");
  EXPECT_EQ(text.substr(text.size() - 8), "]\r\n ]\r\n]");
}
