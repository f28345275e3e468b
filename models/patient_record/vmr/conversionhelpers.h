#pragma once
// Small helpers the record conversions share beside the root's rules.
#include <cstdio>
#include <string>

#include "zudaz/runtime/oclintf.h"
#include "zudaz/runtime/oclscalar.h"

namespace kzvmr {

// A typed record value as the element a sequence takes.
inline Ref<IOCLAny> AsElement(IOCLAny* value) { return Ref<IOCLAny>(value); }

inline Ref<IOCLString> NewString(const std::string& text) { return TOCLString::Create(text); }

// Blank: nothing left after trimming spaces and control characters.
inline bool IsBlank(const std::string& text) {
  for (unsigned char c : text)
    if (c > ' ') return false;
  return true;
}
inline bool IsPresentAndNotBlank(const Ref<IOCLAny>& value) { return value && !IsBlank(value->GetasString()); }

// An error text with one number in place of its "%d".
inline std::string WithNumber(const char* format, int value) {
  char text[200];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace kzvmr
