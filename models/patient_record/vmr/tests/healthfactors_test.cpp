// Health factors: the category as code, the factor as value and its
// severity as the one component, in both lists after every other observation.
#include <gtest/gtest.h>

#include "models/patient_record/vmr/tests/records.h"

namespace {

using namespace records;
using namespace kzvmr;

using HealthFactors = Records;

TEST_F(HealthFactors, TheFactorIsTheValueOfItsCategory) {
  Ref<TSinglePatient> root = Root(std::string(
      "<results><healthFactors>"
      "<factor id=\"HF1\" name=\"NON-SMOKER\" recorded=\"3121001.09\" severity=\"MINIMAL\" comment=\"c\">"
      "<category name=\"TOBACCO\" code=\"TOB\" kzuid=\"5\"/></factor>"
      "<factor name=\"EXERCISE\"><category code=\"EX\"/></factor>"
      "<factor><category name=\"DIET\"/></factor>"
      "</healthFactors></results>"));
  Ref<TSequence_Observation_> factors = root->GetHealthFactors();
  ASSERT_EQ(factors->GetCount(), 3);
  Ref<TObservation> o = factors->GetItem(0);
  EXPECT_EQ(Text(o->Getid()), "HF1");
  Ref<TCD> code = o->Getcode();
  EXPECT_EQ(Text(code->Getcode()) + " " + Text(code->GetcodeSystem()) + " " + Text(code->GetcodeSystemName()),
            "TOB 2.16.840.1.113883.2.3.3.77.88.1.25 nhin_healthFactorCategory");
  EXPECT_EQ(Text(code->GetdisplayName()->Getvalue()), "TOBACCO");
  EXPECT_EQ(Text(code->GetdisplayName()->Getlanguage()), "en");
  EXPECT_EQ(code->Gettranslation()->GetCount(), 0);
  Ref<TCD> value = Supports<TCD>(o->Getvalue());
  ASSERT_TRUE(value);
  EXPECT_EQ(Text(value->Getcode()) + " " + Text(value->GetcodeSystem()) + " " + Text(value->GetcodeSystemName()),
            "NON-SMOKER 2.16.840.1.113883.2.3.3.77.88.1.8 nhin_healthFactor");
  EXPECT_EQ(value->Getcode(), root->Getraw()->GethealthFactors()->Getfactor()->GetItem(0)->Getname());  // shared
  ASSERT_TRUE(o->GeteffectiveDate());
  EXPECT_FALSE(o->GetreferenceRange());
  EXPECT_FALSE(o->Getspecimen_code());
  ASSERT_EQ(o->Getcomponents()->GetCount(), 1);
  Ref<TObservation> severity = o->Getcomponents()->GetItem(0);
  EXPECT_EQ(Text(severity->Getcode()->Getcode()) + " " + Text(severity->Getcode()->GetcodeSystem()) + " " +
                Text(severity->Getcode()->GetcodeSystemName()),
            "Severity 2.16.840.1.113883.2.3.3.77.88.1.26 nhin_healthFactorAttribute");
  EXPECT_FALSE(severity->Getcode()->GetdisplayName());
  Ref<TCD> level = Supports<TCD>(severity->Getvalue());
  ASSERT_TRUE(level);
  EXPECT_EQ(Text(level->Getcode()) + " " + Text(level->GetcodeSystem()) + " " + Text(level->GetcodeSystemName()) +
                " " + Text(level->GetdisplayName()->Getvalue()),
            "MINIMAL 2.16.840.1.113883.2.3.3.77.88.1.9 nhin_healthFactor_severity MINIMAL");
  EXPECT_FALSE(level->Gettranslation());
  EXPECT_EQ(severity->GeteffectiveDate(), o->GeteffectiveDate());  // one time object
  EXPECT_FALSE(severity->Getid());
  EXPECT_FALSE(severity->GetreferenceRange());
  EXPECT_FALSE(severity->Getcomponents());
  // without a category name no code; without a name no value; no severity, no component
  Ref<TObservation> exercise = factors->GetItem(1);
  EXPECT_FALSE(exercise->Getcode());
  EXPECT_TRUE(exercise->Getvalue());
  EXPECT_FALSE(exercise->GeteffectiveDate());
  EXPECT_EQ(exercise->Getcomponents()->GetCount(), 0);
  Ref<TObservation> diet = factors->GetItem(2);
  ASSERT_TRUE(diet->Getcode());
  EXPECT_EQ(Text(diet->Getcode()->Getcode()), "(unset)");
  EXPECT_FALSE(diet->Getvalue());
  // the same objects at the end of the observation list
  Ref<TSequence_Observation_> all = root->GetObservation();
  ASSERT_EQ(all->GetCount(), 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(all->GetItem(i), factors->GetItem(i));
}

TEST_F(HealthFactors, ABadDateEndsThePass) {
  Ref<TSinglePatient> root =
      Root(std::string("<results><healthFactors><factor name=\"A\" recorded=\"3121399\"/></healthFactors></results>"));
  EXPECT_ANY_THROW(root->GetHealthFactors());
  EXPECT_ANY_THROW(root->GetObservation());
}

}  // namespace
