#include "hl7/typed/segmentcopies.h"

#include "hl7/typed/gen/lists.h"
#include "hl7/typed/gen/coded.h"
#include "platform/sysutils.h"

namespace {

void Empty(IHL7CXList* list) {
  for (int32_t i = list->GetCount() - 1; i >= 0; --i) list->Delete(i);
}

}  // namespace

void AssignPIDIdentifiers(IPID* source, IPID* dest) {
  if (!source || !dest) return;
  Empty(dest->GetInternal_ID_List().get());
  int32_t at = 0;
  for (int32_t i = 0, n = source->GetInternal_ID_Count(); i < n; ++i)
    dest->SetInternal_ID(at++, source->GetInternal_ID(i).get());
  for (int32_t i = 0, n = source->GetAlternate_ID_Count(); i < n; ++i)
    dest->SetInternal_ID(at++, source->GetAlternate_ID(i).get());
  Empty(dest->GetAlternate_ID_List().get());
}

void RefusePD1Copy(IPD1* source, IPD1* dest) {
  if (source && dest && source != dest) throw Exception("AssignPD1 not implemented");
}
