// The resource matchers of the appointment-information segments. Other is
// read through its segment interface and this segment through its own
// getters; a later test runs only when the earlier one holds. Coded values
// go to CEMatchesCE with Other's value first.
#include "hl7/core/hl7matching.h"
#include "hl7/segments/gen/scheduling.h"
#include "platform/interface.h"

namespace {

// Fixed kinds of resource, as the matcher reports them.
constexpr uint8_t kPersonnel = 1;
constexpr uint8_t kService = 2;
constexpr uint8_t kLocation = 3;
constexpr uint8_t kGeneral = 4;

}  // namespace

bool THL7AIG::MatchesResource(IInterface* other) {
  const Ref<IAIG> that = Supports<IAIG>(other);
  if (!that) return false;
  if (!CEMatchesCE(that->GetResource_Group(0).get(), GetResource_Group(0).get(), false)) return false;
  return CEMatchesCE(that->GetResource_ID().get(), GetResource_ID().get(), false);
}

uint8_t THL7AIG::GetResourceKind() { return kGeneral; }

bool THL7AIL::MatchesResource(IInterface* other) {
  const Ref<IAIL> that = Supports<IAIL>(other);
  if (!that) return false;
  if (that->GetLocation_Resource_ID()->GetPointOfCare() != GetLocation_Resource_ID()->GetPointOfCare()) return false;
  return CEMatchesCE(that->GetLocation_Group().get(), GetLocation_Group().get(), false);
}

uint8_t THL7AIL::GetResourceKind() { return kLocation; }

bool THL7AIP::MatchesResource(IInterface* other) {
  const Ref<IAIP> that = Supports<IAIP>(other);
  if (!that) return false;
  if (that->GetPersonnel_Resource_ID()->GetIDNumber() != GetPersonnel_Resource_ID()->GetIDNumber()) return false;
  return CEMatchesCE(that->GetResource_Group().get(), GetResource_Group().get(), true);
}

uint8_t THL7AIP::GetResourceKind() { return kPersonnel; }

bool THL7AIS::MatchesResource(IInterface* other) {
  const Ref<IAIS> that = Supports<IAIS>(other);
  if (!that) return false;
  return CEMatchesCE(that->GetUniversal_Service_Identifier().get(), GetUniversal_Service_Identifier().get(), true);
}

uint8_t THL7AIS::GetResourceKind() { return kService; }
