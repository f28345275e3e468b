/*
 * Parses the extract's text forms by hand, character by character, into timestamps and result
 * bounds. Conversions reach dates through DateOf, which filters out values that mean no date and
 * leaves the rest to NHINDateTS, where malformed text raises. SplitNumericResult is separate: a
 * small state machine that reports bad text through its return value. No state is kept between
 * calls.
 */
#include "models/patient_record/vmr/extracttext.h"

#include <typeinfo>

#include "platform/sysutils.h"

namespace kzvmr {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Ref<ITS> NHINDateTS(const std::string& text) {
  if (text.empty()) return nullptr;
  size_t pos = 0;
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  std::string date = text.substr(0, pos);
  std::string time;
  if (pos < text.size() && text[pos] == '.') {
    const size_t start = ++pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    time = text.substr(start, pos - start);
  }
  // Whatever stopped the digit runs, such as a sign, a letter, a space or a second point, ends
  // here, before the lengths are judged.
  if (pos < text.size()) throw Exception("Bad NHIN date/time input string: " + text);
  if (date.size() > 7) throw Exception("Bad NHIN date: too many digits");
  // No date digits at all (a text that begins with the point) count as too few.
  if (date.size() < 3) throw Exception("Bad NHIN date: not enough digits ");
  // This leaves 3, 5 or 7 digits: year, year and month, or full date.
  if (date.size() == 4 || date.size() == 6) throw Exception("Bad NHIN date: wrong number of digits");
  // The first digit counts centuries from 1700, so "2991231" becomes 2 + 17 = 19 followed by
  // "991231", which is "19991231".
  date = std::to_string(date[0] - '0' + 17) + date.substr(1);
  if (time.size() > 6) throw Exception("Bad NHIN time: too many digits");
  // Text taken from a number has lost its trailing zeros, so ".1" must be read as hour 10 and not
  // as hour 1.
  if (time.size() % 2 == 1) time += '0';
  if (time == "24") time.clear();
  try {
    return TTS::CreateFromString(date + time);
  } catch (const Exception& e) {
    // Quotes the caller's text, not the rewritten date, so that the entry can be found in the
    // extract.
    throw Exception("Bad NHINDateTS(\"" + text + "\") -> " + e.ClassName() + "(" + e.Message() + ")");
  } catch (const std::exception& e) {
    throw Exception("Bad NHINDateTS(\"" + text + "\") -> " + TypeNameOf(typeid(e)) + "(" + e.what() + ")");
  }
}

Ref<ITS> DateOf(IOCLAny* scalar) {
  if (!scalar || scalar->GetunDefined()) return nullptr;
  const std::string text = scalar->GetasString();
  // Blank, or digits that are all 0 ("0", "0.0"): no date.
  if (text.find_first_not_of(" \t\r\n0.") == std::string::npos) return nullptr;
  return NHINDateTS(text);
}

TNumericResult SplitNumericResult(const std::string& text, std::string& low, std::string& high) {
  low.clear();
  high.clear();
  // Empty text never leaves kStart. "-5-10" runs through kMantissa to kHigh and ends with low "-5"
  // and high "10", because a minus separates only when it is not the first character.
  enum { kStart, kMantissa, kExponentSign, kExponent, kHigh } state = kStart;
  const std::string s = Trim(text);
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const bool first = i == 0;
    if (first) state = kMantissa;
    const bool digit = IsDigit(c);
    switch (state) {
      case kMantissa:
        if (c == 'E') {
          low += c;
          state = kExponentSign;
        } else if (c == '-' && !first && i + 1 < s.size()) {
          state = kHigh;
        } else if (first && (c == '+' || c == '-' || c == '.' || digit)) {
          low += c;
        } else if (c == '.' || digit) {
          low += c;
        } else {
          return TNumericResult::NotNumeric;
        }
        break;
      // Takes the character after "E" unseen, which keeps the minus of "1E-5" from being read as
      // the start of a high bound.
      case kExponentSign:
        low += c;
        state = kExponent;
        break;
      case kExponent:
        if (c == '-') {
          state = kHigh;
        } else if (digit) {
          low += c;
        } else {
          return TNumericResult::NotNumeric;
        }
        break;
      case kHigh:
        if (c == '+' || c == '-' || c == '.' || c == 'E' || digit) {
          high += c;
        } else {
          return TNumericResult::NotNumeric;
        }
        break;
      case kStart:
        return TNumericResult::NotNumeric;
    }
  }
  switch (state) {
    case kHigh:
      return TNumericResult::Range;
    case kMantissa:
    case kExponent:
      return TNumericResult::Single;
    // Reached by empty text and by text that ends right after its "E", such as "1E".
    default:
      return TNumericResult::NotNumeric;
  }
}

}  // namespace kzvmr
