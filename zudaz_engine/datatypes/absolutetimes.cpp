/*
 * Implements the AbsoluteTime value as a single HL7 date-time string, text_, which is parsed anew
 * whenever a calculation needs it. TextToMoment turns the text into a wall time and a UTC moment,
 * and MomentToText turns a moved moment back into text; ordering tests work on the raw characters
 * instead. Programs reach the methods through the bodies that RegisterType installs or by name
 * through CallMethod. The current time comes from one process-wide clock, which a caller may
 * replace and which a mutex guards.
 */
#include "zudaz_engine/datatypes/absolutetimes.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "framework/json/json.h"
#include "hl7/datetime/hl7datetime.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"

namespace ZudazDatatypes {

using Zudaz::GetZudazGlobals;
using Zudaz::IsAbsentOrUndefined;
using Zudaz::TOCLAny;
using ZudazTypes::IZudazList;
using ZudazTypes::IZudazType;
using ZudazTypes::IZudazValue;
using ZudazTypes::ZudazTypeVariables;

namespace {

// Precisions of DateTimeToHL7DateTime: to the minute, and full.
constexpr int kMinutePrecision = 4;
constexpr int kFullPrecision = 7;
// Years 1 to 9999 in months: no calendar move is longer.
constexpr int64_t kCalendarMonths = 9999 * 12;
// AsString formats with this, so the JSON output and display_string show neither seconds nor zone;
// text_ keeps both.
constexpr char kDisplayFormat[] = "d.m.yyyy hh:nn";

// Guards ClockSlot: hold it for every read or write of the slot.
std::mutex clockMutex;
// The slot is a function-local static, so it is built on first use and does not depend on the
// initialisation order of other globals. An empty clock means the system's Now().
TAbsoluteTimeClock& ClockSlot() {
  static TAbsoluteTimeClock clock;
  return clock;
}

std::string NowText(int precision) { return DateTimeToHL7DateTime(precision, true, AbsoluteTimeNow()); }

Ref<IOCLAbsoluteTime> UndefinedTime() { return TOCLAny::CreateUndefined<TOCLAbsoluteTime>(); }
// Hands out the globals' boolean object rather than making a new one for each answer.
Ref<IOCLBoolean> Shared(bool flag) { return GetZudazGlobals()->GetBoolean(flag); }

// The values index the parts array in Extract, so the order and the count of seven must match that
// array.
enum TPart { tpYear, tpMonth, tpDay, tpHour, tpMinute, tpSecond, tpMillisecond };

Ref<IOCLAbsoluteTime> Self(const Ref<IZudazValue>& self) { return As<IOCLAbsoluteTime>(self); }
Ref<IOCLAny> Arg(const Ref<IZudazList>& args) { return args->GetItem(0); }
Ref<IOCLDuration> DurationArg(const Ref<IZudazList>& args) { return As<IOCLDuration>(Arg(args)); }
Ref<IOCLAbsoluteTime> TimeArg(const Ref<IZudazList>& args) { return As<IOCLAbsoluteTime>(Arg(args)); }
Ref<IOCLString> TextArg(const Ref<IZudazList>& args) { return As<IOCLString>(Arg(args)); }

// The operator is a template argument, so each comparison becomes a plain function with the
// signature AddMethod takes and needs no captured state. The argument is converted to a time
// before the operator sees it.
template <Ref<IOCLBoolean> (IOCLAny::*Op)(const Ref<IOCLAny>&)>
void CompareBody(const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
  // The local reference keeps the value alive while the operator runs.
  Ref<IOCLAbsoluteTime> self = Self(s);
  r = ((*self).*Op)(As<IOCLAbsoluteTime>(Arg(a)));
}
// Serves any method that takes no argument and ignores the list it is given. R lets the same body
// return a Real, a String or another time.
template <class R, Ref<R> (IOCLAbsoluteTime::*Op)()>
void ExtractBody(const Ref<IZudazValue>& s, const Ref<IZudazList>&, Ref<IOCLAny>& r) {
  Ref<IOCLAbsoluteTime> self = Self(s);
  r = ((*self).*Op)();
}
void AddBody(const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
  r = Self(s)->add(As<IOCLDuration>(Arg(a)));
}
void SubtractBody(const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
  r = Self(s)->subtract(As<IOCLDuration>(Arg(a)));
}
void DifferenceBody(const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
  r = Self(s)->difference(As<IOCLAbsoluteTime>(Arg(a)));
}
void ReadDisplay(const Ref<IZudazValue>& s, Ref<IZudazValue>& v) { v = Self(s)->display_string(); }

// These tests compare the characters as written and convert no zones. For texts of the same
// layout, with the year first and fixed digit counts, character order is the order of the wall
// times.
bool TextAfter(const std::string& a, const std::string& b) { return a > b; }
bool TextBefore(const std::string& a, const std::string& b) { return a < b; }
bool TextEqual(const std::string& a, const std::string& b) { return a == b; }
// The first eight characters are year, month and day. 20240101233000+0000 and 20240102003000+0100
// name the same moment but count as different days, because the written date decides.
bool SameDay(const std::string& a, const std::string& b) { return a.substr(0, 8) == b.substr(0, 8); }

// ---- text to moment and back ----
//
// A text names a wall time in a zone: its own "+hhmm", or without one the
// local zone's offset in force then. The calendar parts and Equals read the
// wall time; differences and clock moves go by the moment, in milliseconds
// since the date-time number's day 0 in UTC.

constexpr int64_t kMsPerDay = 86400000;

// Both fields come from one text: 12:00+0200 has the wall time 12:00 and a utcMs that stands for
// 10:00 UTC.
struct TMoment {
  TDateTime wall;  // as written
  int64_t utcMs;   // the moment it names
};

// Milliseconds from day 0 of a date-time number (before day 0 the day
// counts down and the time of day still counts up).
int64_t WallMs(TDateTime wall) {
  // Truncation goes towards zero and the fraction is taken as positive, so -1.25 is day -1 at
  // 06:00: -86400000 + 21600000 = -64800000.
  const long double day = std::trunc(static_cast<long double>(wall));
  return static_cast<int64_t>(day) * kMsPerDay + std::llround(std::fabs(wall - day) * kMsPerDay);
}

// The inverse of WallMs; the two must keep the same convention for days before day 0.
TDateTime WallOf(int64_t ms) {
  // Rounds down for negative values, where plain division would round towards zero. -64800000
  // gives day -1 with 21600000 ms left, a quarter of a day, and so -1.25 again.
  const int64_t day = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
  const long double time = static_cast<long double>(ms - day * kMsPerDay) / kMsPerDay;
  return static_cast<TDateTime>(day >= 0 ? day + time : day - time);
}

// "+0930" as minutes east of UTC; false for anything else.
bool ZoneMinutes(const std::string& zone, int& minutes) {
  // On a false return minutes is left as it was; callers set it to 0 first and rely on that.
  if (zone.size() != 5 || (zone[0] != '+' && zone[0] != '-')) return false;
  for (size_t i = 1; i < 5; ++i)
    if (zone[i] < '0' || zone[i] > '9') return false;
  // "+0930" gives 9 * 60 + 30 = 570, and "-0500" gives -300.
  const int m = ((zone[1] - '0') * 10 + (zone[2] - '0')) * 60 + (zone[3] - '0') * 10 + (zone[4] - '0');
  minutes = zone[0] == '-' ? -m : m;
  return true;
}

// False when the text names no date: a 13th month, 30 February, fewer
// than four digits. Characters no date has raise, as the HL7 reader does.
bool TextToMoment(const std::string& text, TMoment& moment) {
  // The reader reports an impossible date through the kHL7NullDate marker, which has to be tested
  // before the value is used in arithmetic.
  const TDateTime wall = HL7DateTimeToDateTime(text);
  if (wall == kHL7NullDate) return false;
  int offset = 0;
  // The zone written in the text wins. Only without a readable one is the local offset for that
  // wall time looked up, and if that cannot be read either, offset stays 0 and the wall time
  // counts as UTC.
  if (!ZoneMinutes(GetHL7TimeZone(text), offset)) ZoneMinutes(LocalTimeZoneAt(wall), offset);
  // An offset east of UTC is subtracted, since clocks there are ahead: 12:00+0200 is 10:00 UTC.
  moment = {wall, WallMs(wall) - int64_t{offset} * 60000};
  return true;
}

// The moment as local time, labelled with the offset in force at that
// moment (so the hour a summer-time change skips is never named, and the
// hour it repeats is told apart by its offset).
std::string MomentToText(int64_t utcMs) {
  // Computed once, through WallMs, so that it uses the same day numbering as the moments it is
  // subtracted from.
  static const int64_t kUnixEpochMs = WallMs(EncodeDate(1970, 1, 1));
  const int64_t unixMs = utcMs - kUnixEpochMs;
  // Rounds down to whole seconds on both sides of 1970: -1500 ms becomes -2 s, not -1. The value
  // only serves to look up the offset; the milliseconds in the result come from utcMs.
  const auto at = static_cast<std::time_t>(unixMs >= 0 ? unixMs / 1000 : -((-unixMs + 999) / 1000));
  int offset = 0;
  // When the platform cannot give an offset for that moment, the one from GetLocalTimeZone stands
  // in.
  if (!TryGetUtcOffset(at, offset)) ZoneMinutes(GetLocalTimeZone(), offset);
  // The sign is written separately, so hours and minutes are taken from the absolute value: -330
  // becomes "-0530". An offset of 0 is written "-0000", which ZoneMinutes reads back as 0.
  const int bias = std::abs(offset);
  char zone[8];
  std::snprintf(zone, sizeof zone, "%c%.2d%.2d", offset > 0 ? '+' : '-', bias / 60 % 100, bias % 60);
  // The moment is shifted by the same offset that is appended, so reading the text again yields
  // the same utcMs.
  return DateTimeToHL7DateTime(kFullPrecision, false, WallOf(utcMs + int64_t{offset} * 60000)) + zone;
}

// The time ms after the moment text names; undefined when the text names
// no date or the move leaves the calendar.
Ref<IOCLAbsoluteTime> MovedBy(const std::string& text, long double ms) {
  TMoment m;
  // The finite test and the bound come before llround, whose result is unspecified for a value
  // that does not fit. The bound is about 3.2e14 ms, far inside the 64-bit range. TextToMoment
  // runs first because m is used only after it succeeds.
  if (!TextToMoment(text, m) || !std::isfinite(ms) || std::fabs(ms) > kCalendarMonths * 31.0L * kMsPerDay)
    return UndefinedTime();
  // The result is labelled in local time whatever zone the source had: 12:00+0000 plus one hour is
  // 14:00+0100 where the local offset is +0100.
  return TOCLAbsoluteTime::CreateFromText(MomentToText(m.utcMs + std::llround(ms)));
}

}  // namespace

// Replaces the clock for the whole process; passing an empty one brings back Now().
void SetAbsoluteTimeClock(TAbsoluteTimeClock clock) {
  std::lock_guard lock(clockMutex);
  ClockSlot() = std::move(clock);
}

// The clock is copied under the lock and called after it is released. A clock that itself calls
// this function or SetAbsoluteTimeClock therefore does not deadlock, and a slow one does not hold
// up other threads.
TDateTime AbsoluteTimeNow() {
  TAbsoluteTimeClock clock;
  {
    std::lock_guard lock(clockMutex);
    clock = ClockSlot();
  }
  return clock ? clock() : Now();
}

Ref<IOCLAbsoluteTime> TOCLAbsoluteTime::CreateFromDateTime(TDateTime value) {
  Ref<IOCLAbsoluteTime> t(new TOCLAbsoluteTime);
  t->SetAsDateTime(value);
  return t;
}

// Stores a non-empty text exactly as given, without the AddLocalTimeZone step of SetText. An empty
// text means the current time to the minute.
Ref<IOCLAbsoluteTime> TOCLAbsoluteTime::CreateFromText(const std::string& text) {
  // Held as the concrete class because text_ is not reachable through the interface.
  Ref<TOCLAbsoluteTime> t(new TOCLAbsoluteTime);
  t->text_ = text.empty() ? NowText(kMinutePrecision) : text;
  return Ref<IOCLAbsoluteTime>(static_cast<IOCLAbsoluteTime*>(t.get()));
}

// The new type t is also the parameter type of the comparisons and the result type of add,
// subtract and now, so it has to be registered before its methods are added. Names such as
// is_after, before_now and scale are not added here; CallMethod answers those.
Ref<IZudazType> TOCLAbsoluteTime::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  const auto& v = ZudazTypeVariables();
  Ref<IZudazType> t = registry->Register("AbsoluteTime", ZudazTypes::zkClass, v.Any, &kOCLAbsoluteTimeClass,
                                         IOCLAbsoluteTime::IID);
  t->SetClassName("TOCLAbsoluteTime");
  t->AddMethod("gt", {"rhs"}, {t}, v.Boolean, &CompareBody<&IOCLAny::GreaterThan>);
  t->AddMethod("gte", {"rhs"}, {t}, v.Boolean, &CompareBody<&IOCLAny::GreaterOrEqual>);
  t->AddMethod("lt", {"rhs"}, {t}, v.Boolean, &CompareBody<&IOCLAny::LessThan>);
  t->AddMethod("lte", {"rhs"}, {t}, v.Boolean, &CompareBody<&IOCLAny::LessOrEqual>);
  // The seven numeric parts share one signature, no argument and a Real result, so a table and a
  // loop register them. The String results need separate calls.
  const struct {
    const char* name;
    ZudazTypes::TZudazMethodBody body;
  } extractions[] = {{"extract_millisecond", &ExtractBody<IOCLReal, &IOCLAbsoluteTime::extract_millisecond>},
                     {"extract_second", &ExtractBody<IOCLReal, &IOCLAbsoluteTime::extract_second>},
                     {"extract_minute", &ExtractBody<IOCLReal, &IOCLAbsoluteTime::extract_minute>},
                     {"extract_hour", &ExtractBody<IOCLReal, &IOCLAbsoluteTime::extract_hour>},
                     {"extract_day", &ExtractBody<IOCLReal, &IOCLAbsoluteTime::extract_day>},
                     {"extract_month", &ExtractBody<IOCLReal, &IOCLAbsoluteTime::extract_month>},
                     {"extract_year", &ExtractBody<IOCLReal, &IOCLAbsoluteTime::extract_year>}};
  for (const auto& e : extractions) t->AddMethod(e.name, {}, {}, v.Real, e.body);
  t->AddMethod("extract_time_zone", {}, {}, v.String, &ExtractBody<IOCLString, &IOCLAbsoluteTime::extract_time_zone>);
  t->AddMethod("add", {"dur"}, {v.Duration}, t, &AddBody);
  t->AddMethod("subtract", {"dur"}, {v.Duration}, t, &SubtractBody);
  t->AddMethod("difference", {"time"}, {t}, v.Duration, &DifferenceBody);
  t->AddMethod("now", {}, {}, t, &ExtractBody<IOCLAbsoluteTime, &IOCLAbsoluteTime::now>);
  t->AddMethod("extract_day_of_week", {}, {}, v.String,
               &ExtractBody<IOCLString, &IOCLAbsoluteTime::extract_day_of_week>);
  t->AddProperty("display_string", v.String, &ReadDisplay, nullptr);
  return t;
}

// The empty text, which cast produces, is answered here and never reaches the formatter.
std::string TOCLAbsoluteTime::AsString() {
  return text_.empty() ? std::string() : FormatHL7DateTime(text_, kDisplayFormat);
}

Ref<IZudazType> TOCLAbsoluteTime::GetZudazType() { return ZudazTypeVariables().AbsoluteTime; }

void TOCLAbsoluteTime::WriteJSON(TJSONEncoder& encoder, const std::string& memberName) {
  encoder.WriteString(memberName, AsString());
}

// Orders by the stored characters, zone included, and reduces the result to -1, 0 or 1. Zero means
// identical texts, which is stricter than Equals. A value that is not a time raises instead of
// being ordered.
int TOCLAbsoluteTime::CompareTo(const Ref<IOCLAny>& other) {
  Ref<IOCLAbsoluteTime> t = As<IOCLAbsoluteTime>(other);
  if (!t) throw EIntfCastError("Interface not supported");
  const std::string theirs = t->GetText();
  const int c = text_.compare(theirs);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Has three outcomes: undefined when either side is absent or undefined, false when the other
// value is not a time, and otherwise a comparison of what the texts name.
Ref<IOCLBoolean> TOCLAbsoluteTime::Equals(const Ref<IOCLAny>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return Zudaz::UndefinedBoolean();
  Ref<IOCLAbsoluteTime> t = Supports<IOCLAbsoluteTime>(other);
  if (!t) return GetZudazGlobals()->GetFalse();
  TMoment mine, theirs;
  const std::string their = t->GetText();
  // Both texts are read before either result is tested, because the next step needs to know
  // whether both failed or just one.
  const bool readMine = TextToMoment(text_, mine), readTheirs = TextToMoment(their, theirs);
  // A text that names no real day (30 February) is alike only in the same text.
  if (!readMine || !readTheirs) return Shared(!readMine && !readTheirs && text_ == their);
  // The wall times, zones ignored: 12:00+1000 and 12:00-0500 are equal.
  return Shared(mine.wall == theirs.wall);
}

// The wall time TextToMoment reads, without the zone it looks up.
uint32_t TOCLAbsoluteTime::HashCode() {
  const TDateTime wall = HL7DateTimeToDateTime(text_);
  if (wall == kHL7NullDate) return TOCLAny::HashCode();
  // Equal values must have equal keys. Equals ignores zones, so 12:00+1000 and 12:00-0500 have to
  // give the same key, and nothing taken from the zone may enter it.
  return ZudazDatatypes::NumberKey(static_cast<long double>(wall));
}

// The base class is asked first and the table is searched only when it returns nothing, so a name
// the base answers is never looked up here. Matching ignores case because the name is converted to
// upper case, which the table's entries must therefore be written in.
Ref<IOCLAny> TOCLAbsoluteTime::CallMethod(const std::string& name, const Ref<IZudazList>& arguments) {
  if (Ref<IOCLAny> r = TOCLAny::CallMethod(name, arguments)) return r;
  const std::string upper = UpperCase(name);
  using Unary = Ref<IOCLAny> (*)(TOCLAbsoluteTime&, const Ref<IZudazList>&);
  // Each lambda captures nothing and states its return type, so that all of them convert to the
  // one Unary pointer type. Entries without a parameter do not look at the list, so surplus
  // arguments pass unnoticed.
  const struct {
    const char* name;
    Unary call;
  } table[] = {
      {"ADD", [](TOCLAbsoluteTime& s, const Ref<IZudazList>& a) -> Ref<IOCLAny> { return s.add(DurationArg(a)); }},
      {"AFTER", [](TOCLAbsoluteTime& s, const Ref<IZudazList>& a) -> Ref<IOCLAny> { return s.after(DurationArg(a)); }},
      {"AFTER_NOW",
       [](TOCLAbsoluteTime& s, const Ref<IZudazList>& a) -> Ref<IOCLAny> { return s.after_now(DurationArg(a)); }},
      {"BEFORE", [](TOCLAbsoluteTime& s, const Ref<IZudazList>& a) -> Ref<IOCLAny> { return s.before(DurationArg(a)); }},
      {"BEFORE_NOW",
       [](TOCLAbsoluteTime& s, const Ref<IZudazList>& a) -> Ref<IOCLAny> { return s.before_now(DurationArg(a)); }},
      {"CAST", [](TOCLAbsoluteTime& s, const Ref<IZudazList>& a) -> Ref<IOCLAny> { return s.cast(TextArg(a)); }},
      {"DIFFERENCE",
       [](TOCLAbsoluteTime& s, const Ref<IZudazList>& a) -> Ref<IOCLAny> { return s.difference(TimeArg(a)); }},
      {"EXTRACT_DAY", [](TOCLAbsoluteTime& s, const Ref<IZudazList>&) -> Ref<IOCLAny> { return s.extract_day(); }},
      {"EXTRACT_DAY_OF_WEEK",
       [](TOCLAbsoluteTime& s, const Ref<IZudazList>&) -> Ref<IOCLAny> { return s.extract_day_of_week(); }},
      {"EXTRACT_HOUR", [](TOCLAbsoluteTime& s, const Ref<IZudazList>&) -> Ref<IOCLAny> { return s.extract_hour(); }},
      {"EXTRACT_MILLISECOND",
       [](TOCLAbsoluteTime& s, const Ref<IZudazList>&) -> Ref<IOCLAny> { return s.extract_millisecond(); }},
      {"EXTRACT_MINUTE",
       [](TOCLAbsoluteTime& s, const Ref<IZudazList>&) -> Ref<IOCLAny> { return s.extract_minute(); }},
      {"EXTRACT_MONTH", [](TOCLAbsoluteTime& s, const Ref<IZudazList>&) -> Ref<IOCLAny> { return s.extract_month(); }},
      {"EXTRACT_SECOND",
       [](TOCLAbsoluteTime& s, const Ref<IZudazList>&) -> Ref<IOCLAny> { return s.extract_second(); }},
      {"EXTRACT_TIME_ZONE",
       [](TOCLAbsoluteTime& s, const Ref<IZudazList>&) -> Ref<IOCLAny> { return s.extract_time_zone(); }},
      {"EXTRACT_YEAR", [](TOCLAbsoluteTime& s, const Ref<IZudazList>&) -> Ref<IOCLAny> { return s.extract_year(); }},
      {"GT", [](TOCLAbsoluteTime& s, const Ref<IZudazList>& a) -> Ref<IOCLAny> { return s.GreaterThan(TimeArg(a)); }},
      {"GTE",
       [](TOCLAbsoluteTime& s, const Ref<IZudazList>& a) -> Ref<IOCLAny> { return s.GreaterOrEqual(TimeArg(a)); }},
      {"LT", [](TOCLAbsoluteTime& s, const Ref<IZudazList>& a) -> Ref<IOCLAny> { return s.LessThan(TimeArg(a)); }},
      {"LTE", [](TOCLAbsoluteTime& s, const Ref<IZudazList>& a) -> Ref<IOCLAny> { return s.LessOrEqual(TimeArg(a)); }},
      {"IS_AFTER", [](TOCLAbsoluteTime& s, const Ref<IZudazList>& a) -> Ref<IOCLAny> { return s.is_after(TimeArg(a)); }},
      {"IS_BEFORE",
       [](TOCLAbsoluteTime& s, const Ref<IZudazList>& a) -> Ref<IOCLAny> { return s.is_before(TimeArg(a)); }},
      {"IS_CONTAINED_IN",
       [](TOCLAbsoluteTime& s, const Ref<IZudazList>& a) -> Ref<IOCLAny> { return s.is_contained_in(a->GetItem(0)); }},
      {"PRECEDES",
       [](TOCLAbsoluteTime& s, const Ref<IZudazList>& a) -> Ref<IOCLAny> { return s.precedes(a->GetItem(0)); }},
      {"NOW", [](TOCLAbsoluteTime& s, const Ref<IZudazList>&) -> Ref<IOCLAny> { return s.now(); }},
      {"OCCURS_AT",
       [](TOCLAbsoluteTime& s, const Ref<IZudazList>& a) -> Ref<IOCLAny> { return s.occurs_at(TimeArg(a)); }},
      {"ON_SAME_DAY_AS",
       [](TOCLAbsoluteTime& s, const Ref<IZudazList>& a) -> Ref<IOCLAny> { return s.on_same_day_as(TimeArg(a)); }},
      {"SCALE", [](TOCLAbsoluteTime& s, const Ref<IZudazList>& a) -> Ref<IOCLAny> { return s.scale(TextArg(a)); }},
      {"SUBTRACT",
       [](TOCLAbsoluteTime& s, const Ref<IZudazList>& a) -> Ref<IOCLAny> { return s.subtract(DurationArg(a)); }},
  };
  for (const auto& entry : table)
    if (upper == entry.name) return entry.call(*this, arguments);
  throw Exception("Unknown Method \"" + upper + "\" or Invalid parameter list");
}

// Takes its value only from a source whose type is String, and goes through SetText, so an empty
// string sets the current time. A null source or one of another type leaves the value unchanged.
void TOCLAbsoluteTime::InitializeFrom(const Ref<IOCLAny>& source) {
  if (source && source->GetZudazType() == ZudazTypeVariables().String) SetText(source->AsString());
}

// Returns the wall time, with the zone dropped, and raises for a text that names no date.
TDateTime TOCLAbsoluteTime::AsDateTime() {
  TMoment m;
  if (!TextToMoment(text_, m)) throw EConvertError("'" + text_ + "' is not a valid date");
  return m.wall;
}

// Months and years vary in length, so they are moved on the calendar text itself; every other unit
// becomes a fixed number of milliseconds added to the moment. One day is therefore 24 elapsed
// hours, and across a summer-time change the wall time can differ. The sign gives the direction.
Ref<IOCLAbsoluteTime> TOCLAbsoluteTime::Move(const Ref<IOCLDuration>& d, int sign) {
  if (IsUndefined() || IsAbsentOrUndefined(d)) return UndefinedTime();
  const TDurationUnits units = d->GetUnitKind();
  if (units == duYear || units == duMonth) {
    // The calendar spans 9999 years: a longer move lands nowhere.
    const int64_t amount = d->GetAmount()->AsInt64();
    // Limiting the amount before it is multiplied by 12 keeps the product from overflowing.
    if (amount < -kCalendarMonths || amount > kCalendarMonths) return UndefinedTime();
    const int64_t months = sign * (units == duYear ? amount * 12 : amount);
    // Needed as well as the first check: 10000 years passes that one but makes 120000 months, more
    // than the 119988 allowed. Past this point the count fits the int that IncHL7Months is given.
    if (months < -kCalendarMonths || months > kCalendarMonths) return UndefinedTime();
    Ref<IOCLAbsoluteTime> result(new TOCLAbsoluteTime);
    result->SetText(IncHL7Months(text_, static_cast<int>(months)));
    return result;
  }
  return MovedBy(text_, sign * d->AsDays() * kMsPerDay);
}

// Starts from the clock, not from this value's own text, so the result is the same whichever time
// it is called on.
Ref<IOCLAbsoluteTime> TOCLAbsoluteTime::after_now(const Ref<IOCLDuration>& d) {
  if (IsAbsentOrUndefined(d)) return UndefinedTime();
  return CreateFromDateTime(AbsoluteTimeNow())->add(d);
}

Ref<IOCLAbsoluteTime> TOCLAbsoluteTime::before_now(const Ref<IOCLDuration>& d) {
  if (IsAbsentOrUndefined(d)) return UndefinedTime();
  return CreateFromDateTime(AbsoluteTimeNow())->subtract(d);
}

// Counts completed years between the two written dates, ignoring zones and time of day. An
// argument that is absent, or a text on either side that names no date, gives an undefined
// Integer.
Ref<IOCLInteger> TOCLAbsoluteTime::AgeAt(const Ref<IOCLAbsoluteTime>& t) {
  if (IsAbsentOrUndefined(t)) return TOCLAny::CreateUndefined<TOCLInteger>();
  TMoment birth, at;
  if (!TextToMoment(text_, birth) || !TextToMoment(t->GetText(), at)) return TOCLAny::CreateUndefined<TOCLInteger>();
  int y1, m1, d1, y2, m2, d2;
  DecodeDate(birth.wall, y1, m1, d1);
  DecodeDate(at.wall, y2, m2, d2);
  int years = 0;
  if (y1 != y2 || m1 != m2 || d1 != d2) {
    years = y2 - y1;
    // One year is taken off while the birthday is still ahead: born 15 June 2000, the age is 23 on
    // 14 June 2024 and 24 a day later. Someone born on 29 February reaches the next age on 1 March
    // in a common year.
    if (m1 > m2 || (m1 == m2 && d1 > d2)) --years;
  }
  return TOCLInteger::CreateWithValue(years);
}

// The String argument is not used: what it should select was never settled,
// and the answer is a defined time with the empty text.
Ref<IOCLAbsoluteTime> TOCLAbsoluteTime::cast(const Ref<IOCLString>&) {
  return Ref<IOCLAbsoluteTime>(new TOCLAbsoluteTime);
}

// Decodes all seven parts of the wall time and picks one, so the hour is the one written in the
// text. The part must be a TPart value, as the index is not checked. Seconds are whole; the
// milliseconds are a part of their own.
Ref<IOCLReal> TOCLAbsoluteTime::Extract(int part) {
  TMoment m;
  if (IsUndefined() || !TextToMoment(text_, m)) return TOCLAny::CreateUndefined<TOCLReal>();
  const TDateTime value = m.wall;
  int parts[7];
  DecodeDate(value, parts[tpYear], parts[tpMonth], parts[tpDay]);
  DecodeTime(value, parts[tpHour], parts[tpMinute], parts[tpSecond], parts[tpMillisecond]);
  return TOCLReal::CreateWithValue(parts[part]);
}

Ref<IOCLReal> TOCLAbsoluteTime::extract_day() { return Extract(tpDay); }
Ref<IOCLReal> TOCLAbsoluteTime::extract_hour() { return Extract(tpHour); }
Ref<IOCLReal> TOCLAbsoluteTime::extract_millisecond() { return Extract(tpMillisecond); }
Ref<IOCLReal> TOCLAbsoluteTime::extract_minute() { return Extract(tpMinute); }
Ref<IOCLReal> TOCLAbsoluteTime::extract_month() { return Extract(tpMonth); }
Ref<IOCLReal> TOCLAbsoluteTime::extract_second() { return Extract(tpSecond); }
Ref<IOCLReal> TOCLAbsoluteTime::extract_year() { return Extract(tpYear); }

Ref<IOCLString> TOCLAbsoluteTime::extract_day_of_week() {
  TMoment m;
  if (IsUndefined() || !TextToMoment(text_, m)) return TOCLAny::CreateUndefined<TOCLString>();
  static const char* const kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
  // DayOfWeek counts from 1 for Sunday, hence the minus one: 1 January 2024, a Monday, gives 2 and
  // picks entry 1.
  return TOCLString::CreateWithText(kNames[DayOfWeek(m.wall) - 1]);
}

Ref<IOCLString> TOCLAbsoluteTime::extract_time_zone() {
  if (IsUndefined()) return TOCLAny::CreateUndefined<TOCLString>();
  const size_t n = text_.size();
  // The length is tested first because n - 5 is unsigned and would wrap for a shorter text.
  // "202401011200+0100" yields "+0100"; a text without a zone yields a defined, empty String.
  const bool zoned = n >= 6 && (text_[n - 5] == '+' || text_[n - 5] == '-');
  return TOCLString::CreateWithText(zoned ? text_.substr(n - 5) : std::string());
}

// The shared frame of the four text tests below: it settles undefined operands, then calls the
// test with this value's text first, so the argument order gives after and before their meaning.
Ref<IOCLBoolean> TOCLAbsoluteTime::CompareTexts(const Ref<IOCLAbsoluteTime>& t,
                                                bool (*test)(const std::string&, const std::string&)) {
  if (IsUndefined() || IsAbsentOrUndefined(t)) return Zudaz::UndefinedBoolean();
  return Shared(test(text_, t->GetText()));
}

Ref<IOCLBoolean> TOCLAbsoluteTime::is_after(const Ref<IOCLAbsoluteTime>& t) { return CompareTexts(t, &TextAfter); }
Ref<IOCLBoolean> TOCLAbsoluteTime::is_before(const Ref<IOCLAbsoluteTime>& t) { return CompareTexts(t, &TextBefore); }
Ref<IOCLBoolean> TOCLAbsoluteTime::occurs_at(const Ref<IOCLAbsoluteTime>& t) { return CompareTexts(t, &TextEqual); }
Ref<IOCLBoolean> TOCLAbsoluteTime::on_same_day_as(const Ref<IOCLAbsoluteTime>& t) { return CompareTexts(t, &SameDay); }

// This method, precedes and scale raise on every call. They stay in CallMethod's table, so a
// program that names them gets these messages and not the one for an unknown method.
Ref<IOCLBoolean> TOCLAbsoluteTime::is_contained_in(const Ref<IOCLAny>&) {
  throw Exception("TOCLAbsoluteTime.is_contained_in(t: IOCLAbsoluteTimeInterval is not supported");
}

Ref<IOCLBoolean> TOCLAbsoluteTime::precedes(const Ref<IOCLAny>&) {
  throw Exception("TOCLAbsoluteTime.precedes(t: IOCLAbsoluteTimeInterval is not supported");
}

Ref<IOCLAny> TOCLAbsoluteTime::scale(const Ref<IOCLString>&) {
  throw Exception("TOCLAbsoluteTime.scale(aunit: IOCLString): IOCLAbsoluteTimeInterval is not supported");
}

// Returns a new value at full precision and leaves this one unchanged; the empty-text default
// elsewhere goes only to the minute.
Ref<IOCLAbsoluteTime> TOCLAbsoluteTime::now() { return CreateFromText(NowText(kFullPrecision)); }

void TOCLAbsoluteTime::SetAsDateTime(TDateTime value) { text_ = DateTimeToHL7DateTime(kFullPrecision, true, value); }

// Unlike CreateFromText, passes a given text through AddLocalTimeZone before storing it.
void TOCLAbsoluteTime::SetText(const std::string& text) {
  text_ = text.empty() ? NowText(kMinutePrecision) : AddLocalTimeZone(text);
}

// Fractions count: 0.5 moves the moment back by 43200000 ms, twelve hours.
Ref<IOCLAbsoluteTime> TOCLAbsoluteTime::SubtractDays(const Ref<IOCLReal>& days) {
  if (IsUndefined() || IsAbsentOrUndefined(days)) return UndefinedTime();
  return MovedBy(text_, -days->GetValue() * kMsPerDay);
}

Ref<IOCLDuration> TOCLAbsoluteTime::difference(const Ref<IOCLAbsoluteTime>& t) {
  if (IsUndefined() || IsAbsentOrUndefined(t)) return TOCLAny::CreateUndefined<TOCLDuration>();
  TMoment mine, theirs;
  if (!TextToMoment(text_, mine) || !TextToMoment(t->GetText(), theirs))
    return TOCLAny::CreateUndefined<TOCLDuration>();
  // The sign is this time minus the argument, taken between moments: 12:00+0200 against 12:00+0000
  // gives -7200000 msec. The unit gets coarser as the span grows, so that the amount fits 32 bits:
  // just under 7 days is at most 604800000 msec.
  const long double x = static_cast<long double>(mine.utcMs - theirs.utcMs) / kMsPerDay;
  // The default rounding mode rounds halves to even.
  if (std::fabs(x) < 7) return TOCLDuration::CreateWithAmount(static_cast<int32_t>(std::nearbyint(x * 86400000)), "msec");
  // Just under 3653 days is at most 315619200 seconds. Longer spans are given in whole days, so
  // 4000.4 days becomes 4000 d.
  if (std::fabs(x) < 3653) return TOCLDuration::CreateWithAmount(static_cast<int32_t>(std::nearbyint(x * 86400)), "sec");
  return TOCLDuration::CreateWithAmount(static_cast<int32_t>(std::nearbyint(x)), "d");
}

// Differs from AsString for an undefined time: the result is an undefined String, not a text.
Ref<IOCLString> TOCLAbsoluteTime::display_string() {
  if (IsUndefined()) return TOCLAny::CreateUndefined<TOCLString>();
  return TOCLString::CreateWithText(AsString());
}

}  // namespace ZudazDatatypes
