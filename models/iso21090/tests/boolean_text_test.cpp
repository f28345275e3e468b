// BL around the runtime Booleans outside their truth tables, and ST's string
// operations: what the results share with the receiver, the runtime's
// conversions and errors, and absent operands. TEL's canonical form.
#include <cmath>

#include "fixture.h"
#include "iso21090/TSC.h"
#include "iso21090/TTEL.h"
#include "values.h"
#include "zudaz/runtime/registry.h"

namespace {

using namespace iso_test;
using IsoText = IsoRegistered;

// Wraps the runtime Boolean for v in a new BL. The runtime shares its Booleans, so the tests
// compare Getvalue() with FromBoolean or FromExtendedBoolean by pointer.
Ref<TBL> BL(TRTTIExtendedBoolean v) { return TBL::CreateValued(TOCLBoolean::FromExtendedBoolean(v)); }

// A BL that exists but holds no Boolean is accepted as the right operand. A null argument is
// another case and raises, as BLWithoutALeftValueOrArgumentRaises shows.
TEST_F(IsoText, ARightBLWithoutValueGivesADefinedBLOfTheUndefinedBoolean) {
  const Ref<TBL> empty(new TBL);
  // The missing value wins even where the left side alone would settle the table: false AND, true
  // OR and false IMPLIES all end in the undefined Boolean here.
  for (TRTTIExtendedBoolean left : {rtti_false, rtti_true, rtti_unknown}) {
    SCOPED_TRACE(left);
    for (const Ref<TBL>& result : {BL(left)->opAND(empty), BL(left)->opOR(empty), BL(left)->opXOR(empty),
                                   BL(left)->opIMPLIES(empty)}) {
      // Two levels are checked: the BL itself is defined, while the Boolean inside it is
      // undefined. Code that asks only the BL's GetunDefined() does not notice the missing
      // operand.
      EXPECT_FALSE(result->GetunDefined());
      // An assertion that ends the test, because the lines after it go through the held Boolean.
      ASSERT_EQ(result->Getvalue(), OCLUndefinedBoolean());
      EXPECT_TRUE(result->Getvalue()->GetunDefined());
      // The undefined Boolean carries no message, so the result does not tell which operand lacked
      // its value.
      EXPECT_EQ(result->Getvalue()->GetExceptionMessage(), "");
      EXPECT_EQ(result->Getvalue()->GetasExtendedBoolean(), rtti_unknown);
    }
  }
  // Taking part again, it counts as unknown and the table answers defined.
  const Ref<TBL> undefined = BL(rtti_true)->opAND(empty);
  // Traced: unknown OR true is true, unknown AND false is false, and NOT unknown stays unknown. An
  // undefined result in the middle of an expression therefore does not spoil operations that the
  // other operand decides.
  EXPECT_EQ(undefined->opOR(BL(rtti_true))->Getvalue(), TOCLBoolean::FromBoolean(true));
  EXPECT_EQ(undefined->opAND(BL(rtti_false))->Getvalue(), TOCLBoolean::FromBoolean(false));
  EXPECT_EQ(undefined->opNOT()->Getvalue(), TOCLBoolean::FromExtendedBoolean(rtti_unknown));
}

TEST_F(IsoText, BLCarriesNoNullFlavorAndComparesByIdentity) {
  const Ref<TBL> flagged = BL(rtti_true);
  // Both inherited properties are set on the receiver alone. A result made by copying the receiver
  // would carry them along and fail the checks below.
  flagged->SetnullFlavor(TOCLString::Create("NI"));
  flagged->SetflavorId(TOCLString::Create("BL.NONNULL"));
  const Ref<TBL> result = flagged->opAND(BL(rtti_true));
  EXPECT_EQ(result->Getvalue(), TOCLBoolean::FromBoolean(true));
  EXPECT_FALSE(result->GetnullFlavor());
  EXPECT_FALSE(result->GetflavorId());
  EXPECT_FALSE(flagged->opNOT()->GetnullFlavor());
  // Two results hold the one shared true, yet are two values.
  const Ref<TBL> again = flagged->opAND(BL(rtti_true));
  EXPECT_NE(again, result);
  EXPECT_EQ(again->Getvalue(), result->Getvalue());
  // _EQ_ compares the BL objects and not the Booleans they hold: two BLs holding true answer
  // false. To compare truth values, compare Getvalue().
  EXPECT_EQ(result->_EQ_(Ref<IOCLAny>(again)), TOCLBoolean::FromBoolean(false));
  EXPECT_EQ(result->_EQ_(Ref<IOCLAny>(result)), TOCLBoolean::FromBoolean(true));
  // asBoolean is the held Boolean itself, absent when none is held.
  EXPECT_EQ(result->asBoolean(), result->Getvalue());
  EXPECT_FALSE(Ref<TBL>(new TBL)->asBoolean());
}

TEST_F(IsoText, BLWithoutALeftValueOrArgumentRaises) {
  const Ref<TBL> empty(new TBL);
  // The calls are wrapped in lambdas so that none of them raises while the table is built. Outcome
  // runs each one and gives back the error text to compare.
  const std::function<Ref<IOCLAny>()> calls[] = {
      [&] { return empty->opAND(BL(rtti_true)); }, [&] { return empty->opOR(BL(rtti_true)); },
      [&] { return empty->opXOR(BL(rtti_true)); }, [&] { return empty->opIMPLIES(BL(rtti_true)); },
      [&] { return empty->opNOT(); },              [] { return BL(rtti_true)->opAND(nullptr); },
      [] { return BL(rtti_true)->opIMPLIES(nullptr); },
  };
  // Entry i is the text for calls[i]. The loop counts calls only, so a new call needs its text at
  // the same position here. The messages tell a receiver without a value from a null argument.
  const char* expected[] = {"BL.and: value is absent",     "BL.or: value is absent",
                            "BL.xor: value is absent",     "BL.implies: value is absent",
                            "BL.not: value is absent",     "BL.and: argument is absent",
                            "BL.implies: argument is absent"};
  for (size_t i = 0; i < std::size(calls); ++i) EXPECT_EQ(Outcome(calls[i]), expected[i]);
}

TEST_F(IsoText, StringOperations) {
  const Ref<TST> hospital = ST("hospital");
  // An ST without a value is not the same as ST(""), whose value is an empty text: concat accepts
  // ST("") and raises for this one. mediaType needs no value and still answers.
  const Ref<TST> empty(new TST);
  // Positions count from 1 and both bounds belong to the result: 3 to 5 of "hospital" is "spi".
  // The length is upper - lower + 1 and is fixed before the start is moved up to 1, so 0 to 3
  // gives four characters, "hosp", and -1 to 2 gives "abcd". A length running past the end is cut,
  // and reversed bounds or a start beyond the end give an empty ST.
  struct Case {
    const char* what;
    std::function<Ref<IOCLAny>()> call;
    // What Outcome makes of the call: class name and value for an ISO value ("ST abcd"), the bare
    // text for a runtime value ("8"), or the message of the error raised.
    std::string expected;
  } cases[] = {
      {"size", [&] { return hospital->size(); }, "8"},
      {"concat", [&] { return ST("ab")->concat(ST("cd")); }, "ST abcd"},
      {"concat empty text", [&] { return ST("ab")->concat(ST("")); }, "ST ab"},
      {"substring", [&] { return hospital->substring(INT(3), INT(5)); }, "ST spi"},
      {"substring from 0", [&] { return hospital->substring(INT(0), INT(3)); }, "ST hosp"},
      {"substring from -1", [&] { return ST("abcdef")->substring(INT(-1), INT(2)); }, "ST abcd"},
      {"substring past the end", [&] { return ST("abcdef")->substring(INT(5), INT(10)); }, "ST ef"},
      {"substring reversed", [&] { return ST("abcdef")->substring(INT(4), INT(3)); }, "ST "},
      {"substring beyond", [&] { return ST("abcdef")->substring(INT(7), INT(9)); }, "ST "},
      {"toInteger", [] { return ST("-17")->toInteger(); }, "INT -17"},
      {"toInteger of a fraction", [] { return ST("4.2")->toInteger(); }, "'4.2' is not a valid integer value"},
      {"toReal", [] { return ST("2.5")->toReal(); }, "REAL 2.5"},
      {"toReal INF", [] { return ST("INF")->toReal(); }, "REAL INF"},
      {"toReal -INF", [] { return ST("-INF")->toReal(); }, "REAL -INF"},
      {"toReal of lower-case nan", [] { return ST("nan")->toReal(); }, "'nan' is not a valid floating point value"},
      {"toReal with a comma", [] { return ST("2,5")->toReal(); }, "'2,5' is not a valid floating point value"},
      {"mediaType", [&] { return hospital->mediaType(); }, "text/plain"},
      {"mediaType without value", [&] { return empty->mediaType(); }, "text/plain"},
      {"size without value", [&] { return empty->size(); }, "ST.size: value is absent"},
      {"concat without value", [&] { return empty->concat(hospital); }, "ST.concat: value is absent"},
      {"concat to absent", [&] { return hospital->concat(nullptr); }, "ST.concat: argument is absent"},
      {"concat to an empty ST", [&] { return hospital->concat(empty); }, "ST.concat: argument's value is absent"},
      {"substring without value", [&] { return empty->substring(INT(1), INT(2)); }, "ST.substring: value is absent"},
      {"substring to absent", [&] { return hospital->substring(INT(1), nullptr); }, "ST.substring: upper is absent"},
      {"substring from an empty INT", [&] { return hospital->substring(Ref<TINT>(new TINT), INT(2)); },
       "ST.substring: lower's value is absent"},
      {"toInteger without value", [&] { return empty->toInteger(); }, "ST.toInteger: value is absent"},
      {"toReal without value", [&] { return empty->toReal(); }, "ST.toReal: value is absent"},
  };
  for (const Case& c : cases) EXPECT_EQ(Outcome(c.call), c.expected) << c.what;
  // size is a runtime Integer; toInteger an INT.
  EXPECT_EQ(hospital->size()->GetInstanceType(), OCLSystemClass(scInteger));
  EXPECT_EQ(ST("42")->toInteger()->GetInstanceType(), TINT::ClassSymbol);
  // NaN is unequal to itself, so isnan is needed instead of an equality check. Upper-case "NAN" is
  // accepted here, while the table above shows "nan" refused.
  EXPECT_TRUE(std::isnan(ST("NAN")->toReal()->Getvalue()->GetasExtended()));
}

// concat and substring keep the receiver's language and its very
// translation sequence, never the argument's, and answer a plain ST.
TEST_F(IsoText, ResultsShareTheReceiversLanguageAndTranslation) {
  const Ref<IOCLString> en = TOCLString::Create("en");
  const Ref<TSequence_ST_> translation(new TSequence_ST_);
  const Ref<TST> ab = TST::CreateValued(en, translation, TOCLString::Create("ab"));
  // The argument gets another language and a translation sequence of its own, so a result that
  // took either from it would fail.
  const Ref<TST> cd = TST::CreateValued(TOCLString::Create("fr"), Ref<TSequence_ST_>(new TSequence_ST_),
                                        TOCLString::Create("cd"));
  for (const Ref<TST>& result : {ab->concat(cd), ab->substring(INT(1), INT(1))}) {
    // These compare objects, not texts: the result refers to the receiver's own language String
    // and sequence. A change made to that sequence through one value is seen through the other.
    EXPECT_EQ(result->Getlanguage(), en);
    EXPECT_EQ(result->Gettranslation(), translation);
    EXPECT_EQ(result->GetInstanceType(), TST::ClassSymbol);
  }
  EXPECT_EQ(ab->Getvalue()->GetasString(), "ab");  // the receiver unchanged
  // An SC is used as a receiver that is more than an ST. Its results must drop the code and come
  // out as ST.
  Ref<TSC> sc(new TSC);
  sc->Setvalue(TOCLString::Create("code text"));
  sc->Setcode(Code("A"));
  for (const Ref<TST>& result : {sc->concat(cd), sc->substring(INT(1), INT(4))}) {
    // The C++ runtime class and the model class are asked separately, since an object could have
    // the right one of them and the wrong other.
    EXPECT_EQ(result->RuntimeClass(), &TST::kRuntimeClass);
    EXPECT_EQ(result->GetInstanceType(), TST::ClassSymbol);
  }
  EXPECT_EQ(sc->mediaType()->GetasString(), "text/plain");
}

TEST_F(IsoText, TextFormIsTheValueElseTheGenericForm) {
  EXPECT_EQ(ST("abc")->GetasString(), "abc");
  Ref<TSC> sc(new TSC);
  sc->Setvalue(TOCLString::Create("xyz"));
  sc->Setcode(Code("A"));
  EXPECT_EQ(sc->GetasString(), "xyz");
  EXPECT_EQ(Ref<TST>(new TST)->GetasString(), "<ST: TST>");
  // An undefined ST stays undefined when a value is set afterwards, and its text form then shows
  // the error, not "abc". The undefined state is thus looked at before the value.
  const Ref<TST> undefined = Supports<TST>(TOCLAny::CreateWithError(TST::kRuntimeClass, "no text"));
  undefined->Setvalue(TOCLString::Create("abc"));
  EXPECT_EQ(undefined->GetasString(), "null< ST: TST> no text");
}

TEST_F(IsoText, TELHasNoCanonicalForm) {
  Ref<TTEL> tel(new TTEL);
  tel->Setvalue(TOCLString::Create("tel:+1-555-0100"));
  // Null is the answer with a value and without one, so a caller has to expect an absent result in
  // both cases.
  EXPECT_FALSE(tel->canonical());
  EXPECT_FALSE(Ref<TTEL>(new TTEL)->canonical());
}

}  // namespace
