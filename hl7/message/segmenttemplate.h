#pragma once
// A segment kept parsed, which new segments of other messages are copies of
// (THL7_Message::CopySegmentFrom): a header or an answer that is written
// the same way into many messages is written value by value once, then
// copied, while what it was written from (the caller's key and the
// message's delimiters) stays the same. Copying a parsed tree is a block
// copy; writing the values, or splitting the text again, cost several
// times more.
//
//   THL7SegmentTemplate kept;
//   const std::array<std::string, 1> key{name};
//   if (!kept.CopyTo(*message, i, key)) {
//     ... write segment i value by value ...
//     kept.Keep(*message, i, key);
//   }
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "hl7/message/hl7message.h"

class THL7SegmentTemplate {
 public:
  // Segment i of message becomes a copy of the kept segment when that was
  // kept under key and segment i takes the delimiters it was read with;
  // false, and nothing changed, otherwise. A message with raw values on, or
  // of another class than the raw message, is never copied into: its values
  // read back from the text as other values.
  bool CopyTo(IHL7Message& message, int32_t i, std::span<const std::string> key);
  // Keeps segment i of message under key, parsed again from its text under
  // message's delimiters; nothing is kept (CopyTo answers false) for a
  // message with raw values on or a text that does not read back the same.
  void Keep(IHL7Message& message, int32_t i, std::span<const std::string> key);
  void Forget();
  bool Kept() const { return static_cast<bool>(segment_); }

 private:
  std::vector<std::string> key_;
  Ref<THL7_Message> segment_;  // never changed once kept, so plan_ stays valid
  THL7CopyPlan plan_;
};
