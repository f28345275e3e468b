#pragma once
// The platform's date-time value: days since 1899-12-30 as a double, the
// fraction being the time of day. Negative values count back from that day
// with the fraction still meaning the time (-1.25 is 1899-12-29 06:00).
#include <cstdint>
#include <string>

using TDateTime = double;

struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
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

TDateTime Now();
TDateTime Date();

// Formatting with the patterns d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz am/pm,
// "/" and ":" giving the separators and quoted text copied as it is.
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
