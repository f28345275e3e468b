#pragma once
// The engine's ratios (ZUDAZ type "Ratio"): a numerator and a denominator
// Real and the separator they were written with. Equals compares the value
// with a Real; the order comparisons compare with another ratio.
//
//   Ref<IOCLRatio> r = TOCLRatio::CreateFromParts(":", 1, 2);
//   r->RatioValue();   // 0.5
#include <span>

#include "zudaz_engine/datatypes/intervals.h"

namespace ZudazDatatypes {

struct IOCLRatio : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{C4E2A915-6B3D-4F70-8E21-5A9D0B7C3E46}");
  using Parent = IOCLAny;
  // Not a number when the ratio is undefined, a part is absent or the
  // division has no value.
  virtual long double RatioValue() = 0;
  // The parts; a new undefined value when absent or the ratio is undefined.
  virtual Ref<IOCLReal> GetDenominator() = 0;
  virtual Ref<IOCLReal> GetNumerator() = 0;
  virtual Ref<IOCLString> GetSeparator() = 0;
  virtual Ref<IOCLReal> denominator() = 0;
  virtual Ref<IOCLReal> numerator() = 0;
  virtual Ref<IOCLString> separator() = 0;
  virtual Ref<IOCLReal> get_value() = 0;
  virtual void SetDenominator(const Ref<IOCLReal>& value) = 0;
  virtual void SetNumerator(const Ref<IOCLReal>& value) = 0;
  virtual void SetSeparator(const Ref<IOCLString>& value) = 0;
};

class TOCLRatio : public ImplementsValue<Zudaz::TOCLAny, IOCLRatio> {
 public:
  // An empty separator is ":".
  static Ref<IOCLRatio> CreateFromParts(const std::string& separator, long double numerator, long double denominator);
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);
  // The published properties Denominator, Numerator (Real) and Separator
  // (String), read through the getters and written through the setters, for
  // TOCLAny::DeclarePublishedProperties.
  static std::span<const ZudazTypes::TZudazBinding> PublishedProperties();

  std::string AsString() override;
  Ref<ZudazTypes::IZudazType> GetZudazType() override;
  std::string GetTypeName() override { return "Ratio"; }
  Ref<IOCLBoolean> Equals(const Ref<IOCLAny>& other) override;
  // The code of the Real the ratio equals (NumberKey of its value).
  uint32_t HashCode() override;
  Ref<IOCLBoolean> GreaterThan(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> GreaterOrEqual(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> LessThan(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> LessOrEqual(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> NotEquals(const Ref<IOCLAny>& other) override;

  long double RatioValue() override;
  Ref<IOCLReal> GetDenominator() override;
  Ref<IOCLReal> GetNumerator() override;
  Ref<IOCLString> GetSeparator() override;
  Ref<IOCLReal> denominator() override { return GetDenominator(); }
  Ref<IOCLReal> numerator() override { return GetNumerator(); }
  Ref<IOCLString> separator() override { return GetSeparator(); }
  Ref<IOCLReal> get_value() override;
  void SetDenominator(const Ref<IOCLReal>& value) override { denominator_ = value; }
  void SetNumerator(const Ref<IOCLReal>& value) override { numerator_ = value; }
  void SetSeparator(const Ref<IOCLString>& value) override { separator_ = value; }

 private:
  Ref<IOCLReal> denominator_;
  Ref<IOCLReal> numerator_;
  Ref<IOCLString> separator_;
};

// Intervals of ratios, which the clinical classes build; no ZUDAZ type
// declares them.
struct IOCLRatioInterval : virtual IOCLInterval {
  static constexpr TGUID IID = MakeGUID("{E6A4C137-8D5F-4192-A043-7CBF2D9E5068}");
  using Parent = IOCLInterval;
};

class TOCLRatioInterval : public ImplementsValue<TOCLInterval, IOCLRatioInterval> {
 public:
  std::string GetTypeName() override { return "RatioInterval"; }
};

inline const ZudazTypes::TZudazValueClass kOCLRatioClass{"TOCLRatio", &Zudaz::TOCLAny::New<TOCLRatio>};
inline const ZudazTypes::TZudazValueClass kOCLRatioIntervalClass{"TOCLRatioInterval",
                                                                 &Zudaz::TOCLAny::New<TOCLRatioInterval>};

}  // namespace ZudazDatatypes
