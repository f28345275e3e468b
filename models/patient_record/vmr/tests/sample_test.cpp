// The shipped sample record with the shipped term map: each list read once,
// as the sample holds it; every list converts.
#include <gtest/gtest.h>

#include "models/patient_record/vmr/medications.h"
#include "models/patient_record/vmr/tests/conversions.h"

namespace {

using namespace kzvmr;

// Reads the sample record through its root and compares the converted fields with fixed texts. The
// set-up chooses the term map, and the one test then walks problems, procedures, immunizations,
// visits and allergies before it converts a medication straight from the raw extract. The
// SNOMED-CT codes in brackets depend on both sides: a key is built from the record's fields and
// must match a row of the sample map. The five lists have their count asserted before item 0 is
// taken, since a failed ASSERT ends the test there.
class SampleRecord : public Conversions {
 protected:
  void SetUp() override {
    Conversions::SetUp();
    // Set after the base set-up, so that this map is the one in force: a later call replaces the
    // choice of an earlier one.
    SetNhinTermMapForTesting(NHIN_TERMMAP_SAMPLE);
  }
};

TEST_F(SampleRecord, EachListAsTheSampleHoldsIt) {
  Ref<TSinglePatient> root = SampleRoot();

  Ref<TSequence_Problem_> problems = root->GetProblemList();
  ASSERT_EQ(problems->GetCount(), 1);
  Ref<TProblem> problem = problems->GetItem(0);
  // The code and name make the key #problem.icd:250.00:Diabetes mellitus type 2, whose row in the
  // sample map gives 900003.
  EXPECT_EQ(Text(problem->GetproblemCode()),
            "250.00|2.16.840.1.113883.6.42|ICD9|Diabetes mellitus type 2@en ~Diabetes mellitus type 2@en ["
            "900003|2.16.840.1.113883.6.96|SNOMED-CT|Synthetic diabetes type 2@en]");
  EXPECT_EQ(Text(problem->Getstatus()), "A|2.16.840.1.113883.2.3.3.77.88.1.7|nhin_problem_status|ACTIVE@en []");
  // The round bracket leaves the end out: 20050501 belongs to the interval, 20120101 does not. The
  // medication's time below is closed at both ends.
  EXPECT_EQ(Text(problem->GetproblemDate()), "[20050501, 20120101)");
  EXPECT_EQ(Text(problem->Getfacility()->Getname()), "SAMPLE VAMC");

  // The sample's procedure is an EKG: in neither category list; its
  // surgeries and radiology exams are other extract parts.
  Ref<TSequence_Procedure_> procedures = root->GetProcedures();
  ASSERT_EQ(procedures->GetCount(), 1);
  EXPECT_EQ(Text(procedures->GetItem(0)->Getcode()),
            "93000|2.16.840.1.113883.6.12|CPT|ELECTROCARDIOGRAM@en ["
            "900004|2.16.840.1.113883.6.96|SNOMED-CT|Synthetic electrocardiogram@en, "
            "900101|2.16.840.1.113883.6.1|LOINC|Synthetic EKG study@en]");
  EXPECT_EQ(Text(procedures->GetItem(0)->GeteffectiveDate()), "2012100209");
  EXPECT_EQ(Text(procedures->GetItem(0)->Getprovider()->Getname()->GetFamilyName()), "SAMPLE");
  EXPECT_EQ(root->GetRadiology()->GetCount(), 0);
  EXPECT_EQ(root->GetSurgery()->GetCount(), 0);

  Ref<TSequence_Immunization_> immunizations = root->GetImmunizations();
  ASSERT_EQ(immunizations->GetCount(), 1);
  Ref<TImmunization> flu = immunizations->GetItem(0);
  EXPECT_EQ(Text(flu->Getcode()), "90658|(unset)|CPT|FLU VACCINE@en");
  EXPECT_EQ(Text(flu->Getseries()), "1|2.16.840.1.113883.2.3.3.77.88.1.14|nhin_immunization_series|1@en");
  EXPECT_EQ(Text(flu->GetseriesComplete()->Getvalue()), "false");
  EXPECT_EQ(Text(flu->Getcontraindication()->Getvalue()), "false");
  EXPECT_EQ(Text(flu->Getprovider()->Getname()->GetGivenName()), "SAMPLE");
  EXPECT_EQ(Text(flu->Getprovider()->Getname()->GetFamilyName()), "DOCTOR");

  Ref<TSequence_Visit_> visits = root->GetVisits();
  ASSERT_EQ(visits->GetCount(), 1);
  Ref<TVisit> visit = visits->GetItem(0);
  // Without a narrative the key keeps an empty last field, #visit.reason&narrative:250.00:Diabetes
  // mellitus type 2: with its final colon, and still finds 900003.
  EXPECT_EQ(Text(visit->Getreason()),
            "250.00|2.16.840.1.113883.6.42|ICD9|Diabetes mellitus type 2@en ~(unset)@en ["
            "900003|2.16.840.1.113883.6.96|SNOMED-CT|Synthetic diabetes type 2@en]");
  EXPECT_EQ(Text(visit->GetserviceCategory()),
            "A|2.16.840.1.113883.2.3.3.77.88.1.11|nhin_visit_serviceCategory|AMBULATORY@en []");
  // A visit's provider keeps the whole name, comma included, as the family name; the
  // immunization's provider above has given and family names apart.
  EXPECT_EQ(Text(visit->Getproviders()->GetItem(0)->Getname()->GetFamilyName()), "SAMPLE,DOCTOR");
  EXPECT_EQ(Text(visit->GeteffectiveDate()), "2012100208");

  Ref<TSequence_Allergy_> allergies = root->GetAllergies();
  ASSERT_EQ(allergies->GetCount(), 1);
  Ref<TAllergy> allergy = allergies->GetItem(0);
  // The allergy's own code stays unset with just a display name; the local code 125 stands among
  // the translations and also ends the key #allergy:PENICILLIN:125, which finds 900001.
  EXPECT_EQ(Text(allergy->Getcode()),
            "(unset)|(unset)|(unset)|PENICILLIN@en [125|2.16.840.1.113883.2.3.3.77.88.1.21|nhin_local_allergy_code|"
            "PENICILLIN@en, 4001|2.16.840.1.113883.6.233|KZUID|PENICILLIN@en, "
            "900001|2.16.840.1.113883.6.96|SNOMED-CT|Synthetic penicillin allergy@en]");
  EXPECT_EQ(Text(allergy->GetallergyType()->GetdisplayName()), "Drug@en");
  EXPECT_EQ(Text(allergy->GetdrugIngredients()),
            "PENICILLIN|2.16.840.1.113883.2.3.3.77.88.1.27|nhin_allergy_drugIngredient_name|PENICILLIN@en ["
            "7980|2.16.840.1.113883.2.3.3.77.88.1.28|nhin_allergy_drugIngredient_code|PENICILLIN@en, "
            "4201|2.16.840.1.113883.6.233|KZUID|PENICILLIN@en, "
            "900002|2.16.840.1.113883.6.96|SNOMED-CT|Synthetic penicillin substance@en]\n");
  Ref<nhin::Tmed> med = root->Getraw()->Getmeds()->Getmed()->GetItem(0);
  // The key and the conversion both take the raw element. The empty field between two colons and
  // the closing colon are part of the key; dropping either would miss the row that gives 900011.
  EXPECT_EQ(MedicationKey(med),
            "#med:METFORMIN 500MG TAB:4023:METFORMIN HCL 500MG TAB:7001:6809:METFORMIN::861007:METFORMIN 500MG TAB:");
  Ref<TMedication> metformin = ConvertMedication(*root, med);
  EXPECT_EQ(Text(metformin->Getcode()),
            "METFORMIN 500MG TAB|2.16.840.1.113883.2.3.3.77.88.1.4|nhin_med_name|METFORMIN 500MG TAB@en ["
            "900011|2.16.840.1.113883.6.96|SNOMED-CT|Synthetic metformin 500 mg tablet@en]");
  EXPECT_EQ(Text(metformin->Getroute()), "PO|2.16.840.1.113883.2.3.3.77.88.1.5|nhin_med_dose_route|PO@en");
  EXPECT_EQ(Text(metformin->GeteffectiveTime()), "[20120101, 20130101]");
  EXPECT_EQ(Text(metformin->Getcomponents()->GetItem(0)->Getdose()), "500 MG");
}

}  // namespace
