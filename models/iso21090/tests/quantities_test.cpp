// The quantity rules: QTY's abstract operations, INT, REAL, MO and CO
// arithmetic with the runtime numbers' errors, absent operands, and what a
// result keeps of its operands.
#include <cstdint>
#include <limits>

#include "fixture.h"
#include "iso21090/TED.h"
#include "iso21090/TIVL_REAL.h"
#include "iso21090/TRTO.h"
#include "iso21090/TSequence_REAL_.h"
#include "values.h"

namespace {

using namespace iso_test;
using IsoQuantities = IsoRegistered;
using Call = std::function<Ref<IOCLAny>()>;

// One row for Check. Results and failures share the expected field because Outcome turns both into
// text.
struct Case {
  const char* what;
  // Held as a function so that a raise happens inside Outcome, where it becomes text, and not
  // while the table is built.
  Call call;
  std::string expected;  // Describe of the result, or the raised message
};

// Uses EXPECT, so a wrong row is reported with its name and the remaining rows still run.
void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(Outcome(c.call), c.expected) << c.what;
}

// A value of the class without a number: undefined values hold none.
template <class T>
Ref<T> Undefined() {
  // The object has the class T but carries only the error text. Operations see it as a value
  // without a number, so they report an absent value and the text "no reading" does not appear.
  return Supports<T>(TOCLAny::CreateWithError(T::kRuntimeClass, "no reading"));
}

TEST_F(IsoQuantities, QtyOperationsAreAbstractWhateverTheOperands) {
  // Four receivers hold numbers and two are bare objects, to show that having a number makes no
  // difference to the inherited operations.
  const Ref<TQTY> receivers[] = {INT(1), REAL(1), MO(1, "EUR"), CO(Code("A"), 1), Ref<TRTO>(new TRTO),
                                 Ref<TQTY>(new TQTY)};
  // The null and the bare TQTY would trip a check of the operands; getting the abstract message
  // for them too shows that the operations raise before looking at the argument.
  const Ref<TQTY> arguments[] = {INT(2), REAL(2), nullptr, Ref<TQTY>(new TQTY)};
  for (const Ref<TQTY>& q : receivers) {
    for (const Ref<TQTY>& other : arguments) {
      // Names the receiver's class only, since the argument may be null. The table runs 6
      // receivers x 4 arguments x 8 operations, 192 calls.
      SCOPED_TRACE(q->RuntimeClass()->name);
      // The lambdas capture q and other by reference, which holds because Check runs the table
      // within the same pass of the loop. The messages say QTY for each class: arithmetic that
      // works has typed names such as opPLUS_INT, and a call through the general operator does not
      // reach it.
      const std::vector<Case> cases = {
          {"lt", [&]() -> Ref<IOCLAny> { return q->opLT(other); }, "QTY.lt(QTY) is abstract"},
          {"le", [&]() -> Ref<IOCLAny> { return q->opLE(other); }, "QTY.le(QTY) is abstract"},
          {"ge", [&]() -> Ref<IOCLAny> { return q->opGE(other); }, "QTY.ge(QTY) is abstract"},
          {"gt", [&]() -> Ref<IOCLAny> { return q->opGT(other); }, "QTY.gt(QTY) is abstract"},
          {"minus", [&]() -> Ref<IOCLAny> { return q->opMINUS(other); }, "QTY.minus(QTY) is abstract"},
          {"plus", [&]() -> Ref<IOCLAny> { return q->opPLUS(other); }, "QTY.plus(QTY) is abstract"},
          {"comparable", [&]() -> Ref<IOCLAny> { return q->comparable(other); }, "QTY.comparable(QTY) is abstract"},
          {"isDifference", [&]() -> Ref<IOCLAny> { return q->isDifference(other); },
           "QTY.isDifference(QTY) is abstract"},
      };
      Check(cases);
    }
  }
}

TEST_F(IsoQuantities, IntegerArithmetic) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  // The limits of 64 bits drive the wrapping rows: the highest plus 1 is the lowest, and 2^62 x 4
  // = 2^64 leaves 0.
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // Dividing gives a REAL even when it comes out even, and a zero divisor raises a floating point
  // error, with a different one for 0 / 0. The integer pair opDIV and opMOD truncates toward zero:
  // -9 div 4 is -2, leaving -9 + 8 = -1, and 7 div -2 is -3, leaving 7 - 6 = 1. The lowest number
  // by -1 has no 64-bit result and must wrap; C++ leaves that plain division undefined, so it
  // needs care in any change.
  Check({
      {"plus", [] { return INT(7)->opPLUS_INT(INT(2)); }, "INT 9"},
      {"plus wraps", [] { return INT(kMax)->opPLUS_INT(INT(1)); }, "INT " + std::to_string(kMin)},
      {"minus", [] { return INT(3)->opMINUS_INT(INT(5)); }, "INT -2"},
      {"minus wraps", [] { return INT(kMin)->opMINUS_INT(INT(1)); }, "INT " + std::to_string(kMax)},
      {"times", [] { return INT(-4)->opMULTIPLY(INT(3)); }, "INT -12"},
      {"times wraps", [] { return INT(int64_t{1} << 62)->opMULTIPLY(INT(4)); }, "INT 0"},
      {"divide is real", [] { return INT(7)->opDIVIDE_INT(INT(2)); }, "REAL 3.5"},
      {"an exact divide is still real", [] { return INT(8)->opDIVIDE_INT(INT(4)); }, "REAL 2"},
      {"divide by REAL", [] { return INT(9)->opDIVIDE_REAL(REAL(2)); }, "REAL 4.5"},
      {"divide by 0", [] { return INT(1)->opDIVIDE_INT(INT(0)); }, "Floating point division by zero"},
      {"divide by REAL 0", [] { return INT(1)->opDIVIDE_REAL(REAL(0)); }, "Floating point division by zero"},
      {"0 / 0", [] { return INT(0)->opDIVIDE_INT(INT(0)); }, "Invalid floating point operation"},
      {"div truncates", [] { return INT(-9)->opDIV(INT(4)); }, "INT -2"},
      {"div by a negative", [] { return INT(7)->opDIV(INT(-2)); }, "INT -3"},
      {"mod has the receiver's sign", [] { return INT(-9)->opMOD(INT(4)); }, "INT -1"},
      {"mod by a negative", [] { return INT(7)->opMOD(INT(-2)); }, "INT 1"},
      {"div lowest by -1 wraps", [] { return INT(kMin)->opDIV(INT(-1)); }, "INT " + std::to_string(kMin)},
      {"div by 0", [] { return INT(5)->opDIV(INT(0)); }, "Division by zero"},
      {"mod by 0", [] { return INT(5)->opMOD(INT(0)); }, "Division by zero"},
      {"abs", [] { return INT(-5)->abs(); }, "INT 5"},
      {"min", [] { return INT(3)->min(INT(-2)); }, "INT -2"},
      {"max", [] { return INT(3)->max(INT(-2)); }, "INT 3"},
  });
}

TEST_F(IsoQuantities, RealArithmeticInEveryOverload) {
  // Plain runtime numbers, not REAL and INT, for the overloads named Real and Integer. A quarter
  // is exact in binary, so the expected texts need no rounding.
  const Ref<IOCLReal> quarter = TOCLReal::Create(0.25L);
  const Ref<IOCLInteger> two = TOCLInteger::Create(2);
  // The two literals of 1e4000 need a long double wider than 64 bits; their product, 1e8000, is
  // beyond the 80-bit format too and must raise instead of giving infinity. Rounding takes the
  // even neighbour at a half, so 0.5 gives 0 while 1.5 and 2.5 both give 2. Ceiling and floor
  // answer within 32 bits and raise at 3e9, past 2147483647, whereas round reaches 3e12. Mixed min
  // and max still answer a REAL, so the greater of 2.5 and INT 3 is REAL 3.
  Check({
      {"plus REAL", [] { return REAL(1.5L)->opPLUS_REAL(REAL(2)); }, "REAL 3.5"},
      {"plus Real", [&] { return REAL(1.5L)->opPLUS_Real(quarter); }, "REAL 1.75"},
      {"plus INT", [] { return REAL(2.5L)->opPLUS_INT(INT(1)); }, "REAL 3.5"},
      {"plus Integer", [&] { return REAL(1.5L)->opPLUS_Integer(two); }, "REAL 3.5"},
      {"minus REAL", [] { return REAL(1)->opMINUS_REAL(REAL(2.5L)); }, "REAL -1.5"},
      {"minus Real", [&] { return REAL(1)->opMINUS_Real(quarter); }, "REAL 0.75"},
      {"minus INT", [] { return REAL(1)->opMINUS_INT(INT(3)); }, "REAL -2"},
      {"minus Integer", [&] { return REAL(1)->opMINUS_Integer(two); }, "REAL -1"},
      {"times REAL", [] { return REAL(1.5L)->opMULTIPLY_REAL(REAL(-2)); }, "REAL -3"},
      {"times Real", [&] { return REAL(2)->opMULTIPLY_Real(quarter); }, "REAL 0.5"},
      {"times INT", [] { return REAL(1.5L)->opMULTIPLY_INT(INT(4)); }, "REAL 6"},
      {"times Integer", [&] { return REAL(1.5L)->opMULTIPLY_Integer(two); }, "REAL 3"},
      {"divide REAL", [] { return REAL(1)->opDIVIDE_REAL(REAL(4)); }, "REAL 0.25"},
      {"divide Real", [&] { return REAL(1)->opDIVIDE_Real(quarter); }, "REAL 4"},
      {"divide INT", [] { return REAL(3)->opDIVIDE_INT(INT(2)); }, "REAL 1.5"},
      {"divide Integer", [&] { return REAL(3)->opDIVIDE_Integer(two); }, "REAL 1.5"},
      {"divide by REAL 0", [] { return REAL(1)->opDIVIDE_REAL(REAL(0)); }, "Floating point division by zero"},
      {"divide by INT 0", [] { return REAL(1)->opDIVIDE_INT(INT(0)); }, "Floating point division by zero"},
      {"divide by Integer 0", [] { return REAL(1)->opDIVIDE_Integer(TOCLInteger::Create(0)); },
       "Floating point division by zero"},
      {"0 / 0", [] { return REAL(0)->opDIVIDE_REAL(REAL(0)); }, "Invalid floating point operation"},
      {"overflow", [] { return REAL(1e4000L)->opMULTIPLY_REAL(REAL(1e4000L)); }, "Floating point overflow"},
      {"min REAL", [] { return REAL(2.5L)->min_REAL(REAL(-1)); }, "REAL -1"},
      {"min INT", [] { return REAL(2.5L)->min_INT(INT(3)); }, "REAL 2.5"},
      {"max REAL", [] { return REAL(2.5L)->max_REAL(REAL(-1)); }, "REAL 2.5"},
      {"max INT", [] { return REAL(2.5L)->max_INT(INT(3)); }, "REAL 3"},
      {"negate", [] { return REAL(2.5L)->opMINUS_none(); }, "REAL -2.5"},
      {"abs", [] { return REAL(-2.5L)->abs(); }, "REAL 2.5"},
      {"ceiling", [] { return REAL(-1.5L)->ceiling(); }, "INT -1"},
      {"floor", [] { return REAL(-1.5L)->floor(); }, "INT -2"},
      {"ceiling past 32 bits", [] { return REAL(3e9L)->ceiling(); }, "Invalid floating point operation"},
      {"floor past 32 bits", [] { return REAL(-3e9L)->floor(); }, "Invalid floating point operation"},
      {"round half to even 0.5", [] { return REAL(0.5L)->round(); }, "INT 0"},
      {"round half to even 1.5", [] { return REAL(1.5L)->round(); }, "INT 2"},
      {"round half to even 2.5", [] { return REAL(2.5L)->round(); }, "INT 2"},
      {"round half to even -2.5", [] { return REAL(-2.5L)->round(); }, "INT -2"},
      {"round -2.6", [] { return REAL(-2.6L)->round(); }, "INT -3"},
      {"round in 64 bits", [] { return REAL(3e12L)->round(); }, "INT 3000000000000"},
      {"inverted", [] { return REAL(4)->inverted(); }, "REAL 0.25"},
      {"inverted 0", [] { return REAL(0)->inverted(); }, "Floating point division by zero"},
      {"power", [] { return REAL(2)->power(REAL(10)); }, "REAL 1024"},
      {"power of a half", [] { return REAL(4)->power(REAL(0.5L)); }, "REAL 2"},
      {"power 0", [] { return REAL(7)->power(REAL(0)); }, "REAL 1"},
  });
}

// Comparisons answer the runtime's own shared Booleans, never unknown.
TEST_F(IsoQuantities, RealComparisonsAnswerTheSharedBooleans) {
  // The answers are computed as the table is built, so a comparison that raised would stop the
  // test before the first check.
  struct Compare {
    const char* what;
    Ref<IOCLBoolean> answer;
    bool expected;
  } cases[] = {
      {"1.5 < Integer 2", REAL(1.5L)->opLT_Integer(TOCLInteger::Create(2)), true},
      {"2.5 < INT 3", REAL(2.5L)->opLT_INT(INT(3)), true},
      {"2.5 < REAL 2.5", REAL(2.5L)->opLT_REAL(REAL(2.5L)), false},
      {"2.5 < Real 3", REAL(2.5L)->opLT_Real(TOCLReal::Create(3)), true},
      {"3 <= Integer 3", REAL(3)->opLE_Integer(TOCLInteger::Create(3)), true},
      {"3 <= INT 2", REAL(3)->opLE_INT(INT(2)), false},
      {"3 <= REAL 3", REAL(3)->opLE_REAL(REAL(3)), true},
      {"3 <= Real 2.9", REAL(3)->opLE_Real(TOCLReal::Create(2.9L)), false},
      {"3 >= REAL 4", REAL(3)->opGE_REAL(REAL(4)), false},
      {"3 >= INT 3", REAL(3)->opGE_INT(INT(3)), true},
      {"3 >= Real 2", REAL(3)->opGE_Real(TOCLReal::Create(2)), true},
      {"3 >= Integer 4", REAL(3)->opGE_Integer(TOCLInteger::Create(4)), false},
      {"3 > REAL 3", REAL(3)->opGT_REAL(REAL(3)), false},
      {"3 > INT 2", REAL(3)->opGT_INT(INT(2)), true},
      {"3 > Real 2.5", REAL(3)->opGT_Real(TOCLReal::Create(2.5L)), true},
      {"-1 > Integer 0", REAL(-1)->opGT_Integer(TOCLInteger::Create(0)), false},
  };
  // Compares objects: each answer must be the shared Boolean itself, and a new one of equal value
  // would fail. Equal operands such as 3 and 3 separate the strict operators from the inclusive
  // ones.
  for (const Compare& c : cases) EXPECT_EQ(c.answer, TOCLBoolean::FromBoolean(c.expected)) << c.what;
}

TEST_F(IsoQuantities, MoneyKeepsTheReceiversCurrency) {
  // The numbers are combined as they stand, with no conversion and no check that the currencies
  // agree: 12 EUR plus 4 USD is 16 in the receiver's EUR, and 16 USD the other way round. Min and
  // max follow the same rule, so the smaller of 5 USD and 3 EUR is 3 USD, the argument's number
  // under the receiver's currency. A receiver without a currency gives a result without one, even
  // if the argument has one.
  Check({
      {"plus", [] { return MO(12, "EUR")->opPLUS_MO(MO(4, "USD")); }, "MO 16 EUR"},
      {"plus the other way", [] { return MO(4, "USD")->opPLUS_MO(MO(12, "EUR")); }, "MO 16 USD"},
      {"minus", [] { return MO(5, "USD")->opMINUS_MO(MO(3, "EUR")); }, "MO 2 USD"},
      {"times", [] { return MO(2.5L, "EUR")->opMULTIPLY(REAL(4)); }, "MO 10 EUR"},
      {"divide", [] { return MO(10, "USD")->opDIVIDE(REAL(4)); }, "MO 2.5 USD"},
      {"divide by 0", [] { return MO(10, "USD")->opDIVIDE(REAL(0)); }, "Floating point division by zero"},
      {"min is the smaller", [] { return MO(5, "USD")->min(MO(3, "EUR")); }, "MO 3 USD"},
      {"max is the greater", [] { return MO(5, "USD")->max(MO(3, "EUR")); }, "MO 5 USD"},
      {"min of the other order", [] { return MO(3, "USD")->min(MO(5, "EUR")); }, "MO 3 USD"},
      {"max of the other order", [] { return MO(3, "USD")->max(MO(5, "EUR")); }, "MO 5 USD"},
      {"no currency",
       [] { return TMO::CreateValued(nullptr, TOCLReal::Create(1))->opPLUS_MO(MO(2, "EUR")); }, "MO 3 absent"},
  });
  // The currency is the receiver's very object.
  const Ref<TMO> euros = MO(12, "EUR");
  // The result refers to the same currency object as the receiver and holds no copy of it.
  EXPECT_EQ(euros->opPLUS_MO(MO(4, "USD"))->Getcurrency(), euros->Getcurrency());
  // The argument wins with 40, yet the currency is still the receiver's, so max builds a value
  // instead of choosing an operand.
  EXPECT_EQ(euros->max(MO(40, "USD"))->Getcurrency(), euros->Getcurrency());
}

TEST_F(IsoQuantities, CodedOrdinalsKeepTheReceiversCode) {
  // The codes are kept in variables so that the last check can compare the very object.
  const Ref<TCD> a = Code("A"), b = Code("B");
  // Each result joins the receiver's code to the computed number, so the greater of A 2 and B 7 is
  // A 7, a pair that neither operand held. Differences may go below zero, as 2 - 7 = -5 does.
  Check({
      {"max", [&] { return CO(a, 2)->max(CO(b, 7)); }, "CO A 7"},
      {"min", [&] { return CO(a, 2)->min(CO(b, 7)); }, "CO A 2"},
      {"min takes the other number", [&] { return CO(a, 3)->min(CO(b, 1)); }, "CO A 1"},
      {"plus", [&] { return CO(a, 3)->opPLUS_CO(CO(b, 1)); }, "CO A 4"},
      {"minus", [&] { return CO(a, 2)->opMINUS_CO(CO(b, 7)); }, "CO A -5"},
  });
  // The code is carried over by reference, so the result and its receiver share one descriptor.
  EXPECT_EQ(CO(a, 2)->max(CO(b, 7))->Getcode(), a);
}

// Every operation names itself when the receiver or the argument has no
// number, and makes no value.
TEST_F(IsoQuantities, AbsentOperandsRaiseNamingTheOperation) {
  // Four receivers without a number. The money and the ordinal below still have a currency and a
  // code, which shows that these do not stand in for the missing number.
  const Ref<TINT> noInt(new TINT);
  const Ref<TREAL> noReal(new TREAL);
  const Ref<TMO> noMoney = TMO::CreateValued(TOCLString::Create("EUR"), nullptr);
  const Ref<TCO> noOrdinal = TCO::CreateValued(Code("A"), nullptr);
  // Three wordings tell the cases apart: the receiver has no number, "value is absent"; the
  // argument is null, "argument is absent"; the argument is there but holds no number, "argument's
  // value is absent". The name before them is the operation's and not the overload's, so
  // INT.divide also covers a REAL divisor and REAL.lt an Integer operand. Plain Real and Integer
  // arguments are tried as null here.
  Check({
      {"INT receiver", [&] { return noInt->opPLUS_INT(INT(1)); }, "INT.plus: value is absent"},
      {"INT argument", [] { return INT(1)->opPLUS_INT(nullptr); }, "INT.plus: argument is absent"},
      {"INT argument's number", [&] { return INT(1)->opMINUS_INT(noInt); }, "INT.minus: argument's value is absent"},
      {"undefined INT", [] { return INT(1)->opDIV(Undefined<TINT>()); }, "INT.div: argument's value is absent"},
      {"INT abs", [&] { return noInt->abs(); }, "INT.abs: value is absent"},
      {"INT divide by REAL", [&] { return INT(1)->opDIVIDE_REAL(noReal); },
       "INT.divide: argument's value is absent"},
      {"REAL receiver", [&] { return noReal->opPLUS_REAL(REAL(1)); }, "REAL.plus: value is absent"},
      {"REAL Real argument", [] { return REAL(1)->opDIVIDE_Real(nullptr); }, "REAL.divide: argument is absent"},
      {"REAL Integer argument", [] { return REAL(1)->opLT_Integer(nullptr); }, "REAL.lt: argument is absent"},
      {"REAL INT argument", [&] { return REAL(1)->opGE_INT(noInt); }, "REAL.ge: argument's value is absent"},
      {"REAL round", [&] { return noReal->round(); }, "REAL.round: value is absent"},
      {"REAL negate", [&] { return noReal->opMINUS_none(); }, "REAL.negate: value is absent"},
      {"REAL power", [] { return REAL(2)->power(Undefined<TREAL>()); }, "REAL.power: argument's value is absent"},
      {"MO receiver", [&] { return noMoney->opPLUS_MO(MO(1, "EUR")); }, "MO.plus: value is absent"},
      {"MO argument", [] { return MO(1, "EUR")->opDIVIDE(nullptr); }, "MO.divide: argument is absent"},
      {"MO argument's number", [&] { return MO(1, "EUR")->min(noMoney); }, "MO.min: argument's value is absent"},
      {"CO receiver", [&] { return noOrdinal->max(CO(Code("B"), 1)); }, "CO.max: value is absent"},
      {"CO argument's number", [&] { return CO(Code("B"), 1)->opPLUS_CO(noOrdinal); },
       "CO.plus: argument's value is absent"},
  });
}

// A result is made from numbers alone: the operands' nullFlavor, QTY
// properties and undefinedness stay behind.
TEST_F(IsoQuantities, ResultsCarryNothingButTheirNumber) {
  // Sets the properties in place: the parameter is another Ref to the caller's object, so the
  // operands in the variables below are changed themselves.
  auto decorated = [](Ref<TQTY> q) {
    q->SetnullFlavor(TOCLString::Create("UNK"));
    q->SetflavorId(TOCLString::Create("INT.POS"));
    q->SetoriginalText(Ref<TED>(new TED));
    q->Setexpression(Ref<TED>(new TED));
    q->Setuncertainty(INT(1));
    q->SetuncertaintyType(TOCLString::Create("N"));
    return q;
  };
  const Ref<TINT> i = INT(4), j = INT(3);
  const Ref<TREAL> r = REAL(1.5L);
  const Ref<TMO> m = MO(2, "EUR");
  const Ref<TCO> c = CO(Code("A"), 2);
  // Must run before the results are made, for only then can a property be carried over and be
  // noticed. Converting each Ref to TQTY lets one loop take the four classes.
  for (const Ref<TQTY>& q : {Ref<TQTY>(i), Ref<TQTY>(j), Ref<TQTY>(r), Ref<TQTY>(m), Ref<TQTY>(c)}) decorated(q);
  // Takes in a change of type (divide and floor), a single operand (negate) and one object used as
  // both operands. The last matters for max: m->max(m) must come back without the nullFlavor that
  // m carries, so it cannot be m itself.
  const Ref<TQTY> results[] = {i->opPLUS_INT(j), i->opDIVIDE_INT(j), i->max(j), r->opMULTIPLY_INT(i), r->floor(),
                               r->opMINUS_none(), m->opMULTIPLY(r), m->max(m), c->opPLUS_CO(c)};
  for (const Ref<TQTY>& q : results) {
    // The trace shows the result's class and number, which tells the operations apart when a
    // property has leaked.
    SCOPED_TRACE(Describe(q));
    EXPECT_FALSE(q->GetnullFlavor());
    EXPECT_FALSE(q->GetflavorId());
    EXPECT_FALSE(q->GetoriginalText());
    EXPECT_FALSE(q->Getexpression());
    EXPECT_FALSE(q->Getuncertainty());
    EXPECT_FALSE(q->GetuncertaintyType());
    // No operand was given an uncertain range, so this one asks only that the operations do not
    // make one up.
    EXPECT_FALSE(q->GetuncertainRange());
  }
  // The operands are left as they were.
  EXPECT_EQ(Describe(i), "INT 4");
  // The operand still has its nullFlavor, so the properties were left behind by the result and not
  // cleared from the source.
  EXPECT_TRUE(i->GetnullFlavor());
}

TEST_F(IsoQuantities, ToIntervalHoldsTheRealItselfOpenBelow) {
  const Ref<TREAL> r = REAL(2.5L);
  const Ref<TIVL_REAL> interval = r->toInterval();
  // Both bounds are the REAL itself, so a later change to r shows at both ends.
  EXPECT_EQ(interval->Getlow(), r);
  EXPECT_EQ(interval->Gethigh(), r);
  // The low end is open and the high end closed, (2.5, 2.5], unlike the toInterval of PQ, which
  // closes both. Code that treats the two alike must allow for this.
  EXPECT_EQ(interval->GetlowClosed(), TOCLBoolean::FromBoolean(false));
  EXPECT_EQ(interval->GethighClosed(), TOCLBoolean::FromBoolean(true));
  EXPECT_FALSE(interval->Getany());
  EXPECT_FALSE(interval->Getwidth());
  // Each call builds a new interval around the same REAL, so setting a field on one leaves the
  // others as they are.
  EXPECT_NE(r->toInterval(), interval);
}

// Equality is identity, and the quantities have no order to sort by.
TEST_F(IsoQuantities, IdentityEqualityAndNoSortOrder) {
  // Equal numbers in two objects, so that equality of value and identity give different answers.
  const Ref<TREAL> a = REAL(2.5L), b = REAL(2.5L);
  EXPECT_FALSE(a->isEqual(Ref<IOCLAny>(b)));
  EXPECT_TRUE(a->isEqual(Ref<IOCLAny>(a)));
  // The ISO form of the comparison follows identity too and wraps the shared false in a BL.
  EXPECT_EQ(a->equals(b)->Getvalue(), TOCLBoolean::FromBoolean(false));
  Ref<TSequence_REAL_> reals(new TSequence_REAL_);
  // Added in falling order, so that sorting would have work to do; the sort raises because REAL
  // offers no order, although its typed comparisons such as opLT_REAL do work.
  reals->Add(REAL(2));
  reals->Add(REAL(1));
  EXPECT_EQ(Outcome([&]() -> Ref<IOCLAny> { return reals->sort(); }), "Data type can't be sorted.");
}

}  // namespace
