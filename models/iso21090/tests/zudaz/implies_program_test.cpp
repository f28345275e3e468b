// ZUDAZ's implies between coded values, compiled from text and run on the
// machine against a context record whose properties are ISO 21090 CD and
// CS values.
#include <gtest/gtest.h>

#include <filesystem>

#include "../coded_fixture.h"
#include "zudaz/compiler/zudazparser.h"
#include "zudaz/runtime/ocltuple.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/globals.h"

namespace {

using namespace coded_test;

class ImpliesProgram : public CodedValues {
 protected:
  void SetUp() override {
    CodedValues::SetUp();
    ClearZudazPackageCache();
    model_ = new TRTTIPackage("Model");
    OCLClassRegistry().Globals()->AddMember(model_);
    patient_ = new TRTTIClass("Patient", OCLSystemClass(scTuple));
    patient_->SetIsTuple(true);
    patient_->SetResolved(true);
    model_->AddMember(patient_);
    patient_->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("diagnosis", TCD::ClassSymbol)));
    patient_->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("condition", TCS::ClassSymbol)));
    patient_->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("other", TCD::ClassSymbol)));
  }
  void TearDown() override {
    compilers_.clear();
    patient_->Clear();
    Ref<IRTTIElementList> members = OCLClassRegistry().Globals()->GetMembers();
    members->Delete(members->IndexOf(model_));
    ClearZudazPackageCache();
    CodedValues::TearDown();
  }

  // The program's value for a patient with these codes; messages on failure.
  Ref<IOCLAny> Run(const std::string& source, const Ref<TCD>& diagnosis, const Ref<TCS>& condition,
                   const Ref<TCD>& other) {
    compilers_.push_back(Ref<TZudazV1_1Parser>(new TZudazV1_1Parser));
    Zudaz_rev2a_norwYaccClass& c = *compilers_.back()->GetCompiler();
    messages_.Clear();
    c.Messages = &messages_;
    c.NoOutputFiles = true;
    c.SearchPath = "/nonexistent";
    EXPECT_TRUE(compilers_.back()->ParseString(source)) << source;
    EXPECT_EQ(c.ErrorCount, 0) << messages_.Text();
    if (c.ErrorCount > 0) return nullptr;
    Ref<IOCLAny> patient = NewOCLValue(OCLValueClasses().tuple, patient_, true);
    patient->SetPropertyByName("diagnosis", diagnosis);
    patient->SetPropertyByName("condition", condition);
    patient->SetPropertyByName("other", other);
    Ref<IRTTIClass> resultsClass(new TRTTIClass("ZUDAZ_Results", OCLSystemClass(scTuple)));
    resultsClass->SetIsTuple(true);
    Ref<IOCLAny> results = NewOCLValue(OCLValueClasses().tuple, resultsClass, true);
    Ref<IOCLAny> value = c.CreateVM()->Execute(patient, results);
    resultsClass->Clear();
    return value;
  }

  Ref<IRTTIPackage> model_;
  Ref<IRTTIClass> patient_;
  std::vector<Ref<TZudazV1_1Parser>> compilers_;
  TStringList messages_;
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
      {"a code in the taxonomy", "context p : Patient\np.diagnosis.implies(p.condition)",
       MakeCD({"493.1", nullptr, "ICD9"}), nullptr, "T"},
      {"a code outside it", "context p : Patient\np.diagnosis.implies(p.condition)",
       MakeCD({"250.01", nullptr, "ICD9"}), nullptr, "F"},
      {"through a translation", "context p : Patient\np.diagnosis.implies(p.condition)",
       MakeCD({nullptr, nullptr, "ICD10"}, {{"493.1", nullptr, "ICD9"}}), nullptr, "T"},
      {"CD implies CD", "context p : Patient\np.diagnosis.implies(p.other)", MakeCD({"x", "1.2"}),
       MakeCD({"y", "1.2"}, {{"x", "1.2"}}), "T"},
      {"CD implies CD, undecided", "context p : Patient\np.diagnosis.implies(p.other)", MakeCD({"x", "1.2"}),
       MakeCD({"y", "1.2"}), "U"},
      {"CD = CD", "context p : Patient\np.diagnosis = p.other", MakeCD({"x", "1.2", "A"}), MakeCD({"x", "1.3", "A"}), "T"},
      {"CD <> CD", "context p : Patient\np.diagnosis <> p.other", MakeCD({"x", "1.2"}), MakeCD({"x", "1.3"}), "T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<IOCLAny> value = Run(c.source, c.diagnosis, MakeCS(asthma), c.other);
    ASSERT_TRUE(value);
    // implies answers a BL, = and <> a Boolean.
    if (Ref<TBL> bl = Supports<TBL>(value)) {
      EXPECT_EQ(Answer(bl), c.expected);
    } else {
      Ref<IOCLBoolean> b = Supports<IOCLBoolean>(value);
      ASSERT_TRUE(b) << value->GetasString();
      EXPECT_EQ(Answer(b), c.expected);
    }
  }
}

}  // namespace
