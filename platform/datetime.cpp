#include "platform/datetime.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/sysutils.h"

namespace {

constexpr int kDaysTo18991230 = 693594;  // days from 0001-01-01 (day 1) to 1899-12-30
constexpr double kMsPerDay = 86400000.0;

const int kCumDays[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                             {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};

const char* const kShortMonth[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonth[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
const char* const kShortDay[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDay[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Whole days and milliseconds of the day, with the time always counted forward.
void Split(TDateTime dt, int64_t& days, int64_t& ms) {
  double whole = std::trunc(dt);
  double frac = std::fabs(dt - whole);
  ms = static_cast<int64_t>(std::llround(frac * kMsPerDay));
  days = static_cast<int64_t>(whole);
  if (ms >= 86400000) {
    ms -= 86400000;
    days += dt < 0 ? -1 : 1;
  }
}

}  // namespace

TFormatSettings& FormatSettings() {
  static TFormatSettings s;
  return s;
}

bool IsLeapYear(int y) { return (y % 4 == 0) && (y % 100 != 0 || y % 400 == 0); }

int DaysInMonth(int y, int m) {
  const int leap = IsLeapYear(y) ? 1 : 0;
  return kCumDays[leap][m] - kCumDays[leap][m - 1];
}

bool TryEncodeDate(int y, int m, int d, TDateTime& out) {
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  const int leap = IsLeapYear(y) ? 1 : 0;
  const int64_t yy = y - 1;
  const int64_t days = yy * 365 + yy / 4 - yy / 100 + yy / 400 + kCumDays[leap][m - 1] + d;
  out = static_cast<double>(days - kDaysTo18991230);
  return true;
}

bool TryEncodeTime(int h, int n, int s, int ms, TDateTime& out) {
  if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59 || ms < 0 || ms > 999) return false;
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
  if (t <= 0) {
    year = month = day = 0;
    return;
  }
  --t;
  int64_t y = 1;
  const int64_t d400 = 146097, d100 = 36524, d4 = 1461;
  y += (t / d400) * 400;
  t %= d400;
  int64_t c = t / d100;
  if (c == 4) c = 3;
  y += c * 100;
  t -= c * d100;
  y += (t / d4) * 4;
  t %= d4;
  int64_t q = t / 365;
  if (q == 4) q = 3;
  y += q;
  t -= q * 365;
  const int leap = IsLeapYear(static_cast<int>(y)) ? 1 : 0;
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
  return static_cast<int>(((t % 7) + 7) % 7) + 1;
}

TDateTime Now() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t tt = system_clock::to_time_t(now);
  std::tm lt{};
  localtime_r(&tt, &lt);
  const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return EncodeDate(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday) +
         EncodeTime(lt.tm_hour, lt.tm_min, lt.tm_sec, ms);
}

TDateTime Date() { return std::trunc(Now()); }

std::string FormatDateTime(const std::string& f, TDateTime dt) {
  int y, mo, d, h, n, s, ms;
  DecodeDate(dt, y, mo, d);
  DecodeTime(dt, h, n, s, ms);
  const TFormatSettings& fs = FormatSettings();
  std::string out;
  auto num = [&](int v, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, v);
    out += buf;
  };
  auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  // With "am/pm" anywhere in the pattern, hours run 12-hour.
  bool twelve = false;
  for (size_t i = 0; i + 4 < f.size() + 1; ++i) {
    std::string w;
    for (size_t k = 0; k < 5 && i + k < f.size(); ++k) w += lower(f[k + i]);
    if (w == "am/pm") twelve = true;
  }
  size_t i = 0;
  auto run = [&](char c) {
    size_t k = i;
    while (k < f.size() && lower(f[k]) == c) ++k;
    return k - i;
  };
  while (i < f.size()) {
    const char c = lower(f[i]);
    if (f[i] == '"' || f[i] == '\'') {
      const char q = f[i++];
      while (i < f.size() && f[i] != q) out += f[i++];
      if (i < f.size()) ++i;
      continue;
    }
    size_t r = run(c);
    switch (c) {
      case 'y':
        if (r >= 3) num(y, 4); else num(y % 100, 2);
        break;
      case 'm': {
        // "m" right after an hour means minutes, as the original formatter reads it.
        bool minutes = false;
        for (size_t k = i; k-- > 0;) {
          const char p = lower(f[k]);
          if (p == 'h') { minutes = true; break; }
          if (p == 'd' || p == 'y' || p == 'm') break;
        }
        if (minutes && r <= 2) num(n, static_cast<int>(r));
        else if (r == 1) num(mo, 1);
        else if (r == 2) num(mo, 2);
        else if (r == 3) out += kShortMonth[mo - 1];
        else out += kLongMonth[mo - 1];
        break;
      }
      case 'd':
        if (r <= 2) num(d, static_cast<int>(r));
        else if (r == 3) out += kShortDay[DayOfWeek(dt) - 1];
        else out += kLongDay[DayOfWeek(dt) - 1];
        break;
      case 'h': {
        int hh = h;
        if (twelve) { hh = h % 12; if (hh == 0) hh = 12; }
        num(hh, r >= 2 ? 2 : 1);
        break;
      }
      case 'n': num(n, r >= 2 ? 2 : 1); break;
      case 's': num(s, r >= 2 ? 2 : 1); break;
      case 'z': num(ms, r >= 3 ? 3 : 1); break;
      case '/': out += fs.DateSeparator; r = 1; break;
      case ':': out += fs.TimeSeparator; r = 1; break;
      case 'a':
        if (i + 5 <= f.size() && lower(f[i + 1]) == 'm' && f[i + 2] == '/' && lower(f[i + 3]) == 'p' &&
            lower(f[i + 4]) == 'm') {
          out += h < 12 ? "am" : "pm";
          r = 5;
          break;
        }
        out += f[i];
        r = 1;
        break;
      default:
        out += f[i];
        r = 1;
    }
    i += r;
  }
  return out;
}

std::string DateToStr(TDateTime dt) { return FormatDateTime(FormatSettings().ShortDateFormat, dt); }
std::string TimeToStr(TDateTime dt) { return FormatDateTime(FormatSettings().LongTimeFormat, dt); }
std::string DateTimeToStr(TDateTime dt) {
  int h, n, s, ms;
  DecodeTime(dt, h, n, s, ms);
  if (h == 0 && n == 0 && s == 0 && ms == 0) return DateToStr(dt);
  return DateToStr(dt) + " " + TimeToStr(dt);
}

// ---- Text to values ------------------------------------------------------

namespace {

// A cursor over the text being scanned.
struct TScan {
  const std::string& text;
  size_t pos = 0;

  bool AtEnd() const { return pos >= text.size(); }
  void Blanks() {
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  bool Char(char c) {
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
    if (word[k]) return false;
    pos += k;
    return true;
  }
};

enum TDateOrder { doDMY, doMDY, doYMD };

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
  const bool hasThird = s.Char(sep);
  if (hasThird && !s.Number(n3, l3)) return false;
  int y, m, d;
  size_t yearDigits;
  const TDateOrder order = DateOrder();
  if (!hasThird) {
    y = CurrentYear();
    yearDigits = 4;
    if (order == doDMY) {
      d = n1;
      m = n2;
    } else {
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
    if (h < 1 || h > 12) return false;
    h = h % 12 + (half == 2 ? 12 : 0);
  }
  return TryEncodeTime(h, n, sec, ms, value);
}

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
  if (ScanDate(s, d) && (Finished(s) || (ScanTime(s, t) && Finished(s)))) {
    // Before the base day the fraction still counts forward in the day.
    value = d < 0 ? d - t : d + t;
    return true;
  }
  return TryStrToTime(text, value);
}

TDateTime StrToDate(const std::string& text) {
  TDateTime v;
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
  if (std::isfinite(value) && (!TryStrToFloat(text, back) || back != value))
    text = FloatToGeneralText(value, 17, -4, sep);
  return text;
}
