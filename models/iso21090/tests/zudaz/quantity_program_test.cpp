// Guideline conditions over quantities, compiled from text and run: a
// weight in grams against limits in kilograms, a quantity whose number is
// not a number, thresholds in units no name stands for, and programs after
// a second registration of the classes.
#include <gtest/gtest.h>

#include <string>

#include "../coded_fixture.h"
#include "iso21090/TPQ.h"
#include "iso21090/iso21090.h"
#include "zudaz/compiler/tests/tupleprogram.h"

namespace {

using namespace coded_test;

Ref<TPQ> Q(long double value, const char* unit) {
  return TPQ::CreateFromValueUnit(TOCLReal::Create(value), TOCLString::Create(unit));
}

// A BL answers T, F or U; other values their text.
std::string Answered(const Ref<IOCLAny>& v) {
  if (Ref<TBL> bl = Supports<TBL>(v)) return Answer(bl);
  return v->GetasString();
}

// Programs over a Model::Visit with one PQ property, weight.
class QuantityPrograms : public CodedValues {
 protected:
  void SetUp() override {
    CodedValues::SetUp();
    program_ = std::make_unique<TTupleProgram>("Model", "Visit",
                                               std::initializer_list<TTupleProgram::TProperty>{{"weight", TPQ::ClassSymbol}});
    program_->SetDescribe(Answered);
  }
  void TearDown() override {
    program_.reset();
    CodedValues::TearDown();
  }
  std::string Run(const std::string& source, const Ref<TPQ>& weight = nullptr) {
    return program_->Run(source, {{"weight", weight}});
  }

  std::unique_ptr<TTupleProgram> program_;
};

// Decimal prefixes compare by amount: 1000 g is 1 kg, 100 mg/dL is 1 g/L.
TEST_F(QuantityPrograms, DecimalUnitsCompareByAmount) {
  struct Case {
    const char* source;
    const char* answer;
  } cases[] = {
      {"weight >= factory.PQ(1, 'kg')", "true"},
      {"factory.PQ(1, 'kg') <= weight", "true"},
      {"factory.IVL_PQ(null, factory.PQ(2, 'kg'), true, factory.PQ(1, 'kg'), true, null).contains(weight)", "T"},
      {"factory.PQ(1, 'kg') - weight", "0 kg"},
      {"weight.convert('kg') >= factory.PQ(1, 'kg')", "true"},
      {"factory.PQ(100, 'mg/dL') >= factory.PQ(1, 'g/L') and factory.PQ(1, 'g/L') >= factory.PQ(100, 'mg/dL')", "true"},
      {"factory.PQ(1000, 'mL') - factory.PQ(1, 'L')", "0 mL"},
      {"factory.PQ(1000, 'ug') <= factory.PQ(1, 'mg') and factory.PQ(1000, 'ug') >= factory.PQ(1, 'mg')", "true"},
  };
  for (const auto& k : cases) EXPECT_EQ(Run(k.source, Q(1000, "g")), k.answer) << k.source << " with weight 1000 g";
}

// 'NAN'.toReal() makes a PQ whose comparisons fail in either order.
TEST_F(QuantityPrograms, ANaNQuantityComparesInNeitherOrder) {
  const std::string nan = "let text : String = 'NAN' in ";
  const std::string failed = "undefined(Native method exception: invalid use of NaN number)";
  const char* cases[] = {
      "factory.PQ(5, 'kg') < factory.PQ(text.toReal(), 'kg')",
      "factory.PQ(text.toReal(), 'kg') < factory.PQ(5, 'kg')",
      "factory.PQ(text.toReal(), 'kg') <= factory.PQ(-5, 'kg')",
      "factory.PQ(text.toReal(), 'kg') > factory.PQ(5, 'g')",
      "factory.IVL_PQ(null, factory.PQ(8, 'kg'), true, factory.PQ(2, 'kg'), true, null)"
      ".contains(factory.PQ(text.toReal(), 'kg'))",
  };
  for (const char* source : cases) EXPECT_EQ(Run(nan + source), failed) << source;
}

// "At least 5 mg/kg", "at most 5 mg/h": the derived infinite bound is in
// the very units of the given one.
TEST_F(QuantityPrograms, AOneBoundIntervalOfComputedUnitsContainsItsValues) {
  const std::string perKg = "let perKg : PQ = factory.PQ(5, 'mg') / factory.PQ(1, 'kg') in ";
  const std::string rate = "let rate : PQ = factory.PQ(5, 'mg') / factory.PQ(1, 'h') in ";
  struct Case {
    std::string source;
    const char* answer;
  } cases[] = {
      {perKg + "factory.IVL_PQ(null, null, false, perKg, true, null).contains(factory.PQ(10, 'mg') / factory.PQ(1, 'kg'))",
       "T"},
      {perKg + "factory.IVL_PQ(null, perKg, true, null, false, null).contains(factory.PQ(1, 'mg') / factory.PQ(1, 'kg'))",
       "T"},
      {perKg + "factory.IVL_PQ(null, perKg, true, null, false, null).contains(factory.PQ(6, 'mg') / factory.PQ(1, 'kg'))",
       "F"},
      {rate + "factory.IVL_PQ(null, rate, true, null, false, null).contains(factory.PQ(10, 'mg') / factory.PQ(1, 'h'))",
       "F"},
      {rate + "factory.IVL_PQ(null, rate, true, null, false, null).contains(factory.PQ(2, 'mg') / factory.PQ(1, 'h'))",
       "T"},
      {"factory.IVL_PQ(null, null, false, factory.PQ(5, 'mg/kg'), true, null)"
       ".contains(factory.PQ(10, 'mg') / weight)",
       "T"},
  };
  for (const Case& k : cases) EXPECT_EQ(Run(k.source, Q(1, "kg")), k.answer) << k.source;
}

// A second registration on the same registry changes nothing: the factory's
// overloads are not doubled, so its calls still compile.
TEST_F(QuantityPrograms, ASecondRegistrationLeavesTheClassesAsTheyAre) {
  const Ref<IRTTIClass> pq = TPQ::ClassSymbol;
  const int32_t members = pq->GetMembers()->Count();
  RegisterIsoDatatypeClasses();
  EXPECT_EQ(TPQ::ClassSymbol, pq);
  EXPECT_EQ(pq->GetMembers()->Count(), members);
  EXPECT_EQ(Run("factory.PQ(2, 'kg') > weight", Q(1500, "g")), "true");
}

}  // namespace
