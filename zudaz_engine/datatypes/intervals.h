#pragma once
// The engine's intervals: a lower and an upper limit of an ordered type,
// each end open or closed. All behaviour sits in TOCLInterval, which
// compares limits through their own comparison operations; the typed
// subclasses fix the element type and declare the ZUDAZ types.
//
//   Ref<IOCLInterval> i = TOCLIntegerInterval::CreateWithLimits(one, five, true);
//   i->contains(five);   // True: both ends closed
#include <span>

#include "zudaz_engine/datatypes/absolutetimes.h"
#include "zudaz_engine/datatypes/durations.h"

namespace ZudazDatatypes {

using ZudazTypes::IOCLInterval;

struct IOCLIntegerInterval : virtual IOCLInterval {
  static constexpr TGUID IID = MakeGUID("{3E6A1F20-7B4C-4D8E-9A15-C0B2D7E4F631}");
  using Parent = IOCLInterval;
};
struct IOCLRealInterval : virtual IOCLInterval {
  static constexpr TGUID IID = MakeGUID("{5C8B2E41-9D6F-4A07-B3C2-E1F4A6D80952}");
  using Parent = IOCLInterval;
};
struct IOCLAbsoluteTimeInterval : virtual IOCLInterval {
  static constexpr TGUID IID = MakeGUID("{7A1D4C62-2E8B-4F19-85D3-F2A6C8E01B73}");
  using Parent = IOCLInterval;
  // The upper limit's difference with the lower.
  virtual Ref<IOCLDuration> duration() = 0;
};
struct IOCLDurationInterval : virtual IOCLInterval {
  static constexpr TGUID IID = MakeGUID("{9B3F6E83-4A0D-4B2C-A7E5-04C8EA23D194}");
  using Parent = IOCLInterval;
  // A Duration in ticks of the amounts' difference; the limits' units are
  // not consulted.
  virtual Ref<IOCLDuration> duration() = 0;
};

class TOCLInterval : public ImplementsValue<Zudaz::TOCLAny, IOCLInterval> {
 public:
  TOCLInterval() = default;
  // Both ends closed or both open.
  template <class T>
  static Ref<T> CreateWithLimits(const Ref<IOCLAny>& lower, const Ref<IOCLAny>& upper, bool closed) {
    Ref<T> i(new T);
    i->set_lower_limit(lower);
    i->set_upper_limit(upper);
    i->set_lower_closed(closed);
    i->set_upper_closed(closed);
    return i;
  }

  // The published properties interval_length (read only), lower_limit and
  // upper_limit (values of any type) through the getters and setters, for
  // TOCLAny::DeclarePublishedProperties.
  static std::span<const ZudazTypes::TZudazBinding> PublishedProperties();

  std::string AsString() override;
  std::string GetTypeName() override { return "Interval"; }
  // Equal limits, whatever the interval's class or the ends' openness.
  Ref<IOCLBoolean> Equals(const Ref<IOCLAny>& other) override;
  uint32_t HashCode() override;
  Ref<IOCLBoolean> GreaterThan(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> GreaterOrEqual(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> LessThan(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> LessOrEqual(const Ref<IOCLAny>& other) override;

  Ref<IOCLBoolean> after(const Ref<IOCLAny>& x) override;
  Ref<IOCLBoolean> after(const Ref<IOCLInterval>& i) override;
  Ref<IOCLBoolean> before(const Ref<IOCLAny>& x) override;
  Ref<IOCLBoolean> before(const Ref<IOCLInterval>& i) override;
  Ref<IOCLBoolean> contains(const Ref<IOCLAny>& x) override;
  Ref<IOCLBoolean> contains(const Ref<IOCLInterval>& i) override;
  Ref<IOCLBoolean> contained_in(const Ref<IOCLInterval>& i) override;
  Ref<IOCLBoolean> finished_by(const Ref<IOCLInterval>& i) override;
  Ref<IOCLBoolean> finishes(const Ref<IOCLInterval>& i) override;
  Ref<IOCLBoolean> lower_closed() override;
  Ref<IOCLBoolean> upper_closed() override;
  Ref<IOCLAny> interval_length() override;
  Ref<IOCLAny> lower_limit() override;
  Ref<IOCLAny> upper_limit() override;
  Ref<IOCLBoolean> meets(const Ref<IOCLInterval>& i) override;
  Ref<IOCLBoolean> met_by(const Ref<IOCLInterval>& i) override;
  Ref<IOCLBoolean> overlapped_by(const Ref<IOCLInterval>& i) override;
  Ref<IOCLBoolean> overlaps(const Ref<IOCLInterval>& i) override;
  void set_lower_closed(bool closed) override { lowerClosed_ = closed; }
  void set_upper_closed(bool closed) override { upperClosed_ = closed; }
  void set_lower_limit(const Ref<IOCLAny>& value) override { lower_ = value; }
  void set_upper_limit(const Ref<IOCLAny>& value) override { upper_ = value; }
  Ref<IOCLBoolean> started_by(const Ref<IOCLInterval>& i) override;
  Ref<IOCLBoolean> starts(const Ref<IOCLInterval>& i) override;

 protected:
  Ref<IOCLInterval> Interval() { return Ref<IOCLInterval>(static_cast<IOCLInterval*>(this)); }
  // The limits as stored, absent included (the getters substitute).
  const Ref<IOCLAny>& StoredLower() const { return lower_; }
  const Ref<IOCLAny>& StoredUpper() const { return upper_; }

 private:
  // The containment test of (lower, upper) by this interval's flags.
  Ref<IOCLBoolean> Contains(const Ref<IOCLAny>& lower, const Ref<IOCLAny>& upper);

  bool lowerClosed_ = false;
  Ref<IOCLAny> lower_;
  bool upperClosed_ = false;
  Ref<IOCLAny> upper_;
};

class TOCLIntegerInterval : public ImplementsValue<TOCLInterval, IOCLIntegerInterval> {
 public:
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);
  std::string GetTypeName() override { return "IntegerInterval"; }
};

class TOCLRealInterval : public ImplementsValue<TOCLInterval, IOCLRealInterval> {
 public:
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);
  std::string GetTypeName() override { return "RealInterval"; }
};

class TOCLAbsoluteTimeInterval : public ImplementsValue<TOCLInterval, IOCLAbsoluteTimeInterval> {
 public:
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);
  std::string GetTypeName() override { return "AbsoluteTimeInterval"; }
  // The two times joined by "=", the form timing specifications read back.
  std::string AsString() override;
  Ref<IOCLDuration> duration() override;
};

class TOCLDurationInterval : public ImplementsValue<TOCLInterval, IOCLDurationInterval> {
 public:
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);
  std::string GetTypeName() override { return "DurationInterval"; }
  Ref<ZudazTypes::IZudazType> GetZudazType() override;
  // The limits as child elements "lower_limit" and "upper_limit", each a
  // Duration's own form; an absent limit is left out and reads back absent
  // (the general form would write an undefined "Any" no reader takes for a
  // Duration).
  void ReadFromXML(TXMLNode* element) override;
  void WriteToXML(TXMLNode* element) override;
  Ref<IOCLDuration> duration() override;
};

inline const ZudazTypes::TZudazValueClass kOCLIntegerIntervalClass{"TOCLIntegerInterval",
                                                                   &Zudaz::TOCLAny::New<TOCLIntegerInterval>};
inline const ZudazTypes::TZudazValueClass kOCLRealIntervalClass{"TOCLRealInterval",
                                                                &Zudaz::TOCLAny::New<TOCLRealInterval>};
inline const ZudazTypes::TZudazValueClass kOCLAbsoluteTimeIntervalClass{
    "TOCLAbsoluteTimeInterval", &Zudaz::TOCLAny::New<TOCLAbsoluteTimeInterval>};
inline const ZudazTypes::TZudazValueClass kOCLDurationIntervalClass{"TOCLDurationInterval",
                                                                    &Zudaz::TOCLAny::New<TOCLDurationInterval>};

}  // namespace ZudazDatatypes
