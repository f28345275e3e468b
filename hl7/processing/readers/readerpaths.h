#pragma once
// What the result readers share: a segment looked up by its index in the
// current message view and handed out as one segment interface, the HL7
// separators they parse with, and the "REPEAT1=P,..." paths of the result
// cursor over a text map.
#include <cstdint>
#include <string>

#include "hl7/core/hl7translator.h"
#include "hl7/core/messagecomponent.h"
#include "platform/interface.h"

namespace readers {

// The segment at index of the translator's current view as I; empty for a
// negative index (a path that names nothing).
template <class I>
Ref<I> SegmentAt(THL7Translator& translator, int32_t index) {
  if (index < 0) return {};
  return Supports<I>(translator.GetSegment(index));
}

// "|", "^", "~", "\", "&", every position 0, delimiters not taken from the text.
void SetReaderDelimiters(THL7Message& message);

// The first component of MSH-9 of the view's segment 0, or "" when that is no MSH.
std::string MessageTypeOf(THL7Translator& translator);

// The reply check of both handlers over the translator's current message:
// EHL7ResponseException "No results" (raised by sender) for a batch without
// a message; at an ERR segment, one with the text of the first error's
// code, or "Unspecified Server Error"; each MSH before that stores the first
// component of its MSH-9 in messageType (the last wins).
void CheckReplyMessage(THL7MsgTranslator& translator, const TObject* sender, std::string& messageType);

// The result cursor's paths over a text map (REPEAT1 the patient group,
// REPEAT2 the order group).
struct TResultPaths {
  int32_t PIDIndex = 0;
  int32_t OBRIndex = 0;
  int32_t OBXIndex = 0;

  std::string Patient() const { return "REPEAT1=" + std::to_string(PIDIndex); }
  std::string Order() const { return Patient() + ",REPEAT2=" + std::to_string(OBRIndex); }
  std::string Observation() const { return Order() + ",OBR=0,OBX=" + std::to_string(OBXIndex); }
};

}  // namespace readers
