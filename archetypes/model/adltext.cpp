#include "archetypes/model/adltext.h"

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
  if (!s.empty() && (s[0] == '"' || s[0] == '\'')) s = s.size() >= 2 ? s.substr(1, s.size() - 2) : "";
  if (s.find('\\') != std::string::npos) s = RemoveBackslashEscapes(s);
  return s;
}

std::string RemoveBackslashEscapes(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      if (++i == text.size()) break;
    }
    out += text[i];
  }
  return out;
}

void SetADLFormatSettings(TFormatSettings& settings) {
  settings.ShortDateFormat = "yyyy-mm-dd";
  settings.DateSeparator = '-';
  settings.ShortTimeFormat = "hh:mm:ss";
  settings.TimeSeparator = ':';
}
