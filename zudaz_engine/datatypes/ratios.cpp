/*
 * Implements a ratio of two Reals with a separator between them for display, which compares by its
 * quotient and not by its parts. The quotient is worked out afresh on each use, with NaN as the
 * internal sign that there is none. Comparisons and get_value turn that NaN into an undefined
 * answer before it reaches a caller. The part getters likewise replace a missing part with an
 * undefined value, so text and property access have an object to work with.
 */
#include "zudaz_engine/datatypes/ratios.h"

#include <cmath>
#include <limits>

#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"

namespace ZudazDatatypes {

using Zudaz::GetZudazGlobals;
using Zudaz::IsAbsentOrUndefined;
using Zudaz::TOCLAny;
using ZudazTypes::IZudazList;
using ZudazTypes::IZudazType;
using ZudazTypes::IZudazValue;
using ZudazTypes::ZudazTypeVariables;

namespace {

// Kept in a static array because properties hold on to these entries by address. The iid decides
// under which registered type a part is declared, and each accessor casts the value to IOCLRatio,
// so the bindings fit ratios only.
const ZudazTypes::TZudazBinding kPublished[] = {
    {.name = "Denominator",
     .kind = ZudazTypes::pkInterface,
     .iid = IOCLReal::IID,
     .readInterface = [](const Ref<IZudazValue>& v) -> Ref<IZudazValue> { return As<IOCLRatio>(v)->GetDenominator(); },
     .writeInterface = [](const Ref<IZudazValue>& v,
                          const Ref<IZudazValue>& x) { As<IOCLRatio>(v)->SetDenominator(As<IOCLReal>(x)); }},
    {.name = "Numerator",
     .kind = ZudazTypes::pkInterface,
     .iid = IOCLReal::IID,
     .readInterface = [](const Ref<IZudazValue>& v) -> Ref<IZudazValue> { return As<IOCLRatio>(v)->GetNumerator(); },
     .writeInterface = [](const Ref<IZudazValue>& v,
                          const Ref<IZudazValue>& x) { As<IOCLRatio>(v)->SetNumerator(As<IOCLReal>(x)); }},
    {.name = "Separator",
     .kind = ZudazTypes::pkInterface,
     .iid = IOCLString::IID,
     .readInterface = [](const Ref<IZudazValue>& v) -> Ref<IZudazValue> { return As<IOCLRatio>(v)->GetSeparator(); },
     .writeInterface = [](const Ref<IZudazValue>& v,
                          const Ref<IZudazValue>& x) { As<IOCLRatio>(v)->SetSeparator(As<IOCLString>(x)); }},
};

// Plain functions, so that one pointer type can carry the test into Compared. They are exact,
// without a tolerance for rounding.
bool EqualTo(long double a, long double b) { return a == b; }
bool NotEqualTo(long double a, long double b) { return a != b; }
bool Greater(long double a, long double b) { return a > b; }
bool GreaterOrEqualTo(long double a, long double b) { return a >= b; }
bool Less(long double a, long double b) { return a < b; }
bool LessOrEqualTo(long double a, long double b) { return a <= b; }

// A value that is not a number (a ratio without one) is an undefined
// operand: the comparison has no answer, not False (nor True for !=).
Ref<IOCLBoolean> Compared(long double a, long double b, bool (*test)(long double, long double)) {
  if (std::isnan(a) || std::isnan(b)) return Zudaz::UndefinedBoolean();
  return GetZudazGlobals()->GetBoolean(test(a, b));
}

}  // namespace

Ref<IOCLRatio> TOCLRatio::CreateFromParts(const std::string& separator, long double numerator,
                                          long double denominator) {
  Ref<IOCLRatio> r(new TOCLRatio);
  r->SetNumerator(TOCLReal::CreateWithValue(numerator));
  r->SetDenominator(TOCLReal::CreateWithValue(denominator));
  // An empty separator becomes a colon, so the two numbers do not run together in AsString.
  r->SetSeparator(As<IOCLString>(TOCLString::CreateWithText(separator.empty() ? ":" : separator)));
  return r;
}

Ref<IZudazType> TOCLRatio::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  // Any, Real and String are read from the kept types here, so these have to be set before Ratio
  // is registered.
  const auto& v = ZudazTypeVariables();
  Ref<IZudazType> t = registry->Register("Ratio", ZudazTypes::zkClass, v.Any, &kOCLRatioClass, IOCLRatio::IID);
  t->SetClassName("TOCLRatio");
  t->AddMethod("get_value", {}, {}, v.Real,
               [](const Ref<IZudazValue>& s, const Ref<IZudazList>&, Ref<IOCLAny>& r) { r = As<IOCLRatio>(s)->get_value(); });
  // The three properties have a getter and no setter: parts are changed through the bindings above
  // or the interface's Set methods.
  t->AddProperty(
      "numerator", v.Real, [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLRatio>(s)->numerator(); },
      nullptr);
  t->AddProperty(
      "denominator", v.Real,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLRatio>(s)->denominator(); }, nullptr);
  t->AddProperty(
      "separator", v.String, [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLRatio>(s)->separator(); },
      nullptr);
  return t;
}

std::span<const ZudazTypes::TZudazBinding> TOCLRatio::PublishedProperties() { return kPublished; }

std::string TOCLRatio::AsString() {
  if (IsUndefined()) return "<unDefined>";
  // Uses the getters, not the fields: a missing part then contributes the text of an undefined
  // value instead of a call on a null reference.
  return GetNumerator()->AsString() + GetSeparator()->AsString() + GetDenominator()->AsString();
}

Ref<IZudazType> TOCLRatio::GetZudazType() { return ZudazTypeVariables().Ratio; }

Ref<IOCLBoolean> TOCLRatio::Equals(const Ref<IOCLAny>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return Zudaz::UndefinedBoolean();
  // The other side needs only to be a Real, so a ratio of 1 to 2 equals the Real 0.5. Anything
  // that is not a Real is a plain False.
  Ref<IOCLReal> real = Supports<IOCLReal>(other);
  if (!real) return GetZudazGlobals()->GetFalse();
  return Compared(RatioValue(), real->GetValue(), EqualTo);
}

// Taken from the quotient because Equals compares quotients: 1:2 and 2:4 are both 0.5 and need the
// same hash.
uint32_t TOCLRatio::HashCode() { return NumberKey(RatioValue()); }

Ref<IOCLBoolean> TOCLRatio::NotEquals(const Ref<IOCLAny>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return Zudaz::UndefinedBoolean();
  Ref<IOCLRatio> ratio = Supports<IOCLRatio>(other);
  if (!ratio) return GetZudazGlobals()->GetFalse();
  // 1:2 and 2:4 do not differ here, as both quotients are 0.5, although their parts do.
  return Compared(RatioValue(), ratio->RatioValue(), NotEqualTo);
}

// Another ratio compares by value; anything else (an interval among them)
// goes to the base comparison, called without virtual dispatch.
#define ZUDAZ_RATIO_ORDER(Op, test)                                                       \
  Ref<IOCLBoolean> TOCLRatio::Op(const Ref<IOCLAny>& other) {                             \
    if (IsUndefined() || IsAbsentOrUndefined(other)) return Zudaz::UndefinedBoolean();    \
    Ref<IOCLRatio> ratio = Supports<IOCLRatio>(other);                                    \
    if (!ratio) return TOCLAny::Op(other);                                                \
    return Compared(RatioValue(), ratio->RatioValue(), test);                             \
  }
// The interval case comes back to the same operator with the limit. For 1:2 against an interval
// whose upper limit is the ratio 1:4, the base class asks again with 1:4, which is now a ratio,
// and 0.5 > 0.25 gives True.
ZUDAZ_RATIO_ORDER(GreaterThan, Greater)
ZUDAZ_RATIO_ORDER(GreaterOrEqual, GreaterOrEqualTo)
ZUDAZ_RATIO_ORDER(LessThan, Less)
ZUDAZ_RATIO_ORDER(LessOrEqual, LessOrEqualTo)
#undef ZUDAZ_RATIO_ORDER

long double TOCLRatio::RatioValue() {
  if (IsUndefined() || !numerator_ || !denominator_) return std::numeric_limits<long double>::quiet_NaN();
  Ref<IOCLReal> q = numerator_->DivideReal(denominator_);
  // A division that yields no defined Real counts as having no quotient, the same as a missing
  // part.
  if (!q || q->IsUndefined()) return std::numeric_limits<long double>::quiet_NaN();
  return q->GetValue();
}

// An undefined ratio hides its parts even if they are stored. The replacement is a new object on
// each call, so changing it does not change the ratio.
Ref<IOCLReal> TOCLRatio::GetDenominator() {
  return IsUndefined() || !denominator_ ? TOCLAny::CreateUndefined<TOCLReal>() : denominator_;
}
Ref<IOCLReal> TOCLRatio::GetNumerator() {
  return IsUndefined() || !numerator_ ? TOCLAny::CreateUndefined<TOCLReal>() : numerator_;
}
Ref<IOCLString> TOCLRatio::GetSeparator() {
  return IsUndefined() || !separator_ ? TOCLAny::CreateUndefined<TOCLString>() : separator_;
}

Ref<IOCLReal> TOCLRatio::get_value() {
  const long double value = RatioValue();
  // Keeps NaN from leaving as a defined number: 3:4 gives the Real 0.75, a ratio without a
  // quotient an undefined Real.
  if (std::isnan(value)) return TOCLAny::CreateUndefined<TOCLReal>();
  return TOCLReal::CreateWithValue(value);
}

}  // namespace ZudazDatatypes
