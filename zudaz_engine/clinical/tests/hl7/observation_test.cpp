// The observation over OBX: values by value type, structured numerics,
// reference ranges, display texts, ordering, writing the segment, calls by
// name and the weak parent link; the paths through observation trees.
#include "zudaz_engine/clinical/observation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hl7/core/hl7combobase.h"
#include "platform/datetime.h"
#include "zudaz_engine/clinical/obrobservation.h"
#include "zudaz_engine/clinical/structuralnode.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/engine/registertypes.h"
#include "zudaz_engine/terminology/codedvalue.h"
#include "zudaz_engine/terminology/physicalquantity.h"
#include "zudaz_engine/terminology/snomedct.h"
#include "zudaz_engine/types/trace.h"

namespace {

using namespace Zudaz;
using ZudazTypes::IOCLInterval;
using ZudazTypes::IZudazList;
using ZudazTypes::TZudazList;

// A message of HL7 text after its MSH; its segments by index (MSH is 0).
class TMessage {
 public:
  // The MSH is fixed, so the first segment a test passes has index 1. Several segments are
  // separated by \r, and the last one gets its \r here. The header also declares the separators
  // ^~\& that the test data use.
  explicit TMessage(const std::string& segments) : combo_(nullptr) {
    // The tests in this file have no fixture, so making a message is what registers the types. It
    // happens for every message, so RegisterZudazTypes has to bear repeated calls.
    RegisterZudazTypes();
    combo_.SetMessageText("MSH|^~\\&|LAB|HOSP|||20240102||ORU^R01|C1|P|2.3.1\r" + segments + "\r");
  }
  // The segment comes from the decoder that the observations also write to, so a test can see here
  // what a setter changed. The index has to be that of an OBX.
  Ref<IOBX> OBX(int index) { return As<IOBX>(combo_.GetHL7Decoder()->GetSegment(index)); }
  Ref<IOBR> OBR(int index) { return As<IOBR>(combo_.GetHL7Decoder()->GetSegment(index)); }
  // The observation over the OBX at index.
  Ref<IOCLObservation> Observation(int index, const std::string& dateTime = "20240102") {
    // Each call makes a new observation, but over the same segment. Two observations of one index
    // can therefore differ in their date text, as the ordering test needs.
    return TOCLObservation::CreateFromOBX(OBX(index), dateTime, -1, index);
  }

 private:
  THL7ComboBase combo_;
};

// Index 1 is the first segment after MSH, the only one in most of these messages.
Ref<IOCLObservation> ObservationOf(TMessage& m) { return m.Observation(1); }

// Runs the action and returns the message of the exception it raised. Only E and classes derived
// from it are caught; another exception leaves the helper and fails the test.
template <class E = Exception>
std::string Raised(const std::function<void()>& action) {
  try {
    action();
  } catch (const E& e) {
    return e.Message();
  }
  // A marker in place of a message. Tests compare with EXPECT_NE against it when something has to
  // be raised but its wording is not fixed.
  return "(nothing raised)";
}

// A call without arguments passes an empty list, not null.
Ref<IZudazList> NoArguments() { return Ref<IZudazList>(new TZudazList); }

TEST(Observation, ValueByValueType) {
  // The value type picks the class of the value. NM gives a quantity only if the unit has an
  // identifier: with ^millimoles per litre only its text is there, so 5.4 stays a Real. RP yields
  // just its first component, doc42. An unsupported type raises nothing; it gives a String that
  // says so. A null text means that only the type name is checked.
  const struct {
    const char* obx;
    const char* typeName;
    const char* text;
  } cases[] = {
      {"OBX|1|NM|2345-7^Glucose^LN||5.4|mmol/L", "PhysicalQuantity", "5.4 mmol/L"},
      {"OBX|1|NM|2345-7^Glucose^LN||5.4", "Real", "5.4"},
      {"OBX|1|NM|2345-7^Glucose^LN||5.4|^millimoles per litre", "Real", "5.4"},
      {"OBX|1|ST|A^Comment^L||plain text", "String", "plain text"},
      {"OBX|1|FT|A^Comment^L||free text", "String", "free text"},
      {"OBX|1|CE|A^Result^L||C1^Coded^LN", "CodedValue", "C1^Coded^LN^^^"},
      {"OBX|1|DT|A^Date^L||20240315", "AbsoluteTime", nullptr},
      {"OBX|1|RP|A^Image^L||doc42^APP&1.2&ISO^TEXT", "String", "doc42"},
      {"OBX|1|CWE|A^Result^L||C1^Coded^LN", "String", "Unsupported datatype \"CWE\""},
      {"OBX|1|CNE|A^Result^L||C1^Coded^LN", "String", "Unsupported datatype \"CNE\""},
      // The segment reports TX as FT: its text is free text.
      {"OBX|1|TX|A^Text^L||some text", "String", "some text"},
      {"OBX|1|TM|A^Time^L||0130", "String", "Unsupported datatype \"TM\""},
      {"OBX|1|DR|A^Range^L||20240101^20240201", "String", "Unsupported datatype \"DR\""},
      {"OBX|1|ZZ|A^Odd^L||odd", "String", "Unsupported datatype \"ZZ\""},
  };
  for (const auto& c : cases) {
    TMessage m(c.obx);
    Ref<IOCLAny> value = ObservationOf(m)->GetValue();
    // A null value would break the calls below, so the test stops here if there is none.
    ASSERT_TRUE(value) << c.obx;
    EXPECT_EQ(value->GetTypeName(), c.typeName) << c.obx;
    if (c.text) {
      EXPECT_EQ(value->AsString(), c.text) << c.obx;
    }
  }
}

TEST(Observation, TypedAccessorsFollowTheValue) {
  TMessage withUnits("OBX|1|NM|2345-7^Glucose^LN||5.4|mmol/L");
  Ref<IOCLObservation> pq = ObservationOf(withUnits);
  // An accessor that does not fit the value returns an undefined value of its own type, not null,
  // so callers can ask IsUndefined without a null check.
  EXPECT_TRUE(pq->ValueAsReal()->IsUndefined());
  EXPECT_FALSE(pq->ValueAsPQ()->IsUndefined());
  EXPECT_EQ(pq->ValueAsPQ()->AsString(), "5.4 mmol/L");
  // The observation's code is the quantity's analyte.
  EXPECT_EQ(pq->ValueAsPQ()->GetCodedValue()->GetCode(), "2345-7");
  EXPECT_TRUE(pq->ValueAsString()->IsUndefined());
  EXPECT_TRUE(pq->ValueAsCodedValue()->IsUndefined());
  EXPECT_TRUE(pq->ValueAsAbsoluteTime()->IsUndefined());
  EXPECT_TRUE(pq->ValueAsSD()->IsUndefined());

  TMessage real("OBX|1|NM|2345-7^Glucose^LN||5.4");
  EXPECT_DOUBLE_EQ(static_cast<double>(ObservationOf(real)->ValueAsReal()->GetValue()), 5.4);
  EXPECT_TRUE(ObservationOf(real)->ValueAsPQ()->IsUndefined());

  TMessage odd("OBX|1|ZZ|A^Odd^L||odd");
  // The notice about an unsupported type is an ordinary String, so ValueAsString returns it like
  // any other text.
  EXPECT_EQ(ObservationOf(odd)->ValueAsString()->AsString(), "Unsupported datatype \"ZZ\"");

  TMessage date("OBX|1|DT|A^Date^L||20240315");
  // Only the eight digits of the day are compared; what may follow them is left open.
  EXPECT_EQ(ObservationOf(date)->ValueAsAbsoluteTime()->GetText().substr(0, 8), "20240315");

  TMessage coded("OBX|1|CE|A^Result^L||C1^Coded^LN");
  EXPECT_EQ(ObservationOf(coded)->ValueAsCodedValue()->GetCode(), "C1");
  EXPECT_TRUE(ObservationOf(coded)->ValueAsSD()->IsUndefined());
  // A SNOMED CT code stays a coded value; "value_asSD" makes the SD.
  TMessage snomed("OBX|1|CE|A^Result^L||2345-7^Glucose^LN^33747003^^SNOMED-CT");
  Ref<IOCLObservation> withSD = ObservationOf(snomed);
  EXPECT_EQ(withSD->GetValue()->GetTypeName(), "CodedValue");
  // OBX-5 holds two codes: 2345-7 from LN and, as the alternate, 33747003 from SNOMED-CT. The SD
  // is made from the alternate one, while GetValue above stays a CodedValue.
  Ref<IOCLSnomedUtterance> sd = withSD->ValueAsSD();
  EXPECT_FALSE(sd->IsUndefined());
  EXPECT_EQ(sd->GetTypeName(), "SD");
  EXPECT_EQ(As<IOCLCodedValue>(sd)->GetCode(), "33747003");
}

TEST(Observation, NumbersReadWithAPointWhateverTheLocale) {
  TMessage comma("OBX|1|NM|A^Count^L||5,4");
  // The decimal comma is refused, and the message quotes the text as it came. Reading 5,4 as a
  // number would depend on the machine's settings.
  EXPECT_EQ(Raised<EConvertError>([&] { ObservationOf(comma)->GetValue(); }), "'5,4' is not a valid floating point value");
  TMessage text("OBX|1|NM|A^Count^L||high");
  EXPECT_NE(Raised<EConvertError>([&] { ObservationOf(text)->GetValue(); }), "(nothing raised)");
}

TEST(Observation, EmptyDateOrTimeIsNow) {
  // The clock is replaced by a fixed moment, 7 June 2030 08:09, so that "now" can be compared
  // exactly.
  ZudazDatatypes::SetAbsoluteTimeClock([] { return (EncodeDate(2030, 6, 7) + EncodeTime(8, 9, 0, 0)); });
  for (const char* obx : {"OBX|1|DT|A^Date^L||", "OBX|1|TS|A^Time^L||"}) {
    TMessage m(obx);
    Ref<IOCLAbsoluteTime> t = ObservationOf(m)->ValueAsAbsoluteTime();
    EXPECT_FALSE(t->IsUndefined()) << obx;
    // The time of day is kept as well, even for DT, whose field would hold only a date.
    EXPECT_EQ(t->AsDateTime(), (EncodeDate(2030, 6, 7) + EncodeTime(8, 9, 0, 0))) << obx;
  }
  // The clock is shared by the whole process. Without this line later tests would go on reading
  // the fixed moment.
  ZudazDatatypes::SetAbsoluteTimeClock(nullptr);
}

// One flag is enough for both ends, because LimitsOf checks first that they agree.
struct TLimits {
  std::string low, high;
  bool closed;
};

// The cast works for quantity and ratio intervals alike, so the tests below can compare both
// through their limits' texts.
TLimits LimitsOf(const Ref<IOCLAny>& value) {
  Ref<IOCLInterval> i = As<IOCLInterval>(value);
  EXPECT_EQ(i->lower_closed()->ToBoolean(), i->upper_closed()->ToBoolean());
  return {i->lower_limit()->AsString(), i->upper_limit()->AsString(), i->lower_closed()->ToBoolean()};
}

TEST(Observation, StructuredNumerics) {
  // The parts are comparator, first number, separator and second number. No comparator means the
  // same as "=". A missing limit is filled in: -INF or INF for quantities, 0:1 or 1:0 for ratios.
  // So ">=^1^:^128" runs from 1:128 to 1:0 and is closed, while "<^1^:^128" runs from 0:1 to 1:128
  // and is open. With "-" the two numbers are the limits of a closed interval.
  const struct {
    const char* value;
    const char* typeName;
    TLimits limits;  // for intervals
    const char* text;  // for the others
  } cases[] = {
      {"<^5", "PhysicalQuantityInterval", {"-INF", "5", false}, nullptr},
      {"<=^5", "PhysicalQuantityInterval", {"-INF", "5", true}, nullptr},
      {">^5", "PhysicalQuantityInterval", {"5", "INF", false}, nullptr},
      {"<>^5", "PhysicalQuantityInterval", {"5", "5", false}, nullptr},
      // A quantity without units prints its number and a blank.
      {"^5", "PhysicalQuantity", {}, "5 "},
      {"=^5.5", "PhysicalQuantity", {}, "5.5 "},
      {"^1^:^128", "Ratio", {}, "1:128"},
      {">=^1^:^128", "RatioInterval", {"1:128", "1:0", true}, nullptr},
      {"<^1^:^128", "RatioInterval", {"0:1", "1:128", false}, nullptr},
      {"<>^1^:^128", "RatioInterval", {"1:128", "1:128", false}, nullptr},
      {"^2^-^4", "PhysicalQuantityInterval", {"2", "4", true}, nullptr},
      {"=^2^-^4", "PhysicalQuantityInterval", {"2", "4", true}, nullptr},
  };
  for (const auto& c : cases) {
    TMessage m(std::string("OBX|1|SN|A^Titre^L||") + c.value);
    Ref<IOCLAny> value = ObservationOf(m)->GetValue();
    EXPECT_EQ(value->GetTypeName(), c.typeName) << c.value;
    // A text marks a single value, which has no limits to look at. The other rows go on to
    // LimitsOf.
    if (c.text) {
      EXPECT_EQ(value->AsString(), c.text) << c.value;
      continue;
    }
    const TLimits l = LimitsOf(value);
    // The limit's text is searched and not compared whole, since a quantity without units prints a
    // blank after its number.
    EXPECT_NE(l.low.find(c.limits.low), std::string::npos) << c.value << ": " << l.low;
    EXPECT_NE(l.high.find(c.limits.high), std::string::npos) << c.value << ": " << l.high;
    EXPECT_EQ(l.closed, c.limits.closed) << c.value;
  }
}

TEST(Observation, StructuredNumericErrors) {
  // Each message ends with the part that was refused, so "::" is the message's own colon followed
  // by the separator ":". For "^^:^3" nothing follows the colon, as the first number is empty. A
  // separator without a second number is refused too, and "<", valid before a single number, is
  // not accepted before a "-" range.
  const struct {
    const char* value;
    const char* message;
  } cases[] = {
      {"^^:^3", "bad num1 in HL7 Structured numeric :"},
      {"^3^/^4", "bad separator in HL7 Structured numeric :/"},
      {"^3^:", "bad separator in HL7 Structured numeric ::"},
      {"=>^3", "bad comparator in HL7 Structured numeric :=>"},
      {"=>^1^:^2", "bad comparator in HL7 Structured numeric :=>"},
      {"<^2^-^4", "bad comparator in HL7 Structured numeric :<"},
  };
  for (const auto& c : cases) {
    TMessage m(std::string("OBX|1|SN|A^Titre^L||") + c.value);
    // The whole message is compared, so the test also fixes which part is checked first when a
    // value could be refused for more than one.
    EXPECT_EQ(Raised<ZudazTypes::EZudazException>([&] { ObservationOf(m)->GetValue(); }), c.message) << c.value;
  }
}

TEST(Observation, ReferenceRangesInTheValuesUnit) {
  // The range text has no unit of its own; both limits take the unit of the value. A missing lower
  // limit becomes 0 and a missing upper one 2147483647, the largest 32-bit signed integer. A text
  // that holds no limits, such as "normal", gets both and gives the widest range.
  const struct {
    const char* range;
    const char* low;
    const char* high;
  } cases[] = {
      {"<5", "0 mmol/L", "5 mmol/L"},
      {"<=5", "0 mmol/L", "5 mmol/L"},
      {"3.5-5.0", "3.5 mmol/L", "5 mmol/L"},
      // Without an upper limit the lower one holds, so 3 is not in range.
      {">5", "5 mmol/L", "2147483647 mmol/L"},
      {">=5", "5 mmol/L", "2147483647 mmol/L"},
      {"normal", "0 mmol/L", "2147483647 mmol/L"},
  };
  for (const auto& c : cases) {
    TMessage m(std::string("OBX|1|NM|2345-7^Glucose^LN||5.4|mmol/L|") + c.range);
    Ref<IOCLAny> range = ObservationOf(m)->GetReferenceRange();
    EXPECT_EQ(range->GetTypeName(), "PhysicalQuantityInterval") << c.range;
    const TLimits l = LimitsOf(range);
    // Limits are printed as numbers, not as they were written: 5.0 in the range comes back as "5
    // mmol/L".
    EXPECT_EQ(l.low, c.low) << c.range;
    EXPECT_EQ(l.high, c.high) << c.range;
    EXPECT_TRUE(l.closed) << c.range;
  }
  TMessage above("OBX|1|NM|2345-7^Glucose^LN||5.4|mmol/L|>5");
  Ref<IOCLInterval> r = As<IOCLInterval>(ObservationOf(above)->GetReferenceRange());
  // 3 lies below the lower limit 5 and 6 above it, so the pair shows that the limit is applied and
  // that the filled-in upper limit does not get in the way.
  EXPECT_FALSE(r->contains(ZudazPhysicalQuantity::TOCLPhysicalQuantity::CreateWithUnits("mmol/L", 3))->ToBoolean());
  EXPECT_TRUE(r->contains(ZudazPhysicalQuantity::TOCLPhysicalQuantity::CreateWithUnits("mmol/L", 6))->ToBoolean());

  // No quantity, no range; no range text either.
  TMessage real("OBX|1|NM|2345-7^Glucose^LN||5.4||3.5-5.0");
  // Without a unit the value is a Real, so the range 3.5-5.0 is not turned into an interval
  // although the segment has it.
  EXPECT_TRUE(ObservationOf(real)->GetReferenceRange()->IsUndefined());
  TMessage none("OBX|1|NM|2345-7^Glucose^LN||5.4|mmol/L|");
  EXPECT_TRUE(ObservationOf(none)->GetReferenceRange()->IsUndefined());
}

TEST(Observation, DisplayTextIsCutInTheShortForm) {
  TMessage m("OBX|1|ST|A^Comment^L||twenty-five characters!!");
  Ref<IOCLObservation> o = ObservationOf(m);
  const Ref<IOCLBoolean> yes = ZudazDatatypes::TOCLBoolean::CreateFromFlag(true);
  const Ref<IOCLBoolean> no = ZudazDatatypes::TOCLBoolean::CreateFromFlag(false);
  // The flag asks for the short form: false gives the whole text.
  EXPECT_EQ(o->GetDisplayString(no)->AsString(), "twenty-five characters!!");
  // The short form has at most 20 characters: the first 17 of the 24 and then three dots.
  EXPECT_EQ(o->GetDisplayString(yes)->AsString(), "twenty-five chara...");
  // AsString gives the short form too, so a caller who needs the whole text has to use
  // GetDisplayString with false.
  EXPECT_EQ(o->AsString(), "twenty-five chara...");
  const Ref<IOCLBoolean> unknown = ZudazDatatypes::TOCLBoolean::CreateWithValue(ZudazTypes::oclUnknown);
  // An unknown flag picks neither form, so it raises an error and is not taken as false.
  EXPECT_EQ(Raised([&] { o->GetDisplayString(unknown); }), "unknown boolean result");
  TMessage exact("OBX|1|ST|A^Comment^L||exactly twenty chars");
  // Exactly 20 characters still fit and stay whole, which fixes the edge of the cut.
  EXPECT_EQ(ObservationOf(exact)->AsString(), "exactly twenty chars");
}

TEST(Observation, OrdersByTheDateTimeText) {
  TMessage m("OBX|1|ST|A^Comment^L||x");
  // Both observations stand on the same OBX and differ only in the date text passed in, so nothing
  // else can decide the order.
  Ref<IOCLObservation> date = m.Observation(1, "20240102");
  Ref<IOCLObservation> dateAndTime = m.Observation(1, "202401020830");
  // The texts are compared as strings, and a text sorts before a longer one that begins with it.
  // So 20240102 comes before 202401020830.
  EXPECT_LT(date->CompareTo(dateAndTime), 0);
  EXPECT_GT(dateAndTime->CompareTo(date), 0);
  EXPECT_EQ(date->CompareTo(m.Observation(1, "20240102")), 0);
  // A value of another kind has no date to compare, so it raises an error and gets no place in the
  // order.
  EXPECT_EQ(Raised([&] { date->CompareTo(ZudazDatatypes::TOCLString::CreateWithText("20240102")); }),
            "rhs is not an observation");
}

TEST(Observation, SettersWriteTheSegment) {
  TMessage m("OBX|1|NM|2345-7^Glucose^LN||5.4");
  Ref<IOCLObservation> o = ObservationOf(m);
  // The setter writes the code, the text and the coding system through to OBX-3 of the message,
  // where they are read back below.
  o->SetCode(ZudazDomainOntology::TOCLConcept::CreateWithCode("14749-6", "Glucose [Moles/volume]", "LN"));
  Ref<IHL7CE> obx3 = m.OBX(1)->GetObservation_Identifier();
  EXPECT_EQ(obx3->GetIdentifier(), "14749-6");
  EXPECT_EQ(obx3->GetText(), "Glucose [Moles/volume]");
  EXPECT_EQ(obx3->GetNameOfCodingSystem(), "LN");
  // The code stays the concept made at creation, over the segment's CE.
  EXPECT_EQ(As<IOCLCodedValue>(o->GetCode())->GetCode(), "14749-6");

  o->SetValueType(ZudazDatatypes::TOCLString::CreateWithText("ST"));
  EXPECT_EQ(m.OBX(1)->GetValue_Type(), "ST");
  // The value follows the new type: under ST it is read as a String, where an NM without a unit
  // would give a Real.
  EXPECT_EQ(o->GetValue()->GetTypeName(), "String");

  // An undefined observation has no OBX. Reading from it gives undefined or empty answers, but
  // writing raises "OBX is nil", since there is nowhere to put the value.
  Ref<IOCLObservation> undefined = TOCLAny::CreateUndefined<TOCLObservation>();
  EXPECT_EQ(Raised([&] { undefined->SetValueType(ZudazDatatypes::TOCLString::CreateWithText("ST")); }), "OBX is nil");
  EXPECT_EQ(Raised([&] { undefined->SetCode(ZudazDomainOntology::TOCLConcept::CreateWithCode("1", "", "L")); }), "OBX is nil");
  EXPECT_TRUE(undefined->GetValue()->IsUndefined());
  EXPECT_EQ(undefined->GetValueType()->AsString(), "");
  EXPECT_EQ(undefined->AsString(), "<undefined>");
  EXPECT_TRUE(undefined->GetCode()->IsUndefined());
}

TEST(Observation, CallsByName) {
  TMessage m("OBX|1|NM|2345-7^Glucose^LN||5.4|mmol/L|3.5-5.0");
  Ref<IOCLObservation> o = ObservationOf(m);
  // Method names are matched in any letter case, as the three spellings here show.
  EXPECT_EQ(As<IOCLCodedValue>(o->CallMethod("get_code", NoArguments()))->GetCode(), "2345-7");
  EXPECT_EQ(o->CallMethod("Get_Value", NoArguments())->AsString(), "5.4 mmol/L");
  EXPECT_EQ(o->CallMethod("GET_VALUE_TYPE", NoArguments())->AsString(), "NM");
  EXPECT_EQ(o->CallMethod("get_reference_range", NoArguments())->GetTypeName(), "PhysicalQuantityInterval");
  // The message shows the name in capitals, whatever case the caller used. A name that merely
  // starts with get_ is refused in the same way.
  EXPECT_EQ(Raised([&] { o->CallMethod("foo", NoArguments()); }), "Unknown Method \"FOO\" or Invalid parameter list");
  EXPECT_EQ(Raised([&] { o->CallMethod("get_nothing", NoArguments()); }),
            "Unknown Method \"GET_NOTHING\" or Invalid parameter list");
}

// The members of "Observation" as a compiled program reaches them.
TEST(Observation, MembersReachTheOperations) {
  TMessage m("OBX|1|NM|2345-7^Glucose^LN||5.4||3.5-5.0");
  Ref<IOCLObservation> o = ObservationOf(m);
  // Filled in by the registration, so the TMessage above has to be made before this is read.
  Ref<IZudazType> type = ZudazTypes::ZudazTypeVariables().Observation;
  // The reader hands its result back through the second argument. Going through the registered
  // type tests that the name leads to the right operation, which a direct C++ call would not show.
  auto read = [&](const char* name) {
    Ref<ZudazTypes::IZudazValue> value;
    type->FindProperty(name)->GetReader()(o, value);
    return value;
  };
  auto write = [&](const char* name, const Ref<IOCLAny>& value) { type->FindProperty(name)->GetWriter()(o, value); };
  // A null argument stands for a call without arguments and leaves the list empty. The method's
  // body is looked up by name first, and InvokeMethod then runs it on the observation.
  auto call = [&](const char* name, const Ref<IOCLAny>& argument = nullptr) {
    Ref<IZudazList> arguments(new TZudazList);
    if (argument) arguments->Add(argument);
    return o->InvokeMethod(type->FindMethod(name)->GetBody(), arguments);
  };
  EXPECT_EQ(read("value_type")->AsString(), "NM");
  EXPECT_EQ(read("value")->AsString(), "5.4");
  EXPECT_EQ(As<IOCLCodedValue>(read("code"))->GetCode(), "2345-7");
  EXPECT_EQ(As<IOCLAbsoluteTime>(read("AbsoluteTime"))->GetText().substr(0, 8), "20240102");
  // The segment has the range 3.5-5.0, but the value has no unit and is a Real, so there is no
  // range to give.
  EXPECT_TRUE(read("reference_range")->IsUndefined());
  EXPECT_EQ(read("archetype_id")->AsString(), "");
  EXPECT_EQ(read("components")->GetTypeName(), "ObservationSequence");
  write("archetype_id", ZudazDatatypes::TOCLString::CreateWithText("openEHR-EHR-OBSERVATION.lab.v1"));
  EXPECT_EQ(o->GetArchetypeId()->AsString(), "openEHR-EHR-OBSERVATION.lab.v1");
  EXPECT_EQ(call("component_count")->AsString(), "0");
  EXPECT_EQ(call("value_asReal")->AsString(), "5.4");
  EXPECT_TRUE(call("value_asString")->IsUndefined());
  EXPECT_TRUE(call("value_asPQ")->IsUndefined());
  EXPECT_EQ(call("get_display_string", ZudazDatatypes::TOCLBoolean::CreateFromFlag(true))->AsString(), "5.4");
  // The observation has no components, so the path to its first one ends in an undefined
  // observation and not in an error.
  EXPECT_TRUE(call("find_observation", ZudazDatatypes::TOCLString::CreateWithText("1.1"))->IsUndefined());
  // A new value type empties the segment's values of the old one.
  write("value_type", ZudazDatatypes::TOCLString::CreateWithText("ST"));
  EXPECT_EQ(m.OBX(1)->GetValue_Type(), "ST");
  // The value type has to be a string. An Integer fails the cast and is not turned into text.
  EXPECT_NE(Raised<EIntfCastError>([&] { write("value_type", ZudazDatatypes::TOCLInteger::CreateWithValue(1)); }),
            "(nothing raised)");
}

// A result whose code cannot be read (an escape sequence the message does
// not define in OBX-3's alternate identifier) is still a component and an
// element of a sequence: storing it reads nothing of it; looking it up in
// a collection raises the reader's error.
TEST(Observation, AResultWithAnUnreadableCodeIsStillAComponent) {
  TMessage m("OBX|1|NM|2345-7^Glucose^LN||5.4|mmol/L\rOBX|2|NM|2823-3^Potassium^LN^\\Q\\^Local^L||4.1|mmol/L");
  // Both observations can be made without an error, because the code of the second is not read at
  // this point.
  Ref<IOCLObservation> root = m.Observation(1), damaged = m.Observation(2);
  EXPECT_EQ(Raised([&] { root->AddComponent(damaged); }), "(nothing raised)");
  EXPECT_EQ(root->GetComponentCount()->AsInteger(), 1);
  // Unlike the list of components, a set holds no duplicates, so adding to it means comparing
  // elements, and that reads their codes.
  Ref<ZudazCollection::IZudazSet> set = ZudazCollection::TOCLSet::Create();
  set->Add(root);
  EXPECT_NE(Raised([&] { set->Add(damaged); }), "(nothing raised)");
}

TEST(Observation, ComponentsAndPaths) {
  TMessage m("OBX|1|ST|A^One^L||one\rOBX|2|ST|B^Two^L||two\rOBX|3|ST|C^Three^L||three");
  // The tree built here has two components under the root: "two", and a structural node that holds
  // "three". The order of the AddComponent calls fixes the paths: "two" is 1.1, the node 1.2 and
  // "three" 1.2.1.
  Ref<IOCLObservation> root = m.Observation(1);
  // A structural node stands on no segment of the message. It only groups its components and
  // prints as <structural>.
  Ref<IOCLObservation> node = TOCLObservationStrucuralNode::Create();
  root->AddComponent(m.Observation(2));
  root->AddComponent(node);
  node->AddComponent(m.Observation(3));
  EXPECT_EQ(root->GetComponentCount()->AsInteger(), 2);
  // GetComponent counts from 0, while paths count from 1: component 0 is the one the path 1.1
  // names.
  EXPECT_EQ(root->GetComponent(ZudazDatatypes::TOCLInteger::CreateWithValue(0))->AsString(), "two");
  // An index past the end raises an error here, whereas a path that leads nowhere gives an
  // undefined observation.
  EXPECT_NE(Raised<EIntfCastError>([&] { root->GetComponent(ZudazDatatypes::TOCLInteger::CreateWithValue(5)); }),
            "(nothing raised)");

  // The trace switch is global. Its former state is returned here and put back after the loop, so
  // other tests keep their setting.
  const bool was = SetZudazTrace(false);
  // The first number names the root itself, so "1" and the empty path both give "one". Blanks
  // around the numbers are ignored: " 1 . 2 . 1 " goes from the root to its second component and
  // on to that one's first, "three". 0 and numbers past the last component find nothing, and
  // neither does 1.1.1, since "two" has no components.
  const struct {
    const char* path;
    const char* found;  // nullptr: an undefined observation
  } cases[] = {
      {"", "one"},       {"1", "one"},         {"1.1", "two"}, {"1.2", "<structural>"}, {" 1 . 2 . 1 ", "three"},
      {"1.0", nullptr},  {"1.99", nullptr},   {"1.5", nullptr}, {"1.1.1", nullptr},
  };
  for (const auto& c : cases) {
    Ref<IOCLObservation> found = root->FindObservation(ZudazDatatypes::TOCLString::CreateWithText(c.path));
    ASSERT_TRUE(found) << c.path;
    if (c.found) {
      EXPECT_EQ(found->AsString(), c.found) << c.path;
    } else {
      // Not found means an undefined observation and not null, so a program can go on asking it
      // for its type or its value.
      EXPECT_TRUE(found->IsUndefined()) << c.path;
      EXPECT_EQ(found->GetTypeName(), "Observation") << c.path;
    }
  }
  SetZudazTrace(was);
  // A part that is not a number is an error in the path itself and raises, unlike a number that
  // names no component.
  EXPECT_EQ(Raised<ZudazTypes::EZudazException>([&] { FindObservationByPath(root, "1.x"); }), "bad path index.");
}

TEST(Observation, AParentThatGoesTakesItsLinkAlong) {
  TMessage m("OBR|1|||P1^Panel^L|||20240102\rOBX|1|ST|A^One^L||one");
  Ref<IOCLObservation> child = m.Observation(2);
  {
    // This Ref is the only one the test keeps to the report, and it ends with the inner block.
    Ref<IOCLObservation> report = TOCLOBRObservation::CreateFromOBR(m.OBR(1), 1);
    report->AddComponent(child);
    // The link is set in both directions. The one from the child must not keep the report alive;
    // otherwise parent and child would hold each other and neither would be freed.
    child->SetParent(report);
    EXPECT_EQ(child->GetParent().get(), report.get());
  }
  // The report is freed: the child no longer points at it.
  EXPECT_FALSE(child->GetParent());
  // The child is held by the test as well as by the report, so it outlives its parent and can
  // still read its own segment.
  EXPECT_EQ(child->AsString(), "one");
}

}  // namespace
