/*
 * Checks quantities that pair a number with units: their text forms, comparison, arithmetic,
 * conversion, intervals, declared types, use from a program, and canonical conversion through an
 * analyte's table row. Many tests keep a table of lambdas with expected results, and one loop
 * builds and runs them in turn. Errors go through Raised, which hands back the exception's class
 * name and message as a pair. The fixture drops the process's conversion table and its file around
 * a test, so lookups by analyte start from the same rows whatever ran before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "zudaz/units/registry.h"
#include "zudaz_engine/compiler/zudazparser.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "platform/dialogs.h"
#include "zudaz_engine/terminology/codedvalue.h"
#include "zudaz_engine/types/trace.h"
#include "zudaz_engine/terminology/physicalquantity.h"
#include "zudaz_engine/terminology/tests/quantities/fixture.h"
#include "zudaz_engine/types/registry.h"

namespace pqtest {
namespace {

using namespace ZudazPhysicalQuantity;
using ZudazDatatypes::TOCLInteger;
using ZudazDatatypes::TOCLReal;
using ZudazDatatypes::TOCLString;
using ZudazTypes::IOCLAny;
using ZudazTypes::IOCLCodedValue;

using Quantities = QuantityTest;

// The value stays long double down to the quantity, because TextForms expects 1.0L / 3 back with
// 18 digits; passing it as double would lose the last of them.
Ref<IOCLPhysicalQuantity> PQ(const char* units, long double value) {
  return TOCLPhysicalQuantity::CreateWithUnits(units, value);
}
// A default-constructed quantity has no measure at all, a state apart from CreateUndefined: it
// prints as "<null>" instead of "<undefined>", and Equals answers False for it where an undefined
// quantity gives an undefined Boolean.
Ref<IOCLPhysicalQuantity> WithoutMeasure() { return Ref<IOCLPhysicalQuantity>(new TOCLPhysicalQuantity); }

// "True", "False" or "U" for an undefined Boolean.
std::string Text(const Ref<IOCLBoolean>& b) {
  // Undefined has to be tested before ToBoolean, or a third state would be reported as one of the
  // two others.
  if (b->IsUndefined()) return "U";
  return b->ToBoolean() ? "True" : "False";
}

// Covers the ways to create a quantity and the text each gives for the whole and for its unit. The
// states without a number differ: undefined has an empty unit text, while a quantity with no
// measure gives "<unDefined>", spelt with a capital D.
TEST_F(Quantities, TextForms) {
  const struct {
    const char* what;
    // A function and not a finished quantity, so that creation happens inside the loop, once the
    // trace has named the case.
    std::function<Ref<IOCLPhysicalQuantity>()> make;
    const char* text;
    const char* unit;
  } cases[] = {
      {"number, blank, units", [] { return PQ("mmol/L", 5.5); }, "5.5 mmol/L", "mmol/L"},
      {"18 significant digits", [] { return PQ("g", 1.0L / 3); }, "0.333333333333333333 g", "g"},
      {"units normalised", [] { return PQ("X10*9/L", 4); }, "4 10^9/L", "10^9/L"},
      {"NaN is undefined", [] { return PQ("g", std::numeric_limits<long double>::quiet_NaN()); }, "<undefined>", ""},
      {"undefined", [] { return TOCLPhysicalQuantity::CreateUndefined(); }, "<undefined>", ""},
      {"no measure", [] { return WithoutMeasure(); }, "<null>", "<unDefined>"},
      {"text with units", [] { return TOCLPhysicalQuantity::CreateFromText("5.5 mmol/L"); }, "5.5 mmol/L", "mmol/L"},
      {"text without units", [] { return TOCLPhysicalQuantity::CreateFromText("5.5"); }, "5.5 ", ""},
      {"text <undefined>", [] { return TOCLPhysicalQuantity::CreateFromStrings("<undefined>", "g"); }, "<undefined>",
       ""},
      {"like another", [] { return TOCLPhysicalQuantity::CreateLike(PQ("mg/dL", 1), 99); }, "99 mg/dL", "mg/dL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<IOCLPhysicalQuantity> q = c.make();
    EXPECT_EQ(q->AsString(), c.text);
    EXPECT_EQ(q->UnitValue()->AsString(), c.unit);
  }
  // Text that is no number raises, whereas the text "<undefined>" in the table above is accepted
  // and gives an undefined quantity.
  EXPECT_EQ(Raised([] { TOCLPhysicalQuantity::CreateFromText("5,x mmol/L"); }).first, "EConvertError");
  // An undefined quantity passes its state on to its value part, so callers reading the value must
  // test IsUndefined before using the number.
  EXPECT_TRUE(PQ("g", std::numeric_limits<long double>::quiet_NaN())->ValueValue()->IsUndefined());
  EXPECT_TRUE(WithoutMeasure()->ValueValue()->IsUndefined());
  EXPECT_EQ(PQ("g", 2)->ValueValue()->GetValue(), 2);
}

// Comparison works on converted amounts and has three outcomes. An undefined operand gives "U". A
// quantity without a measure gives "U" for the orderings but False for Equals, and Equals also
// answers False for an operand that is no quantity.
TEST_F(Quantities, ComparisonsConvertUnits) {
  using Run = std::function<Ref<IOCLBoolean>()>;
  const struct {
    const char* what;
    Run run;
    const char* expected;
  } cases[] = {
      {"1 g = 1000 mg", [] { return PQ("g", 1)->Equals(PQ("mg", 1000)); }, "True"},
      {"1 g = 999 mg", [] { return PQ("g", 1)->Equals(PQ("mg", 999)); }, "False"},
      {"1000 mg > 0.5 g", [] { return PQ("mg", 1000)->GreaterThan(PQ("g", 0.5)); }, "True"},
      {"1000 mg < 0.5 g", [] { return PQ("mg", 1000)->LessThan(PQ("g", 0.5)); }, "False"},
      {"1000 mg >= 1 g", [] { return PQ("mg", 1000)->GreaterOrEqual(PQ("g", 1)); }, "True"},
      {"1 g <= 1000 mg", [] { return PQ("g", 1)->LessOrEqual(PQ("mg", 1000)); }, "True"},
      {"undefined left", [] { return TOCLPhysicalQuantity::CreateUndefined()->Equals(PQ("g", 1)); }, "U"},
      {"undefined right", [] { return PQ("g", 1)->GreaterThan(TOCLPhysicalQuantity::CreateUndefined()); }, "U"},
      {"not a quantity", [] { return PQ("g", 1)->Equals(TOCLString::CreateWithText("1 g")); }, "False"},
      {"no measure equals", [] { return WithoutMeasure()->Equals(PQ("g", 1)); }, "False"},
      {"no measure on the right", [] { return PQ("g", 1)->LessThan(WithoutMeasure()); }, "U"},
      {"no measure on the left", [] { return WithoutMeasure()->LessThan(PQ("g", 1)); }, "U"},
      {"above an interval's upper limit",
       [] {
         // The right operand is an interval whose limits use different units: 5500 umol/L is 5.5
         // mmol/L, so 6 mmol/L lies above it. Comparing bare numbers would set 6 against 5500 and
         // fail.
         return PQ("mmol/L", 6)->GreaterThan(ZudazDatatypes::TOCLInterval::CreateWithLimits<TOCLPhysicalQuantityInterval>(
             PQ("mmol/L", 3.5), PQ("umol/L", 5500), true));
       },
       "True"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.run()), c.expected) << c.what;

  // Another dimension is an error, not False.
  for (const auto& raise : std::vector<std::function<void()>>{
           [] { PQ("g", 5)->Equals(PQ("mL", 5)); },
           [] { PQ("g", 5)->GreaterThan(PQ("mL", 5)); },
           [] { PQ("g", 5)->AddQuantity(PQ("mL", 5)); },
           [] { PQ("g", 5)->ConvertTo(TOCLString::CreateWithText("mL")); },
       }) {
    // The lambdas use the number 5 on both sides where they take two quantities, so an Equals that
    // ignored units would return True and not raise. The message is matched by its start and by
    // the arrow between the units, which leaves the unit texts themselves open.
    const auto [cls, message] = Raised(raise);
    EXPECT_EQ(cls, "EZudazMeasureException");
    EXPECT_EQ(message.rfind("IZudazMeasure.Convert: Incompatible Units \"", 0), 0u) << message;
    EXPECT_NE(message.find("\" --> \""), std::string::npos) << message;
  }
  // Ordering without a number, as a sort would meet it.
  EXPECT_EQ(Raised([] { WithoutMeasure()->CompareTo(PQ("g", 1)); }).second, "invalid use of NaN number");
  // CompareTo is stricter than Equals: a string operand raises a cast error here, while Equals
  // answers False for one.
  EXPECT_EQ(Raised([] { PQ("g", 1)->CompareTo(TOCLString::CreateWithText("g")); }).first, "EIntfCastError");
  // 1000 mg is 1 g, which is more than 0.5 g, hence 1.
  EXPECT_EQ(PQ("mg", 1000)->CompareTo(PQ("g", 0.5)), 1);
}

// Results are compared as text, so number and units are checked together. Sums and differences
// convert the right operand to the left units: 5 mmol/L less 500 umol/L is 5 - 0.5 = 4.5 mmol/L.
// Products and quotients combine the units: 6 m^2 by 2 m is 3 m. An undefined operand or a lacking
// measure gives an undefined result and no error.
TEST_F(Quantities, Arithmetic) {
  using Run = std::function<Ref<IOCLAny>()>;
  const struct {
    const char* what;
    Run run;
    const char* expected;
  } cases[] = {
      {"difference keeps the left units", [] { return PQ("mmol/L", 5)->GenericSubtract(PQ("umol/L", 500)); },
       "4.5 mmol/L"},
      {"sum keeps the left units", [] { return PQ("g", 1)->GenericAdd(PQ("mg", 500)); }, "1.5 g"},
      {"product of units", [] { return PQ("m", 2)->GenericMultiply(PQ("m", 3)); }, "6 m^2"},
      {"times an Integer", [] { return PQ("mmol/L", 5)->GenericMultiply(TOCLInteger::CreateWithValue(2)); },
       "10 mmol/L"},
      {"by a Real", [] { return PQ("mmol/L", 10)->GenericDivide(TOCLReal::CreateWithValue(4)); }, "2.5 mmol/L"},
      {"quotient of units", [] { return PQ("m^2", 6)->GenericDivide(PQ("m", 2)); }, "3 m"},
      {"square root", [] { return PQ("m^2", 4)->GenericSqrt(); }, "2 m"},
      {"undefined operand", [] { return PQ("g", 1)->GenericMultiply(TOCLPhysicalQuantity::CreateUndefined()); },
       "<undefined>"},
      {"no measure", [] { return WithoutMeasure()->GenericSqrt(); }, "<undefined>"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.run()->AsString(), c.expected) << c.what;

  // A plain number may scale a quantity but not be added to one, since it has no units to convert
  // from.
  EXPECT_EQ(Raised([] { PQ("g", 1)->GenericAdd(TOCLInteger::CreateWithValue(2)); }).first, "EIntfCastError");
  // The root halves the unit exponents: m^2 becomes m, but the exponent 1 of a plain metre has no
  // whole half, so this raises.
  EXPECT_EQ(Raised([] { PQ("m", 1)->GenericSqrt(); }).second,
            "IZudazMeasureUnits.Sqrt: Unit exponent not divisible by 2");
  // Division by a zero Real raises; no infinite quantity comes back.
  EXPECT_EQ(Raised([] { PQ("g", 1)->GenericDivide(TOCLReal::CreateWithValue(0)); }).first, "EZeroDivide");
  // Negation is not a quantity operation.
  EXPECT_EQ(PQ("g", 1)->GenericNegate()->AsString(), "<undefined> (GenericNegate not supported.)");
}

TEST_F(Quantities, ConvertTo) {
  Ref<IOCLPhysicalQuantity> g = PQ("g", 1.5);
  // Converting to the units it already has returns the very same object, as the pointer comparison
  // shows. Callers must not count on ConvertTo to give them a separate copy.
  EXPECT_EQ(g->ConvertTo(TOCLString::CreateWithText("g")).get(), g.get());
  Ref<IOCLPhysicalQuantity> mg = g->ConvertTo(TOCLString::CreateWithText("mg"));
  EXPECT_EQ(mg->AsString(), "1500 mg");
  // A real change of units creates a new object and leaves the source as it was held.
  EXPECT_NE(mg.get(), g.get());
  // Without a number there is nothing to convert, so the result is undefined even though the
  // target units are valid.
  EXPECT_TRUE(TOCLPhysicalQuantity::CreateUndefined()->ConvertTo(TOCLString::CreateWithText("g"))->IsUndefined());
  EXPECT_TRUE(WithoutMeasure()->ConvertTo(TOCLString::CreateWithText("g"))->IsUndefined());
}

// Membership converts the candidate to a common unit first: against 3.5 to 5.5 mmol/L, 4000 umol/L
// counts as 4 and is inside, 6000 umol/L as 6 and is outside. On bare numbers both would be
// outside.
TEST_F(Quantities, Interval) {
  Ref<IOCLPhysicalQuantityInterval> range = ZudazDatatypes::TOCLInterval::CreateWithLimits<TOCLPhysicalQuantityInterval>(
      PQ("mmol/L", 3.5), PQ("mmol/L", 5.5), true);
  EXPECT_EQ(Text(range->contains(Ref<IOCLAny>(PQ("umol/L", 4000)))), "True");
  EXPECT_EQ(Text(range->contains(Ref<IOCLAny>(PQ("umol/L", 6000)))), "False");
  // The interval ends at 5.5 mmol/L, below the point 6 mmol/L, so it lies wholly before it.
  EXPECT_EQ(Text(range->before(Ref<IOCLAny>(PQ("mmol/L", 6)))), "True");
  // Mass against amount concentration.
  EXPECT_EQ(Raised([&] { range->contains(Ref<IOCLAny>(PQ("mg/dL", 100))); }).first, "EZudazMeasureException");
  EXPECT_EQ(range->GetTypeName(), "PhysicalQuantityInterval");
  // Compares pointers: the value must hand out the registered type object itself, not one with an
  // equal name.
  EXPECT_EQ(range->GetZudazType().get(), ZudazTypes::ZudazTypeVariables().PhysicalQuantityInterval.get());
}

TEST_F(Quantities, DeclaredTypes) {
  Ref<ZudazTypes::IZudazType> pq = ZudazTypes::ZudazTypeVariables().PhysicalQuantity;
  // Asserted, not expected, because the lines below call through the pointer.
  ASSERT_TRUE(pq);
  EXPECT_TRUE(pq->IsNumeric());
  EXPECT_EQ(PQ("g", 1)->GetZudazType().get(), pq.get());
  for (const char* method : {"lt", "gt", "lte", "gte", "convert", "canonical"}) EXPECT_TRUE(pq->HasMethod(method));
  for (const char* property : {"value", "unit"}) EXPECT_TRUE(pq->HasProperty(property));
  // "value" through the declared property.
  Ref<ZudazTypes::IZudazValue> value = PQ("g", 2)->ReadProperty(pq->FindProperty("value"));
  EXPECT_EQ(value->AsString(), "2");
  Ref<ZudazTypes::IZudazType> interval = ZudazTypes::ZudazTypeVariables().PhysicalQuantityInterval;
  ASSERT_TRUE(interval);
  for (const char* method : {"contains", "starts", "finishes", "meets", "overlaps", "before", "after"})
    EXPECT_TRUE(interval->HasMethod(method));
  // Filled by FindUnaryMethod. The two lookups differ in argument type alone: "contains" has to
  // accept a single quantity as well as another interval.
  Ref<ZudazTypes::IZudazMethod> found;
  EXPECT_TRUE(interval->FindUnaryMethod("contains", pq, found));
  EXPECT_TRUE(interval->FindUnaryMethod("contains", interval, found));
}

// The declared members reached from a ZUDAZ program.
TEST_F(Quantities, FromZudaz) {
  // Each program is the closing expression of a shared prelude in which q is 5.5 mmol/L.
  // Converted, q is 5500 umol/L, equal to itself, so gt gives False and gte True; doubled it is 11
  // mmol/L.
  const struct {
    const char* program;
    const char* result;
  } cases[] = {
      {"q.convert('umol/L').value", "5500"},
      {"q.unit", "mmol/L"},
      {"q.gt(q.convert('umol/L'))", "False"},
      {"q.gte(q.convert('umol/L'))", "True"},
      {"q * 2", "11 mmol/L"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    // A new parser for each case, so that s and q are declared afresh.
    Ref<ZudazParser::IZudazParser> parser = ZudazParser::CreateZudazParser();
    // The parameter is a Sequence; the quantity its first element.
    Ref<ZudazTypes::IOCLSequence> parameter = ZudazCollection::TOCLSequence::Create();
    parameter->Add(PQ("mmol/L", 5.5));
    parser->SetParameter(parameter);
    // The trailing blank in the prelude keeps the case's expression from running into the call to
    // first().
    parser->Parse(std::string("let s : Sequence(PhysicalQuantity) = Parameter let q : PhysicalQuantity = s->first() ") +
                  c.program);
    Ref<IOCLAny> result;
    parser->Execute(result);
    // Execute delivers through its argument, so an empty reference must stop the test before the
    // next line uses it.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->AsString(), c.result);
  }
}

// The code system matters as much as the code: the conversion row is looked up by both, as the
// "(12345,SNOMED-CT)" in the error text shows.
Ref<IOCLCodedValue> Analyte(const char* code) {
  return ZudazDomainOntology::TOCLConcept::CreateWithCode(code, "", "SNOMED-CT");
}
// As the argument of Canonical, true asks for the SI side of the analyte's row (mg/dL to mmol/L
// for glucose) and false for the conventional side.
Ref<IOCLBoolean> Flag(bool flag) { return ZudazDatatypes::TOCLBoolean::CreateFromFlag(flag); }

TEST_F(Quantities, CanonicalThroughTheAnalytesRow) {
  std::vector<std::string> lines;
  // The hook writes into the local vector, so it must be taken out again before that vector goes.
  // The earlier hook and trace setting are put back ahead of the expectations.
  TDiagnosticHook saved = SetDiagnosticHook([&](const std::string& text) { lines.push_back(text); });
  const bool was = Zudaz::SetZudazTrace(true);
  Ref<IOCLPhysicalQuantity> glucose = TOCLPhysicalQuantity::CreateWithCode("mg/dL", Analyte("36048009"), 99);
  Ref<IOCLPhysicalQuantity> si = glucose->Canonical(Flag(true));
  Zudaz::SetZudazTrace(was);
  SetDiagnosticHook(saved);
  // 99 mg/dL of glucose (180.1572 g/mol): 0.99 g/L, 5.495 mmol/L.
  EXPECT_NEAR(si->ValueValue()->GetValue(), 0.99L / 0.1801572L, 1e-9);
  // The resulting unit carries the analyte's code after a colon, though the quantity itself no
  // longer has a coded value.
  EXPECT_EQ(si->UnitValue()->AsString(), "mmol/L:36048009");
  EXPECT_TRUE(si->GetCodedValue()->IsUndefined());  // the result names no analyte
  bool logged = false;
  for (const std::string& line : lines) logged |= line.rfind("converting PQ from units ", 0) == 0;
  EXPECT_TRUE(logged);

  // And back, from amounts in two scales: each its own units.
  for (const auto& [units, value] : {std::pair<const char*, long double>{"mmol/L", 5.5}, {"umol/L", 5500}}) {
    // Both inputs are the same amount, 5.5 mmol/L, so they must meet in one result: 5.5 * 180.1572
    // = 990.86 mg/L, and a tenth of that per decilitre, 99.086 mg/dL.
    SCOPED_TRACE(units);
    Ref<IOCLPhysicalQuantity> conventional =
        TOCLPhysicalQuantity::CreateWithCode(units, Analyte("36048009"), value)->Canonical(Flag(false));
    EXPECT_NEAR(conventional->ValueValue()->GetValue(), 5.5L * 180.1572L / 10, 1e-9);
    EXPECT_EQ(conventional->UnitValue()->AsString(), "mg/dL:36048009");
  }
  // Without an analyte: the quantity itself.
  Ref<IOCLPhysicalQuantity> plain = PQ("mg/dL", 99);
  EXPECT_EQ(plain->Canonical(Flag(true)).get(), plain.get());
  EXPECT_TRUE(TOCLPhysicalQuantity::CreateUndefined()->Canonical(Flag(true))->IsUndefined());
  EXPECT_TRUE(WithoutMeasure()->Canonical(Flag(true))->IsUndefined());
}

TEST_F(Quantities, CanonicalErrors) {
  // The cases share one exception class, so the whole message is what tells them apart. The last
  // one starts from an amount of an analyte whose row has weight 0: going from moles to mass needs
  // a molecular weight, and the row's own factor is not used in its place.
  const struct {
    const char* what;
    std::function<void()> run;
    const char* message;
  } cases[] = {
      {"no row",
       [] { TOCLPhysicalQuantity::CreateWithCode("mg/dL", Analyte("12345"), 1)->Canonical(Flag(true)); },
       "PQConversion: unable to locate conversion for (12345,SNOMED-CT)"},
      {"unknown Boolean",
       [] {
         // An unknown flag names neither direction, so Canonical raises and does not pick one.
         TOCLPhysicalQuantity::CreateWithCode("mg/dL", Analyte("36048009"), 1)
             ->Canonical(ZudazDatatypes::TOCLBoolean::CreateWithValue(ZudazTypes::oclUnknown));
       },
       "unknown boolean result"},
      {"amount of an analyte without a weight",
       [] { TOCLPhysicalQuantity::CreateWithCode("mmol/L", Analyte("104634008"), 1)->Canonical(Flag(false)); },
       "PQConversion: no molecular weight to convert amounts of (104634008,SNOMED-CT)"},
  };
  for (const auto& c : cases) {
    const auto [cls, message] = Raised(c.run);
    EXPECT_EQ(cls, "EZudazException") << c.what;
    EXPECT_EQ(message, c.message) << c.what;
  }
}

TEST_F(Quantities, ConversionObject) {
  // The factor comes from the units and the weight: 1 mg/dL is 0.01 g/L, and divided by 0.1801572
  // g/mmol that is 0.055507 mmol/L. The row itself holds the rounded 0.0555, which the tolerance
  // of 1e-12 would reject.
  Ref<IOCLPQConversion> glucose = TOCLPQConversion::Create("36048009", "SNOMED-CT");
  // From the units: mg/dL over mmol/L of 180.1572 g/mol.
  EXPECT_NEAR(glucose->GetFactor(), 0.01L / 0.1801572L, 1e-12);
  EXPECT_EQ(glucose->GetFromUnits()->GetName(), "mg/dL:36048009");
  EXPECT_EQ(glucose->GetToUnits()->GetName(), "mmol/L:36048009");
  // The substance goes by the same code that follows the colon in both unit names.
  EXPECT_EQ(glucose->GetSubstance()->GetName(), "36048009");
  // Without a weight: the row's own factor.
  EXPECT_EQ(TOCLPQConversion::Create("59518007", "SNOMED-CT")->GetFactor(), 1);
  EXPECT_EQ(Raised([] { TOCLPQConversion::Create("1", "SNOMED-CT"); }).second,
            "PQConversion: unable to locate conversion for (1,SNOMED-CT)");
}

}  // namespace
}  // namespace pqtest
