// The SNOMED lookup service as its callers meet it: through the registrar
// in every mode, from two threads at once, and under ZUDAZ programs whose
// SNOMED CT coded values ask it through implies.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "framework/core/registrar.h"
#include "framework/grammar/tables.h"
#include "iso21090/iso21090.h"
#include "models/iso21090/cdutils.h"
#include "models/iso21090/tests/coded_fixture.h"
#include "terminology/expressions/snomedlookup.h"
#include "terminology/expressions/tests/hierarchy.h"
#include "zudaz/compiler/tests/tupleprogram.h"

namespace exprtest {
namespace {

using snomedtest::Server;

Ref<IebIntfSnomedLookup> Lookup(const std::string& mode = "ANY") {
  return Supports<IebIntfSnomedLookup>(Registrar()->GetService("IebIntfSnomedLookup", mode, false));
}

TEST_F(ExpressionTest, TheRegistrarFindsTheServiceInEveryMode) {
  for (const char* mode : {"RUNTIME", "DESIGN", "ANY"}) {
    Ref<IebIntfSnomedLookup> lookup = Lookup(mode);
    ASSERT_TRUE(lookup) << mode;
    EXPECT_EQ(Supports<IebObjectIdentity>(lookup)->GetClassName(), "TebIntfSnomedLookup") << mode;
  }
}

TEST_F(ExpressionTest, ImpliesAndPreferredTermsThroughTheService) {
  Ref<IebIntfSnomedLookup> lookup = Lookup();
  EXPECT_TRUE(lookup->Implies(grandchild, parent));
  EXPECT_FALSE(lookup->Implies(parent, grandchild));
  EXPECT_TRUE(lookup->Implies(child + ":" + kFindingSite + "=" + subsite, parent + ":" + kFindingSite + "=" + site));
  // Nothing is turned into false: an empty or broken text raises the parser's error.
  EXPECT_THROW(lookup->Implies("", parent), EGrammarError);
  EXPECT_THROW(lookup->Implies(child, "12345"), EGrammarError);

  Server().Script("CONCEPT_BY_ID", "138875005", {snomedtest::ConceptRow("138875005", "SNOMED CT Concept")});
  EXPECT_EQ(lookup->GetPreferredTerm("138875005"), "SNOMED CT Concept");
  const std::string missing = NewId();
  EXPECT_EQ(snomedtest::Raised([&] { lookup->GetPreferredTerm(missing); }),
            std::make_pair(std::string("EHL7FailedMethod"), "SNomed ID " + missing + " not found"));
}

TEST_F(ExpressionTest, TwoThreadsAreServedInTurn) {
  Ref<IebIntfSnomedLookup> lookup = Lookup();
  std::atomic<int> wrong{0};
  auto work = [&](bool implies) {
    for (int i = 0; i < 40; ++i) {
      // Forgetting the concepts makes every call ask the server again.
      if (i % 8 == 0) GetSMCache()->ClearCache();
      if (implies ? !lookup->Implies(grandchild, parent) : lookup->GetPreferredTerm(child) != "Child finding") ++wrong;
    }
  };
  std::thread other(work, true);
  work(false);
  other.join();
  EXPECT_EQ(wrong.load(), 0);
}

// ZUDAZ's implies between SNOMED CT coded values, answered by this service
// in place of a test double.
class SnomedCodedPrograms : public ExpressionTest {
 protected:
  void SetUp() override {
    ExpressionTest::SetUp();
    InitOCLClassRegistry();
    RegisterIsoDatatypeClasses();
    Registrar()->ClearCache();
    program_ = std::make_unique<TTupleProgram>(
        "Model", "Patient",
        std::initializer_list<TTupleProgram::TProperty>{{"diagnosis", TCD::ClassSymbol}, {"other", TCD::ClassSymbol}});
    program_->SetDescribe([](const Ref<IOCLAny>& value) {
      if (Ref<TBL> bl = Supports<TBL>(value)) return coded_test::Answer(bl);
      return value->GetasString();
    });
  }
  void TearDown() override {
    program_.reset();
    ReleaseOCLClassRegistry();
    ExpressionTest::TearDown();
  }
  std::unique_ptr<TTupleProgram> program_;
};

TEST_F(SnomedCodedPrograms, ImpliesAsksTheTerminology) {
  auto snomed = [](const std::string& code) {
    return coded_test::MakeCD({code.c_str(), kSnomedCodeSystem});
  };
  struct Case {
    const char* what;
    std::string diagnosis, other;
    const char* expected;
  } cases[] = {
      {"child implies parent", grandchild, parent, "T"},
      {"parent does not imply child", parent, grandchild, "F"},
      {"unrelated", unrelated, child, "F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(program_->Run("diagnosis.implies(other)", {{"diagnosis", snomed(c.diagnosis)}, {"other", snomed(c.other)}}),
              c.expected);
  }
  EXPECT_GT(Server().Count("PARENT_IDS", grandchild), 0);
}

}  // namespace
}  // namespace exprtest
