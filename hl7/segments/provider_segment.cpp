// The provider segment seen as a person value (hook bindings of
// hl7/tables/care.tsv): code written for XCN values takes a PRD directly.
// The name is PRD-2's first repetition, the identifier PRD-7's.
#include "hl7/core/defaultvalues.h"
#include "hl7/core/identifiers.h"
#include "hl7/segments/gen/care.h"

namespace {

// The shared child objects answer whichever repetition was asked last.
THL7XPN& FirstName(THL7XPN& name) {
  name.SetRepetition(1);
  return name;
}

THL7CM_PRD7& FirstIdentifier(THL7CM_PRD7& id) {
  id.SetRepetition(1);
  return id;
}

}  // namespace

std::string THL7PRD::GetFamilyName() { return FirstName(providerName_).GetFamilyName(); }
void THL7PRD::SetFamilyName(const std::string& value) { FirstName(providerName_).SetFamilyName(value); }
std::string THL7PRD::GetGivenName() { return FirstName(providerName_).GetGivenName(); }
void THL7PRD::SetGivenName(const std::string& value) { FirstName(providerName_).SetGivenName(value); }
std::string THL7PRD::GetMiddleName() { return FirstName(providerName_).GetMiddleName(); }
void THL7PRD::SetMiddleName(const std::string& value) { FirstName(providerName_).SetMiddleName(value); }
std::string THL7PRD::GetSuffix() { return FirstName(providerName_).GetSuffix(); }
void THL7PRD::SetSuffix(const std::string& value) { FirstName(providerName_).SetSuffix(value); }
std::string THL7PRD::GetPrefix() { return FirstName(providerName_).GetPrefix(); }
void THL7PRD::SetPrefix(const std::string& value) { FirstName(providerName_).SetPrefix(value); }
std::string THL7PRD::GetDegree() { return FirstName(providerName_).GetDegree(); }
void THL7PRD::SetDegree(const std::string& value) { FirstName(providerName_).SetDegree(value); }

std::string THL7PRD::GetIDNumber() { return FirstIdentifier(providerIdentifiers_).GetID_Number(); }
void THL7PRD::SetIDNumber(const std::string& value) { FirstIdentifier(providerIdentifiers_).SetID_Number(value); }

// A provider number is the only kind PRD-7 marks.
std::string THL7PRD::GetIdentifierTypeCode() { return IsProviderIdentifier(GetIDNumber()) ? "UPIN" : ""; }
void THL7PRD::SetIdentifierTypeCode(const std::string&) {}

// Read from the qualifier (PRD-7.3) but written to the kind (PRD-7.2): the
// provider code reads and writes the authority there. A fresh value each
// read, so changing it leaves the segment alone.
Ref<IHL7HD> THL7PRD::GetAssigningAuthority() {
  return Ref<IHL7HD>(new TDefaultHD(FirstIdentifier(providerIdentifiers_).GetOther_Qualifying_Info(), "", ""));
}
void THL7PRD::SetAssigningAuthority(IHL7HD* value) {
  FirstIdentifier(providerIdentifiers_).SetType_of_ID_Number(value ? value->GetNameSpaceID() : std::string());
}

Ref<IHL7HD> THL7PRD::GetAssigningFacility() { return Ref<IHL7HD>(new TDefaultHD); }
void THL7PRD::SetAssigningFacility(IHL7HD*) {}
