// ZUDAZ's implies between coded values, compiled from text and run on the
// machine against a context record whose properties are ISO 21090 CD and
// CS values.
#include <gtest/gtest.h>

#include <memory>

#include "../coded_fixture.h"
#include "zudaz/compiler/tests/tupleprogram.h"

namespace {

using namespace coded_test;

// implies answers a BL, = and <> a Boolean: each as T, F or U.
std::string Answered(const Ref<IOCLAny>& value) {
  if (Ref<TBL> bl = Supports<TBL>(value)) return Answer(bl);
  if (Ref<IOCLBoolean> b = Supports<IOCLBoolean>(value)) return Answer(b);
  return value->GetasString();
}

class ImpliesProgram : public CodedValues {
 protected:
  void SetUp() override {
    CodedValues::SetUp();
    program_ = std::make_unique<TTupleProgram>(
        "Model", "Patient",
        std::initializer_list<TTupleProgram::TProperty>{
            {"diagnosis", TCD::ClassSymbol}, {"condition", TCS::ClassSymbol}, {"other", TCD::ClassSymbol}});
    program_->SetDescribe(Answered);
  }
  void TearDown() override {
    program_.reset();
    CodedValues::TearDown();
  }

  std::unique_ptr<TTupleProgram> program_;
};

TEST_F(ImpliesProgram, CodesAgainstTheTaxonomyAndEachOther) {
  const TCode asthma{"Asthma", nullptr, "KZ_TAXONOMY"};
  struct Case {
    const char* what;
    const char* source;
    Ref<TCD> diagnosis;
    Ref<TCD> other;
    const char* expected;
  } cases[] = {
      {"a code in the taxonomy", "diagnosis.implies(condition)",
       MakeCD({"493.1", nullptr, "ICD9"}), nullptr, "T"},
      {"a code outside it", "diagnosis.implies(condition)",
       MakeCD({"250.01", nullptr, "ICD9"}), nullptr, "F"},
      {"through a translation", "diagnosis.implies(condition)",
       MakeCD({nullptr, nullptr, "ICD10"}, {{"493.1", nullptr, "ICD9"}}), nullptr, "T"},
      {"CD implies CD", "diagnosis.implies(other)", MakeCD({"x", "1.2"}),
       MakeCD({"y", "1.2"}, {{"x", "1.2"}}), "T"},
      {"CD implies CD, undecided", "diagnosis.implies(other)", MakeCD({"x", "1.2"}),
       MakeCD({"y", "1.2"}), "U"},
      {"CD = CD", "diagnosis = other", MakeCD({"x", "1.2", "A"}), MakeCD({"x", "1.3", "A"}), "T"},
      {"CD <> CD", "diagnosis <> other", MakeCD({"x", "1.2"}), MakeCD({"x", "1.3"}), "T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(program_->Run(c.source, {{"diagnosis", c.diagnosis}, {"condition", MakeCS(asthma)}, {"other", c.other}}),
              c.expected);
  }
}

}  // namespace
