#include "hl7/typed/obxcopy.h"

#include <algorithm>
#include <string>

#include "hl7/typed/hl7objects.h"

namespace {

// How many OBX-5 values source hands out: a text value is one joined value
// whatever its repetitions, and an empty OBX-5 still gives its empty first.
int32_t CopiedValues(IOBX* source) {
  const int32_t count = std::max(source->GetObservationValueCount(), 1);
  if (Ref<IHL7SegmentAccess> segment = Supports<IHL7SegmentAccess>(source))
    if (segment->GetFieldValue(2, 0, 0, 0) == "TX") return 1;
  return count;
}

// Deletes every OBX-5 repetition of dest when its stored value type is not
// type. The type write clears only values a read has bound to their type
// (an unread value given a new type stays as it was), so without this a
// copy's result would depend on whether anything read dest before, and
// dest's old repetitions would stay under the source's type.
void DropValuesOfOtherType(IOBX* dest, const std::string& type) {
  Ref<IHL7SegmentAccess> access = Supports<IHL7SegmentAccess>(dest);
  auto* segment = dynamic_cast<THL7MessageSegment*>(HL7TypedObject(dest));
  if (!access || !segment || access->GetFieldValue(2, 0, 0, 0) == type) return;
  for (int32_t rep = dest->GetObservationValueCount(); rep >= 1; --rep) segment->DeleteFieldItem(5, rep);
}

}  // namespace

void AssignOBX(IOBX* source, IOBX* dest) {
  if (!source || !dest || source == dest || SameHL7Segment(source, dest)) return;
  dest->SetSet_ID(HL7CopiedText(source, &IOBX::GetSet_ID));
  const std::string type = source->GetValue_Type();
  DropValuesOfOtherType(dest, type);
  dest->SetValue_Type(type);
  dest->SetObservation_Identifier(source->GetObservation_Identifier().get());
  dest->SetObservation_SubID(HL7CopiedText(source, &IOBX::GetObservation_SubID));
  for (int32_t i = 0, n = CopiedValues(source); i < n; ++i)
    dest->SetObservationValue(i, source->GetObservationValue(i).get());
  dest->SetUnits(source->GetUnits().get());
  dest->SetReferences_Range(HL7CopiedText(source, &IOBX::GetReferences_Range));
  for (int32_t i = 0, n = source->GetAbnormalFlagCount(); i < n; ++i)
    dest->SetAbnormalFlag(i, HL7CopiedText(source, &IOBX::GetAbnormalFlag, i));
  dest->SetProbability(HL7CopiedText(source, &IOBX::GetProbability));
  for (int32_t i = 0, n = source->GetNatureOfAbnormalTestCount(); i < n; ++i)
    dest->SetNatureOfAbnormalTest(i, HL7CopiedText(source, &IOBX::GetNatureOfAbnormalTest, i));
  dest->SetObserv_Results_Status(HL7CopiedText(source, &IOBX::GetObserv_Results_Status));
  dest->SetDate_Last_Obs_Normal_Values(HL7CopiedText(source, &IOBX::GetDate_Last_Obs_Normal_Values));
  dest->SetUser_Defined_Access_Checks(HL7CopiedText(source, &IOBX::GetUser_Defined_Access_Checks));
  dest->SetDate_Of_Observation(HL7CopiedText(source, &IOBX::GetDate_Of_Observation));
  dest->SetProducers_ID(source->GetProducers_ID().get());
  dest->SetResponsible_Observer(source->GetResponsible_Observer().get());
  for (int32_t i = 0, n = source->GetObservationMethodCount(); i < n; ++i)
    dest->SetObservationMethod(i, source->GetObservationMethod(i).get());
  Ref<IOBXSuffix> fromSuffix = Supports<IOBXSuffix>(source), toSuffix = Supports<IOBXSuffix>(dest);
  if (fromSuffix && toSuffix) toSuffix->SetObservationIDSuffix(HL7CopiedText(fromSuffix.get(), &IOBXSuffix::GetObservationIDSuffix));
}
