/*
 * Checks the free text functions: repair of identifiers, conversion of extended booleans and
 * numbers, annotation comments, generic parameters and the method timer. Most tests walk a table
 * and name the failing row. The timer test uses a clock of its own and captures the diagnostic
 * lines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/sysutils.h"
#include "zudaz/symbols/rttitext.h"
#include "capture.h"

// Reserved words match in any case but only as a whole, so "setting" stays. Replacement comes
// before the leading underscore gets its C: " in" turns into "_in" and then "C_in", not
// "in_fixed".
TEST(SymbolText, MakeIdentifier) {
  const struct {
    const char* name;
    const char* identifier;
  } cases[] = {
      {"Set", "Set_fixed"},         {"sequence", "sequence_fixed"}, {"ENDPACKAGE", "ENDPACKAGE_fixed"},
      {"_x", "C_x"},                {"my class", "my_class"},       {"Lab::Result", "Lab::Result"},
      {"a-b.c", "a_b_c"},           {"setting", "setting"},         {"", ""},
      {" in", "C_in"},              {"in", "in_fixed"},             {"9lives", "9lives"},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeIdentifier(c.name), c.identifier) << c.name;
}

TEST(SymbolText, ExtendedBooleans) {
  const struct {
    const char* text;
    TRTTIExtendedBoolean value;
  } cases[] = {{"false", rtti_false}, {"0", rtti_false},   {"TRUE", rtti_true},       {"1", rtti_true},
               {"True", rtti_true},   {"", rtti_unknown}, {"Unknown", rtti_unknown}};
  for (const auto& c : cases) EXPECT_EQ(StringToExtendedBoolean(c.text), c.value) << c.text;
  for (TRTTIExtendedBoolean v : {rtti_false, rtti_true, rtti_unknown})
    EXPECT_EQ(StringToExtendedBoolean(ExtendedBooleanToString(v)), v);
  for (const char* bad : {"maybe", "MAYBE", "yes", " true"}) {
    try {
      StringToExtendedBoolean(bad);
      ADD_FAILURE() << bad;
    } catch (const EConvertError& e) {
      // The message quotes the text in lower case, so "MAYBE" is reported as "maybe".
      EXPECT_EQ(e.Message(), "bad StringToExtendedBoolean conversion: " + LowerCase(bad));
    }
  }
}

TEST(SymbolText, NumberForms) {
  // NaN is not equal even to itself, hence isnan instead of a comparison.
  EXPECT_TRUE(std::isnan(RTTIStrToFloat("NAN")));
  EXPECT_EQ(RTTIStrToFloat("INF"), std::numeric_limits<long double>::infinity());
  EXPECT_EQ(RTTIStrToFloat("-INF"), -std::numeric_limits<long double>::infinity());
  EXPECT_EQ(RTTIStrToFloat("2.5"), 2.5L);
  EXPECT_EQ(RTTIStrToFloat("-1E3"), -1000.0L);
  // The special names count only in upper case, and a comma is no decimal separator.
  for (const char* bad : {"1,5", "nan", "inf", "", "abc"}) EXPECT_THROW(RTTIStrToFloat(bad), EConvertError) << bad;

  const struct {
    // Digits of -1 means no fixed number of decimals: a third then gets 15 digits, or 18 with high
    // set.
    long double value;
    bool high;
    int32_t digits;
    const char* text;
  } cases[] = {
      {0.1L, false, -1, "0.1"},
      {1.0L / 3, false, -1, "0.333333333333333"},
      {1.0L / 3, true, -1, "0.333333333333333333"},
      {0.00001L, false, -1, "1E-5"},
      {2.5L, false, 2, "2.50"},
      {-1.0L / 3, true, 4, "-0.3333"},
      {std::numeric_limits<long double>::infinity(), false, -1, "INF"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RTTIFloatToStr(c.value, c.high, c.digits), c.text) << static_cast<double>(c.value);
}

TEST(SymbolText, SmallTextOperations) {
  EXPECT_EQ(AnnotationComment("one line"), " -- one line");
  EXPECT_EQ(AnnotationComment("two\nlines"), " /* two\nlines */");
  EXPECT_EQ(SlashesToBackslashes("models/lab/x.model"), "models/lab/x.model");
  // Brackets in the wrong order or with nothing between them give an empty parameter.
  const struct {
    const char* name;
    const char* parameter;
  } cases[] = {{"Sequence(Foo)", "Foo"}, {"Set(Pkg::Foo)", "Pkg::Foo"}, {"Foo", ""}, {"Odd)(x", ""}, {"A()", ""}};
  for (const auto& c : cases) EXPECT_EQ(GenericParameterText(c.name), c.parameter) << c.name;
}

TEST(SymbolText, MethodTimerLogsStartAndSeconds) {
  TDiagnosticCapture capture;
  int64_t now = 1000;
  {
    // The lambda reads now by reference, so the test moves the clock by assigning to it. The
    // second line is logged when timer is released at the end of the block: 1250 - 1000 = 250
    // milliseconds, or 0.25 secs.
    Ref<IInterface> timer = StartMethodTimer("load model", [&] { return now; });
    EXPECT_EQ(capture.lines, std::vector<std::string>{"About to time this operation: load model"});
    now = 1250;
  }
  ASSERT_EQ(capture.lines.size(), 2u);
  EXPECT_EQ(capture.lines[1], "load model took 0.25 secs");
}
