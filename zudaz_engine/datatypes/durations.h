#pragma once
// The engine's durations (ZUDAZ type "Duration"): an Integer amount of a
// unit of time. Only clock units (weeks down to microseconds) convert into
// each other, compare across units or turn into days; years and months
// never convert silently.
//
//   Ref<IOCLDuration> d = TOCLDuration::CreateWithAmount(90, "min");
//   d->ConvertTo(duHour)->AsString();   // "1 hour"
#include <cstdint>
#include <string>

#include "zudaz_engine/datatypes/oclany.h"

namespace ZudazDatatypes {

using ZudazTypes::IOCLAny;
using ZudazTypes::IOCLBoolean;
using ZudazTypes::IOCLInteger;
using ZudazTypes::IOCLString;

enum TDurationUnits : uint8_t {
  duTick,
  duYear,
  duMonth,
  duWeek,
  duDay,
  duHour,
  duMinute,
  duSecond,
  duMillisecond,
  duMicrosecond
};

// "tick", "y", "m" (months), "w", "d", "hour", "min", "sec", "msec", "usec";
// read ignoring case. Another text raises EZudazException "invalid duration units".
TDurationUnits DurationUnitsFromText(const std::string& text);
// The empty text for a value outside the ten.
std::string DurationUnitsToText(int units);

struct IOCLDurationInterval;

struct IOCLDuration : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{81E44E63-9757-426D-8C6D-8D93D7758404}");
  using Parent = IOCLAny;
  virtual Ref<IOCLDuration> cast(const Ref<IOCLString>& units) = 0;
  virtual Ref<IOCLDuration> ConvertTo(TDurationUnits units) = 0;
  virtual Ref<IOCLInteger> GetAmount() = 0;
  virtual void SetAmount(const Ref<IOCLInteger>& amount) = 0;
  virtual Ref<IOCLString> GetUnits() = 0;
  virtual void SetUnitKind(TDurationUnits units) = 0;
  // The interval's contains with this duration.
  virtual Ref<IOCLBoolean> IsContainedIn(const Ref<IOCLDurationInterval>& interval) = 0;
  // The time scale has no meaning for a duration yet: always raises.
  virtual Ref<IOCLDurationInterval> scale(const Ref<IOCLString>& unit) = 0;
  virtual Ref<IOCLInteger> AmountDifference(const Ref<IOCLDuration>& other) = 0;
  virtual double AsDays() = 0;
  // Wraps around in 64 bits as the product of amount and unit.
  virtual int64_t AsMicroseconds() = 0;
  virtual bool IsScalable() = 0;
  virtual TDurationUnits GetUnitKind() = 0;
  virtual Ref<IOCLDuration> plus(const Ref<IOCLInteger>& amount) = 0;
  virtual Ref<IOCLDuration> minus(const Ref<IOCLInteger>& amount) = 0;
  virtual Ref<IOCLDuration> multiply(const Ref<IOCLInteger>& factor) = 0;
  virtual Ref<IOCLDuration> divide(const Ref<IOCLInteger>& divisor) = 0;
  // The result keeps this duration's units: 1 hour plus 30 min is 1 hour.
  virtual Ref<IOCLDuration> plus(const Ref<IOCLDuration>& other) = 0;
  virtual Ref<IOCLDuration> minus(const Ref<IOCLDuration>& other) = 0;
  virtual Ref<IOCLDuration> Negate() = 0;
  virtual void SetAsDays(double days) = 0;
  virtual void SetAsMicroseconds(int64_t microseconds) = 0;
  virtual void SetUnits(const Ref<IOCLString>& units) = 0;
};

class TOCLDuration : public ImplementsValue<Zudaz::TOCLAny, IOCLDuration> {
 public:
  TOCLDuration();
  static Ref<IOCLDuration> CreateWithAmount(int32_t amount, const std::string& units);
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  std::string AsString() override;
  Ref<ZudazTypes::IZudazType> GetZudazType() override;
  std::string GetTypeName() override { return "Duration"; }
  int CompareTo(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> Equals(const Ref<IOCLAny>& other) override;
  // Scalable units by their microseconds (1 hour is 60 minutes), the
  // others by amount and unit.
  uint32_t HashCode() override;

  Ref<IOCLDuration> cast(const Ref<IOCLString>& units) override;
  Ref<IOCLDuration> ConvertTo(TDurationUnits units) override;
  Ref<IOCLInteger> GetAmount() override;
  void SetAmount(const Ref<IOCLInteger>& amount) override { amount_ = amount; }
  Ref<IOCLString> GetUnits() override;
  void SetUnitKind(TDurationUnits units) override { units_ = units; }
  Ref<IOCLBoolean> IsContainedIn(const Ref<IOCLDurationInterval>& interval) override;
  Ref<IOCLDurationInterval> scale(const Ref<IOCLString>& unit) override;
  Ref<IOCLInteger> AmountDifference(const Ref<IOCLDuration>& other) override;
  double AsDays() override;
  int64_t AsMicroseconds() override;
  bool IsScalable() override { return units_ >= duWeek && units_ <= duMicrosecond; }
  TDurationUnits GetUnitKind() override { return units_; }
  Ref<IOCLDuration> plus(const Ref<IOCLInteger>& amount) override;
  Ref<IOCLDuration> minus(const Ref<IOCLInteger>& amount) override;
  Ref<IOCLDuration> multiply(const Ref<IOCLInteger>& factor) override;
  Ref<IOCLDuration> divide(const Ref<IOCLInteger>& divisor) override;
  Ref<IOCLDuration> plus(const Ref<IOCLDuration>& other) override;
  Ref<IOCLDuration> minus(const Ref<IOCLDuration>& other) override;
  Ref<IOCLDuration> Negate() override;
  void SetAsDays(double days) override;
  void SetAsMicroseconds(int64_t microseconds) override;
  void SetUnits(const Ref<IOCLString>& units) override;

 private:
  // A new Duration in this one's units holding amount.
  Ref<IOCLDuration> WithAmount(const Ref<IOCLInteger>& amount);
  // amount op argument, undefined when either is undefined.
  Ref<IOCLDuration> Combine(const Ref<IOCLInteger>& argument,
                            Ref<IOCLInteger> (IOCLInteger::*op)(const Ref<IOCLInteger>&));

  Ref<IOCLInteger> amount_;
  TDurationUnits units_ = duTick;
};

inline const ZudazTypes::TZudazValueClass kOCLDurationClass{"TOCLDuration", &Zudaz::TOCLAny::New<TOCLDuration>};

}  // namespace ZudazDatatypes
