#include "hl7/message/ftconverter.h"

#include "framework/core/restoreonexit.h"

#include <array>
#include <climits>
#include <cstring>

namespace {

constexpr char kHighlightOn = 2;
constexpr char kHighlightOff = 3;
constexpr const char* kDefaultDelimiters = "|^~\\&";

// Index order is the command order of the decoder's TCode.
constexpr std::array<std::string_view, 19> kFormatCodes = {"SP", "BR", "FI", "NF", "IN", "TI", "SK",
                                                           "CE", "H",  "E",  "S",  "T",  "R",  "F",
                                                           "N",  "X",  "Z",  "C",  "M"};

bool IsBreakChar(char c) { return c == ' ' || c == ',' || c == '-' || c == '.'; }

// Formatting commands multiply text (an indentation repeats on every later
// line, a line skip repeats the indentation), so a decode stops at this many
// times its input, plus one command's worth.
constexpr size_t kMostGrowth = 64;
constexpr int32_t kMostBlanksOrLines = 4096;

}  // namespace

// The width in force for one decode: the largest value when not wrapping.
// The constructor's width is back when the decode leaves, also by an exception.
auto TFTConverter::WidthFor(bool wrap) {
  wrapping_ = wrap;
  return TRestoreOnExit([this](int32_t w) { lineWidth_ = w; }, lineWidth_, wrap ? lineWidth_ : INT32_MAX);
}

TFTConverter::TFTConverter(const std::string& delimiters, bool highlight, int32_t lineWidth)
    : lineWidth_(lineWidth), highlight_(highlight) {
  const std::string d = delimiters.size() < 5 ? kDefaultDelimiters : delimiters;
  fieldSep_ = d[0];
  componentSep_ = d[1];
  repetitionSep_ = d[2];
  escapeChar_ = d[3];
  subComponentSep_ = d[4];
  for (char c : {kHighlightOn, kHighlightOff, escapeChar_, fieldSep_, componentSep_, repetitionSep_, subComponentSep_})
    specialChars_.set(static_cast<unsigned char>(c));
  encodeStops_ = specialChars_;
  for (char c : {'\r', '\n', '\t'}) encodeStops_.set(static_cast<unsigned char>(c));
}

int TFTConverter::FindCode(std::string_view code) {
  for (size_t i = 0; i < kFormatCodes.size(); ++i)
    if (kFormatCodes[i] == code) return static_cast<int>(i);
  return -1;
}

// ---- Encode --------------------------------------------------------------

std::string TFTConverter::Encode(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && !CharInSet(text[i], encodeStops_)) ++i;
  if (i == text.size()) return std::string(text);

  output_.Reset(text.size() + 100, 256);
  output_.Append(text.data(), i);
  // Continuation bytes since the last line break: a tab stop is a column of characters.
  size_t extra = 0;
  for (size_t k = 0; k < i; ++k) extra += IsUtf8Continuation(text[k]) ? 1 : 0;
  const auto escaped = [this](const char* body, size_t n) {
    output_.AppendChar(escapeChar_);
    output_.Append(body, n);
    output_.AppendChar(escapeChar_);
  };
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // CR LF is one break; a lone CR or a lone LF is one each.
      if (c == '\n' && i > 0 && text[i - 1] == '\r') continue;
      escaped(".br", 3);
      output_.SetMark();
      extra = 0;
    } else if (CharInSet(c, specialChars_)) {
      const char letter = EscapeLetter(c);
      escaped(&letter, 1);
    } else if (c == '\t') {
      const size_t blanks = 8 - (output_.LengthSinceMark() - extra) % 8;
      for (size_t k = 0; k < blanks; ++k) output_.AppendChar(' ');
    } else {
      output_.AppendChar(c);
      if (IsUtf8Continuation(c)) ++extra;
    }
  }
  std::string result = output_.GetText();
  output_.Reset(56, 256);
  return result;
}

char TFTConverter::EscapeLetter(char c) const {
  if (c == kHighlightOn) return 'H';
  if (c == kHighlightOff) return 'N';
  if (c == escapeChar_) return 'E';
  if (c == componentSep_) return 'S';
  if (c == subComponentSep_) return 'T';
  if (c == fieldSep_) return 'F';
  return 'R';
}

std::string TFTConverter::EncodeBytes(std::string_view bytes) const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto isControl = [](char c) { return static_cast<unsigned char>(c) < 32; };
  std::string out;
  out.reserve(bytes.size() + 16);
  const auto hexRun = [&](std::string_view run) {
    out += escapeChar_;
    out += 'X';
    for (char b : run) {
      out += kHex[static_cast<unsigned char>(b) >> 4];
      out += kHex[static_cast<unsigned char>(b) & 15];
    }
    out += escapeChar_;
  };
  if (bytes == "\"\"") {
    hexRun(bytes);
    return out;
  }
  for (size_t i = 0; i < bytes.size();) {
    const char c = bytes[i];
    if (isControl(c)) {
      // A run of control bytes (a CR LF) is one hexadecimal escape.
      size_t end = i;
      while (end < bytes.size() && isControl(bytes[end])) ++end;
      hexRun(bytes.substr(i, end - i));
      i = end;
      continue;
    }
    if (CharInSet(c, specialChars_)) {
      out += escapeChar_;
      out += EscapeLetter(c);
      out += escapeChar_;
    } else {
      out += c;
    }
    ++i;
  }
  return out;
}

// ---- Decode routing ------------------------------------------------------

std::string TFTConverter::DecodeEscaped(std::string_view text, bool wrap, const std::string& context) {
  contextText_ = context.empty() ? std::string() : " (" + context + ")";
  const auto width = WidthFor(wrap);
  std::string result = Routed(text, wrap, context);
  if (result == "\"\"") result.clear();
  return result;
}

std::string TFTConverter::Routed(std::string_view text, bool wrap, const std::string& context) {
  if (text.empty() || (text.size() == 1 && text[0] == escapeChar_) || text == "\"\"") return {};
  const bool hasEscape = std::memchr(text.data(), escapeChar_, text.size()) != nullptr;
  if (!hasEscape && text.size() < static_cast<size_t>(lineWidth_)) return std::string(text);
  if (text.size() < 80) {
    bool simple = true;
    for (size_t i = 0; simple && i + 1 < text.size(); ++i) {
      if (text[i] != escapeChar_) continue;
      const char n = text[i + 1];
      simple = !(n == '.' || n == 'X' || n == 'Z' || n == 'C' || n == 'M');
    }
    if (simple) return SimpleDecode(text);
  }
  return FormattedDecode(text);
}

std::string TFTConverter::DecodeSimple(std::string_view text, const std::string& context) {
  contextText_ = context.empty() ? std::string() : " (" + context + ")";
  return SimpleDecode(text);
}

std::string TFTConverter::DecodeFormatted(std::string_view text, bool wrap, const std::string& context) {
  contextText_ = context.empty() ? std::string() : " (" + context + ")";
  const auto width = WidthFor(wrap);
  return FormattedDecode(text);
}

// ---- Simple decoder ------------------------------------------------------

std::string TFTConverter::SimpleDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t p = 0; p < text.size();) {
    const char c = text[p];
    if (c != escapeChar_) {
      out.push_back(c);
      ++p;
      continue;
    }
    if (p + 2 >= text.size() || text[p + 2] != escapeChar_)
      throw EFTInvalidTerminalEscapeCodes("Invalid terminal excape codes" + contextText_);
    switch (UpCaseAscii(text[p + 1])) {
      case 'H': out.push_back(kHighlightOn); break;
      case 'E': out.push_back(escapeChar_); break;
      case 'S': out.push_back(componentSep_); break;
      case 'T': out.push_back(subComponentSep_); break;
      case 'R': out.push_back(repetitionSep_); break;
      case 'F': out.push_back(fieldSep_); break;
      case 'N': out.push_back(kHighlightOff); break;
      default: throw EFTInvalidSimpleEscapeCode("Invalid simple escape code" + contextText_);
    }
    p += 3;
  }
  return out;
}

// ---- Formatting decoder --------------------------------------------------

std::string TFTConverter::FormattedDecode(std::string_view text) {
  text_ = text;
  centreCurrent_ = false;
  output_.Reset(4096, 4096);
  lineBuffer_.Reset(256, 256);
  lineExtra_ = 0;
  position_ = 0;
  indent_ = 0;
  count_ = 0;
  fill_ = true;
  centreNext_ = false;
  hangIndent_ = 0;

  while (position_ < text_.size()) {
    const char c = text_[position_];
    if (c == escapeChar_) HandleEscape();
    else if (static_cast<unsigned char>(c) >= 32) PlaceChar(c);
    ++position_;
  }
  const std::string line = lineBuffer_.CopyText();
  if (!(indent_ > 0 && line == Spaces(indent_))) output_.Append(line);
  std::string result = output_.GetText();
  output_.Reset(10, 4096);
  text_ = {};
  return result;
}

void TFTConverter::HandleEscape() {
  const size_t start = position_ + 1;
  const size_t close = text_.find(escapeChar_, start);
  if (close == std::string_view::npos) {
    // No closing escape character: the rest is ordinary text, escape included.
    for (; position_ < text_.size(); ++position_)
      if (static_cast<unsigned char>(text_[position_]) >= 32) PlaceChar(text_[position_]);
    return;
  }
  position_ = close;  // the main loop steps past it
  if (close == start) return;
  std::string body(text_.substr(start, close - start));
  for (char& ch : body) ch = UpCaseAscii(ch);

  std::string code;
  int32_t argument = 0;
  const char first = body[0];
  if (first == 'X') {
    // Hexadecimal data: each pair of digits is one byte, so multi-byte
    // characters and CR LF come through whole.
    if (body.size() % 2 == 0) throw EFTInvalidDataInHexField("Invalid data in Hex Field" + contextText_);
    for (size_t i = 1; i < body.size(); i += 2) {
      const int high = HexDigitValue(body[i]), low = HexDigitValue(body[i + 1]);
      if (high < 0 || low < 0) throw EFTInvalidDataInHexField("Invalid data in Hex Field" + contextText_);
      if (const char byte = static_cast<char>(high * 16 + low)) PlaceChar(byte);
    }
    CheckGrowth();
    return;
  }
  if (first == 'C' || first == 'M' || first == 'Z') {
    code.assign(1, first);
    uint32_t value = 0;
    for (size_t i = 1; i < body.size(); ++i) {
      const char h = body[i];
      const int digit = HexDigitValue(h);
      if (digit < 0) throw EFTInvalidDataInHexField("Invalid data in Hex Field" + contextText_);
      value = value * 16 + static_cast<uint32_t>(digit);  // the argument is ignored
    }
    argument = static_cast<int32_t>(value & 0x7FFFFFFF);
  } else {
    std::string number;
    for (char ch : body) {
      if (ch >= 'A' && ch <= 'Z') code.push_back(ch);
      else if (ch == '+' || ch == '-' || (ch >= '0' && ch <= '9')) number.push_back(ch);
      else if (ch != '.') throw EFTInvalidEscapeSequence(std::string("Invalid escape sequence found \"\\") + ch + "\"");
    }
    argument = number.empty() ? 1 : StrToIntSafe(number, 1);
  }
  const int index = FindCode(code);
  if (index < 0) throw EFTInvalidFormatCode("Invalid escape sequence format code \"." + code + "\"");
  RunCommand(index, argument);
}

void TFTConverter::RunCommand(int code, int32_t n) {
  // Blanks and line skips are made one by one: a count no text needs
  // (".in+1891499047") would take gigabytes, so it is refused.
  if ((code == fcSP || code == fcIN || code == fcTI || code == fcSK) &&
      (n > kMostBlanksOrLines || n < -kMostBlanksOrLines))
    throw EFTException("Formatting count too large (" + std::to_string(n) + ")" + contextText_);
  switch (code) {
    case fcSP: {
      if (n < 1) throw EFTOnlyForwardLineSkipsAllowed("Only forward line skips are allowed" + contextText_);
      const int32_t column = count_;
      for (int32_t i = 0; i < n; ++i) NewLine(true);
      while (count_ < column) PlaceChar(' ');
      break;
    }
    case fcBR: NewLine(true); break;
    case fcFI: fill_ = true; break;
    case fcNF: fill_ = false; break;
    case fcIN:
      if (n > 0) {
        if (indent_ + n > kMostBlanksOrLines)
          throw EFTException("Indentation too large (" + std::to_string(indent_ + n) + ")" + contextText_);
        // Deeper than the line is wide would only repeat blanks on every line.
        const int32_t deeper = std::min(indent_ + n, std::max(lineWidth_, 0)) - indent_;
        if (deeper <= 0) break;
        indent_ += deeper;
        if (count_ == 0) lineBuffer_.Append(Spaces(deeper));
      } else {
        if (static_cast<int64_t>(lineBuffer_.Length()) < -static_cast<int64_t>(n))
          throw EFTCannotIndentToNegativeNumber("You cannot indent to a negative number" + contextText_);
        if (indent_ + n < -kMostBlanksOrLines)
          throw EFTException("Indentation too large (" + std::to_string(indent_ + n) + ")" + contextText_);
        indent_ += n;
      }
      break;
    case fcTI:
      if (count_ != 0) break;
      if (n > 0) {
        lineBuffer_.Append(Spaces(n));
      } else {
        const size_t drop = static_cast<size_t>(-static_cast<int64_t>(n));
        lineBuffer_.SetLength(drop >= lineBuffer_.Length() ? 0 : lineBuffer_.Length() - drop);
        RecountLine();
      }
      break;
    case fcSK: lineBuffer_.Append(Spaces(n)); break;
    case fcCE:
      centreNext_ = true;
      NewLine(true);
      break;
    case fcH:
      if (highlight_) PlaceChar(kHighlightOn);
      break;
    case fcE: PlaceChar(escapeChar_); break;
    case fcS: PlaceChar(componentSep_); break;
    case fcT: PlaceChar(subComponentSep_); break;
    case fcR: PlaceChar(repetitionSep_); break;
    case fcF: PlaceChar(fieldSep_); break;
    case fcN:
      if (highlight_) PlaceChar(kHighlightOff);
      break;
    case fcZ:
    case fcC:
    case fcM: break;
    default: throw EFTNewFormatType("New Format Type - update code!" + contextText_);
  }
  CheckGrowth();
}

void TFTConverter::CheckGrowth() const {
  if (output_.Length() + lineBuffer_.Length() > kMostGrowth * text_.size() + kMostBlanksOrLines)
    throw EFTException("Formatted text too large for its input" + contextText_);
}

void TFTConverter::PlaceChar(char c) {
  // A width no wider than the indentation (or none at all, under a negative
  // indentation) leaves no room a wrap could make: every new line would
  // start full and wrap again, so such lines run on. A continuation byte
  // stays with its character: a break before it would split the character.
  if (fill_ && c != ' ' && !IsUtf8Continuation(c) && lineWidth_ > std::max(indent_, 0) &&
      LineChars() >= static_cast<size_t>(lineWidth_)) {
    WrapLine();
    // A line that is still full holds only its indentation: wrapping again
    // would never end, so the character goes past the width.
    if (LineChars() < static_cast<size_t>(lineWidth_)) {
      PlaceChar(c);
      return;
    }
  }
  lineBuffer_.AppendChar(c);
  if (IsUtf8Continuation(c)) ++lineExtra_;
  else ++count_;
}

void TFTConverter::RecountLine() {
  lineExtra_ = lineBuffer_.Length() - Utf8Length(lineBuffer_.CopyText());
}

void TFTConverter::WrapLine() {
  const std::string line = lineBuffer_.CopyText();
  // Columns are characters: width and the earliest break are byte offsets
  // of character starts, so the break never falls inside a character.
  const size_t width = Utf8Offset(line, static_cast<size_t>(lineWidth_));
  const size_t earliest = Utf8Offset(line, 40) + 1;
  size_t breakColumn = 0;
  // A break inside the indentation would carry the whole text to a line that
  // starts the same way, so breaks are looked for after it.
  const size_t indent = static_cast<size_t>(std::max(indent_, 0));
  for (size_t column = width; column >= earliest && column > indent && breakColumn == 0; --column)
    if (IsBreakChar(line[column - 1])) breakColumn = column;
  if (breakColumn == 0) breakColumn = width;

  const std::string carried = line.substr(breakColumn);
  lineBuffer_.SetLength(breakColumn);
  RecountLine();
  NewLine(false);
  if (static_cast<int64_t>(indent) + hangIndent_ + static_cast<int64_t>(Utf8Length(carried)) < lineWidth_)
    for (int32_t i = 0; i < hangIndent_; ++i) PlaceChar(' ');
  for (char c : carried) PlaceChar(c);
}

void TFTConverter::NewLine(bool measure) {
  if (measure) {
    int32_t blanks = 0;
    for (size_t p = position_ + 1; p < text_.size() && text_[p] == ' ' && blanks < 20; ++p) ++blanks;
    hangIndent_ = blanks;
  }
  // Centring needs a real width; without wrapping the line stays as it is.
  const int64_t room = static_cast<int64_t>(lineWidth_) - static_cast<int64_t>(LineChars());
  if (centreCurrent_ && wrapping_ && room > 1) output_.Append(Spaces(static_cast<int32_t>(room / 2)));
  output_.Append(lineBuffer_.CopyText());
  output_.Append("\r\n", 2);
  lineBuffer_.Reset(256, 256);
  lineExtra_ = 0;
  if (indent_ > 0) lineBuffer_.Append(Spaces(indent_));
  CheckGrowth();
  centreCurrent_ = centreNext_;
  centreNext_ = false;
  count_ = 0;
}

// ---- Highlight markers ---------------------------------------------------

std::string StripFTControlChars(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (!(c == 2 || c == 3 || (c >= 14 && c <= 18))) out.push_back(c);
  return out;
}

std::string BalanceFTHighlightMarkers(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool open = false;
  for (char c : text) {
    if (c == kHighlightOn) {
      if (open) continue;
      open = true;
    } else if (c == kHighlightOff) {
      if (!open) continue;
      open = false;
    }
    out.push_back(c);
  }
  return out;
}
