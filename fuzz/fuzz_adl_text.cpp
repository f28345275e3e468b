// The ADL text routines the scanner and the loader run over archetype text:
// unquoting, escape removal and bracket extraction. None may grow its input,
// and bracket text is always a piece of it.
#include <cstdint>
#include <string>

#include "archetypes/model/adltext.h"
#include "fuzz/check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const std::string unescaped = RemoveBackslashEscapes(text);
  FUZZ_CHECK(unescaped.size() <= text.size(), text);
  if (text.find('\\') == std::string::npos) FUZZ_CHECK(unescaped == text, text);

  const std::string unquoted = UnquoteADLString(text);
  FUZZ_CHECK(unquoted.size() <= text.size(), text);

  const std::string inside = ExtractBracketText(text);
  FUZZ_CHECK(inside.empty() || text.find("[" + inside + "]") != std::string::npos, text);

  TStringBuffer buffer(0, 64);
  WriteIndent(buffer, static_cast<int>(size % 8));
  FUZZ_CHECK(buffer.Length() == 2 * (size % 8), text);
  return 0;
}
