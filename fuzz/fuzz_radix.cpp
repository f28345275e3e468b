// The radix armour reader: any text decodes or raises EPGPException, never
// crashes; what decodes armours again to a text that decodes to the same bytes.
#include <cstdint>
#include <string>

#include "framework/core/exceptions.h"
#include "fuzz/check.h"
#include "security/pgp/radix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string decoded;
  try {
    RadixDecode(text, decoded);
  } catch (const EPGPException&) {
    return 0;
  }
  std::string again;
  RadixEncode(decoded, "Version: 2.6", again);
  std::string back;
  RadixDecode(again, back);
  FUZZ_CHECK(back == decoded, text);
  return 0;
}
