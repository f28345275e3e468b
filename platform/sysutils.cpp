/*
 * Supplies text, number, file-name and GUID helpers. Case folding works on single bytes and
 * touches only ASCII letters, so it does not depend on the locale. Integer parsing runs through
 * ScanInteger, whose result WholeInteger checks against the wanted width. Float output mostly
 * obtains decimal digits and an exponent first and then lays them out as general or fixed text.
 * The state kept between calls is the cache of type names and one random generator per thread.
 */
#include "platform/sysutils.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <typeindex>
#include <unordered_map>

#include "platform/guid.h"
#include "platform/nodestructor.h"

// Looks the name up under the lock, demangles outside it, then locks again to store. Two threads
// may both work out a new type's name; emplace keeps the first entry, and both hold the same text.
std::string TypeNameOf(const std::type_info& ti) {
  // Class names are asked for each exception and log line: each type is
  // demangled once. Never destroyed: names are asked while the process ends.
  struct TNames {
    std::mutex lock;  // guards map
    std::unordered_map<std::type_index, std::string> map;
  };
  static TNoDestructor<TNames> names;
  {
    std::lock_guard<std::mutex> g(names->lock);
    if (auto found = names->map.find(std::type_index(ti)); found != names->map.end()) return found->second;
  }
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(ti.name(), nullptr, nullptr, &status),
                                           std::free);
  // When demangling fails, the raw type name goes through the same trimming and is cached too.
  std::string name = (status == 0 && d) ? d.get() : ti.name();
  // Drop template arguments and namespaces: "ns::TFoo<int>" -> "TFoo".
  if (auto lt = name.find('<'); lt != std::string::npos) name.erase(lt);
  // Must follow the removal of the arguments: in "ns::TFoo<ns::TBar>" the last "::" would
  // otherwise be the one before TBar.
  if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  std::lock_guard<std::mutex> g(names->lock);
  names->map.emplace(std::type_index(ti), name);
  return name;
}

std::string Exception::ClassName() const { return TypeNameOf(typeid(*this)); }

std::string TGUID::ToString() const {
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", D1, D2, D3, D4[0],
                D4[1], D4[2], D4[3], D4[4], D4[5], D4[6], D4[7]);
  return buf;
}

TGUID TGUID::FromString(const std::string& text) {
  auto bad = [&]() { return EConvertError("'" + text + "' is not a valid GUID value"); };
  // The length comes first, since the loops below read 38 characters: two braces, 32 hex digits
  // and four dashes.
  if (text.size() != 38) throw bad();
  char s[39];
  for (int i = 0; i < 38; ++i) s[i] = text[i];
  s[38] = 0;
  for (int i = 1; i < 37; ++i) {
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (s[i] != '-') throw bad();
    } else if (!std::isxdigit(static_cast<unsigned char>(s[i]))) {
      throw bad();
    }
  }
  if (s[0] != '{' || s[37] != '}') throw bad();
  return MakeGUID(s);
}

TGUID CreateGUID() {
  // One generator per thread, seeded from the system's entropy source: GUIDs
  // made on different threads at the same moment must still differ.
  thread_local std::mt19937_64 engine = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  const uint64_t high = engine();
  const uint64_t low = engine();
  TGUID g;
  g.D1 = static_cast<uint32_t>(high >> 32);
  g.D2 = static_cast<uint16_t>(high >> 16);
  // Bits 12 to 15 of high are dropped to make room for the version: a low word of 0xABCD becomes
  // 0x4BCD.
  g.D3 = static_cast<uint16_t>((high & 0x0FFF) | 0x4000);  // version 4
  for (int i = 0; i < 8; ++i) g.D4[i] = static_cast<uint8_t>(low >> (56 - 8 * i));
  // Keeps six random bits and forces the top two to binary 10: 0xFF becomes 0xBF.
  g.D4[0] = static_cast<uint8_t>((g.D4[0] & 0x3F) | 0x80);  // RFC 4122 variant
  return g;
}

namespace {
// Bytes of 128 and above, such as those of UTF-8 sequences, pass unchanged.
char Up(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
char Low(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
// Control characters count as blank too. The cast keeps bytes above 127, negative where char is
// signed, from counting.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
}  // namespace

// Orders by upper-cased bytes read as unsigned; when one text is a prefix of the other, the
// shorter comes first. As letters fold to upper case, "_" (95) sorts after them: "a_" follows
// "ab".
int CompareText(const std::string& a, const std::string& b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(Up(a[i])), y = static_cast<unsigned char>(Up(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameText(const std::string& a, const std::string& b) { return a.size() == b.size() && CompareText(a, b) == 0; }

std::string UpperCase(const std::string& s) {
  std::string r(s);
  for (char& c : r) c = Up(c);
  return r;
}

std::string LowerCase(const std::string& s) {
  std::string r(s);
  for (char& c : r) c = Low(c);
  return r;
}

// Mixes upper-cased bytes so that texts TSameTextEqual calls equal get the same hash, as an
// unordered container requires. A change to the folding must be made in both.
size_t TSameTextHash::operator()(std::string_view s) const {
  uint64_t h = 14695981039346656037ull;
  for (char c : s) {
    h ^= static_cast<unsigned char>(Up(c));
    h *= 1099511628211ull;
  }
  return static_cast<size_t>(h);
}

bool TSameTextEqual::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Up(a[i]) != Up(b[i])) return false;
  return true;
}

std::string TrimLeft(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

std::string TrimRight(const std::string& s) {
  size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return s.substr(0, n);
}

std::string Trim(const std::string& s) { return TrimRight(TrimLeft(s)); }

// Reads leading spaces, a sign, a $ or 0x prefix and then digits, stopping at the first other
// character. It rejects nothing itself: the caller judges Digits, End and Overflow. For " -12ab"
// it gives Negative, Magnitude 12, Digits 2 and End 4.
TIntegerScan ScanInteger(const std::string& text) {
  TIntegerScan r;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) r.Negative = text[i++] == '-';
  if (i < text.size() && text[i] == '$') {
    r.Hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    r.Hex = true;
    i += 2;
  }
  const unsigned base = r.Hex ? 16 : 10;
  for (; i < text.size(); ++i) {
    const int d = r.Hex ? HexDigitValue(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (d < 0) break;
    ++r.Digits;
    // Tests before multiplying, so the product cannot wrap. After an overflow the scan goes on,
    // and End still lands after the last digit.
    if (r.Magnitude > (UINT64_MAX - static_cast<unsigned>(d)) / base) {
      r.Overflow = true;
      r.Magnitude = UINT64_MAX;
    } else if (!r.Overflow) {
      r.Magnitude = r.Magnitude * base + static_cast<unsigned>(d);
    }
  }
  r.End = i;
  return r;
}

namespace {
// The whole text as a signed value of `bits` bits (32 or 64).
bool WholeInteger(const std::string& s, unsigned bits, int64_t& value) {
  const TIntegerScan r = ScanInteger(s);
  if (r.Digits == 0 || r.End != s.size() || r.Overflow) return false;
  // 128 bits leave room for 2^64 and for the negation below.
  const __int128 span = static_cast<__int128>(1) << bits;
  const __int128 lowest = -(span / 2), highest = span / 2 - 1;
  __int128 v = r.Magnitude;
  // A decimal magnitude may reach span / 2, which the lowest value needs: -2147483648 has the
  // magnitude 2147483648, one above the highest. Without the sign that text fails the last range
  // test.
  if (v > (r.Hex ? span - 1 : span / 2)) return false;
  // Hex digits name a bit pattern: at 32 bits $FFFFFFFF is 4294967295, and less 2^32 that is -1.
  // The sign applies afterwards, so -$FFFFFFFF gives 1.
  if (r.Hex && v > highest) v -= span;
  if (r.Negative) v = -v;
  if (v < lowest || v > highest) return false;
  value = static_cast<int64_t>(v);
  return true;
}
}  // namespace

bool TryStrToInt(const std::string& s, int32_t& value) {
  int64_t v = 0;
  if (!WholeInteger(s, 32, v)) return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool TryStrToInt64(const std::string& s, int64_t& value) { return WholeInteger(s, 64, value); }

int32_t StrToInt(const std::string& s) {
  int32_t v = 0;
  if (!TryStrToInt(s, v)) throw EConvertError("'" + s + "' is not a valid integer value");
  return v;
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

namespace {
// Position of the extension's "." in the file name, or npos.
size_t ExtDot(const std::string& f) {
  // Searches for both characters at once, so a dot in a folder's name does not count: in
  // "/a.d/file" the last match is the delimiter.
  const size_t p = f.find_last_of(std::string(".") + PathDelim);
  return p != std::string::npos && f[p] == '.' ? p : std::string::npos;
}
}  // namespace

std::string ExtractFilePath(const std::string& fileName) {
  const size_t p = fileName.rfind(PathDelim);
  return p == std::string::npos ? std::string() : fileName.substr(0, p + 1);
}

std::string ExtractFileName(const std::string& fileName) {
  const size_t p = fileName.rfind(PathDelim);
  return p == std::string::npos ? fileName : fileName.substr(p + 1);
}

std::string ExtractFileExt(const std::string& fileName) {
  const size_t p = ExtDot(fileName);
  return p == std::string::npos ? std::string() : fileName.substr(p);
}

std::string ChangeFileExt(const std::string& fileName, const std::string& ext) {
  // Without an extension ExtDot gives npos, and substr keeps the whole name. ext must bring its
  // own dot.
  return fileName.substr(0, ExtDot(fileName)) + ext;
}

std::string IncludeTrailingPathDelimiter(const std::string& path) {
  return !path.empty() && path.back() == PathDelim ? path : path + PathDelim;
}

bool FileExists(const std::string& fileName) {
  struct stat st {};
  return !fileName.empty() && ::stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  // link fails with EEXIST when the new name is taken, so an existing file is not replaced. For a
  // moment the file has both names.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  // Only errors that can mean hard links are not available go on to renameat2; for others, EEXIST
  // included, errno stays for the caller.
  if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS) return false;
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) {  // narrows the window where the flag is ignored
    errno = EEXIST;
    return false;
  }
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

std::string SysErrorMessage(int error) { return std::strerror(error); }

long double FloatDivide(long double dividend, long double divisor) {
  if (divisor == 0) {
    // 0/0 and NaN/0 have no meaningful quotient, while other dividends, infinity included, count
    // as division by zero.
    if (dividend == 0 || std::isnan(dividend)) throw EInvalidOp();
    throw EZeroDivide();
  }
  return dividend / divisor;
}

namespace {
// The general layout of d.ddd * 10^exponent (digits without trailing zeros,
// at most 24): fixed notation for exponents from lowestFixed up to
// fixedBelow - 1, else "d.dddE<exponent>".
std::string GeneralLayout(bool negative, const char* digits, int count, int exponent, int lowestFixed, int fixedBelow,
                          char sep) {
  std::string out;
  if (negative) out += '-';
  // With the digits 125, exponent 3 gives 1250, 0 gives 1.25 and -3 gives 0.00125; an exponent
  // outside the range gives a form such as 1.25E20.
  if (exponent >= lowestFixed && exponent < fixedBelow) {
    if (exponent < 0) {
      out += '0';
      out += sep;
      out.append(static_cast<size_t>(-exponent - 1), '0');
      out.append(digits, static_cast<size_t>(count));
    } else {
      const int whole = exponent + 1;
      for (int i = 0; i < whole; ++i) out += i < count ? digits[i] : '0';
      if (count > whole) {
        out += sep;
        out.append(digits + whole, static_cast<size_t>(count - whole));
      }
    }
  } else {
    out += digits[0];
    if (count > 1) {
      out += sep;
      out.append(digits + 1, static_cast<size_t>(count - 1));
    }
    out += 'E';
    out += std::to_string(exponent);
  }
  return out;
}

// Lays out the scientific text std::to_chars wrote ("-d.ddde+x").
std::string LayoutScientific(const char* p, const char* end, int lowestFixed, int fixedBelow, char sep) {
  // "-1.2500e+03" yields a minus, the digits 125 and the exponent 3, which GeneralLayout can turn
  // into -1250.
  const bool negative = *p == '-';
  if (negative) ++p;
  char digits[32];
  int count = 0;
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.' && count < static_cast<int>(sizeof digits)) digits[count++] = *p;
  while (count > 1 && digits[count - 1] == '0') --count;
  int exponent = 0;  // value = d.ddd * 10^exponent
  if (p < end) ++p;  // the "e"
  // std::from_chars accepts a minus but no plus.
  if (p < end && *p == '+') ++p;
  std::from_chars(p, end, exponent);
  return GeneralLayout(negative, digits, count, exponent, lowestFixed, fixedBelow, sep);
}
}  // namespace

std::string FloatToGeneralText(long double value, int precision, int lowestFixed, char sep) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  // The upper bound keeps limit at 10^18 or less, so whole numbers below it fit int64_t.
  precision = std::clamp(precision, 1, 18);
  long double limit = 1;
  for (int i = 0; i < precision; ++i) limit *= 10;
  if (std::fabs(value) < limit && value == std::trunc(value)) {  // the common whole numbers, exactly
    char buf[24];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(value)).ptr);
  }
  // d.ddde+x with `precision` significant digits, rounded once.
  char sci[64];
  // Rounding comes before the layout is chosen: 999.96 at precision 4 becomes 1.000e+03, whose
  // exponent 3 still counts as fixed, giving 1000.
  const auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, precision - 1);
  return LayoutScientific(sci, res.ptr, lowestFixed, precision, sep);
}

std::string FloatToExactText(long double value, char sep) {
  if (!std::isfinite(value) || value == 0) return FloatToGeneralText(value, 18, -4, sep);
  // Without a precision, std::to_chars writes the fewest digits that read
  // back as this very value.
  char sci[64];
  const auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
  return LayoutScientific(sci, res.ptr, -4, 18, sep);
}

std::u16string WidenText(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  // Through unsigned char, 0xE9 becomes 0x00E9 rather than 0xFFE9 where char is signed.
  for (char c : text) out += static_cast<char16_t>(static_cast<unsigned char>(c));
  return out;
}

std::string NarrowText(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  // Units from 256 up cannot be kept, so a surrogate pair becomes two question marks.
  for (char16_t c : text) out += c < 256 ? static_cast<char>(c) : '?';
  return out;
}

namespace {
// The decimal digits of |value| rounded half up to `count` significant
// digits (1..18) and the decimal exponent of the first one. Forty digits
// first: a long double nearest a tie differs from it within them, so the
// second rounding is the only one that matters.
void SignificantDigits(long double value, int count, std::string& digits, int& exponent) {
  char sci[80];
  const auto res = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific, 39);
  const char* p = sci;
  digits.clear();
  for (; p < res.ptr && *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  exponent = std::atoi(std::string(p + 1, static_cast<const char*>(res.ptr)).c_str());
  // digits holds 40 characters here and count is at most 18, so the index is valid. The digit
  // after the cut decides: 2.5 to one digit gives 3.
  const bool up = digits[static_cast<size_t>(count)] >= '5';
  digits.resize(static_cast<size_t>(count));
  if (!up) return;
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');  // 9.99 -> 10.0: one more whole digit
  digits.pop_back();
  ++exponent;
}
}  // namespace

// Writes exactly digits decimals but at most precision significant digits; places beyond those are
// zeros. At precision 18, 1234.5678 with two decimals has exponent 3, so 3 + 1 + 2 = 6 digits are
// kept, 123457, and the text is 1234.57.
std::string FloatToFixedText(long double value, int precision, int digits, char sep) {
  if (!std::isfinite(value)) return FloatToGeneralText(value, precision, -4, sep);
  precision = std::clamp(precision, 1, 18);
  digits = std::clamp(digits, 0, 18);
  std::string sig;
  int exponent = 0;
  int significant = 0;
  if (value != 0) {
    SignificantDigits(value, 18, sig, exponent);
    if (exponent >= precision) return FloatToGeneralText(value, precision, -4, sep);
    significant = std::min(precision, exponent + 1 + digits);
    if (significant >= 1) {
      SignificantDigits(value, significant, sig, exponent);  // one rounding, both limits
      // Rounding can carry into one more whole digit: 99.96 at precision 2 with one decimal
      // becomes 100, which no longer fits and takes the general form.
      if (exponent >= precision) return FloatToGeneralText(value, precision, -4, sep);
    } else if (significant == 0 && sig[0] >= '5') {
      // 0.006 with two decimals has exponent -3 and so 0 significant digits; its first digit 6
      // lifts it to 0.01, while 0.004 falls to 0.00.
      sig = "1";  // rounds up to one unit of the last decimal
      exponent = -digits;
      significant = 1;
    } else {
      significant = 0;
    }
  }
  // Digit at decimal position p (10^p) of the rounded value.
  const auto digitAt = [&](int p) -> char {
    if (significant == 0 || p > exponent || p < exponent - significant + 1) return '0';
    return sig[static_cast<size_t>(exponent - p)];
  };
  std::string out;
  for (int p = std::max(exponent, 0); p >= 0; --p) out += digitAt(p);
  if (digits > 0) {
    out += sep;
    for (int p = -1; p >= -digits; --p) out += digitAt(p);
  }
  const bool allZero = out.find_first_not_of(std::string("0") + sep) == std::string::npos;
  // The sign depends on the digits shown: -0.004 with two decimals gives 0.00, not -0.00.
  if (value < 0 && !allZero) out.insert(out.begin(), '-');
  return out;
}
