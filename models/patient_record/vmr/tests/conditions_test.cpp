// The condition list: problems with an ICD code, then visits with a coded
// reason, each with its own interval and translations.
#include <gtest/gtest.h>

#include "iso21090/TIVL_TS.h"
#include "models/patient_record/vmr/tests/records.h"

namespace {

using namespace records;
using namespace kzvmr;

using Conditions = Records;

std::string Codes(const Ref<TSequence_CD_>& list) {
  if (!list) return "(none)";
  std::string text;
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    Ref<TCD> cd = list->GetItem(i);
    text += (i ? ", " : "") + Text(cd->Getcode()) + " " + Text(cd->GetcodeSystemName()) + " " +
            Text(cd->GetdisplayName() ? cd->GetdisplayName()->Getvalue() : nullptr);
  }
  return text;
}

TEST_F(Conditions, ProblemsFirstThenVisits) {
  UseTermMap(
      "#visit.reason&narrative:786.50:CHEST PAIN::x,reason,900210,Chest pain,,,,,,\n"
      "#visit.reason&narrative:250.00:DIABETES:poorly controlled:x,reason,900211,Diabetes,,,,,900311,Glucose\n"
      "#problem.icd:250.00:DIABETES:x,problem,900212,Never,,,,,,\n");
  Ref<TSinglePatient> root = Root(std::string(
      "<results><problems>"
      "<problem name=\"DIABETES\" icd=\"250.00\" onset=\"3050501\"/>"
      "<problem name=\"NO CODE\"/>"
      "<problem name=\"BLANK\" icd=\"  \"/>"
      "</problems><visits>"
      "<visit dateTime=\"3121002.08\"><reason name=\"CHEST PAIN\" code=\"786.50\"/></visit>"
      "<visit dateTime=\"3121003.08\"><reason name=\"NO CODE\"/></visit>"
      "<visit><reason name=\"DIABETES\" code=\"250.00\" kzuid=\"4711\" narrative=\"poorly controlled\"/></visit>"
      "<visit dateTime=\"3121004\"/>"
      "</visits></results>"));
  Ref<TSequence_Condition_> conditions = root->GetConditions();
  ASSERT_EQ(conditions->GetCount(), 4);
  EXPECT_EQ(root->GetConditions(), conditions);
  struct {
    const char* source;
    const char* code;
    const char* translations;
    bool effective;
    bool lowClosed;
    const char* original;
  } rows[] = {
      {"Problem", "250.00 ICD9 DIABETES", "", true, false, "(none)"},
      {"Problem", "   ICD9 BLANK", "", false, false, "(none)"},
      {"Visit", "786.50 ICD9 CHEST PAIN", "900210 SNOMED-CT Chest pain", true, true, "(unset)"},
      {"Visit", "250.00 ICD9 DIABETES",
       "4711 KZUID DIABETES, 900211 SNOMED-CT Diabetes, 900311 LOINC Glucose", false, true, "poorly controlled"},
  };
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const auto& row = rows[i];
    Ref<TCondition> c = conditions->GetItem(i);
    EXPECT_EQ(Text(c->Getsource()), row.source);
    Ref<TCD> code = c->Getcode();
    EXPECT_EQ(Text(code->Getcode()) + " " + Text(code->GetcodeSystemName()) + " " +
                  Text(code->GetdisplayName()->Getvalue()),
              row.code);
    EXPECT_EQ(Text(code->GetcodeSystem()), "2.16.840.1.113883.6.42");
    EXPECT_EQ(Text(code->GetdisplayName()->Getlanguage()), "en");
    EXPECT_EQ(Codes(code->Gettranslation()), row.translations);
    Ref<TED> original = code->GetoriginalText();
    EXPECT_EQ(original ? Text(original->Getvalue()) : "(none)", row.original);
    if (original) {
      EXPECT_EQ(Text(original->Getlanguage()), "en");
    }
    Ref<TIVL_TS> effective = c->GeteffectiveDate();
    ASSERT_EQ(static_cast<bool>(effective), row.effective);
    if (effective) {
      EXPECT_TRUE(effective->Getlow());
      EXPECT_EQ(effective->GetlowClosed()->GetasBoolean(), row.lowClosed);
    }
  }
  // the problem list's own objects are not shared
  EXPECT_EQ(conditions->GetItem(0)->Getcode()->Getcode(),
            root->Getraw()->Getproblems()->Getproblem()->GetItem(0)->Geticd());
}

TEST_F(Conditions, AbsentPartsGiveAnEmptyList) {
  for (const char* extract : {"<results/>", "<results><problems/><visits total=\"0\"/></results>"}) {
    SCOPED_TRACE(extract);
    Ref<TSinglePatient> root = Root(std::string(extract));
    ASSERT_TRUE(root->GetConditions());
    EXPECT_EQ(root->GetConditions()->GetCount(), 0);
  }
  EXPECT_EQ(Root(nullptr)->GetConditions()->GetCount(), 0);
}

}  // namespace
