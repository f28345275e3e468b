#include "hl7/typed/fieldcm.h"

#include <algorithm>

#include "hl7/typed/gen/coded.h"
#include "hl7/typed/gen/person.h"
#include "hl7/typed/hl7objects.h"

namespace {

// The number of items a typed value holds in its message: components of its
// field, or subcomponents of its outer component when nested; -1 for an
// object that is not over a message.
int32_t StoredItemCount(IInterface* value) {
  Ref<IebObjectIdentity> identity = Supports<IebObjectIdentity>(value);
  auto* typed = identity ? dynamic_cast<THL7MessageBase*>(identity->GetObject()) : nullptr;
  if (!typed || !typed->Owner()) return -1;
  const int32_t outer = typed->OuterComponent();
  return outer > 0 ? typed->GetSubComponentCount(outer) : typed->GetComponentCount();
}

// The name part by part; of its authority only the namespace id.
void CopyName(IHL7XCN* from, IHL7XCN* to) {
  to->SetIDNumber(HL7CopiedText(from, &IHL7XCN::GetIDNumber));
  to->SetFamilyName(HL7CopiedText(from, &IHL7XCN::GetFamilyName));
  to->SetGivenName(HL7CopiedText(from, &IHL7XCN::GetGivenName));
  to->SetMiddleName(HL7CopiedText(from, &IHL7XCN::GetMiddleName));
  to->SetSuffix(HL7CopiedText(from, &IHL7XCN::GetSuffix));
  to->SetPrefix(HL7CopiedText(from, &IHL7XCN::GetPrefix));
  to->SetDegree(HL7CopiedText(from, &IHL7XCN::GetDegree));
  if (std::string table = from->GetSourceTable(); table != kHiddenLocationText) to->SetSourceTable(table);
  Ref<IHL7HD> fromAuthority = from->GetAssigningAuthority();
  Ref<IHL7HD> toAuthority = to->GetAssigningAuthority();
  if (fromAuthority && toAuthority) toAuthority->SetNameSpaceID(HL7CopiedText(fromAuthority.get(), &IHL7HD::GetNameSpaceID));
}

}  // namespace

void AssignCM(IHL7CM* source, IHL7CM* dest) {
  if (!source || !dest || source == dest || SameHL7Place(source, dest)) return;
  const int32_t count = std::max(source->GetCount(), StoredItemCount(source));
  for (int32_t i = 0; i < count; ++i) dest->SetItem(i, HL7CopiedText(source, &IHL7CM::GetItem, i));
}

void AssignCM_OBR_Common(IHL7CM_OBR32_33_34_35* source, IHL7CM_OBR32_33_34_35* dest) {
  if (!source || !dest || source == dest || SameHL7Place(source, dest)) return;
  Ref<IHL7XCN> from = source->GetName();
  Ref<IHL7XCN> to = dest->GetName();
  if (from && to) CopyName(from.get(), to.get());
  dest->SetStartDate(HL7CopiedText(source, &IHL7CM_OBR32_33_34_35::GetStartDate));
  dest->SetEndDate(HL7CopiedText(source, &IHL7CM_OBR32_33_34_35::GetEndDate));
  if (std::string point = source->GetPointOfCare(); point != kHiddenLocationText) dest->SetPointOfCare(point);
  dest->SetRoom(HL7CopiedText(source, &IHL7CM_OBR32_33_34_35::GetRoom));
  dest->SetBed(HL7CopiedText(source, &IHL7CM_OBR32_33_34_35::GetBed));
  dest->SetFacility(source->GetFacility().get());
  dest->SetLocationStatus(HL7CopiedText(source, &IHL7CM_OBR32_33_34_35::GetLocationStatus));
  if (std::string type = source->GetPatientLocationType(); type != kHiddenLocationText)
    dest->SetPatientLocationType(type);
  dest->SetBuilding(HL7CopiedText(source, &IHL7CM_OBR32_33_34_35::GetBuilding));
  dest->SetFloor(HL7CopiedText(source, &IHL7CM_OBR32_33_34_35::GetFloor));
}
