// The predefined variable Factory: what each constructor makes from
// programs and from C++, the errors it passes on, and the class-name
// look-up behind most of them.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "framework/core/exceptions.h"
#include "platform/classes.h"
#include "zudaz_engine/clinical/factory.h"
#include "zudaz_engine/compiler/zudazparser.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/engine/registertypes.h"
#include "zudaz_engine/terminology/snomedct.h"
#include "zudaz_engine/types/registry.h"
#include "hl7/core/hl7combobase.h"

namespace {

using namespace Zudaz;
using ZudazDatatypes::TOCLString;

// The factory methods take IOCLString, so the created value is cast to that interface here, once
// for all the calls below.
Ref<IOCLString> Text(const std::string& text) { return As<IOCLString>(TOCLString::CreateWithText(text)); }

// GoogleTest builds a new fixture object for each test, so no test sees a factory_ that another
// one used. The registered types, by contrast, are shared by the whole suite.
class FactoryTest : public ::testing::Test {
 protected:
  // Runs once, before the first test. Both the programs and the direct calls on factory_ depend on
  // it, because types are looked up by name in the global registry.
  static void SetUpTestSuite() { RegisterZudazTypes(); }

  // "type name: text" of the program's result, or "!" and the error.
  static std::string Run(const std::string& program) {
    // A new parser for each program, so one table row cannot leave anything in the parser for the
    // next.
    Ref<ZudazParser::IZudazParser> parser = ZudazParser::CreateZudazParser();
    try {
      Ref<IOCLAny> result;
      parser->RunWithVariables(program, nullptr, nullptr, result);
      // A null result gives "-". An undefined value is still an object with a type, so it takes
      // the other branch and prints its type name and text.
      return result ? result->GetTypeName() + ": " + result->AsString() : "-";
    } catch (const Exception& e) {
      // Only an exception that leaves the parser gets the "!" mark. An error that the program
      // itself turns into an undefined value comes back through the branch above.
      return "!" + e.Message();
    }
  }

  // The tests from QuantitiesFromText on call this object directly, past the parser, so there an
  // error arrives as a C++ exception and not as a result.
  Ref<TOCLFactory> factory_{new TOCLFactory};
};

TEST_F(FactoryTest, ProgramsMakeValuesThroughIt) {
  // Each row pairs a program with the exact text Run gives. Equality of '1000 mg' and '1 g' holds
  // across units. In '-2.5e1/4' the sign and the exponent belong to the numerator: -2.5 times 10
  // is -25. A uniqueID has 32 hex digits and 4 hyphens, which makes 36.
  const std::pair<const char*, const char*> rows[] = {
      {"Factory", "Factory: Singleton"},
      {"Factory.PhysicalQuantity('5 mg')", "PhysicalQuantity: 5 mg"},
      {"Factory.PhysicalQuantity('1000 mg') = Factory.PhysicalQuantity('1 g')", "Boolean: True"},
      {"Factory.PhysicalQuantity(2.5, 'mmol/L')", "PhysicalQuantity: 2.5 mmol/L"},
      {"Factory.Ratio('1:3').denominator", "Real: 3"},
      {"Factory.Ratio('1/3').separator", "String: /"},
      {"Factory.Ratio('-2.5e1/4').numerator", "Real: -25"},
      {"Factory.CodedValue('a^b^c').code_system", "String: c"},
      {"Factory.CodedValue('X1', 'snomed-ct').code_system", "String: snomed-ct"},
      {"Factory.AbsoluteTime('20100315').extract_year()", "Real: 2010"},
      {"Factory.Duration(3, 'd')", "Duration: 3 d"},
      {"Factory.GTS('20080101=20080131').isDefined()", "Boolean: True"},
      {"Factory.AnnotatedBoolean(true, 'why').isDefined()", "Boolean: True"},
      {"Factory.GLIFDecisionResult('q', true, 'r', 5).weight", "Integer: 5"},
      {"Factory.HD('LAB', '1.2.36.1', 'ISO').UniversalID", "String: 1.2.36.1"},
      {"Factory.Output('Call patient').Text", "String: Call patient"},
      {"Factory.Provider('Dr Who')", "Provider: <to be done>"},
      {"Factory.MLM('k_check')", "MLM: k_check"},
      {"Factory.uniqueID().size()", "Integer: 36"},
  };
  // The rows share this one check, so the program text is added to tell which row failed. EXPECT
  // lets the remaining rows run.
  for (const auto& [program, expected] : rows) EXPECT_EQ(Run(program), expected) << program;
  // A number part that is no number: the conversion error reaches the
  // program, which answers the undefined value naming it.
  for (const char* program : {"Factory.PhysicalQuantity('x mg')", "Factory.Ratio('12')"})  // '12': its rest is empty
    EXPECT_NE(Run(program).find("EConvertError"), std::string::npos) << program << ": " << Run(program);
}

TEST_F(FactoryTest, QuantitiesFromText) {
  // A number without a unit still makes a quantity, with an empty unit text, and not a Real.
  Ref<IOCLPhysicalQuantity> bare = factory_->PhysicalQuantity(Text("5"));
  EXPECT_EQ(bare->ValueValue()->GetValue(), 5);
  EXPECT_EQ(bare->UnitValue()->AsString(), "");
  // The word is matched in any mix of upper and lower case. The result counts as defined although
  // it has no measure, so IsDefined alone does not tell whether there is a number to read.
  for (const char* text : {"null", "NULL", "nUlL"}) {
    Ref<IOCLPhysicalQuantity> none = factory_->PhysicalQuantity(Text(text));
    EXPECT_TRUE(none->IsDefined()) << text;
    EXPECT_FALSE(none->GetMeasure()) << text;  // a quantity whose measure was never set
  }
  // Called from C++, the conversion error reaches the caller as an exception. The same kind of
  // text in a program ends in a result that names the error.
  EXPECT_THROW(factory_->PhysicalQuantity(Text("five mg")), EConvertError);
  Ref<IOCLPhysicalQuantityInterval> range = factory_->PhysicalQuantityInterval(Text("1 mmol/L"), Text("5 mmol/L"));
  EXPECT_EQ(range->lower_limit()->AsString(), "1 mmol/L");
  EXPECT_EQ(range->upper_limit()->AsString(), "5 mmol/L");
}

TEST_F(FactoryTest, SnomedCodeSystemGivesAnExpressionValue) {
  // The code system text is compared with its case: "SNOMED-CT" gives an SD, while "snomed-ct"
  // below gives a plain CodedValue that keeps the text as it was passed.
  Ref<IOCLCodedValue> sd = factory_->CodedValue(Text("22298006"), Text("SNOMED-CT"));
  EXPECT_EQ(sd->GetTypeName(), "SD");
  EXPECT_TRUE(Supports<IOCLSnomedUtterance>(sd));
  Ref<IOCLCodedValue> plain = factory_->CodedValue(Text("22298006"), Text("snomed-ct"));
  EXPECT_EQ(plain->GetTypeName(), "CodedValue");
  EXPECT_EQ(plain->GetCodeSystem(), "snomed-ct");
  EXPECT_EQ(plain->GetDisplayName(), "");
  // The second argument is the display name here, not the code system. The method fills in
  // "SNOMED-CT" itself.
  Ref<IOCLSnomedUtterance> named = factory_->SnomedCodedValue(Text("22298006"), Text("Heart attack"));
  EXPECT_EQ(As<IOCLCodedValue>(named)->GetCode(), "22298006");
  EXPECT_EQ(As<IOCLCodedValue>(named)->GetDisplayName(), "Heart attack");
  EXPECT_EQ(As<IOCLCodedValue>(named)->GetCodeSystem(), "SNOMED-CT");
}

TEST_F(FactoryTest, ObservationsStandOnANewOBX) {
  Ref<IOCLCodedValue> potassium = factory_->CodedValue(Text("2823-3"), Text("LN"));
  // CodedValue with two arguments leaves the display name empty. Without this line the middle part
  // of 2823-3^Potassium^LN would be missing from each expected segment.
  potassium->SetDisplayName("Potassium");
  // valueType is what the caller asks for, and obx shows what is written. The value's own kind can
  // overrule the request: true is asked for as "ST" and false as "NM", and both come out as CE
  // with a SNOMED code. The date 201003151230 is cut to its day, 20100315.
  struct Row {
    const char* name;
    Ref<IOCLAny> value;
    const char* valueType;
    const char* obx;  // the segment's text
  } rows[] = {
      {"true", GetZudazGlobals()->GetTrue(), "ST", "OBX||CE|2823-3^Potassium^LN||31874001^True^SNOMED-CT|||||||||20100315"},
      {"false", GetZudazGlobals()->GetFalse(), "NM", "OBX||CE|2823-3^Potassium^LN||64100000^False^SNOMED-CT|||||||||20100315"},
      {"unknown", GetZudazGlobals()->GetUnknown(), "NM",
       "OBX||CE|2823-3^Potassium^LN||64957009^Uncertain^SNOMED-CT|||||||||20100315"},
      {"text", TOCLString::CreateWithText("high"), "ST", "OBX||ST|2823-3^Potassium^LN||high|||||||||20100315"},
      {"number", ZudazDatatypes::TOCLReal::CreateWithValue(4.25), "NM", "OBX||NM|2823-3^Potassium^LN||4.25|||||||||20100315"},
      {"quantity", factory_->PhysicalQuantity(Text("5.9 mmol/L")), "NM",
       "OBX||NM|2823-3^Potassium^LN||5.9|mmol/L^^ISO+||||||||20100315"},
      {"date", factory_->AbsoluteTime(Text("201003151230")), "DT", "OBX||DT|2823-3^Potassium^LN||20100315|||||||||20100315"},
      {"other kind", factory_->Duration(As<IOCLInteger>(ZudazDatatypes::TOCLInteger::CreateWithValue(1)), Text("d")),
       "ST", "OBX||ST|2823-3^Potassium^LN|||||||||||20100315"},
  };
  for (const Row& row : rows) {
    Ref<IOCLObservation> o = factory_->Observation(row.value, potassium, Text(row.valueType), Text("3.5-5.0"), Text("H"),
                                                   Text("20100315"));
    // ASSERT ends the test here, before a null observation is dereferenced below.
    ASSERT_TRUE(o) << row.name;
    // The whole segment is compared as text, so a value written into the wrong field shows up as a
    // shifted separator.
    EXPECT_EQ(HL7SegmentToText("OBX", o->GetOBX().get()), row.obx) << row.name;
    // The OBX was made for this observation and has no place in a message, which the index -1
    // marks.
    EXPECT_EQ(o->GetSegmentIndex(), -1) << row.name;
  }
}

TEST_F(FactoryTest, UniqueIdsAreNewGUIDTexts) {
  // Hex digits are accepted in both cases, so the test fixes the grouping 8-4-4-4-12 and not the
  // letter case.
  const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}", std::regex::icase);
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const std::string id = factory_->uniqueID()->AsString();
    EXPECT_TRUE(std::regex_match(id, form)) << id;
    seen.insert(id);
  }
  // The set drops duplicates, so its size reaches 50 only if no two ids were equal.
  EXPECT_EQ(seen.size(), 50u);
}

TEST_F(FactoryTest, MadeValuesAreTheVeryArgumentsWhereTheyAreStored) {
  Ref<IOCLString> question = Text("q"), reason = Text("r");
  Ref<IOCLInteger> weight = As<IOCLInteger>(ZudazDatatypes::TOCLInteger::CreateWithValue(5));
  Ref<IOCLGLIFDecisionResult> d = factory_->GLIFDecisionResult(question, GetZudazGlobals()->GetTrue(), reason, weight);
  // The two Refs have different interface types, so the argument is cast to IOCLAny before the
  // addresses are compared. Equal addresses mean that the result holds the argument itself, not a
  // copy with the same text.
  EXPECT_EQ(d->GetQuestion().get(), static_cast<IOCLAny*>(question.get()));
  EXPECT_EQ(d->GetWeight().get(), static_cast<IOCLAny*>(weight.get()));
  Ref<IOCLString> text = Text("Call patient");
  EXPECT_EQ(factory_->Output(text)->GetText().get(), static_cast<IOCLAny*>(text.get()));
  Ref<IHL7HD> hd = As<IHL7HD>(factory_->HD(Text("LAB"), Text("1.2"), Text("ISO")));
  // For HD only the three texts are compared, since its getters return strings and not the objects
  // passed in.
  EXPECT_EQ(hd->GetNameSpaceID() + "|" + hd->GetUniversalID() + "|" + hd->GetUniversalIDType(), "LAB|1.2|ISO");
}

TEST_F(FactoryTest, AClassMissingFromTheRegistryIsNotFound) {
  // This is the entry of the global registry, not a copy, so the change below is seen by the
  // factory and would outlast this test.
  Ref<IZudazType> output = ZudazRegistration::GetZudazRegistry()->Find("Output");
  const std::string className = output->GetClassName();
  output->SetClassName("TOCLNoSuchOutput");
  // The class is looked up by the name the type holds at the time of the call: the same factory_
  // fails here and succeeds once the name is back. EXPECT, unlike ASSERT, goes on after a failure,
  // so the restoring line still runs.
  EXPECT_THROW(factory_->Output(Text("x")), EClassNotFound);
  output->SetClassName(className);
  EXPECT_TRUE(factory_->Output(Text("x")));
}

TEST_F(FactoryTest, RegisteringBeforeItsTypesFails) {
  // A registry of its own is needed, because SetUpTestSuite has already put the types into the
  // global one.
  Ref<ZudazRegistration::IZudazRegistry> empty(new ZudazRegistration::TZudazRegistry);
  try {
    TOCLFactory::RegisterType(empty);
    // Reached only if RegisterType raised nothing. FAIL returns from the test at once.
    FAIL() << "registered without its types";
  } catch (const ZudazTypes::EZudazClassError& e) {
    // rfind with position 0 returns 0 only if the message starts with this text. Which class is
    // reported missing first is left open.
    EXPECT_EQ(e.Message().rfind("Unknown zudaz class \"", 0), 0u) << e.Message();
  }
}

}  // namespace
