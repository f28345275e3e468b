/*
 * Implements the arithmetic, conversion and comparison of durations and registers them with the
 * type registry. A registered call lands in a small body function, which casts the untyped value
 * and its arguments and passes them to the matching TOCLDuration method. Arithmetic works on the
 * Integer amount and builds a new duration in the left operand's units, so the operands keep their
 * values. Conversion between two different units goes through a whole number of microseconds,
 * which needs the units to be set before the amount is derived. Undefined operands make arithmetic
 * results undefined, while unit pairs without a fixed ratio raise EZudazException.
 */
#include "zudaz_engine/datatypes/durations.h"

#include <cmath>

#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/intervals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"

namespace ZudazDatatypes {

using Zudaz::GetZudazGlobals;
using Zudaz::IsAbsentOrUndefined;
using Zudaz::TOCLAny;
using ZudazTypes::EZudazException;
using ZudazTypes::IZudazList;
using ZudazTypes::IZudazType;
using ZudazTypes::IZudazValue;
using ZudazTypes::ZudazTypeVariables;

namespace {

// This table and the two below are indexed by TDurationUnits, so their entries must stay in the
// order of the enum. A unit added to one of them has to be added to the others at the same
// position.
constexpr const char* kUnitTexts[] = {"tick", "y", "m", "w", "d", "hour", "min", "sec", "msec", "usec"};
// Microseconds per unit; 0 for the units that do not scale.
constexpr int64_t kMicroseconds[] = {0,           0,          0,        604800000000, 86400000000,
                                     3600000000,  60000000,   1000000,  1000,         1};
// Units per day, for SetAsDays and AsDays.
constexpr double kPerDay[] = {0, 0, 0, 1.0 / 7, 1, 24, 1440, 86400, 86400000, 86400000000.0};

[[noreturn]] void NotScalable() { throw EZudazException("duration units are not scalable"); }

Ref<IOCLDuration> UndefinedDuration() { return TOCLAny::CreateUndefined<TOCLDuration>(); }

// The bodies below read argument 0 without checking the count; they rely on the parameter lists
// given to AddMethod in RegisterType.
Ref<IOCLAny> Arg(const Ref<IZudazList>& args, int index) { return args->GetItem(index); }

Ref<IOCLDuration> Self(const Ref<IZudazValue>& self) { return As<IOCLDuration>(self); }
Ref<IOCLInteger> IntArg(const Ref<IZudazList>& args) { return As<IOCLInteger>(Arg(args, 0)); }
// Durations hold whole amounts, so a Real operand is rounded before the operation and not after
// it: 10 min multiplied by 2.4 is 10 times 2, which gives 20 min and not 24.
Ref<IOCLInteger> RoundedArg(const Ref<IZudazList>& args) { return As<ZudazTypes::IOCLReal>(Arg(args, 0))->round(); }

void PlusInteger(const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) { r = Self(s)->plus(IntArg(a)); }
void MinusInteger(const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) { r = Self(s)->minus(IntArg(a)); }
void MultiplyInteger(const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
  r = Self(s)->multiply(IntArg(a));
}
void DivideInteger(const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) { r = Self(s)->divide(IntArg(a)); }
void PlusReal(const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) { r = Self(s)->plus(RoundedArg(a)); }
void MinusReal(const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) { r = Self(s)->minus(RoundedArg(a)); }
void MultiplyReal(const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
  r = Self(s)->multiply(RoundedArg(a));
}
void DivideReal(const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) { r = Self(s)->divide(RoundedArg(a)); }
void PlusDuration(const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
  r = Self(s)->plus(As<IOCLDuration>(Arg(a, 0)));
}
void MinusDuration(const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
  r = Self(s)->minus(As<IOCLDuration>(Arg(a, 0)));
}
void NegateBody(const Ref<IZudazValue>& s, const Ref<IZudazList>&, Ref<IOCLAny>& r) { r = Self(s)->Negate(); }
void CastBody(const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
  r = Self(s)->cast(As<IOCLString>(Arg(a, 0)));
}
// The four ordering bodies call comparison methods that IOCLDuration inherits from IOCLAny; the
// duration's own ordering rule is in CompareTo.
void LtBody(const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
  r = Self(s)->LessThan(As<IOCLDuration>(Arg(a, 0)));
}
void GtBody(const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
  r = Self(s)->GreaterThan(As<IOCLDuration>(Arg(a, 0)));
}
void LteBody(const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
  r = Self(s)->LessOrEqual(As<IOCLDuration>(Arg(a, 0)));
}
void GteBody(const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
  r = Self(s)->GreaterOrEqual(As<IOCLDuration>(Arg(a, 0)));
}
void ReadAmount(const Ref<IZudazValue>& s, Ref<IZudazValue>& v) { v = Self(s)->GetAmount(); }
// Writing a property changes the duration in place, so each holder of the same object sees it,
// unlike the arithmetic methods, which return a new one.
void WriteAmount(const Ref<IZudazValue>& s, const Ref<IZudazValue>& v) { Self(s)->SetAmount(As<IOCLInteger>(v)); }
void ReadUnits(const Ref<IZudazValue>& s, Ref<IZudazValue>& v) { v = Self(s)->GetUnits(); }
void WriteUnits(const Ref<IZudazValue>& s, const Ref<IZudazValue>& v) { Self(s)->SetUnits(As<IOCLString>(v)); }

}  // namespace

// The position of the matching text is the enum value, so "hour" is found at index 5 and becomes
// duHour. The match is on the whole text; plurals such as "hours" raise.
TDurationUnits DurationUnitsFromText(const std::string& text) {
  const std::string lower = LowerCase(text);
  for (int i = 0; i <= duMicrosecond; ++i)
    if (lower == kUnitTexts[i]) return static_cast<TDurationUnits>(i);
  throw EZudazException("invalid duration units");
}

// Takes an int and checks both ends, so a number outside the enum never indexes past the table.
std::string DurationUnitsToText(int units) { return units >= 0 && units <= duMicrosecond ? kUnitTexts[units] : ""; }

// A new duration is 0 ticks, and ticks are not scalable. Code that fills one through SetAsDays or
// SetAsMicroseconds must therefore set the units first.
TOCLDuration::TOCLDuration() : amount_(TOCLInteger::CreateWithValue(0)) {}

Ref<IOCLDuration> TOCLDuration::CreateWithAmount(int32_t amount, const std::string& units) {
  Ref<IOCLDuration> d(new TOCLDuration);
  d->SetAmount(TOCLInteger::CreateWithValue(amount));
  d->SetUnits(TOCLString::CreateWithText(units));
  return d;
}

// Uses the type just registered, d, wherever a method takes or returns a duration. Methods sharing
// a name are told apart by their parameter lists: "plus" exists for Integer, Real and Duration,
// and "minus" also has a form without parameters that negates.
Ref<IZudazType> TOCLDuration::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  Ref<IZudazType> d =
      registry->Register("Duration", ZudazTypes::zkClass, ZudazTypeVariables().Any, &kOCLDurationClass, IOCLDuration::IID);
  d->SetClassName("TOCLDuration");
  const auto& v = ZudazTypeVariables();
  const struct {
    const char* name;
    ZudazTypes::TZudazMethodBody integer, real;
  } arithmetic[] = {{"plus", &PlusInteger, &PlusReal},
                    {"minus", &MinusInteger, &MinusReal},
                    {"multiply", &MultiplyInteger, &MultiplyReal},
                    {"divide", &DivideInteger, &DivideReal}};
  for (const auto& m : arithmetic) d->AddMethod(m.name, {"rhs"}, {v.Integer}, d, m.integer);
  for (const auto& m : arithmetic) d->AddMethod(m.name, {"rhs"}, {v.Real}, d, m.real);
  d->AddMethod("plus", {"rhs"}, {d}, d, &PlusDuration);
  d->AddMethod("minus", {"rhs"}, {d}, d, &MinusDuration);
  d->AddMethod("minus", {}, {}, d, &NegateBody);
  d->AddMethod("cast", {"units"}, {v.String}, d, &CastBody);
  d->AddMethod("lt", {"rhs"}, {d}, v.Boolean, &LtBody);
  d->AddMethod("gt", {"rhs"}, {d}, v.Boolean, &GtBody);
  d->AddMethod("lte", {"rhs"}, {d}, v.Boolean, &LteBody);
  d->AddMethod("gte", {"rhs"}, {d}, v.Boolean, &GteBody);
  d->AddProperty("amount", v.Integer, &ReadAmount, &WriteAmount);
  d->AddProperty("units", v.String, &ReadUnits, &WriteUnits);
  return d;
}

std::string TOCLDuration::AsString() {
  return (amount_ ? amount_->AsString() : std::string("<undefined>")) + " " + DurationUnitsToText(units_);
}

Ref<IZudazType> TOCLDuration::GetZudazType() { return ZudazTypeVariables().Duration; }

// Orders two durations as -1, 0 or 1. Equal units compare by amount alone, which is what lets
// years, months and ticks be ordered among themselves. Different units must both be scalable: 2
// hour against 90 min compares 7200000000 with 5400000000 and gives 1, while 1 y against 12 m
// raises.
int TOCLDuration::CompareTo(const Ref<IOCLAny>& other) {
  Ref<IOCLDuration> r = As<IOCLDuration>(other);
  if (!r) throw EIntfCastError("Interface not supported");
  int64_t a = 0, b = 0;
  if (r->GetUnitKind() == units_) {
    a = amount_->AsInt64();
    b = r->GetAmount()->AsInt64();
  } else {
    if (!IsScalable() || !r->IsScalable()) throw EZudazException("duration units are not comparable");
    a = AsMicroseconds();
    b = r->AsMicroseconds();
  }
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Undefined operands are tested before the type, so they give an undefined Boolean and not false.
// Unlike CompareTo, units that cannot be converted are no error here: 1 y and 12 m are simply
// unequal.
Ref<IOCLBoolean> TOCLDuration::Equals(const Ref<IOCLAny>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return Zudaz::UndefinedBoolean();
  Ref<IOCLDuration> r = Supports<IOCLDuration>(other);
  if (!r) return GetZudazGlobals()->GetFalse();
  if (r->GetUnitKind() == units_) return GetZudazGlobals()->GetBoolean(amount_->AsInt64() == r->GetAmount()->AsInt64());
  if (IsScalable() && r->IsScalable()) return GetZudazGlobals()->GetBoolean(AsMicroseconds() == r->AsMicroseconds());
  return GetZudazGlobals()->GetFalse();
}

// Durations that Equals treats as equal must hash alike, so 1 hour and 60 min both hash
// 3600000000. For the other units the unit is mixed in, which helps to keep 1 y apart from 1 m. A
// change to Equals has to be matched here.
uint32_t TOCLDuration::HashCode() {
  if (IsUndefined() || !amount_) return TOCLAny::HashCode();
  if (IsScalable()) return ZudazDatatypes::NumberKey(static_cast<long double>(AsMicroseconds()));
  return ZudazDatatypes::NumberKey(static_cast<long double>(amount_->AsInt64())) ^ (uint32_t{units_} * 0x9E3779B1u);
}

Ref<IOCLDuration> TOCLDuration::cast(const Ref<IOCLString>& units) {
  return ConvertTo(DurationUnitsFromText(units ? units->AsString() : std::string(kUndefinedStringText)));
}

// Asking for the current units returns this same object, not a copy, and is tested first so that
// years can still be "converted" to years. Otherwise neither side may be a tick, year or month.
Ref<IOCLDuration> TOCLDuration::ConvertTo(TDurationUnits units) {
  if (IsUndefined()) return UndefinedDuration();
  if (units == units_) return Ref<IOCLDuration>(static_cast<IOCLDuration*>(this));
  if (units <= duMonth || !IsScalable()) throw EZudazException("cannot cast duration to different units");
  Ref<IOCLDuration> d(new TOCLDuration);
  // The units come first because SetAsMicroseconds divides by the size of the current unit and
  // raises on the initial tick. The division drops the fraction towards zero: 90 sec becomes
  // 90000000 / 60000000 = 1 min, and -90 sec becomes -1 min.
  d->SetUnitKind(units);
  d->SetAsMicroseconds(AsMicroseconds());
  return d;
}

// Hands out the Integer that this duration holds, so a caller that changed it in place would
// change the duration too.
Ref<IOCLInteger> TOCLDuration::GetAmount() {
  if (IsUndefined()) return TOCLAny::CreateUndefined<TOCLInteger>();
  return amount_;
}

Ref<IOCLString> TOCLDuration::GetUnits() {
  if (IsUndefined()) return TOCLAny::CreateUndefined<TOCLString>();
  return TOCLString::CreateWithText(DurationUnitsToText(units_));
}

Ref<IOCLBoolean> TOCLDuration::IsContainedIn(const Ref<IOCLDurationInterval>& interval) {
  if (IsUndefined() || IsAbsentOrUndefined(interval)) return Zudaz::UndefinedBoolean();
  return interval->contains(Self());
}

Ref<IOCLDurationInterval> TOCLDuration::scale(const Ref<IOCLString>&) {
  throw Exception("TOCLDuration.scale(aunit: IOCLString): IOCLDurationInterval is not supported");
}

// Subtracts the bare amounts and takes no account of units: 2 hour against 30 min gives -28. The
// result is a length of time only when both share a unit.
Ref<IOCLInteger> TOCLDuration::AmountDifference(const Ref<IOCLDuration>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return TOCLAny::CreateUndefined<TOCLInteger>();
  return amount_->Subtract(other->GetAmount());
}

// Divides by units per day, so 36 hour gives 36 / 24 = 1.5 and fractions are kept, unlike in
// ConvertTo.
double TOCLDuration::AsDays() {
  if (!IsScalable()) NotScalable();
  return static_cast<double>(amount_->GetValue()) / kPerDay[units_];
}

int64_t TOCLDuration::AsMicroseconds() {
  if (!IsScalable()) NotScalable();
  // Unsigned, so the product wraps instead of overflowing.
  return static_cast<int64_t>(static_cast<uint64_t>(amount_->AsInt64()) * static_cast<uint64_t>(kMicroseconds[units_]));
}

Ref<IOCLDuration> TOCLDuration::WithAmount(const Ref<IOCLInteger>& amount) {
  Ref<IOCLDuration> d(new TOCLDuration);
  d->SetUnitKind(units_);
  d->SetAmount(amount);
  return d;
}

// Shared path of the four Integer operations: op selects the IOCLInteger method, called with this
// amount on the left. The undefined check comes first, so op runs only on defined operands.
Ref<IOCLDuration> TOCLDuration::Combine(const Ref<IOCLInteger>& argument,
                                        Ref<IOCLInteger> (IOCLInteger::*op)(const Ref<IOCLInteger>&)) {
  if (IsUndefined() || IsAbsentOrUndefined(argument)) return UndefinedDuration();
  return WithAmount(((*amount_).*op)(argument));
}

Ref<IOCLDuration> TOCLDuration::plus(const Ref<IOCLInteger>& amount) { return Combine(amount, &IOCLInteger::Add); }
Ref<IOCLDuration> TOCLDuration::minus(const Ref<IOCLInteger>& amount) { return Combine(amount, &IOCLInteger::Subtract); }
Ref<IOCLDuration> TOCLDuration::multiply(const Ref<IOCLInteger>& factor) {
  return Combine(factor, &IOCLInteger::Multiply);
}
Ref<IOCLDuration> TOCLDuration::divide(const Ref<IOCLInteger>& divisor) { return Combine(divisor, &IOCLInteger::Div); }

// Equal units add directly, which also allows years to years. Otherwise the other side is
// converted to these units and loses its fraction before the addition: 2 d plus 36 hour adds 1 and
// gives 3 d. Putting the finer unit on the left keeps the precision.
Ref<IOCLDuration> TOCLDuration::plus(const Ref<IOCLDuration>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return UndefinedDuration();
  if (other->GetUnitKind() == units_) return plus(other->GetAmount());
  if (IsScalable() && other->IsScalable()) return plus(other->ConvertTo(units_)->GetAmount());
  throw EZudazException("duration units are incompatible");
}

Ref<IOCLDuration> TOCLDuration::minus(const Ref<IOCLDuration>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return UndefinedDuration();
  if (other->GetUnitKind() == units_) return minus(other->GetAmount());
  if (IsScalable() && other->IsScalable()) return minus(other->ConvertTo(units_)->GetAmount());
  throw EZudazException("duration units are incompatible");
}

Ref<IOCLDuration> TOCLDuration::Negate() {
  if (IsUndefined()) return UndefinedDuration();
  return WithAmount(amount_->NegateInteger());
}

// Both setters store a new Integer: the one given to SetAmount may be shared
// (the globals' Zero among them), and changing it would change it for all.
void TOCLDuration::SetAsDays(double days) {
  // The inverse of AsDays, rounded to a whole amount: 1.5 days set on a duration in hours stores
  // 1.5 * 24 = 36.
  if (!IsScalable()) NotScalable();
  amount_ = As<ZudazTypes::IOCLReal>(TOCLReal::CreateWithValue(static_cast<long double>(days) * kPerDay[units_]))->round();
}

void TOCLDuration::SetAsMicroseconds(int64_t microseconds) {
  if (!IsScalable()) NotScalable();
  amount_ = TOCLInteger::CreateWithValue(microseconds / kMicroseconds[units_]);
}

// Relabels the duration and leaves the amount alone, so 2 hour set to "min" becomes 2 min; cast is
// the one that converts. The lookup raises before the assignment, so unknown text leaves the old
// units in place.
void TOCLDuration::SetUnits(const Ref<IOCLString>& units) {
  units_ = DurationUnitsFromText(units ? units->AsString() : std::string(ZudazDatatypes::kUndefinedStringText));
}

}  // namespace ZudazDatatypes
