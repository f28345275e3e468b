#pragma once
// The platform's base exception class and the few run-time helpers that
// the rest of the system takes for granted.
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

// Base of every exception the system raises itself. Message is single-byte text.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }
  void SetMessage(std::string m) { message_ = std::move(m); }
  const char* what() const noexcept override { return message_.c_str(); }
  // Class name of the most derived exception ("EConvertError").
  std::string ClassName() const;

 private:
  std::string message_;
};

// Conversion of text to a value (numbers, GUIDs, dates) failed.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// File could not be opened, read or written.
class EInOutError : public Exception {
 public:
  using Exception::Exception;
};

// Index or argument outside its range.
class EListError : public Exception {
 public:
  using Exception::Exception;
};

// An object asked for an interface it does not support ("Interface not supported").
class EIntfCastError : public Exception {
 public:
  using Exception::Exception;
};

// An object is not of the class a checked cast expects.
class EInvalidCast : public Exception {
 public:
  EInvalidCast() : Exception("Invalid class typecast") {}
  using Exception::Exception;
};

// The silent exception: it ends an operation without a message to the user
// ("Operation aborted"); the crash reporter passes it by.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
  using Exception::Exception;
};

// Floating-point faults of checked arithmetic (FloatDivide), with the
// platform's texts.
class EMathError : public Exception {
 public:
  using Exception::Exception;
};
class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};
class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};
class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
};
// Integer division or remainder by zero.
class EDivByZero : public EMathError {
 public:
  EDivByZero() : EMathError("Division by zero") {}
};
// dividend / divisor; a divisor of 0 raises EZeroDivide, or EInvalidOp when
// the dividend is 0 or NaN as well.
long double FloatDivide(long double dividend, long double divisor);

// ASCII-only case rules (A-Z / a-z); other bytes compare as they are.
// CompareText compares the upper-cased texts: <0, 0 or >0.
int CompareText(const std::string& a, const std::string& b);
bool SameText(const std::string& a, const std::string& b);
std::string UpperCase(const std::string& s);
std::string LowerCase(const std::string& s);
// Hash and equality under SameText's rule, for unordered containers keyed
// by names found in any case (FNV-1a over the upper-cased bytes).
struct TSameTextHash {
  size_t operator()(std::string_view s) const;
};
struct TSameTextEqual {
  bool operator()(std::string_view a, std::string_view b) const;
};

// Blanks and control characters (codes up to 32) removed from both ends / one end.
std::string Trim(const std::string& s);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);

// The value of a hexadecimal digit, -1 for any other character.
constexpr int HexDigitValue(char c) {
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                : -1;
}

// The integer at the start of text as every integer reading here takes it:
// blanks (code 32), an optional sign, "$" or "0x" for hexadecimal, then the
// digits up to the first other character.
struct TIntegerScan {
  uint64_t Magnitude = 0;  // UINT64_MAX with Overflow when the digits go beyond it
  size_t End = 0;          // index after the last digit
  size_t Digits = 0;
  bool Negative = false;
  bool Hex = false;
  bool Overflow = false;
};
TIntegerScan ScanInteger(const std::string& text);

// The whole text as an integer; hexadecimal may spell a negative number as
// its bit pattern ("$FFFFFFFF" is -1). StrToInt raises EConvertError
// "'<text>' is not a valid integer value".
bool TryStrToInt(const std::string& s, int32_t& value);
bool TryStrToInt64(const std::string& s, int64_t& value);
int32_t StrToInt(const std::string& s);
std::string IntToStr(int64_t value);
// The general float text: at most `precision` significant digits (1..18),
// fixed notation for decimal exponents (of d.ddd) from lowestFixed up to
// precision - 1, else "d.dddE+x" / "d.dddE-x"; trailing zeros dropped;
// "NAN", "INF", "-INF" for the values without digits.
std::string FloatToGeneralText(long double value, int precision, int lowestFixed, char decimalSeparator);
// The shortest text that reads back as exactly this value (up to 21
// significant digits), in the general layout with fixed notation for
// exponents -4 to 17: what forms write for a number that must compare equal
// after a round trip. "NAN", "INF", "-INF" and "0" as above.
std::string FloatToExactText(long double value, char decimalSeparator);
// The fixed float text: the value rounded once to at most `precision`
// significant digits (1..18) and to `digits` decimals (0..18), written with
// exactly `digits` decimals ("1.50", "-0.25", "0.00"); a value with more
// whole digits than precision gets the general text instead; "NAN", "INF",
// "-INF" as there.
std::string FloatToFixedText(long double value, int precision, int digits, char decimalSeparator);

// Wide text to and from single-byte text in the system code page (ISO 8859-1
// here); a character above 255 narrows to "?".
std::u16string WidenText(std::string_view text);
std::string NarrowText(std::u16string_view text);

// File names. The path delimiter is "/"; an extension runs from the last "."
// of the file name (after the last "/") and includes it.
constexpr char PathDelim = '/';
std::string ExtractFilePath(const std::string& fileName);  // folder with its "/"
std::string ExtractFileName(const std::string& fileName);
std::string ExtractFileExt(const std::string& fileName);   // ".txt", or empty
// Replaces the extension, or appends ext when the file name has none; ext includes its ".".
std::string ChangeFileExt(const std::string& fileName, const std::string& ext);
std::string IncludeTrailingPathDelimiter(const std::string& path);
bool FileExists(const std::string& fileName);  // a file, not a folder
// Moves a file to a name that must not exist yet, false with errno set
// otherwise (EEXIST when the name is taken). A hard link refuses a taken
// name on every file system that has links; some ignore renameat2's
// no-replace flag, which is used only where links are not supported.
bool RenameNoReplace(const std::string& from, const std::string& to);
// The C library's text for errno (strerror).
std::string SysErrorMessage(int error);

// A C++ type's unqualified name as the source spells it ("TebRegistrar").
std::string TypeNameOf(const std::type_info& ti);
