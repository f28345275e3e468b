// Coded values over HL7 coded elements, the concepts of coded elements,
// report observations over OBR, structural nodes and the structured
// numeric's calls by name.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hl7/core/defaultvalues.h"
#include "hl7/core/hl7combobase.h"
#include "platform/datetime.h"
#include "hl7/datetime/hl7datetime.h"
#include "zudaz_engine/clinical/codedvalue.h"
#include "zudaz_engine/clinical/obrobservation.h"
#include "zudaz_engine/clinical/structuralnode.h"
#include "zudaz_engine/clinical/structurednumeric.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/engine/registertypes.h"
#include "zudaz_engine/terminology/physicalquantity.h"
#include "zudaz_engine/terminology/snomedct.h"
#include "zudaz_engine/types/registry.h"

namespace {

using namespace Zudaz;
using ZudazTypes::IZudazList;
using ZudazTypes::TZudazList;

// Runs the action and gives the message of the exception it raises, or a marker text when it
// raises none. An exception that is not an E is not caught and fails the test, so naming E also
// checks the kind.
template <class E = Exception>
std::string Raised(const std::function<void()>& action) {
  try {
    action();
  } catch (const E& e) {
    return e.Message();
  }
  return "(nothing raised)";
}

Ref<IZudazList> NoArguments() { return Ref<IZudazList>(new TZudazList); }

// A stand-alone CE of the six components "a^b^c^d^e^f".
Ref<IHL7CE> CE(const std::string& identifier, const std::string& text, const std::string& system,
               const std::string& alternate = "", const std::string& alternateText = "",
               const std::string& alternateSystem = "") {
  // No message stands behind this element, so changes made to it stay in the object itself.
  Ref<IHL7CE> ce(new TDefaultCE);
  ce->SetIdentifier(identifier);
  ce->SetText(text);
  ce->SetNameOfCodingSystem(system);
  ce->SetAlternateIdentifier(alternate);
  ce->SetAlternateText(alternateText);
  ce->SetNameOfAlternateCodingSystem(alternateSystem);
  return ce;
}

class ClinicalTest : public ::testing::Test {
 protected:
  // Type variables and registry lookups used below depend on the registration. It runs before each
  // test, so a test can also be run alone.
  void SetUp() override { RegisterZudazTypes(); }
};

// A SNOMED-CT code in either half of the element makes an "SD". In the second case the primary
// code is LN 2345-7, yet the alternate 33747003 is taken because its system is SNOMED-CT. The
// system name is matched with case: "snomed-ct" gives a plain "CodedValue".
TEST_F(ClinicalTest, ConceptFromCE) {
  const struct {
    Ref<IHL7CE> ce;
    const char* typeName;
    const char* code;        // of the (focus) concept
    const char* codeSystem;
  } cases[] = {
      {CE("71878006", "Calcium measurement", "SNOMED-CT"), "SD", "71878006", "SNOMED-CT"},
      {CE("2345-7", "Glucose", "LN", "33747003", "", "SNOMED-CT"), "SD", "33747003", "SNOMED-CT"},
      {CE("71878006", "Calcium measurement", "snomed-ct"), "CodedValue", "71878006", "snomed-ct"},
      {CE("2345-7", "Glucose", "LN"), "CodedValue", "2345-7", "LN"},
  };
  for (const auto& c : cases) {
    Ref<IOCLAny> made = ConceptFromCE(c.ce.get());
    EXPECT_EQ(made->GetTypeName(), c.typeName) << c.code;
    Ref<IOCLCodedValue> coded = As<IOCLCodedValue>(made);
    EXPECT_EQ(coded->GetCode(), c.code);
    EXPECT_EQ(coded->GetCodeSystem(), c.codeSystem);
  }
  // A plain coded value is over the CE itself: it sees later changes.
  Ref<IHL7CE> ce = CE("2345-7", "Glucose", "LN");
  Ref<IOCLAny> plain = ConceptFromCE(ce.get());
  ce->SetIdentifier("14749-6");
  EXPECT_EQ(As<IOCLCodedValue>(plain)->GetCode(), "14749-6");
}

// The alternate half answers when the primary code is empty. "^Glucose^^A1^^L" gives code A1 in L,
// and since the alternate text is empty too, the name falls back to the primary text, Glucose;
// with "Sugar" there, the name is Sugar. When both halves have a code, K1 and K2, the primary one
// wins.
TEST_F(ClinicalTest, CodedValueOverCE) {
  const struct {
    Ref<IHL7CE> ce;
    const char* code;
    const char* codeSystem;
    const char* name;
    const char* text;
  } cases[] = {
      {CE("X", "Y", "Z"), "X", "Z", "Y", "X^Y^Z^^^"},
      {CE("", "Glucose", "", "A1", "", "L"), "A1", "L", "Glucose", "^Glucose^^A1^^L"},
      {CE("", "Glucose", "", "A1", "Sugar", "L"), "A1", "L", "Sugar", "^Glucose^^A1^Sugar^L"},
      {CE("K1", "Potassium", "LN", "K2", "Kalium", "L"), "K1", "LN", "Potassium", "K1^Potassium^LN^K2^Kalium^L"},
  };
  for (const auto& c : cases) {
    Ref<IOCLCodedValue> v = TOCLCodedvalue::CreateFromCE(c.ce);
    EXPECT_EQ(v->CodeValue()->AsString(), c.code) << c.text;
    EXPECT_EQ(v->CodeSystemValue()->AsString(), c.codeSystem) << c.text;
    EXPECT_EQ(v->DisplayNameValue()->AsString(), c.name) << c.text;
    // The text keeps the separators of empty trailing components, as in "X^Y^Z^^^".
    EXPECT_EQ(v->AsString(), c.text);
    EXPECT_EQ(v->GetTypeName(), "CodedValue");
    EXPECT_EQ(v->GetZudazType().get(), ZudazTypes::ZudazTypeVariables().CodedValue.get());
  }

  // Writes go to the primary components, reads keep to the alternate ones.
  Ref<IHL7CE> ce = CE("", "Glucose", "", "A1", "", "L");
  Ref<IOCLCodedValue> v = TOCLCodedvalue::CreateFromCE(ce);
  v->SetCode("P1");
  v->SetCodeSystem("LN");
  v->SetDisplayName("Glucose [Mass/volume]");
  EXPECT_EQ(ce->GetIdentifier(), "P1");
  EXPECT_EQ(ce->GetNameOfCodingSystem(), "LN");
  EXPECT_EQ(ce->GetText(), "Glucose [Mass/volume]");
  // The primary code is now P1, and a new value over this element would read it. This one still
  // reads A1, so which half answers does not follow from the element's present content alone.
  EXPECT_EQ(v->GetCode(), "A1");

  // The coded value is the CE, too.
  Ref<IHL7CE> asCE = As<IHL7CE>(v);
  // Written through the interface got from the coded value and seen in the original element: there
  // is one element, not a copy.
  asCE->SetAlternateText("Sugar");
  EXPECT_EQ(ce->GetAlternateText(), "Sugar");
  // A value made from code, name and system has no element behind it and so does not offer the
  // interface.
  EXPECT_FALSE(Supports<IHL7CE>(TOCLCodedvalue::Create("STRUCTURAL", "", "L")));
}

// Equality holds when code and system both match one half of the element. Case does not matter: K1
// in LN equals the alternate k1 in ln. The display name plays no part, and the right code in
// another system, 2345-7 in SNOMED-CT, is not equal.
TEST_F(ClinicalTest, CodedValueOverCEEquality) {
  using ZudazDomainOntology::TOCLConcept;
  Ref<IOCLCodedValue> overCE = TOCLCodedvalue::CreateFromCE(CE("2345-7", "Glucose", "LN", "k1", "", "ln"));
  const struct {
    Ref<IOCLCodedValue> other;
    bool equal;
  } cases[] = {
      {TOCLConcept::CreateWithCode("K1", "anything", "LN"), true},
      {TOCLConcept::CreateWithCode("2345-7", "", "ln"), true},
      {TOCLConcept::CreateWithCode("2345-7", "", "SNOMED-CT"), false},
      {TOCLConcept::CreateWithCode("K2", "", "LN"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(overCE->ConceptEquals(c.other)->ToBoolean(), c.equal) << c.other->AsString();
    // The plain coded value turns to the CE's matching.
    EXPECT_EQ(c.other->ConceptEquals(overCE)->ToBoolean(), c.equal) << c.other->AsString();
  }
  // Comparing with an undefined concept gives an undefined Boolean, not false.
  EXPECT_TRUE(overCE->ConceptEquals(TOCLAny::CreateUndefined<TOCLConcept>())->IsUndefined());
}

// A code is an ordinal only in the system "ORDINAL", written in upper case. Either half may supply
// it: "X" in LN with the alternate 4 in ORDINAL gives 4. A code that is no number, "three", gives
// 0 and not an undefined value.
TEST_F(ClinicalTest, CodedValueOverCEOrdinal) {
  const struct {
    Ref<IHL7CE> ce;
    int ordinal;  // -1: undefined
  } cases[] = {
      {CE("3", "", "ORDINAL"), 3},
      {CE("three", "", "ORDINAL"), 0},
      {CE("X", "", "LN", "4", "", "ORDINAL"), 4},
      {CE("3", "", "LN"), -1},
      {CE("3", "", "ordinal"), -1},
  };
  for (const auto& c : cases) {
    Ref<IOCLInteger> ordinal = TOCLCodedvalue::CreateFromCE(c.ce)->AsOrdinal();
    // The negative marker stands for undefined, so these cases ask IsUndefined and do not read a
    // number.
    if (c.ordinal < 0) {
      EXPECT_TRUE(ordinal->IsUndefined()) << c.ce->GetIdentifier();
    } else {
      EXPECT_EQ(ordinal->AsInteger(), c.ordinal) << c.ce->GetIdentifier();
    }
  }
}

// The parts answer as given, but the text of the whole is "<undefined>", since it is written from
// the coded element and there is none here.
TEST_F(ClinicalTest, CodedValueWithoutCE) {
  Ref<IOCLCodedValue> v = TOCLCodedvalue::Create("STRUCTURAL", "", "L");
  EXPECT_EQ(v->CodeValue()->AsString(), "STRUCTURAL");
  EXPECT_EQ(v->CodeSystemValue()->AsString(), "L");
  EXPECT_EQ(v->DisplayNameValue()->AsString(), "");
  EXPECT_EQ(v->AsString(), "<undefined>");
  EXPECT_TRUE(v->AsOrdinal()->IsUndefined());
}

// Names are found in any mix of case, both for the coded value and for the structural node, and an
// unknown name is reported in upper case.
TEST_F(ClinicalTest, CallsByName) {
  Ref<IOCLCodedValue> v = TOCLCodedvalue::CreateFromCE(CE("X", "Y", "Z"));
  const struct {
    const char* name;
    const char* answer;
  } cases[] = {
      {"get_code", "X"},
      {"GET_CODE_SYSTEM", "Z"},
      {"Get_Name", "Y"},
  };
  for (const auto& c : cases) EXPECT_EQ(v->CallMethod(c.name, NoArguments())->AsString(), c.answer) << c.name;
  EXPECT_EQ(Raised([&] { v->CallMethod("foo", NoArguments()); }), "Unknown Method \"FOO\" or Invalid parameter list");

  Ref<IOCLObservation> node = TOCLObservationStrucuralNode::Create();
  EXPECT_EQ(As<IOCLCodedValue>(node->CallMethod("get_code", NoArguments()))->GetCode(), "STRUCTURAL");
  EXPECT_EQ(node->CallMethod("get_value_type", NoArguments())->AsString(), "");
  EXPECT_EQ(Raised([&] { node->CallMethod("foo", NoArguments()); }), "Unknown Method \"FOO\" or Invalid parameter list");
}

TEST_F(ClinicalTest, StructuredNumericAnswersItsComponentsByName) {
  THL7ComboBase combo(nullptr);
  // OBX-2 says SN, and OBX-5 holds comparator, Num1, separator and Num2 in that order: ">=",
  // "1.5", ":" and "128". The OBX is segment 1 because the MSH is segment 0.
  combo.SetMessageText("MSH|^~\\&|LAB|HOSP|||20240102||ORU^R01|C1|P|2.3.1\rOBX|1|SN|A^Titre^L||>=^1.5^:^128\r");
  Ref<IHL7SN> sn = As<IHL7SN>(As<IOBX>(combo.GetHL7Decoder()->GetSegment(1))->GetObservationValue(0));
  Ref<IOCLReal> value = TOCLStructuredNumeric::CreateFromSN(sn);
  EXPECT_DOUBLE_EQ(static_cast<double>(value->GetValue()), 1.5);
  EXPECT_EQ(value->CallMethod("get_comparator", NoArguments())->AsString(), ">=");
  // Compares identity, not value. Both sides are taken as IOCLAny pointers, because an object with
  // several interfaces can have a different address for each.
  EXPECT_EQ(value->CallMethod("GET_NUM1", NoArguments()).get(), static_cast<IOCLAny*>(value.get()));
  EXPECT_EQ(value->CallMethod("get_num2", NoArguments())->AsString(), "128");
  EXPECT_EQ(value->CallMethod("Get_Seperator", NoArguments())->AsString(), ":");
  // Only the spelling "seperator" is a method name; the usual spelling is refused like any unknown
  // name.
  EXPECT_EQ(Raised([&] { value->CallMethod("get_separator", NoArguments()); }),
            "Unknown Method \"GET_SEPARATOR\" or Invalid parameter list");
  EXPECT_EQ(value->GetTypeName(), "Real");
  // The second number is converted at the call, so the change reaches a value made earlier, and
  // text that is no number raises there and not at creation.
  sn->SetNum2("many");
  EXPECT_NE(Raised<EConvertError>([&] { value->CallMethod("get_num2", NoArguments()); }), "(nothing raised)");

  // The registry lists the methods so that they can be looked up, but without a body; CallMethod
  // does the work.
  Ref<IZudazType> type = ZudazRegistration::GetZudazRegistry()->Find("StructuredNumeric");
  for (const char* method : {"get_comparator", "get_num1", "get_num2", "get_seperator"}) {
    ASSERT_TRUE(type->HasMethod(method)) << method;
    EXPECT_FALSE(type->FindMethod(method)->GetBody()) << method;
  }
}

// A report of one OBR line after the MSH.
class TReport {
 public:
  explicit TReport(const std::string& obr) : combo_(nullptr) {
    combo_.SetMessageText("MSH|^~\\&|LAB|HOSP|||20240102||ORU^R01|C1|P|2.3.1\r" + obr + "\r");
    // The OBR follows the MSH, so it is segment 1; the same index is handed to the observation,
    // which gives it back from GetSegmentIndex.
    observation_ = TOCLOBRObservation::CreateFromOBR(As<IOBR>(combo_.GetHL7Decoder()->GetSegment(1)), 1);
  }
  // Gives the Ref, whose own arrow operator is applied next, so report->GetCode() calls the
  // observation directly.
  const Ref<IOCLObservation>& operator->() const { return observation_; }
  const Ref<IOCLObservation>& get() const { return observation_; }

 private:
  // Declared before the observation and therefore destroyed after it, so the message is still
  // there while the observation is released.
  THL7ComboBase combo_;
  Ref<IOCLObservation> observation_;
};

TEST_F(ClinicalTest, ReportObservation) {
  // Sets the zone for times that carry none: 202401020830 is read as 202401020830+1000 whatever
  // the machine's zone is. A time with a zone of its own, as 20240102+0100 below, keeps it.
  SetSiteTimeZoneSource([] { return std::string("+1000"); });
  TReport report("OBR|1|||GLU^Glucose tolerance^L^^Sugar test^L2|||202401020830");
  Ref<IOCLCodedValue> code = As<IOCLCodedValue>(report->GetCode());
  // The code only marks the observation as a group; the service named in OBR-4 is its value.
  EXPECT_EQ(code->GetCode(), "DATAGROUP");
  EXPECT_EQ(code->GetCodeSystem(), "L");
  EXPECT_EQ(report->GetValueType()->AsString(), "CE");
  EXPECT_TRUE(report->GetReferenceRange()->IsUndefined());
  EXPECT_TRUE(report->ValueAsReal()->IsUndefined());
  EXPECT_TRUE(report->ValueAsPQ()->IsUndefined());
  EXPECT_TRUE(report->ValueAsAbsoluteTime()->IsUndefined());
  EXPECT_TRUE(report->ValueAsString()->IsUndefined());
  EXPECT_FALSE(report->ValueAsCodedValue()->IsUndefined());
  EXPECT_TRUE(report->ValueAsSD()->IsUndefined());
  EXPECT_EQ(report->GetValue()->GetTypeName(), "CodedValue");
  EXPECT_EQ(report->GetAbsoluteTime()->GetText(), "202401020830+1000");
  // Null, not an empty String as a structural node gives, so callers must test before reading the
  // text.
  EXPECT_FALSE(report->GetArchetypeId());
  EXPECT_EQ(report->GetSegmentIndex(), 1);
  EXPECT_TRUE(report->GetOBR());
  EXPECT_FALSE(report->GetOBX());
  EXPECT_EQ(report->GetTypeName(), "Observation");

  // Short: the text; long: the alternate text.
  const Ref<IOCLBoolean> yes = ZudazDatatypes::TOCLBoolean::CreateFromFlag(true);
  const Ref<IOCLBoolean> no = ZudazDatatypes::TOCLBoolean::CreateFromFlag(false);
  EXPECT_EQ(report->GetDisplayString(yes)->AsString(), "Glucose tolerance");
  // The alternate text comes with a blank after it.
  EXPECT_EQ(report->GetDisplayString(no)->AsString(), "Sugar test ");
  EXPECT_EQ(report->AsString(), "Glucose tolerance");

  // Its setters change nothing.
  report->SetCode(TOCLCodedvalue::Create("X", "", "L"));
  report->SetValueType(ZudazDatatypes::TOCLString::CreateWithText("NM"));
  EXPECT_EQ(As<IOCLCodedValue>(report->GetCode())->GetCode(), "DATAGROUP");
  EXPECT_EQ(report->GetValueType()->AsString(), "CE");
  // A report cannot be ordered, not even against itself: the comparison raises.
  EXPECT_NE(Raised<ZudazTypes::EZudazException>([&] { report->CompareTo(report.get()); }), "(nothing raised)");

  TReport snomed("OBR|1|||71878006^Calcium measurement^SNOMED-CT|||20240102+0100");
  // The SNOMED-CT service code turns the value into an "SD", and ValueAsSD, undefined for the
  // local code above, now has an answer. The last report shows the same for a SNOMED-CT code in
  // the alternate half.
  EXPECT_EQ(snomed->GetValue()->GetTypeName(), "SD");
  EXPECT_FALSE(snomed->ValueAsSD()->IsUndefined());
  EXPECT_EQ(snomed->GetAbsoluteTime()->GetText(), "20240102+0100");
  TReport alternate("OBR|1|||GLU^Glucose^L^71878006^^SNOMED-CT");
  EXPECT_FALSE(alternate->ValueAsSD()->IsUndefined());
  // The zone source is shared by the whole process, so it is put back for the tests that follow.
  SetSiteTimeZoneSource(nullptr);
}

TEST_F(ClinicalTest, StructuralNode) {
  // A set clock makes the construction time predictable. It is put back before the time is read,
  // which shows that the node kept the moment it was made and does not ask the clock again.
  ZudazDatatypes::SetAbsoluteTimeClock([] { return (EncodeDate(2030, 6, 7) + EncodeTime(8, 9, 0, 0)); });
  Ref<IOCLObservation> node = TOCLObservationStrucuralNode::Create();
  ZudazDatatypes::SetAbsoluteTimeClock(nullptr);
  EXPECT_EQ(node->GetAbsoluteTime()->AsDateTime(), (EncodeDate(2030, 6, 7) + EncodeTime(8, 9, 0, 0)));
  Ref<IOCLCodedValue> code = As<IOCLCodedValue>(node->GetCode());
  EXPECT_EQ(code->CodeValue()->AsString(), "STRUCTURAL");
  EXPECT_EQ(code->CodeSystemValue()->AsString(), "L");
  EXPECT_EQ(code->AsString(), "<undefined>");
  EXPECT_EQ(node->GetValue()->GetTypeName(), "String");
  // The value is a defined empty String, whereas ValueAsString below is undefined; the two must
  // not be confused.
  EXPECT_FALSE(node->GetValue()->IsUndefined());
  EXPECT_EQ(node->GetValue()->AsString(), "");
  EXPECT_EQ(node->GetValueType()->AsString(), "");
  EXPECT_TRUE(node->GetReferenceRange()->IsUndefined());
  EXPECT_EQ(node->GetSegmentIndex(), -1);
  EXPECT_FALSE(node->GetOBR());
  EXPECT_FALSE(node->GetOBX());
  EXPECT_EQ(node->GetArchetypeId()->AsString(), "");
  EXPECT_FALSE(As<IOCLBoolean>(node->GetMarker())->ToBoolean());
  const struct {
    const char* what;
    Ref<IOCLAny> value;
    const char* typeName;
  } undefined[] = {
      {"value_asAbsoluteTime", node->ValueAsAbsoluteTime(), "AbsoluteTime"},
      {"value_asCodedValue", node->ValueAsCodedValue(), "CodedValue"},
      {"value_asPQ", node->ValueAsPQ(), "PhysicalQuantity"},
      {"value_asReal", node->ValueAsReal(), "Real"},
      {"value_asSD", node->ValueAsSD(), "SD"},
      {"value_asString", node->ValueAsString(), "String"},
  };
  // Undefined does not mean untyped: each read gives an object of the type it promises, so a
  // program can go on calling that type's methods by name.
  for (const auto& u : undefined) {
    EXPECT_TRUE(u.value->IsUndefined()) << u.what;
    EXPECT_EQ(u.value->GetTypeName(), u.typeName) << u.what;
  }
  for (bool flag : {true, false})
    EXPECT_EQ(node->GetDisplayString(ZudazDatatypes::TOCLBoolean::CreateFromFlag(flag))->AsString(), "<structural>");
  EXPECT_EQ(node->AsString(), "<structural>");
  // The setter is accepted without an error and has no effect.
  node->SetValueType(ZudazDatatypes::TOCLString::CreateWithText("NM"));
  EXPECT_EQ(node->GetValueType()->AsString(), "");
}

TEST_F(ClinicalTest, ObservationTypeMembers) {
  Ref<IZudazType> type = ZudazTypes::ZudazTypeVariables().Observation;
  // Stops the test here if the type was not registered, as the lines below would call through a
  // null reference.
  ASSERT_TRUE(type);
  EXPECT_EQ(type->GetClassName(), "TOCLObservation");
  for (const char* method : {"get_display_string", "component_count", "component", "find_observation", "value_asString",
                             "value_asPQ", "value_asCodedValue", "value_asSD", "value_asReal", "value_asAbsoluteTime"})
    EXPECT_TRUE(type->HasMethod(method)) << method;
  Ref<IZudazType> components = ZudazRegistration::GetZudazRegistry()->Find("components");
  // Compared by pointer: the element type must be the registered Observation itself, not another
  // type with the same name.
  EXPECT_EQ(components->GetElementType().get(), type.get());
  EXPECT_EQ(components->GetParent().get(), ZudazTypes::ZudazTypeVariables().Sequence.get());
}

}  // namespace
