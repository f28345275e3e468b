// The hand-written operations of the CM composites and the CN name (hook
// bindings of hl7/tables/fieldcm.tsv).

#include "hl7/core/fieldcm.h"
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

namespace {

// The facility of a CN: always empty, never written. Uncounted, as every
// typed HL7 object.
class TEmptyHD : public Implements<THL7Object, IHL7HD> {
 public:
  std::string GetNameSpaceID() override { return {}; }
  void SetNameSpaceID(const std::string&) override {}
  std::string GetUniversalID() override { return {}; }
  void SetUniversalID(const std::string&) override {}
  std::string GetUniversalIDType() override { return {}; }
  void SetUniversalIDType(const std::string&) override {}
};

}  // namespace

Ref<IHL7HD> THL7CN::GetAssigningFacility() {
  static TEmptyHD empty;
  return Ref<IHL7HD>(&empty);
}

void THL7CN::SetAssigningFacility(IHL7HD*) {}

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
