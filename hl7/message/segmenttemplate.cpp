#include "hl7/message/segmenttemplate.h"

#include <algorithm>

THL7SegmentTemplate::TDelimiterTexts THL7SegmentTemplate::DelimitersOf(IHL7Message& message) {
  return {message.GetField_Sep(), message.GetComponent_Sep(), message.GetRepetition_Sep(), message.GetEscape_Char(),
          message.GetSubComponent_Sep()};
}

bool THL7SegmentTemplate::CopyTo(IHL7Message& message, int32_t i, std::span<const std::string> key) {
  if (!segment_ || message.GetRawValues() || !std::equal(key.begin(), key.end(), key_.begin(), key_.end()) ||
      DelimitersOf(message) != delimiters_)
    return false;
  Ref<IHL7MessageEx> target = Supports<IHL7MessageEx>(&message);
  return target && target->CopySegmentFrom(i, *segment_, 0);
}

void THL7SegmentTemplate::Keep(IHL7Message& message, int32_t i, std::span<const std::string> key) {
  Forget();
  if (message.GetRawValues()) return;
  const std::string text = message.GetSegmentText(i);
  TDelimiterTexts delimiters = DelimitersOf(message);
  Ref<IHL7Message> parsed(new THL7_Message);
  parsed->SetField_Sep(delimiters[0]);
  parsed->SetComponent_Sep(delimiters[1]);
  parsed->SetRepetition_Sep(delimiters[2]);
  parsed->SetEscape_Char(delimiters[3]);
  parsed->SetSubComponent_Sep(delimiters[4]);
  parsed->InsertSegment(0, message.GetSegmentName(i));
  parsed->SetSegmentText(0, text);
  if (parsed->GetSegmentText(0) != text) return;
  segment_ = Supports<IHL7MessageEx>(parsed);
  delimiters_ = std::move(delimiters);
  key_.assign(key.begin(), key.end());
}

void THL7SegmentTemplate::Forget() {
  segment_ = Ref<IHL7MessageEx>();
  key_.clear();
}
