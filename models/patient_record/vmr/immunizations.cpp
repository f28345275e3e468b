/*
 * Converts the extract's immunizations into the record's own list on the first read.
 * GetImmunizations walks the entries and passes each one to ConvertImmunization, which takes the
 * code from VaccineCode, the date from DateOf and the provider's name from PersonNameFromText.
 * BuildOnce stores the list only when every entry has been converted, so one unreadable date
 * raises for the whole list and the next read tries again.
 */
#include "models/patient_record/vmr/immunizations.h"

#include "iso21090/TBL.h"
#include "iso21090/TSequence_ST_.h"
#include "models/patient_record/vmr/codesystems.h"
#include "models/patient_record/vmr/conversionhelpers.h"
#include "models/patient_record/vmr/extracttext.h"
#include "models/patient_record/vmr/patientroot.h"

namespace kzvmr {

namespace {

// The CPT code without an OID, named by the code's name, which the
// code's name and the immunization's name translate.
Ref<TCD> VaccineCode(TSinglePatient& record, const Ref<nhin::Tcd>& cpt, const Ref<IOCLString>& name) {
  // The order is fixed: the code's name first, then the immunization's. The main text below is the
  // code's name as it stands, without DisplayText.
  Ref<TSequence_ST_> names(new TSequence_ST_);
  names->Add(AsElement(DisplayText(record, cpt->Getname()).get()));
  names->Add(AsElement(DisplayText(record, name).get()));
  return TCD::CreateValued(cpt->Getcode(), nullptr, NewString("CPT"), nullptr, nullptr,
                           TST::CreateValued(record.GetDisplayLanguage(), names, cpt->Getname()), nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

// The comparison respects case and spaces, so "complete" does not count.
bool IsSeriesComplete(const std::string& series) { return series == "COMPLETE" || series == "BOOSTER"; }

Ref<TPersonName> PersonNameFromText(const std::string& text) {
  Ref<TPersonName> name(new TPersonName);
  // Only the first comma splits and nothing is trimmed: "A, B,C" gives "A" and " B,C", with the
  // space kept.
  const size_t comma = text.find(',');
  if (comma == std::string::npos) {
    name->SetFamilyName(NewString(text));
  } else {
    name->SetGivenName(NewString(text.substr(0, comma)));
    name->SetFamilyName(NewString(text.substr(comma + 1)));
  }
  return name;
}

// The entry must not be null, since it is read without a test; GetImmunizations skips null entries
// before calling. Fields whose source is absent stay unset.
Ref<TImmunization> ConvertImmunization(TSinglePatient& record, const Ref<nhin::Timmunization>& immunization) {
  Ref<ITermCodeSystems> systems = GetTermCodeSystems();
  Ref<TImmunization> m(new TImmunization);
  m->Setid(immunization->Getid());
  if (Ref<nhin::Tcd> cpt = immunization->Getcpt()) m->Setcode(VaccineCode(record, cpt, immunization->Getname()));
  // Left unset when the extract says nothing, which keeps "not stated" apart from an explicit
  // false.
  if (Ref<IOCLBoolean> contraindicated = immunization->Getcontraindicated())
    m->Setcontraindication(TBL::CreateValued(contraindicated));
  // The reaction is free text, so the concept gets a display name but no code and no system.
  if (Ref<IOCLString> reaction = immunization->Getreaction()) {
    Ref<TCD> cd(new TCD);
    cd->SetdisplayName(DisplayText(record, reaction));
    m->Setreaction(cd);
  }
  // The series text is its own code. Completeness is derived only when a series is present:
  // "BOOSTER" gives true, other text such as "1" gives false, and no series leaves it unset.
  if (Ref<IOCLString> series = immunization->Getseries()) {
    m->Setseries(TCD::CreateValued(series, systems->GetNhinImmunizationSeriesSystemOid(),
                                   systems->GetNhinImmunizationSeriesSystemName(), nullptr, nullptr,
                                   DisplayText(record, series), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    m->SetseriesComplete(TBL::CreateValued(TOCLBoolean::FromBoolean(IsSeriesComplete(series->GetasString()))));
  }
  if (Ref<ITS> administered = DateOf(immunization->Getadministered())) m->SetadministeredDate(administered);
  if (Ref<nhin::Tfacility> facility = immunization->Getfacility())
    m->Setfacility(TOrganization::CreateValued(facility->Getname(), facility->Getcode()));
  if (Ref<nhin::Tprovider> provider = immunization->Getprovider()) {
    // A provider without a name is still kept, with its code and a null name.
    Ref<IOCLString> name = provider->Getname();
    m->Setprovider(
        TProvider::CreateValued(name ? PersonNameFromText(name->GetasString()) : nullptr, provider->Getcode()));
  }
  return m;
}

Ref<TSequence_Immunization_> TSinglePatient::GetImmunizations() {
  return BuildOnce<TSequence_Immunization_>(Immunizations_, [&](TSequence_Immunization_& into) {
    Ref<nhin::Iresults> raw = Getraw();
    // An extract without immunizations gives an empty list, which is stored like a filled one.
    Ref<nhin::Timmunizations> immunizations = raw ? raw->Getimmunizations() : nullptr;
    if (!immunizations) return;
    ForEachEntry(immunizations->Getimmunization(), [&](const Ref<nhin::Timmunization>& immunization) {
      if (immunization) into.Add(AsElement(ConvertImmunization(*this, immunization).get()));
    });
  });
}

}  // namespace kzvmr
