/*
 * Implements arithmetic, comparison, text, JSON and hashing for Real and Integer values, both
 * resting on one stored 80-bit number. The Generic operations choose an Integer or a Real road by
 * the operand's interface, and the adapters near the top let registered methods reach the same
 * operations. Real arithmetic mostly passes through Checked and Integer arithmetic through
 * Truncate64 or 64-bit overflow tests, which turn faults into exceptions. Results are new objects,
 * so operands stay unchanged. Integers are recycled through a per-thread pool that _Release fills
 * and NewPlain empties, which the thread's closer drains at the end.
 */
#include "zudaz_engine/datatypes/numbers.h"

#include <typeinfo>

#include <cmath>
#include <cstring>
#include <limits>

#include "framework/core/strutils.h"
#include "framework/json/json.h"
#include "platform/datetime.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/languageversion.h"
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

// A 64-bit significand holds every int64_t exactly, which SetWhole and the Integer operations
// count on. WordsOf and the whole-number decoding also read the value as 8 bytes of significand
// followed by 2 of sign and exponent.
static_assert(std::numeric_limits<long double>::digits == 64, "numbers need the 80-bit extended format");

namespace {

// The three storage words of an extended value: significand, then the
// sign-and-exponent field.
struct TExtendedWords {
  // The top bit is the explicit integer bit, set in every normal number.
  uint64_t significand;
  // Bit 15 is the sign, the low 15 bits are the exponent with 16383 added. 1.0 has 0x3FFF here and
  // only the top bit of the significand set.
  uint16_t signExponent;
};

// Copies the value's bytes out, which is free of aliasing trouble, and keeps the ten that carry
// the number. Padding bytes are left behind, so they can't leak into a hash code.
TExtendedWords WordsOf(const long double& value) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &value, sizeof value);
  TExtendedWords w{};
  std::memcpy(&w.significand, bytes, 8);
  std::memcpy(&w.signExponent, bytes + 8, 2);
  return w;
}

// Asked afresh at each use, since a thread's version can change between two calls. On a thread
// without a version this sets the newest one.
bool StrictNumbers() { return Zudaz::HasLanguageFeature(Zudaz::kFeatureStrictNumbers); }

// What the floating-point unit would trap: a non-finite result of finite
// operands overflowed, a not-a-number result was an invalid operation.
long double Checked(long double result, long double a, long double b = 0) {
  // An infinite operand is let through: infinity plus 1 stays infinity, while infinity minus
  // infinity is a NaN and raises EInvalidOp. Callers with a single operand leave b at 0, which
  // counts as finite.
  if (std::isnan(result)) throw EInvalidOp();
  if (std::isinf(result) && std::isfinite(a) && std::isfinite(b)) throw EOverflow();
  return result;
}

// Stores whatever it is given. A NaN makes an object that reads as undefined, so operations that
// must raise go through Checked first.
Ref<IOCLReal> NewReal(long double value) {
  Ref<IOCLReal> r(new TOCLReal);
  r->SetValue(value);
  return r;
}

// Integers let go of on this thread, each still holding the count of 1 its
// last reference had: the next one handed out takes that count over.
// Bounded, so a burst of freed values goes back to the heap. Under
// AddressSanitizer every Integer is freed, so that the sanitizer sees each
// one's lifetime.
#if defined(__SANITIZE_ADDRESS__)
#define ZUDAZ_INTEGER_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZUDAZ_INTEGER_POOL 0
#endif
#endif
#ifndef ZUDAZ_INTEGER_POOL
#define ZUDAZ_INTEGER_POOL 1
#endif

// A stack per thread: entries below count are live objects, the last one let go of is the first
// handed out again. No locking is needed, as only the owning thread touches it.
struct TIntegerPool {
  static constexpr int kSize = 64;
  // Raw pointers, yet each stands for one owned reference that must be either adopted or released.
  TOCLInteger* items[kSize];
  int count;
  int room;     // kSize once the thread's closer is registered; 0 before and once the thread ends
  bool closed;  // the thread is ending: Integers are freed again
};
// Trivially destroyed, so it stays readable while the thread's other
// thread-locals are destroyed and release their Integers.
thread_local constinit TIntegerPool tIntegerPool{};

// Frees the pooled Integers when the thread ends.
struct TIntegerPoolCloser {
  ~TIntegerPoolCloser() {
    // closed and room are set before the loop. With room left, _Release would put each Integer
    // straight back into the pool and the loop would never end.
    TIntegerPool& pool = tIntegerPool;
    pool.closed = true;
    pool.room = 0;
    while (pool.count > 0) static_cast<IOCLInteger*>(pool.items[--pool.count])->_Release();
  }
};
thread_local TIntegerPoolCloser tIntegerPoolCloser;

// The first Integer a thread keeps registers the closer, which gives the
// pool room; false once the thread ends.
bool OpenIntegerPool(TIntegerPool& pool) {
  // The caller comes here when count has reached room. If room is already above 0 the pool is
  // simply full, so the answer is false and the Integer is freed.
  if (pool.closed || pool.room > 0) return false;
  static_cast<void>(&tIntegerPoolCloser);  // registers its destruction at the thread's end
  pool.room = TIntegerPool::kSize;
  return true;
}

Ref<IOCLInteger> NewInteger(int64_t value) { return TOCLInteger::NewPlain<IOCLInteger>(value); }

Ref<IOCLReal> UndefinedReal() { return TOCLAny::CreateUndefined<TOCLReal>(); }
Ref<IOCLInteger> UndefinedInteger() { return TOCLAny::CreateUndefined<TOCLInteger>(); }

Ref<IOCLAny> Arg(const Ref<IZudazList>& args, int index) { return args->GetItem(index); }

// The methods registered below are called through adapters of this shape: self and the arguments
// arrive under general interfaces and are cast to the ones the operation needs, and the answer
// goes out through result.
void RealFormat(const Ref<IZudazValue>& self, const Ref<IZudazList>& args, Ref<IOCLAny>& result) {
  result = As<IOCLReal>(self)->format(As<IOCLInteger>(Arg(args, 0)), As<IOCLInteger>(Arg(args, 1)));
}
void RealRound(const Ref<IZudazValue>& self, const Ref<IZudazList>&, Ref<IOCLAny>& result) {
  result = As<IOCLReal>(self)->round();
}
// Registered for Integer as well as Real, since an Integer also answers IOCLReal. The result is a
// Real in both cases, and the same goes for RealSqrt.
void RealPower(const Ref<IZudazValue>& self, const Ref<IZudazList>& args, Ref<IOCLAny>& result) {
  result = As<IOCLReal>(self)->power(As<IOCLReal>(Arg(args, 0)));
}
void RealSqrt(const Ref<IZudazValue>& self, const Ref<IZudazList>&, Ref<IOCLAny>& result) {
  result = As<IOCLReal>(self)->sqrt();
}
void IntegerToChr(const Ref<IZudazValue>& self, const Ref<IZudazList>&, Ref<IOCLAny>& result) {
  result = As<IOCLInteger>(self)->to_chr();
}

}  // namespace

// isnan holds for this value, and TOCLReal::IsUndefined relies on that for numbers nothing was
// stored in yet.
long double NotANumberMarker() {
  static const long double marker = [] {
    unsigned char bytes[sizeof(long double)] = {};
    const uint64_t significand = 0xC000000000000000ull;
    const uint16_t signExponent = 0xFFFF;
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &signExponent, 2);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }();
  return marker;
}

char NumberDecimalSeparator() {
  static const char separator = FormatSettings().DecimalSeparator;
  return separator;
}

// Leaves out untouched when it answers false. For 6.0 the significand is 0xC000000000000000 and
// the exponent 2 above the bias, so shift is 61 and the magnitude 6. For 6.5 the significand is
// 0xD000000000000000; moved left by 3 it leaves a set bit, which is the fraction.
bool WholeInt64Decoded(const long double& value, int64_t& out) {
  const TExtendedWords w = WordsOf(value);
  const int exponent = w.signExponent & 0x7FFF;
  const bool negative = (w.signExponent & 0x8000) != 0;
  // Covers both zeros: minus zero answers 0 as well, so the two share a hash code.
  if (w.significand == 0) {
    if (exponent != 0) return false;  // a pseudo-denormal or an unnormal zero
    out = 0;
    return true;
  }
  constexpr int kBias = 16383;
  // Below 1 (denormals included) or at least 2^64, infinities, NaNs; an
  // unnormal lacks the explicit integer bit.
  if (exponent < kBias || exponent > kBias + 63 || !(w.significand >> 63)) return false;
  // Lies between 0 and 63 after the range test. The test for shift above 0 below keeps a shift by
  // 64, which C++ leaves undefined, from happening.
  const int shift = 63 - (exponent - kBias);
  if (shift > 0 && (w.significand << (64 - shift)) != 0) return false;  // a fraction
  const uint64_t magnitude = w.significand >> shift;
  constexpr uint64_t kMaxMagnitude = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  // A negative number may reach 2^63, one more than a positive one, because -2^63 fits in 64 bits
  // and 2^63 doesn't.
  if (magnitude > kMaxMagnitude + (negative ? 1 : 0)) return false;
  // The negation is done unsigned, since 2^63 has no positive int64_t to negate.
  out = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

// Whole numbers take the quick road; the rest are cut toward zero, so -7.9 gives -7.
int64_t Truncate64(const long double& value) {
  int64_t whole = 0;
  if (WholeInt64(value, whole)) return whole;
  const long double t = std::trunc(value);
  // Written as a negated range so that a NaN, which fails both comparisons, raises too. The upper
  // bound is excluded because 2^63 itself doesn't fit.
  if (!(t >= -9223372036854775808.0L && t < 9223372036854775808.0L)) throw EInvalidOp();
  return static_cast<int64_t>(t);
}

// ---- Real ----

Ref<IOCLReal> TOCLReal::CreateWithValue(long double value) { return NewReal(value); }

Ref<IZudazType> TOCLReal::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  Ref<IZudazType> real =
      registry->Register("Real", ZudazTypes::zkClass, ZudazTypeVariables().Any, &kOCLRealClass, IOCLReal::IID);
  real->SetClassName("TOCLReal");
  real->SetNumeric(true);
  const auto& v = ZudazTypeVariables();
  real->AddMethod("format", {"width", "precision"}, {v.Integer, v.Integer}, v.String, &RealFormat);
  real->AddMethod("round", {}, {}, v.Integer, &RealRound);
  real->AddMethod("power", {"exponent"}, {real}, real, &RealPower);
  real->AddMethod("sqrt", {}, {}, real, &RealSqrt);
  return real;
}

// Undefined has two sources, the base class's flag and a stored NaN, so storing a NaN through
// SetValue makes a number undefined.
bool TOCLReal::IsUndefined() { return TOCLAny::IsUndefined() || std::isnan(value_); }

// Without strict numbers an undefined number reads as 0. Code that must tell the two apart has to
// ask IsUndefined first or read the stored value, as the operations here do.
long double TOCLReal::GetValue() {
  if (!IsUndefined() || StrictNumbers()) return value_;
  return 0;
}

// An undefined number whose stored value is no NaN was marked by the flag, and shows as such under
// every version. Only a stored NaN depends on strict numbers.
std::string TOCLReal::UndefinedText() {
  if (!std::isnan(value_)) return "<undefined>";
  return StrictNumbers() ? "NaN" : "0";
}

std::string TOCLReal::AsString() {
  if (IsUndefined()) return UndefinedText();
  return FloatToGeneralText(value_, 18, -4, NumberDecimalSeparator());
}

Ref<IZudazType> TOCLReal::GetZudazType() { return ZudazTypeVariables().Real; }

// The store comes last, so text that can't be read leaves the old number in place.
void TOCLReal::SetAsString(const std::string& text) {
  long double v = 0;
  if (!TryDecimalTextToFloat(Trim(text), NumberDecimalSeparator(), v))
    throw EConvertError("'" + text + "' is not a valid floating point value");
  Store(v);
}

// Equal numbers must get equal keys, so whole numbers are keyed by their integer and not by their
// class. 5 gives 5, and 4294967301, which is 2^32 + 5, gives 5 xor 1, that is 4.
uint32_t NumberKey(const long double& value) {
  if (int64_t v = 0; WholeInt64(value, v)) {
    const auto low = static_cast<uint32_t>(v);
    return v == static_cast<int32_t>(v) ? low : low ^ static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32);
  }
  const TExtendedWords w = WordsOf(value);
  return static_cast<uint32_t>(w.significand) ^ static_cast<uint32_t>(w.significand >> 32) ^ w.signExponent;
}

// Takes the stored value and not GetValue's, so the key of an undefined number doesn't change with
// the thread's version.
uint32_t TOCLReal::HashCode() { return NumberKey(value_); }

Ref<IJSONValue> TOCLReal::AsJSONValue() {
  const double d = static_cast<double>(value_);
  // Tested after narrowing to double, so a finite extended number beyond the double range, such as
  // 1e400, is also written as an object with INF. Numbers within it keep their full extended
  // value.
  if (std::isinf(d)) {
    Ref<IJSONObject> object(new TJSONObject);
    object->Add("#type", Ref<IJSONValue>(new TJSONString(GetTypeName())));
    object->Add("#value", Ref<IJSONValue>(new TJSONString(d < 0 ? "-INF" : "INF")));
    return object;
  }
  return Ref<IJSONValue>(new TJSONNumber(value_));
}

void TOCLReal::WriteJSON(TJSONEncoder& encoder, const std::string& memberName) {
  encoder.WriteFloat(memberName, value_);
}

bool GetRealSortValue(IOCLAny* value, long double& out) {
  // The exact class: its CompareTo is the one below.
  TOCLReal* number = ExactNumber(value);
  return number && number->GetDefinedValue(out);
}

// Answers 0 as well when either side is undefined, so 0 alone doesn't prove equality. Equals keeps
// the cases apart by answering an undefined Boolean.
int TOCLReal::CompareTo(const Ref<IOCLAny>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return 0;
  const long double a = GetValue();
  const long double b = As<IOCLReal>(other)->GetValue();
  return a < b ? -1 : (a > b ? 1 : 0);
}

namespace {

// Other's number when other is a Real (defined, as the callers checked);
// false for a value of another kind. The number classes themselves are
// read without an interface query.
bool RealOperand(const Ref<IOCLAny>& other, long double& out) {
  // An exact number class answers at once; a subclass or another implementation of IOCLReal is
  // asked through its interface, so its own GetValue counts.
  if (TOCLReal* number = ExactNumber(other.get())) return number->GetDefinedValue(out);
  Ref<IOCLReal> r = Supports<IOCLReal>(other);
  if (!r) return false;
  out = r->GetValue();
  return true;
}

}  // namespace

// Compares by value across the classes, so Integer 3 equals Real 3.0. A value of another kind
// gives false, not undefined.
Ref<IOCLBoolean> TOCLReal::Equals(const Ref<IOCLAny>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return Zudaz::UndefinedBoolean();
  long double b = 0;
  return GetZudazGlobals()->GetBoolean(RealOperand(other, b) && GetValue() == b);
}

Ref<IOCLBoolean> TOCLReal::NotEquals(const Ref<IOCLAny>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return Zudaz::UndefinedBoolean();
  long double b = 0;
  return GetZudazGlobals()->GetBoolean(RealOperand(other, b) && GetValue() != b);
}

Ref<IOCLAny> TOCLReal::GenericAdd(const Ref<IOCLAny>& other) {
  if (Ref<IOCLInteger> i = Supports<IOCLInteger>(other)) return AddInteger(i);
  return AddReal(As<IOCLReal>(other));
}
Ref<IOCLAny> TOCLReal::GenericSubtract(const Ref<IOCLAny>& other) {
  if (Ref<IOCLInteger> i = Supports<IOCLInteger>(other)) return SubtractInteger(i);
  return SubtractReal(As<IOCLReal>(other));
}
Ref<IOCLAny> TOCLReal::GenericMultiply(const Ref<IOCLAny>& other) {
  if (Ref<IOCLInteger> i = Supports<IOCLInteger>(other)) return MultiplyInteger(i);
  return MultiplyReal(As<IOCLReal>(other));
}
// Integer has to be tested first, because an Integer is a Real too and the roads differ on zero:
// dividing by the Integer 0 raises, dividing by the Real 0 answers undefined.
Ref<IOCLAny> TOCLReal::GenericDivide(const Ref<IOCLAny>& other) {
  if (Ref<IOCLInteger> i = Supports<IOCLInteger>(other)) return DivideInteger(i);
  return DivideReal(As<IOCLReal>(other));
}
Ref<IOCLAny> TOCLReal::GenericNegate() { return Negate(); }
Ref<IOCLAny> TOCLReal::GenericSqrt() { return sqrt(); }

Ref<IOCLReal> TOCLReal::DivideInteger(const Ref<IOCLInteger>& divisor) {
  if (IsUndefined() || IsAbsentOrUndefined(divisor)) return UndefinedReal();
  const long double a = GetValue();
  return NewReal(Checked(FloatDivide(a, divisor->GetValue()), a));
}

Ref<IOCLReal> TOCLReal::DivideReal(const Ref<IOCLReal>& divisor) {
  // The zero test precedes the division, so neither an infinity nor a NaN from a zero divisor ever
  // gets to Checked.
  if (IsUndefined() || IsAbsentOrUndefined(divisor) || divisor->GetValue() == 0) return UndefinedReal();
  const long double a = GetValue();
  const long double b = divisor->GetValue();
  return NewReal(Checked(a / b, a, b));
}

Ref<IOCLString> TOCLReal::format(const Ref<IOCLInteger>& width, const Ref<IOCLInteger>& precision) {
  if (!width || !precision) return TOCLAny::CreateUndefined<TOCLString>();
  int digits = precision->AsInteger();
  // A precision outside 0 to 18 means 18 digits.
  if (digits < 0 || digits > 18) digits = 18;
  std::string text = FloatToFixedText(value_, 18, digits, NumberDecimalSeparator());
  const int w = width->AsInteger();
  // Pads on the left and never cuts: a four-character text with width 8 gets four spaces, while
  // one longer than the width stays whole.
  if (w > 0 && text.size() < static_cast<size_t>(w)) text.insert(0, static_cast<size_t>(w) - text.size(), ' ');
  Ref<IOCLString> result(new TOCLString);
  result->SetAsString(text);
  return result;
}

Ref<IOCLReal> TOCLReal::SubtractInteger(const Ref<IOCLInteger>& other) { return SubtractReal(other); }

Ref<IOCLReal> TOCLReal::SubtractReal(const Ref<IOCLReal>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return UndefinedReal();
  const long double a = GetValue();
  const long double b = other->GetValue();
  return NewReal(Checked(a - b, a, b));
}

Ref<IOCLReal> TOCLReal::Negate() {
  if (IsUndefined()) return UndefinedReal();
  // Subtracting from 0 keeps zero positive, where a unary minus would give minus zero.
  return NewReal(0 - GetValue());
}

Ref<IOCLReal> TOCLReal::MultiplyInteger(const Ref<IOCLInteger>& other) { return MultiplyReal(other); }

Ref<IOCLReal> TOCLReal::MultiplyReal(const Ref<IOCLReal>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return UndefinedReal();
  const long double a = GetValue();
  const long double b = other->GetValue();
  return NewReal(Checked(b * a, a, b));
}

Ref<IOCLReal> TOCLReal::AddInteger(const Ref<IOCLInteger>& other) { return AddReal(other); }

Ref<IOCLReal> TOCLReal::AddReal(const Ref<IOCLReal>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return UndefinedReal();
  const long double a = GetValue();
  const long double b = other->GetValue();
  return NewReal(Checked(b + a, a, b));
}

Ref<IOCLReal> TOCLReal::power(const Ref<IOCLReal>& exponent) {
  if (IsUndefined() || IsAbsentOrUndefined(exponent)) return UndefinedReal();
  const long double x = GetValue();
  const long double e = exponent->GetValue();
  // Comes before the test for exponent 0, so 0 to the power 0 is undefined as well.
  if (x == 0) return UndefinedReal();
  if (e == 0) return NewReal(1);
  // Whole exponents are worked out by repeated squaring, which also serves negative bases. For 2
  // to the 10, base runs through 2, 4, 16 and 256, and the set bits of 10 pick 4 and 256, giving
  // 1024. The bound keeps the loop to at most 31 rounds.
  if (e == std::trunc(e) && std::fabs(e) <= 2147483647.0L) {
    uint64_t n = static_cast<uint64_t>(std::fabs(e));
    long double base = x;
    long double result = 1;
    while (n) {
      if (n & 1) result *= base;
      n >>= 1;
      if (n) base *= base;
    }
    // Checked before the reciprocal is taken, so 10 to the -5000 raises EOverflow, because 10 to
    // the 5000 is beyond the extended range.
    if (std::isinf(result) && std::isfinite(x)) throw EOverflow();
    return NewReal(e < 0 ? Checked(FloatDivide(1, result), 1) : result);
  }
  // A negative base has no real logarithm, so log gives a NaN and Checked raises EInvalidOp. Whole
  // exponents above the bound come here too.
  return NewReal(Checked(std::exp(e * std::log(x)), x, e));
}

Ref<IOCLReal> TOCLReal::sqrt() {
  if (IsUndefined()) return UndefinedReal();
  const long double x = GetValue();
  if (x < 0) throw EInvalidOp();
  return NewReal(std::sqrt(x));
}

// 2.5 gives 2 and 3.5 gives 4. A result beyond 64 bits raises EInvalidOp.
Ref<IOCLInteger> TOCLReal::round() {
  if (IsUndefined()) return UndefinedInteger();
  // nearbyint rounds halves to the even neighbour in the default mode.
  return TOCLInteger::CreateWithValue(Truncate64(std::nearbyint(GetValue())));
}

// ---- Integer ----

Ref<IOCLInteger> TOCLInteger::CreateWithValue(int64_t value) { return NewInteger(value); }

// Inline in the operations: only the heap road is a call.
template <class I>
[[gnu::always_inline]] Ref<I> TOCLInteger::NewPlain(int64_t value) {
  TIntegerPool& pool = tIntegerPool;
  if (pool.count > 0) [[likely]] {
    // The object still carries a count of 1, so the reference is adopted without counting again.
    // SetWhole replaces the number and clears the undefined flag, leaving nothing of the previous
    // value.
    TOCLInteger* integer = pool.items[--pool.count];
    integer->SetWhole(value);
    return Ref<I>::adopt(static_cast<I*>(integer));
  }
  return NewPlainFromHeap<I>(value);
}

template <class I>
Ref<I> TOCLInteger::NewPlainFromHeap(int64_t value) {
  auto* integer = new TOCLInteger;
  // Set nowhere else, and only on an object created as exactly this class; PlainWholes and
  // _Release rely on that.
  integer->plain_ = true;
  integer->SetWhole(value);
  return Ref<I>(static_cast<I*>(integer));
}

int32_t TOCLInteger::_Release() {
#if ZUDAZ_INTEGER_POOL
  // A count of 1 is the caller's own: nobody else can take a reference
  // meanwhile. The count is read atomically, after any other holder's
  // release, as a last release's decrement would be.
  if (plain_ && GetRefCount() == 1 && !Controller()) {
    TIntegerPool& pool = tIntegerPool;
    // The first Integer a thread lets go of finds no room, opens the pool and goes in. With 64
    // already held, or once the thread is ending, the release falls through to the ordinary one.
    if (pool.count < pool.room || OpenIntegerPool(pool)) {
      pool.items[pool.count++] = this;
      // Reports the object as gone to the caller, though it lives on in the pool with its count of
      // 1.
      return 0;
    }
  }
#endif
  return ImplementsValue::_Release();
}

Ref<IZudazType> TOCLInteger::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  // The Real type variable is read here as the parent type, so it has to be set before this runs.
  Ref<IZudazType> integer = registry->Register("Integer", ZudazTypes::zkClass, ZudazTypeVariables().Real,
                                               &kOCLIntegerClass, IOCLInteger::IID);
  integer->SetClassName("TOCLInteger");
  integer->SetNumeric(true);
  const auto& v = ZudazTypeVariables();
  integer->AddMethod("to_chr", {}, {}, v.String, &IntegerToChr);
  integer->AddMethod("power", {"exponent"}, {v.Real}, v.Real, &RealPower);
  integer->AddMethod("sqrt", {}, {}, v.Real, &RealSqrt);
  return integer;
}

std::string TOCLInteger::AsString() {
  if (IsUndefined()) return UndefinedText();
  // SetValue can leave a fraction in an Integer; it is dropped on reading, so a stored 7.9 shows
  // as 7.
  return IntToStr(Truncate64(Stored()));
}

Ref<IZudazType> TOCLInteger::GetZudazType() { return ZudazTypeVariables().Integer; }

void TOCLInteger::SetAsString(const std::string& text) {
  int64_t v = 0;
  if (!TryStrToInt64(Trim(text), v)) throw EConvertError("'" + text + "' is not a valid integer value");
  SetAsInt64(v);
}

// Read from the stored number, so an Integer beyond 64 bits can be stored
// in a collection too.
uint32_t TOCLInteger::HashCode() { return NumberKey(Stored()); }

// Goes through AsInt64, so an undefined Integer is written as 0 without strict numbers and raises
// with them.
void TOCLInteger::WriteJSON(TJSONEncoder& encoder, const std::string& memberName) {
  encoder.WriteInteger(memberName, AsInt64());
}

namespace {

// Both numbers when this and other are defined Integers of the class
// itself holding whole numbers: what Add, Subtract and Multiply then answer
// depends on them alone, read here without an interface query or a count.
[[gnu::always_inline]] inline bool WholeIntegers(TOCLInteger* self, IOCLAny* other, int64_t& a, int64_t& b) {
  // A plain self needs no class test. A null other, or a subclass on either side, makes this false
  // and leaves the work to the interface road.
  TOCLInteger* left = self->IsPlain() ? self : ExactInteger(self);
  TOCLInteger* right = left ? ExactInteger(other) : nullptr;
  return right && left->GetWholeInt64(a) && right->GetWholeInt64(b);
}

// The numbers of two plain Integers, other's class known by its type_info
// object alone: the add's own road, which calls nothing. False leaves it
// to the whole test (WholeIntegers).
[[gnu::always_inline]] inline bool PlainWholes(TOCLInteger* self, IOCLAny* other, int64_t& a, int64_t& b) {
  // The null test must precede typeid, which throws on a null pointer's target. Once the class is
  // known, the cast to void yields the start of the whole object, which is then a TOCLInteger.
  if (!self->IsPlain() || !other || &typeid(*other) != &typeid(TOCLInteger)) return false;
  TOCLInteger* right = static_cast<TOCLInteger*>(dynamic_cast<void*>(other));
  return self->GetWholeInt64(a) && right->GetWholeInt64(b);
}

// GenericAdd's other cases, apart: the add of two plain whole Integers
// whose sum fits saves no registers for them.
[[gnu::noinline]] Ref<IOCLAny> AddOther(TOCLInteger& self, const Ref<IOCLAny>& other) {
  int64_t a = 0, b = 0;
  // Also reached when the quick sum overflowed. WholeSum then hands over to the extended sum:
  // 9223372036854775807 plus 1 is 2^63, and Truncate64 raises EInvalidOp.
  if (WholeIntegers(&self, other.get(), a, b)) return TOCLInteger::NewPlain<IOCLAny>(WholeSum(a, b));
  // Integer plus Integer stays an Integer; with any other Real the result is a Real, so 2 plus 0.5
  // gives 2.5.
  if (Ref<IOCLInteger> i = Supports<IOCLInteger>(other)) return self.Add(i);
  return self.AddReal(As<IOCLReal>(other));
}

}  // namespace

Ref<IOCLAny> TOCLInteger::GenericAdd(const Ref<IOCLAny>& other) {
  int64_t a = 0, b = 0, sum = 0;
  if (PlainWholes(this, other.get(), a, b) && !__builtin_add_overflow(a, b, &sum)) return NewPlain<IOCLAny>(sum);
  return AddOther(*this, other);
}
Ref<IOCLAny> TOCLInteger::GenericSubtract(const Ref<IOCLAny>& other) {
  int64_t a = 0, b = 0;
  if (WholeIntegers(this, other.get(), a, b)) return NewPlain<IOCLAny>(WholeDifference(a, b));
  if (Ref<IOCLInteger> i = Supports<IOCLInteger>(other)) return Subtract(i);
  return SubtractReal(As<IOCLReal>(other));
}
Ref<IOCLAny> TOCLInteger::GenericMultiply(const Ref<IOCLAny>& other) {
  int64_t a = 0, b = 0;
  if (WholeIntegers(this, other.get(), a, b)) return NewPlain<IOCLAny>(WholeProduct(a, b));
  if (Ref<IOCLInteger> i = Supports<IOCLInteger>(other)) return Multiply(i);
  return MultiplyReal(As<IOCLReal>(other));
}
// Always answers a Real, even when the division comes out even, and a zero divisor of either class
// gives undefined through DivideReal. Div is the whole-number division.
Ref<IOCLAny> TOCLInteger::GenericDivide(const Ref<IOCLAny>& other) { return DivideReal(As<IOCLReal>(other)); }
Ref<IOCLAny> TOCLInteger::GenericNegate() { return NegateInteger(); }

// Undefined reads as 0 without strict numbers and raises with them, the message telling a stored
// NaN from a value marked undefined.
int64_t TOCLInteger::AsInt64() {
  if (!IsUndefined()) return Truncate64(Stored());
  if (!StrictNumbers()) return 0;
  throw EZudazException(std::isnan(Stored()) ? "NaN encountered in TOCLInteger" : "undefined TOCLInteger");
}

int32_t TOCLInteger::AsInteger() {
  const int64_t v = AsInt64();
  // The range is symmetric, so -2147483648 raises as well.
  if (v < -2147483647 || v > 2147483647) throw EZudazException("integer 32 bits overflow");
  return static_cast<int32_t>(v);
}

Ref<IOCLInteger> TOCLInteger::Subtract(const Ref<IOCLInteger>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return UndefinedInteger();
  return NewInteger(IntegerDifference(GetValue(), other->GetValue()));
}

Ref<IOCLInteger> TOCLInteger::NegateInteger() {
  if (IsUndefined()) return UndefinedInteger();
  // The minimum has no counterpart: 0 minus -2^63 is 2^63, which Truncate64 refuses with
  // EInvalidOp.
  return NewInteger(Truncate64(0 - GetValue()));
}

Ref<IOCLInteger> TOCLInteger::Multiply(const Ref<IOCLInteger>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return UndefinedInteger();
  return NewInteger(IntegerProduct(GetValue(), other->GetValue()));
}

Ref<IOCLInteger> TOCLInteger::Add(const Ref<IOCLInteger>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return UndefinedInteger();
  return NewInteger(IntegerSum(GetValue(), other->GetValue()));
}

// Truncation follows the operation, so two Integers that hold 1.5 add up to 3. Div and Mod
// truncate each operand first.
int64_t IntegerSum(long double a, long double b) { return Truncate64(b + a); }
int64_t IntegerDifference(long double a, long double b) { return Truncate64(a - b); }
int64_t IntegerProduct(long double a, long double b) { return Truncate64(b * a); }

int64_t IntegerQuotient(int64_t a, int64_t b) {
  if (b == 0) throw EDivByZero();
  // The one quotient beyond 64 bits: the unit's invalid operation.
  if (a == std::numeric_limits<int64_t>::min() && b == -1) throw EInvalidOp();
  return a / b;
}

// The remainder takes the sign of the dividend and matches IntegerQuotient: -7 div 2 is -3 and -7
// mod 2 is -1, since -3 * 2 - 1 is -7.
int64_t IntegerModulo(int64_t a, int64_t b) {
  if (b == 0) throw EDivByZero();
  // Minimum mod -1 would trap in the division unit; the remainder is 0.
  if (b == -1) return 0;
  return a % b;
}

Ref<IOCLInteger> TOCLInteger::Div(const Ref<IOCLInteger>& divisor) {
  // Settles undefined operands first, so the divisor's AsInt64 below neither raises for them nor
  // turns them into a zero divisor.
  if (IsUndefined() || IsAbsentOrUndefined(divisor)) return UndefinedInteger();
  const int64_t a = Truncate64(Stored());
  return NewInteger(IntegerQuotient(a, divisor->AsInt64()));
}

Ref<IOCLInteger> TOCLInteger::Mod(const Ref<IOCLInteger>& divisor) {
  if (IsUndefined() || IsAbsentOrUndefined(divisor)) return UndefinedInteger();
  const int64_t a = Truncate64(Stored());
  return NewInteger(IntegerModulo(a, divisor->AsInt64()));
}

Ref<IOCLString> TOCLInteger::to_chr() {
  if (IsUndefined()) return TOCLAny::CreateUndefined<TOCLString>();
  const int32_t code = AsInteger();
  Ref<IOCLString> result(new TOCLString);
  // 65 gives "A"; 0, negative codes and codes above 255 give an empty string. A number beyond 32
  // bits has already raised in AsInteger.
  result->SetAsString(code < 1 || code > 255 ? std::string() : std::string(1, static_cast<char>(code)));
  return result;
}

// Passes the stored number on, so the marker of an unset Integer makes an undefined Real. GetValue
// would turn it into 0 without strict numbers.
Ref<IOCLReal> TOCLInteger::ToReal() { return TOCLReal::CreateWithValue(Stored()); }

}  // namespace ZudazDatatypes
