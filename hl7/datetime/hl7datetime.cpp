/*
 * Converts between TDateTime values and HL7 date and time texts of varying precision, shifts such
 * texts by months and formats them for display. The part readers mark a missing part as -1, and
 * their callers either fill in a default or drop the matching tokens from the display format, so
 * an unknown day is not shown as the 1st. The clock and zone lookups keep their last answer per
 * thread, while the site's zone source is shared by all threads behind a mutex. Most readers cut
 * the zone off and work on the time as written, without shifting it.
 */
#include "hl7/datetime/hl7datetime.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string_view>

#include "framework/app/displayformats.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/settings/globalread.h"
#include "platform/nodestructor.h"
#include "platform/sysutils.h"

namespace {

constexpr int64_t kMsPerDay = 86400000;

// Indexed by the precision argument: 0 stops at the year, 2 at the day, 5 at the second and 6 adds
// milliseconds. The four decimals of precision 7 are put together in DateTimeToHL7DateTime
// instead.
const char* const kPrecisionFormats[8] = {"yyyy",           "yyyymm",         "yyyymmdd",
                                          "yyyymmddhh",     "yyyymmddhhnn",   "yyyymmddhhnnss",
                                          "yyyymmddhhnnss'.'zzz", "yyyymmddhhnnss"};

// What ReduceDisplayFormat regards as a date or time part, compared in lower case. A run that is
// not listed, such as "yyy", counts as separator text there and is not offered for removal.
const char* const kDisplayTokens[] = {"c",  "d",    "dd",   "ddd", "dddd", "ddddd", "dddddd", "e",     "ee",  "g",
                                      "gg", "m",    "mm",   "mmm", "mmmm", "yy",    "yyyy",   "h",     "hh",  "n",
                                      "nn", "s",    "ss",   "z",   "zzz",  "t",     "tt",     "am/pm", "a/p", "ampm"};

[[noreturn]] void RaiseConversion(const std::string& message) {
  E_Factory()->RaiseError<EHL7DateTimeConversion>(nullptr, message);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number in text[pos, pos + length) when all of it is there and digits; else -1.
int32_t DigitsAt(const std::string& text, size_t pos, size_t length) {
  // A text that ends inside the field counts as lacking it: in "20240" the month at position 4
  // gives -1, not 0.
  if (pos + length > text.size()) return -1;
  int32_t value = 0;
  for (size_t k = pos; k < pos + length; ++k) {
    if (!IsDigit(text[k])) return -1;
    value = value * 10 + (text[k] - '0');
  }
  return value;
}

std::string Printed(const char* format, int a, int b = 0, int c = 0) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, a, b, c);
  return buf;
}

// A date and a time of day in milliseconds; a time that rounded up to the
// next day moves the date on rather than being lost.
TDateTime DateAndMilliseconds(TDateTime date, int64_t msOfDay) {
  // A full day is a legal input: 23:59:59 plus 1000 rounded milliseconds makes 86400000, which
  // becomes midnight of the following date.
  assert(msOfDay >= 0 && msOfDay <= kMsPerDay);
  if (msOfDay >= kMsPerDay) {
    date += 1;
    msOfDay -= kMsPerDay;
  }
  return ComposeDateTime(date, static_cast<double>(msOfDay) / static_cast<double>(kMsPerDay));
}

// Year, month and day of a DT text; each -1 when missing or not a number,
// and a part after a missing one counts as missing too.
struct TDateParts {
  int32_t Year, Month, Day;
};

// Ranges are not checked here, so "20241399" gives month 13 and day 99 and the caller's date
// encoding has to refuse them. A zone right after the year, as in "2024+1000", leaves month and
// day at -1 because "+1" is not a number.
TDateParts ReadDateParts(const std::string& text) {
  const std::string d = GetHL7DatePart(text);
  TDateParts p{DigitsAt(d, 0, 4), -1, -1};
  if (p.Year >= 0) p.Month = DigitsAt(d, 4, 2);
  if (p.Month >= 0) p.Day = DigitsAt(d, 6, 2);
  return p;
}

// Hours, minutes, seconds and the fraction of a TM text (zone cut off);
// -1 for each part it lacks. Msec is the fraction's whole milliseconds,
// truncated, counted from its digits so that ".123" is exactly 123.
struct TTimeParts {
  int32_t Hour, Minute, Second;
  double Fraction;
  int32_t Msec;
};

TTimeParts ReadTimeParts(const std::string& text) {
  const std::string s = CutHL7TimeZone(text);
  TTimeParts p{DigitsAt(s, 0, 2), DigitsAt(s, 2, 2), DigitsAt(s, 4, 2), -1, -1};
  if (s.size() > 6) {
    size_t digits = s.size() - 7;
    // Whatever follows the six digits must be a point and at least one digit, so "143005." raises,
    // while "143005.25" gives a Fraction of 0.25 and an Msec of 250.
    if (s[6] != '.' || digits == 0 || !std::all_of(s.begin() + 7, s.end(), IsDigit)) RaiseConversion("Invalid TM - " + text);
    // Nine digits are far beyond what a time value holds.
    digits = std::min<size_t>(digits, 9);
    double scale = 1;
    int64_t value = 0;
    for (size_t k = 0; k < digits; ++k) {
      value = value * 10 + (s[7 + k] - '0');
      scale *= 10;
    }
    p.Fraction = static_cast<double>(value) / scale;
    p.Msec = 0;
    for (size_t k = 0; k < 3; ++k) p.Msec = p.Msec * 10 + (k < digits ? s[7 + k] - '0' : 0);
  }
  return p;
}

struct TZoneSource {
  std::mutex lock;  // guards source
  TSiteTimeZoneSource source;
};
// Built on first use, and the language makes other threads wait while one does so, which lets a
// source be installed even during static initialisation.
TZoneSource& ZoneSource() {
  static TNoDestructor<TZoneSource> zone;
  return *zone;
}

std::string AppendZoneIfMissing(const std::string& text, const std::string& zone) {
  const std::string trimmed = Trim(text);
  // A blank text stays empty rather than becoming a bare zone. Any sign counts as a zone already
  // present, so a second call with a signed zone adds nothing.
  if (trimmed.empty() || text.find_first_of("+-") != std::string::npos) return trimmed;
  return text + zone;
}

char Upper(char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); }
// The test for 0 is needed because strchr also finds the terminating NUL. The letter A is left out
// since its tokens are not runs of one letter; SplitDisplayFormat handles them on their own.
bool IsFormatLetter(char c) { return c != 0 && std::strchr("CDEGHMNSTYZ", Upper(c)); }

bool IsDisplayToken(const std::string& token) {
  const std::string t = LowerCase(token);
  return std::any_of(std::begin(kDisplayTokens), std::end(kDisplayTokens), [&](const char* k) { return t == k; });
}

bool TokenIn(const std::string& token, std::initializer_list<const char*> kinds) {
  const std::string t = LowerCase(token);
  return std::any_of(kinds.begin(), kinds.end(), [&](const char* k) { return t == k; });
}

bool IsDayToken(const std::string& t) { return TokenIn(t, {"d", "dd", "ddd"}); }
bool IsMonthToken(const std::string& t) { return TokenIn(t, {"m", "mm", "mmm", "mmmm"}); }
bool IsHourToken(const std::string& t) { return TokenIn(t, {"h", "hh"}); }
bool IsMinuteToken(const std::string& t) { return TokenIn(t, {"n", "nn"}); }
bool IsSecondToken(const std::string& t) { return TokenIn(t, {"s", "ss"}); }
bool IsMillisecondToken(const std::string& t) { return TokenIn(t, {"z", "zzz"}); }
bool IsHalfDayToken(const std::string& t) { return TokenIn(t, {"am/pm", "a/p", "ampm"}); }

[[noreturn]] void RaiseBadFormat(size_t position, const std::string& format) {
  RaiseConversion("Invalid date format string at position " + std::to_string(position) + "\r\n" + format);
}

}  // namespace

// ---- Writing ------------------------------------------------------------------

std::string DateTimeToHL7DateTime(int precision, bool addZone, TDateTime value) {
  assert(precision >= 0 && precision <= 7);
  // Where assertions are compiled out, this keeps a bad precision from indexing past the format
  // table.
  precision = std::clamp(precision, 0, 7);
  if (value == kHL7NullDate) return "";
  std::string s;
  if (precision == 7) {
    // One rounded count of ten-thousandths gives every time digit, so the
    // seconds and the fraction can never disagree.
    const double whole = std::trunc(value);
    // The time of day is the size of the fraction whatever the sign of the value, so -1.25 is
    // 06:00 on the day before the base day: 0.25 gives 216000000 units, and at 36000000 units an
    // hour that is 6. A minute has 600000 units and a second 10000.
    int64_t units = std::llround(std::fabs(value - whole) * 864000000.0);
    TDateTime date = whole;
    if (units >= 864000000) {
      units -= 864000000;
      date += 1;  // the next calendar day, on either side of the base day
    }
    s = FormatDateTime("yyyymmdd", date) +
        Printed("%.2d%.2d%.2d", static_cast<int>(units / 36000000), static_cast<int>(units / 600000 % 60),
                  static_cast<int>(units / 10000 % 60)) +
        "." + Printed("%04d", static_cast<int>(units % 10000));
  } else {
    s = FormatDateTime(kPrecisionFormats[precision], value);
  }
  // A year or month text gets no zone. From the day on, the offset is the one in force at the
  // value itself, so a July value written in January carries July's offset.
  if (addZone && precision > 1) s += LocalTimeZoneAt(value);
  return s;
}

namespace {

// The offset in force now, also in the hour a change of summer time repeats.
std::string Zone(bool addZone, int precision) { return addZone && precision > 1 ? GetLocalTimeZone() : std::string(); }

}  // namespace

std::string NowToHL7DateTime(int precision, bool addZone) {
  const TDateTime now = Now();
  std::string s;
  // Precisions 6 and 7 change within a second and so bypass the kept text. The zone is added
  // outside it as well, which lets calls with and without a zone share one entry.
  if (precision >= 0 && precision <= 5) {
    // Headers of a batch ask many times a second: the text of the last
    // second asked on this thread is kept, as plain bytes, so the thread's
    // copy has nothing to destroy.
    struct TLast {
      int precision = -1;
      int64_t second = -1;
      size_t length = 0;
      char text[24];
    };
    thread_local TLast last;
    int year, month, day, hour, minute, second, msec;
    DecodeDate(now, year, month, day);
    DecodeTime(now, hour, minute, second, msec);
    // Each factor is larger than the highest value of the part added after it (13 for months, 32
    // for days), so two different seconds cannot give the same key.
    const int64_t key = ((((int64_t{year} * 13 + month) * 32 + day) * 24 + hour) * 60 + minute) * 60 + second;
    if (last.precision == precision && last.second == key)
      return std::string(last.text, last.length) + Zone(addZone, precision);
    s = DateTimeToHL7DateTime(precision, false, now);
    if (s.size() <= sizeof last.text) {
      std::memcpy(last.text, s.data(), s.size());
      last.length = s.size();
      last.precision = precision;
      last.second = key;
    }
  } else {
    s = DateTimeToHL7DateTime(precision, false, now);
  }
  return s + Zone(addZone, precision);
}

std::string DateTimeToHL7Date(TDateTime value) { return DateTimeToHL7DateTime(2, false, value); }

namespace {

std::string ZoneText(std::time_t at) {
  int offset;
  if (!TryGetUtcOffset(at, offset)) return "+0000";
  // The offset is in minutes: 570 gives a bias of -570, 9 hours and 30 minutes over, and so
  // "+0930"; -210 gives "-0330".
  const int bias = -offset;  // UTC minus local time
  const int hours = std::abs(bias) / 60;
  return (bias < 0 ? "+" : "-") + Printed("%.2d%.2d", hours, std::abs(bias) - 60 * hours);
}

}  // namespace

std::string GetLocalTimeZone() {
  // Asked for every header written: the offset of the last second asked on
  // this thread is kept, for the zone TZ named then.
  // Plain bytes, so the thread's copy has nothing to destroy; a TZ too long
  // to keep is never kept.
  struct TLast {
    std::time_t at = -1;
    size_t zoneLength = 0, textLength = 0;
    char zone[64];
    char text[16];
  };
  thread_local TLast last;
  const std::time_t now = std::time(nullptr);
  const char* zone = getenv("TZ");
  const std::string_view named = zone ? zone : "\n";  // unset differs from every value
  // TZ is compared as well as the second, so a change of the variable leads to a new lookup at
  // once.
  if (now == last.at && named == std::string_view(last.zone, last.zoneLength))
    return std::string(last.text, last.textLength);
  std::string text = ZoneText(now);
  if (named.size() <= sizeof last.zone && text.size() <= sizeof last.text) {
    std::memcpy(last.zone, named.data(), named.size());
    std::memcpy(last.text, text.data(), text.size());
    last.zoneLength = named.size();
    last.textLength = text.size();
    last.at = now;
  }
  return text;
}

std::string LocalTimeZoneAt(TDateTime value) {
  int year, month, day, hour, minute, second, msec;
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, minute, second, msec);
  std::tm local{};
  // std::tm counts years from 1900 and months from 0, so May 2024 is stored as 124 and 4. The
  // milliseconds are dropped, since mktime works in whole seconds.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;  // the zone's rules say whether summer time is in force
  const std::time_t at = std::mktime(&local);
  // When mktime cannot place the time, the current offset stands in for it.
  return at == static_cast<std::time_t>(-1) ? GetLocalTimeZone() : ZoneText(at);
}

// ---- Reading ------------------------------------------------------------------

TDateTime HL7DateTimeToDateTime(const std::string& text) {
  // Blanks go first, then everything from the first sign on. The zone is dropped and not applied,
  // so "20240501120000+1000" gives noon as written. Fewer than four characters left means no date
  // at all.
  std::string s;
  for (char c : text)
    if (c != ' ') s += c;
  s = s.substr(0, s.find('-'));
  s = s.substr(0, s.find('+'));
  if (s.size() < 4) return kHL7NullDate;
  for (char c : s)
    if (c != '.' && !IsDigit(c)) RaiseConversion("Invalid chars in TS \"" + s + "\"");
  // Index 14 is the place right after yyyymmddhhnnss, so "202405011200.5", with its point at index
  // 12, raises.
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '.' && i != 14) RaiseConversion("Invalid decimal point in HL7TS");
  // A missing month or day becomes 1 and a missing time part 0. A single leftover digit counts as
  // missing: "202405011" reads as midnight on 1 May.
  auto part = [&](size_t pos, int32_t absent) { return s.size() >= pos + 2 ? DigitsAt(s, pos, 2) : absent; };
  const int32_t year = DigitsAt(s, 0, 4), month = part(4, 1), day = part(6, 1);
  const int32_t hour = part(8, 0), minute = part(10, 0), second = part(12, 0);
  int32_t msec = 0;
  if (s.size() > 15 && s[14] == '.') {
    int d[4] = {0, 0, 0, 0};
    for (size_t k = 0; k < 4 && 15 + k < s.size(); ++k) d[k] = s[15 + k] - '0';
    // The fourth decimal rounds the third and later ones are ignored: ".1235" gives 124, ".12349"
    // gives 123 and ".9996" gives 1000, which DateAndMilliseconds can carry into the next day.
    msec = 100 * d[0] + 10 * d[1] + d[2] + (d[3] > 4 ? 1 : 0);
  }
  TDateTime date, time;
  // Wrong numbers are milder than wrong characters, which raise above: an impossible date gives
  // the null date, and an impossible time such as hour 25 leaves the date at midnight.
  if (!TryEncodeDate(year, month, day, date)) return kHL7NullDate;
  if (!TryEncodeTime(hour, minute, second, 0, time)) return date;
  // 999.5 milliseconds and up round into the next second (and on up).
  return DateAndMilliseconds(date, ((hour * 60LL + minute) * 60 + second) * 1000 + msec);
}

TDateTime HL7DateTimeToDateTimeDef(const std::string& text, TDateTime defaultValue) {
  try {
    const TDateTime value = HL7DateTimeToDateTime(text);
    // A null date and an exception lead to the same default, so the caller cannot tell an empty
    // text from a malformed one.
    return value == kHL7NullDate ? defaultValue : value;
  } catch (...) {
    return defaultValue;
  }
}

TDateTime HL7DateToDateTime(const std::string& text) {
  const int32_t year = DigitsAt(text, 0, 4);
  int32_t month = DigitsAt(text, 4, 2), day = DigitsAt(text, 6, 2);
  // A missing month or day becomes 1, so "202405" is 1 May 2024. A missing year stays -1, which no
  // date can have, and ends as the null date without raising.
  if (month < 0) month = 1;
  if (day < 0) day = 1;
  TDateTime value;
  return TryEncodeDate(year, month, day, value) ? value : kHL7NullDate;
}

// ---- Parts and zones ------------------------------------------------------------

std::string GetHL7DatePart(const std::string& text) { return text.substr(0, 8); }

std::string GetHL7TimePart(const std::string& text) {
  // The zone has to go first, or "20240501+1000" would give "+1000" as its time.
  const std::string s = CutHL7TimeZone(text);
  return s.size() > 8 ? s.substr(8) : "";
}

std::string CutHL7TimeZone(const std::string& text) {
  // Without a sign the position is npos and substr returns the whole text. A dash anywhere ends
  // the text here, whereas StripHL7TimeZone looks only at the fifth character from the end:
  // "2024-05-01" becomes "2024" here and stays whole there.
  size_t at = text.find('+');
  if (at == std::string::npos) at = text.find('-');
  return text.substr(0, at);
}

std::string StripHL7TimeZone(const std::string& text) {
  if (text.size() < 5) return text;
  const char c = text[text.size() - 5];
  return c == '+' || c == '-' ? text.substr(0, text.size() - 5) : text;
}

std::string GetHL7TimeZone(const std::string& text) {
  // Something must stand before the zone: a bare "+1000" has five characters and gives an empty
  // result.
  if (text.size() < 6) return "";
  const char c = text[text.size() - 5];
  return c == '+' || c == '-' ? text.substr(text.size() - 5) : "";
}

// The offset in force at the text's own time (summer or winter), the current
// one only when the text names no date.
std::string AddLocalTimeZone(const std::string& text) {
  // The Def variant keeps a malformed text from raising here; it gets the current offset like one
  // without a date.
  const TDateTime value = HL7DateTimeToDateTimeDef(Trim(text), kHL7NullDate);
  return AppendZoneIfMissing(text, value == kHL7NullDate ? GetLocalTimeZone() : LocalTimeZoneAt(value));
}

std::string AddConfiguredTimeZone(const std::string& text) {
  std::string zone = SiteTimeZone();
  if (zone.empty()) zone = GetLocalTimeZone();
  return AppendZoneIfMissing(text, zone);
}

void SetSiteTimeZoneSource(TSiteTimeZoneSource source) {
  std::lock_guard<std::mutex> g(ZoneSource().lock);
  ZoneSource().source = std::move(source);
}

std::string SiteTimeZone() {
  TSiteTimeZoneSource source;
  {
    // The source is copied under the lock and called after its release, so a slow one does not
    // hold up other threads and one that calls SetSiteTimeZoneSource does not deadlock. A source
    // just replaced may therefore still be called once more.
    std::lock_guard<std::mutex> g(ZoneSource().lock);
    source = ZoneSource().source;
  }
  if (source) return source();
  return ReadGlobalStorage<std::string>("+1000", [](IebStorage& s) { return s.ReadString("GENERAL", "TIMEZONE", "+1000"); });
}

// ---- Arithmetic ---------------------------------------------------------------

std::string IncHL7Months(const std::string& text, int months) {
  // The time is put back unchanged behind the new date, but without its zone, which GetHL7TimePart
  // cuts off.
  const std::string time = GetHL7TimePart(text);
  const TDateParts p = ReadDateParts(text);
  if (p.Year < 0) return "";
  TDateTime check;
  // Checks the date as given before any shifting, with 1 in place of a missing month or day. The
  // result keeps the precision of the input: "202411" plus 3 months gives "202502". A day of 00
  // counts as missing.
  if (!TryEncodeDate(p.Year, p.Month < 0 ? 1 : p.Month, p.Day > 0 ? p.Day : 1, check)) RaiseConversion("Invalid date");
  if (p.Month < 0) {
    // Only the year is known: move by whole years, floored so that -1
    // month reaches the year before.
    const int64_t year = p.Year + static_cast<int64_t>(std::floor(months / 12.0));
    if (year < 1 || year > 9999) RaiseConversion("Invalid date");
    return Printed("%.4d", static_cast<int>(year)) + time;
  }
  int year = p.Year, month = p.Month, day = p.Day > 0 ? p.Day : 1;
  IncAMonth(year, month, day, months);
  if (!TryEncodeDate(year, month, day, check)) RaiseConversion("Invalid date");
  if (p.Day > 0) return Printed("%.4d%.2d%.2d", year, month, day) + time;
  return Printed("%.4d%.2d", year, month) + time;
}

std::string IncHL7Years(const std::string& text, int years) { return IncHL7Months(text, 12 * years); }

std::string HL7TimeToDurationText(const std::string& text) {
  const TTimeParts p = ReadTimeParts(text);
  // The level is the finest part above zero, and it forces out the zero parts between: "010005"
  // gives "1 hrs 0 mins 5 secs ". Hours of zero are left out, and the text ends in a blank unless
  // milliseconds follow.
  const int level = p.Fraction > 0 ? 4 : p.Second > 0 ? 3 : p.Minute > 0 ? 2 : p.Hour > 0 ? 1 : 0;
  if (level == 0) return "";
  std::string r;
  if (p.Hour > 0) r += std::to_string(p.Hour) + " hrs ";
  if (p.Minute > 0 || level > 1) r += std::to_string(std::max(p.Minute, 0)) + " mins ";
  if (p.Second > 0 || level > 2) r += std::to_string(std::max(p.Second, 0)) + " secs ";
  if (p.Fraction > 0) r += std::to_string(p.Msec) + " msec";
  return r;
}

// ---- Display --------------------------------------------------------------------

TStringArray SplitDisplayFormat(const std::string& f) {
  // The tokens joined together give the format back exactly, quotes included, and
  // ReduceDisplayFormat depends on that. "dd/mm/yyyy hh:nn" becomes dd, /, mm, /, yyyy, a blank,
  // hh, : and nn.
  TStringArray tokens;
  size_t i = 0;
  while (i < f.size()) {
    const char c = f[i];
    // Starting one past i makes each pass consume at least one character, so the loop ends. It is
    // also all that '/' and ':' need, as each is a token by itself.
    size_t end = i + 1;
    if (c == '/' || c == ':') {
    } else if (c == '"' || c == '\'') {
      while (end < f.size() && f[end] != c) ++end;
      // No closing quote was found. Positions in the message count from 1, so this one lies just
      // past the end of the format.
      if (end >= f.size()) RaiseBadFormat(end + 1, f);
      ++end;
    } else if (IsFormatLetter(c)) {
      while (end < f.size() && Upper(f[end]) == Upper(c)) ++end;
    } else if (c == 'a' || c == 'A') {
      // An a must begin one of these three forms or the format is refused, so literal text such as
      // "at" has to be quoted.
      const std::string rest = LowerCase(f.substr(i, 5));
      if (rest.compare(0, 5, "am/pm") == 0) end = i + 5;
      else if (rest.compare(0, 4, "ampm") == 0) end = i + 4;
      else if (rest.compare(0, 3, "a/p") == 0) end = i + 3;
      else RaiseBadFormat(i + 1, f);
    } else {
      // Up to the next token of another kind (a letter, a separator or a quote).
      while (end < f.size() && !IsFormatLetter(f[end]) && f[end] != 'a' && f[end] != 'A' &&
             !std::strchr("/:\"'", f[end]))
        ++end;
    }
    tokens.push_back(f.substr(i, end - i));
    i = end;
  }
  return tokens;
}

std::string ReduceDisplayFormat(const std::string& format, const std::function<bool(const std::string&)>& remove) {
  TStringArray tokens = SplitDisplayFormat(format);
  const size_t count = tokens.size();
  for (size_t i = 0; i < count; ++i) {
    // For a date without a time, "dd/mm/yyyy hh:nn" loses hh with the blank before it, then nn.
    // That leaves "dd/mm/yyyy:", and the trimming below removes the colon.
    if (!IsDisplayToken(tokens[i]) || !remove(tokens[i])) continue;
    tokens[i].clear();
    // The separator before a removed part goes with it.
    if (i > 0 && i + 1 < count && !IsDisplayToken(tokens[i - 1]) && !IsDisplayToken(tokens[i + 1]))
      tokens[i - 1].clear();
  }
  std::string joined;
  for (const std::string& t : tokens) joined += t;
  // Split again because clearing leaves empty tokens and can bring separators together. Whatever
  // lies outside the first and last date part is then dropped, quoted text included.
  tokens = SplitDisplayFormat(joined);
  const auto first = std::find_if(tokens.begin(), tokens.end(), IsDisplayToken);
  if (first == tokens.end()) return "";
  // base() of the reverse iterator points one past the last date part, which makes it the end of
  // the range to join.
  const auto last = std::find_if(tokens.rbegin(), tokens.rend(), IsDisplayToken).base();
  std::string r;
  for (auto t = first; t != last; ++t) r += *t;
  return r;
}

std::string FormatHL7Date(const std::string& text, const std::string& format, const TFormatSettings& settings) {
  if (text.empty()) return "";
  try {
    TDateParts p = ReadDateParts(text);
    std::string f = format;
    if (p.Month < 0 || p.Day < 0)
      f = ReduceDisplayFormat(format, [&](const std::string& t) {
        return (p.Day < 0 && IsDayToken(t)) || (p.Month < 0 && IsMonthToken(t));
      });
    // The fillers come after the reduction, which recognises missing parts by their -1. They
    // satisfy EncodeDate and are not shown, as their tokens are gone: "202405" in "dd/mm/yyyy" is
    // formatted with "mm/yyyy".
    if (p.Month < 0) p.Month = 1;
    if (p.Day < 0) p.Day = 1;
    return FormatDateTime(f, EncodeDate(p.Year, p.Month, p.Day), settings);
  } catch (const EConvertError&) {
    // An impossible date such as 20240230 ends up here. An exception raised in one handler is not
    // caught by the next, so it leaves with this message.
    RaiseConversion("The date is invalid");
  } catch (const std::exception& e) {
    E_Factory()->ReRaise(nullptr, e);
  }
}

std::string FormatHL7Time(const std::string& text, const std::string& format, const TFormatSettings& settings) {
  if (text.empty()) return "";
  TTimeParts p = ReadTimeParts(text);
  // Minutes are filled in before the reduction, unlike seconds, so their token stays: "14" in
  // "hh:nn:ss" is shown with "hh:nn" as 14:00.
  if (p.Minute < 0) p.Minute = 0;
  std::string f = format;
  if (p.Second < 0 || p.Fraction < 0)
    f = ReduceDisplayFormat(format, [&](const std::string& t) {
      return (p.Fraction < 0 && IsMillisecondToken(t)) || (p.Second < 0 && IsSecondToken(t));
    });
  if (p.Second < 0) p.Second = 0;
  if (p.Fraction < 0) p.Fraction = 0;
  EncodeTime(p.Hour, p.Minute, p.Second, 0);  // raises on an impossible time
  // The fraction is rounded here, whereas HL7TimeToDurationText uses the truncated Msec: .9996
  // moves on to the next second here and is 999 msec there.
  const int64_t ms = ((p.Hour * 60LL + p.Minute) * 60 + p.Second) * 1000 + std::llround(p.Fraction * 1000);
  return FormatDateTime(f, DateAndMilliseconds(0, ms), settings);
}

std::string FormatHL7Timestamp(const std::string& text, const std::string& format, const TFormatSettings& settings) {
  if (text.empty()) return "";
  const bool showZone = ReadGlobalStorage(false, [](IebStorage& s) { return s.ReadBool("HTML", "SHOW_TIMEZONE", false); });
  TTSRec r;
  size_t at = text.find('+');
  if (at == std::string::npos) at = text.find('-');
  const std::string body = text.substr(0, at);
  if (at != std::string::npos) r.Zone = text.substr(at, 5);
  // A missing year becomes 0, which TryEncodeDate refuses below, so a text without a year raises
  // instead of being shown in part.
  r.Year = std::max(DigitsAt(body, 0, 4), 0);
  r.Month = DigitsAt(body, 4, 2);
  r.Day = DigitsAt(body, 6, 2);
  r.Hour = DigitsAt(body, 8, 2);
  r.Minute = DigitsAt(body, 10, 2);
  r.Second = DigitsAt(body, 12, 2);
  // Reading the fraction also checks the form of the time: anything but a point and digits after
  // the seconds raises.
  r.Fraction = ReadTimeParts(body.size() > 8 ? body.substr(8) : "").Fraction;
  if (r.Minute < 0 && r.Hour >= 0) r.Minute = 0;
  std::string f = format;
  if (r.Month < 0 || r.Day < 0 || r.Hour < 0 || r.Minute < 0 || r.Second < 0 || r.Fraction < 0)
    f = ReduceDisplayFormat(format, [&](const std::string& t) {
      if (IsMillisecondToken(t)) return r.Fraction < 0;
      if (IsSecondToken(t)) return r.Second < 0;
      if (IsMinuteToken(t)) return r.Minute < 0;
      // The am/pm marker goes with the hour, since it would mean nothing alone.
      if (IsHourToken(t) || IsHalfDayToken(t)) return r.Hour < 0;
      if (IsDayToken(t)) return r.Day < 0;
      if (IsMonthToken(t)) return r.Month < 0;
      return false;
    });
  TDateTime date, time;
  // The -1 marks are replaced only in the arguments, so r still tells which parts were missing.
  if (!TryEncodeDate(r.Year, std::max(r.Month, 1), std::max(r.Day, 1), date) ||
      !TryEncodeTime(std::max(r.Hour, 0), std::max(r.Minute, 0), std::max(r.Second, 0), 0, time))
    RaiseConversion("The date is invalid");
  const int64_t ms = ((std::max(r.Hour, 0) * 60LL + std::max(r.Minute, 0)) * 60 + std::max(r.Second, 0)) * 1000 +
                     std::llround(std::max(r.Fraction, 0.0) * 1000);
  std::string s = FormatDateTime(f, DateAndMilliseconds(date, ms), settings);
  if (showZone && !r.Zone.empty()) s += " (" + r.Zone + ")";
  return s;
}

std::string FormatHL7DateLocal(const std::string& text, const std::string& format) {
  std::string f = format;
  // A '?' in the format stands for the framework's date separator and is replaced before the
  // format is split into tokens.
  if (f.find('?') != std::string::npos) std::replace(f.begin(), f.end(), '?', FrameworkDateSeparator());
  return FormatHL7Date(text, f, FormatSettings());
}

std::string FormatHL7TimeLocal(const std::string& text, const std::string& format) {
  return FormatHL7Time(text, format, FormatSettings());
}

std::string FormatHL7DateTime(const std::string& text, const std::string& format) {
  try {
    return FormatHL7Timestamp(text, format, FormatSettings());
  } catch (...) {
    // Callers get this text instead of an exception, whatever failed; an empty input still gives
    // an empty result.
    return "Invalid date";
  }
}
