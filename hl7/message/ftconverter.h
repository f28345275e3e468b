#pragma once
// Conversion between an application value and its form inside an HL7 v2
// message: escape sequences for the delimiters, the formatted-text commands
// (line breaks, skips, fill mode, indentation, centring, highlighting,
// hexadecimal data) and word-wrapping at a line width.
//
//   TFTConverter c("|^~\\&", true, 85);
//   c.Encode("7|8^9");                       // "7\F\8\S\9"
//   c.Decode("a\\.br\\b", false, "Field 5"); // "a" CR LF "b"
//
// Decoded text marks highlighted stretches with code 2 (open) and code 3
// (close). One converter serves one delimiter set and one thread at a time.
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "framework/core/stringbuffer.h"
#include "framework/core/strutils.h"
#include "platform/interface.h"
#include "platform/sysutils.h"

// Errors of a decode; each message ends with " (context)" when the decode
// was given a context, except the last two classes.
class EFTException : public Exception {
 public:
  using Exception::Exception;
};
#define ZUDAZ_FT_EXCEPTION(Name)      \
  class Name : public EFTException {  \
   public:                            \
    using EFTException::EFTException; \
  }
ZUDAZ_FT_EXCEPTION(EFTNewFormatType);
ZUDAZ_FT_EXCEPTION(EFTNothingBetweenEscapeChars);
ZUDAZ_FT_EXCEPTION(EFTCannotIndentToNegativeNumber);
ZUDAZ_FT_EXCEPTION(EFTOnlyForwardLineSkipsAllowed);
ZUDAZ_FT_EXCEPTION(EFTInvalidDataInHexField);
ZUDAZ_FT_EXCEPTION(EFTInvalidTerminalEscapeCodes);
ZUDAZ_FT_EXCEPTION(EFTInvalidSimpleEscapeCode);
ZUDAZ_FT_EXCEPTION(EFTInvalidEscapeSequence);
ZUDAZ_FT_EXCEPTION(EFTInvalidFormatCode);
#undef ZUDAZ_FT_EXCEPTION

class TFTConverter : public TObject {
 public:
  // delimiters: field, component, repetition, escape and subcomponent
  // characters in that order; shorter than 5 characters means "|^~\&".
  TFTConverter(const std::string& delimiters, bool highlight, int32_t lineWidth);

  // The encoded form of an application value. CR, LF and CR LF each become
  // one line-break command; TAB becomes blanks up to the next column of 8
  // (columns count UTF-8 characters).
  std::string Encode(std::string_view text);
  // The encoded form of bytes that must come back unchanged (a document
  // stored as text): the delimiters and the escape character escaped, every
  // byte below 32 (CR, LF and TAB among them) as hexadecimal data, so Decode
  // without wrapping gives every byte back but NUL, which it drops. A text of
  // just the HL7 null ("\"\"") is hexadecimal data as well.
  std::string EncodeBytes(std::string_view bytes) const;
  // The application value of an encoded text; wrap word-wraps at the line
  // width, counted in UTF-8 characters, and never breaks inside one.
  // Raises the EFT exceptions above.
  std::string Decode(std::string_view text, bool wrap, const std::string& context) {
    if (DecodesUnchanged(text, wrap)) return std::string(text);  // most values: nothing to set up
    return DecodeEscaped(text, wrap, context);
  }
  // True when Decode would hand text back as it is (no escape character,
  // shorter than the width in force, not the HL7 null): callers skip making
  // a context for such texts.
  bool DecodesUnchanged(std::string_view text, bool wrap) const {
    const size_t width = wrap ? static_cast<size_t>(lineWidth_ < 0 ? 0 : lineWidth_) : INT32_MAX;
    return text.size() < width && !(text.size() == 2 && text[0] == '"' && text[1] == '"') &&
           (text.empty() || std::memchr(text.data(), escapeChar_, text.size()) == nullptr);
  }

  // Forced routes, for tests and measurements of the decoder itself.
  std::string DecodeSimple(std::string_view text, const std::string& context);
  std::string DecodeFormatted(std::string_view text, bool wrap, const std::string& context);

  int32_t LineWidth() const { return lineWidth_; }

 private:
  static constexpr size_t kCodeCount = 19;
  enum TCode : int {
    fcSP, fcBR, fcFI, fcNF, fcIN, fcTI, fcSK, fcCE, fcH, fcE, fcS, fcT, fcR, fcF, fcN, fcX, fcZ, fcC, fcM
  };
  static int FindCode(std::string_view code);  // -1 when unknown
  // The letter of the escape sequence of a special character.
  char EscapeLetter(char c) const;

  // Sets the width in force for one decode; restored when the result goes.
  auto WidthFor(bool wrap);

  std::string DecodeEscaped(std::string_view text, bool wrap, const std::string& context);
  std::string Routed(std::string_view text, bool wrap, const std::string& context);
  std::string SimpleDecode(std::string_view text);
  std::string FormattedDecode(std::string_view text);
  void HandleEscape();
  void RunCommand(int code, int32_t argument);
  void PlaceChar(char c);
  void WrapLine();
  void NewLine(bool measure);
  // The characters of lineBuffer_ (its bytes less their continuation bytes).
  size_t LineChars() const { return lineBuffer_.Length() - lineExtra_; }
  // After lineBuffer_ was cut: counts its continuation bytes afresh.
  void RecountLine();
  // Raises EFTException once the decoded text outgrows its bound.
  void CheckGrowth() const;

  int32_t lineWidth_;
  char escapeChar_;
  TStringBuffer lineBuffer_{10, 256};
  size_t lineExtra_ = 0;  // UTF-8 continuation bytes in lineBuffer_
  size_t position_ = 0;  // 0-based reading position in text_
  bool fill_ = true;
  bool centreNext_ = false;
  std::string_view text_;
  int32_t count_ = 0;
  int32_t indent_ = 0;
  int32_t hangIndent_ = 0;
  char fieldSep_, repetitionSep_, componentSep_, subComponentSep_;
  bool centreCurrent_ = false;
  bool highlight_;
  bool wrapping_ = false;
  TCharSet specialChars_;
  TCharSet encodeStops_;  // special characters, CR, LF and TAB
  std::string contextText_;
  TStringBuffer output_{10, 4096};
};

// The text without the characters with codes 2, 3, 14, 15, 16, 17 and 18.
std::string StripFTControlChars(const std::string& text);
// Drops an opening marker while a stretch is open and a closing one while
// none is; a stretch still open at the end stays open.
std::string BalanceFTHighlightMarkers(const std::string& text);
