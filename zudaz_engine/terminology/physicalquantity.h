#pragma once
// The engine's physical quantities: "PhysicalQuantity" is a number with
// units of measure (zudaz/units), optionally tied to the coded value of the
// analyte it measures; "PhysicalQuantityInterval" an interval of them, as
// observation reference ranges use. Comparisons and sums convert units
// (1 g equals 1000 mg; 5 mmol/L - 500 umol/L is 4.5 mmol/L); units of
// another dimension raise the measure's "Incompatible Units" error. The
// method "canonical" turns a quantity of a known analyte into its SI units
// (or back) through the analyte's row of the conversion table
// (pqconversions.h), which TOCLPQConversion turns into units tied to it.
//
//   Ref<IOCLPhysicalQuantity> g = TOCLPhysicalQuantity::CreateWithUnits("g", 1);
//   g->Equals(TOCLPhysicalQuantity::CreateWithUnits("mg", 1000));   // True
//   g->AsString();                                                    // "1 g"
#include <string>

#include "zudaz/units/measure.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/intervals.h"
#include "zudaz_engine/datatypes/oclany.h"
#include "zudaz_engine/terminology/codedvalue.h"

namespace ZudazTypes {

// A measure with an optional analyte. The "out" results are new values
// (or the quantity itself where it says so); operands never change.
struct IOCLPhysicalQuantity : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{1D3C99F5-99F4-488B-AB2E-0A0076F4A222}");
  using Parent = IOCLAny;
  // Measure := value in the units the normalised units text names.
  virtual void SetMeasure(const std::string& units, long double value) = 0;
  // The quantity in its analyte's SI units (siUnits true) or conventional
  // units (false); itself without an analyte. Unknown raises "unknown
  // boolean result".
  virtual Ref<IOCLPhysicalQuantity> Canonical(const Ref<IOCLBoolean>& siUnits) = 0;
  // Itself for the very same units text, else a new quantity in the units.
  virtual Ref<IOCLPhysicalQuantity> ConvertTo(const Ref<IOCLString>& units) = 0;
  virtual Ref<IOCLPhysicalQuantity> DivideByQuantity(const Ref<IOCLPhysicalQuantity>& other) = 0;
  virtual Ref<IOCLPhysicalQuantity> DivideByReal(const Ref<IOCLReal>& divisor) = 0;
  // May be empty (a quantity made without one).
  virtual Ref<IZudazMeasure> GetMeasure() = 0;
  // The analyte; a new undefined coded value when there is none.
  virtual Ref<IOCLCodedValue> GetCodedValue() = 0;
  // The display name of the units; undefined without a measure.
  virtual Ref<IOCLString> UnitValue() = 0;
  // The number; undefined for an undefined quantity or one without a measure.
  virtual Ref<IOCLReal> ValueValue() = 0;
  virtual Ref<IOCLPhysicalQuantity> SubtractQuantity(const Ref<IOCLPhysicalQuantity>& other) = 0;
  virtual Ref<IOCLPhysicalQuantity> SubtractReal(const Ref<IOCLReal>& x) = 0;
  virtual Ref<IOCLPhysicalQuantity> MultiplyByQuantity(const Ref<IOCLPhysicalQuantity>& other) = 0;
  virtual Ref<IOCLPhysicalQuantity> MultiplyByReal(const Ref<IOCLReal>& x) = 0;
  virtual Ref<IOCLPhysicalQuantity> AddQuantity(const Ref<IOCLPhysicalQuantity>& other) = 0;
  virtual Ref<IOCLPhysicalQuantity> AddReal(const Ref<IOCLReal>& x) = 0;
  virtual void SetMeasureObject(const Ref<IZudazMeasure>& measure) = 0;
};

// One row of the conversion table as units tied to its analyte: an
// engine-internal value without a ZUDAZ type.
struct IOCLPQConversion : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{340000D9-98C8-4A48-9246-E7B36FAFDF87}");
  using Parent = IOCLAny;
  // FromUnits' scale over ToUnits' when the analyte has a molar mass, else
  // the row's factor.
  virtual long double GetFactor() = 0;
  virtual Ref<IZudazMeasureUnits> GetFromUnits() = 0;
  virtual Ref<IZudazSubstance> GetSubstance() = 0;
  virtual Ref<IZudazMeasureUnits> GetToUnits() = 0;
  virtual void SetFromUnits(const Ref<IZudazMeasureUnits>& units) = 0;
  virtual void SetSubstance(const Ref<IZudazSubstance>& substance) = 0;
  virtual void SetToUnits(const Ref<IZudazMeasureUnits>& units) = 0;
};

struct IOCLPhysicalQuantityInterval : virtual IOCLInterval {
  static constexpr TGUID IID = MakeGUID("{71983202-77DD-4191-A807-11A4454F38C4}");
  using Parent = IOCLInterval;
};

}  // namespace ZudazTypes

namespace ZudazPhysicalQuantity {

using ZudazTypes::IOCLAny;
using ZudazTypes::IOCLBoolean;
using ZudazTypes::IOCLCodedValue;
using ZudazTypes::IOCLPhysicalQuantity;
using ZudazTypes::IOCLPhysicalQuantityInterval;
using ZudazTypes::IOCLPQConversion;
using ZudazTypes::IOCLReal;
using ZudazTypes::IOCLString;

// The units text quantities use for a written one (X10*9/L is 10^9/L).
std::string NormalizeUnitName(const std::string& units);

class TOCLPhysicalQuantity
    : public ImplementsValue<Zudaz::TOCLAny, IOCLPhysicalQuantity, ZudazCollection::IOCLKeyedValue> {
 public:
  // Defined, without a measure and an analyte.
  TOCLPhysicalQuantity();
  ~TOCLPhysicalQuantity() override;

  // Undefined; a measure of the units named "" and not-a-number.
  static Ref<IOCLPhysicalQuantity> CreateUndefined();
  // Undefined for a NaN value.
  static Ref<IOCLPhysicalQuantity> CreateWithUnits(const std::string& units, long double value);
  static Ref<IOCLPhysicalQuantity> CreateWithCode(const std::string& units, const Ref<IOCLCodedValue>& codedValue,
                                                  long double value);
  static Ref<IOCLPhysicalQuantity> CreateFromMeasure(const Ref<IZudazMeasure>& measure);
  // "5.5 mmol/L": the number up to the first blank, the units after it.
  static Ref<IOCLPhysicalQuantity> CreateFromText(const std::string& text);
  // The units of quantity (its UnitValue text) with value.
  static Ref<IOCLPhysicalQuantity> CreateLike(const Ref<IOCLPhysicalQuantity>& quantity, long double value);
  // "" or "<undefined>" make an undefined quantity; a malformed number
  // raises EConvertError.
  static Ref<IOCLPhysicalQuantity> CreateFromStrings(const std::string& number, const std::string& units);
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  // IZudazValue
  std::string AsString() override;
  Ref<ZudazTypes::IZudazType> GetZudazType() override;
  std::string GetTypeName() override { return "PhysicalQuantity"; }

  // IOCLAny
  int CompareTo(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> Equals(const Ref<IOCLAny>& other) override;
  // The code of the dimension and substance: equal quantities share them,
  // while their numbers, each converted in its own way (0.1 g and 100 mg),
  // need not round alike in any one unit.
  uint32_t HashCode() override;
  // The HashCode, and two of the number's: the dimension's with the cell
  // of the number in the base unit, on a scale of relative steps of 2^-17
  // or so, and the nearer neighbouring cell. Two conversions of one number
  // differ by far less than half a cell, so they share one of the two.
  ZudazCollection::TElementKeys GetElementKeys() override;
  Ref<IOCLAny> GenericAdd(const Ref<IOCLAny>& other) override;
  Ref<IOCLAny> GenericDivide(const Ref<IOCLAny>& other) override;
  Ref<IOCLAny> GenericMultiply(const Ref<IOCLAny>& other) override;
  Ref<IOCLAny> GenericSqrt() override;
  Ref<IOCLAny> GenericSubtract(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> GreaterThan(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> GreaterOrEqual(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> LessThan(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> LessOrEqual(const Ref<IOCLAny>& other) override;

  // IOCLPhysicalQuantity
  void SetMeasure(const std::string& units, long double value) override;
  Ref<IOCLPhysicalQuantity> Canonical(const Ref<IOCLBoolean>& siUnits) override;
  Ref<IOCLPhysicalQuantity> ConvertTo(const Ref<IOCLString>& units) override;
  Ref<IOCLPhysicalQuantity> DivideByQuantity(const Ref<IOCLPhysicalQuantity>& other) override;
  Ref<IOCLPhysicalQuantity> DivideByReal(const Ref<IOCLReal>& divisor) override;
  Ref<IZudazMeasure> GetMeasure() override { return measure_; }
  Ref<IOCLCodedValue> GetCodedValue() override;
  Ref<IOCLString> UnitValue() override;
  Ref<IOCLReal> ValueValue() override;
  Ref<IOCLPhysicalQuantity> SubtractQuantity(const Ref<IOCLPhysicalQuantity>& other) override;
  Ref<IOCLPhysicalQuantity> SubtractReal(const Ref<IOCLReal>& x) override;
  Ref<IOCLPhysicalQuantity> MultiplyByQuantity(const Ref<IOCLPhysicalQuantity>& other) override;
  Ref<IOCLPhysicalQuantity> MultiplyByReal(const Ref<IOCLReal>& x) override;
  Ref<IOCLPhysicalQuantity> AddQuantity(const Ref<IOCLPhysicalQuantity>& other) override;
  Ref<IOCLPhysicalQuantity> AddReal(const Ref<IOCLReal>& x) override;
  void SetMeasureObject(const Ref<IZudazMeasure>& measure) override { measure_ = measure; }

  // The number in the units text: the measure's own when the text is its
  // units' display name, else converted.
  long double ValueIn(const std::string& units);

 private:
  Ref<IOCLPhysicalQuantity> Self() { return Ref<IOCLPhysicalQuantity>(static_cast<IOCLPhysicalQuantity*>(this)); }
  // Defined and with a measure: what the operations need of this side.
  bool Usable() { return !IsUndefined() && measure_; }
  // The ordering operations: other's order against this by test, or the
  // base comparison (an interval's limit) for other kinds.
  Ref<IOCLBoolean> Ordered(const Ref<IOCLAny>& other, bool (*test)(int),
                           Ref<IOCLBoolean> (*base)(Zudaz::TOCLAny*, const Ref<IOCLAny>&));

  Ref<IZudazMeasure> measure_;
  Ref<IOCLCodedValue> codedValue_;
};

class TOCLPQConversion : public ImplementsValue<Zudaz::TOCLAny, IOCLPQConversion> {
 public:
  // The units of the table's row for code in codeSystem; EZudazException
  // "PQConversion: unable to locate conversion for (code,codeSystem)" when
  // it has none.
  static Ref<IOCLPQConversion> Create(const std::string& code, const std::string& codeSystem);

  long double GetFactor() override;
  Ref<IZudazMeasureUnits> GetFromUnits() override { return fromUnits_; }
  Ref<IZudazSubstance> GetSubstance() override { return substance_; }
  Ref<IZudazMeasureUnits> GetToUnits() override { return toUnits_; }
  void SetFromUnits(const Ref<IZudazMeasureUnits>& units) override { fromUnits_ = units; }
  void SetSubstance(const Ref<IZudazSubstance>& substance) override { substance_ = substance; }
  void SetToUnits(const Ref<IZudazMeasureUnits>& units) override { toUnits_ = units; }

 private:
  long double factor_ = 0;
  Ref<IZudazMeasureUnits> fromUnits_;
  Ref<IZudazSubstance> substance_;
  Ref<IZudazMeasureUnits> toUnits_;
};

class TOCLPhysicalQuantityInterval : public ImplementsValue<ZudazDatatypes::TOCLInterval, IOCLPhysicalQuantityInterval> {
 public:
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);
  std::string GetTypeName() override { return "PhysicalQuantityInterval"; }
  Ref<ZudazTypes::IZudazType> GetZudazType() override;
};

inline const ZudazTypes::TZudazValueClass kOCLPhysicalQuantityClass{"TOCLPhysicalQuantity",
                                                                    &Zudaz::TOCLAny::New<TOCLPhysicalQuantity>};
inline const ZudazTypes::TZudazValueClass kOCLPhysicalQuantityIntervalClass{
    "TOCLPhysicalQuantityInterval", &Zudaz::TOCLAny::New<TOCLPhysicalQuantityInterval>};

}  // namespace ZudazPhysicalQuantity
