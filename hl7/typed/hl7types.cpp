#include "hl7/typed/hl7types.h"

#include <cassert>

#include "hl7/message/hl7message.h"
#include "hl7/typed/hl7objects.h"
#include "platform/sysutils.h"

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

std::string HDToText(IHL7HD* hd) {
  if (!hd) return {};
  // Written into a field of a scratch segment, so that escaping and the
  // dropping of empty trailing parts are the message's own.
  Ref<THL7_Message> scratch(new THL7_Message);
  const int32_t segment = scratch->AddSegment("ZHD");
  const std::string parts[] = {hd->GetNameSpaceID(), hd->GetUniversalID(), hd->GetUniversalIDType()};
  scratch->SetSegmentIndex(segment);
  scratch->SetFieldNo(1);
  for (int32_t c = 0; c < 3; ++c) {
    if (parts[c].empty()) continue;
    scratch->SetComponentNo(c + 1);
    scratch->SetValue(parts[c]);
  }
  const std::string text = scratch->GetSegmentText(segment);
  return text.size() > 4 ? text.substr(4) : std::string();
}

void AssignMA(IHL7MA* source, IHL7MA* dest) {
  if (!source || !dest || source == dest || SameHL7Field(source, dest)) return;
  dest->ClearValues();
  const int32_t count = source->GetCount();
  for (int32_t i = 0; i < count; ++i) dest->SetValues(i, source->GetValues(i));
}
