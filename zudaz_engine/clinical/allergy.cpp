/*
 * Builds an allergy value from an HL7 AL1 segment and describes its type to the registry.
 * CreateFromAL1 converts the segment's fields once, up front; the getters registered in
 * RegisterType later reach an instance through its IOCLAllergy interface.
 */
#include "zudaz_engine/clinical/allergy.h"

#include "zudaz_engine/clinical/codedvalue.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/terminology/codedvalue.h"

namespace Zudaz {

using ZudazDatatypes::IOCLAbsoluteTime;
using ZudazDatatypes::TOCLAbsoluteTime;
using ZudazDatatypes::TOCLString;
using ZudazTypes::IOCLCodedValue;
using ZudazTypes::IZudazValue;

// al1 must not be null, since its fields are read at once. The segment itself is kept too, with
// the two numbers passed in.
Ref<IOCLAllergy> TOCLAllergy::CreateFromAL1(const Ref<IAL1>& al1, int32_t segmentNumber, int32_t mshNumber) {
  Ref<TOCLAllergy> a(new TOCLAllergy);
  a->al1_ = al1;
  a->segmentNumber_ = segmentNumber;
  a->mshNumber_ = mshNumber;
  a->code_ = ConceptFromCE(al1->GetAllergy_Code_Mnemonic_Description().get());
  // Severity is coded in HL7 table 0128 and type in table 0127; the two must not be swapped.
  a->severity_ = TOCLCodedvalue::Create(al1->GetAllergy_Severity(), "", "HL70128");
  a->type_ = TOCLCodedvalue::Create(al1->GetAllergy_Type(), "", "HL70127");
  a->effectiveTime_ = TOCLAbsoluteTime::CreateFromText(al1->GetIdentification_Date());
  // The field repeats, but only the first reaction is kept: "rash" and "hives" give "rash". The
  // count is checked first, so no repetition gives an empty text.
  a->reaction_ = TOCLString::CreateWithText(al1->GetAllergy_Reaction_Count() > 0 ? al1->GetAllergy_Reaction(0) : "");
  return a;
}

Ref<IZudazType> TOCLAllergy::GetZudazType() { return ZudazTypes::ZudazTypeVariables().Allergy; }

Ref<IZudazType> TOCLAllergy::RegisterType(const Ref<IZudazRegistry>& registry) {
  // The base type and the property types are read from these shared variables here, so they must
  // be set before this runs.
  const ZudazTypes::TZudazTypeVariables& v = ZudazTypes::ZudazTypeVariables();
  Ref<IZudazType> t = registry->Register("Allergy", ZudazTypes::zkClass, v.Any, &kOCLAllergyClass, IOCLAllergy::IID);
  t->SetClassName("TOCLAllergy");
  t->AddProperty(
      "code", v.CodedValue, [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLAllergy>(s)->GetCode(); },
      nullptr);
  t->AddProperty(
      "effectiveTime", v.AbsoluteTime,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLAllergy>(s)->GetEffectiveTime(); }, nullptr);
  t->AddProperty(
      "allergySeverity", v.CodedValue,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLAllergy>(s)->GetAllergySeverity(); }, nullptr);
  t->AddProperty(
      "allergyType", v.CodedValue,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLAllergy>(s)->GetAllergyType(); }, nullptr);
  t->AddProperty(
      "reaction", v.String, [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLAllergy>(s)->GetReaction(); },
      nullptr);
  return t;
}

}  // namespace Zudaz
