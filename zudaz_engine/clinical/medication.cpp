/*
 * Converts a pharmacy order into a medication value at creation and then serves the stored
 * results. The concepts, timing and quantities are built once from the segments, and the getters
 * only hand them out. Replacing a dose through its setter therefore changes the stored quantity
 * and nothing derived from the order. RegisterType publishes the same getters as properties, two
 * of them writable.
 */
#include "zudaz_engine/clinical/medication.h"

#include "zudaz_engine/clinical/codedvalue.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/terminology/physicalquantity.h"

namespace Zudaz {

using ZudazDatatypes::IOCLGTS;
using ZudazDatatypes::TOCLGTS;
using ZudazDatatypes::TOCLString;
using ZudazTypes::IOCLPhysicalQuantity;
using ZudazTypes::IZudazValue;

namespace {

// A dose text as a number; an empty text or one that is no number is 0.
long double DoseNumber(const std::string& text) {
  // ReadDecimalText raises for text that is no number; catching it here lets one odd dose become 0
  // while the rest of the order is still converted. So "250" gives 250 and "as needed" gives 0.
  try {
    return text.empty() ? 0 : ReadDecimalText(text);
  } catch (const EConvertError&) {
    return 0;
  }
}

}  // namespace

Ref<IOCLMedication> TOCLMedication::CreateFromOrder(const Ref<IORC>& orc, int32_t segmentNumber, const Ref<IRXR>& rxr,
                                                    const Ref<IRXO>& rxo) {
  Ref<TOCLMedication> m(new TOCLMedication);
  m->rxo_ = rxo;
  m->segmentNumber_ = segmentNumber;
  m->code_ = ConceptFromCE(rxo->GetRequested_Give_Code().get());
  Ref<IOCLGTS> timing(new TOCLGTS);
  // The order segment, its quantity and the interval may each be missing. Every gap turns into
  // empty text, so the timing object is still built, with an empty interval and period.
  Ref<IHL7TQ> quantity = orc ? orc->GetQuantity() : nullptr;
  timing->AddInterval(quantity ? quantity->GetStartDate() : "", quantity ? quantity->GetEndDate() : "");
  Ref<IHL7CM_TQ2> interval = quantity ? quantity->GetInterval() : nullptr;
  timing->SetPeriod(TOCLString::CreateWithText(interval ? interval->GetRepeatPattern() : ""));
  m->effectiveTime_ = timing;
  m->doseForm_ = ConceptFromCE(rxo->GetRequested_Dosage_Form().get());
  // One unit serves all three quantities. With unit "mg", minimum "250", maximum "500" and daily
  // dose "2000" the results are 250, 500 and 2000 mg.
  const std::string units = rxo->GetRequested_Give_Units()->GetIdentifier();
  m->doseLow_ = ZudazPhysicalQuantity::TOCLPhysicalQuantity::CreateWithUnits(units, DoseNumber(rxo->GetRequested_Give_Amount_Minimum()));
  m->doseHigh_ = ZudazPhysicalQuantity::TOCLPhysicalQuantity::CreateWithUnits(units, DoseNumber(rxo->GetRequested_Give_Amount_Maximum()));
  Ref<IHL7CQ> daily = rxo->GetTotal_Daily_Dose();
  m->maxDose_ = ZudazPhysicalQuantity::TOCLPhysicalQuantity::CreateWithUnits(units, DoseNumber(daily ? daily->GetQuantity() : ""));
  // Both branches set the route, so a created medication has a route object even without a route
  // segment.
  if (rxr) {
    m->route_ = ConceptFromCE(rxr->GetRoute().get());
  } else {
    m->route_ = Ref<IOCLAny>(static_cast<IOCLAny*>(new TOCLCodedvalue));
  }
  return m;
}

Ref<IZudazType> TOCLMedication::GetZudazType() { return ZudazTypes::ZudazTypeVariables().Medication; }

Ref<IZudazType> TOCLMedication::RegisterType(const Ref<IZudazRegistry>& registry) {
  // The property types are read from these variables while registering, so they have to be filled
  // before this runs.
  const ZudazTypes::TZudazTypeVariables& v = ZudazTypes::ZudazTypeVariables();
  Ref<IZudazType> t =
      registry->Register("Medication", ZudazTypes::zkClass, v.Any, &kOCLMedicationClass, IOCLMedication::IID);
  t->SetClassName("TOCLMedication");
  t->AddProperty(
      "code", v.CodedValue, [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLMedication>(s)->GetCode(); },
      nullptr);
  t->AddProperty(
      "doseForm", v.CodedValue,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLMedication>(s)->GetDoseForm(); }, nullptr);
  t->AddProperty(
      "effectiveTime", v.GTS,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLMedication>(s)->GetEffectiveTime(); }, nullptr);
  t->AddProperty(
      "route", v.CodedValue, [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLMedication>(s)->GetRoute(); },
      nullptr);
  t->AddProperty(
      "maxDoseQuantity", v.PhysicalQuantity,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLMedication>(s)->GetMaxDoseQuantity(); }, nullptr);
  // Unlike the properties above, the low and high doses have a setter; the null last argument
  // there leaves those without one.
  t->AddProperty(
      "doseQuantityLow", v.PhysicalQuantity,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLMedication>(s)->GetDoseQuantityLow(); },
      [](const Ref<IZudazValue>& s, const Ref<IZudazValue>& value) {
        As<IOCLMedication>(s)->SetDoseQuantityLow(As<IOCLPhysicalQuantity>(value));
      });
  t->AddProperty(
      "doseQuantityHigh", v.PhysicalQuantity,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLMedication>(s)->GetDoseQuantityHigh(); },
      [](const Ref<IZudazValue>& s, const Ref<IZudazValue>& value) {
        As<IOCLMedication>(s)->SetDoseQuantityHigh(As<IOCLPhysicalQuantity>(value));
      });
  return t;
}

}  // namespace Zudaz
