// The immunizations: the CPT code and its two names, series and whether it
// is complete, contraindication, reaction, and the provider's name.
#include "models/patient_record/vmr/immunizations.h"

#include <gtest/gtest.h>

#include "iso21090/TBL.h"
#include "iso21090/TSequence_ST_.h"
#include "models/patient_record/vmr/tests/conversions.h"

namespace {

using namespace kzvmr;

// Wraps immunization entries in their section element and hands them to the inherited Root, so a
// test states just the entries it is about. The tests then read the record's lazily converted list
// and compare fields as text, or by object where sharing matters.
class Immunizations : public Conversions {
 protected:
  static Ref<TSinglePatient> RootOf(const std::string& immunizations) {
    return Root("<immunizations>" + immunizations + "</immunizations>");
  }
  // Prints a flag, with "(unset)" for a null reference, so a test can tell an absent flag from one
  // that is false. Declaring a Text here hides the inherited overloads, hence the
  // using-declaration that follows.
  static std::string Text(const Ref<TBL>& bl) { return bl ? Conversions::Text(bl->Getvalue()) : "(unset)"; }
  using Conversions::Text;
};

TEST_F(Immunizations, EachImmunizationFieldByField) {
  // One full entry and one with just a CPT code and a provider; the second shows which fields stay
  // null when the extract lacks them.
  Ref<TSinglePatient> root = RootOf(
      "<immunization id=\"I1\" name=\"INFLUENZA\" series=\"BOOSTER\" reaction=\"FEVER\" contraindicated=\"false\" "
      "administered=\"3121001.09\"><cpt name=\"FLU VACCINE\" code=\"90658\"/><facility code=\"818\" "
      "name=\"SAMPLE VAMC\"/><provider code=\"9001\" name=\"JONES,MARY\"/></immunization>"
      "<immunization><cpt code=\"90700\"/><provider name=\"SMITH\"/></immunization>");
  Ref<TSequence_Immunization_> list = root->GetImmunizations();
  ASSERT_EQ(list->GetCount(), 2);
  // A second read must give the same list object, not a new conversion.
  EXPECT_EQ(root->GetImmunizations(), list);
  Ref<TImmunization> m = list->GetItem(0);
  EXPECT_EQ(m->Getid(), root->Getraw()->Getimmunizations()->Getimmunization()->GetItem(0)->Getid());
  EXPECT_EQ(Text(m->Getcode()), "90658|(unset)|CPT|FLU VACCINE@en");
  Ref<TSequence_ST_> names = m->Getcode()->GetdisplayName()->Gettranslation();
  ASSERT_TRUE(names);
  ASSERT_EQ(names->GetCount(), 2);
  EXPECT_EQ(Text(names->GetItem(0)), "FLU VACCINE@en");
  // The CPT name comes first and the immunization's own name second; readers take them by
  // position.
  EXPECT_EQ(Text(names->GetItem(1)), "INFLUENZA@en");
  EXPECT_FALSE(names->GetItem(0)->Gettranslation());
  EXPECT_EQ(Text(m->Getseries()), "BOOSTER|2.16.840.1.113883.2.3.3.77.88.1.14|nhin_immunization_series|BOOSTER@en");
  // The extract has no such flag: it is derived from the series, and BOOSTER counts as complete.
  EXPECT_EQ(Text(m->GetseriesComplete()), "true");
  EXPECT_EQ(Text(m->Getcontraindication()), "false");
  EXPECT_EQ(Text(m->Getreaction()), "(unset)|(unset)|(unset)|FEVER@en");
  // The extract's year counts from 1700: 3121001.09 is 312 + 1700 = 2012, month 10, day 01, hour
  // 09.
  EXPECT_EQ(Text(m->GetadministeredDate()), "2012100109");
  EXPECT_EQ(Text(m->Getfacility()->Getname()), "SAMPLE VAMC");
  EXPECT_EQ(Text(m->Getfacility()->Getid()), "818");
  // The split opposite to the procedures': given first.
  EXPECT_EQ(Text(m->Getprovider()->Getname()->GetGivenName()), "JONES");
  EXPECT_EQ(Text(m->Getprovider()->Getname()->GetFamilyName()), "MARY");
  EXPECT_EQ(Text(m->Getprovider()->Getcode()), "9001");

  Ref<TImmunization> bare = list->GetItem(1);
  // Without a name the second translation still exists, with a language but no value, so its
  // position holds.
  EXPECT_EQ(Text(bare->Getcode()->GetdisplayName()->Gettranslation()->GetItem(1)), "(unset)@en");
  // An absent attribute leaves null, not a default: with no series, completeness is unset rather
  // than false.
  EXPECT_FALSE(bare->Getid() || bare->Getseries() || bare->GetseriesComplete() || bare->Getcontraindication() ||
               bare->Getreaction() || bare->GetadministeredDate() || bare->Getfacility());
  EXPECT_FALSE(bare->Getprovider()->Getname()->GetGivenName());
  EXPECT_EQ(Text(bare->Getprovider()->Getname()->GetFamilyName()), "SMITH");
}

TEST_F(Immunizations, OnlyCompleteOrBoosterCompleteASeries) {
  // The match is exact in case and spacing. An empty series is still a present attribute, so it
  // gives false, not unset.
  const std::pair<const char*, bool> rows[] = {{"COMPLETE", true},  {"BOOSTER", true},     {"complete", false},
                                               {"BOOSTER ", false}, {"INCOMPLETE", false}, {"1", false},
                                               {"", false}};
  for (const auto& [series, complete] : rows) {
    SCOPED_TRACE(series);
    EXPECT_EQ(IsSeriesComplete(series), complete);
    // Runs the same series through a whole conversion, so the function and the record's field must
    // agree.
    Ref<TImmunization> m =
        RootOf(std::string("<immunization series=\"") + series + "\"/>")->GetImmunizations()->GetItem(0);
    EXPECT_EQ(Text(m->GetseriesComplete()), complete ? "true" : "false");
  }
}

TEST_F(Immunizations, TheNameRule) {
  // The split is at the first comma and nothing is trimmed: "A,B,C" gives "A" and "B,C", and "A,
  // B" keeps the space. Without a comma the whole text is the family name.
  struct {
    const char* text;
    const char* given;
    const char* family;
  } rows[] = {
      {"JONES,MARY", "JONES", "MARY"}, {"JONES", "(unset)", "JONES"}, {"A,B,C", "A", "B,C"}, {"A, B", "A", " B"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    Ref<TPersonName> name = PersonNameFromText(row.text);
    EXPECT_EQ(Text(name->GetGivenName()), row.given);
    EXPECT_EQ(Text(name->GetFamilyName()), row.family);
    EXPECT_FALSE(name->GetMiddleName());
  }
}

TEST_F(Immunizations, EmptyWithoutImmunizationsAndAMalformedDateRaises) {
  // A missing section and an empty one both give an empty list, not null.
  for (const char* body : {"", "<immunizations total=\"0\"/>"}) {
    Ref<TSinglePatient> root = Root(body);
    ASSERT_TRUE(root->GetImmunizations());
    EXPECT_EQ(root->GetImmunizations()->GetCount(), 0);
    EXPECT_EQ(root->GetImmunizations(), root->GetImmunizations());
  }
  // 3121399 has month 13, which no date can have.
  Ref<TSinglePatient> root = RootOf("<immunization administered=\"3121399\"/>");
  EXPECT_ANY_THROW(root->GetImmunizations());
  // The first failure must not leave a list behind that a later read would return.
  EXPECT_ANY_THROW(root->GetImmunizations());
}

}  // namespace
