#pragma once
// HL7 v2 date and time texts (TS and DT: yyyy[mm[dd[hh[nn[ss[.ffff]]]]]]
// with an optional zone "+hhmm"/"-hhmm"; TM: hh[nn[ss[.ffff]]] with the
// same zone) to and from the platform's date-time value, and their display.
//
//   DateTimeToHL7DateTime(5, true, Now());            // "20110704090507+0930"
//   HL7DateTimeToDateTime("20110704 0905");           // 4 July 2011 09:05
//   IncHL7Months("20110331103000+0930", 1);           // "20110430103000"
//   FormatHL7DateLocal("201107", "dd?mm?yyyy");       // "07-2011" with "-" as separator
//
// Failures raise EHL7DateTimeConversion (framework/core/exceptions.h)
// through the exception factory, except where a routine says otherwise.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/datetime.h"

// The value that stands for "no date"; written as the empty text.
inline constexpr TDateTime kHL7NullDate = -30000;

// The parts of one timestamp text; -1 for a part the text lacks.
struct TTSRec {
  int32_t Year = -1;
  int32_t Month = -1;
  int32_t Day = -1;
  int32_t Hour = -1;
  int32_t Minute = -1;
  int32_t Second = -1;
  double Fraction = -1;  // seconds
  std::string Zone;      // sign and four digits as written; empty when absent
};

// The tokens of a display format.
using TStringArray = std::vector<std::string>;

// ---- Writing ------------------------------------------------------------------

// precision 0 "yyyy", 1 "yyyymm", 2 "yyyymmdd", 3 adds the hour, 4 the
// minute, 5 the second, 6 ".zzz", 7 "." and ten-thousandths of a second;
// addZone appends LocalTimeZoneAt(value) above precision 1. The null date gives "".
std::string DateTimeToHL7DateTime(int precision, bool addZone, TDateTime value);
std::string NowToHL7DateTime(int precision, bool addZone);
// Precision 2 without a zone.
std::string DateTimeToHL7Date(TDateTime value);
// The local zone's current offset: "+0930", "-0500"; UTC itself gives
// "-0000" and an offset the system cannot tell "+0000".
std::string GetLocalTimeZone();
// The local zone's offset in force at a local time: a July value in a zone
// with summer time gets the summer offset whatever today's date. A time
// the system cannot place gives the current offset.
std::string LocalTimeZoneAt(TDateTime value);

// ---- Reading ------------------------------------------------------------------

// Blanks removed and the zone ignored; under 4 characters the null date.
// Raises on a character other than digits and "." or a "." anywhere but
// after the seconds. An impossible date gives the null date; a possible
// date with an impossible time gives the date alone.
TDateTime HL7DateTimeToDateTime(const std::string& text);
// defaultValue when the text does not parse or gives the null date; never raises.
TDateTime HL7DateTimeToDateTimeDef(const std::string& text, TDateTime defaultValue);
// "yyyymmdd": a missing or non-numeric month or day counts as 1; anything
// else wrong gives the null date. Never raises.
TDateTime HL7DateToDateTime(const std::string& text);

// ---- Parts and zones ------------------------------------------------------------

std::string GetHL7DatePart(const std::string& text);   // the first 8 characters
std::string GetHL7TimePart(const std::string& text);   // after them, zone cut off
// text up to its first "+", or without one its first "-".
std::string CutHL7TimeZone(const std::string& text);
// Without / only the last five characters when they are a zone ("+hhmm").
std::string StripHL7TimeZone(const std::string& text);
std::string GetHL7TimeZone(const std::string& text);
// text with the zone appended when it has none; blank text gives "".
// AddLocalTimeZone appends the local offset in force at the text's time.
std::string AddLocalTimeZone(const std::string& text);
std::string AddConfiguredTimeZone(const std::string& text);

// The site's time zone ("+1000"). Until the configuration installs its
// source, read from GENERAL/TIMEZONE of the global storage, default "+1000".
// nullptr restores that fallback.
using TSiteTimeZoneSource = std::function<std::string()>;
void SetSiteTimeZoneSource(TSiteTimeZoneSource source);
std::string SiteTimeZone();

// ---- Arithmetic ---------------------------------------------------------------

// Adds months keeping the text's precision (yyyy, yyyymm or yyyymmdd, then
// its time); the day stays within the month reached; a year-only text moves
// by whole years (floor(months / 12)). The zone is not carried. A text
// without a numeric year gives ""; an impossible date raises.
std::string IncHL7Months(const std::string& text, int months);
std::string IncHL7Years(const std::string& text, int years);

// A TM text as a duration: "1 hrs 30 mins ", "0 mins 5 secs 500 msec".
std::string HL7TimeToDurationText(const std::string& text);

// ---- Display --------------------------------------------------------------------

// The tokens of a display format, and the format with the tokens for which
// remove answers true taken out, the separators that went with them too.
TStringArray SplitDisplayFormat(const std::string& format);
std::string ReduceDisplayFormat(const std::string& format, const std::function<bool(const std::string&)>& remove);

// A DT text with the parts it lacks taken out of the format.
std::string FormatHL7Date(const std::string& text, const std::string& format, const TFormatSettings& settings);
// A TM text likewise; an impossible time raises EConvertError.
std::string FormatHL7Time(const std::string& text, const std::string& format, const TFormatSettings& settings);
// A TS text likewise, " (+hhmm)" appended when HTML/SHOW_TIMEZONE is on.
std::string FormatHL7Timestamp(const std::string& text, const std::string& format, const TFormatSettings& settings);

// On the process settings; "?" in the format stands for the framework's
// date separator.
std::string FormatHL7DateLocal(const std::string& text, const std::string& format);
std::string FormatHL7TimeLocal(const std::string& text, const std::string& format);
// Never raises: any failure gives "Invalid date".
std::string FormatHL7DateTime(const std::string& text, const std::string& format);
