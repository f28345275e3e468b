/*
 * Checks String and Boolean values: text operations, comparisons, conversions, hashes, JSON forms
 * and calls through the type's method bodies. Both suites share one fixture, and most cases sit in
 * tables whose rows carry the expected text. Two states run through both suites and must not be
 * mixed up: undefined, which operations pass on, and the Boolean Unknown, which is a proper value.
 */
#include <gtest/gtest.h>

#include <functional>

#include "framework/json/json.h"
#include "zudaz_engine/datatypes/tests/engine_values.h"

namespace zudaz_engine_test {
namespace {

using Strings = EngineTest;
using Booleans = EngineTest;

// The value makers are used as the general type, while operations such as substring and concat
// take typed arguments; these three helpers do the cast.
Ref<IOCLString> S(const Ref<IOCLAny>& v) { return As<IOCLString>(v); }
Ref<IOCLBoolean> B(const Ref<IOCLAny>& v) { return As<IOCLBoolean>(v); }
Ref<IOCLInteger> I(const Ref<IOCLAny>& v) { return As<IOCLInteger>(v); }

// Positions count from 1. A start below 1 is moved to 1 without shortening the length, so (-5, 2)
// gives "ab" and not nothing, and a length that runs past the end is cut, so (5, 10) gives "ef".
TEST_F(Strings, SubstringTable) {
  struct Case {
    int start, length;
    const char* text;
  } cases[] = {
      {2, 3, "bcd"}, {0, 3, "abc"}, {-5, 2, "ab"}, {5, 10, "ef"}, {7, 1, ""},
      {6, 1, "f"},   {1, 0, ""},    {2, -1, ""},   {1, 6, "abcdef"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(S(Str("abcdef"))->substring(I(Int(c.start)), I(Int(c.length)))->AsString(), c.text)
        << c.start << "," << c.length;
  // An integer that was never given a value counts as undefined and makes the result undefined,
  // with no exception.
  EXPECT_TRUE(S(Str("abc"))->substring(I(Ref<IOCLAny>(new TOCLInteger)), I(Int(1)))->IsUndefined());
  // 2147483648 is one more than the largest signed 32-bit integer; it is refused and does not wrap
  // to a negative start.
  EXPECT_THROW(S(Str("abc"))->substring(I(Int(2147483648)), I(Int(1))), EZudazException);
}

TEST_F(Strings, UndefinedTextBothWays) {
  Ref<IOCLString> s(new TOCLString);
  s->SetAsString("<unDefined>");
  EXPECT_TRUE(s->IsUndefined());
  EXPECT_EQ(s->AsString(), "<unDefined>");
  EXPECT_TRUE(s->size()->IsUndefined());
  // Storing any other text clears the undefined state again, so one object can go both ways.
  s->SetAsString("x");
  EXPECT_FALSE(s->IsUndefined());
  // Only that exact text, and not when given at creation.
  s->SetAsString("<undefined>");
  // The match is case-sensitive: the marker has a capital D, and this text is an ordinary string.
  EXPECT_FALSE(s->IsUndefined());
  EXPECT_FALSE(Str("<unDefined>")->IsUndefined());
  EXPECT_EQ(Zudaz::TOCLAny::CreateUndefined<TOCLString>()->AsString(), "<unDefined>");
  // Results are stored through SetAsString, so a joined "<unDefined>" is undefined.
  EXPECT_TRUE(S(Str("<unDe"))->concat(S(Str("fined>")))->IsUndefined());
  EXPECT_TRUE(S(Str("abc"))->concat(Zudaz::TOCLAny::CreateUndefined<TOCLString>())->IsUndefined());
}

TEST_F(Strings, OperationsAndComparisons) {
  EXPECT_EQ(S(Str("ab"))->concat(S(Str("cd")))->AsString(), "abcd");
  EXPECT_EQ(S(Str("abc"))->size()->AsString(), "3");
  // Only ASCII letters change case; the byte \xe9 passes through. The escape ends at the "!"
  // because that is no hex digit, whereas a letter from a to f there would be read as part of it.
  EXPECT_EQ(S(Str("aZ\xe9!"))->toUpper()->AsString(), "AZ\xe9!");
  EXPECT_EQ(S(Str("aZ\xc9!"))->toLower()->AsString(), "az\xc9!");
  struct Case {
    const char* expression;
    std::function<Ref<IOCLBoolean>()> run;
    const char* result;
  } cases[] = {
      {"abc = abc", [] { return Str("abc")->Equals(Str("abc")); }, "True"},
      {"abc = ABC", [] { return Str("abc")->Equals(Str("ABC")); }, "False"},
      {"abc = 1", [] { return Str("abc")->Equals(Int(1)); }, "False"},
      {"abc <> 1", [] { return Str("abc")->NotEquals(Int(1)); }, "False"},
      {"abc <> abd", [] { return Str("abc")->NotEquals(Str("abd")); }, "True"},
      {"abc < abd", [] { return Str("abc")->LessThan(Str("abd")); }, "True"},
      {"ab < abc", [] { return Str("ab")->LessThan(Str("abc")); }, "True"},
      {"b > a", [] { return Str("b")->GreaterThan(Str("a")); }, "True"},
      {"\\xe9 > z (unsigned bytes)", [] { return Str("\xe9")->GreaterThan(Str("z")); }, "True"},
      {"abc >= abc", [] { return Str("abc")->GreaterOrEqual(Str("abc")); }, "True"},
      {"U = abc", [] { return Zudaz::TOCLAny::CreateUndefined<TOCLString>()->Equals(Str("abc")); }, "U"},
      {"abc < U", [] { return Str("abc")->LessThan(Zudaz::TOCLAny::CreateUndefined<TOCLString>()); }, "U"},
  };
  for (const auto& c : cases) EXPECT_EQ(BoolText(c.run()), c.result) << c.expression;
  // Equality with another kind answers "False", but ordering has no answer for it and throws. A
  // null argument to CompareTo ends in the same exception.
  EXPECT_THROW(Str("a")->LessThan(Int(1)), EIntfCastError);
  EXPECT_THROW(Str("a")->CompareTo(nullptr), EIntfCastError);
}

TEST_F(Strings, HashAndForms) {
  EXPECT_EQ(Str("")->HashCode(), 0u);
  // The hash is doubled and then XORed with the next byte: 'a' is 97, doubled 194, and 194 XOR 98
  // ('b') is 160.
  EXPECT_EQ(Str("ab")->HashCode(), 160u);
  // Doubling discards overflow: 40 bytes of 'a' keep only 32 bits.
  EXPECT_EQ(Str(std::string(40, 'a'))->HashCode(), Str(std::string(40, 'a'))->HashCode());
  EXPECT_EQ(Str("a\"b")->AsJSON(), "\"a\\\"b\"");
  EXPECT_EQ(Str("x")->AsJSONValue()->GetValueType(), jt_string);
  Ref<IZudazType> string = ZudazTypeVariables().String;
  EXPECT_EQ(string->MethodCount(), 5);
  EXPECT_FALSE(string->IsNumeric());
  // The arguments travel in list order, start and then length, so this is substring(2, 2) of
  // "abcd".
  Ref<IZudazList> args(new TZudazList);
  args->Add(Int(2));
  args->Add(Int(2));
  EXPECT_EQ(Str("abcd")->InvokeMethod(string->FindMethod("substring")->GetBody(), args)->AsString(), "bc");
}

// Each cell of the tables with the undefined state: U undefined, ? Unknown.
TEST_F(Booleans, LogicTablesWithUndefined) {
  // This order indexes the rows and columns of the tables and the "not" string below, so they must
  // change together.
  const char* names = "U?FT";
  auto make = [](char c) -> Ref<IOCLBoolean> {
    switch (c) {
      case 'U': return B(UndefinedBool());
      case '?': return B(Bool(oclUnknown));
      case 'F': return B(Bool(oclFalse));
      default: return B(Bool(oclTrue));
    }
  };
  // Undefined is asked first because the lookup string has no place for it. The index relies on
  // the enum values running Unknown, False, True from 0.
  auto code = [](const Ref<IOCLBoolean>& b) -> char {
    if (b->IsUndefined()) return 'U';
    return "?FT"[b->GetValue()];
  };
  struct Table {
    const char* name;
    // A pointer to member lets one loop drive the four operators.
    Ref<IOCLBoolean> (IOCLBoolean::*op)(const Ref<IOCLBoolean>&);
    // Undefined wins over everything, even an operand that would decide the result: True or U is
    // U, the first cell of "UTTT". Unknown gives way to a deciding operand: False and ? is F.
    const char* rows[4];  // this U, ?, F, T; columns the argument U, ?, F, T
  } tables[] = {
      {"and", &IOCLBoolean::LogicalAnd, {"UUUU", "U?F?", "UFFF", "U?FT"}},
      {"or", &IOCLBoolean::LogicalOr, {"UUUU", "U??T", "U?FT", "UTTT"}},
      {"implies", &IOCLBoolean::LogicalImplies, {"UUUU", "U??T", "UTTT", "U?FT"}},
      {"xor", &IOCLBoolean::LogicalXor, {"UUUU", "U???", "U?FT", "U?TF"}},
  };
  for (const auto& t : tables)
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        // Operands are made anew for each cell, so one that an operator changed could not affect
        // the next cell.
        Ref<IOCLBoolean> a = make(names[r]);
        Ref<IOCLBoolean> b = make(names[c]);
        EXPECT_EQ(code(((*a).*t.op)(b)), t.rows[r][c]) << names[r] << " " << t.name << " " << names[c];
        // Operands stay as they were.
        EXPECT_EQ(code(a), names[r]);
      }
  const char* nots = "U?TF";
  for (int r = 0; r < 4; ++r) EXPECT_EQ(code(make(names[r])->LogicalNot()), nots[r]) << "not " << names[r];
}

TEST_F(Booleans, ComparisonsTextsAndForms) {
  // Equality compares the states themselves and does not follow the logic tables, so Unknown
  // equals Unknown is "True" and not Unknown.
  struct Case {
    const char* expression;
    std::function<Ref<IOCLBoolean>()> run;
    const char* result;
  } cases[] = {
      {"? = ?", [] { return Bool(oclUnknown)->Equals(Bool(oclUnknown)); }, "True"},
      {"? <> ?", [] { return Bool(oclUnknown)->NotEquals(Bool(oclUnknown)); }, "False"},
      {"T = 1", [] { return Bool(oclTrue)->Equals(Int(1)); }, "False"},
      {"T <> 1", [] { return Bool(oclTrue)->NotEquals(Int(1)); }, "False"},
      {"T <> F", [] { return Bool(oclTrue)->NotEquals(Bool(oclFalse)); }, "True"},
      {"U = T", [] { return UndefinedBool()->Equals(Bool(oclTrue)); }, "U"},
      {"T = U", [] { return Bool(oclTrue)->Equals(UndefinedBool()); }, "U"},
  };
  for (const auto& c : cases) EXPECT_EQ(BoolText(c.run()), c.result) << c.expression;
  // Booleans are unordered.
  EXPECT_THROW(Bool(oclTrue)->GreaterThan(Bool(oclFalse)), EZudazException);
  // The undefined operand is noticed before the ordering is refused, so this answers "U" and does
  // not throw.
  EXPECT_EQ(BoolText(Bool(oclTrue)->GreaterThan(UndefinedBool())), "U");

  Ref<IOCLBoolean> b(new TOCLBoolean);
  EXPECT_EQ(b->AsString(), "Unknown");
  // The texts are read without regard to case; "unknown" below is taken as well.
  b->SetAsString("TRUE");
  EXPECT_EQ(b->GetValue(), oclTrue);
  EXPECT_TRUE(b->ToBoolean());
  // EXPECT_THROW checks only the exception's type, so the message is tested in a catch block, and
  // ADD_FAILURE reports the case where nothing was thrown.
  try {
    b->SetAsString("yes");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_NE(e.Message().find("'yes'"), std::string::npos);
  }
  // The failed conversion left the earlier value in place.
  EXPECT_EQ(b->GetValue(), oclTrue);
  b->SetAsString("unknown");
  try {
    // A plain bool has no third value, so Unknown has to throw.
    b->ToBoolean();
    ADD_FAILURE();
  } catch (const EZudazException& e) {
    EXPECT_EQ(e.Message(), "unknown boolean result");
  }
  // Undefined and Unknown share this text, so only IsUndefined tells them apart.
  EXPECT_EQ(UndefinedBool()->AsString(), "Unknown");
  // The hashes do not follow the enum's numbers: Unknown hashes to 2 and False to 0.
  struct Form {
    TOCLBool value;
    const char* json;
    uint32_t hash;
  } forms[] = {{oclUnknown, "null", 2}, {oclFalse, "false", 0}, {oclTrue, "true", 1}};
  for (const auto& f : forms) {
    EXPECT_EQ(Bool(f.value)->AsJSONValue()->ToJSON(), f.json);
    EXPECT_EQ(Bool(f.value)->AsJSON(), f.json);
    EXPECT_EQ(Bool(f.value)->HashCode(), f.hash);
  }
  EXPECT_EQ(TOCLBoolean::CreateFromFlag(false)->GetValue(), oclFalse);
}

TEST_F(Booleans, OwnEqualsStandsBeforeTheGeneralOne) {
  Ref<IZudazType> boolean = ZudazTypeVariables().Boolean;
  Ref<IZudazMethod> equals = boolean->FindMethod("equals");
  // The parameter's type shows which "equals" was found: the one that takes a Boolean.
  EXPECT_EQ(Supports<IZudazVar>(equals->GetParameters()->GetItem(0))->GetType().get(), boolean.get());
  Ref<IZudazList> args(new TZudazList);
  args->Add(Bool(oclFalse));
  EXPECT_EQ(Bool(oclFalse)->InvokeMethod(equals->GetBody(), args)->AsString(), "True");
  Ref<IZudazList> number(new TZudazList);
  number->Add(Int(1));
  // This body casts its argument to Boolean and throws on a number, while calling Equals directly
  // with a number answers "False".
  EXPECT_THROW(Bool(oclFalse)->InvokeMethod(equals->GetBody(), number), EIntfCastError);
}

}  // namespace
}  // namespace zudaz_engine_test
