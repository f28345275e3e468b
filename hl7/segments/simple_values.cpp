// The hand-written operations of the simple values (hook bindings of
// hl7/tables/simple.tsv).

#include "framework/core/stringbuffer.h"
#include "framework/core/strutils.h"
#include "hl7/segments/gen/simple.h"

std::string THL7SimpleTypes::GetSimpleTypeValue(bool wrap) {
  Ref<IHL7Message> message = GetMessage();
  const auto wrapping = HL7WrapFor(message, wrap);
  try {
    return GetComponentValue(1, 0);
  } catch (const Exception&) {
    // A value the converter cannot decode is read as stored when the
    // message allows it, its line breaks made real.
    if (!message->GetSpareFlag()) throw;
  }
  const TRestoreOnExit raw([message](bool v) { message->SetRawValues(v); }, message->GetRawValues(), true);
  return ReplaceAll(GetComponentValue(1, 0), "\\.br\\", "\r\n");
}

void THL7NullSimpleTypes::SetSimpleTypeValue(const std::string&) { SetComponentValue(std::string(), 1, 0); }

std::string THL7TX::GetSimpleTypeValue(bool wrap) {
  const int32_t n = GetRepeatCount();
  if (n <= 0) return {};
  const auto wrapping = HL7WrapFor(GetMessage(), wrap);
  TStringBuffer text(static_cast<size_t>(n) * 150, 500);
  for (int32_t i = 1; i <= n; ++i) {
    SetRepetition(i);
    if (i > 1) text.Append("\r\n");
    text.Append(GetComponentValue(1, 0));
  }
  return text.GetText();
}

std::string THL7FT::GetTail() {
  std::string tail;
  for (int32_t s = 2;; ++s) {
    const std::string part = GetComponentValue(1, s);
    if (part.empty()) break;
    tail += "&" + part;
  }
  return tail;
}

std::string THL7FT::GetSimpleTypeValue(bool wrap) {
  const std::string tail = GetTail();
  const auto wrapping = HL7WrapFor(GetMessage(), wrap);
  return GetComponentValue(1, 0) + tail;
}
