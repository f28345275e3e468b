// Problems, procedures and the family history over CEN history entries:
// what each property reads from its entry, the negation a qualifier
// carries, and what the family history answers when empty.
#include <gtest/gtest.h>

#include <string>

#include "hl7/typed/gen/values.h"
#include "terminology/history/pasthistory.h"
#include "zudaz_engine/clinical/history.h"
#include "zudaz_engine/clinical/patient.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/engine/registertypes.h"
#include "zudaz_engine/terminology/snomedct.h"

namespace {

using namespace Zudaz;
using ZudazTypes::IOCLCollection;

// Fills only the first three components. The alternate three stay empty, which is why such a value
// later prints with trailing separators, as in MTH^Mother^HL70063^^^.
Ref<IHL7CE> CE(const std::string& code, const std::string& text, const std::string& system) {
  Ref<IHL7CE> ce(new TDefaultCE);
  ce->SetIdentifier(code);
  ce->SetText(text);
  ce->SetNameOfCodingSystem(system);
  return ce;
}

// Makes the plain entry that a problem or a procedure reads. The coded arguments that do not
// matter here are passed as one shared empty CE, not as null.
Ref<ISnomedContextObject> Entry(const Ref<IHL7CE>& concept_, const std::string& date) {
  Ref<ISnomedContextObject> entry(new TCENSnomedContextObject);
  Ref<IHL7CE> none(new TDefaultCE);
  entry->Assign(concept_.get(), date, true, none.get(), none.get(), none.get(), "");
  return entry;
}

Ref<ISnomedContextObject> Relative(const Ref<IHL7CE>& relationship, const Ref<IHL7CE>& condition,
                                   const Ref<IHL7CE>& qualifier, int living, int deceased) {
  // Held by the family history interface because the two age setters are called on it below. The
  // caller gets it back as the general context object.
  Ref<ISnomedFamilyHistoryContextObject> entry(new TCENSnomedFamilyHistoryContextObject);
  Ref<IHL7CE> none(new TDefaultCE);
  // The relationship and the qualifier take the places where Entry passes an empty CE. The
  // qualifier is what later decides the negation.
  entry->Assign(condition.get(), "20100101", true, none.get(), relationship.get(), qualifier.get(), "");
  entry->SetLivingEstimatedAge(living);
  entry->SetDeceasedEstimatedAge(deceased);
  return entry;
}

// A property of the value's own type, read as ZUDAZ reads it.
Ref<IOCLAny> Read(const Ref<IOCLAny>& value, const std::string& name) {
  // The property is found by name on the value's type and then read through the value, so a test
  // also fails when a property was never registered.
  Ref<IZudazProperty> property = value->GetZudazType()->FindProperty(name);
  EXPECT_TRUE(property) << value->GetTypeName() << "." << name;
  // ASSERT cannot be used in a function that returns a value, so a missing property is reported
  // above and an empty Ref is returned.
  return property ? As<IOCLAny>(value->ReadProperty(property)) : Ref<IOCLAny>();
}

class HistoryTest : public ::testing::Test {
 protected:
  // Read relies on this, since GetZudazType and FindProperty need the registered types.
  static void SetUpTestSuite() { RegisterZudazTypes(); }
};

TEST_F(HistoryTest, AProblemAndAProcedureReadTheirEntry) {
  Ref<ISnomedContextObject> asthma = Entry(CE("195967001", "Asthma", "SNOMED-CT"), "20090412");
  // Both classes stand on the same entry and must give the same answers. The explicit Ref<IOCLAny>
  // gives the list elements one common type, without which the loop would not compile.
  for (Ref<IOCLAny> value : {Ref<IOCLAny>(new TOCLPastHistory(asthma)), Ref<IOCLAny>(new TOCLProcedure(asthma))}) {
    Ref<IOCLAny> code = Read(value, "code");
    ASSERT_TRUE(code) << value->GetTypeName();
    EXPECT_EQ(code->GetTypeName(), "SD");
    EXPECT_EQ(As<ZudazTypes::IOCLCodedValue>(code)->GetCode(), "195967001");
    EXPECT_EQ(As<ZudazTypes::IOCLCodedValue>(code)->GetDisplayName(), "Asthma");
    // The first value is still held by code, so its memory cannot be reused and a different
    // address proves that a second object was made.
    EXPECT_NE(Read(value, "code").get(), code.get()) << "a new value per read";
    Ref<IOCLAny> time = Read(value, "effectiveTime");
    EXPECT_EQ(As<ZudazDatatypes::IOCLAbsoluteTime>(time)->extract_year()->AsString(), "2009");
  }
  // The type name comes from the wrapping class, as the entry is the same for both.
  EXPECT_EQ(Ref<IOCLAny>(new TOCLPastHistory(asthma))->GetZudazType()->GetName(), "PastHistory");
  EXPECT_EQ(Ref<IOCLAny>(new TOCLProcedure(asthma))->GetZudazType()->GetName(), "Procedure");
  // An empty date text gives the time an empty text makes: now.
  Ref<IOCLAny> undated(new TOCLPastHistory(Entry(CE("195967001", "Asthma", "SNOMED-CT"), "")));
  Ref<IOCLAny> now = ZudazDatatypes::TOCLAbsoluteTime::CreateFromText("");
  EXPECT_EQ(Read(undated, "effectiveTime")->AsString(), now->AsString());
}

TEST_F(HistoryTest, ARelativeCarriesTheRelationshipTheAgesAndTheCondition) {
  Ref<IOCLFamilyHistory> family(new TOCLFamilyHistory);
  EXPECT_EQ(family->GetRelativeCount(), 0);
  // The family history has a code of its own before any relative is added.
  EXPECT_EQ(family->GetCode()->AsString(), "10157-6^Family History^LN");
  const Ref<IHL7CE> mother = CE("MTH", "Mother", "HL70063");
  const Ref<IHL7CE> diabetes = CE("73211009", "Diabetes mellitus", "SNOMED-CT");
  // A qualifier with three empty parts leaves the condition not negated. The father below carries
  // 410594000, which negates his.
  family->AddRelative(Relative(mother, diabetes, CE("", "", ""), 65, 0));
  family->AddRelative(Relative(CE("FTH", "Father", "HL70063"), CE("E11", "Type 2 diabetes", "ICD10"),
                               CE("410594000", "Definitely NOT present", "SNOMED-CT"), 0, 70));
  ASSERT_EQ(family->GetRelativeCount(), 2);

  // Relatives are numbered from 0 in the order they were added, so this is the mother.
  Ref<IOCLRelative> first = family->GetRelative(0);
  EXPECT_EQ(Read(first, "RelationshipCode")->AsString(), "MTH^Mother^HL70063^^^");
  EXPECT_EQ(Read(first, "LivingEstimatedAge")->AsString(), "65");
  EXPECT_EQ(Read(first, "DeceasedEstimatedAge")->AsString(), "0");
  for (const char* name : {"PersonID", "NaturalFatherID", "NaturalMotherID"})
    EXPECT_EQ(Read(first, name)->AsString(), "") << name;
  // The person is an undefined value of type Patient and not null, so its type can still be asked
  // for.
  EXPECT_TRUE(Read(first, "Person")->IsUndefined());
  EXPECT_EQ(Read(first, "Person")->GetTypeName(), "Patient");

  // One row for each relative, in the order added. The SNOMED-CT condition becomes an SD and the
  // ICD10 one a CodedValue. The age is the living one: 65 for the mother, and 0 for the father,
  // whose 70 was set as the deceased age.
  struct Expected {
    const char* codeType;
    const char* code;
    bool negated;
    const char* age;
  } expected[] = {{"SD", "73211009", false, "65"}, {"CodedValue", "E11", true, "0"}};
  for (int i = 0; i < 2; ++i) {
    Ref<IOCLClinicalGenomicChoice> choice = family->GetRelative(i)->GetClinicalGenomicChoice();
    // A relative has one observation, the condition of its entry. ASSERT keeps the calls on
    // observation 0 from running if there is none.
    ASSERT_EQ(choice->GetObservationCount(), 1) << i;
    Ref<IOCLClinicalGenomicObservation> o = choice->GetObservation(0);
    EXPECT_EQ(Read(o, "code")->GetTypeName(), expected[i].codeType) << i;
    EXPECT_EQ(As<ZudazTypes::IOCLCodedValue>(o->GetCode())->GetCode(), expected[i].code) << i;
    EXPECT_EQ(o->GetNegationIndicator()->ToBoolean(), expected[i].negated) << i;
    EXPECT_EQ(Read(o, "dataEstimatedAge")->AsString(), expected[i].age) << i;
    EXPECT_EQ(As<IOCLCollection>(Read(choice, "clinicalObservation"))->Count(), 1) << i;
    Ref<IOCLAny> loci = Read(choice, "geneticLoci");
    EXPECT_EQ(As<IOCLCollection>(loci)->Count(), 0);
    // loci keeps the first Bag alive, so the second read cannot get the same address by chance.
    EXPECT_NE(Read(choice, "geneticLoci").get(), loci.get()) << "a new Bag per read";
    EXPECT_THROW(choice->GetObservation(1), EIntfCastError);
  }
  // An index equal to the count is past the end. It raises EIntfCastError and does not return an
  // empty reference.
  EXPECT_THROW(family->GetRelative(2), EIntfCastError);
  EXPECT_EQ(As<IOCLCollection>(Read(family, "Relative"))->Count(), 2);
}

TEST_F(HistoryTest, TheFamilyHistorysOwnPartsAreEmpty) {
  Ref<IOCLFamilyHistory> family(new TOCLFamilyHistory);
  EXPECT_EQ(family->GetGenomicChoice()->GetObservationCount(), 0);
  EXPECT_EQ(family->GetGenomicChoice()->GetClinicalObservations()->Count(), 0);
  EXPECT_EQ(family->GetText()->AsString(), "");
  EXPECT_EQ(family->GetSecondCollection()->Count(), 0);
  EXPECT_EQ(family->GetThirdCollectionCount(), 0);
  // The collection is empty, so even index 0 is out of range and raises the same error as in the
  // test above.
  EXPECT_THROW(family->GetThirdCollectionItem(0), EIntfCastError);
  // A part a program still holds outlives the family history.
  Ref<IOCLBag> relatives = family->GetRelatives();
  // Drops the test's reference to the family history. The count below is then read through the
  // bag's own reference alone.
  family = nullptr;
  EXPECT_EQ(relatives->Count(), 0);
}

}  // namespace
