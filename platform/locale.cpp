#include "platform/locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstring>

namespace {
constexpr const char* kDefaultDateFormat = "dd/MM/yyyy";
constexpr const char* kDefaultTimeFormat = "HH:mm:ss";

const char* Token(char conversion) {
  switch (conversion) {
    case 'd': return "dd";
    case 'e': return "d";
    case 'm': return "MM";
    case 'y': return "yy";
    case 'Y': case 'G': return "yyyy";
    case 'b': case 'h': return "MMM";
    case 'B': return "MMMM";
    case 'a': return "ddd";
    case 'A': return "dddd";
    case 'H': return "HH";
    case 'k': return "H";
    case 'I': return "hh";
    case 'l': return "h";
    case 'M': return "mm";
    case 'S': return "ss";
    case 'p': case 'P': return "tt";
    case 'D': return "MM/dd/yy";
    case 'F': return "yyyy-MM-dd";
    case 'T': return "HH:mm:ss";
    case 'R': return "HH:mm";
    case 'r': return "hh:mm:ss tt";
    case 'n': case 't': return " ";
    case '%': return "%";
    default: return "";
  }
}

// The locale's pattern for item, converted; "" without a locale.
std::string LocaleFormat(nl_item item) {
  locale_t loc = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return "";
  std::string result;
  const char* name = ::nl_langinfo_l(_NL_LOCALE_NAME(LC_TIME), loc);
  if (name && std::strcmp(name, "C") != 0 && std::strcmp(name, "POSIX") != 0) {
    const char* pattern = ::nl_langinfo_l(item, loc);
    if (pattern) result = StrftimeToWindowsFormat(pattern);
  }
  ::freelocale(loc);
  return result;
}
}  // namespace

std::string StrftimeToWindowsFormat(const std::string& pattern) {
  std::string out;
  std::string letters;  // a run of literal letters, quoted as one
  auto flushLetters = [&] {
    if (!letters.empty()) out += "'" + letters + "'";
    letters.clear();
  };
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size()) {
      flushLetters();
      bool unpadded = false;
      // Flags, width and the E and O modifiers: only "-" (no padding) matters.
      while (i + 1 < pattern.size() && std::strchr("-_0^#EO123456789", pattern[i + 1])) {
        unpadded = unpadded || pattern[i + 1] == '-';
        ++i;
      }
      if (++i >= pattern.size()) break;
      std::string token = Token(pattern[i]);
      if (unpadded && token.size() == 2 && std::strchr("dMHhms", token[0])) token.resize(1);
      out += token;
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      letters += c;
    } else {
      flushLetters();
      out += c;
    }
  }
  flushLetters();
  return out;
}

std::string SystemShortDateFormat() {
  const std::string f = LocaleFormat(D_FMT);
  return f.empty() ? kDefaultDateFormat : f;
}

std::string SystemShortTimeFormat() {
  const std::string f = LocaleFormat(T_FMT);
  return f.empty() ? kDefaultTimeFormat : f;
}

char SystemDateSeparator() {
  const std::string f = SystemShortDateFormat();
  bool quoted = false;
  for (char c : f) {
    if (c == '\'') quoted = !quoted;
    else if (!quoted && !std::isalpha(static_cast<unsigned char>(c))) return c;
  }
  return '/';
}
