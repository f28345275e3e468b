#include "platform/httpapp.h"

#include "platform/sysutils.h"

std::string HTTPDecode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
               HexDigitValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

void ExtractHeaderFields(std::string_view separators, std::string_view whiteSpace, const std::string& content,
                         TStringList& strings, bool decode, bool stripQuotes) {
  auto emit = [&](std::string field) {
    if (stripQuotes) std::erase(field, '"');
    if (decode) field = HTTPDecode(field);
    if (!field.empty()) strings.Add(field);
  };
  std::string field;
  bool inQuote = false;
  bool leading = true;
  for (const char c : content) {
    if (leading && whiteSpace.find(c) != std::string_view::npos) continue;
    leading = false;
    if (c == '"') inQuote = !inQuote;
    if (!inQuote && separators.find(c) != std::string_view::npos) {
      emit(std::move(field));
      field.clear();
      leading = true;
      continue;
    }
    field += c;
  }
  emit(std::move(field));
}
