#pragma once
// The engine's numbers: TOCLReal ("Real") holds one 80-bit extended value,
// TOCLInteger ("Integer") extends it and keeps its integer in the same
// field, so an Integer serves wherever a Real does. Beside it both keep the
// whole number within 64 bits it holds, if any, for the number operations.
// A new number holds the not-a-number marker and is undefined until a value
// is stored; undefined operands make results undefined. How an undefined number reads and prints
// depends on the thread's language version (strict numbers).
//
// Floating-point faults are checked, not trapped: division of a Real by the
// Integer 0, roots of negatives, fractional powers of negatives and results
// beyond the extended range raise EZeroDivide, EInvalidOp or EOverflow.
//
//   Ref<IOCLInteger> seven = TOCLInteger::CreateWithValue(7);
//   seven->GenericDivide(TOCLInteger::CreateWithValue(2))->AsString();   // "3.5"
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <typeinfo>

#include "zudaz_engine/datatypes/oclany.h"

namespace ZudazDatatypes {

using ZudazTypes::IOCLAny;
using ZudazTypes::IOCLBoolean;
using ZudazTypes::IOCLInteger;
using ZudazTypes::IOCLReal;
using ZudazTypes::IOCLString;

// The marker: sign 1, exponent all ones, the two highest significand bits.
long double NotANumberMarker();
// The decimal separator of numbers shown and read, taken from the user's
// format settings on first use and kept.
char NumberDecimalSeparator();

// The whole number an extended value holds within 64 bits, read from its
// bits: no conversion through the floating-point unit, whose truncation
// switches the control word (stalling the pipeline). False for a fraction,
// a number beyond 64 bits and the special values.
bool WholeInt64Decoded(const long double& value, int64_t& out);
// The same, inline for the magnitudes from 1 up to 2^63 (the number fast
// paths read two operands per operation); zero, -2^63 and whatever is no
// such whole number go to WholeInt64Decoded.
inline bool WholeInt64(const long double& value, int64_t& out) {
  uint64_t significand = 0;
  uint16_t signExponent = 0;
  std::memcpy(&significand, &value, 8);
  std::memcpy(&signExponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
  // The integer part's bits less one; wraps around below 1.
  const unsigned high = (signExponent & 0x7FFFu) - 16383u;
  if (high > 62 || !(significand >> 63)) return WholeInt64Decoded(value, out);
  if ((significand << high << 1) != 0) return false;  // a fraction
  const uint64_t magnitude = significand >> (63 - high);
  out = (signExponent & 0x8000) ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}
// Truncation toward zero to 64 bits; beyond them the unit's invalid
// operation (EInvalidOp).
int64_t Truncate64(const long double& value);
// The hash code of a number, whichever class holds it (Integer, Real,
// Ratio), since they are equal by value: a whole number within 32 bits is
// itself, within 64 bits its halves folded; any other its stored bits.
uint32_t NumberKey(const long double& value);

class TOCLReal : public ImplementsValue<Zudaz::TOCLAny, IOCLReal> {
 public:
  TOCLReal() : value_(NotANumberMarker()) {}
  static Ref<IOCLReal> CreateWithValue(long double value);
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  // IZudazValue
  Ref<IJSONValue> AsJSONValue() override;
  std::string AsString() override;
  Ref<ZudazTypes::IZudazType> GetZudazType() override;
  bool IsUndefined() override;
  void SetAsString(const std::string& text) override;
  std::string GetTypeName() override { return "Real"; }
  uint32_t HashCode() override;
  void WriteJSON(TJSONEncoder& encoder, const std::string& memberName) override;

  // IOCLAny
  int CompareTo(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> Equals(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> NotEquals(const Ref<IOCLAny>& other) override;
  Ref<IOCLAny> GenericAdd(const Ref<IOCLAny>& other) override;
  Ref<IOCLAny> GenericDivide(const Ref<IOCLAny>& other) override;
  Ref<IOCLAny> GenericMultiply(const Ref<IOCLAny>& other) override;
  Ref<IOCLAny> GenericNegate() override;
  Ref<IOCLAny> GenericSqrt() override;
  Ref<IOCLAny> GenericSubtract(const Ref<IOCLAny>& other) override;

  // IOCLReal
  long double GetValue() override;
  Ref<IOCLReal> DivideInteger(const Ref<IOCLInteger>& divisor) override;
  Ref<IOCLReal> DivideReal(const Ref<IOCLReal>& divisor) override;
  Ref<IOCLString> format(const Ref<IOCLInteger>& width, const Ref<IOCLInteger>& precision) override;
  Ref<IOCLReal> SubtractInteger(const Ref<IOCLInteger>& other) override;
  Ref<IOCLReal> SubtractReal(const Ref<IOCLReal>& other) override;
  Ref<IOCLReal> Negate() override;
  Ref<IOCLReal> MultiplyInteger(const Ref<IOCLInteger>& other) override;
  Ref<IOCLReal> MultiplyReal(const Ref<IOCLReal>& other) override;
  Ref<IOCLReal> AddInteger(const Ref<IOCLInteger>& other) override;
  Ref<IOCLReal> AddReal(const Ref<IOCLReal>& other) override;
  Ref<IOCLReal> power(const Ref<IOCLReal>& exponent) override;
  Ref<IOCLReal> sqrt() override;
  void SetValue(long double value) override { Store(value); }
  Ref<IOCLString> ToOCLString() override { return TOCLAny::ToOCLString(); }
  Ref<IOCLInteger> round() override;

  // The number of a defined value without a virtual call: what GetValue
  // answers for this class and TOCLInteger, which callers make sure of
  // (ExactNumber). False for an undefined value.
  bool GetDefinedValue(long double& out) {
    if (!IsDefinedNumber()) return false;
    out = value_;
    return true;
  }
  // !IsUndefined() for this class and TOCLInteger, without a virtual call.
  bool IsDefinedNumber() { return !TOCLAny::IsUndefined() && !std::isnan(value_); }
  // The whole number within 64 bits a defined value stores, kept beside it
  // (no decoding of its bits); false for an undefined value, a fraction and
  // anything beyond 64 bits. Same callers as GetDefinedValue.
  bool GetWholeInt64(int64_t& out) {
    if (TOCLAny::IsUndefined() || !whole_) return false;
    out = wholeValue_;
    return true;
  }
  // Stores value, defined, as SetValue would.
  void SetWhole(int64_t value) {
    value_ = static_cast<long double>(value);  // exact: the significand has 64 bits
    wholeValue_ = value;
    whole_ = true;
    TOCLAny::SetUndefined(false);
  }

 protected:
  // The stored value whatever the version (the marker when never set).
  const long double& Stored() const { return value_; }
  // The text of an undefined number under the thread's version.
  std::string UndefinedText();

 private:
  // Every store of value_: its whole number goes beside it.
  void Store(long double value) {
    value_ = value;
    whole_ = WholeInt64(value, wholeValue_);
  }

  long double value_;
  // value_ as WholeInt64 reads it, when it holds a whole number within 64
  // bits (whole_): the number operations take it without decoding the
  // extended bits.
  int64_t wholeValue_ = 0;
  bool whole_ = false;
};

class TOCLInteger : public ImplementsValue<TOCLReal, IOCLInteger> {
 public:
  static Ref<IOCLInteger> CreateWithValue(int64_t value);
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  std::string AsString() override;
  Ref<ZudazTypes::IZudazType> GetZudazType() override;
  void SetAsString(const std::string& text) override;
  std::string GetTypeName() override { return "Integer"; }
  uint32_t HashCode() override;
  void WriteJSON(TJSONEncoder& encoder, const std::string& memberName) override;

  Ref<IOCLAny> GenericAdd(const Ref<IOCLAny>& other) override;
  Ref<IOCLAny> GenericDivide(const Ref<IOCLAny>& other) override;
  Ref<IOCLAny> GenericMultiply(const Ref<IOCLAny>& other) override;
  Ref<IOCLAny> GenericNegate() override;
  Ref<IOCLAny> GenericSubtract(const Ref<IOCLAny>& other) override;

  // IOCLInteger
  int32_t AsInteger() override;
  int64_t AsInt64() override;
  Ref<IOCLInteger> Subtract(const Ref<IOCLInteger>& other) override;
  Ref<IOCLInteger> NegateInteger() override;
  Ref<IOCLInteger> Multiply(const Ref<IOCLInteger>& other) override;
  Ref<IOCLInteger> Div(const Ref<IOCLInteger>& divisor) override;
  Ref<IOCLInteger> Mod(const Ref<IOCLInteger>& divisor) override;
  Ref<IOCLInteger> Add(const Ref<IOCLInteger>& other) override;
  void SetAsInt64(int64_t value) override { SetValue(static_cast<long double>(value)); }
  void SetAsInteger(int32_t value) override { SetValue(static_cast<long double>(value)); }
  Ref<IOCLString> to_chr() override;
  Ref<IOCLReal> ToReal() override;

  // AsInt64 of a defined value; false for an undefined one. Only for a
  // value whose class is exactly this one (ExactInteger).
  bool GetDefinedInt64(int64_t& out) {
    // A whole number is no NaN: read from its bits, without loading it
    // into the floating-point unit, which would wait for the integer
    // stores of a value just written (SetWhole) to complete.
    if (GetWholeInt64(out)) return true;
    if (!IsDefinedNumber()) return false;
    out = Truncate64(Stored());
    return true;
  }

  // A plain Integer whose last reference goes stays constructed for the
  // thread's next new Integer (CreateWithValue and the operations' answers):
  // no constructor, which sets the tables of every virtual base, and no
  // heap call. Only those NewPlain made are kept; a subclass's or an
  // aggregated object is freed as usual.
  int32_t _Release() override;
  // A defined Integer of value, exactly of this class, counted once for
  // the caller: the pool's where the thread keeps one. Defined beside the
  // number operations, which alone make them.
  template <class I>
  static inline Ref<I> NewPlain(int64_t value);
  // Whether NewPlain made it (then its class is exactly this one).
  bool IsPlain() const { return plain_; }

 private:
  // Made by the number operations as exactly this class (no descendant, no
  // aggregate): an add trusts it without a class test, and its last
  // release keeps it for the pool without one.
  template <class I>
  [[gnu::noinline]] static Ref<I> NewPlainFromHeap(int64_t value);

  bool plain_ = false;
};

// The Integer operations' remainder and quotient, truncated toward zero:
// a zero divisor raises EDivByZero, the one quotient beyond 64 bits
// (minimum div -1) EInvalidOp.
int64_t IntegerModulo(int64_t a, int64_t b);
int64_t IntegerQuotient(int64_t a, int64_t b);
// The Integer operations' sum, difference and product of two defined
// Integers' stored numbers, truncated to 64 bits: beyond them EInvalidOp.
int64_t IntegerSum(long double a, long double b);
int64_t IntegerDifference(long double a, long double b);
int64_t IntegerProduct(long double a, long double b);
// The same of two whole numbers (GetWholeInt64), worked out in 64 bits,
// where the extended results are exact; beyond them the extended rules
// raise as they do for any other operands. Inline for the nodes' rules.
inline int64_t WholeSum(int64_t a, int64_t b) {
  int64_t r = 0;
  return __builtin_add_overflow(a, b, &r) ? IntegerSum(a, b) : r;
}
inline int64_t WholeDifference(int64_t a, int64_t b) {
  int64_t r = 0;
  return __builtin_sub_overflow(a, b, &r) ? IntegerDifference(a, b) : r;
}
inline int64_t WholeProduct(int64_t a, int64_t b) {
  int64_t r = 0;
  return __builtin_mul_overflow(a, b, &r) ? IntegerProduct(a, b) : r;
}

// The value as the number class itself when its class is exactly TOCLReal
// or TOCLInteger, whose operations depend on the stored numbers alone;
// nullptr for any other value (a subclass may behave otherwise). No
// interface query and no count: the fast paths of the number operations
// and of the expression nodes read the number through it.
template <class I>
TOCLReal* ExactNumber(I* value);
template <class I>
TOCLInteger* ExactInteger(I* value);

// A defined Real's or Integer's value where a sort may compare it in place
// of CompareTo, which for these two classes depends on the values alone.
// False for any other value, an undefined number and a subclass (which may
// order otherwise).
bool GetRealSortValue(IOCLAny* value, long double& out);

// Whether cls is T's: the one type_info object of the program, compared
// inline, else the library's comparison of names (its call costs as much
// as the rest of the test).
template <class T>
[[gnu::always_inline]] inline bool IsClass(const std::type_info& cls) {
  return &cls == &typeid(T) || cls == typeid(T);
}

// Always inline: a call costs as much as the test itself.
template <class I>
[[gnu::always_inline]] inline TOCLInteger* ExactInteger(I* value) {
  // The exact class known, the most derived object is a TOCLInteger.
  if (!value || !IsClass<TOCLInteger>(typeid(*value))) return nullptr;
  return static_cast<TOCLInteger*>(dynamic_cast<void*>(value));
}

template <class I>
[[gnu::always_inline]] inline TOCLReal* ExactNumber(I* value) {
  if (!value) return nullptr;
  const std::type_info& cls = typeid(*value);
  if (IsClass<TOCLInteger>(cls)) return static_cast<TOCLInteger*>(dynamic_cast<void*>(value));
  if (IsClass<TOCLReal>(cls)) return static_cast<TOCLReal*>(dynamic_cast<void*>(value));
  return nullptr;
}

inline const ZudazTypes::TZudazValueClass kOCLRealClass{"TOCLReal", &Zudaz::TOCLAny::New<TOCLReal>};
inline const ZudazTypes::TZudazValueClass kOCLIntegerClass{"TOCLInteger", &Zudaz::TOCLAny::New<TOCLInteger>};

}  // namespace ZudazDatatypes
