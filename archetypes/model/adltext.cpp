/*
 * Converts between plain values and their escaped ADL spelling, in pairs that must change
 * together: QuoteADLText escapes what UnquoteADLString strips and hands to RemoveBackslashEscapes,
 * and JoinADLPattern rebuilds what SplitADLPattern takes apart. Term references and ids go one
 * way, since Replaced overwrites each refused character with "_". No function keeps state between
 * calls, so results depend on the arguments alone.
 */
#include "archetypes/model/adltext.h"

#include <string_view>

#include "platform/sysutils.h"

void WriteIndent(TStringBuffer& buffer, int level) {
  for (int i = 0; i < level; ++i) buffer.Append("  ", 2);
}

std::string FormatADLDate(TDateTime date) {
  TFormatSettings settings;
  SetADLFormatSettings(settings);
  return FormatDateTime("yyyy-mm-dd", date, settings);
}

std::string ExtractBracketText(const std::string& text) {
  const size_t open = text.find('[');
  const size_t close = text.find(']');
  if (open == std::string::npos || close == std::string::npos || close < open) return "";
  return text.substr(open + 1, close - open - 1);
}

uint8_t GetListPosition(size_t index, size_t count, const std::string& version) {
  if (version != "1.1") return kListMiddle;
  if (count == 1) return kListOnly;
  if (index == 0) return kListFirst;
  if (index + 1 == count) return kListLast;
  return kListMiddle;
}

std::string UnquoteADLString(const std::string& text) {
  std::string s = Trim(text);
  // The quotes come off before the escapes, so a text that starts with \" keeps that quote: its
  // first character here is the backslash. A lone quote gives an empty string.
  if (!s.empty() && (s[0] == '"' || s[0] == '\'')) s = s.size() >= 2 ? s.substr(1, s.size() - 2) : "";
  if (s.find('\\') != std::string::npos) s = RemoveBackslashEscapes(s);
  return s;
}

std::string RemoveBackslashEscapes(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) break;
    out += text[i] == 'n' ? '\n' : text[i] == 'r' ? '\r' : text[i];
  }
  return out;
}

std::string QuoteADLText(const std::string& text, char quote) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      if (c == '\\' || c == quote) out += '\\';
      out += c;
    }
  }
  return out;
}

void SplitADLPattern(const std::string& text, std::string& op, std::string& pattern) {
  // rest only views text, so op and pattern must be other strings than text: op is cleared before
  // text is read.
  std::string_view rest(text);
  op.clear();
  if (rest.size() >= 2 && (rest.substr(0, 2) == "=~" || rest.substr(0, 2) == "!~")) {
    op = std::string(rest.substr(0, 2));
    rest.remove_prefix(2);
  }
  const char delimiter = rest.empty() ? '\0' : rest.front();
  // The length test keeps a lone "/" from counting as both opening and closing delimiter; it comes
  // back as the pattern itself.
  if ((delimiter != '/' && delimiter != '^') || rest.size() < 2 || rest.back() != delimiter) {
    pattern = std::string(rest);
    return;
  }
  rest = rest.substr(1, rest.size() - 2);
  pattern.clear();
  pattern.reserve(rest.size());
  for (size_t i = 0; i < rest.size(); ++i) {
    // An escape pair stays whole: "\\/" is an escaped backslash, then a slash.
    if (rest[i] == '\\' && i + 1 < rest.size()) {
      // /a\/b\d/ gives a/b\d: the backslash is dropped before the delimiter, while other escapes
      // belong to the pattern and stay.
      if (rest[i + 1] != delimiter) pattern += '\\';
      pattern += rest[++i];
    } else {
      pattern += rest[i];
    }
  }
}

std::string JoinADLPattern(const std::string& op, const std::string& pattern) {
  std::string out = op + "/";
  for (size_t i = 0; i < pattern.size(); ++i) {
    // An escape pair is copied whole, so a slash that is already escaped gets no second backslash.
    if (pattern[i] == '\\' && i + 1 < pattern.size()) {
      out += pattern[i];
      out += pattern[++i];
    } else {
      if (pattern[i] == '/') out += '\\';
      out += pattern[i];
    }
  }
  return out + "/";
}

namespace {
// Works byte by byte, so a refused multibyte character becomes several "_" and the length stays
// the same.
std::string Replaced(const std::string& text, bool (*allowed)(char)) {
  std::string out = text;
  for (char& c : out)
    if (!allowed(c)) c = '_';
  return out;
}

// Explicit ASCII ranges keep the result independent of the locale and refuse the bytes of
// multibyte characters.
bool IsAlphaNumeric(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
}  // namespace

std::string ADLTermReference(const std::string& terminology, const std::string& code) {
  const std::string system = Replaced(terminology, [](char c) {
    return IsAlphaNumeric(c) || c == '_' || c == '.' || c == '(' || c == ')' || c == '-';
  });
  const std::string identifier = Replaced(code, [](char c) {
    return c != ']' && c != ',' && c != ' ' && c != '\t' && c != '\r' && c != '\n';
  });
  return "[" + system + "::" + identifier + "]";
}

std::string ADLIdText(const std::string& text) {
  std::string id = Replaced(text, [](char c) { return IsAlphaNumeric(c) || c == '_' || c == '.' || c == '-'; });
  // An id starts with a letter or "_".
  if (!id.empty() && (!IsAlphaNumeric(id[0]) || (id[0] >= '0' && id[0] <= '9')) && id[0] != '_') id.insert(0, "_");
  return id;
}

void SetADLFormatSettings(TFormatSettings& settings) {
  settings.ShortDateFormat = "yyyy-mm-dd";
  settings.DateSeparator = '-';
  settings.ShortTimeFormat = "hh:mm:ss";
  settings.TimeSeparator = ':';
}
