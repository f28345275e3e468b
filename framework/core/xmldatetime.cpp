/*
 * Writes date-times as XML Schema text and reads them back. Writing formats the decoded fields as
 * they are; reading moves a cursor over the text, gives absent fields their defaults, then encodes
 * date, time and zone separately and combines them on a linear scale.
 */
#include "framework/core/xmldatetime.h"

#include <cmath>
#include <cstdio>

#include "platform/sysutils.h"

std::string DateTimeToXMLText(TDateTime value) {
  int y, mo, d;
  DecodeDate(value, y, mo, d);
  char buf[40];
  // A whole value, midnight included, is written as a date alone.
  if (value == std::trunc(value)) {
    std::snprintf(buf, sizeof buf, "%.4d-%.2d-%.2d", y, mo, d);
  } else {
    int h, n, s, ms;
    DecodeTime(value, h, n, s, ms);
    std::snprintf(buf, sizeof buf, "%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ", y, mo, d, h, n, s, ms);
  }
  return buf;
}

namespace {

class XMLDateTimeReader {
 public:
  explicit XMLDateTimeReader(const std::string& text) : text_(text) {}

  // The character at the cursor; the end of the text reads as NUL.
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  bool AtEnd() const { return pos_ >= text_.size(); }
  bool Take(char c) {
    if (AtEnd() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  // Takes exactly count digits: "3" where two are due fails, and a third digit stays for the
  // caller's next check.
  int Digits(int count) {
    int v = 0;
    for (int i = 0; i < count; ++i) {
      const char c = Peek();
      if (AtEnd() || c < '0' || c > '9') Fail();
      v = v * 10 + (c - '0');
      ++pos_;
    }
    return v;
  }
  [[noreturn]] void Fail() const { throw EConvertError("XML DateTime conversion error (" + text_ + ")"); }

 private:
  const std::string& text_;
  size_t pos_ = 0;
};

// Days-plus-fraction on a straight line back to the platform's form, where a
// negative day keeps its time of day as a positive fraction.
TDateTime FromLinear(double linear) {
  // For -1.25 the floor is -2 and the remainder 0.75, giving -2.75; ToLinear turns that back into
  // -1.25.
  if (linear >= 0) return linear;
  const double day = std::floor(linear);
  return day - (linear - day);
}

double ToLinear(TDateTime dt) {
  if (dt >= 0) return dt;
  const double day = std::trunc(dt);
  return day + std::fabs(dt - day);
}

}  // namespace

TDateTime XMLTextToDateTime(const std::string& text, bool allowMissingZone) {
  XMLDateTimeReader r(text);
  const int year = r.Digits(4);
  int month = 1, day = 1;
  if (r.Take('-')) {
    month = r.Digits(2);
    if (r.Take('-')) day = r.Digits(2);
  }
  int hour = 0, minute = 0, second = 0, msec = 0;
  int zoneHour = 0, zoneMinute = 0;
  bool zoneBehind = false;  // "-hh:nn": local time is behind UTC
  if (r.Take('T')) {
    hour = r.Digits(2);
    if (r.Take(':')) {
      minute = r.Digits(2);
      if (r.Take(':')) second = r.Digits(2);
    }
    // The fraction may follow the hour or minute directly, but needs three digits: ".5" fails.
    if (r.Take('.')) msec = r.Digits(3);
    const char sign = r.Peek();
    if (sign == '+' || sign == '-') {
      r.Take(sign);
      zoneBehind = sign == '-';
      zoneHour = r.Digits(2);
      if (r.Take(':')) zoneMinute = r.Digits(2);
    } else if (!r.Take('Z') && !allowMissingZone) {
      r.Fail();
    }
  }
  if (!r.AtEnd()) r.Fail();
  const TDateTime date = EncodeDate(year, month, day);
  const TDateTime time = EncodeTime(hour, minute, second, msec);
  const TDateTime zone = EncodeTime(zoneHour, zoneMinute, 0, 0);
  const double offset = zoneBehind ? -zone : zone;
  // A zone ahead of UTC is subtracted, so 01:00+02:00 becomes 23:00 of the day before. The sum
  // needs linear values, as a negative date's fraction counts away from zero.
  return FromLinear(ToLinear(date) + time - offset);
}
