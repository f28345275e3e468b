#pragma once
// The platform's date-time value: days since 1899-12-30 as a double, the
// fraction being the time of day. Negative values count back from that day
// with the fraction still meaning the time (-1.25 is 1899-12-29 06:00).
#include <array>
#include <cstdint>
#include <ctime>
#include <string>

using TDateTime = double;

struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongDateFormat = "dddd, d mmmm yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
  // Sunday first.
  std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
};

// The process's format settings (the locale's, as the original platform kept them).
TFormatSettings& FormatSettings();

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Raise EConvertError on values outside 1..9999 / valid clock times.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime dt);
// A date (whole days) and a time of day into one value, keeping the sign
// rule above: before the base day the time still counts forward.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

// Adds months (negative: subtracts) to a year and month 1..12, the day then
// kept within the length of the month reached (31 January + 1 is 28 or 29
// February). The year may leave 1..9999; encoding it then fails.
void IncAMonth(int& year, int& month, int& day, int months);
// The same on a value, its time of day kept; EConvertError beyond 1..9999.
TDateTime IncMonth(TDateTime dt, int months = 1);

// The local zone's offset from UTC in minutes (east positive: +570 in
// Adelaide's winter) at the given moment, daylight saving included. False
// when the system cannot tell.
bool TryGetUtcOffset(std::time_t at, int& minutes);

TDateTime Now();
TDateTime Date();

// Format tokens, letters in either case:
//   c        ShortDateFormat, then a blank and LongTimeFormat unless the time is midnight
//   d dd     day; ddd dddd day name (short, long); ddddd ShortDateFormat; dddddd LongDateFormat
//   e ee     two-digit year ("e" without a leading zero); eee and more: four digits
//   g gg     era ("A.D.")
//   m mm     month, or minutes right after an hour token; mmm mmmm month name (short, long)
//   yy       two-digit year; yyy and more: four digits
//   h hh     hour, 12-hour when the next "a" (outside quotes) before another "h" starts a half-day token
//   n nn, s ss   minute, second; z zz zzz millisecond (at least that many digits)
//   t tt     ShortTimeFormat, LongTimeFormat
//   am/pm a/p    "am"/"pm" or "a"/"p", in the case written; ampm TimeAMString/TimePMString
//   / :      DateSeparator, TimeSeparator
//   "x" 'x'  quoted text copied as it is; any other character too.
// An empty format gives an empty text. Formats named inside a format expand
// one level deep.
std::string FormatDateTime(const std::string& format, TDateTime dt, const TFormatSettings& settings);
// On the process settings (FormatSettings()).
std::string FormatDateTime(const std::string& format, TDateTime dt);
std::string DateToStr(TDateTime dt);      // ShortDateFormat
std::string TimeToStr(TDateTime dt);      // LongTimeFormat
std::string DateTimeToStr(TDateTime dt);  // date, and the time when it is not midnight

// Text to values in the process's format settings (FormatSettings()).
// Dates: day, month and year in the order of ShortDateFormat, parted by
// DateSeparator; without a year the current one; a year of one or two digits
// lies within 50 years of the current one. Times: hours and minutes, optional
// seconds and, after DecimalSeparator, milliseconds, parted by TimeSeparator,
// optionally followed by "AM" or "PM". A date and time: a date, then a blank
// and a time, or a time alone. Blanks around are ignored. The Str forms raise
// EConvertError "'<text>' is not a valid date" (time, date and time); the Try
// forms answer false.
bool TryStrToDate(const std::string& text, TDateTime& value);
bool TryStrToTime(const std::string& text, TDateTime& value);
bool TryStrToDateTime(const std::string& text, TDateTime& value);
TDateTime StrToDate(const std::string& text);
TDateTime StrToTime(const std::string& text);
TDateTime StrToDateTime(const std::string& text);

// A sign, digits with DecimalSeparator, an optional exponent; "NAN", "INF"
// and "-INF" as FloatToStr writes them. StrToFloat raises EConvertError
// "'<text>' is not a valid floating point value".
bool TryStrToFloat(const std::string& text, double& value);
double StrToFloat(const std::string& text);
// General text with DecimalSeparator: 15 significant digits, or 17 where 15
// would not read back as the same value.
std::string FloatToStr(double value);
