/*
 * Keep parses one segment's text into a private one-segment message and plans its copies; CopyTo
 * replays that plan into other messages while the key matches.
 */
#include "hl7/message/segmenttemplate.h"

#include <algorithm>

bool THL7SegmentTemplate::CopyTo(IHL7Message& message, int32_t i, std::span<const std::string> key) {
  // The four-iterator equal compares lengths too, so a mere prefix of the kept key does not match.
  if (!segment_ || message.GetRawValues() || !std::equal(key.begin(), key.end(), key_.begin(), key_.end()))
    return false;
  auto* target = dynamic_cast<THL7_Message*>(&message);
  return target && target->CopySegmentFrom(i, *segment_, 0, &plan_);
}

void THL7SegmentTemplate::Keep(IHL7Message& message, int32_t i, std::span<const std::string> key) {
  // Forgetting first means that either early return below leaves nothing kept.
  Forget();
  if (message.GetRawValues()) return;
  const std::string text = message.GetSegmentText(i);
  Ref<THL7_Message> parsed(new THL7_Message);
  // The delimiters go in before the text, which is parsed under them.
  parsed->SetField_Sep(message.GetField_Sep());
  parsed->SetComponent_Sep(message.GetComponent_Sep());
  parsed->SetRepetition_Sep(message.GetRepetition_Sep());
  parsed->SetEscape_Char(message.GetEscape_Char());
  parsed->SetSubComponent_Sep(message.GetSubComponent_Sep());
  parsed->InsertSegment(0, message.GetSegmentName(i));
  parsed->SetSegmentText(0, text);
  if (parsed->GetSegmentText(0) != text) return;
  plan_ = parsed->PlanCopies();
  segment_ = std::move(parsed);
  key_.assign(key.begin(), key.end());
}

void THL7SegmentTemplate::Forget() {
  segment_ = Ref<THL7_Message>();
  plan_ = THL7CopyPlan();
  key_.clear();
}
