// The hand-written operations of the simple values (hook bindings of
// hl7/tables/simple.tsv).

#include "framework/core/restoreonexit.h"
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

// The value is its lines: each line a repetition of its own, and the
// repetitions after the last line deleted, so the value reads back as
// written and a value read and written back leaves the field as it was.
void THL7TX::SetSimpleTypeValue(const std::string& value) {
  Ref<IHL7Message> message = GetMessage();
  if (value.empty() && !message->GetClearSubItemsOnWrite()) return;  // an empty write changes nothing
  // An empty line between others must replace what its repetition held.
  const TRestoreOnExit clearing([message](bool v) { message->SetClearSubItemsOnWrite(v); },
                                message->GetClearSubItemsOnWrite(), true);
  int32_t lines = 0;
  for (size_t from = 0;;) {
    const size_t end = value.find("\r\n", from);
    SetRepetition(++lines);
    // The whole repetition: a line has no components.
    SetComponentValue(value.substr(from, end == std::string::npos ? std::string::npos : end - from), 0, 0);
    if (end == std::string::npos) break;
    from = end + 2;
  }
  if (THL7MessageSegment* segment = Owner())
    for (int32_t rep = GetRepeatCount(); rep > lines; --rep) segment->DeleteFieldItem(FieldNo(), rep);
  SetRepetition(1);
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
