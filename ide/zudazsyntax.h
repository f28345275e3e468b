#pragma once
// The ZUDAZ editor's syntax, without windows: the token scanner the
// highlighter, the hints and the open-at-caret command share, the word
// classes shown as reserved words and standard operators, and the
// capitalising replacement of typed keywords.
//
//   bool open = false;  // inside a "/*" comment carried over from the line above
//   ScanZudazLine(line, open, [](TZudazTokenKind kind, size_t start, size_t length) { ... });
//   if (auto word = ZudazReplacement("let")) ...;  // "Let"
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The token types 0 to 7, and Reserved for names shown as reserved words
// (an identifier token in the editor's analysis).
enum class TZudazTokenKind : uint8_t {
  Unknown,
  Comment,
  Identifier,
  Symbol,
  String,
  Integer,
  Float,
  Operator,
  Reserved,
};
inline constexpr int kZudazTokenKinds = 9;

// The token type's name ("Unknown", ..., "Standard operator", "Reserved word").
const char* ZudazTokenKindName(TZudazTokenKind kind);

// Case-insensitive: a reserved word, a standard operator, else an identifier.
TZudazTokenKind ClassifyZudazName(std::string_view name);

namespace zudaz_syntax {
inline bool IsWordChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
inline bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool IsLineEnd(unsigned char c) { return c == '\r' || c == '\n'; }
// The length of the float at text[i] (0 when none):
// \d+\.?\d+e[+-]?\d+ or \d+\.\d+, "e" in either case.
size_t FloatLength(std::string_view text, size_t i);
inline bool IsSymbol(unsigned char c) {
  switch (c) {
    case '/': case ',': case '.': case ';': case ':': case '(': case ')': case '=': case '<': case '>':
    case '+': case '-': case '{': case '}': case '[': case ']':
      return true;
    default:
      return false;
  }
}
}  // namespace zudaz_syntax

// Scans one line (its line end included or not) into tokens, calling
// take(kind, start, length) for every byte in order; bytes no rule takes
// (blanks, other characters) come as Unknown runs. The rules are tried in
// order at each position: string (to its closing quote or the line's end),
// name, float, integer, comment ("/*" to "*/" across lines, "//" and "--"
// to the line's end), symbol. inComment carries an open "/*" comment from
// line to line; an unterminated one runs to the end of the text.
template <class Take>
void ScanZudazLine(std::string_view line, bool& inComment, Take&& take) {
  using namespace zudaz_syntax;
  const size_t n = line.size();
  size_t i = 0, unknown = 0;
  auto token = [&](TZudazTokenKind kind, size_t start, size_t length) {
    if (start > unknown) take(TZudazTokenKind::Unknown, unknown, start - unknown);
    take(kind, start, length);
    unknown = start + length;
  };
  auto closeComment = [&](size_t from) {
    const size_t close = line.find("*/", from);
    inComment = close == std::string_view::npos;
    return inComment ? n : close + 2;
  };
  if (inComment) {
    i = closeComment(0);
    token(TZudazTokenKind::Comment, 0, i);
  }
  while (i < n) {
    const auto c = static_cast<unsigned char>(line[i]);
    const unsigned char next = i + 1 < n ? static_cast<unsigned char>(line[i + 1]) : 0;
    size_t end = i;
    TZudazTokenKind kind = TZudazTokenKind::Unknown;
    if (c == '"' || c == '\'') {
      end = i + 1;
      while (end < n && !IsLineEnd(line[end]) && static_cast<unsigned char>(line[end]) != c) ++end;
      if (end < n && static_cast<unsigned char>(line[end]) == c) ++end;
      kind = TZudazTokenKind::String;
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') {
      end = i + 1;
      while (end < n && IsWordChar(line[end])) ++end;
      kind = ClassifyZudazName(line.substr(i, end - i));
    } else if (IsDigit(c)) {
      if (const size_t length = FloatLength(line, i)) {
        end = i + length;
        kind = TZudazTokenKind::Float;
      } else {
        end = i + 1;
        while (end < n && IsDigit(line[end])) ++end;
        kind = TZudazTokenKind::Integer;
      }
    } else if (c == '/' && next == '*') {
      end = closeComment(i + 2);
      kind = TZudazTokenKind::Comment;
    } else if ((c == '/' && next == '/') || (c == '-' && next == '-')) {
      end = i + 2;
      while (end < n && !IsLineEnd(line[end])) ++end;
      kind = TZudazTokenKind::Comment;
    } else if (IsSymbol(c)) {
      end = i + 1;
      kind = TZudazTokenKind::Symbol;
    }
    if (kind == TZudazTokenKind::Unknown) {
      ++i;
      continue;
    }
    token(kind, i, end - i);
    i = end;
  }
  if (n > unknown) take(TZudazTokenKind::Unknown, unknown, n - unknown);
}

struct TZudazSyntaxToken {
  TZudazTokenKind kind = TZudazTokenKind::Unknown;
  size_t start = 0, length = 0;
};

// The token of the line that covers column (0-based byte offset); none for
// blanks and other bytes no rule takes.
std::optional<TZudazSyntaxToken> ZudazTokenAt(std::string_view line, bool inComment, size_t column);

// The capitalised form of a typed keyword ("let" gives "Let"); compared
// case-sensitively, so "Let" and "letter" have none.
std::optional<std::string_view> ZudazReplacement(std::string_view word);

// The text the compiler reads for an editor's text: a leading UTF-8
// byte-order mark, which other editors write and the ZUDAZ lexer takes for
// an invalid token, becomes three blanks, so every position stays where the
// editor shows it.
std::string ZudazCompilerText(std::string text);
