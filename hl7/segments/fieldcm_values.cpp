// The hand-written operations of the CM composites and the CN name (hook
// bindings of hl7/tables/fieldcm.tsv).

#include "hl7/core/defaultvalues.h"
#include "hl7/typed/fieldcm.h"
#include "hl7/core/identifiers.h"
#include "hl7/segments/gen/fieldcm.h"

// Item i is component i + 1, or subcomponent i + 1 of OuterComponent.
std::string THL7CM::GetItem(int32_t index) { return GetNestedValue(OuterComponent(), index + 1, 0); }

void THL7CM::SetItem(int32_t index, const std::string& value) {
  SetNestedValue(OuterComponent(), value, index + 1, 0);
}

// Items are read until two empty ones follow each other; the count is the
// last item before them, one empty item between filled ones counted over.
int32_t THL7CM::GetCount() {
  int32_t read = 0;
  for (int32_t empties = 0; empties < 2; ++read) empties = GetItem(read).empty() ? empties + 1 : 0;
  return read - 2;
}

Ref<IHL7HD> THL7CN::GetAssigningFacility() { return GetNullHD(); }

void THL7CN::SetAssigningFacility(IHL7HD*) {}

// Only the namespace id has a place; none empties it, whatever the message's
// switch was (it stays on).
void THL7CN::SetAssigningAuthority(IHL7HD* value) {
  if (!value) {
    GetMessage()->SetClearSubItemsOnWrite(true);
    SetNameSpaceID({});
    return;
  }
  SetNameSpaceID(value->GetNameSpaceID());
}

std::string THL7CN::GetIdentifierTypeCode() { return IsProviderIdentifier(GetIDNumber()) ? "UPIN" : "L"; }

// The owner's index is the CN's: a CN is re-pointed with its owner.
void THL7CN::SetSegmentIndex(int32_t) {}

std::string THL7CN::GetNameSpaceID() {
  std::string id = GetComponentValue(1, 9);
  return id.empty() ? GetComponentValue(9, 1) : id;
}

std::string THL7CM_OBR_Common::GetPatientLocationType() {
  std::string type = GetComponentValue(9, 0);
  return type == kHiddenLocationText ? std::string() : type;
}

void THL7CM_OBR_Common::SetPatientLocationType(const std::string& value) {
  if (value != kHiddenLocationText) SetComponentValue(value, 9, 0);
}
