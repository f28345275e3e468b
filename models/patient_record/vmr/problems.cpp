// The problem list: status, the ICD-9 or named problem code with its
// term-map codes, the interval from onset to the last update, the facility.
#include "models/patient_record/vmr/problems.h"

#include "iso21090/TED.h"
#include "iso21090/TIVL_TS.h"
#include "iso21090/TSequence_CD_.h"
#include "iso21090/TSequence_ED_.h"
#include "iso21090/TTEL.h"
#include "models/patient_record/vmr/codesystems.h"
#include "models/patient_record/vmr/conversionhelpers.h"
#include "models/patient_record/vmr/extracttext.h"
#include "models/patient_record/vmr/patientroot.h"

namespace kzvmr {

namespace {

// Gives the status code as the main concept and the agency's kzuid, when there is one, as its only
// translation; both are named by the status name. Without a kzuid the translation sequence is
// empty, not null. The status itself must not be null.
Ref<TCD> ProblemStatus(TSinglePatient& record, const Ref<nhin::Tcd>& status) {
  Ref<ITermCodeSystems> systems = GetTermCodeSystems();
  Ref<TSequence_CD_> translations(new TSequence_CD_);
  Ref<TCD> cd = TCD::CreateValued(
      status->Getcode(), systems->GetNhinProblemStatusSystemOid(), systems->GetNhinProblemStatusSystemName(), nullptr,
      nullptr, DisplayText(record, status->Getname()), nullptr, nullptr, nullptr, translations, nullptr, nullptr);
  // The sequence was handed to cd before this Add, so cd must go on holding this same object for
  // the translation to show up in it.
  if (Ref<IOCLInteger> kzuid = status->Getkzuid())
    translations->Add(AsElement(TCD::CreateValued(NewString(kzuid->GetasString()), systems->GetKZUIDSystemOid(),
                                                  systems->GetKZUIDSystemName(), nullptr, nullptr,
                                                  DisplayText(record, status->Getname()), nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr)
                                    .get()));
  return cd;
}

// From the ICD-9 code, else from the name; nothing without either.
Ref<TCD> ProblemCode(TSinglePatient& record, const Ref<nhin::Tproblem>& problem) {
  Ref<ITermCodeSystems> systems = GetTermCodeSystems();
  Ref<IOCLString> icd = problem->Geticd();
  Ref<IOCLString> name = problem->Getname();
  const bool hasName = IsPresentAndNotBlank(Ref<IOCLAny>(name.get()));
  Ref<TCD> code;
  // A blank ICD-9 code counts as absent, so the problem then falls back to its name as the code.
  if (IsPresentAndNotBlank(Ref<IOCLAny>(icd.get()))) {
    code = TCD::CreateValued(icd, systems->GetICD9SystemOid(), systems->GetICD9SystemName(), nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  } else if (hasName) {
    // A name used as a code has only a system name, no system OID.
    code = TCD::CreateValued(name, nullptr, systems->GetNhinProblemNameSystemName(), nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr);
  } else {
    return nullptr;
  }
  // Runs for both kinds of code: the name becomes the display name and also the original text, the
  // latter carrying the record's language.
  if (hasName) {
    code->SetdisplayName(DisplayText(record, name));
    code->SetoriginalText(TED::CreateValued(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            record.GetDisplayLanguage(), nullptr, nullptr, nullptr, nullptr, name,
                                            nullptr));
  }
  // Set before the look-up and whatever it finds, so a code that is returned has a translation
  // sequence, possibly an empty one.
  Ref<TSequence_CD_> translations(new TSequence_CD_);
  code->Settranslation(translations);
  // Tests for presence, not blankness: a blank but present ICD-9 code still takes part in the key,
  // although it was passed over as the main code above.
  if (icd && name) AddTermMapTranslations(record, ProblemKey(problem), *translations);
  return code;
}

// From onset to the last update; the status says whether the update
// closes the interval.
Ref<TIVL_TS> ProblemDate(const Ref<nhin::Tproblem>& problem) {
  Ref<ITS> onset = DateOf(problem->Getonset());
  Ref<ITS> updated = DateOf(problem->Getupdated());
  // No interval at all when both dates are missing; with one of them, the other end is simply left
  // unset.
  if (!onset && !updated) return nullptr;
  Ref<TIVL_TS> date = TIVL_TS::CreateValued(nullptr, nullptr, TOCLBoolean::FromBoolean(false), nullptr,
                                            TOCLBoolean::FromBoolean(true), nullptr);
  if (onset) date->Setlow(onset);
  // The status matters only when there is an update, since without one no high end is set for it
  // to close.
  if (updated) {
    Ref<nhin::Tcd> status = problem->Getstatus();
    std::string code = status ? TextOrEmpty(status->Getcode()) : std::string();
    const size_t first = code.find_first_not_of(" \t\r\n");
    // Trims the code: for " I " first is 1 and the last non-blank is at 1, so substr takes 1 - 1 +
    // 1 = 1 character, "I". The npos test comes first because substr throws when its start lies
    // past the end, as it would for a blank code.
    code =
        first == std::string::npos ? std::string() : code.substr(first, code.find_last_not_of(" \t\r\n") - first + 1);
    // "I" closes the interval at the update and "A" leaves it open there. The match is
    // case-sensitive, and another code or a missing status keeps the flag the interval was created
    // with.
    if (status && code == "I") date->SethighClosed(TOCLBoolean::FromBoolean(true));
    if (status && code == "A") date->SethighClosed(TOCLBoolean::FromBoolean(false));
    date->Sethigh(updated);
  }
  return date;
}

}  // namespace

// An absent ICD-9 code or name becomes an empty part, so the count of two that TermKey checks is
// met in either case. ProblemCode asks for the key only when both are present.
std::string ProblemKey(const Ref<nhin::Tproblem>& problem) {
  return TermKey(TTermKey::ProblemIcd, {TextOrEmpty(problem->Geticd()), TextOrEmpty(problem->Getname())});
}

Ref<TProblem> ConvertProblem(TSinglePatient& record, const Ref<nhin::Tproblem>& problem) {
  Ref<TProblem> p(new TProblem);
  p->Setid(problem->Getid());
  if (Ref<nhin::Tcd> status = problem->Getstatus()) p->Setstatus(ProblemStatus(record, status));
  // Receives null when the problem has neither a usable ICD-9 code nor a name; the problem is
  // still returned.
  p->SetproblemCode(ProblemCode(record, problem));
  p->SetproblemDate(ProblemDate(problem));
  // A blank facility name or code is left unset, yet a facility whose two texts are both blank
  // still yields an organization.
  if (Ref<nhin::Tfacility> facility = problem->Getfacility()) {
    Ref<TOrganization> organization(new TOrganization);
    if (IsPresentAndNotBlank(Ref<IOCLAny>(facility->Getname().get()))) organization->Setname(facility->Getname());
    if (IsPresentAndNotBlank(Ref<IOCLAny>(facility->Getcode().get()))) organization->Setid(facility->Getcode());
    p->Setfacility(organization);
  }
  return p;
}

Ref<TSequence_Problem_> TSinglePatient::GetProblemList() {
  return BuildOnce<TSequence_Problem_>(ProblemList_, [&](TSequence_Problem_& into) {
    Ref<nhin::Iresults> raw = Getraw();
    Ref<nhin::Tproblems> problems = raw ? raw->Getproblems() : nullptr;
    // An extract without problems leaves the sequence empty; null entries are skipped below rather
    // than reported.
    if (!problems) return;
    ForEachEntry(problems->Getproblem(), [&](const Ref<nhin::Tproblem>& problem) {
      if (problem) into.Add(AsElement(ConvertProblem(*this, problem).get()));
    });
  });
}

}  // namespace kzvmr
