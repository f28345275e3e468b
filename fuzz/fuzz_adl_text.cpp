// The ADL text routines the scanner and the loader run over archetype text:
// unquoting, escape removal and bracket extraction. None may grow its input,
// and bracket text is always a piece of it. What the writers' quoting makes
// of any text, the unquoting gives back; a pattern joined and split again is
// the same pattern.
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

  for (const char quote : {'"', '\''}) {
    const std::string quoted = QuoteADLText(text, quote);
    FUZZ_CHECK(quoted.find_first_of("\r\n") == std::string::npos, text);
    FUZZ_CHECK(UnquoteADLString(quote + quoted + quote) == text, text);
  }

  std::string op, pattern;
  SplitADLPattern(text, op, pattern);
  std::string op2, pattern2;
  SplitADLPattern(JoinADLPattern(op, pattern), op2, pattern2);
  FUZZ_CHECK(op2 == op, text);
  // Joining keeps escape pairs and escapes a bare slash, so the pattern reads
  // back with each "\/" pair as a plain slash.
  std::string plain;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\' && i + 1 < pattern.size()) {
      if (pattern[i + 1] != '/') plain += '\\';
      plain += pattern[++i];
    } else {
      plain += pattern[i];
    }
  }
  FUZZ_CHECK(pattern2 == plain, text);

  TStringBuffer buffer(0, 64);
  WriteIndent(buffer, static_cast<int>(size % 8));
  FUZZ_CHECK(buffer.Length() == 2 * (size % 8), text);
  return 0;
}
