/*
 * Turns the visits of the extract into the record's visit list. GetVisits walks the raw entries
 * and passes each non-null one to ConvertVisit, which fills a new visit and leaves unset what the
 * extract lacks. Codes local to the extract become concepts of its own systems, while a coded
 * reason becomes an ICD-9 concept that carries the narrative as original text. The translations of
 * that concept come from the term map, under a key built from the reason's code, name and
 * narrative.
 */
#include "models/patient_record/vmr/visits.h"

#include "iso21090/TED.h"
#include "iso21090/TSequence_ED_.h"
#include "iso21090/TTEL.h"
#include "models/patient_record/vmr/codesystems.h"
#include "models/patient_record/vmr/conversionhelpers.h"
#include "models/patient_record/vmr/extracttext.h"
#include "models/patient_record/vmr/patientroot.h"

namespace kzvmr {

namespace {

// A concept of the visit's local systems named by its own code.
Ref<TCD> SelfNamed(TSinglePatient& record, const Ref<IOCLString>& code, const Ref<IOCLString>& oid,
                   const Ref<IOCLString>& name) {
  // The code text serves as code and as display text, since these fields come without a name of
  // their own.
  return TCD::CreateValued(code, oid, name, nullptr, nullptr, DisplayText(record, code), nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr);
}

}  // namespace

std::string VisitReasonKey(const std::string& name, const std::string& code, const std::string& narrative) {
  // The parameters start with the name but the key starts with the code. All are plain strings, so
  // swapped arguments would compile and simply look up another key.
  return TermKey(TTermKey::VisitReasonNarrative, {code, name, narrative});
}

void AddVisitReasonTranslations(TSinglePatient& record, TSequence_CD_& target, const std::string& name,
                                const std::string& code, const std::string& narrative) {
  AddTermMapTranslations(record, VisitReasonKey(name, code, narrative), target);
}

Ref<TProvider> ConvertProvider(const Ref<nhin::Tprovider>& provider) {
  // The provider is dereferenced unchecked; ConvertVisit filters out null entries first.
  return TProvider::CreateValued(TPersonName::CreateValued(nullptr, nullptr, provider->Getname()), provider->Getcode());
}

Ref<TVisit> ConvertVisit(TSinglePatient& record, const Ref<nhin::Tvisit>& visit) {
  Ref<ITermCodeSystems> systems = GetTermCodeSystems();
  Ref<TVisit> v(new TVisit);
  v->Setid(visit->Getid());
  if (Ref<nhin::Tfacility> facility = visit->Getfacility())
    v->Setorganization(TOrganization::CreateValued(facility->Getname(), facility->Getcode()));
  if (Ref<ITS> when = DateOf(visit->GetdateTime())) v->SeteffectiveDate(when);
  // The category gets an empty translation list, not an unset one.
  if (Ref<nhin::Tcd> category = visit->GetserviceCategory())
    v->SetserviceCategory(TCD::CreateValued(category->Getcode(), systems->GetNhinVisitServiceCategorySystemOid(),
                                            systems->GetNhinVisitServiceCategorySystemName(), nullptr, nullptr,
                                            DisplayText(record, category->Getname()), nullptr, nullptr, nullptr,
                                            Ref<TSequence_CD_>(new TSequence_CD_), nullptr, nullptr));
  if (Ref<IOCLString> patientClass = visit->GetpatientClass())
    v->SetpatientClass(SelfNamed(record, patientClass, systems->GetNhinVisitPatientClassSystemOid(),
                                 systems->GetNhinVisitPatientClassSystemName()));
  v->Setservice(visit->Getservice());

  Ref<nhin::Tcd> reason = visit->Getreason();
  // A reason without a code is left out whole, even if it has a name or a narrative.
  if (reason && reason->Getcode()) {
    Ref<TSequence_CD_> translations(new TSequence_CD_);
    Ref<TCD> code = TCD::CreateValued(reason->Getcode(), systems->GetICD9SystemOid(), systems->GetICD9SystemName(),
                                      nullptr, nullptr, DisplayText(record, reason->Getname()), nullptr, nullptr,
                                      nullptr, translations, nullptr, nullptr);
    v->Setreason(code);
    code->SetoriginalText(TED::CreateValued(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            record.GetDisplayLanguage(), nullptr, nullptr, nullptr, nullptr,
                                            reason->Getnarrative(), nullptr));
    // The list is filled after it was handed to the concept, so the codes reach the visit only as
    // long as the concept refers to this same list.
    AddVisitReasonTranslations(record, *translations, TextOrEmpty(reason->Getname()), TextOrEmpty(reason->Getcode()),
                               TextOrEmpty(reason->Getnarrative()));
  }

  // Set before the extract is asked for providers: a visit without any has an empty list, not an
  // unset one. The entries are added afterwards to the same list.
  Ref<TSequence_Provider_> providers(new TSequence_Provider_);
  v->Setproviders(providers);
  if (Ref<nhin::Tproviders> wrapper = visit->Getproviders())
    ForEachEntry(wrapper->Getprovider(), [&](const Ref<nhin::Tprovider>& p) {
      if (p) providers->Add(AsElement(ConvertProvider(p).get()));
    });
  if (Ref<IOCLString> specialty = visit->Getspecialty())
    v->Setspecialty(SelfNamed(record, specialty, systems->GetNhinVisitSpecialtySystemOid(),
                              systems->GetNhinVisitSpecialtySystemName()));
  return v;
}

Ref<TSequence_Visit_> TSinglePatient::GetVisits() {
  return BuildOnce<TSequence_Visit_>(Visits_, [&](TSequence_Visit_& into) {
    Ref<nhin::Iresults> raw = Getraw();
    Ref<nhin::Tvisits> visits = raw ? raw->Getvisits() : nullptr;
    // Without an extract or a visits element nothing is added and the list stays empty.
    if (!visits) return;
    ForEachEntry(visits->Getvisit(), [&](const Ref<nhin::Tvisit>& visit) {
      if (visit) into.Add(AsElement(ConvertVisit(*this, visit).get()));
    });
  });
}

}  // namespace kzvmr
