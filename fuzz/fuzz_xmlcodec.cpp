// The XML text conversions and the base64 codec: the decoders take any
// bytes, and each encoder's output decodes back to its input.
#include <cstdint>
#include <string>

#include "framework/core/base64.h"
#include "framework/xml/xmlcodec.h"
#include "fuzz/check.h"
#include "platform/sysutils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  XMLDecode(text);
  XMLDecode(text, true);
  FUZZ_CHECK(XMLDecode(XMLEncode(text)) == text, XMLEncode(text));

  Utf8ToLatin1(text);
  const std::string utf8 = Latin1ToUtf8(text);
  FUZZ_CHECK(Utf8ToLatin1(utf8) == text, utf8);
  try {
    Utf8ToWide(text);
  } catch (const Exception&) {
  }
  // The wide form stops at the first NUL on its way back.
  const std::u16string wide = Utf8ToWide(utf8);
  FUZZ_CHECK(WideToUtf8(wide) == utf8.substr(0, utf8.find('\0')), utf8);
  FUZZ_CHECK(NarrowText(WidenText(text)) == text, text);

  std::u16string units(size / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  WideToUtf8(units);
  NarrowText(units);

  try {
    XMLBase64Decode(text);
  } catch (const Exception&) {
  }
  FUZZ_CHECK(XMLBase64Decode(XMLBase64Encode(text)) == text, XMLBase64Encode(text));
  for (auto decode : {Base64DecodeStrict, Base64DecodeLenient}) {
    try {
      decode(text);
    } catch (const Exception&) {
    }
    FUZZ_CHECK(decode(Base64Encode(text)) == text, Base64Encode(text));
  }
  return 0;
}
