// The name=value fields that image names of help pages carry ("washtop&Height=30"):
// ExtractHeaderFields and HTTPDecode. Undecoded fields are pieces of the
// text, no field is empty, decoding never lengthens a field.
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "platform/httpapp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TStringList raw, decoded;
  ExtractHeaderFields("&", " ", text, raw, false, false);
  ExtractHeaderFields("&", " ", text, decoded, true, true);
  FUZZ_CHECK(static_cast<size_t>(raw.Count()) <= size / 2 + 1, std::to_string(raw.Count()));
  for (int32_t i = 0; i < raw.Count(); ++i) {
    FUZZ_CHECK(!raw[i].empty(), text);
    FUZZ_CHECK(text.find(raw[i]) != std::string::npos, raw[i]);
    FUZZ_CHECK(HTTPDecode(raw[i]).size() <= raw[i].size(), raw[i]);
  }
  for (int32_t i = 0; i < decoded.Count(); ++i) FUZZ_CHECK(!decoded[i].empty(), text);
  return 0;
}
