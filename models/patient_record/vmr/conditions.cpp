// The condition list: a condition for every problem with an ICD code, then
// one for every visit whose reason is coded.
#include "iso21090/TIVL_TS.h"
#include "iso21090/TSequence_ED_.h"
#include "iso21090/TTEL.h"
#include "models/patient_record/vmr/codesystems.h"
#include "models/patient_record/vmr/extracttext.h"
#include "models/patient_record/vmr/patientroot.h"
#include "models/patient_record/vmr/visits.h"
#include "zudaz/runtime/oclscalar.h"

namespace kzvmr {

namespace {

// An ICD-9 concept whose display text is there even without a name.
Ref<TCD> Icd9Concept(TSinglePatient& record, const Ref<IOCLString>& code, const Ref<IOCLString>& name) {
  Ref<ITermCodeSystems> systems = GetTermCodeSystems();
  Ref<TCD> cd = NewConcept(record, code, systems->GetICD9SystemOid(), systems->GetICD9SystemName(), nullptr);
  cd->SetdisplayName(DisplayText(record, name));
  cd->Settranslation(Ref<TSequence_CD_>(new TSequence_CD_));
  return cd;
}

// The interval from the extract date, without an upper end; nothing
// without a date.
Ref<TIVL_TS> From(const Ref<IOCLAny>& date, bool closed) {
  Ref<ITS> low = DateOf(date);
  if (!low) return nullptr;
  return TIVL_TS::CreateValued(nullptr, nullptr, nullptr, low, TOCLBoolean::FromBoolean(closed), nullptr);
}

// A blank ICD code still names a condition.
void ConditionFromProblem(TSinglePatient& record, nhin::Tproblem& problem, TSequence_Condition_& into) {
  Ref<IOCLString> icd = problem.Geticd();
  if (!icd) return;
  Ref<IOCLInteger> onset = problem.Getonset();
  Ref<TIVL_TS> effective = onset ? From(Ref<IOCLAny>(onset.get()), false) : nullptr;
  into.Add(Ref<IOCLAny>(
      TCondition::CreateValued(Icd9Concept(record, icd, problem.Getname()), effective, NewString("Problem")).get()));
}

// A visit without a time gives a condition without an effective date.
void ConditionFromVisit(TSinglePatient& record, nhin::Tvisit& visit, TSequence_Condition_& into) {
  Ref<nhin::Tcd> reason = visit.Getreason();
  if (!reason || !reason->Getcode()) return;
  Ref<IOCLReal> dateTime = visit.GetdateTime();
  Ref<TIVL_TS> effective = dateTime ? From(Ref<IOCLAny>(dateTime.get()), true) : nullptr;
  Ref<TCD> code = Icd9Concept(record, reason->Getcode(), reason->Getname());
  Ref<TCondition> condition = TCondition::CreateValued(code, effective, NewString("Visit"));
  if (Ref<IOCLInteger> kzuid = reason->Getkzuid()) {
    Ref<ITermCodeSystems> systems = GetTermCodeSystems();
    code->Gettranslation()->Add(Ref<IOCLAny>(NewConcept(record, NewString(kzuid->GetasString()),
                                                        systems->GetKZUIDSystemOid(), systems->GetKZUIDSystemName(),
                                                        reason->Getname())
                                                 .get()));
  }
  code->SetoriginalText(TED::CreateValued(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          record.GetDisplayLanguage(), nullptr, nullptr, nullptr, nullptr,
                                          reason->Getnarrative(), nullptr));
  AddVisitReasonTranslations(record, *code->Gettranslation(), TextOrEmpty(reason->Getname()),
                             TextOrEmpty(reason->Getcode()), TextOrEmpty(reason->Getnarrative()));
  into.Add(Ref<IOCLAny>(condition.get()));
}

}  // namespace

Ref<TSequence_Condition_> TSinglePatient::GetConditions() {
  return BuildOnce<TSequence_Condition_>(Conditions_, [&](TSequence_Condition_& into) {
    Ref<nhin::Iresults> raw = Getraw();
    if (!raw) return;
    if (Ref<nhin::Tproblems> problems = raw->Getproblems())
      ForEachEntry(problems->Getproblem(), [&](const Ref<nhin::Tproblem>& p) {
        if (p) ConditionFromProblem(*this, *p, into);
      });
    if (Ref<nhin::Tvisits> visits = raw->Getvisits())
      ForEachEntry(visits->Getvisit(), [&](const Ref<nhin::Tvisit>& v) {
        if (v) ConditionFromVisit(*this, *v, into);
      });
  });
}

}  // namespace kzvmr
