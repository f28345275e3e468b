#include "zudaz/units/measure.h"

#include <cassert>
#include <cmath>
#include <limits>

#include "platform/dialogs.h"
#include "zudaz/units/registry.h"

namespace {

constexpr uint32_t kDimensionFactor = 2654435761u;
constexpr char kMiddleDot = '\xB7';
// Powers up to this are multiplied out one factor at a time, so that a
// product of units equals the registered power exactly (mm.mm == "mm^2");
// beyond it the scale is raised in one step.
constexpr int32_t kMultipliedPowers = 64;

uint32_t Share(IZudazBaseUnit* baseUnit, int32_t exponent) {
  return (baseUnit->GetHash() + static_cast<uint32_t>(exponent)) * kDimensionFactor;
}

int32_t CheckedExponent(int64_t exponent) {
  if (exponent < std::numeric_limits<int32_t>::min() || exponent > std::numeric_limits<int32_t>::max())
    throw EZudazMeasureException("unit exponent out of range (" + std::to_string(exponent) + ")");
  return static_cast<int32_t>(exponent);
}

long double CheckedSqrt(long double value) {
  if (value < 0) throw EInvalidOp();
  return std::sqrt(value);
}

}  // namespace

uint32_t BaseUnitHash(const std::string& name) {
  uint32_t h = static_cast<uint32_t>(name.size());
  for (unsigned char b : name) h = (h * 37u) ^ b;
  return h % 1048583u;
}

// ---- TZudazMeasureUnits ---------------------------------------------------

Ref<TZudazMeasureUnits> TZudazMeasureUnits::CreateCopy(IZudazMeasureUnits* units) {
  Ref<TZudazMeasureUnits> copy(new TZudazMeasureUnits);
  for (size_t i = 0, n = units->Count(); i < n; ++i) {
    Ref<IZudazBaseUnit> b = units->GetBaseUnit(i);
    copy->SetExponent(b.get(), units->GetExponent(b.get()));
  }
  copy->scale_ = units->GetScale();
  copy->substance_ = units->GetSubstance();
  return copy;
}

bool TZudazMeasureUnits::SameDimension(IZudazMeasureUnits* other) {
  if (!other) return false;
  if (other->GetSelf() == this) return true;
  if (other->GetHash() != hash_ || other->Count() != exponents_.size()) return false;
  if (other->GetSubstance().get() != substance_.get()) return false;
  for (const TExponent& e : exponents_)
    if (other->GetExponent(e.BaseUnit.get()) != e.Exponent) return false;
  return true;
}

bool TZudazMeasureUnits::Equals(IZudazMeasureUnits* other) {
  if (!other) return false;
  if (other->GetSelf() == this) return true;
  return SameDimension(other) && other->GetScale() == scale_;
}

Ref<IZudazBaseUnit> TZudazMeasureUnits::GetBaseUnit(size_t index) {
  if (index >= exponents_.size()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return exponents_[index].BaseUnit;
}

int32_t TZudazMeasureUnits::GetExponent(IZudazBaseUnit* baseUnit) {
  for (const TExponent& e : exponents_)
    if (e.BaseUnit.get() == baseUnit) return e.Exponent;
  return 0;
}

void TZudazMeasureUnits::SetExponent(IZudazBaseUnit* baseUnit, int32_t exponent) {
  assert(baseUnit);
  for (auto it = exponents_.begin(); it != exponents_.end(); ++it) {
    if (it->BaseUnit.get() != baseUnit) continue;
    hash_ -= Share(baseUnit, it->Exponent);
    if (exponent == 0) {
      exponents_.erase(it);
    } else {
      it->Exponent = exponent;
      hash_ += Share(baseUnit, exponent);
    }
    return;
  }
  if (exponent == 0) return;  // no entry, and none to make
  exponents_.push_back(TExponent{baseUnit, exponent});
  hash_ += Share(baseUnit, exponent);
}

Ref<TZudazMeasureUnits> TZudazMeasureUnits::Combine(IZudazMeasureUnits* other, int32_t sign) {
  assert(other);
  Ref<TZudazMeasureUnits> result = CreateCopy(this);
  for (size_t i = 0, n = other->Count(); i < n; ++i) {
    Ref<IZudazBaseUnit> b = other->GetBaseUnit(i);
    const int64_t sum = int64_t{result->GetExponent(b.get())} + int64_t{sign} * other->GetExponent(b.get());
    result->SetExponent(b.get(), CheckedExponent(sum));
  }
  result->scale_ = sign > 0 ? scale_ * other->GetScale() : FloatDivide(scale_, other->GetScale());
  return result;
}

Ref<IZudazMeasureUnits> TZudazMeasureUnits::Multiply(IZudazMeasureUnits* other) { return Combine(other, 1); }
Ref<IZudazMeasureUnits> TZudazMeasureUnits::Divide(IZudazMeasureUnits* other) { return Combine(other, -1); }

std::string TZudazMeasureUnits::GetText() {
  std::string text;
  if (scale_ != 1) text = FloatToGeneralText(scale_, 18, -4, '.');
  if (!exponents_.empty() && !text.empty()) text += kMiddleDot;
  for (const TExponent& e : exponents_) {
    text += e.BaseUnit->GetName();
    if (e.Exponent != 1) text += "^" + std::to_string(e.Exponent);
  }
  if (substance_) {
    // A substance without molecular weight has no molar-mass units to show.
    text += ":" + substance_->GetName();
    if (Ref<IZudazMeasureUnits> molar = substance_->GetUnits()) text += "[" + molar->GetText() + "]";
  }
  return text;
}

bool TZudazMeasureUnits::IsMolar() {
  Ref<IZudazBaseUnit> mole = MoleBaseUnit();
  return mole && GetExponent(mole.get()) == 1;
}

Ref<IZudazMeasureUnits> TZudazMeasureUnits::Scale(long double factor) {
  Ref<TZudazMeasureUnits> result = CreateCopy(this);
  result->scale_ = scale_ * factor;
  return result;
}

Ref<IZudazMeasureUnits> TZudazMeasureUnits::Power(int32_t n) {
  Ref<TZudazMeasureUnits> result(new TZudazMeasureUnits);
  result->substance_ = substance_;
  if (n == 0) return result;
  for (const TExponent& e : exponents_)
    result->SetExponent(e.BaseUnit.get(), CheckedExponent(int64_t{e.Exponent} * n));
  const int64_t times = n < 0 ? -int64_t{n} : n;
  long double r = 1;
  if (times <= kMultipliedPowers) {
    for (int64_t i = 0; i < times; ++i) r *= scale_;
  } else {
    r = std::pow(scale_, static_cast<long double>(times));
  }
  result->scale_ = n < 0 ? FloatDivide(1, r) : r;
  return result;
}

Ref<IZudazMeasureUnits> TZudazMeasureUnits::Sqrt() {
  Ref<TZudazMeasureUnits> result(new TZudazMeasureUnits);
  for (const TExponent& e : exponents_) {
    if (e.Exponent % 2 != 0) throw EZudazMeasureException("IZudazMeasureUnits.Sqrt: Unit exponent not divisible by 2");
    result->SetExponent(e.BaseUnit.get(), e.Exponent / 2);
  }
  result->scale_ = CheckedSqrt(scale_);
  result->substance_ = substance_;
  return result;
}

// ---- TZudazMeasure --------------------------------------------------------

TZudazMeasure::TZudazMeasure() : value_(std::numeric_limits<long double>::quiet_NaN()) {}

IZudazMeasureUnits* TZudazMeasure::Units() const {
  if (!units_) throw EZudazMeasureException("measure without units");
  return units_.get();
}

long double TZudazMeasure::GetValue() {
  if (std::isnan(value_)) throw EZudazMeasureException("invalid use of NaN number");
  return value_;
}

Ref<IZudazMeasure> TZudazMeasure::Convert(IZudazMeasureUnits* units) {
  IZudazMeasureUnits* own = Units();
  if (!units) throw EZudazMeasureException("measure without units");
  if (units->GetSelf() == own->GetSelf()) return this;
  if (!own->SameDimension(units)) {
    const std::string from = "\"" + own->GetText() + "\"";
    const std::string to = "\"" + units->GetText() + "\"";
    DiagnosticLog("IZudazMeasure.Convert: Incompatible Units " + from + " and " + to);
    throw EZudazMeasureException("IZudazMeasure.Convert: Incompatible Units " + from + " --> " + to);
  }
  return new TZudazMeasure(units, FloatDivide(value_ * own->GetScale(), units->GetScale()));
}

long double TZudazMeasure::ValueIn(IZudazMeasure* other) {
  assert(other);
  Ref<IZudazMeasure> converted = other->Convert(Units());
  return converted->GetAsExtended();
}

bool TZudazMeasure::Equals(IZudazMeasure* other) {
  assert(other);
  Ref<IZudazMeasureUnits> theirs = other->GetUnits();
  if (theirs && Units()->Equals(theirs.get())) return value_ == other->GetAsExtended();
  return value_ == ValueIn(other);
}

int32_t TZudazMeasure::Compare(IZudazMeasure* other) {
  const long double theirs = ValueIn(other);
  if (value_ > theirs) return 1;
  if (value_ == theirs) return 0;
  return -1;
}

Ref<IZudazMeasure> TZudazMeasure::Add(IZudazMeasure* other) { return new TZudazMeasure(Units(), value_ + ValueIn(other)); }
Ref<IZudazMeasure> TZudazMeasure::Subtract(IZudazMeasure* other) {
  return new TZudazMeasure(Units(), value_ - ValueIn(other));
}

Ref<IZudazMeasure> TZudazMeasure::Multiply(IZudazMeasure* other) {
  assert(other);
  Ref<IZudazMeasureUnits> theirs = other->GetUnits();
  if (!theirs) throw EZudazMeasureException("measure without units");
  const long double product = value_ * other->GetAsExtended();
  Ref<IZudazMeasureUnits> units = Units()->Multiply(theirs.get());
  return new TZudazMeasure(InternZudazUnits(units.get()).get(), product);
}

Ref<IZudazMeasure> TZudazMeasure::Divide(IZudazMeasure* other) {
  assert(other);
  Ref<IZudazMeasureUnits> theirs = other->GetUnits();
  if (!theirs) throw EZudazMeasureException("measure without units");
  const long double quotient = FloatDivide(value_, other->GetAsExtended());
  Ref<IZudazMeasureUnits> units = Units()->Divide(theirs.get());
  return new TZudazMeasure(InternZudazUnits(units.get()).get(), quotient);
}

Ref<IZudazMeasure> TZudazMeasure::Sqrt() {
  const long double root = CheckedSqrt(value_);
  Ref<IZudazMeasureUnits> units = Units()->Sqrt();
  return new TZudazMeasure(InternZudazUnits(units.get()).get(), root);
}

Ref<IZudazMeasure> TZudazMeasure::AddValue(long double number) { return new TZudazMeasure(Units(), value_ + number); }
Ref<IZudazMeasure> TZudazMeasure::SubtractValue(long double number) {
  return new TZudazMeasure(Units(), value_ - number);
}
Ref<IZudazMeasure> TZudazMeasure::MultiplyBy(long double number) {
  return new TZudazMeasure(Units(), value_ * number);
}
Ref<IZudazMeasure> TZudazMeasure::DivideBy(long double number) {
  return new TZudazMeasure(Units(), FloatDivide(value_, number));
}

// ---- TZudazSubstance ------------------------------------------------------

TZudazSubstance::TZudazSubstance(const std::string& name, long double molecularWeight) : name_(name) {
  if (molecularWeight == 0) return;
  Ref<IZudazMeasureUnits> perMole = GetZudazUnits("g")->Divide(GetZudazUnits("mol").get());
  units_ = DefineDerivedZudazUnits("MM:" + name, perMole.get(), nullptr, molecularWeight);
}
