/*
 * Converts the extract's procedures and sorts them by category into radiology and surgery lists.
 * GetProcedures does it all in one build: ConvertProcedure makes each entry, taking its concept
 * from ProcedureCode and its provider's name from ProcedureProviderName, and a second pass then
 * fills the category lists. GetRadiology and GetSurgery depend on that build, so they call
 * GetProcedures before reading their own fields. A change made to a procedure through one list is
 * therefore seen through the others.
 */
#include "models/patient_record/vmr/procedures.h"

#include "iso21090/TSequence_CD_.h"
#include "models/patient_record/vmr/codesystems.h"
#include "models/patient_record/vmr/conversionhelpers.h"
#include "models/patient_record/vmr/extracttext.h"
#include "models/patient_record/vmr/patientroot.h"

namespace kzvmr {

namespace {

// The procedure's type decides when there is one, even if its code is null; otherwise the
// procedure's name serves as both code and display, with an empty translation sequence and no
// term-map look-up. Without type and name the result is null.
Ref<TCD> ProcedureCode(TSinglePatient& record, const Ref<nhin::Tprocedure>& procedure) {
  Ref<ITermCodeSystems> systems = GetTermCodeSystems();
  Ref<TSequence_CD_> translations(new TSequence_CD_);
  if (Ref<nhin::Tcd> type = procedure->Get_type_()) {
    Ref<TST> display = DisplayText(record, type->Getname());
    Ref<TCD> code = TCD::CreateValued(type->Getcode(), systems->GetCPTSystemOid(), systems->GetCPTSystemName(), nullptr,
                                      nullptr, display, nullptr, nullptr, nullptr, translations, nullptr, nullptr);
    // The agency's code shares the main code's display text.
    if (Ref<IOCLInteger> kzuid = type->Getkzuid())
      translations->Add(AsElement(TCD::CreateValued(NewString(kzuid->GetasString()), systems->GetKZUIDSystemOid(),
                                                    systems->GetKZUIDSystemName(), nullptr, nullptr, display, nullptr,
                                                    nullptr, nullptr, nullptr, nullptr, nullptr)
                                      .get()));
    // Comes after the agency's code so that the term map's concepts follow it in the sequence. The
    // look-up needs both code and name to be present, though either may be empty.
    if (type->Getcode() && type->Getname()) AddTermMapTranslations(record, ProcedureTypeKey(type), *translations);
    return code;
  }
  if (Ref<IOCLString> name = procedure->Getname())
    return TCD::CreateValued(name, systems->GetNhinProcedureSystemOid(), systems->GetNhinProcedureSystemName(), nullptr,
                             nullptr, DisplayText(record, name), nullptr, nullptr, nullptr, translations, nullptr,
                             nullptr);
  return nullptr;
}

}  // namespace

// Code "71020" and name "CHEST" give "#procedure.type:71020:CHEST:"; the closing colon belongs to
// the format.
std::string ProcedureTypeKey(const Ref<nhin::Tcd>& type) {
  return TermKey(TTermKey::ProcedureType, {TextOrEmpty(type->Getcode()), TextOrEmpty(type->Getname())});
}

Ref<TPersonName> ProcedureProviderName(const std::string& text) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return TPersonName::CreateValued(NewString(text), nullptr, NewString(text));
  // "SMITH,JOHN" gives JOHN as given and SMITH as family name. "SMITH, JOHN" keeps the space in "
  // JOHN", and a second comma stays in the given name.
  return TPersonName::CreateValued(NewString(text.substr(comma + 1)), nullptr, NewString(text.substr(0, comma)));
}

Ref<TProcedure> ConvertProcedure(TSinglePatient& record, const Ref<nhin::Tprocedure>& procedure) {
  Ref<TProcedure> p(new TProcedure);
  p->Setid(procedure->Getid());
  // Name and code are passed on as they are, with no blank check, unlike the facility of a
  // problem.
  if (Ref<nhin::Tfacility> facility = procedure->Getfacility())
    p->Setfacility(TOrganization::CreateValued(facility->Getname(), facility->Getcode()));
  p->Setcategory(procedure->Getcategory());
  p->Setcode(ProcedureCode(record, procedure));
  if (Ref<ITS> when = DateOf(procedure->GetdateTime())) p->SeteffectiveDate(when);
  if (Ref<nhin::Tprovider> provider = procedure->Getprovider()) {
    Ref<IOCLString> name = provider->Getname();
    // A provider without a name is still kept, with its code and a null name.
    p->Setprovider(
        TProvider::CreateValued(name ? ProcedureProviderName(name->GetasString()) : nullptr, provider->Getcode()));
  }
  return p;
}

// The three lists are stored together once all are built, the category
// lists holding the procedure list's objects.
Ref<TSequence_Procedure_> TSinglePatient::GetProcedures() {
  return BuildOnce<TSequence_Procedure_>(Procedures_, [&](TSequence_Procedure_& into) {
    Ref<nhin::Iresults> raw = Getraw();
    // With no procedures this step adds nothing, but the code below still runs, so both category
    // lists end up empty rather than null.
    if (Ref<nhin::Tprocedures> procedures = raw ? raw->Getprocedures() : nullptr)
      ForEachEntry(procedures->Get_procedure_(), [&](const Ref<nhin::Tprocedure>& procedure) {
        if (procedure) into.Add(AsElement(ConvertProcedure(*this, procedure).get()));
      });
    Ref<TSequence_Procedure_> radiology(new TSequence_Procedure_);
    Ref<TSequence_Procedure_> surgery(new TSequence_Procedure_);
    // Goes over the converted procedures, so both category lists keep the order of the full list.
    for (int32_t i = 0; i < into.GetCount(); ++i) {
      Ref<TProcedure> p = into.GetItem(i);
      Ref<IOCLString> category = p->Getcategory();
      if (!category) continue;  // in neither list
      const std::string text = category->GetasString();
      // An exact match: "sr" or "SR " lands in neither category list but stays among the
      // procedures.
      if (text == "SR") surgery->Add(AsElement(p.get()));
      if (text == "RA") radiology->Add(AsElement(p.get()));
    }
    Radiology_ = radiology;
    Surgery_ = surgery;
  });
}

Ref<TSequence_Procedure_> TSinglePatient::GetRadiology() {
  // Called for its effect, not its result: the build behind it sets Radiology_, which would be
  // null on a first read without it. An error raised by a conversion reaches this caller too.
  GetProcedures();
  return Radiology_;
}

Ref<TSequence_Procedure_> TSinglePatient::GetSurgery() {
  GetProcedures();
  return Surgery_;
}

}  // namespace kzvmr
