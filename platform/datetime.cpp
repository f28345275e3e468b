/*
 * Converts between TDateTime, a double that counts days from 1899-12-30 with the time of day as
 * its fraction, and calendar parts or text. Decoding goes through Split, which fixes how values
 * before day zero are read; ComposeDateTime is its counterpart. Formatting decodes a value once
 * and then walks the format string, while parsing moves a TScan cursor over the text and leaves
 * the range checks to TryEncodeDate and TryEncodeTime. Parsing and the short conversion functions
 * read the shared FormatSettings(), so a change there affects both directions.
 */
#include "platform/datetime.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/nodestructor.h"
#include "platform/sysutils.h"

namespace {

constexpr int kDaysTo18991230 = 693594;  // days from 0001-01-01 (day 1) to 1899-12-30
constexpr double kMsPerDay = 86400000.0;

// Days of the year before each month, by leap year: entry m - 1 is the count before month m and
// entry m the count through its end.
const int kCumDays[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                             {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};

// Whole days and milliseconds of the day, with the time always counted forward.
void Split(TDateTime dt, int64_t& days, int64_t& ms) {
  // Truncation, not floor: before day zero the whole part is negative but the fraction still runs
  // forward, so -1.25 is day -1 at 06:00.
  double whole = std::trunc(dt);
  double frac = std::fabs(dt - whole);
  ms = static_cast<int64_t>(std::llround(frac * kMsPerDay));
  days = static_cast<int64_t>(whole);
  // Rounding can reach a full day. 1.9999999999 becomes day 2 at 0 ms, and -1.9999999999 becomes
  // day -2, away from zero in both cases.
  if (ms >= 86400000) {
    ms -= 86400000;
    days += dt < 0 ? -1 : 1;
  }
}

}  // namespace

// One object for the whole program, handed out by writable reference.
TFormatSettings& FormatSettings() {
  static TNoDestructor<TFormatSettings> s;
  return *s;
}

bool IsLeapYear(int y) { return (y % 4 == 0) && (y % 100 != 0 || y % 400 == 0); }

// m indexes the table and must be 1 to 12; the year may be any int.
int DaysInMonth(int y, int m) {
  const int leap = IsLeapYear(y) ? 1 : 0;
  return kCumDays[leap][m] - kCumDays[leap][m - 1];
}

bool TryEncodeDate(int y, int m, int d, TDateTime& out) {
  // The month is tested before the day because DaysInMonth indexes its table with it. On failure
  // out is left untouched.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  const int leap = IsLeapYear(y) ? 1 : 0;
  const int64_t yy = y - 1;
  // Every fourth year adds a leap day, except centuries not divisible by 400. For 1899-12-30: 1898
  // * 365 + 474 - 18 + 4 + 334 + 30 = 693594, which gives day 0.
  const int64_t days = yy * 365 + yy / 4 - yy / 100 + yy / 400 + kCumDays[leap][m - 1] + d;
  out = static_cast<double>(days - kDaysTo18991230);
  return true;
}

bool TryEncodeTime(int h, int n, int s, int ms, TDateTime& out) {
  if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59 || ms < 0 || ms > 999) return false;
  // The doubles make this a true fraction of a day: 18:00 is 64800000 ms, or 0.75.
  out = (((h * 60.0 + n) * 60.0 + s) * 1000.0 + ms) / kMsPerDay;
  return true;
}

TDateTime EncodeDate(int y, int m, int d) {
  TDateTime r;
  if (!TryEncodeDate(y, m, d, r)) throw EConvertError("Invalid argument to date encode");
  return r;
}

TDateTime EncodeTime(int h, int n, int s, int ms) {
  TDateTime r;
  if (!TryEncodeTime(h, n, s, ms, r)) throw EConvertError("Invalid argument to time encode");
  return r;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
  int64_t days, ms;
  Split(dt, days, ms);
  int64_t t = days + kDaysTo18991230;  // day number from 0001-01-01 = 1
  // Values before 0001-01-01 answer 0 for all three parts instead of failing.
  if (t <= 0) {
    year = month = day = 0;
    return;
  }
  // Counted from zero, so that the divisions below yield whole cycles already completed.
  --t;
  int64_t y = 1;
  const int64_t d400 = 146097, d100 = 36524, d4 = 1461;
  y += (t / d400) * 400;
  t %= d400;
  int64_t c = t / d100;
  // The last day of a 400-year cycle divides to 4, since the fourth century is one day longer.
  // 2000-12-31 leaves t = 146096, and 146096 / 36524 is 4; held at 3, the day stays in the cycle's
  // last century.
  if (c == 4) c = 3;
  y += c * 100;
  t -= c * d100;
  y += (t / d4) * 4;
  t %= d4;
  int64_t q = t / 365;
  // The same for the leap day that ends a four-year group: 1460 / 365 is 4, but the day still
  // belongs to the fourth year.
  if (q == 4) q = 3;
  y += q;
  t -= q * 365;
  const int leap = IsLeapYear(static_cast<int>(y)) ? 1 : 0;
  // t is now the zero-based day of the year; m stops at the first month whose end lies beyond it.
  // In a leap year t = 59 passes 31 but not 60, hence February 29.
  int m = 1;
  while (m < 12 && t >= kCumDays[leap][m]) ++m;
  year = static_cast<int>(y);
  month = m;
  day = static_cast<int>(t - kCumDays[leap][m - 1] + 1);
}

void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec) {
  int64_t days, ms;
  Split(dt, days, ms);
  hour = static_cast<int>(ms / 3600000);
  min = static_cast<int>(ms / 60000 % 60);
  sec = static_cast<int>(ms / 1000 % 60);
  msec = static_cast<int>(ms % 1000);
}

int DayOfWeek(TDateTime dt) {
  int64_t days, ms;
  Split(dt, days, ms);
  int64_t t = days + kDaysTo18991230;  // 0001-01-01 was a Monday
  // Day number 1 gives 2, so Sunday is 1 and Saturday 7. The added 7 keeps the remainder from
  // going negative for days before year 1.
  return static_cast<int>(((t % 7) + 7) % 7) + 1;
}

// Before day zero the time is subtracted, matching Split: date -1 with time 0.25 is -1.25, which
// decodes to 06:00 of day -1.
TDateTime ComposeDateTime(TDateTime date, TDateTime time) { return date < 0 ? date - time : date + time; }

void IncAMonth(int& year, int& month, int& day, int months) {
  assert(month >= 1 && month <= 12);
  // Months counted from year 0, floored so that negative counts borrow years.
  const int64_t total = static_cast<int64_t>(year) * 12 + (month - 1) + months;
  int64_t y = total / 12, m = total % 12;
  // Division truncates towards zero, so a negative total needs the borrow: -1 gives y 0 and m -1,
  // corrected to y -1 and m 11, December.
  if (m < 0) {
    m += 12;
    --y;
  }
  year = static_cast<int>(y);
  month = static_cast<int>(m) + 1;
  // The day is cut to the target month's length: January 31 plus one month is February 29 in 2024
  // and February 28 in 2023.
  day = std::min(day, DaysInMonth(year, month));
}

TDateTime IncMonth(TDateTime dt, int months) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  int64_t days, ms;
  // DecodeDate drops the time, so it is taken separately and put back below. EncodeDate raises
  // EConvertError when the new year leaves 1 to 9999.
  Split(dt, days, ms);
  IncAMonth(y, m, d, months);
  return ComposeDateTime(EncodeDate(y, m, d), static_cast<double>(ms) / kMsPerDay);
}

bool TryGetUtcOffset(std::time_t at, int& minutes) {
  std::tm local{};
  if (!localtime_r(&at, &local)) return false;
  // tm_gmtoff is in seconds east of UTC, so zones to the west give negative minutes: -12600
  // becomes -210.
  minutes = static_cast<int>(local.tm_gmtoff / 60);
  return true;
}

TDateTime Now() {
  using namespace std::chrono;
  // Date, time and milliseconds come from a single clock reading; separate readings could straddle
  // a second or midnight.
  const auto now = system_clock::now();
  const std::time_t tt = system_clock::to_time_t(now);
  std::tm lt{};
  localtime_r(&tt, &lt);
  const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return EncodeDate(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday) +
         EncodeTime(lt.tm_hour, lt.tm_min, lt.tm_sec, ms);
}

TDateTime Date() { return std::trunc(Now()); }

namespace {

// ASCII only, so the result does not depend on the locale.
char Lower(char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); }

// text at pos starts with word (lower case), regardless of case.
bool StartsWithText(const std::string& text, size_t pos, const char* word) {
  for (size_t k = 0; word[k]; ++k) {
    if (pos + k >= text.size() || Lower(text[pos + k]) != word[k]) return false;
  }
  return true;
}

// One value's parts, decoded once for all the tokens of a format.
struct TFormatParts {
  // Month and WeekDay count from 1 and are used less one as indexes into the name arrays.
  int Year, Month, Day, Hour, Minute, Second, Msec, WeekDay;
};

// Walks a format string token by token and appends the result to out_. The parts and settings are
// held by reference and must outlive the formatter.
class TDateFormatter {
 public:
  TDateFormatter(const TFormatParts& parts, const TFormatSettings& settings) : p_(parts), fs_(settings) {}

  void Append(const std::string& f, int level) {
    // Nested formats (ShortDateFormat inside "c") go one level deep, so a
    // setting that names itself cannot recurse.
    if (level > 1) return;
    // Once set, by a marker or by the look-ahead at an hour, it holds for the later hours of this
    // format. A nested format starts with its own.
    bool twelveHour = false;
    char lastLetter = 0;
    size_t i = 0;
    while (i < f.size()) {
      const char starter = f[i];
      char token = Lower(starter);
      if (token >= 'a' && token <= 'z') {
        // An "m" whose previous letter token was an hour means minutes: "hh:mm" prints minutes,
        // "dd/mm" the month. Separators and quoted text do not change lastLetter, so they may
        // stand between the two.
        if (token == 'm' && lastLetter == 'h') token = 'n';
        lastLetter = token;
      }
      size_t count = 1;
      // strchr also finds the terminating zero, hence the test of starter. Letters outside the
      // list are taken one at a time.
      if (std::strchr("cdeghmnstyz", Lower(starter)) && starter != 0) {
        while (i + count < f.size() && Lower(f[i + count]) == Lower(starter)) ++count;
      }
      switch (token) {
        case 'y':
          if (count <= 2) Number(p_.Year % 100, 2);
          else Number(p_.Year, 4);
          break;
        case 'e':
          if (count == 1) Number(p_.Year % 100, 1);
          else if (count == 2) Number(p_.Year % 100, 2);
          else Number(p_.Year, 4);
          break;
        case 'g': out_ += "A.D."; break;
        case 'm':
          if (count <= 2) Number(p_.Month, static_cast<int>(count));
          else if (count == 3) out_ += fs_.ShortMonthNames[p_.Month - 1];
          else out_ += fs_.LongMonthNames[p_.Month - 1];
          break;
        case 'd':
          if (count <= 2) Number(p_.Day, static_cast<int>(count));
          else if (count == 3) out_ += fs_.ShortDayNames[p_.WeekDay - 1];
          else if (count == 4) out_ += fs_.LongDayNames[p_.WeekDay - 1];
          else if (count == 5) Append(fs_.ShortDateFormat, level + 1);
          else Append(fs_.LongDateFormat, level + 1);
          break;
        case 'h': {
          // The marker usually stands after the hour, so the format is searched ahead before the
          // hour is written.
          if (HalfDayFollows(f, i + count)) twelveHour = true;
          int h = p_.Hour;
          // Midnight and noon both show as 12, and 13 becomes 1.
          if (twelveHour) h = h == 0 ? 12 : h > 12 ? h - 12 : h;
          Number(h, count > 2 ? 2 : static_cast<int>(count));
          break;
        }
        case 'n': Number(p_.Minute, count > 2 ? 2 : static_cast<int>(count)); break;
        case 's': Number(p_.Second, count > 2 ? 2 : static_cast<int>(count)); break;
        case 'z': Number(p_.Msec, count > 3 ? 3 : static_cast<int>(count)); break;
        case 't': Append(count == 1 ? fs_.ShortTimeFormat : fs_.LongTimeFormat, level + 1); break;
        case 'c':
          Append(fs_.ShortDateFormat, level + 1);
          // At midnight the time is left out; milliseconds alone do not bring it back.
          if (p_.Hour != 0 || p_.Minute != 0 || p_.Second != 0) {
            out_ += ' ';
            Append(fs_.LongTimeFormat, level + 1);
          }
          break;
        case 'a':
          count = 1;
          if (StartsWithText(f, i, "am/pm")) {
            // Copied from the format itself, so its letter case is kept: at 15:00 "AM/PM" gives
            // "PM" and "am/pm" gives "pm".
            out_.append(f, i + (p_.Hour >= 12 ? 3 : 0), 2);
            count = 5;
            twelveHour = true;
          } else if (StartsWithText(f, i, "a/p")) {
            out_ += f[i + (p_.Hour >= 12 ? 2 : 0)];
            count = 3;
            twelveHour = true;
          } else if (StartsWithText(f, i, "ampm")) {
            // Here the text comes from the settings, not from the format.
            out_ += p_.Hour < 12 ? fs_.TimeAMString : fs_.TimePMString;
            count = 4;
            twelveHour = true;
          } else {
            // An "a" that starts no half-day marker is plain text.
            out_ += starter;
          }
          break;
        case '/': out_ += fs_.DateSeparator; break;
        case ':': out_ += fs_.TimeSeparator; break;
        case '"':
        case '\'': {
          size_t k = i + 1;
          while (k < f.size() && f[k] != starter) ++k;
          out_.append(f, i + 1, k - i - 1);
          // Steps over the closing quote too. Without one, the literal runs to the end of the
          // format.
          count = (k < f.size() ? k + 1 : k) - i;
          break;
        }
        default:
          out_.append(f, i, count);
      }
      i += count;
    }
  }

  std::string& Text() { return out_; }

 private:
  // As printf's "%0*d": the sign counts towards the width. Written by hand,
  // since report writers format dates by the ten thousand.
  void Number(int value, int width) {
    char digits[16];
    const long magnitude = value < 0 ? -static_cast<long>(value) : value;
    const int length = static_cast<int>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
    if (value < 0) out_ += '-';
    // Only pads, never cuts: 7 at width 2 is "07", while 123 at width 1 stays "123".
    const int pad = width - length - (value < 0 ? 1 : 0);
    if (pad > 0) out_.append(static_cast<size_t>(pad), '0');
    out_.append(digits, static_cast<size_t>(length));
  }

  // An hour runs 12-hour when, after it, the next "a" outside quotes (before
  // any further hour) starts a half-day token.
  static bool HalfDayFollows(const std::string& f, size_t from) {
    bool quoted = false;
    for (size_t k = from; k < f.size(); ++k) {
      const char c = Lower(f[k]);
      if (c == '"' || c == '\'') quoted = !quoted;
      else if (c == 'h') return false;
      else if (c == 'a' && !quoted)
        return StartsWithText(f, k, "am/pm") || StartsWithText(f, k, "a/p") || StartsWithText(f, k, "ampm");
    }
    return false;
  }

  const TFormatParts& p_;
  const TFormatSettings& fs_;
  std::string out_;
};

}  // namespace

std::string FormatDateTime(const std::string& f, TDateTime dt, const TFormatSettings& settings) {
  TFormatParts parts;
  DecodeDate(dt, parts.Year, parts.Month, parts.Day);
  DecodeTime(dt, parts.Hour, parts.Minute, parts.Second, parts.Msec);
  // Always 1 to 7, even where the date does not decode, so unlike Month it needs no correction.
  parts.WeekDay = DayOfWeek(dt);
  // Before 0001-01-01 nothing decodes; the names then fall back to the first.
  if (parts.Month < 1) parts.Month = 1;
  TDateFormatter formatter(parts, settings);
  formatter.Append(f, 0);
  // Text() returns a reference, so the move spares a copy; the formatter is not used again.
  return std::move(formatter.Text());
}

std::string FormatDateTime(const std::string& f, TDateTime dt) { return FormatDateTime(f, dt, FormatSettings()); }

std::string DateToStr(TDateTime dt) { return FormatDateTime(FormatSettings().ShortDateFormat, dt); }
std::string TimeToStr(TDateTime dt) { return FormatDateTime(FormatSettings().LongTimeFormat, dt); }
std::string DateTimeToStr(TDateTime dt) {
  int h, n, s, ms;
  DecodeTime(dt, h, n, s, ms);
  // The time is left out only at exact midnight; here milliseconds count, although the time format
  // may not show them.
  if (h == 0 && n == 0 && s == 0 && ms == 0) return DateToStr(dt);
  return DateToStr(dt) + " " + TimeToStr(dt);
}

// ---- Text to values ------------------------------------------------------

namespace {

// A cursor over the text being scanned.
struct TScan {
  // A reference: the scanned string must outlive the cursor.
  const std::string& text;
  size_t pos = 0;

  bool AtEnd() const { return pos >= text.size(); }
  void Blanks() {
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  bool Char(char c) {
    // Leading blanks stay consumed even when the character does not match.
    Blanks();
    if (pos < text.size() && text[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  // Up to 9 decimal digits; digits receives how many there were.
  bool Number(int& value, size_t& digits) {
    Blanks();
    const size_t start = pos;
    value = 0;
    // Nine digits at most keep the value within an int. A tenth digit stays in the text and makes
    // the next expected character, or the end check, fail.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 9)
      value = value * 10 + (text[pos++] - '0');
    digits = pos - start;
    return digits > 0;
  }
  // word (upper case) regardless of case.
  bool Word(const char* word) {
    Blanks();
    size_t k = 0;
    auto upper = [](char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); };
    while (word[k] && pos + k < text.size() && upper(text[pos + k]) == word[k]) ++k;
    // A partial match consumes nothing but the leading blanks.
    if (word[k]) return false;
    pos += k;
    return true;
  }
};

enum TDateOrder { doDMY, doMDY, doYMD };

// The first d, m or y in ShortDateFormat decides how typed numbers are read: "yyyy-mm-dd" gives
// doYMD. A format with none of them reads day first.
TDateOrder DateOrder() {
  for (char c : FormatSettings().ShortDateFormat) {
    if (c == 'd' || c == 'D') return doDMY;
    if (c == 'm' || c == 'M') return doMDY;
    if (c == 'y' || c == 'Y') return doYMD;
  }
  return doDMY;
}

int CurrentYear() {
  int y, m, d;
  DecodeDate(Date(), y, m, d);
  return y;
}

bool ScanDate(TScan& s, TDateTime& value) {
  const char sep = FormatSettings().DateSeparator;
  int n1, n2, n3 = 0;
  size_t l1, l2, l3 = 0;
  if (!s.Number(n1, l1) || !s.Char(sep) || !s.Number(n2, l2)) return false;
  // The third number is optional, but a second separator must be followed by one.
  const bool hasThird = s.Char(sep);
  if (hasThird && !s.Number(n3, l3)) return false;
  int y, m, d;
  size_t yearDigits;
  const TDateOrder order = DateOrder();
  if (!hasThird) {
    y = CurrentYear();
    // Keeps the current year out of the two-digit expansion below.
    yearDigits = 4;
    if (order == doDMY) {
      d = n1;
      m = n2;
    } else {
      // Without a year, both remaining orders have the month first.
      m = n1;
      d = n2;
    }
  } else if (order == doDMY) {
    d = n1, m = n2, y = n3, yearDigits = l3;
  } else if (order == doMDY) {
    m = n1, d = n2, y = n3, yearDigits = l3;
  } else {
    y = n1, m = n2, d = n3, yearDigits = l1;
  }
  // One or two digits fall in the hundred years starting 50 before the current one. If that is
  // 2024, the window opens at 1974: 80 becomes 1980, while 30 is first 1930 and then moves to
  // 2030.
  if (yearDigits <= 2) {
    const int century = CurrentYear() - 50;
    y += century / 100 * 100;
    if (y < century) y += 100;
  }
  return TryEncodeDate(y, m, d, value);
}

bool ScanTime(TScan& s, TDateTime& value) {
  const TFormatSettings& fs = FormatSettings();
  int h, n, sec = 0, ms = 0;
  size_t l;
  if (!s.Number(h, l) || !s.Char(fs.TimeSeparator) || !s.Number(n, l)) return false;
  // Seconds are optional, and milliseconds are accepted only after seconds.
  if (s.Char(fs.TimeSeparator)) {
    if (!s.Number(sec, l)) return false;
    if (s.Char(fs.DecimalSeparator) && !s.Number(ms, l)) return false;
  }
  const size_t before = s.pos;
  int half = 0;  // 1 before noon, 2 after
  if (s.Word("AM")) half = 1;
  else if (s.Word("PM")) half = 2;
  else s.pos = before;
  if (half) {
    // With a marker the hour must be 1 to 12. The remainder turns 12 AM into 0 and 12 PM into 12;
    // 3 PM becomes 15.
    if (h < 1 || h > 12) return false;
    h = h % 12 + (half == 2 ? 12 : 0);
  }
  return TryEncodeTime(h, n, sec, ms, value);
}

// Trailing blanks are accepted, anything else is not.
bool Finished(TScan& s) {
  s.Blanks();
  return s.AtEnd();
}

[[noreturn]] void NotValid(const std::string& text, const char* what) {
  throw EConvertError("'" + text + "' is not a valid " + what);
}

}  // namespace

bool TryStrToDate(const std::string& text, TDateTime& value) {
  TScan s{text};
  TDateTime d;
  // Scanned into a local, so value keeps its content when the text is refused.
  if (!ScanDate(s, d) || !Finished(s)) return false;
  value = d;
  return true;
}

bool TryStrToTime(const std::string& text, TDateTime& value) {
  TScan s{text};
  TDateTime t;
  if (!ScanTime(s, t) || !Finished(s)) return false;
  value = t;
  return true;
}

bool TryStrToDateTime(const std::string& text, TDateTime& value) {
  TScan s{text};
  TDateTime d, t = 0;
  // A date may stand alone, in which case t is still 0, or be followed by a time that ends the
  // text.
  if (ScanDate(s, d) && (Finished(s) || (ScanTime(s, t) && Finished(s)))) {
    value = ComposeDateTime(d, t);
    return true;
  }
  // Starts again from the beginning of the text; a time alone gives a value on day zero.
  return TryStrToTime(text, value);
}

TDateTime StrToDate(const std::string& text) {
  TDateTime v;
  // A failed scan leaves v unset, but NotValid throws, so it is never returned.
  if (!TryStrToDate(text, v)) NotValid(text, "date");
  return v;
}

TDateTime StrToTime(const std::string& text) {
  TDateTime v;
  if (!TryStrToTime(text, v)) NotValid(text, "time");
  return v;
}

TDateTime StrToDateTime(const std::string& text) {
  TDateTime v;
  if (!TryStrToDateTime(text, v)) NotValid(text, "date and time");
  return v;
}

bool TryStrToFloat(const std::string& text, double& value) {
  // Upper case lets the tests below cover "nan", "inf" and a small "e" as well.
  const std::string t = UpperCase(Trim(text));
  if (t == "NAN" || t == "INF" || t == "-INF") {
    value = t == "NAN" ? std::nan("") : t == "INF" ? HUGE_VAL : -HUGE_VAL;
    return true;
  }
  // Copied with "." as separator so that from_chars reads it whatever the locale.
  std::string plain;
  plain.reserve(t.size());
  size_t i = 0;
  auto digits = [&]() {
    const size_t start = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') plain += t[i++];
    return i - start;
  };
  // from_chars refuses a leading plus, so it is dropped here; in the exponent it is allowed and
  // copied.
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    if (t[i] == '-') plain += '-';
    ++i;
  }
  size_t mantissa = digits();
  if (i < t.size() && t[i] == FormatSettings().DecimalSeparator) {
    plain += '.';
    ++i;
    mantissa += digits();
  }
  // One digit on either side of the separator is enough, so with "." both "5." and ".5" pass, but
  // "." alone does not.
  if (mantissa == 0) return false;
  if (i < t.size() && t[i] == 'E') {
    plain += 'e';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) plain += t[i++];
    if (digits() == 0) return false;
  }
  if (i != t.size()) return false;
  double v = 0;
  auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), v);
  // A number outside the range of double, such as 1E999, is refused here, with value unchanged.
  if (ec != std::errc() || end != plain.data() + plain.size()) return false;
  value = v;
  return true;
}

double StrToFloat(const std::string& text) {
  double v;
  if (!TryStrToFloat(text, v)) NotValid(text, "floating point value");
  return v;
}

std::string FloatToStr(double value) {
  const char sep = FormatSettings().DecimalSeparator;
  std::string text = FloatToGeneralText(value, 15, -4, sep);
  double back;
  // Fifteen digits keep ordinary values short; if they do not read back as the same double, 17 are
  // used, which is enough for any double. 0.1 + 0.2 reads back as 0.3 and so needs the longer
  // text. NaN is kept out because it never equals itself.
  if (std::isfinite(value) && (!TryStrToFloat(text, back) || back != value))
    text = FloatToGeneralText(value, 17, -4, sep);
  return text;
}
