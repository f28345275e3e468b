#pragma once
// STF segments of a message of their own, and the identifiers these tests
// are built from.
#include <string>

#include "hl7/core/identifiers.h"
#include "hl7/segments/hl7classes_gen.h"
#include "platform/classes.h"
#include "transport/hl7registrar.h"

namespace testing_staff {

// The maker's authority as a CX's assigning authority.
inline const std::string kMaker = std::string("Quendrix&") + kQuendrixAuthorityID + "&GUID";

// prefix followed by the check character that makes it pass valid.
template <class Valid>
std::string WithCheck(const std::string& prefix, Valid valid) {
  for (char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
    if (valid(prefix + c)) return prefix + c;
  return {};
}

inline Ref<IHL7Message> ParseSegments(const std::string& segments) {
  auto* raw = new THL7_Message;
  raw->SetReadDelimitors(true);
  Ref<IHL7Message> m(raw);
  m->SetHL7MessageString("MSH|^~\\&|A\r" + segments);
  return m;
}

// The STF object over segment index of m.
inline Ref<ISTF> STF(const Ref<IHL7Message>& m, int32_t index = 1) {
  auto* made = dynamic_cast<THL7MessageSegment*>(FindClass("THL7STF").NewObject());
  Ref<THL7MessageSegment> object = Ref<THL7MessageSegment>::adopt(made);
  object->SetMessage(m);
  object->SetSegmentIndex(index);
  return Supports<ISTF>(static_cast<IHL7SegmentAccess*>(object.get()));
}

}  // namespace testing_staff
