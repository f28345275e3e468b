/*
 * Turns one extract medication into the record's form, with its products, route, form, time and
 * dose. ConvertMedication leads: it builds the name concept, looks up translations under
 * MedicationKey, then calls ConvertProduct for each product, handing over the med because doses
 * belong to the med and not to the product. ProductClassKey does for a drug class what
 * MedicationKey does for the med. Nothing is cached here, so each call makes new objects, and
 * exceptions from dates or dose counts pass to the caller.
 */
#include "models/patient_record/vmr/medications.h"

#include "iso21090/TIVL_TS.h"
#include "iso21090/TPQ.h"
#include "iso21090/TSequence_CD_.h"
#include "iso21090/TSequence_ST_.h"
#include "models/patient_record/vmr/codesystems.h"
#include "models/patient_record/vmr/conversionhelpers.h"
#include "models/patient_record/vmr/extracttext.h"
#include "models/patient_record/vmr/patientroot.h"
#include "zudaz/runtime/oclany.h"
#include "zudaz/runtime/oclscalar.h"

namespace kzvmr {

namespace {

// A product's display name carries an empty translation list of its own.
Ref<TST> ProductText(TSinglePatient& record, const Ref<IOCLString>& value) {
  // The list is made anew on each call, so texts do not share one.
  return TST::CreateValued(record.GetDisplayLanguage(), Ref<TSequence_ST_>(new TSequence_ST_), value);
}

// The products' list when it holds at least one entry.
Ref<nhin::TSequence_product_> ProductsOf(const Ref<nhin::Tmed>& med) {
  // An empty list is answered as null, so a caller that gets a list may read item 0 without
  // testing the count.
  Ref<nhin::Tproducts> products = med->Getproducts();
  Ref<nhin::TSequence_product_> list = products ? products->Getproduct() : nullptr;
  return list && list->GetCount() > 0 ? list : nullptr;
}

Ref<nhin::Tdose> FirstDose(const Ref<nhin::Tmed>& med) {
  Ref<nhin::Tdoses> doses = med->Getdoses();
  Ref<nhin::TSequence_dose_> list = doses ? doses->Getdose() : nullptr;
  // The result can be null in two ways, no dose or a null first entry, so callers must test it.
  return list && list->GetCount() > 0 ? list->GetItem(0) : nullptr;
}

std::string CodeText(const Ref<nhin::Tcd>& cd) { return cd ? TextOrEmpty(cd->Getcode()) : std::string(); }
std::string NameText(const Ref<nhin::Tcd>& cd) { return cd ? TextOrEmpty(cd->Getname()) : std::string(); }
std::string KzuidText(const Ref<nhin::Tcd>& cd) {
  return cd ? ValueTextOrEmpty(Ref<IOCLAny>(cd->Getkzuid().get())) : std::string();
}

// The first dose's dates win over the med's own start and stop.
Ref<TIVL_TS> EffectiveTime(const Ref<nhin::Tmed>& med, const Ref<nhin::Tdose>& dose) {
  // These flags say whether an end belongs to the interval: a known stop is included, and a
  // missing one leaves the upper end open.
  const Ref<IOCLBoolean> closed = TOCLBoolean::FromBoolean(true);
  const Ref<IOCLBoolean> open = TOCLBoolean::FromBoolean(false);
  // The presence of a dose start selects this branch; the med's own start and stop are then not
  // read at all.
  if (dose && dose->GetdoseStart()) {
    Ref<ITS> low = DateOf(dose->GetdoseStart());
    if (Ref<ITS> stop = DateOf(dose->GetdoseStop()))
      return TIVL_TS::CreateValued(nullptr, stop, closed, low, closed, nullptr);
    return TIVL_TS::CreateValued(nullptr, nullptr, open, low, closed, nullptr);
  }
  // A med with a stop but no start element gets no interval.
  if (!med->Getstart()) return nullptr;
  Ref<ITS> low = DateOf(med->Getstart());
  Ref<ITS> stop = DateOf(med->Getstop());
  if (!low && !stop) return nullptr;  // a start written empty and no stop: no time known
  // The low end may be null here: a start of "0" with a valid stop gives an interval with only its
  // upper end.
  if (stop) return TIVL_TS::CreateValued(nullptr, stop, closed, low, closed, nullptr);
  return TIVL_TS::CreateValued(nullptr, nullptr, open, low, closed, nullptr);
}

}  // namespace

// Joins the med's name and its first product's codes, names and kzuids into the key for the term
// map. Later products do not affect it.
std::string MedicationKey(const Ref<nhin::Tmed>& med) {
  // Each part has a fixed place, and missing ones stay empty so that the others do not shift. A
  // med without products gives its name followed by nine empty parts. Changing the order or the
  // count changes every key.
  std::vector<std::string> parts(10);
  parts[0] = TextOrEmpty(med->Getname());
  if (Ref<nhin::TSequence_product_> products = ProductsOf(med)) {
    if (Ref<nhin::Tproduct> p = products->GetItem(0)) {
      parts[1] = TextOrEmpty(p->Getcode());
      parts[2] = TextOrEmpty(p->Getname());
      parts[3] = ValueTextOrEmpty(Ref<IOCLAny>(p->Getkzuid().get()));
      parts[4] = CodeText(p->GetkzGeneric());
      parts[5] = NameText(p->GetkzGeneric());
      parts[6] = KzuidText(p->GetkzGeneric());
      parts[7] = CodeText(p->GetkzProduct());
      parts[8] = NameText(p->GetkzProduct());
      parts[9] = KzuidText(p->GetkzProduct());
    }
  }
  return TermKey(TTermKey::Med, parts);
}

// The middle part is the product's name, not the class's. A null class is allowed and gives empty
// code and kzuid parts, but the product itself must not be null.
std::string ProductClassKey(const Ref<nhin::Tproduct>& product) {
  Ref<nhin::Tcd> cls = product->Get_class_();
  return TermKey(TTermKey::MedProductClass, {CodeText(cls), TextOrEmpty(product->Getname()), KzuidText(cls)});
}

// Needs a non-null med, which the list builders ensure by skipping null entries.
Ref<TMedication> ConvertMedication(TSinglePatient& record, const Ref<nhin::Tmed>& med) {
  Ref<ITermCodeSystems> systems = GetTermCodeSystems();
  Ref<TMedication> m(new TMedication);
  m->Setid(med->Getid());

  // The med's name is both the code and the display text.
  Ref<TCD> code = TCD::CreateValued(
      med->Getname(), systems->GetNhinMedNameSystemOid(), systems->GetNhinMedNameSystemName(), nullptr, nullptr,
      DisplayText(record, med->Getname()), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  Ref<TSequence_CD_> translations(new TSequence_CD_);
  code->Settranslation(translations);
  m->Setcode(code);
  AddTermMapTranslations(record, MedicationKey(med), *translations);

  // Set before any product is converted, so a med without products has an empty component list.
  Ref<TSequence_Product_> components(new TSequence_Product_);
  m->Setcomponents(components);
  ForEachEntry(ProductsOf(med), [&](const Ref<nhin::Tproduct>& p) {
    if (p) components->Add(AsElement(ConvertProduct(record, med, p).get()));
  });

  // The first dose supplies both the route and the time. Several doses get this far only when the
  // med has no product to convert, because ConvertProduct raises unless a dose list holds exactly
  // one.
  Ref<nhin::Tdose> dose = FirstDose(med);
  // A dose without a route still produces a route concept, with a null code.
  if (dose)
    m->Setroute(TCD::CreateValued(
        dose->Getroute(), systems->GetNhinMedDoseRouteSystemOid(), systems->GetNhinMedDoseRouteSystemName(), nullptr,
        nullptr, DisplayText(record, dose->Getroute()), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  if (Ref<IOCLString> form = med->Getform())
    m->Setform(NewConcept(record, form, systems->GetNhinMedFormSystemOid(), systems->GetNhinMedFormSystemName(), form));
  // Null when neither the dose nor the med gives a usable date.
  m->SeteffectiveTime(EffectiveTime(med, dose));
  return m;
}

Ref<TProduct> ConvertProduct(TSinglePatient& record, const Ref<nhin::Tmed>& med, const Ref<nhin::Tproduct>& product) {
  Ref<ITermCodeSystems> systems = GetTermCodeSystems();
  Ref<TProduct> p(new TProduct);
  Ref<TSequence_CD_> translations(new TSequence_CD_);
  p->Setcode(TCD::CreateValued(
      product->Getcode(), systems->GetNhinMedProductSystemOid(), systems->GetNhinMedProductSystemName(), nullptr,
      nullptr, ProductText(record, product->Getname()), nullptr, nullptr, nullptr, translations, nullptr, nullptr));
  // The kzuid joins the product's code as a translation under the same product name, so the
  // extract's own code stays the main one.
  if (Ref<IOCLInteger> kzuid = product->Getkzuid())
    translations->Add(AsElement(TCD::CreateValued(TOCLString::Create(kzuid->GetasString()),
                                                  systems->GetKZUIDSystemOid(), systems->GetKZUIDSystemName(), nullptr,
                                                  nullptr, ProductText(record, product->Getname()), nullptr, nullptr,
                                                  nullptr, nullptr, nullptr, nullptr)
                                    .get()));

  Ref<nhin::Tcd> cls = product->Get_class_();
  // A class without a code is dropped, even if it has a name. The concept's text is the product's
  // name, as in the key.
  if (cls && cls->Getcode()) {
    Ref<TSequence_CD_> classTranslations(new TSequence_CD_);
    p->SetdrugClass(TCD::CreateValued(cls->Getcode(), systems->GetNhinMedProductClassSystemOid(),
                                      systems->GetNhinMedProductClassSystemName(), nullptr, nullptr,
                                      ProductText(record, product->Getname()), nullptr, nullptr, nullptr,
                                      classTranslations, nullptr, nullptr));
    AddTermMapTranslations(record, ProductClassKey(product), *classTranslations);
  }

  // Every product of the med gets the same dose, from the med's one dose.
  Ref<nhin::Tdoses> doses = med->Getdoses();
  if (Ref<nhin::TSequence_dose_> list = doses ? doses->Getdose() : nullptr) {
    const int32_t count = list->GetCount();
    // A list that is present but empty also raises, with "found 0"; only an absent list is
    // accepted as no dose. The exception leaves through ConvertMedication, so
    // GetSubstanceAdministration stores neither of its lists and the next read raises again.
    if (count != 1) throw EOCLException(WithNumber("Expected 1 dose but found %d", count));
    Ref<nhin::Tdose> one = list->GetItem(0);
    // All three parts are needed; if one is missing the product simply has no dose.
    if (one && one->Getdose() && one->GetunitsPerDose() && one->Getunits()) {
      // The amount is the dose times the units per dose: a dose of 2 with 250 units per dose in
      // "MG" gives 500 "MG".
      Ref<IOCLReal> value = one->Getdose()->toReal()->_MULTIPLY_(Ref<IOCLReal>(one->GetunitsPerDose().get()));
      p->Setdose(TPQ::CreateFromValueUnit(value, one->Getunits()));
    }
  }
  return p;
}

}  // namespace kzvmr
