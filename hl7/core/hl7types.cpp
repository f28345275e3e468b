/*
 * Answers interface queries for HL7 objects and supplies the small helpers that clear, compare and
 * copy HD and MA values. A query tries the bases in turn and stops at the first that answers. The
 * helpers work through the interfaces alone, so source and destination may be of different
 * classes.
 */
#include "hl7/core/hl7types.h"

#include <cassert>

#include "hl7/core/hl7objects.h"
#include "platform/sysutils.h"

// A failed lookup hands AnswerQuery a null pointer, whatever GetInterface may have left in found.
HRESULT THL7Object::QueryInterface(const TGUID& iid, void** obj) {
  void* found = nullptr;
  return AnswerQuery(GetInterface(iid, &found) ? found : nullptr, obj);
}

void THL7Object::HL7Assign(IInterface*) {
  throw Exception("HL7Assign needs to be implemented for this object - this should be overridden");
}

bool THL7Object::GetInterface(const TGUID& iid, void** obj) {
  // IInterface is reached through IHL7Assignable, the first of the bases.
  return eb_detail::QueryOne<IHL7Assignable>(static_cast<IHL7Assignable*>(this), iid, obj) ||
         eb_detail::QueryOne<IebObjectIdentity>(static_cast<IebObjectIdentity*>(this), iid, obj);
}

std::string ProcessingTypeToStr(uint8_t type) {
  switch (type) {
    case 0:
      return "ASync";
    case 1:
      return "Sync";
    case 2:
      return "NoDatabase";
    case 3:
      return "Routing";
    default:
      return "Unknown Processing Type";
  }
}

void ClearHD(IHL7HD* hd) {
  assert(hd);
  hd->SetNameSpaceID(std::string());
  hd->SetUniversalID(std::string());
  hd->SetUniversalIDType(std::string());
}

bool SameHDValue(IHL7HD* a, IHL7HD* b) {
  assert(a && b);
  return a->GetNameSpaceID() == b->GetNameSpaceID() && a->GetUniversalID() == b->GetUniversalID() &&
         a->GetUniversalIDType() == b->GetUniversalIDType();
}

void AssignHDFromInterface(IHL7HD* source, IInterface* dest) {
  if (!dest) return;
  Ref<IHL7HD> hd = As<IHL7HD>(dest);
  AssignHD(source, hd.get());
}

void AssignMA(IHL7MA* source, IHL7MA* dest) {
  // Leaves before ClearValues when both are the same field: clearing the destination would
  // otherwise empty the source before its values are read.
  if (!source || !dest || source == dest || SameHL7Field(source, dest)) return;
  dest->ClearValues();
  const int32_t count = source->GetCount();
  for (int32_t i = 0; i < count; ++i) dest->SetValues(i, source->GetValues(i));
}
