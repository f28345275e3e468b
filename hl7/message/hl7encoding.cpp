// The raw message written out: lists, segments and the whole message as
// text, to files and streams.
#include <algorithm>

#include "hl7/message/hl7message.h"

void THL7List::EncodeItems(TStringBuffer& buffer) {
  if (!HasContent()) return;
  while (!items_.empty()) {
    const THL7Item& last = items_.back();
    if (!last.TextEmpty() || (last.Sub() && last.Sub()->HasContent())) break;
    items_.pop_back();
  }
  if (itemIndex_ >= Count()) itemIndex_ = Count() - 1;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i > 0 && hasDelimiter_) buffer.AppendChar(delimiter_);
    THL7Item& item = items_[i];
    if (THL7List* sub = item.Sub(); sub && sub->HasContent()) {
      sub->EncodeItems(buffer);
    } else {
      const std::string_view text = item.Text();
      buffer.Append(text.data(), text.size());
    }
  }
}

std::string THL7List::GetHL7MessageString() {
  TStringBuffer buffer(256, 1024);
  EncodeItems(buffer);
  return buffer.GetText();
}

// ---- Encoding ------------------------------------------------------------

void THL7_Message::WriteSegmentText(int32_t i, TStringBuffer& buffer) {
  THL7List* fields = FieldsOf(i);
  buffer.Append(segments_.Strings(i));
  // A segment read under another header's delimiters keeps its own field
  // separator; the message's would make the text unreadable.
  if (fields && fields->HasDelimiter())
    buffer.AppendChar(fields->DelimiterChar());
  else if (!Current().field.empty())
    buffer.AppendChar(Current().field[0]);
  if (fields) fields->EncodeItems(buffer);
}

std::string THL7_Message::GetSegmentText(int32_t i) {
  TStringBuffer buffer(4096, 4096);
  WriteSegmentText(i, buffer);
  return buffer.GetText();
}

std::string THL7_Message::GetHL7MessageString() {
  const int32_t count = segments_.Count();
  buffer_.Reset(500 * static_cast<size_t>(count), 1024);
  for (int32_t i = 0; i < count; ++i) {
    WriteSegmentText(i, buffer_);
    buffer_.AppendChar('\r');
  }
  std::string text = buffer_.GetText();
  // The caller has the text now: a second copy kept here would double what
  // a large message holds.
  buffer_.Reset(0, 1024);
  return text;
}

namespace {
void WriteAll(TStream& stream, const std::string& text) {
  constexpr size_t kChunk = 1 << 30;
  for (size_t done = 0; done < text.size();) {
    const size_t n = std::min(kChunk, text.size() - done);
    stream.WriteBuffer(text.data() + done, static_cast<int32_t>(n));
    done += n;
  }
}
}  // namespace

void THL7_Message::SaveToFile(const std::string& fileName) {
  const std::string text = GetHL7MessageString();
  TFileStream file(fileName, fmCreate);
  WriteAll(file, text);
}

void THL7_Message::SaveToStream(TStream& stream) { WriteAll(stream, GetHL7MessageString()); }
