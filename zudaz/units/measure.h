#pragma once
// Units of measure, measures and substances. Units are a list of base-unit
// exponents (in the order of first insertion) with a scale factor and an
// optional substance; a measure is a value in units. Measures convert
// between units of the same dimension and substance; a molar amount tied
// to a substance is held as the equivalent mass, so sodium in mmol/L
// converts to mg/dL.
//
//   Ref<IZudazMeasure> a = NewZudazMeasure("mmol/L:Na", 2);        // registry.h
//   Ref<IZudazMeasure> b = a->Convert(GetZudazUnits("mg/dL:Na"));   // 4.597953856
//
// Operations return new objects and leave their operands alone; units
// objects are shared, and registered ones are never changed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/ebobject.h"
#include "platform/sysutils.h"

class EZudazMeasureException : public Exception {
 public:
  using Exception::Exception;
};

// The name's length, then for each byte h := (h * 37 mod 2^32) xor byte;
// the result modulo 1048583.
uint32_t BaseUnitHash(const std::string& name);

struct IZudazMeasureUnits;

// A scale factor as a mantissa times an exact power of ten, so that decimal
// units convert by exact powers of ten: g is kg/10^3, and 1000 g is 1 kg
// (a binary 0.001 would make it 1 - 2^-64 kg).
struct TUnitsScale {
  long double Mantissa = 1;
  int32_t Exponent = 0;

  // Mantissa times 10^Exponent.
  long double Value() const;
  // The canonical form of mantissa * 10^exponent: an integral mantissa holds
  // no factor 10; a fraction that becomes integral by exact steps of ten is
  // made integral. Raises for an exponent beyond int32.
  static TUnitsScale Normal(long double mantissa, int64_t exponent);
  static TUnitsScale Of(long double value) { return Normal(value, 0); }
  bool operator==(const TUnitsScale&) const = default;
};
TUnitsScale operator*(const TUnitsScale& a, const TUnitsScale& b);
TUnitsScale operator/(const TUnitsScale& a, const TUnitsScale& b);
// value * 10^exponent by exact powers of ten (exact ones up to 10^27).
long double ScaleByPowerOfTen(long double value, int64_t exponent);

struct IZudazBaseUnit : IInterface {
  static constexpr TGUID IID = MakeGUID("{BB4CE23B-AE39-4564-8EEB-FF32A7185165}");
  using Parent = IInterface;
  virtual std::string GetName() = 0;
  virtual uint32_t GetHash() = 0;
};

struct IZudazSubstance : IInterface {
  static constexpr TGUID IID = MakeGUID("{733AE879-D04C-4CFA-8FDB-7FADA04DE3E5}");
  using Parent = IInterface;
  // The molar-mass units ("MM:" + name); none without a molecular weight.
  virtual Ref<IZudazMeasureUnits> GetUnits() = 0;
  virtual std::string GetName() = 0;
};

struct IZudazMeasureUnits : IInterface {
  static constexpr TGUID IID = MakeGUID("{341FE7B8-8877-42A0-A2C0-255EC0DCE2B2}");
  using Parent = IInterface;
  // The implementing object, for identity tests.
  virtual TObject* GetSelf() = 0;
  // Same base units with the same exponents and the same substance (or none).
  virtual bool SameDimension(IZudazMeasureUnits* other) = 0;
  // SameDimension and exactly the same scale.
  virtual bool Equals(IZudazMeasureUnits* other) = 0;
  virtual size_t Count() = 0;
  // Raises EListError outside 0..Count()-1.
  virtual Ref<IZudazBaseUnit> GetBaseUnit(size_t index) = 0;
  // 0 when the base unit has no entry.
  virtual int32_t GetExponent(IZudazBaseUnit* baseUnit) = 0;
  virtual std::string GetName() = 0;
  // GetDecimalScale().Value().
  virtual long double GetScale() = 0;
  virtual TUnitsScale GetDecimalScale() = 0;
  // Exponents added (subtracted), a sum of 0 dropping the entry; scales
  // multiplied (divided); the receiver's substance kept.
  virtual Ref<IZudazMeasureUnits> Multiply(IZudazMeasureUnits* other) = 0;
  virtual Ref<IZudazMeasureUnits> Divide(IZudazMeasureUnits* other) = 0;
  // A units-language expression the units parser reads back to equal units
  // (ReadZudazUnits): the scale, then the base units with their exponents,
  // joined by "."; ":" and the substance after them. "10^-4.m^3",
  // "m^2.kg.s^-2", "254/10^4.m", "10^-2.kg.m^-3:Na"; "" for scale 1 and no units.
  virtual std::string GetText() = 0;
  virtual Ref<IZudazSubstance> GetSubstance() = 0;
  // The dimension hash: a quick inequality test.
  virtual uint32_t GetHash() = 0;
  // The exponent of the mole base unit is exactly 1.
  virtual bool IsMolar() = 0;
  virtual Ref<IZudazMeasureUnits> Scale(long double factor) = 0;
  // Exponents times n, the scale multiplied n times (the reciprocal for n < 0).
  virtual Ref<IZudazMeasureUnits> Power(int32_t n) = 0;
  // Appends, replaces or (for 0) removes the entry of the base unit.
  virtual void SetExponent(IZudazBaseUnit* baseUnit, int32_t exponent) = 0;
  virtual void SetName(const std::string& name) = 0;
  // TUnitsScale::Of(scale).
  virtual void SetScale(long double scale) = 0;
  virtual void SetDecimalScale(const TUnitsScale& scale) = 0;
  virtual void SetSubstance(IZudazSubstance* substance) = 0;
  // Exponents halved, square root of the scale; raises on an odd exponent.
  virtual Ref<IZudazMeasureUnits> Sqrt() = 0;
  // The name, or the text when the name is empty.
  virtual std::string GetDisplayName() = 0;
};

struct IZudazMeasure : IInterface {
  static constexpr TGUID IID = MakeGUID("{133577DF-D3EA-46E5-9D2B-BE398CFB2DD0}");
  using Parent = IInterface;
  // The receiver itself for the very same units; raises for another dimension or substance.
  virtual Ref<IZudazMeasure> Convert(IZudazMeasureUnits* units) = 0;
  virtual Ref<IZudazMeasureUnits> GetUnits() = 0;
  // Raises "invalid use of NaN number" for NaN.
  virtual long double GetValue() = 0;
  virtual bool Equals(IZudazMeasure* other) = 0;
  // The other converted into these units: -1, 0 or 1.
  virtual int32_t Compare(IZudazMeasure* other) = 0;
  virtual Ref<IZudazMeasure> DivideBy(long double number) = 0;
  virtual Ref<IZudazMeasure> Divide(IZudazMeasure* other) = 0;
  virtual Ref<IZudazMeasure> SubtractValue(long double number) = 0;
  virtual Ref<IZudazMeasure> Subtract(IZudazMeasure* other) = 0;
  virtual Ref<IZudazMeasure> MultiplyBy(long double number) = 0;
  virtual Ref<IZudazMeasure> Multiply(IZudazMeasure* other) = 0;
  virtual Ref<IZudazMeasure> AddValue(long double number) = 0;
  virtual Ref<IZudazMeasure> Add(IZudazMeasure* other) = 0;
  virtual Ref<IZudazMeasure> Sqrt() = 0;
  virtual void SetUnits(IZudazMeasureUnits* units) = 0;
  virtual void SetValue(long double value) = 0;
  virtual long double GetAsExtended() = 0;
};

class TZudazBaseUnit : public Implements<TebInterfacedObject, IZudazBaseUnit> {
 public:
  explicit TZudazBaseUnit(std::string name) : name_(std::move(name)), hash_(BaseUnitHash(name_)) {}
  std::string GetName() override { return name_; }
  uint32_t GetHash() override { return hash_; }

 private:
  const std::string name_;
  const uint32_t hash_;
};

struct TExponent {
  Ref<IZudazBaseUnit> BaseUnit;
  int32_t Exponent = 0;
};

class TZudazMeasureUnits : public Implements<TebInterfacedObject, IZudazMeasureUnits> {
 public:
  // Dimensionless, scale 1, no name, no substance.
  TZudazMeasureUnits() = default;
  // Exponents, scale and substance of units; not the name.
  static Ref<TZudazMeasureUnits> CreateCopy(IZudazMeasureUnits* units);

  TObject* GetSelf() override { return this; }
  bool SameDimension(IZudazMeasureUnits* other) override;
  bool Equals(IZudazMeasureUnits* other) override;
  size_t Count() override { return exponents_.size(); }
  Ref<IZudazBaseUnit> GetBaseUnit(size_t index) override;
  int32_t GetExponent(IZudazBaseUnit* baseUnit) override;
  std::string GetName() override { return name_; }
  long double GetScale() override { return scale_.Value(); }
  TUnitsScale GetDecimalScale() override { return scale_; }
  Ref<IZudazMeasureUnits> Multiply(IZudazMeasureUnits* other) override;
  Ref<IZudazMeasureUnits> Divide(IZudazMeasureUnits* other) override;
  std::string GetText() override;
  Ref<IZudazSubstance> GetSubstance() override { return substance_; }
  uint32_t GetHash() override { return hash_; }
  bool IsMolar() override;
  Ref<IZudazMeasureUnits> Scale(long double factor) override;
  Ref<IZudazMeasureUnits> Power(int32_t n) override;
  void SetExponent(IZudazBaseUnit* baseUnit, int32_t exponent) override;
  void SetName(const std::string& name) override { name_ = name; }
  void SetScale(long double scale) override { scale_ = TUnitsScale::Of(scale); }
  void SetDecimalScale(const TUnitsScale& scale) override { scale_ = scale; }
  void SetSubstance(IZudazSubstance* substance) override { substance_ = substance; }
  Ref<IZudazMeasureUnits> Sqrt() override;
  std::string GetDisplayName() override { return name_.empty() ? GetText() : name_; }

 private:
  // The units with other's exponents added (sign 1) or subtracted (sign -1).
  Ref<TZudazMeasureUnits> Combine(IZudazMeasureUnits* other, int32_t sign);

  std::vector<TExponent> exponents_;
  uint32_t hash_ = 0;
  std::string name_;
  TUnitsScale scale_;
  Ref<IZudazSubstance> substance_;
};

class TZudazMeasure : public Implements<TebInterfacedObject, IZudazMeasure> {
 public:
  // No units, value NaN.
  TZudazMeasure();
  TZudazMeasure(IZudazMeasureUnits* units, long double value) : units_(units), value_(value) {}
  static Ref<TZudazMeasure> CreateWithUnits(IZudazMeasureUnits* units, long double value) {
    return new TZudazMeasure(units, value);
  }

  Ref<IZudazMeasure> Convert(IZudazMeasureUnits* units) override;
  Ref<IZudazMeasureUnits> GetUnits() override { return units_; }
  long double GetValue() override;
  bool Equals(IZudazMeasure* other) override;
  int32_t Compare(IZudazMeasure* other) override;
  Ref<IZudazMeasure> DivideBy(long double number) override;
  Ref<IZudazMeasure> Divide(IZudazMeasure* other) override;
  Ref<IZudazMeasure> SubtractValue(long double number) override;
  Ref<IZudazMeasure> Subtract(IZudazMeasure* other) override;
  Ref<IZudazMeasure> MultiplyBy(long double number) override;
  Ref<IZudazMeasure> Multiply(IZudazMeasure* other) override;
  Ref<IZudazMeasure> AddValue(long double number) override;
  Ref<IZudazMeasure> Add(IZudazMeasure* other) override;
  Ref<IZudazMeasure> Sqrt() override;
  void SetUnits(IZudazMeasureUnits* units) override { units_ = units; }
  void SetValue(long double value) override { value_ = value; }
  long double GetAsExtended() override { return GetValue(); }

 private:
  // The units; a measure without them raises EZudazMeasureException.
  IZudazMeasureUnits* Units() const;
  // The other's value in these units.
  long double ValueIn(IZudazMeasure* other);

  Ref<IZudazMeasureUnits> units_;
  long double value_;
};

class TZudazSubstance : public Implements<TebInterfacedObject, IZudazSubstance> {
 public:
  // With a weight other than 0 the molar-mass units "MM:" + name (g / mol
  // times the weight) are defined in the units registry; with 0 there are none.
  TZudazSubstance(const std::string& name, const TUnitsScale& molecularWeight);
  TZudazSubstance(const std::string& name, long double molecularWeight)
      : TZudazSubstance(name, TUnitsScale::Of(molecularWeight)) {}
  Ref<IZudazMeasureUnits> GetUnits() override { return units_; }
  std::string GetName() override { return name_; }

 private:
  const std::string name_;
  Ref<IZudazMeasureUnits> units_;
};
