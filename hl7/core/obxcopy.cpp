/*
 * Copies one OBX segment onto another, field by field, through the typed interface. AssignOBX
 * leaves early on a null or same-segment pair, then writes the single fields directly and the
 * repeating ones by index, with CopiedValues giving the number of OBX-5 values to copy. No
 * reference to either segment is kept after the call.
 */
#include "hl7/core/obxcopy.h"

#include <algorithm>
#include <string>

#include "hl7/core/hl7objects.h"

namespace {

// How many OBX-5 values source hands out: a text value is one joined value
// whatever its repetitions, and an empty OBX-5 still gives its empty first.
int32_t CopiedValues(IOBX* source) {
  const int32_t count = std::max(source->GetObservationValueCount(), 1);
  // Field 2 is the value type. Three repetitions count as 1 for TX and as 3 for NM; a source
  // without segment access keeps its plain count.
  if (Ref<IHL7SegmentAccess> segment = Supports<IHL7SegmentAccess>(source))
    if (segment->GetFieldValue(2, 0, 0, 0) == "TX") return 1;
  return count;
}

}  // namespace

void AssignOBX(IOBX* source, IOBX* dest) {
  // Two separate objects can stand on one segment, which comparing pointers would miss.
  if (!source || !dest || source == dest || SameHL7Segment(source, dest)) return;
  dest->SetSet_ID(source->GetSet_ID());
  dest->SetValue_Type(source->GetValue_Type());
  dest->SetObservation_Identifier(source->GetObservation_Identifier().get());
  dest->SetObservation_SubID(source->GetObservation_SubID());
  for (int32_t i = 0, n = CopiedValues(source); i < n; ++i)
    dest->SetObservationValue(i, source->GetObservationValue(i).get());
  dest->SetUnits(source->GetUnits().get());
  dest->SetReferences_Range(source->GetReferences_Range());
  for (int32_t i = 0, n = source->GetAbnormalFlagCount(); i < n; ++i)
    dest->SetAbnormalFlag(i, source->GetAbnormalFlag(i));
  dest->SetProbability(source->GetProbability());
  for (int32_t i = 0, n = source->GetNatureOfAbnormalTestCount(); i < n; ++i)
    dest->SetNatureOfAbnormalTest(i, source->GetNatureOfAbnormalTest(i));
  dest->SetObserv_Results_Status(source->GetObserv_Results_Status());
  dest->SetDate_Last_Obs_Normal_Values(source->GetDate_Last_Obs_Normal_Values());
  dest->SetUser_Defined_Access_Checks(source->GetUser_Defined_Access_Checks());
  dest->SetDate_Of_Observation(source->GetDate_Of_Observation());
  dest->SetProducers_ID(source->GetProducers_ID().get());
  dest->SetResponsible_Observer(source->GetResponsible_Observer().get());
  for (int32_t i = 0, n = source->GetObservationMethodCount(); i < n; ++i)
    dest->SetObservationMethod(i, source->GetObservationMethod(i).get());
  // The suffix sits behind an interface of its own, so it is copied when both sides offer it.
  Ref<IOBXSuffix> fromSuffix = Supports<IOBXSuffix>(source), toSuffix = Supports<IOBXSuffix>(dest);
  if (fromSuffix && toSuffix) toSuffix->SetObservationIDSuffix(fromSuffix->GetObservationIDSuffix());
}
