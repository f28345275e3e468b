#pragma once
// The engine's points in time (ZUDAZ type "AbsoluteTime"), kept as the HL7
// date/time text they were given. Comparisons order the texts byte by byte,
// Equals compares the wall times they read as (zones ignored); clock moves
// and differences go by the moment a text names in its zone, the calendar
// parts by its wall time. A text that names no date (30 February) answers
// undefined values; AsDateTime of it raises EConvertError.
//
//   Ref<IOCLAbsoluteTime> t = TOCLAbsoluteTime::CreateFromText("20240131");
//   t->add(TOCLDuration::CreateWithAmount(1, "m"))->GetText();  // "20240229" + local zone
#include <functional>
#include <string>

#include "platform/datetime.h"
#include "zudaz_engine/datatypes/durations.h"

namespace ZudazDatatypes {

using ZudazTypes::IOCLReal;

// The engine's "now" as a local date-time number; the platform clock unless
// a caller (a test) installs another. nullptr restores the platform clock.
using TAbsoluteTimeClock = std::function<TDateTime()>;
void SetAbsoluteTimeClock(TAbsoluteTimeClock clock);
TDateTime AbsoluteTimeNow();

struct IOCLAbsoluteTime : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{A84F67E8-DE96-43E0-8D7F-CB85750D6CFB}");
  using Parent = IOCLAny;
  virtual TDateTime AsDateTime() = 0;
  virtual Ref<IOCLAbsoluteTime> add(const Ref<IOCLDuration>& d) = 0;
  virtual Ref<IOCLAbsoluteTime> after(const Ref<IOCLDuration>& d) = 0;
  virtual Ref<IOCLAbsoluteTime> after_now(const Ref<IOCLDuration>& d) = 0;
  virtual Ref<IOCLInteger> AgeAt(const Ref<IOCLAbsoluteTime>& t) = 0;
  virtual Ref<IOCLAbsoluteTime> before(const Ref<IOCLDuration>& d) = 0;
  virtual Ref<IOCLAbsoluteTime> before_now(const Ref<IOCLDuration>& d) = 0;
  virtual Ref<IOCLAbsoluteTime> cast(const Ref<IOCLString>& units) = 0;
  virtual Ref<IOCLReal> extract_day() = 0;
  virtual Ref<IOCLString> extract_day_of_week() = 0;
  virtual Ref<IOCLReal> extract_hour() = 0;
  virtual Ref<IOCLReal> extract_millisecond() = 0;
  virtual Ref<IOCLReal> extract_minute() = 0;
  virtual Ref<IOCLReal> extract_month() = 0;
  virtual Ref<IOCLReal> extract_second() = 0;
  virtual Ref<IOCLString> extract_time_zone() = 0;
  virtual Ref<IOCLReal> extract_year() = 0;
  virtual std::string GetText() = 0;
  virtual Ref<IOCLBoolean> is_after(const Ref<IOCLAbsoluteTime>& t) = 0;
  virtual Ref<IOCLBoolean> is_before(const Ref<IOCLAbsoluteTime>& t) = 0;
  // The interval operations take the interval as any value: they always raise.
  virtual Ref<IOCLBoolean> is_contained_in(const Ref<IOCLAny>& interval) = 0;
  virtual Ref<IOCLAbsoluteTime> now() = 0;
  virtual Ref<IOCLBoolean> occurs_at(const Ref<IOCLAbsoluteTime>& t) = 0;
  virtual Ref<IOCLBoolean> on_same_day_as(const Ref<IOCLAbsoluteTime>& t) = 0;
  virtual Ref<IOCLBoolean> precedes(const Ref<IOCLAny>& interval) = 0;
  virtual Ref<IOCLAny> scale(const Ref<IOCLString>& unit) = 0;
  virtual void SetAsDateTime(TDateTime value) = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual Ref<IOCLAbsoluteTime> SubtractDays(const Ref<IOCLReal>& days) = 0;
  virtual Ref<IOCLDuration> difference(const Ref<IOCLAbsoluteTime>& t) = 0;
  virtual Ref<IOCLString> display_string() = 0;
  virtual Ref<IOCLAbsoluteTime> subtract(const Ref<IOCLDuration>& d) = 0;
};

class TOCLAbsoluteTime : public ImplementsValue<Zudaz::TOCLAny, IOCLAbsoluteTime> {
 public:
  TOCLAbsoluteTime() = default;
  static Ref<IOCLAbsoluteTime> CreateFromDateTime(TDateTime value);
  // The empty text stands for the current time at minute precision.
  static Ref<IOCLAbsoluteTime> CreateFromText(const std::string& text);
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  std::string AsString() override;
  Ref<ZudazTypes::IZudazType> GetZudazType() override;
  void SetAsString(const std::string& text) override { SetText(text); }
  std::string GetTypeName() override { return "AbsoluteTime"; }
  void WriteJSON(TJSONEncoder& encoder, const std::string& memberName) override;
  int CompareTo(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> Equals(const Ref<IOCLAny>& other) override;
  // The wall time Equals compares; a text naming no moment keeps the type's code.
  uint32_t HashCode() override;
  Ref<IOCLAny> CallMethod(const std::string& name, const Ref<ZudazTypes::IZudazList>& arguments) override;
  void InitializeFrom(const Ref<IOCLAny>& source) override;

  TDateTime AsDateTime() override;
  Ref<IOCLAbsoluteTime> add(const Ref<IOCLDuration>& d) override { return Move(d, 1); }
  Ref<IOCLAbsoluteTime> after(const Ref<IOCLDuration>& d) override { return Move(d, 1); }
  Ref<IOCLAbsoluteTime> after_now(const Ref<IOCLDuration>& d) override;
  Ref<IOCLInteger> AgeAt(const Ref<IOCLAbsoluteTime>& t) override;
  Ref<IOCLAbsoluteTime> before(const Ref<IOCLDuration>& d) override { return Move(d, -1); }
  Ref<IOCLAbsoluteTime> before_now(const Ref<IOCLDuration>& d) override;
  Ref<IOCLAbsoluteTime> cast(const Ref<IOCLString>& units) override;
  Ref<IOCLReal> extract_day() override;
  Ref<IOCLString> extract_day_of_week() override;
  Ref<IOCLReal> extract_hour() override;
  Ref<IOCLReal> extract_millisecond() override;
  Ref<IOCLReal> extract_minute() override;
  Ref<IOCLReal> extract_month() override;
  Ref<IOCLReal> extract_second() override;
  Ref<IOCLString> extract_time_zone() override;
  Ref<IOCLReal> extract_year() override;
  std::string GetText() override { return text_; }
  Ref<IOCLBoolean> is_after(const Ref<IOCLAbsoluteTime>& t) override;
  Ref<IOCLBoolean> is_before(const Ref<IOCLAbsoluteTime>& t) override;
  Ref<IOCLBoolean> is_contained_in(const Ref<IOCLAny>& interval) override;
  Ref<IOCLAbsoluteTime> now() override;
  Ref<IOCLBoolean> occurs_at(const Ref<IOCLAbsoluteTime>& t) override;
  Ref<IOCLBoolean> on_same_day_as(const Ref<IOCLAbsoluteTime>& t) override;
  Ref<IOCLBoolean> precedes(const Ref<IOCLAny>& interval) override;
  Ref<IOCLAny> scale(const Ref<IOCLString>& unit) override;
  void SetAsDateTime(TDateTime value) override;
  void SetText(const std::string& text) override;
  Ref<IOCLAbsoluteTime> SubtractDays(const Ref<IOCLReal>& days) override;
  Ref<IOCLDuration> difference(const Ref<IOCLAbsoluteTime>& t) override;
  Ref<IOCLString> display_string() override;
  Ref<IOCLAbsoluteTime> subtract(const Ref<IOCLDuration>& d) override { return Move(d, -1); }

 private:
  // add (sign 1) and subtract (sign -1).
  Ref<IOCLAbsoluteTime> Move(const Ref<IOCLDuration>& d, int sign);
  // One calendar part of AsDateTime as a new Real; undefined when this is.
  Ref<IOCLReal> Extract(int part);
  // The text comparisons: undefined when either side is.
  Ref<IOCLBoolean> CompareTexts(const Ref<IOCLAbsoluteTime>& t, bool (*test)(const std::string&, const std::string&));

  std::string text_;
};

inline const ZudazTypes::TZudazValueClass kOCLAbsoluteTimeClass{"TOCLAbsoluteTime",
                                                                &Zudaz::TOCLAny::New<TOCLAbsoluteTime>};

}  // namespace ZudazDatatypes
