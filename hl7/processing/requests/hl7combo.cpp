/*
 * Sends a combo's message over a named connection and puts the answer in its place, after marking
 * the control ids when asked. Execute reads the message text only after the marking, so the marked
 * ids are what goes out. PercentEncode stands apart and escapes text byte by byte.
 */
#include "hl7/processing/requests/hl7combo.h"

#include "framework/core/stringbuffer.h"
#include "hl7/processing/connection.h"

namespace {

// MSH-10 is stored field 9: the field separator is not stored.
constexpr int32_t kControlIDField = 9;

bool Unreserved(unsigned char c) {
  return c == '-' || c == '.' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z');
}

}  // namespace

void THL7Combo::Execute(uint8_t mode, const std::string& serverName, std::string& reply) {
  if (MarkSynchronous) {
    Ref<IHL7Message> message = GetHL7Message()->Message();
    for (int32_t i = 0; i < message->GetSegmentCount(); ++i) {
      if (message->GetSegmentName(i) != "MSH") continue;
      message->ResetPosition();
      message->SetSegmentIndex(i);
      message->SetFieldNo(kControlIDField);
      const std::string id = message->GetValue();
      // rfind from position 0 tests the prefix only. An id already marked stays as it is, and an
      // empty one becomes SYNC_.
      if (id.rfind("SYNC", 0) != 0) message->SetValue("SYNC_" + id);
    }
  }
  Ref<IHL7Connect> connection = GetConnectionManager()->GetConnection(serverName);
  std::string answer;
  connection->SendMessage(GetMessageText(), mode, answer);
  SetMessageText(answer);
  // Set before the check, so the caller has the reply even when CheckResponse throws.
  reply = answer;
  if (GetException_on_Error()) CheckResponse();
}

void PercentEncode(const std::string& text, std::string& encoded) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  TStringBuffer buffer(text.size() * 2, 1024);
  for (unsigned char c : text) {
    if (Unreserved(c)) {
      buffer.AppendChar(static_cast<char>(c));
    } else {
      // The high half of the byte comes first: 233 gives 14 and 9, hence %E9. With a signed char
      // such a byte would index kHex below zero.
      const char escaped[3] = {'%', kHex[c >> 4], kHex[c & 15]};
      buffer.Append(escaped, 3);
    }
  }
  encoded = buffer.GetText();
}

std::string PercentEncode(const std::string& text) {
  std::string encoded;
  PercentEncode(text, encoded);
  return encoded;
}
