/*
 * Does the arithmetic of units and measures. Units operations work on a copy or a new object and
 * change exponents through SetExponent, which keeps the dimension hash in step, while scale
 * arithmetic ends in TUnitsScale::Normal so that equal decimal scales compare equal. To add or
 * compare, a measure has the other operand converted into its own units. Products, quotients and
 * roots calculate number and units separately and pass the new units through InternZudazUnits.
 */
#include "zudaz/units/measure.h"

#include <cassert>
#include <cctype>
#include <cmath>
#include <cstdio>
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

// One entry's part of the dimension hash. The hash is the sum of these modulo 2^32, so the order
// of entries does not matter and an entry is taken out by subtracting its share. A negative
// exponent wraps around, which unsigned arithmetic defines.
uint32_t Share(IZudazBaseUnit* baseUnit, int32_t exponent) {
  return (baseUnit->GetHash() + static_cast<uint32_t>(exponent)) * kDimensionFactor;
}

// Callers add or multiply int32 exponents in int64, where the result cannot overflow, and narrow
// it here, so an excessive exponent raises instead of wrapping.
int32_t CheckedExponent(int64_t exponent) {
  if (exponent < std::numeric_limits<int32_t>::min() || exponent > std::numeric_limits<int32_t>::max())
    throw EZudazMeasureException("unit exponent out of range (" + std::to_string(exponent) + ")");
  return static_cast<int32_t>(exponent);
}

// A negative number raises instead of turning into NaN; a NaN fails the comparison and passes
// through as NaN.
long double CheckedSqrt(long double value) {
  if (value < 0) throw EInvalidOp();
  return std::sqrt(value);
}

// 10^0 to 10^27: the powers of ten a long double holds exactly (5^27 < 2^64).
constexpr int kExactPowers = 27;
// Filled once, on the first call. Each product is exact, so no rounding builds up along the table.
const long double* PowersOfTen() {
  static const long double* const powers = [] {
    static long double p[kExactPowers + 1];
    p[0] = 1;
    for (int i = 1; i <= kExactPowers; ++i) p[i] = p[i - 1] * 10;
    return p;
  }();
  return powers;
}

// The isfinite test is needed because nearbyint returns infinity unchanged, which would count as
// integral.
bool IsIntegral(long double x) { return std::isfinite(x) && std::nearbyint(x) == x; }

// Whether x * 10 is exact: the fused remainder of the product is zero.
bool TimesTenIsExact(long double x) { return std::fmal(x, 10, -(x * 10)) == 0; }

// A name as the units language reads it: quoted unless an identifier.
std::string UnitsName(const std::string& name) {
  // The cast matters: isdigit is undefined for a negative char. An empty name is no identifier and
  // comes out as a pair of quotes.
  bool identifier = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
  for (unsigned char c : name) identifier = identifier && (std::isalnum(c) || c == '_');
  return identifier ? name : "\"" + name + "\"";
}

// The mantissa as a units-language number that reads back to the same
// long double: integers in full, fractions with 21 significant digits
// (enough for a 64-bit significand) and no exponent part, which the
// language has no sign for.
std::string MantissaText(long double mantissa) {
  char buffer[128];
  if (IsIntegral(mantissa)) {
    std::snprintf(buffer, sizeof buffer, "%.0Lf", mantissa);
    return buffer;
  }
  std::snprintf(buffer, sizeof buffer, "%.20Le", mantissa);  // d.dddddddddddddddddddde[+-]NN
  const std::string text = buffer;
  const size_t e = text.find('e');
  // Drops the point after the first digit, leaving 21 digits, and point then says where it
  // belongs. 12.5 prints as 1.25...e+01, so point is 2 and the text 12.5...; 0.03125 prints as
  // 3.125...e-02, so point is -1 and one zero goes in front: 0.03125....
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
  const int point = std::stoi(text.substr(e + 1)) + 1;  // digits before the decimal point
  if (point <= 0) return "0." + std::string(static_cast<size_t>(-point), '0') + digits;
  if (static_cast<size_t>(point) >= digits.size()) return digits + std::string(point - digits.size(), '0');
  return digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
}

}  // namespace

// ---- TUnitsScale ----------------------------------------------------------

long double ScaleByPowerOfTen(long double value, int64_t exponent) {
  // Exponents beyond the table go in steps of 27: 30 multiplies by 10^27, then by 10^3. Negative
  // exponents divide by the exact power, since 10^-3 has no exact binary form: 1000 with exponent
  // -3 gives exactly 1.
  const long double* powers = PowersOfTen();
  while (exponent > kExactPowers) {
    value *= powers[kExactPowers];
    exponent -= kExactPowers;
  }
  while (exponent < -kExactPowers) {
    value /= powers[kExactPowers];
    exponent += kExactPowers;
  }
  return exponent >= 0 ? value * powers[exponent] : value / powers[-exponent];
}

long double TUnitsScale::Value() const { return ScaleByPowerOfTen(Mantissa, Exponent); }

TUnitsScale TUnitsScale::Normal(long double mantissa, int64_t exponent) {
  // Zero must stay out: it passes the divisible-by-ten test below each time and the loop would not
  // end. Zero, infinity and NaN keep the exponent they came with.
  if (mantissa != 0 && std::isfinite(mantissa)) {
    if (!IsIntegral(mantissa)) {
      // Works on a copy, so a mantissa that never becomes integral stays as it was. 2.5 takes one
      // step and becomes 25 with the exponent lowered by 1; 0.1 is not exact in binary, its first
      // step would round, and it remains a fraction.
      long double m = mantissa;
      int steps = 0;
      while (steps < kExactPowers && !IsIntegral(m) && TimesTenIsExact(m)) {
        m *= 10;
        ++steps;
      }
      if (IsIntegral(m)) {
        mantissa = m;
        exponent -= steps;
      }
    }
    // Integers divide by ten exactly while they end in 0.
    while (IsIntegral(mantissa) && std::fmod(mantissa, 10.0L) == 0) {
      mantissa /= 10;
      ++exponent;
    }
  }
  TUnitsScale scale;
  scale.Mantissa = mantissa;
  scale.Exponent = CheckedExponent(exponent);
  return scale;
}

TUnitsScale operator*(const TUnitsScale& a, const TUnitsScale& b) {
  // The product can gain a factor 10 that neither side had: 5 times 2 is stored as mantissa 1 with
  // the exponent raised by 1.
  return TUnitsScale::Normal(a.Mantissa * b.Mantissa, int64_t{a.Exponent} + b.Exponent);
}

TUnitsScale operator/(const TUnitsScale& a, const TUnitsScale& b) {
  // 1 divided by 4 gives 0.25, stored as 25 with exponent -2; 1 divided by 3 remains a rounded
  // fraction.
  return TUnitsScale::Normal(FloatDivide(a.Mantissa, b.Mantissa), int64_t{a.Exponent} - b.Exponent);
}

uint32_t BaseUnitHash(const std::string& name) {
  uint32_t h = static_cast<uint32_t>(name.size());
  // Bytes are taken as unsigned; a signed char above 0x7F would be sign-extended and change the
  // hash.
  for (unsigned char b : name) h = (h * 37u) ^ b;
  return h % 1048583u;
}

// ---- TZudazMeasureUnits ---------------------------------------------------

Ref<TZudazMeasureUnits> TZudazMeasureUnits::CreateCopy(IZudazMeasureUnits* units) {
  Ref<TZudazMeasureUnits> copy(new TZudazMeasureUnits);
  for (size_t i = 0, n = units->Count(); i < n; ++i) {
    Ref<IZudazBaseUnit> b = units->GetBaseUnit(i);
    // Setting the entries one by one rebuilds the hash of the copy and keeps their order.
    copy->SetExponent(b.get(), units->GetExponent(b.get()));
  }
  copy->scale_ = units->GetDecimalScale();
  copy->substance_ = units->GetSubstance();
  return copy;
}

bool TZudazMeasureUnits::SameDimension(IZudazMeasureUnits* other) {
  if (!other) return false;
  if (other->GetSelf() == this) return true;
  // Different hashes rule out equality, but equal ones prove nothing: m^2.s and m.s^2 have the
  // same sum. The equal count lets the loop below check one side only, as entries have distinct
  // base units and no exponent 0.
  if (other->GetHash() != hash_ || other->Count() != exponents_.size()) return false;
  // Substances are compared as objects, so two with the same name still differ.
  if (other->GetSubstance().get() != substance_.get()) return false;
  for (const TExponent& e : exponents_)
    if (other->GetExponent(e.BaseUnit.get()) != e.Exponent) return false;
  return true;
}

bool TZudazMeasureUnits::Equals(IZudazMeasureUnits* other) {
  if (!other) return false;
  if (other->GetSelf() == this) return true;
  return SameDimension(other) && other->GetDecimalScale() == scale_;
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

// Keeps one entry per base unit, none with exponent 0, and hash_ equal to the sum of the entries'
// shares. SameDimension and GetText rely on this.
void TZudazMeasureUnits::SetExponent(IZudazBaseUnit* baseUnit, int32_t exponent) {
  assert(baseUnit);
  for (auto it = exponents_.begin(); it != exponents_.end(); ++it) {
    if (it->BaseUnit.get() != baseUnit) continue;
    // Must come before the exponent changes, since the old share is calculated from the old
    // exponent.
    hash_ -= Share(baseUnit, it->Exponent);
    if (exponent == 0) {
      exponents_.erase(it);
    } else {
      it->Exponent = exponent;
      hash_ += Share(baseUnit, exponent);
    }
    // Leaves at once, because erase has made the iterator invalid.
    return;
  }
  if (exponent == 0) return;  // no entry, and none to make
  exponents_.push_back(TExponent{baseUnit, exponent});
  hash_ += Share(baseUnit, exponent);
}

Ref<TZudazMeasureUnits> TZudazMeasureUnits::Combine(IZudazMeasureUnits* other, int32_t sign) {
  assert(other);
  // The result is a separate object, so other is read undisturbed even when it is this object.
  Ref<TZudazMeasureUnits> result = CreateCopy(this);
  for (size_t i = 0, n = other->Count(); i < n; ++i) {
    Ref<IZudazBaseUnit> b = other->GetBaseUnit(i);
    // m.s^-1 combined with s and sign 1 gives s the sum 0, and SetExponent drops it.
    const int64_t sum = int64_t{result->GetExponent(b.get())} + int64_t{sign} * other->GetExponent(b.get());
    result->SetExponent(b.get(), CheckedExponent(sum));
  }
  result->scale_ = sign > 0 ? scale_ * other->GetDecimalScale() : scale_ / other->GetDecimalScale();
  return result;
}

Ref<IZudazMeasureUnits> TZudazMeasureUnits::Multiply(IZudazMeasureUnits* other) { return Combine(other, 1); }
Ref<IZudazMeasureUnits> TZudazMeasureUnits::Divide(IZudazMeasureUnits* other) { return Combine(other, -1); }

std::string TZudazMeasureUnits::GetText() {
  std::string text;
  auto factor = [&text](const std::string& part) { text += (text.empty() ? "" : ".") + part; };
  // The scale first, as one factor: "m^2.10" or "36.10^2" would lex "2.10"
  // and "36.10" as one number, so a mantissa divides by the inverse power.
  if (scale_.Mantissa == 1) {
    if (scale_.Exponent != 0) factor("10^" + std::to_string(scale_.Exponent));
  } else if (scale_.Exponent == 0) {
    factor(MantissaText(scale_.Mantissa));
  } else {
    // 254 with exponent -4 becomes "254/10^4", and 36 with exponent 2 becomes "36/10^-2". The
    // negation is done in int64 because the lowest int32 has no positive counterpart.
    factor(MantissaText(scale_.Mantissa) + "/10^" + std::to_string(-int64_t{scale_.Exponent}));
  }
  for (const TExponent& e : exponents_)
    factor(UnitsName(e.BaseUnit->GetName()) + (e.Exponent != 1 ? "^" + std::to_string(e.Exponent) : ""));
  if (substance_) text += ":" + UnitsName(substance_->GetName());
  return text;
}

bool TZudazMeasureUnits::IsMolar() {
  // Without a mole base unit the answer is false. mol/L is molar; mol^2 and mol^-1 are not.
  Ref<IZudazBaseUnit> mole = MoleBaseUnit();
  return mole && GetExponent(mole.get()) == 1;
}

Ref<IZudazMeasureUnits> TZudazMeasureUnits::Scale(long double factor) {
  Ref<TZudazMeasureUnits> result = CreateCopy(this);
  // A factor such as 0.001 has no exact binary form and stays a fraction, so the result does not
  // equal units whose scale is 10^-3.
  result->scale_ = scale_ * TUnitsScale::Of(factor);
  return result;
}

Ref<IZudazMeasureUnits> TZudazMeasureUnits::Power(int32_t n) {
  Ref<TZudazMeasureUnits> result(new TZudazMeasureUnits);
  result->substance_ = substance_;
  // Power 0 gives no base units and scale 1, but keeps the substance.
  if (n == 0) return result;
  for (const TExponent& e : exponents_)
    result->SetExponent(e.BaseUnit.get(), CheckedExponent(int64_t{e.Exponent} * n));
  // Widened before negating, as the lowest int32 cannot be negated in 32 bits.
  const int64_t times = n < 0 ? -int64_t{n} : n;
  long double r = 1;
  if (times <= kMultipliedPowers) {
    for (int64_t i = 0; i < times; ++i) r *= scale_.Mantissa;
  } else {
    r = std::pow(scale_.Mantissa, static_cast<long double>(times));
  }
  const int64_t exponent = int64_t{scale_.Exponent} * n;
  // The exponent already carries the sign of n, so only the mantissa needs the reciprocal. Scale 2
  // * 10^1 to the power -2: r is 4, the exponent -2, and 1/4 becomes 25 * 10^-4, which is 1/400.
  result->scale_ = TUnitsScale::Normal(n < 0 ? FloatDivide(1, r) : r, exponent);
  return result;
}

Ref<IZudazMeasureUnits> TZudazMeasureUnits::Sqrt() {
  Ref<TZudazMeasureUnits> result(new TZudazMeasureUnits);
  for (const TExponent& e : exponents_) {
    // The remainder of a negative odd number is -1, so the test is for not 0 rather than for 1.
    if (e.Exponent % 2 != 0) throw EZudazMeasureException("IZudazMeasureUnits.Sqrt: Unit exponent not divisible by 2");
    result->SetExponent(e.BaseUnit.get(), e.Exponent / 2);
  }
  // An even power of ten halves exactly; an odd one lends a factor 10.
  long double mantissa = scale_.Mantissa;
  int64_t exponent = scale_.Exponent;
  // Lowering by 1 makes the exponent even for either sign: 3 becomes 2, -3 becomes -4. The halving
  // below then has no remainder.
  if (exponent % 2 != 0) {
    mantissa *= 10;
    exponent -= 1;
  }
  result->scale_ = TUnitsScale::Normal(CheckedSqrt(mantissa), exponent / 2);
  result->substance_ = substance_;
  return result;
}

// ---- TZudazMeasure --------------------------------------------------------

TZudazMeasure::TZudazMeasure() : value_(std::numeric_limits<long double>::quiet_NaN()) {}

IZudazMeasureUnits* TZudazMeasure::Units() const {
  if (!units_) throw EZudazMeasureException("measure without units");
  return units_.get();
}

// Operands are read through this check, while most operations use their own value_ directly:
// adding to a NaN measure gives NaN, adding a NaN measure raises.
long double TZudazMeasure::GetValue() {
  if (std::isnan(value_)) throw EZudazMeasureException("invalid use of NaN number");
  return value_;
}

Ref<IZudazMeasure> TZudazMeasure::Convert(IZudazMeasureUnits* units) {
  IZudazMeasureUnits* own = Units();
  if (!units) throw EZudazMeasureException("measure without units");
  // Returns this very object, so the number is not touched by rounding.
  if (units->GetSelf() == own->GetSelf()) return this;
  if (!own->SameDimension(units)) {
    const std::string from = "\"" + own->GetText() + "\"";
    const std::string to = "\"" + units->GetText() + "\"";
    DiagnosticLog("IZudazMeasure.Convert: Incompatible Units " + from + " and " + to);
    throw EZudazMeasureException("IZudazMeasure.Convert: Incompatible Units " + from + " --> " + to);
  }
  // Mantissas are settled first and the powers of ten applied once at the end. For 2 in a unit of
  // scale 254 * 10^-4, converted to 10^-2, that is 508 with exponent -2, or 5.08.
  const TUnitsScale from = own->GetDecimalScale(), to = units->GetDecimalScale();
  const long double value = FloatDivide(value_ * from.Mantissa, to.Mantissa);
  return new TZudazMeasure(units, ScaleByPowerOfTen(value, int64_t{from.Exponent} - to.Exponent));
}

long double TZudazMeasure::ValueIn(IZudazMeasure* other) {
  assert(other);
  Ref<IZudazMeasure> converted = other->Convert(Units());
  return converted->GetAsExtended();
}

bool TZudazMeasure::Equals(IZudazMeasure* other) {
  assert(other);
  Ref<IZudazMeasureUnits> theirs = other->GetUnits();
  // With equal units the numbers are compared as they are, without a conversion that could round.
  // Otherwise the other is converted, and a different dimension raises rather than giving false.
  if (theirs && Units()->Equals(theirs.get())) return value_ == other->GetAsExtended();
  return value_ == ValueIn(other);
}

int32_t TZudazMeasure::Compare(IZudazMeasure* other) {
  // Its own number through GetValue: NaN raises in either order.
  const long double own = GetValue();
  const long double theirs = ValueIn(other);
  if (own > theirs) return 1;
  if (own == theirs) return 0;
  return -1;
}

Ref<IZudazMeasure> TZudazMeasure::Add(IZudazMeasure* other) { return new TZudazMeasure(Units(), value_ + ValueIn(other)); }
Ref<IZudazMeasure> TZudazMeasure::Subtract(IZudazMeasure* other) {
  // The result is in the receiver's units: 1 kg less 500 g is 0.5 kg.
  return new TZudazMeasure(Units(), value_ - ValueIn(other));
}

Ref<IZudazMeasure> TZudazMeasure::Multiply(IZudazMeasure* other) {
  assert(other);
  Ref<IZudazMeasureUnits> theirs = other->GetUnits();
  if (!theirs) throw EZudazMeasureException("measure without units");
  // No conversion is needed, since the units carry the scales: 2 km times 3 m is 6 in units of
  // scale 10^3.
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
  // The scale's root is taken with the units, so only the number is treated here: 9 cm^2 gives 3
  // cm. A negative number raises before the units are looked at.
  const long double root = CheckedSqrt(value_);
  Ref<IZudazMeasureUnits> units = Units()->Sqrt();
  return new TZudazMeasure(InternZudazUnits(units.get()).get(), root);
}

// The plain number counts as being in the measure's own units.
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

TZudazSubstance::TZudazSubstance(const std::string& name, const TUnitsScale& molecularWeight) : name_(name) {
  // Leaves units_ null, so users of GetUnits must expect none.
  if (molecularWeight.Mantissa == 0) return;
  Ref<IZudazMeasureUnits> perMole = GetZudazUnits("g")->Divide(GetZudazUnits("mol").get());
  units_ = DefineDerivedZudazUnits("MM:" + name, perMole.get(), nullptr, molecularWeight);
}
