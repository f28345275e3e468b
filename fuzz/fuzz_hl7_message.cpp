// HL7 messages: any bytes parse or raise; a parsed message's encoding
// parses again to the same encoding (unless it holds a bare header or
// repeats a delimiter, or a header's encoding characters hold the field
// separator). The first byte picks whether the MSH
// delimiters are read from the text. The formatted-text decoder runs over
// the same bytes with the delimiters, highlighting and line width it picks.
#include <cstdint>
#include <string>

#include "framework/core/exceptions.h"
#include "framework/core/register.h"
#include "fuzz/check.h"
#include "hl7/message/ftconverter.h"
#include "hl7/message/hl7message.h"
#include "hl7/core/register.h"
#include "platform/register.h"

namespace {
// A header segment written without fields after its encoding characters
// ("MSH|^~\&", or "MSH|^~\" from a header of three: trailing empty fields
// are left out) is shorter than a header the parser takes, so such an
// encoding is not read again.
bool HasBareHeader(const std::string& encoded) {
  size_t at = 0;
  while (at < encoded.size()) {
    size_t end = encoded.find('\r', at);
    if (end == std::string::npos) end = encoded.size();
    if (end - at >= 3 && end - at < 9 && IsHL7HeaderSegmentId(std::string_view(encoded).substr(at, 3))) return true;
    at = end + 1;
  }
  return false;
}

// A header whose encoding characters hold its field separator is cut short
// there, so its fields move when written; such texts are not read again.
bool SeparatorInHeader(const std::string& text) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = std::string_view(text).substr(at, end - at);
    if (line.size() >= 8 && IsHL7HeaderSegmentId(line.substr(0, 3)) &&
        line.substr(4, 4).find(line[3]) != std::string_view::npos)
      return true;
    at = end + 1;
  }
  return false;
}

// The header may name one character for several roles; the encoding then
// cannot tell them apart, so only five different delimiters round-trip.
bool DistinctDelimiters(THL7_Message& m) {
  const std::string all = m.GetField_Sep() + m.GetComponent_Sep() + m.GetRepetition_Sep() + m.GetEscape_Char() +
                          m.GetSubComponent_Sep();
  for (size_t i = 0; i < all.size(); ++i)
    if (all.find(all[i], i + 1) != std::string::npos) return false;
  return all.size() == 5;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterHL7Message();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  std::string encoded;
  bool roundTrip = true;
  {
    Ref<THL7_Message> m(new THL7_Message);
    m->SetReadDelimitors(mode & 1);
    try {
      m->SetHL7MessageString(text);
      encoded = m->GetHL7MessageString();
      roundTrip = DistinctDelimiters(*m);
    } catch (const Exception&) {
      roundTrip = false;
    }
  }
  if (roundTrip && !HasBareHeader(encoded) && !SeparatorInHeader(text)) {
    Ref<THL7_Message> again(new THL7_Message);
    again->SetReadDelimitors(mode & 1);
    try {
      again->SetHL7MessageString(encoded);
    } catch (const Exception& e) {
      FUZZ_CHECK(false, "encoding refused: " + e.Message() + "\n" + encoded);
    }
    FUZZ_CHECK(again->GetHL7MessageString() == encoded, encoded + "\n---\n" + again->GetHL7MessageString());
  }

  // Delimiters from the text's first 5 bytes when the mode says so.
  const std::string delimiters = (mode & 2) && text.size() >= 5 ? text.substr(0, 5) : "";
  TFTConverter converter(delimiters, mode & 4, (mode >> 3) % 8 * 10);
  try {
    converter.Decode(text, mode & 0x40, "fuzz");
  } catch (const EFTException&) {
  }
  return 0;
}
