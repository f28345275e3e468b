// Medications and allergies converted once from their segments: codes as
// concepts, the order's timing and doses, the allergy's table codes, first
// reaction and date; writers replace what is answered, not the segment.
#include "zudaz_engine/clinical/allergy.h"
#include "zudaz_engine/clinical/medication.h"

#include "zudaz_engine/clinical/tests/messages/fixture.h"
#include "zudaz_engine/terminology/codedvalue.h"
#include "zudaz_engine/terminology/physicalquantity.h"

namespace {

using namespace clinical_testing;
using ZudazTypes::IOCLAllergy;
using ZudazTypes::IOCLCodedValue;
using ZudazTypes::IOCLMedication;
using ZudazTypes::IOCLPhysicalQuantity;

// The model hands out codes as general values, so they are cast to coded values before the code or
// its system can be read.
std::string CodeOf(const Ref<ZudazTypes::IOCLAny>& value) { return As<IOCLCodedValue>(value)->GetCode(); }
std::string SystemOf(const Ref<ZudazTypes::IOCLAny>& value) { return As<IOCLCodedValue>(value)->GetCodeSystem(); }

class MedicationAllergy : public ClinicalTest {};

TEST_F(MedicationAllergy, AMedicationFromItsOrder) {
  // ORC-7 carries the timing as components: BID is the interval, followed after an empty duration
  // by the start and end dates. RXR gives the route, RXO the drug, doses, unit and form.
  Ref<IOCLMedication> m = Zudaz::TOCLMedication::CreateFromOrder(
      Segment<IORC>("ORC|NW||||||1^BID^^20100101^20100201"), 2, Segment<IRXR>("RXR|PO^Oral^L"),
      Segment<IRXO>("RXO|PARA^Paracetamol^L|500|1000|mg|TAB^Tablet^L||||||||||||||||||4000"));
  EXPECT_EQ(CodeOf(m->GetCode()), "PARA");
  EXPECT_EQ(SystemOf(m->GetCode()), "L");
  EXPECT_EQ(CodeOf(m->GetDoseForm()), "TAB");
  EXPECT_EQ(CodeOf(m->GetRoute()), "PO");
  // The numbers come from separate RXO fields but share the one unit in RXO-4, so 500, 1000 and
  // 4000 all read in mg.
  EXPECT_EQ(m->GetDoseQuantityLow()->AsString(), "500 mg");
  EXPECT_EQ(m->GetDoseQuantityHigh()->AsString(), "1000 mg");
  EXPECT_EQ(m->GetMaxDoseQuantity()->AsString(), "4000 mg");
  Ref<ZudazDatatypes::IOCLGTS> timing = m->GetEffectiveTime();
  EXPECT_EQ(timing->GetIntervals()->Count(), 1);
  EXPECT_EQ(timing->GetPeriod()->AsString(), "BID");
  // Comparing the first eight characters checks the day and leaves open whether a time of day
  // follows it.
  EXPECT_EQ(timing->low()->GetText().substr(0, 8), "20100101");
  EXPECT_EQ(timing->high()->GetText().substr(0, 8), "20100201");
  // The writers replace the answer; the segment keeps its text.
  Ref<IOCLPhysicalQuantity> two = ZudazPhysicalQuantity::TOCLPhysicalQuantity::CreateWithUnits("g", 2);
  m->SetDoseQuantityLow(two);
  // The answer is the very quantity handed in, not the 500 mg converted from the segment.
  EXPECT_EQ(m->GetDoseQuantityLow(), two);
  // GetRXO is reached through the concrete class. The segment still says 500 although the
  // medication now answers 2 g, so the two may differ after a write.
  EXPECT_EQ(dynamic_cast<Zudaz::TOCLMedication*>(m.get())->GetRXO()->GetRequested_Give_Amount_Minimum(), "500");
}

TEST_F(MedicationAllergy, AMedicationsDefaults) {
  // The order has no timing, the route segment is null, the minimum dose is empty and the maximum
  // is the word many. Each gap must give a usable value instead of an error or a null.
  Ref<IOCLMedication> m = Zudaz::TOCLMedication::CreateFromOrder(Segment<IORC>("ORC|NW"), 2, nullptr,
                                                                 Segment<IRXO>("RXO|PARA^Paracetamol^L||many|mg"));
  EXPECT_EQ(m->GetDoseQuantityLow()->AsString(), "0 mg");   // empty
  EXPECT_EQ(m->GetDoseQuantityHigh()->AsString(), "0 mg");  // no number
  EXPECT_EQ(m->GetRoute()->AsString(), "<undefined>");      // no RXR: a coded value without a code
  EXPECT_EQ(CodeOf(m->GetRoute()), "");
  Ref<ZudazDatatypes::IOCLGTS> timing = m->GetEffectiveTime();
  // Without dates in the order the interval still has both ends, 1800 and 9999, so code that
  // compares against low and high needs no special case for a missing bound.
  EXPECT_EQ(timing->low()->GetText().substr(0, 8), "18000101");
  EXPECT_EQ(timing->high()->GetText().substr(0, 8), "99990101");
}

TEST_F(MedicationAllergy, AnAllergyFromItsSegment) {
  // AL1-2 and AL1-4 hold bare codes, AL1-3 a code with its system, AL1-5 two reactions separated
  // by a tilde, and AL1-6 the date.
  Ref<IOCLAllergy> a = Zudaz::TOCLAllergy::CreateFromAL1(Segment<IAL1>("AL1|1|DA|PEN^Penicillin^L|SV|Rash~Hives|20090101"), 3, 0);
  EXPECT_EQ(CodeOf(a->GetAllergyType()), "DA");
  // DA comes without a system in the segment, so the conversion supplies the HL7 table, 0127 for
  // the type and 0128 for the severity. PEN keeps the L written in its own third component.
  EXPECT_EQ(SystemOf(a->GetAllergyType()), "HL70127");
  EXPECT_EQ(CodeOf(a->GetAllergySeverity()), "SV");
  EXPECT_EQ(SystemOf(a->GetAllergySeverity()), "HL70128");
  EXPECT_EQ(CodeOf(a->GetCode()), "PEN");
  EXPECT_EQ(SystemOf(a->GetCode()), "L");
  EXPECT_EQ(a->GetReaction()->AsString(), "Rash");
  EXPECT_EQ(a->GetEffectiveTime()->GetText(), "20090101");
  // With the fields after the code left out, the severity is still a coded value: its code is
  // empty while its system stays HL70128. The reaction reads as empty text.
  Ref<IOCLAllergy> bare = Zudaz::TOCLAllergy::CreateFromAL1(Segment<IAL1>("AL1|1|DA|PEN^Penicillin^L"), 3, -1);
  EXPECT_EQ(CodeOf(bare->GetAllergySeverity()), "");
  EXPECT_EQ(SystemOf(bare->GetAllergySeverity()), "HL70128");
  EXPECT_EQ(bare->GetReaction()->AsString(), "");
  // Read as ZUDAZ reads them.
  Ref<ZudazTypes::IZudazValue> value;
  // The reader belongs to the declared type, takes the allergy as an argument and puts its result
  // into value, so this also checks that the property is registered under that name.
  ZudazTypes::ZudazTypeVariables().Allergy->FindProperty("reaction")->GetReader()(a, value);
  EXPECT_EQ(value->AsString(), "Rash");
}

TEST_F(MedicationAllergy, ASnomedCodeIsAnExpression) {
  // The third component, SNOMED-CT where the tests above have L, is what marks the code as SNOMED;
  // the value answered then has type SD.
  Ref<IOCLAllergy> a = Zudaz::TOCLAllergy::CreateFromAL1(Segment<IAL1>("AL1|1|DA|91936005^Penicillin^SNOMED-CT"), 3, 0);
  EXPECT_EQ(a->GetCode()->GetTypeName(), "SD");
}

}  // namespace
