#pragma once
// Interface identifiers in the registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}",
// parsed at compile time so that an interface's IID is a constant.
#include <cstdint>
#include <string>

#include "platform/sysutils.h"

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0, D3 = 0;
  uint8_t D4[8] = {};

  friend constexpr bool operator==(const TGUID& a, const TGUID& b) {
    if (a.D1 != b.D1 || a.D2 != b.D2 || a.D3 != b.D3) return false;
    for (int i = 0; i < 8; ++i)
      if (a.D4[i] != b.D4[i]) return false;
    return true;
  }

  // "{6F7C1C21-F527-11D2-8F2E-D8FD07C10000}"
  std::string ToString() const;
  // Throws EConvertError on text that is not a GUID.
  static TGUID FromString(const std::string& text);
};

namespace guid_detail {
constexpr int HexVal(char c) { return HexDigitValue(c) >= 0 ? HexDigitValue(c) : throw "invalid hex digit in GUID"; }
constexpr uint64_t Hex(const char* s, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = v * 16 + HexVal(s[i]);
  return v;
}
}  // namespace guid_detail

// MakeGUID("{...}") at compile time; a malformed literal fails to compile.
constexpr TGUID MakeGUID(const char (&s)[39]) {
  if (s[0] != '{' || s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-' || s[37] != '}')
    throw "malformed GUID literal";
  TGUID g;
  g.D1 = static_cast<uint32_t>(guid_detail::Hex(s + 1, 8));
  g.D2 = static_cast<uint16_t>(guid_detail::Hex(s + 10, 4));
  g.D3 = static_cast<uint16_t>(guid_detail::Hex(s + 15, 4));
  g.D4[0] = static_cast<uint8_t>(guid_detail::Hex(s + 20, 2));
  g.D4[1] = static_cast<uint8_t>(guid_detail::Hex(s + 22, 2));
  for (int i = 0; i < 6; ++i) g.D4[2 + i] = static_cast<uint8_t>(guid_detail::Hex(s + 25 + 2 * i, 2));
  return g;
}
