/*
 * Makes the patient record's root and supplies the pieces its conversions share: display texts,
 * concepts, term-map keys and the translations found under them. A conversion formats a key with
 * TermKey and hands it to AddTermMapTranslations, which appends what the map's row holds to the
 * caller's sequence. The language set in Create reaches the texts through DisplayText. GetPatient
 * converts the demographics on demand and keeps the result in Patient_.
 */
#include "models/patient_record/vmr/patientroot.h"

#include <stdexcept>

#include "models/patient_record/vmr/codesystems.h"
#include "models/patient_record/vmr/extracttext.h"
#include "models/patient_record/vmr/nhintermmap.h"
#include "zudaz/runtime/oclscalar.h"

namespace kzvmr {

namespace {

// The columns of a term-map row.
constexpr int32_t kSnomedCode = 2;
constexpr int32_t kSnomedDisplay = 3;
constexpr int32_t kLoincCode = 8;
constexpr int32_t kLoincDisplay = 9;

}  // namespace

Ref<TST> DisplayText(TSinglePatient& record, const Ref<IOCLString>& value) {
  return TST::CreateValued(record.GetDisplayLanguage(), nullptr, value);
}

Ref<TCD> NewConcept(TSinglePatient& record, const Ref<IOCLString>& code, const Ref<IOCLString>& systemOid,
                    const Ref<IOCLString>& systemName, const Ref<IOCLString>& display) {
  // An absent display stays null instead of becoming an ST without a value, so the concept has no
  // display name at all.
  return TCD::CreateValued(code, systemOid, systemName, nullptr, nullptr, display ? DisplayText(record, display) : nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void AddTermMapTranslations(TSinglePatient& record, const std::string& key, TSequence_CD_& target) {
  const TNhinMapCode* code = nullptr;
  if (!GetNhinTermMap()->Find(key, code) || !code) return;
  Ref<ITermCodeSystems> systems = GetTermCodeSystems();
  if (!code->Text(kSnomedCode).empty())
    target.Add(Ref<IOCLAny>(NewConcept(record, code->Column(kSnomedCode), systems->GetSNOMEDCTSystemOid(),
                                       systems->GetSNOMEDCTSystemName(), code->Column(kSnomedDisplay))
                                .get()));
  if (!code->Text(kLoincCode).empty())
    target.Add(Ref<IOCLAny>(NewConcept(record, code->Column(kLoincCode), systems->GetLOINCSystemOid(),
                                       systems->GetLOINCSystemName(), code->Column(kLoincDisplay))
                                .get()));
}

std::string TermKey(TTermKey kind, const std::vector<std::string>& parts) {
  for (const TTermKeyFormat& f : kTermKeyFormats) {
    if (f.kind != kind) continue;
    // Checked before the loop because parts[next++] below has no bounds check; it holds as long as
    // the table's count matches the "%s" marks in its format.
    if (static_cast<int>(parts.size()) != f.parts) throw std::invalid_argument(std::string("term key parts: ") + f.format);
    std::string key;
    size_t next = 0;
    for (const char* p = f.format; *p; ++p) {
      // ProblemIcd with "401.9" and "HTN" gives "#problem.icd:401.9:HTN". Only the format is
      // scanned, so a "%s" inside a part is copied as plain text.
      if (p[0] == '%' && p[1] == 's') {
        key += parts[next++];
        ++p;
      } else {
        key += *p;
      }
    }
    return key;
  }
  throw std::invalid_argument("term key kind");
}

// The root.

Ref<TSinglePatient> TSinglePatient::Create() {
  Ref<TSinglePatient> record(new TSinglePatient);
  record->DisplayLanguage_ = NewString("en");
  return record;
}

Ref<IOCLString> TSinglePatient::GetDisplayLanguage() { return DisplayLanguage_; }

Ref<TPatient> TSinglePatient::GetPatient() {
  if (Patient_) return Patient_;
  Ref<nhin::Iresults> raw = Getraw();
  // Nothing is stored here, so a call made after the raw extract arrives still converts it.
  if (!raw) return nullptr;
  Ref<TPatient> patient(new TPatient);
  if (Ref<nhin::Tdemographics> demographics = raw->Getdemographics()) {
    Ref<TPersonName> name(new TPersonName);
    patient->Setname(name);
    Ref<nhin::TSequence_patient_> entries = demographics->Getpatient();
    // Only the first entry is read; with none, the patient keeps an empty name object.
    if (entries && entries->GetCount() > 0) {
      Ref<nhin::Tpatient> p = entries->GetItem(0);
      name->SetGivenName(p->GetgivenNames());
      name->SetFamilyName(p->GetfamilyName());
      patient->Setgender(p->Getgender());
      if (Ref<IOCLInteger> id = p->Getid()) patient->Setid(NewString(id->GetasString()));
      patient->Setssn(p->Getssn());
      if (Ref<ITS> dob = DateOf(p->Getdob())) patient->SetDob(dob);
    }
  }
  // Stored last: if a malformed birth date raises above, Patient_ stays unset and the next call
  // converts again.
  Patient_ = patient;
  return Patient_;
}

}  // namespace kzvmr
