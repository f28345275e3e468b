/*
 * Copies composite (CM) field values between HL7 objects, item by item for the general form and
 * member by member for the form shared by OBR-32 to OBR-35. Both do nothing if a side is missing
 * or if source and destination are the same object or the same place. Texts equal to
 * kHiddenLocationText are not carried over, so the destination keeps what it had.
 */
#include "hl7/core/fieldcm.h"

#include <algorithm>

#include "hl7/core/gen/coded.h"
#include "hl7/core/gen/person.h"
#include "hl7/core/hl7objects.h"

namespace {

// The number of items a typed value holds in its message: components of its
// field, or subcomponents of its outer component when nested; -1 for an
// object that is not over a message.
int32_t StoredItemCount(IInterface* value) {
  // The count comes from the implementing object behind the interface. An outer component above 0
  // means the value is nested, so its subcomponents are counted.
  Ref<IebObjectIdentity> identity = Supports<IebObjectIdentity>(value);
  auto* typed = identity ? dynamic_cast<THL7MessageBase*>(identity->GetObject()) : nullptr;
  if (!typed || !typed->Owner()) return -1;
  const int32_t outer = typed->OuterComponent();
  return outer > 0 ? typed->GetSubComponentCount(outer) : typed->GetComponentCount();
}

// The name part by part; of its authority only the namespace id.
void CopyName(IHL7XCN* from, IHL7XCN* to) {
  to->SetIDNumber(from->GetIDNumber());
  to->SetFamilyName(from->GetFamilyName());
  to->SetGivenName(from->GetGivenName());
  to->SetMiddleName(from->GetMiddleName());
  to->SetSuffix(from->GetSuffix());
  to->SetPrefix(from->GetPrefix());
  to->SetDegree(from->GetDegree());
  if (std::string table = from->GetSourceTable(); table != kHiddenLocationText) to->SetSourceTable(table);
  // Written through the destination's own authority object; its universal id and type are left
  // alone.
  Ref<IHL7HD> fromAuthority = from->GetAssigningAuthority();
  Ref<IHL7HD> toAuthority = to->GetAssigningAuthority();
  if (fromAuthority && toAuthority) toAuthority->SetNameSpaceID(fromAuthority->GetNameSpaceID());
}

}  // namespace

void AssignCM(IHL7CM* source, IHL7CM* dest) {
  if (!source || !dest || source == dest || SameHL7Place(source, dest)) return;
  // Takes the larger count so that stored items beyond the declared ones are copied too: 3
  // declared and 5 stored copies items 0 to 4. The -1 of a value outside a message leaves GetCount
  // to decide.
  const int32_t count = std::max(source->GetCount(), StoredItemCount(source));
  for (int32_t i = 0; i < count; ++i) dest->SetItem(i, source->GetItem(i));
}

void AssignCM_OBR_Common(IHL7CM_OBR32_33_34_35* source, IHL7CM_OBR32_33_34_35* dest) {
  if (!source || !dest || source == dest || SameHL7Place(source, dest)) return;
  Ref<IHL7XCN> from = source->GetName();
  Ref<IHL7XCN> to = dest->GetName();
  if (from && to) CopyName(from.get(), to.get());
  dest->SetStartDate(source->GetStartDate());
  dest->SetEndDate(source->GetEndDate());
  if (std::string point = source->GetPointOfCare(); point != kHiddenLocationText) dest->SetPointOfCare(point);
  dest->SetRoom(source->GetRoom());
  dest->SetBed(source->GetBed());
  dest->SetFacility(source->GetFacility().get());
  dest->SetLocationStatus(source->GetLocationStatus());
  if (std::string type = source->GetPatientLocationType(); type != kHiddenLocationText)
    dest->SetPatientLocationType(type);
  dest->SetBuilding(source->GetBuilding());
  dest->SetFloor(source->GetFloor());
}
