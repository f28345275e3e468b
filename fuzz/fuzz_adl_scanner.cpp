// The ADL scanner over any bytes: it never rejects input, each token takes
// at least one character (so the stream ends), and the only error it may
// raise is a conversion error for an integer or date literal.
#include <cstdint>
#include <string>

#include "archetypes/reading/adlscanner.h"
#include "fuzz/check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (int start = kADLInitial; start <= kADLInvariant; start += 4) {
    TADLScanner scanner(text);
    scanner.SetCondition(static_cast<TADLCondition>(start));
    size_t tokens = 0;
    try {
      for (int token = scanner.Next(); token != kADLEnd; token = scanner.Next()) {
        ++tokens;
        FUZZ_CHECK(tokens <= scanner.Size(), text);
        FUZZ_CHECK(!scanner.TokenText().empty(), text);
        FUZZ_CHECK(scanner.TokenLine() >= 1 && scanner.TokenColumn() >= 1, text);
      }
    } catch (const EConvertError&) {
    }
  }
  return 0;
}
