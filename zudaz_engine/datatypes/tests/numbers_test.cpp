/*
 * Pins how Real and Integer values compute, convert, compare, hash and print, mostly with tables
 * of cases run in one loop. An Integer also answers the Real interface: it stores an extended
 * value and keeps a 64-bit whole number beside it, so several tests check that the two agree. A
 * value can be undefined by its flag or by holding the not-a-number marker, and the thread's
 * language version decides what reading such a value gives. Calculations with no valid answer
 * either give an undefined value or raise, depending on the operation and the operand types, and
 * both outcomes are fixed here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <typeinfo>

#include "framework/json/json.h"
#include "zudaz_engine/datatypes/tests/engine_values.h"

namespace zudaz_engine_test {
namespace {

using Numbers = EngineTest;

// An Integer passes through here too, which is how the tests reach power, sqrt and GetValue on
// whole numbers.
Ref<IOCLReal> R(const Ref<IOCLAny>& v) { return As<IOCLReal>(v); }
Ref<IOCLInteger> I(const Ref<IOCLAny>& v) { return As<IOCLInteger>(v); }

// "Real 3.5", "Integer -3", "U Real" (undefined), the text otherwise.
std::string Shown(const Ref<IOCLAny>& v) {
  // A null reference shows as "-", so a case that yields nothing fails as a text mismatch instead
  // of crashing the run.
  if (!v) return "-";
  return (v->IsUndefined() ? "U " : "") + v->GetTypeName() + (v->IsUndefined() ? "" : " " + v->AsString());
}

// The general form turns to an exponent at both ends of the range: 123456789012345678 has 18
// digits and prints in full, while 1E18 would need 19. On the small side 0.0001 stays fixed and
// 0.00001 becomes 1E-5. One third shows 18 significant digits.
TEST_F(Numbers, TextsUseTheGeneralFormAndTheSeparator) {
  struct Case {
    long double value;
    const char* text;
  } cases[] = {
      {1e20L, "1E20"},   {0.0001L, "0.0001"}, {0.00001L, "1E-5"},        {1.5e-7L, "1.5E-7"},
      {0, "0"},          {-2.5L, "-2.5"},     {123456789012345678.0L, "123456789012345678"},
      {1e18L, "1E18"},   {100, "100"},        {1.0L / 3, "0.333333333333333333"},
  };
  for (const auto& c : cases) EXPECT_EQ(Real(c.value)->AsString(), Sep(c.text)) << c.text;
  EXPECT_EQ(Int(100)->AsString(), "100");
  // The smallest 64-bit number is written as a subtraction because 9223372036854775808 does not
  // fit a signed literal, even with a minus sign before it.
  EXPECT_EQ(Int(-9223372036854775807 - 1)->AsString(), "-9223372036854775808");
}

// Div truncates toward zero and Mod takes the sign of the dividend, so the two fit together: -7 is
// 2 * -3 + -1, and 7 is -2 * -3 + 1. Ties in round go to the even neighbour, which is why 1.5 and
// 2.5 both give 2 while 3.5 gives 4.
TEST_F(Numbers, ArithmeticTable) {
  struct Case {
    const char* expression;
    // The operation is held as a function so that it runs inside the loop, where a mismatch is
    // reported next to its expression.
    std::function<Ref<IOCLAny>()> run;
    // The type name is part of the expectation. It shows that 7 / 2 leaves the Integers, that a
    // sum with one Real operand is a Real, and that an undefined result still has a type:
    // undefined + 1 is an Integer, 1 + an undefined Real is a Real.
    const char* shown;
  } cases[] = {
      {"7 / 2", [] { return Int(7)->GenericDivide(Int(2)); }, "Real 3.5"},
      {"7 div 2", [] { return Ref<IOCLAny>(I(Int(7))->Div(I(Int(2)))); }, "Integer 3"},
      {"-7 div 2", [] { return Ref<IOCLAny>(I(Int(-7))->Div(I(Int(2)))); }, "Integer -3"},
      {"-7 mod 2", [] { return Ref<IOCLAny>(I(Int(-7))->Mod(I(Int(2)))); }, "Integer -1"},
      {"7 mod -2", [] { return Ref<IOCLAny>(I(Int(7))->Mod(I(Int(-2)))); }, "Integer 1"},
      {"1 / 0", [] { return Int(1)->GenericDivide(Int(0)); }, "U Real"},
      {"2.0 / 0.0", [] { return Real(2)->GenericDivide(Real(0)); }, "U Real"},
      {"2147483647 + 1", [] { return Int(2147483647)->GenericAdd(Int(1)); }, "Integer 2147483648"},
      {"1 + 0.5", [] { return Int(1)->GenericAdd(Real(0.5L)); }, "Real 1.5"},
      {"0.5 + 1", [] { return Real(0.5L)->GenericAdd(Int(1)); }, "Real 1.5"},
      {"3 - 5", [] { return Int(3)->GenericSubtract(Int(5)); }, "Integer -2"},
      {"3 * 4", [] { return Int(3)->GenericMultiply(Int(4)); }, "Integer 12"},
      {"2.5 * 2", [] { return Real(2.5L)->GenericMultiply(Int(2)); }, "Real 5"},
      {"- 4", [] { return Int(4)->GenericNegate(); }, "Integer -4"},
      {"sqrt 4", [] { return Int(4)->GenericSqrt(); }, "Real 2"},
      {"undefined + 1", [] { return Ref<IOCLAny>(new TOCLInteger)->GenericAdd(Int(1)); }, "U Integer"},
      {"1 + undefined", [] { return Int(1)->GenericAdd(Ref<IOCLAny>(new TOCLReal)); }, "U Real"},
      {"1.5 round", [] { return Ref<IOCLAny>(R(Real(1.5L))->round()); }, "Integer 2"},
      {"2.5 round", [] { return Ref<IOCLAny>(R(Real(2.5L))->round()); }, "Integer 2"},
      {"3.5 round", [] { return Ref<IOCLAny>(R(Real(3.5L))->round()); }, "Integer 4"},
      {"-2.5 round", [] { return Ref<IOCLAny>(R(Real(-2.5L))->round()); }, "Integer -2"},
      {"0 power 2", [] { return Ref<IOCLAny>(R(Int(0))->power(R(Real(2)))); }, "U Real"},
      {"2 power 10", [] { return Ref<IOCLAny>(R(Int(2))->power(R(Int(10)))); }, "Real 1024"},
      {"2 power -2", [] { return Ref<IOCLAny>(R(Int(2))->power(R(Int(-2)))); }, "Real 0.25"},
      {"5 power 0", [] { return Ref<IOCLAny>(R(Int(5))->power(R(Int(0)))); }, "Real 1"},
      {"4 power 0.5", [] { return Ref<IOCLAny>(R(Int(4))->power(R(Real(0.5L)))); }, "Real 2"},
      {"-2 power 3", [] { return Ref<IOCLAny>(R(Int(-2))->power(R(Int(3)))); }, "Real -8"},
      {"65 to_chr", [] { return Ref<IOCLAny>(I(Int(65))->to_chr()); }, "String A"},
      {"0 to_chr", [] { return Ref<IOCLAny>(I(Int(0))->to_chr()); }, "String "},
      {"256 to_chr", [] { return Ref<IOCLAny>(I(Int(256))->to_chr()); }, "String "},
      {"undefined to_chr", [] { return Ref<IOCLAny>(I(Ref<IOCLAny>(new TOCLInteger))->to_chr()); }, "U String"},
      {"3 ToReal", [] { return Ref<IOCLAny>(I(Int(3))->ToReal()); }, "Real 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(c.run()), Sep(c.shown)) << c.expression;
}

TEST_F(Numbers, FloatingPointFaultsRaiseInsteadOfQuietValues) {
  // The operand types matter for a zero divisor. The arithmetic table has 1 / 0 and 2.0 / 0.0 as
  // an undefined Real, but a Real divided by an Integer zero raises, with a separate exception for
  // 0 / 0.
  EXPECT_THROW(Real(2)->GenericDivide(Int(0)), EZeroDivide);
  EXPECT_THROW(Real(0)->GenericDivide(Int(0)), EInvalidOp);
  EXPECT_THROW(I(Int(7))->Div(I(Int(0))), EDivByZero);
  EXPECT_THROW(I(Int(7))->Mod(I(Int(0))), EDivByZero);
  EXPECT_THROW(R(Int(-1))->sqrt(), EInvalidOp);
  // A negative base works with a whole exponent, as in -2 power 3 giving -8. With the exponent 1/3
  // it is an invalid operation, although a real cube root of -8 exists.
  EXPECT_THROW(R(Int(-8))->power(R(Real(1.0L / 3))), EInvalidOp);
  // Extended precision ends near 1.19E4932, so 10 to the 5000th and the product 1E8000 below are
  // both out of range, while the factors 1E4000 are not.
  EXPECT_THROW(R(Int(10))->power(R(Int(5000))), EOverflow);
  EXPECT_THROW(Real(1e4000L)->GenericMultiply(Real(1e4000L)), EOverflow);
  // An Integer result beyond 64 bits is the unit's invalid operation, not a wrapped number.
  EXPECT_THROW(Int(9223372036854775807)->GenericAdd(Int(1)), EInvalidOp);
  // The quotient would be 9223372036854775808, one more than 64 bits can hold. The remainder of
  // the same division is 0 and fits, so Mod has to answer it without forming the quotient, which a
  // plain C++ % would not guarantee.
  EXPECT_THROW(I(Int(-9223372036854775807 - 1))->Div(I(Int(-1))), EInvalidOp);
  EXPECT_EQ(I(Int(-9223372036854775807 - 1))->Mod(I(Int(-1)))->AsInt64(), 0);
}

// GenericAdd, GenericSubtract and GenericMultiply of two whole Integers
// work in 64 bits; they must answer (or raise) as Add, Subtract and
// Multiply, which work in extended precision, and store what the
// conversion to extended stores.
TEST_F(Numbers, WholeIntegerArithmeticAnswersAsTheExtendedOperations) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
  // The values sit on the edges where a 64-bit shortcut could go wrong. 2^53 + 1 is the first
  // whole number a double cannot hold, 2^62 added to itself just overflows, and 3037000499 squared
  // still fits below 2^63 while -3037000500 squared does not.
  const int64_t values[] = {0, 1, -1, 7, -3, int64_t{1} << 31, int64_t{1} << 32, (int64_t{1} << 53) + 1,
                            int64_t{1} << 62, kMax, kMax - 1, kMin, kMin + 1, 3037000499, -3037000500};
  // Turns a result or an exception into one text, so that a pair of calls can be compared whether
  // they answer or raise.
  auto outcome = [](const std::function<Ref<IOCLAny>()>& run) -> std::string {
    try {
      const Ref<IOCLAny> v = run();
      // Comparing bytes catches what == would miss: a negative zero equals zero but has another
      // sign bit, and would show up here as "(other bits)". The count is 10 because the rest of a
      // long double is padding with no defined content.
      const long double value = R(v)->GetValue();
      const long double converted = static_cast<long double>(I(v)->AsInt64());
      // The ten bytes of the extended value, as the conversion writes them.
      return Shown(v) + (std::memcmp(&value, &converted, 10) == 0 ? "" : " (other bits)");
    } catch (const std::exception& e) {
      // The name of the exception's class goes into the text, so both ways must raise the same
      // class. The message is not compared.
      return std::string("raises ") + typeid(e).name();
    }
  };
  // All ordered pairs are tried, so subtraction meets both orders and the products include all the
  // squares.
  for (int64_t a : values) {
    for (int64_t b : values) {
      SCOPED_TRACE(std::to_string(a) + " and " + std::to_string(b));
      EXPECT_EQ(outcome([&] { return Int(a)->GenericAdd(Int(b)); }),
                outcome([&] { return Ref<IOCLAny>(I(Int(a))->Add(I(Int(b)))); }));
      EXPECT_EQ(outcome([&] { return Int(a)->GenericSubtract(Int(b)); }),
                outcome([&] { return Ref<IOCLAny>(I(Int(a))->Subtract(I(Int(b)))); }));
      EXPECT_EQ(outcome([&] { return Int(a)->GenericMultiply(Int(b)); }),
                outcome([&] { return Ref<IOCLAny>(I(Int(a))->Multiply(I(Int(b)))); }));
    }
    // With no arithmetic involved, the outcome must carry no "(other bits)" mark: making an
    // Integer already stores exactly what the conversion stores.
    EXPECT_EQ(outcome([&] { return Int(a); }), Shown(Int(a)));
  }
}

// An Integer holding any stored number reads as that number truncated
// toward zero; beyond 64 bits (and infinities) the unit's invalid operation.
TEST_F(Numbers, IntegerReadsTruncateTowardZeroWithinSixtyFourBits) {
  // This is 2^63, the first whole number above the 64-bit range. Its neighbours in the table,
  // 9223372036854775806.5 and -2^63 - 1, are exact in a 64-bit significand, so the cases test the
  // limit itself and not a rounded value.
  constexpr long double kTwo63 = 9223372036854775808.0L;
  struct Case {
    long double stored;
    const char* read;  // AsInt64, or "!" when it raises EInvalidOp
  } cases[] = {
      {0, "0"},
      {-0.0L, "0"},
      {1, "1"},
      {-1, "-1"},
      {3.75L, "3"},
      {-3.75L, "-3"},
      {0.5L, "0"},
      {-0.5L, "0"},
      {1e-4940L, "0"},  // a denormal
      {4611686018427387905.0L, "4611686018427387905"},
      {9223372036854775807.0L, "9223372036854775807"},
      {-kTwo63, "-9223372036854775808"},
      {9223372036854775806.5L, "9223372036854775806"},
      {kTwo63, "!"},
      {-kTwo63 - 1, "!"},
      {1e19L, "!"},
      {-1e300L, "!"},
      {std::numeric_limits<long double>::infinity(), "!"},
      {-std::numeric_limits<long double>::infinity(), "!"},
  };
  for (const Case& c : cases) {
    Ref<IOCLInteger> i = I(Int(0));
    // SetValue lets an Integer hold a fraction or an infinity without complaint. Truncation and
    // the range check happen when the number is read.
    i->SetValue(c.stored);
    std::string read;
    try {
      read = std::to_string(i->AsInt64());
    } catch (const EInvalidOp&) {
      read = "!";
    }
    // The conversion to double is for the failure message alone. It loses detail there: 1e-4940
    // prints as 0, and the numbers next to 2^63 look alike.
    EXPECT_EQ(read, c.read) << static_cast<double>(c.stored);
    // mod by 1 and div by 1 read the same number.
    if (std::string(c.read) == "!") {
      EXPECT_THROW(i->Div(I(Int(1))), EInvalidOp) << static_cast<double>(c.stored);
    } else {
      EXPECT_EQ(std::to_string(i->Div(I(Int(1)))->AsInt64()), c.read) << static_cast<double>(c.stored);
      // The remainder is 0 even for a stored 3.75, because the dividend is truncated to 3 before
      // the division.
      EXPECT_EQ(i->Mod(I(Int(1)))->AsInt64(), 0) << static_cast<double>(c.stored);
    }
  }
}

// The whole number a Real or an Integer keeps beside its extended value is
// the one its bits hold, whichever way the value was stored.
TEST_F(Numbers, TheKeptWholeNumberIsTheOneTheStoredBitsHold) {
  constexpr long double kTwo63 = 9223372036854775808.0L;
  // The list mixes zeros of both signs, fractions, a denormal, both ends of the 64-bit range,
  // numbers beyond it, an infinity and the marker. They are stored through SetValue, which has to
  // work out the whole number from the value it is given.
  const long double stored[] = {0, -0.0L, 1, -1, 3.75L, -0.5L, 1e-4940L, 4611686018427387905.0L,
                                9223372036854775807.0L, -kTwo63, kTwo63, 1e19L,
                                std::numeric_limits<long double>::infinity(), ZudazDatatypes::NotANumberMarker()};
  // What the number operations read before the whole number was kept: the bits decoded.
  auto decoded = [](const Ref<IOCLAny>& v) {
    long double value = 0;
    int64_t whole = 0;
    // An undefined value stops here before any decoding, so "-" stands both for an undefined
    // number and for one with no 64-bit whole number.
    const bool defined = ZudazDatatypes::ExactNumber(v.get())->GetDefinedValue(value);
    return defined && ZudazDatatypes::WholeInt64Decoded(value, whole) ? std::to_string(whole) : "-";
  };
  auto kept = [](const Ref<IOCLAny>& v) {
    int64_t whole = 0;
    // Using the same "-" as the decoding above lets one comparison check whether a whole number is
    // kept at all as well as which one it is.
    return ZudazDatatypes::ExactNumber(v.get())->GetWholeInt64(whole) ? std::to_string(whole) : "-";
  };
  auto check = [&](const Ref<IOCLAny>& v, const std::string& how) {
    EXPECT_EQ(kept(v), decoded(v)) << how << ": " << Shown(v);
  };
  for (const long double value : stored) {
    const std::string how = "SetValue " + std::to_string(static_cast<double>(value));
    // Both objects start with a kept 0. A store that changed the extended value and forgot the
    // whole number would still answer 0 after storing 1.
    Ref<IOCLAny> real = Real(0), integer = Int(0);
    R(real)->SetValue(value);
    R(integer)->SetValue(value);
    check(real, how);
    check(integer, how);
  }
  // These go through the ways of storing that start from a 64-bit number: creation, SetAsInt64 and
  // the results of arithmetic.
  const int64_t wholes[] = {0, 1, -1, int64_t{1} << 53, std::numeric_limits<int64_t>::max(),
                            std::numeric_limits<int64_t>::min()};
  for (const int64_t w : wholes) {
    const std::string how = std::to_string(w);
    check(Int(w), "made of " + how);
    Ref<IOCLAny> i = Int(3);
    I(i)->SetAsInt64(w);
    check(i, "SetAsInt64 " + how);
    // Adding 0 and multiplying by 1 produce w again through the arithmetic path, so even the two
    // limits are checked without overflowing.
    check(Int(w)->GenericAdd(Int(0)), "a sum of " + how);
    check(Int(w)->GenericMultiply(Int(1)), "a product of " + how);
  }
  for (const char* text : {"12", "-7", "2.5", "1e30"}) {
    Ref<IOCLAny> real = Real(1);
    // Reading text is another way to store a number, and it starts from a kept 1 so that a stale
    // one would show. 1e30 lies beyond 64 bits.
    real->SetAsString(text);
    check(real, std::string("read from ") + text);
  }
  Ref<IOCLAny> undefined = Int(4);
  // The flag does not need to erase the 4 underneath, but the direct read must refuse to hand it
  // out.
  undefined->SetUndefined(true);
  EXPECT_EQ(kept(undefined), "-");
}

// The direct reads answer only for the two number classes themselves.
TEST_F(Numbers, ExactNumberReadsOnlyTheNumberClassesThemselves) {
  // The subclass adds nothing, yet it is refused below. The test is therefore on the object's
  // exact class, not on whether it can be cast to TOCLInteger.
  class TSubInteger : public TOCLInteger {};
  Ref<IOCLAny> sub(static_cast<IOCLAny*>(new TSubInteger));
  Ref<IOCLAny> integer = Int(4), real = Real(2.5L);
  EXPECT_EQ(ZudazDatatypes::ExactInteger(integer.get()), ZudazDatatypes::ExactNumber(integer.get()));
  EXPECT_NE(ZudazDatatypes::ExactInteger(integer.get()), nullptr);
  EXPECT_EQ(ZudazDatatypes::ExactInteger(real.get()), nullptr);
  EXPECT_NE(ZudazDatatypes::ExactNumber(real.get()), nullptr);
  EXPECT_EQ(ZudazDatatypes::ExactNumber(sub.get()), nullptr);
  EXPECT_EQ(ZudazDatatypes::ExactNumber(Str("4").get()), nullptr);
  EXPECT_EQ(ZudazDatatypes::ExactNumber(static_cast<IOCLAny*>(nullptr)), nullptr);
  // Through another interface of the same object.
  const Ref<IOCLInteger> asInteger = I(integer);
  // Two interfaces of one object may have different addresses. The lookup must lead from either of
  // them back to the same TOCLInteger.
  EXPECT_EQ(ZudazDatatypes::ExactInteger(asInteger.get()), ZudazDatatypes::ExactInteger(integer.get()));
  long double v = 0;
  EXPECT_TRUE(ZudazDatatypes::ExactNumber(real.get())->GetDefinedValue(v));
  EXPECT_EQ(v, 2.5L);
  EXPECT_FALSE(ZudazDatatypes::ExactNumber(Ref<IOCLAny>(Zudaz::TOCLAny::CreateUndefined<TOCLInteger>()).get())->GetDefinedValue(v));
  // A subclass still compares through the interface.
  As<IOCLInteger>(sub)->SetAsInt64(4);
  // The subclass holds 4, so it differs from the Real 2.5 and equals the Integer 4. Being outside
  // the direct reads costs it no correct answer.
  EXPECT_EQ(BoolText(real->Equals(sub)), "False");
  EXPECT_EQ(BoolText(integer->Equals(sub)), "True");
}

// An Integer whose last reference goes is kept for the thread's next one:
// a new Integer never shows what the one before it held, carries only its
// holder's count, and an Integer still held elsewhere or of a subclass is
// never handed out again.
TEST_F(Numbers, NewIntegersNeverShowWhatAnEarlierOneHeld) {
  // The changes cover what an earlier holder can leave behind: the flag, a fraction, the marker
  // and another number read from text.
  const std::function<void(IOCLInteger&)> changes[] = {
      [](IOCLInteger& i) { i.SetUndefined(true); },
      [](IOCLInteger& i) { i.SetValue(2.5L); },
      [](IOCLInteger& i) { i.SetValue(ZudazDatatypes::NotANumberMarker()); },
      [](IOCLInteger& i) { i.SetAsString("-12"); },
  };
  for (const auto& change : changes) {
    // The reference from Int(9) lives until the end of the statement, so each pass changes an
    // Integer and then releases it for reuse. An Integer that began as undefined is released the
    // same way on the following line.
    for (int n = 0; n < 3; ++n) change(*I(Int(9)));
    change(*I(Zudaz::TOCLAny::CreateUndefined<TOCLInteger>()));
    const Ref<IOCLAny> fresh = Int(5);
    EXPECT_EQ(Shown(fresh), "Integer 5");
    // This is a plain pointer that adds no reference, so the count of 1 expected below belongs to
    // fresh alone.
    TOCLInteger* object = ZudazDatatypes::ExactInteger(fresh.get());
    ASSERT_NE(object, nullptr);
    int64_t whole = 0;
    EXPECT_TRUE(object->GetWholeInt64(whole));
    EXPECT_EQ(whole, 5);
    EXPECT_EQ(object->GetRefCount(), 1);
    // The sum shows that the new Integer also calculates with 5, not with a number left from
    // before.
    EXPECT_EQ(Shown(fresh->GenericAdd(Int(1))), "Integer 6");
  }

  const Ref<IOCLAny> kept = Int(7);
  // The copy raises the count to 2 and reset brings it back to 1. If that release put the object
  // aside for reuse, the next Int(8) would overwrite kept.
  Ref<IOCLAny>(kept).reset();  // a release that is not the last
  const Ref<IOCLAny> other = Int(8);
  EXPECT_NE(other.get(), kept.get());
  EXPECT_EQ(kept->AsString(), "7");

  struct TCountedInteger : TOCLInteger {
    explicit TCountedInteger(int& freed) : freed_(freed) {}
    // The destructor makes the release visible from outside. The counter is held by reference, so
    // it must outlive the object.
    ~TCountedInteger() override { ++freed_; }
    int& freed_;
  };
  int freed = 0;
  Ref<IOCLAny>(static_cast<IOCLAny*>(new TCountedInteger(freed))).reset();
  // A subclass object has to be destroyed as soon as its last reference goes. Had it been kept for
  // reuse, the count would still be 0 and a later plain Integer could turn out to be of the
  // subclass.
  EXPECT_EQ(freed, 1);
}

// The accepted range is symmetric, from -2147483647 to 2147483647. -2147483648 would fit an int32,
// but it raises the same overflow as 2147483648.
TEST_F(Numbers, ThirtyTwoBitReadsRefuseTheMostNegative) {
  EXPECT_EQ(I(Int(2147483647))->AsInteger(), 2147483647);
  EXPECT_EQ(I(Int(-2147483647))->AsInteger(), -2147483647);
  for (int64_t v : {int64_t{2147483648}, int64_t{-2147483648}}) {
    try {
      I(Int(v))->AsInteger();
      ADD_FAILURE() << v;
    } catch (const EZudazException& e) {
      EXPECT_EQ(e.Message(), "integer 32 bits overflow");
    }
  }
  // The hash reads all 64 bits: any Integer can be stored in a collection.
  Ref<IOCLAny> sum = Int(2147483647)->GenericAdd(Int(1));
  EXPECT_EQ(sum->HashCode(), 2147483648u);
  EXPECT_EQ(Int(-1)->HashCode(), 0xFFFFFFFFu);  // within 32 bits: the value as before
  // Beyond 32 bits the two halves are combined by exclusive or: high half 3 and low half 5 give 6.
  // Doing the same to -1, whose halves are both 0xFFFFFFFF, would give 0, hence the separate rule
  // for values within 32 bits.
  EXPECT_EQ(Int(int64_t{3} << 32 | 5)->HashCode(), 3u ^ 5u);
}

TEST_F(Numbers, UndefinedNumbersFollowTheThreadsVersion) {
  struct Case {
    uint8_t version;
    const char* text;  // of a new Real
    bool nanValue;     // GetValue of a new Real is the marker
    const char* int64Error;  // AsInt64 of a new Integer ("" reads 0)
    const char* flaggedError;  // AsInt64 of an Integer made undefined holding 5
  } cases[] = {
      {2, "NaN", true, "NaN encountered in TOCLInteger", "undefined TOCLInteger"},
      {1, "0", false, "", ""},
  };
  for (const auto& c : cases) {
    // The values must be made and read while this object is alive, because both a new number's
    // content and the outcome of reading it depend on the version in force.
    TVersionScope version(c.version);
    Ref<IOCLReal> fresh(new TOCLReal);
    EXPECT_TRUE(fresh->IsUndefined());
    EXPECT_EQ(fresh->AsString(), c.text);
    EXPECT_EQ(std::isnan(fresh->GetValue()), c.nanValue);
    if (!c.nanValue) EXPECT_EQ(fresh->GetValue(), 0);

    Ref<IOCLInteger> integer(new TOCLInteger);
    Ref<IOCLInteger> flagged = Zudaz::TOCLAny::CreateUndefined<TOCLInteger>();
    // Storing 5 does not clear the flag, so the text stays "<undefined>". Version 1 then reads
    // such an Integer as 0, not as the 5 it holds, and version 2 raises.
    flagged->SetAsInt64(5);
    EXPECT_EQ(flagged->AsString(), "<undefined>");
    // The two Integers are undefined for different reasons, one never given a number and one
    // flagged, and version 2 reports them with different messages.
    for (const auto& [value, error] : {std::pair{integer, c.int64Error}, std::pair{flagged, c.flaggedError}}) {
      if (*error == 0) {
        EXPECT_EQ(value->AsInt64(), 0);
        continue;
      }
      try {
        value->AsInt64();
        ADD_FAILURE() << error;
      } catch (const EZudazException& e) {
        EXPECT_EQ(e.Message(), error);
      }
    }
  }
}

TEST_F(Numbers, MarkerAndHashes) {
  Ref<IOCLAny> fresh(new TOCLReal);
  // A new Real in this version holds the marker, and its hash is pinned to one fixed number.
  EXPECT_EQ(fresh->HashCode(), 0xC000FFFFu);
  EXPECT_EQ(Real(2.5L)->HashCode(), Real(2.5L)->HashCode());
  EXPECT_NE(Real(2.5L)->HashCode(), Real(3.5L)->HashCode());
  // A negative Integer hashes to its low 32 bits in two's complement, here 0xFFFFFFF9.
  EXPECT_EQ(Int(-7)->HashCode(), static_cast<uint32_t>(-7));
  // A value that stays undefined by its flag keeps the number it was given.
  Ref<IOCLReal> flagged = Zudaz::TOCLAny::CreateUndefined<TOCLReal>();
  flagged->SetValue(5);
  EXPECT_TRUE(flagged->IsUndefined());
  EXPECT_EQ(flagged->AsString(), "<undefined>");
}

// The left operand may be of either class, and "U" marks an undefined Boolean. An undefined
// operand on either side makes the answer undefined, for <> as well as for =.
TEST_F(Numbers, ComparisonsMixRealsAndIntegers) {
  struct Case {
    const char* expression;
    std::function<Ref<IOCLBoolean>()> run;
    const char* result;
  } cases[] = {
      {"1 = 1.0", [] { return Int(1)->Equals(Real(1)); }, "True"},
      {"1.0 = 1", [] { return Real(1)->Equals(Int(1)); }, "True"},
      {"1 = '1'", [] { return Int(1)->Equals(Str("1")); }, "False"},
      {"1 <> '1'", [] { return Int(1)->NotEquals(Str("1")); }, "False"},
      {"1 <> 2", [] { return Int(1)->NotEquals(Int(2)); }, "True"},
      {"2 > 1.5", [] { return Int(2)->GreaterThan(Real(1.5L)); }, "True"},
      {"2 >= 2.0", [] { return Int(2)->GreaterOrEqual(Real(2)); }, "True"},
      {"1.5 < 1", [] { return Real(1.5L)->LessThan(Int(1)); }, "False"},
      {"1 <= 1", [] { return Int(1)->LessOrEqual(Int(1)); }, "True"},
      {"undefined = 1", [] { return Ref<IOCLAny>(new TOCLReal)->Equals(Int(1)); }, "U"},
      {"1 < undefined", [] { return Int(1)->LessThan(Ref<IOCLAny>(new TOCLInteger)); }, "U"},
      {"1 <> undefined", [] { return Int(1)->NotEquals(Ref<IOCLAny>(new TOCLInteger)); }, "U"},
  };
  for (const auto& c : cases) EXPECT_EQ(BoolText(c.run()), c.result) << c.expression;
  // The results are the shared constants.
  EXPECT_EQ(Int(1)->Equals(Real(1)).get(), Zudaz::GetZudazGlobals()->GetTrue().get());
  // CompareTo answers 0 for an undefined operand, the same as for equal numbers. Code that orders
  // values must therefore look for undefined operands itself and not trust the 0.
  EXPECT_EQ(Int(1)->CompareTo(Ref<IOCLAny>(new TOCLReal)), 0);
  // Ordering and arithmetic need a number on the right and fail the cast for a String, whereas =
  // and <> in the table above answer for one without raising.
  EXPECT_THROW(Int(1)->LessThan(Str("1")), EIntfCastError);
  EXPECT_THROW(Int(1)->GenericAdd(Str("1")), EIntfCastError);
}

TEST_F(Numbers, ReadingTextKeepsTheOldValueOnFailure) {
  Ref<IOCLReal> r(new TOCLReal);
  // Blanks around the number and an exponent are accepted: -1.25e2 reads as -125.
  r->SetAsString(Sep(" -1.25e2 "));
  EXPECT_EQ(r->GetValue(), -125);
  EXPECT_THROW(r->SetAsString("1x"), EConvertError);
  EXPECT_THROW(r->SetAsString(""), EConvertError);
  // The two failed reads left -125 in place, so text has to be converted completely before
  // anything is stored.
  EXPECT_EQ(r->GetValue(), -125);
  Ref<IOCLInteger> i(new TOCLInteger);
  i->SetAsString("-42");
  EXPECT_EQ(i->AsInt64(), -42);
  // "4.2" is a readable number, but an Integer takes whole numbers from text and does not truncate
  // as SetValue followed by a read would.
  EXPECT_THROW(i->SetAsString("4.2"), EConvertError);
  EXPECT_EQ(i->AsInt64(), -42);
  // Reading text does not touch the flag.
  Ref<IOCLReal> flagged = Zudaz::TOCLAny::CreateUndefined<TOCLReal>();
  flagged->SetAsString("3");
  EXPECT_TRUE(flagged->IsUndefined());
}

// The width is a minimum: 3.14 needs four characters and is not cut to 2. A precision of 0 turns
// 2.5 into 3, unlike round, which gives 2. A precision of -1 shows 18 decimals, and 1E20 keeps its
// exponent form whatever precision is asked for.
TEST_F(Numbers, FormatPadsAndLimitsThePrecision) {
  struct Case {
    long double value;
    int width, precision;
    const char* text;
  } cases[] = {
      {3.14159L, 8, 2, "    3.14"}, {3.14159L, 2, 2, "3.14"},   {2.5L, 0, 0, "3"},
      {-0.125L, 7, 3, " -0.125"},    {1, 0, -1, "1.000000000000000000"}, {1e20L, 0, 2, "1E20"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(R(Real(c.value))->format(I(Int(c.width)), I(Int(c.precision)))->AsString(), Sep(c.text)) << c.text;
}

TEST_F(Numbers, JSONForms) {
  // The JSON texts are compared without Sep, since a JSON number has a point as its separator
  // whatever the display uses.
  EXPECT_EQ(Real(2.5L)->AsJSON(), "2.5");
  EXPECT_EQ(Real(0.000001L)->AsJSON(), "1E-6");
  EXPECT_EQ(Int(-3)->AsJSON(), "-3");
  EXPECT_EQ(Real(2.5L)->AsJSONValue()->GetValueType(), jt_number);
  // 1e400 is finite in extended precision but above the range of a double, which ends near
  // 1.8E308. It is written as an object naming its type and the text INF, because JSON has no
  // number for infinity.
  Ref<IJSONValue> inf = Real(1e400L)->AsJSONValue();
  ASSERT_EQ(inf->GetValueType(), jt_object);
  Ref<IJSONObject> object = Supports<IJSONObject>(inf);
  EXPECT_EQ(object->GetString("#type"), "Real");
  EXPECT_EQ(object->GetString("#value"), "INF");
  TJSONEncoder e;
  e.BeginObject();
  Int(7)->WriteJSON(e, "n");
  Real(0.5L)->WriteJSON(e, "x");
  e.EndObject();
  EXPECT_EQ(e.GetText(), "{\"n\":7, \"x\":0.5}");
  // Under strict numbers an undefined Integer has no number to write.
  Ref<IOCLAny> undefinedInteger(new TOCLInteger);
  EXPECT_THROW(undefinedInteger->AsJSON(), EZudazException);
}

TEST_F(Numbers, DeclaredMethodsRunThroughTheirBodies) {
  Ref<IZudazType> integer = ZudazTypeVariables().Integer;
  ASSERT_TRUE(integer);
  EXPECT_EQ(integer->GetParent().get(), ZudazTypeVariables().Real.get());
  EXPECT_TRUE(integer->IsNumeric());
  EXPECT_EQ(integer->GetClassName(), "TOCLInteger");
  // The first argument is the width and the second the precision, so 2 becomes "2.000" with three
  // blanks before it to fill 8 characters.
  Ref<IZudazList> args(new TZudazList);
  args->Add(Int(8));
  args->Add(Int(3));
  // format is Real's, found through the parent.
  Ref<IOCLAny> formatted = Real(2)->InvokeMethod(integer->FindMethod("format")->GetBody(), args);
  EXPECT_EQ(formatted->AsString(), Sep("   2.000"));
  Ref<IZudazList> exponent(new TZudazList);
  // The exponent is an Integer given to a Real parameter. It passes because an Integer has the
  // Real interface too.
  exponent->Add(Int(3));
  EXPECT_EQ(Int(2)->InvokeMethod(integer->FindMethod("power")->GetBody(), exponent)->AsString(), "8");
  EXPECT_EQ(Int(66)->InvokeMethod(integer->FindMethod("to_chr")->GetBody(), args)->AsString(), "B");
  // A body given a value without the parameter's interface fails the cast.
  Ref<IZudazList> wrong(new TZudazList);
  wrong->Add(Str("3"));
  // The lookup of the method succeeds and the failure comes from running its body, where the
  // String is cast to the parameter's interface.
  EXPECT_THROW(Int(2)->InvokeMethod(integer->FindMethod("power")->GetBody(), wrong), EIntfCastError);
  Ref<IZudazType> real = ZudazTypeVariables().Real;
  // The count covers what Real itself declares. Its parent Any has seven methods, which are
  // reached through the parent and are not included in the 4.
  EXPECT_EQ(real->MethodCount(), 4);
  EXPECT_EQ(real->GetParent().get(), ZudazTypeVariables().Any.get());
  EXPECT_EQ(Real(1)->GetZudazType().get(), real.get());
}

}  // namespace
}  // namespace zudaz_engine_test
