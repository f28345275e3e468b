/*
 * Presents an order segment as an observation whose value is the ordered service. Creation
 * converts the service, the fixed code and the time once, while display text and the SNOMED form
 * are read from the segment when asked for. Value forms that a service cannot have are answered
 * with undefined values instead of errors, so callers can treat this node like any other
 * observation.
 */
#include "zudaz_engine/clinical/obrobservation.h"

#include "hl7/core/hl7display.h"
#include "hl7/datetime/hl7datetime.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/terminology/codedvalue.h"
#include "zudaz_engine/terminology/physicalquantity.h"
#include "zudaz_engine/terminology/snomedct.h"

namespace Zudaz {

using ZudazDomainOntology::TOCLConcept;
using ZudazSnomedCT::TOCLSnomedUtterance;

using ZudazDatatypes::TOCLAbsoluteTime;
using ZudazDatatypes::TOCLString;

Ref<IOCLObservation> TOCLOBRObservation::CreateFromOBR(const Ref<IOBR>& obr, int32_t segmentIndex) {
  Ref<TOCLOBRObservation> o(new TOCLOBRObservation);
  o->obr_ = As<IOBR>(obr);
  o->value_ = ConceptFromCE(obr->GetUniversal_Service_ID().get());
  o->code_ = TOCLConcept::CreateWithCode("DATAGROUP", "", "L");
  // The zone is added to the text before it is parsed, so the time object is built from text that
  // already carries it.
  o->SetDateTime(TOCLAbsoluteTime::CreateFromText(AddConfiguredTimeZone(obr->GetObservation_Date())));
  o->segmentIndex_ = segmentIndex;
  // No archetype id until one is assigned.
  o->SetArchetypeId(nullptr);
  return Ref<IOCLObservation>(static_cast<IOCLObservation*>(o.get()));
}

// Reads the segment without a test, so both callers check obr_ first and answer "<undefined>"
// themselves.
std::string TOCLOBRObservation::DisplayText(bool shortForm) {
  // The alternate text only in the long form; never the code.
  return CEToDisplayText(obr_->GetUniversal_Service_ID().get(), !shortForm, false);
}

std::string TOCLOBRObservation::AsString() { return obr_ ? DisplayText(true) : "<undefined>"; }

Ref<IOCLString> TOCLOBRObservation::GetDisplayString(const Ref<IOCLBoolean>& shortForm) {
  if (!shortForm) throw ZudazTypes::EZudazException("unknown boolean result");
  const bool isShort = shortForm->ToBoolean();
  return TOCLString::CreateWithText(obr_ ? DisplayText(isShort) : "<undefined>");
}

Ref<IOCLAbsoluteTime> TOCLOBRObservation::ValueAsAbsoluteTime() { return CreateUndefined<TOCLAbsoluteTime>(); }

Ref<IOCLCodedValue> TOCLOBRObservation::ValueAsCodedValue() {
  // The stored concept is returned only if it offers the coded value interface.
  if (Ref<IOCLCodedValue> c = Supports<IOCLCodedValue>(value_)) return c;
  return CreateUndefined<TOCLConcept>();
}

Ref<IOCLPhysicalQuantity> TOCLOBRObservation::ValueAsPQ() { return ZudazPhysicalQuantity::TOCLPhysicalQuantity::CreateUndefined(); }

Ref<IOCLReal> TOCLOBRObservation::ValueAsReal() { return CreateUndefined<ZudazDatatypes::TOCLReal>(); }

Ref<IOCLSnomedUtterance> TOCLOBRObservation::ValueAsSD() {
  if (obr_) {
    Ref<IHL7CE> ce = obr_->GetUniversal_Service_ID();
    // The main coding system is tried first, so its identifier wins when both systems are SNOMED
    // CT.
    if (ce->GetNameOfCodingSystem() == "SNOMED-CT") return TOCLSnomedUtterance::CreateFromExpression(ce->GetIdentifier());
    if (ce->GetNameOfAlternateCodingSystem() == "SNOMED-CT")
      return TOCLSnomedUtterance::CreateFromExpression(ce->GetAlternateIdentifier());
  }
  return CreateUndefined<TOCLSnomedUtterance>();
}

Ref<IOCLString> TOCLOBRObservation::ValueAsString() {
  if (Ref<IOCLString> s = Supports<IOCLString>(value_)) return s;
  return CreateUndefined<TOCLString>();
}

Ref<IOCLAny> TOCLOBRObservation::GetReferenceRange() { return GetZudazGlobals()->GetUndefined(); }

// Fixed, because the value is built from a coded element.
Ref<IOCLString> TOCLOBRObservation::GetValueType() { return TOCLString::CreateWithText("CE"); }

}  // namespace Zudaz
