/*
 * Implements quantities with units, the analyte conversions between conventional and SI units, and
 * the registration of quantities and their intervals. A quantity holds one measure (number and
 * units) and optionally a coded value naming the analyte; text and number factories normalise the
 * unit name and build the measure, while arithmetic and conversion leave the operands alone and
 * wrap a new measure in a new quantity. Canonical uses the coded value to find a conversion row,
 * whose units are tied to a substance so that mass and molar units become convertible.
 * PhysicalQuantity must be in the type variables before the interval type is registered.
 */
#include "zudaz_engine/terminology/physicalquantity.h"

#include <cmath>
#include <limits>

#include "framework/core/strutils.h"
#include "hl7/processing/report_text/unitmanager.h"
#include "zudaz/units/registry.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/terminology/pqconversions.h"
#include "zudaz_engine/types/trace.h"

namespace ZudazPhysicalQuantity {

using Zudaz::GetZudazGlobals;
using Zudaz::IsAbsentOrUndefined;
using Zudaz::TOCLAny;
using ZudazDatatypes::TOCLReal;
using ZudazDatatypes::TOCLString;
using ZudazTypes::EZudazException;
using ZudazTypes::IZudazList;
using ZudazTypes::IZudazType;
using ZudazTypes::IZudazValue;
using ZudazTypes::ZudazTypeVariables;

namespace {

// The number inside an undefined quantity's measure.
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();

// Whether q is a defined quantity with a measure.
bool UsableQuantity(const Ref<IOCLPhysicalQuantity>& q) { return q && !q->IsUndefined() && q->GetMeasure(); }

// Each use makes a fresh object, so setting a value on one undefined result cannot alter another.
Ref<IOCLPhysicalQuantity> Undefined() { return TOCLPhysicalQuantity::CreateUndefined(); }

}  // namespace

// SetMeasure and ValueIn both pass unit names through here, so a converted number and the units it
// is stored with are resolved from the same name.
std::string NormalizeUnitName(const std::string& units) { return GetUnitManager()->PreferredUnit(units); }

// ---- TOCLPhysicalQuantity --------------------------------------------------

TOCLPhysicalQuantity::TOCLPhysicalQuantity() = default;
TOCLPhysicalQuantity::~TOCLPhysicalQuantity() = default;

// The result has a measure although it is undefined. Code that needs a number must therefore test
// the undefined flag as well as the measure, as UsableQuantity does.
Ref<IOCLPhysicalQuantity> TOCLPhysicalQuantity::CreateUndefined() {
  Ref<TOCLPhysicalQuantity> q(new TOCLPhysicalQuantity);
  q->SetUndefined(true);
  q->measure_ = NewZudazMeasure(NormalizeUnitName(""), kNaN);
  return q;
}

// NaN is caught here and becomes an undefined quantity, so a defined one is never built from NaN
// by this route.
Ref<IOCLPhysicalQuantity> TOCLPhysicalQuantity::CreateWithUnits(const std::string& units, long double value) {
  if (std::isnan(value)) return CreateUndefined();
  Ref<TOCLPhysicalQuantity> q(new TOCLPhysicalQuantity);
  q->SetMeasure(units, value);
  return q;
}

Ref<IOCLPhysicalQuantity> TOCLPhysicalQuantity::CreateWithCode(const std::string& units,
                                                               const Ref<IOCLCodedValue>& codedValue,
                                                               long double value) {
  // A NaN value also drops the coded value: the undefined result names no analyte.
  if (std::isnan(value)) return CreateUndefined();
  Ref<TOCLPhysicalQuantity> q(new TOCLPhysicalQuantity);
  q->SetMeasure(units, value);
  q->codedValue_ = codedValue;
  return q;
}

// Shares the given measure and makes no test for null or NaN. A null measure gives a defined
// quantity that prints as "<null>". No coded value is set, which is why results of arithmetic name
// no analyte.
Ref<IOCLPhysicalQuantity> TOCLPhysicalQuantity::CreateFromMeasure(const Ref<IZudazMeasure>& measure) {
  Ref<TOCLPhysicalQuantity> q(new TOCLPhysicalQuantity);
  q->measure_ = measure;
  return q;
}

// Splits at the first space and leaves the rest as the unit: "5.2 mmol/L" becomes the number "5.2"
// and the unit "mmol/L". This reads back the form AsString writes, including "<undefined>".
Ref<IOCLPhysicalQuantity> TOCLPhysicalQuantity::CreateFromText(const std::string& text) {
  std::string rest = text;
  const std::string number = TakeToken(rest, ' ');
  return CreateFromStrings(number, rest);
}

// Takes over the unit name only, not the coded value. The model quantity is not looked at when the
// value is NaN.
Ref<IOCLPhysicalQuantity> TOCLPhysicalQuantity::CreateLike(const Ref<IOCLPhysicalQuantity>& quantity,
                                                           long double value) {
  if (std::isnan(value)) return CreateUndefined();
  return CreateWithUnits(quantity->UnitValue()->AsString(), value);
}

Ref<IOCLPhysicalQuantity> TOCLPhysicalQuantity::CreateFromStrings(const std::string& number,
                                                                  const std::string& units) {
  // Missing and explicitly undefined numbers are ordinary input and give an undefined quantity;
  // other text that is not a number raises.
  if (number.empty() || number == "<undefined>") return CreateUndefined();
  long double value = 0;
  // Uses the same decimal separator as AsString; a different one here would break reading back
  // printed quantities.
  if (!TryDecimalTextToFloat(number, ZudazDatatypes::NumberDecimalSeparator(), value))
    throw EConvertError("'" + number + "' is not a valid floating point value");
  return CreateWithUnits(units, value);
}

std::string TOCLPhysicalQuantity::AsString() {
  // Tested before the measure, because an undefined quantity may hold a NaN measure that must not
  // be printed.
  if (IsUndefined()) return "<undefined>";
  if (!measure_) return "<null>";
  return FloatToGeneralText(measure_->GetValue(), 18, -4, ZudazDatatypes::NumberDecimalSeparator()) + " " +
         measure_->GetUnits()->GetDisplayName();
}

Ref<IZudazType> TOCLPhysicalQuantity::GetZudazType() { return ZudazTypeVariables().PhysicalQuantity; }

// An integer result has no way to say "undefined", so cases that Ordered answers with an undefined
// Boolean raise here instead.
int TOCLPhysicalQuantity::CompareTo(const Ref<IOCLAny>& other) {
  Ref<IOCLPhysicalQuantity> q = As<IOCLPhysicalQuantity>(other);
  // A quantity without a measure orders as an undefined one: not at all.
  if (!measure_ || !q->GetMeasure()) throw EZudazMeasureException("invalid use of NaN number");
  return measure_->Compare(q->GetMeasure().get());
}

// Has three answers: undefined when either side is absent or undefined, False for a value of
// another kind or without a measure, and otherwise the measures' own comparison. The coded values
// are not compared.
Ref<IOCLBoolean> TOCLPhysicalQuantity::Equals(const Ref<IOCLAny>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return Zudaz::UndefinedBoolean();
  Ref<IOCLPhysicalQuantity> q = Supports<IOCLPhysicalQuantity>(other);
  if (!measure_ || !q || !q->GetMeasure()) return GetZudazGlobals()->GetFalse();
  // Another dimension raises the conversion error rather than answer False.
  return GetZudazGlobals()->GetBoolean(measure_->Equals(q->GetMeasure().get()));
}

// The units' own dimension hash is a sum in which other dimensions meet
// (N and W, V and H), and it leaves the substance out: their quantities
// would be compared, which raises for another dimension.
uint32_t TOCLPhysicalQuantity::HashCode() {
  // The number is left out of the hash on purpose: 1 g and 1000 mg are equal but hold different
  // numbers, so only the dimension and substance may count.
  Ref<IZudazMeasureUnits> units = measure_ ? measure_->GetUnits() : nullptr;
  if (!units) return TOCLAny::HashCode();
  uint32_t h = 0;
  // A sum over the base units, which ignores their order as SameDimension does.
  for (size_t i = 0; i < units->Count(); ++i) {
    Ref<IZudazBaseUnit> base = units->GetBaseUnit(i);
    // The base unit's hash fills the upper half and the exponent the lower. The cast to 32 bits
    // keeps an exponent of -1 from sign-extending over the hash half.
    uint64_t x = (uint64_t{base->GetHash()} << 32) | static_cast<uint32_t>(units->GetExponent(base.get()));
    // Each pair is scrambled before it is added. With a plain sum, m·s^-2 and m^-2·s would give
    // the same total, because the same hashes and exponents are added up.
    x = (x ^ (x >> 33)) * 0xFF51AFD7ED558CCDull;
    x = (x ^ (x >> 33)) * 0xC4CEB9FE1A85EC53ull;
    h += static_cast<uint32_t>(x ^ (x >> 33));
  }
  // The substance is folded in after the sum, since its name's bytes do depend on order.
  // Multiplication wraps modulo 2^32, and unsigned char makes the result independent of whether
  // char is signed.
  if (Ref<IZudazSubstance> substance = units->GetSubstance())
    for (const unsigned char c : substance->GetName()) h = (h ^ c) * 16777619u;
  return h;
}

// Gives the dimension's key and the keys of two neighbouring magnitude cells. Values whose
// positions differ by less than half a cell share at least one cell key, even across a cell
// border: positions 10.8 and 11.1 give the cells 10 and 11, and 11 and 10. A single rounded cell
// would separate them.
ZudazCollection::TElementKeys TOCLPhysicalQuantity::GetElementKeys() {
  const uint32_t dimension = HashCode();
  Ref<IZudazMeasureUnits> units = measure_ ? measure_->GetUnits() : nullptr;
  long double value = 0;
  try {
    if (units) value = measure_->GetValue();
  } catch (const EZudazMeasureException&) {
    units = nullptr;  // NaN equals nothing
  }
  // Without a usable number there is no magnitude, so the dimension's key fills all three places.
  if (!units) return {dimension, dimension, dimension};
  const TUnitsScale scale = units->GetDecimalScale();
  // Brings the number to base units, so that one amount written in different units lands at the
  // same position. For example, 250 with Mantissa 1 and Exponent -3 becomes 0.25.
  const long double base = ScaleByPowerOfTen(value * scale.Mantissa, scale.Exponent);
  // Mixes the dimension into each cell key, so that equal magnitudes of different dimensions do
  // not routinely share keys.
  auto key = [dimension](int64_t cell) {
    uint64_t x = (uint64_t{dimension} << 32) ^ static_cast<uint64_t>(cell);
    x = (x ^ (x >> 33)) * 0xFF51AFD7ED558CCDull;
    x = (x ^ (x >> 33)) * 0xC4CEB9FE1A85EC53ull;
    return static_cast<uint32_t>(x ^ (x >> 33));
  };
  // Zero and the infinities have no usable binary exponent, so they get fixed cells: 0 for zero
  // and plus or minus 2^40 for the infinities, far outside the range of finite numbers. They have
  // no neighbour, hence the repeated key.
  if (base == 0 || !std::isfinite(base)) {
    const uint32_t k = key(base == 0 ? 0 : (base > 0 ? 1 : -1) * (int64_t{1} << 40));
    return {dimension, k, k};
  }
  // The binary exponent and mantissa read as a continuous, increasing
  // stand-in for the logarithm, in cells of 2^-16.
  int exponent = 0;
  const long double mantissa = std::frexp(std::fabs(base), &exponent);  // in [0.5, 1)
  // The doubled mantissa part runs from 0 to 1 within one power of two, so positions join up at
  // the borders. For 3, frexp gives 0.75 and exponent 2, so the position is (2 + 0.5) * 65536 =
  // 163840; just below 1 it approaches 65536, which is the position of 1 itself.
  const long double position = (exponent + 2 * (mantissa - 0.5L)) * 65536;
  const long double floor = std::floor(position);
  const int64_t sign = base > 0 ? 1 : -1;
  // The neighbour is the cell on the nearer side: a fraction below one half looks down, otherwise
  // up. For 3 the fraction is 0, giving the cells 163840 and 163839.
  const int64_t cell = static_cast<int64_t>(floor), near = position - floor < 0.5L ? cell - 1 : cell + 1;
  // Negative numbers take cells of their own, beyond those of positive ones.
  const int64_t offset = sign > 0 ? 0 : int64_t{1} << 36;
  return {dimension, key(cell + offset), key(near + offset)};
}

// Shared by the four order operators: test turns the sign of the comparison into the answer, and
// base handles values that are not quantities. An unusable left side answers undefined before the
// other's kind is looked at. Measures of another dimension raise from Compare.
Ref<IOCLBoolean> TOCLPhysicalQuantity::Ordered(const Ref<IOCLAny>& other, bool (*test)(int),
                                               Ref<IOCLBoolean> (*base)(TOCLAny*, const Ref<IOCLAny>&)) {
  if (!Usable() || IsAbsentOrUndefined(other)) return Zudaz::UndefinedBoolean();
  Ref<IOCLPhysicalQuantity> q = Supports<IOCLPhysicalQuantity>(other);
  if (!q) return base(this, other);
  if (!q->GetMeasure()) return Zudaz::UndefinedBoolean();
  return GetZudazGlobals()->GetBoolean(test(measure_->Compare(q->GetMeasure().get())));
}

// Other kinds (an interval's limit) go to the base comparison, called
// without virtual dispatch.
#define ZUDAZ_PQ_ORDER(Op, holds)                                                                             \
  Ref<IOCLBoolean> TOCLPhysicalQuantity::Op(const Ref<IOCLAny>& other) {                                      \
    return Ordered(                                                                                           \
        other, [](int c) { return c holds 0; },                                                               \
        [](TOCLAny* self, const Ref<IOCLAny>& x) { return self->TOCLAny::Op(x); });                           \
  }
// The lambdas capture nothing, as conversion to Ordered's function pointers requires. The
// qualified call inside is essential: a virtual one would come back to this override and recurse
// without end.
ZUDAZ_PQ_ORDER(GreaterThan, >)
ZUDAZ_PQ_ORDER(GreaterOrEqual, >=)
ZUDAZ_PQ_ORDER(LessThan, <)
ZUDAZ_PQ_ORDER(LessOrEqual, <=)
#undef ZUDAZ_PQ_ORDER

// Each arithmetic form: undefined unless both sides are defined quantities
// (or numbers) with measures; the result carries no analyte.
#define ZUDAZ_PQ_WITH_QUANTITY(Name, Op)                                                    \
  Ref<IOCLPhysicalQuantity> TOCLPhysicalQuantity::Name(const Ref<IOCLPhysicalQuantity>& other) { \
    if (!Usable() || !UsableQuantity(other)) return Undefined();             \
    return CreateFromMeasure(measure_->Op(other->GetMeasure().get()));                       \
  }
ZUDAZ_PQ_WITH_QUANTITY(AddQuantity, Add)
ZUDAZ_PQ_WITH_QUANTITY(SubtractQuantity, Subtract)
ZUDAZ_PQ_WITH_QUANTITY(MultiplyByQuantity, Multiply)
ZUDAZ_PQ_WITH_QUANTITY(DivideByQuantity, Divide)
#undef ZUDAZ_PQ_WITH_QUANTITY

#define ZUDAZ_PQ_WITH_REAL(Name, Op)                                           \
  Ref<IOCLPhysicalQuantity> TOCLPhysicalQuantity::Name(const Ref<IOCLReal>& x) { \
    if (!Usable() || IsAbsentOrUndefined(x)) return Undefined();               \
    return CreateFromMeasure(measure_->Op(x->GetValue()));                     \
  }
ZUDAZ_PQ_WITH_REAL(AddReal, AddValue)
ZUDAZ_PQ_WITH_REAL(SubtractReal, SubtractValue)
ZUDAZ_PQ_WITH_REAL(MultiplyByReal, MultiplyBy)
ZUDAZ_PQ_WITH_REAL(DivideByReal, DivideBy)
#undef ZUDAZ_PQ_WITH_REAL

Ref<IOCLAny> TOCLPhysicalQuantity::GenericAdd(const Ref<IOCLAny>& other) {
  // The generic sum is defined between quantities; a plain number is added through AddReal
  // instead.
  return AddQuantity(As<IOCLPhysicalQuantity>(other));
}

Ref<IOCLAny> TOCLPhysicalQuantity::GenericSubtract(const Ref<IOCLAny>& other) {
  return SubtractQuantity(As<IOCLPhysicalQuantity>(other));
}

Ref<IOCLAny> TOCLPhysicalQuantity::GenericMultiply(const Ref<IOCLAny>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return Undefined();
  // A quantity is looked for first, and what remains has to be a Real. MultiplyByQuantity still
  // answers undefined if the other quantity has no measure.
  if (Ref<IOCLPhysicalQuantity> q = Supports<IOCLPhysicalQuantity>(other)) return MultiplyByQuantity(q);
  return MultiplyByReal(As<IOCLReal>(other));
}

// Chooses the form as GenericMultiply does, with this quantity always the dividend.
Ref<IOCLAny> TOCLPhysicalQuantity::GenericDivide(const Ref<IOCLAny>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return Undefined();
  if (Ref<IOCLPhysicalQuantity> q = Supports<IOCLPhysicalQuantity>(other)) return DivideByQuantity(q);
  return DivideByReal(As<IOCLReal>(other));
}

Ref<IOCLAny> TOCLPhysicalQuantity::GenericSqrt() {
  if (!Usable()) return Undefined();
  // The root is taken by the measure as a whole, number and units together, and the result names
  // no analyte.
  return CreateFromMeasure(measure_->Sqrt());
}

// Replaces number and units together, but leaves the undefined flag and the coded value as they
// were. The factories call it on a new quantity, where neither is set.
void TOCLPhysicalQuantity::SetMeasure(const std::string& units, long double value) {
  measure_ = NewZudazMeasure(NormalizeUnitName(units), value);
  Zudaz::ZudazTrace("Is Measure valued", measure_ ? "True" : "False");
}

// Needs a measure; ConvertTo makes sure of one before calling.
long double TOCLPhysicalQuantity::ValueIn(const std::string& units) {
  // When the name already matches, the stored number is returned as it is, without the rounding a
  // conversion could add.
  if (measure_->GetUnits()->GetDisplayName() == units) return measure_->GetValue();
  // Normalised as the quantity made from the result will be.
  return measure_->Convert(GetZudazUnits(NormalizeUnitName(units)).get())->GetValue();
}

Ref<IOCLPhysicalQuantity> TOCLPhysicalQuantity::ConvertTo(const Ref<IOCLString>& units) {
  if (!Usable() || IsAbsentOrUndefined(units)) return Undefined();
  const std::string text = units->AsString();
  // The same unit answers this very object, not a copy, so the coded value stays with it.
  if (measure_->GetUnits()->GetDisplayName() == text) return Self();
  // Unlike arithmetic, a conversion keeps the analyte, because the same amount is only written in
  // another unit.
  return CreateWithCode(text, codedValue_, ValueIn(text));
}

Ref<IOCLString> TOCLPhysicalQuantity::UnitValue() {
  // Only the measure is tested, not the undefined flag, so an undefined quantity that has a
  // measure still answers its unit's name.
  if (!measure_) return TOCLAny::CreateUndefined<TOCLString>();
  return TOCLString::CreateWithText(measure_->GetUnits()->GetDisplayName());
}

Ref<IOCLReal> TOCLPhysicalQuantity::ValueValue() {
  if (!Usable()) return TOCLAny::CreateUndefined<TOCLReal>();
  return TOCLReal::CreateWithValue(measure_->GetValue());
}

// Answers an undefined concept instead of null, so callers can ask it for its code without a test.
Ref<IOCLCodedValue> TOCLPhysicalQuantity::GetCodedValue() {
  if (!IsUndefined() && codedValue_) return codedValue_;
  return TOCLAny::CreateUndefined<ZudazDomainOntology::TOCLConcept>();
}

// Converts to the analyte's SI or conventional units as siUnits says. The result holds the
// substance in its units but no coded value, so a further call on it returns it unchanged.
Ref<IOCLPhysicalQuantity> TOCLPhysicalQuantity::Canonical(const Ref<IOCLBoolean>& siUnits) {
  if (!Usable()) return Undefined();
  // Without a coded value there is no conversion to look up, and siUnits is not examined.
  if (!codedValue_) return Self();
  const std::string code = codedValue_->CodeValue()->AsString();
  const std::string codeSystem = codedValue_->CodeSystemValue()->AsString();
  // Raises when the code and code system have no row, before the check on siUnits.
  Ref<IOCLPQConversion> conversion = TOCLPQConversion::Create(code, codeSystem);
  if (!siUnits) throw EZudazException("unknown boolean result");
  Ref<IZudazMeasureUnits> target = siUnits->ToBoolean() ? conversion->GetToUnits() : conversion->GetFromUnits();
  Ref<IZudazMeasure> m = measure_;
  Ref<IZudazMeasureUnits> units = m->GetUnits();
  // Units that already name a substance go straight to the conversion; tying them again would
  // count the molar mass twice.
  if (!units->GetSubstance()) {
    // Tie the measure to the analyte; an amount concentration becomes the
    // mass concentration of that analyte first.
    Ref<IZudazSubstance> substance = conversion->GetSubstance();
    const long double value = m->GetValue();
    if (units->IsMolar()) {
      Ref<IZudazMeasureUnits> molarMass = substance->GetUnits();
      if (!molarMass)
        throw EZudazException("PQConversion: no molecular weight to convert amounts of (" + code + "," + codeSystem +
                              ")");
      // Only the units change, not the number: 5 mmol/L with a molar mass of 180 g/mol stays 5,
      // but of a unit worth 180 mg/L. That is 900 mg/L, or 90 mg/dL after conversion.
      units = units->Multiply(molarMass.get());
    }
    // Keyed by the units' text form, so that units of another scale can
    // never be handed out under the same name.
    const std::string base = units->GetName().empty() ? units->GetText() : units->GetName();
    // The substance is part of the definition because the conversion's target units carry it too,
    // and the units' hash tells substances apart.
    units = DefineZudazUnits(base + ":" + substance->GetName(), units.get(), substance.get());
    m = TZudazMeasure::CreateWithUnits(units.get(), value);
  }
  Zudaz::ZudazTrace("converting PQ from units " + m->GetUnits()->GetText() + " to " + target->GetText(), "");
  return CreateFromMeasure(m->Convert(target.get()));
}

Ref<IZudazType> TOCLPhysicalQuantity::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  const ZudazTypes::TZudazTypeVariables& v = ZudazTypeVariables();
  // The type is registered before its methods are added, since it is itself their parameter or
  // result type.
  Ref<IZudazType> t = registry->Register("PhysicalQuantity", ZudazTypes::zkClass, v.Any, &kOCLPhysicalQuantityClass,
                                         IOCLPhysicalQuantity::IID);
  t->SetClassName("TOCLPhysicalQuantity");
  t->SetNumeric(true);
  using Body = ZudazTypes::TZudazMethodBody;
  // The comparisons differ only in name and body, so they are listed in a table and added by one
  // loop with the same "rhs" parameter and Boolean result.
  const struct {
    const char* name;
    Body body;
  } comparisons[] = {
      {"lt",
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         r = As<IOCLPhysicalQuantity>(s)->LessThan(As<IOCLPhysicalQuantity>(a->GetItem(0)));
       }},
      {"gt",
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         r = As<IOCLPhysicalQuantity>(s)->GreaterThan(As<IOCLPhysicalQuantity>(a->GetItem(0)));
       }},
      {"lte",
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         r = As<IOCLPhysicalQuantity>(s)->LessOrEqual(As<IOCLPhysicalQuantity>(a->GetItem(0)));
       }},
      {"gte",
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         r = As<IOCLPhysicalQuantity>(s)->GreaterOrEqual(As<IOCLPhysicalQuantity>(a->GetItem(0)));
       }},
  };
  for (const auto& m : comparisons) t->AddMethod(m.name, {"rhs"}, {t}, v.Boolean, m.body);
  t->AddMethod("convert", {"ToUnits"}, {v.String}, t,
               [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
                 r = As<IOCLPhysicalQuantity>(s)->ConvertTo(As<IOCLString>(a->GetItem(0)));
               });
  t->AddMethod("canonical", {"SIUnits"}, {v.Boolean}, t,
               [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
                 r = As<IOCLPhysicalQuantity>(s)->Canonical(As<IOCLBoolean>(a->GetItem(0)));
               });
  // Value and unit have no setters here; a changed quantity is obtained through convert or
  // canonical.
  t->AddProperty(
      "value", v.Real,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLPhysicalQuantity>(s)->ValueValue(); }, nullptr);
  t->AddProperty(
      "unit", v.String,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLPhysicalQuantity>(s)->UnitValue(); }, nullptr);
  return t;
}

// ---- TOCLPQConversion ------------------------------------------------------

Ref<IOCLPQConversion> TOCLPQConversion::Create(const std::string& code, const std::string& codeSystem) {
  using ZudazPQConversions::TPQConversion;
  // The row is only read during this call, and what is needed later is copied into the new object
  // or its units.
  TPQConversion* row = ZudazPQConversions::GetPQConversionfactorManager()->FindConversion(code, codeSystem);
  if (!row) throw EZudazException("PQConversion: unable to locate conversion for (" + code + "," + codeSystem + ")");
  Ref<TOCLPQConversion> c(new TOCLPQConversion);
  c->factor_ = row->Factor;
  const std::string& analyte = row->Snomedcode;
  // A molecular weight of zero means that none is known, so the two branches decide whether molar
  // and mass units can be converted into each other.
  if (row->MolecularWeight != 0) {
    // The SI side as the mass of the analyte per volume, so that both
    // sides have one dimension.
    c->substance_ = DefineZudazSubstance(analyte, static_cast<long double>(row->MolecularWeight));
    // The analyte is part of the unit's name because its scale depends on the molecular weight:
    // mmol/L of two analytes are different masses per litre and must not share one definition.
    c->toUnits_ = DefineZudazUnits(row->ToUnit + ":" + analyte,
                                   GetZudazUnits(row->ToUnit)->Multiply(c->substance_->GetUnits().get()).get(),
                                   c->substance_.get());
  } else {
    // Without a weight the substance is only a label here, and the target unit keeps its own
    // dimension.
    c->substance_ = GetZudazSubstance(analyte);
    c->toUnits_ = DefineZudazUnits(row->ToUnit + ":" + analyte, GetZudazUnits(row->ToUnit).get(), c->substance_.get());
  }
  // Uses the substance set in either branch, so this has to come after both. Convert then finds
  // the same substance on the two sides.
  c->fromUnits_ =
      DefineZudazUnits(row->Fromunit + ":" + analyte, GetZudazUnits(row->Fromunit).get(), c->substance_.get());
  return c;
}

long double TOCLPQConversion::GetFactor() {
  // With a molar mass the factor follows from the units and the stored one is not used. For
  // Fromunit mg/dL, ToUnit mmol/L and a weight of 180, the scales in g/L are 0.01 and 0.18, giving
  // about 0.0556: 90 mg/dL is 5 mmol/L.
  if (substance_ && substance_->GetUnits()) return fromUnits_->GetScale() / toUnits_->GetScale();
  return factor_;
}

// ---- TOCLPhysicalQuantityInterval -----------------------------------------

Ref<IZudazType> TOCLPhysicalQuantityInterval::GetZudazType() { return ZudazTypeVariables().PhysicalQuantityInterval; }

// Publishes the two limits and the Boolean interval tests. Unlike a quantity's properties, the
// limits have setters, so an interval can be changed after it is made.
Ref<IZudazType> TOCLPhysicalQuantityInterval::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  using I = IOCLPhysicalQuantityInterval;
  using E = IOCLPhysicalQuantity;
  using ZudazTypes::IOCLInterval;
  const ZudazTypes::TZudazTypeVariables& v = ZudazTypeVariables();
  Ref<IZudazType> t = registry->Register("PhysicalQuantityInterval", ZudazTypes::zkClass, v.Any,
                                         &kOCLPhysicalQuantityIntervalClass, I::IID);
  t->SetClassName("TOCLPhysicalQuantityInterval");
  // Read once and used for the limits and for the methods that take a single quantity, so the
  // quantity's type has to be set by now.
  const Ref<IZudazType> e = v.PhysicalQuantity;
  t->AddProperty(
      "lower_limit", e, [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<I>(s)->lower_limit(); },
      [](const Ref<IZudazValue>& s, const Ref<IZudazValue>& x) { As<I>(s)->set_lower_limit(As<E>(x)); });
  t->AddProperty(
      "upper_limit", e, [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<I>(s)->upper_limit(); },
      [](const Ref<IZudazValue>& s, const Ref<IZudazValue>& x) { As<I>(s)->set_upper_limit(As<E>(x)); });
  using Body = ZudazTypes::TZudazMethodBody;
  // The parameter type is part of each row because "contains", "before" and "after" appear twice:
  // once for another interval and once for a single quantity.
  const struct {
    const char* name;
    Ref<IZudazType> parameter;
    Body body;
  } methods[] = {
      {"contains", t,
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         // The explicit IOCLInterval reference selects the C++ overload that compares two
         // intervals.
         r = As<I>(s)->contains(Ref<IOCLInterval>(As<I>(a->GetItem(0))));
       }},
      {"starts", t,
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         r = As<I>(s)->starts(Ref<IOCLInterval>(As<I>(a->GetItem(0))));
       }},
      {"finishes", t,
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         r = As<I>(s)->finishes(Ref<IOCLInterval>(As<I>(a->GetItem(0))));
       }},
      {"meets", t,
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         r = As<I>(s)->meets(Ref<IOCLInterval>(As<I>(a->GetItem(0))));
       }},
      {"overlaps", t,
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         r = As<I>(s)->overlaps(Ref<IOCLInterval>(As<I>(a->GetItem(0))));
       }},
      {"before", t,
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         r = As<I>(s)->before(Ref<IOCLInterval>(As<I>(a->GetItem(0))));
       }},
      {"after", t,
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         r = As<I>(s)->after(Ref<IOCLInterval>(As<I>(a->GetItem(0))));
       }},
      {"contains", e,
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         // Wrapping the quantity as IOCLAny selects the overload for a single point; the cast to a
         // quantity before it keeps the registered parameter type.
         r = As<I>(s)->contains(Ref<IOCLAny>(As<E>(a->GetItem(0))));
       }},
      {"before", e,
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         r = As<I>(s)->before(Ref<IOCLAny>(As<E>(a->GetItem(0))));
       }},
      {"after", e,
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         r = As<I>(s)->after(Ref<IOCLAny>(As<E>(a->GetItem(0))));
       }},
  };
  // Rows with the same name are added as separate methods, told apart by their parameter type.
  for (const auto& m : methods) t->AddMethod(m.name, {"x"}, {m.parameter}, v.Boolean, m.body);
  return t;
}

}  // namespace ZudazPhysicalQuantity
