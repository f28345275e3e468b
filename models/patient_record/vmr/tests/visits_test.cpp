// The visits: organization, local concepts, the ICD-9 reason with its
// narrative and term-map codes, the providers' whole names, built once.
#include "models/patient_record/vmr/visits.h"

#include <gtest/gtest.h>

#include "models/patient_record/vmr/tests/conversions.h"

namespace {

using namespace kzvmr;

// Builds patients from small XML bodies and checks the visits converted from them. GetVisits
// converts the raw visit elements on first use and hands back the same list afterwards. A visit's
// reason also goes through the term map, with a key made of code, name and narrative, and the rows
// found there become its translations. The remaining tests cover the edges: partial reasons, no
// visits at all and a date that cannot be converted.
class Visits : public Conversions {};

TEST_F(Visits, EachVisitFieldByField) {
  Ref<TSinglePatient> root = Root(
      "<visits><visit id=\"V1\" dateTime=\"3121002.0800\" patientClass=\"AMB\" service=\"MEDICINE\" "
      "specialty=\"CARDIOLOGY\"><facility code=\"818\" name=\"SAMPLE VAMC\"/>"
      "<serviceCategory name=\"AMBULATORY\" code=\"A\"/>"
      "<reason code=\"789.00\" name=\"ABDOMINAL PAIN\" narrative=\"RLQ\" kzuid=\"12\"/>"
      "<providers><provider code=\"9001\" name=\"JONES,MARY ANN\"/><provider name=\"SMITH\"/></providers>"
      "</visit><visit/></visits>");
  Ref<TSequence_Visit_> visits = root->GetVisits();
  ASSERT_TRUE(visits);
  // The same list object comes back, so items taken from an earlier call stay the ones that later
  // callers see.
  EXPECT_EQ(root->GetVisits(), visits);
  ASSERT_EQ(visits->GetCount(), 2);
  Ref<TVisit> v = visits->GetItem(0);
  Ref<nhin::Tvisit> source = root->Getraw()->Getvisits()->Getvisit()->GetItem(0);
  EXPECT_EQ(v->Getid(), source->Getid());
  ASSERT_TRUE(v->Getorganization());
  EXPECT_EQ(Text(v->Getorganization()->Getname()), "SAMPLE VAMC");
  EXPECT_EQ(Text(v->Getorganization()->Getid()), "818");
  // In 3121002.0800 the leading 312 counts years from 1700, which gives 2012; then come month 10,
  // day 02 and, after the point, hour 08.
  EXPECT_EQ(Text(v->GeteffectiveDate()), "2012100208");
  EXPECT_EQ(Text(v->GetserviceCategory()),
            "A|2.16.840.1.113883.2.3.3.77.88.1.11|nhin_visit_serviceCategory|AMBULATORY@en []");
  // The attribute supplies one word, which serves as both code and display name.
  EXPECT_EQ(Text(v->GetpatientClass()), "AMB|2.16.840.1.113883.2.3.3.77.88.1.12|nhin_visit_patientClass|AMB@en");
  EXPECT_EQ(Text(v->Getservice()), "MEDICINE");
  EXPECT_EQ(Text(v->Getspecialty()),
            "CARDIOLOGY|2.16.840.1.113883.2.3.3.77.88.1.13|nhin_visit_specialty|CARDIOLOGY@en");
  // The reason's agency id is not read.
  EXPECT_EQ(Text(v->Getreason()),
            "789.00|2.16.840.1.113883.6.42|ICD9|ABDOMINAL PAIN@en ~RLQ@en ["
            "900410|2.16.840.1.113883.6.96|SNOMED-CT|Abdominal pain@en, "
            "900510|2.16.840.1.113883.6.1|LOINC|Pain location@en]");
  Ref<TSequence_Provider_> providers = v->Getproviders();
  ASSERT_EQ(providers->GetCount(), 2);
  Ref<TPersonName> name = providers->GetItem(0)->Getname();
  // The name is not split at the comma, so the given and middle names stay unset.
  EXPECT_EQ(Text(name->GetFamilyName()), "JONES,MARY ANN");
  EXPECT_FALSE(name->GetGivenName());
  EXPECT_FALSE(name->GetMiddleName());
  EXPECT_EQ(Text(providers->GetItem(0)->Getcode()), "9001");
  EXPECT_FALSE(providers->GetItem(1)->Getcode());

  Ref<TVisit> bare = visits->GetItem(1);  // absent fields: unset, the providers always set
  EXPECT_FALSE(bare->Getid() || bare->Getorganization() || bare->GeteffectiveDate() || bare->GetserviceCategory() ||
               bare->GetpatientClass() || bare->Getservice() || bare->Getreason() || bare->Getspecialty());
  // Callers can go through the providers without a null check: a visit that has none still gets an
  // empty list.
  ASSERT_TRUE(bare->Getproviders());
  EXPECT_EQ(bare->Getproviders()->GetCount(), 0);
}

TEST_F(Visits, TheReasonAndItsKey) {
  // The code decides whether there is a reason at all: with a name and narrative but no code it
  // stays unset. The other parts only change the key. CHEST PAIN without a narrative finds 900411,
  // but adding LEFT makes a different key with no row, which leaves the translations empty.
  struct {
    const char* name;
    const char* reason;
    const char* cd;
  } rows[] = {
      {"no narrative", "<reason code=\"786.50\" name=\"CHEST PAIN\"/>",
       "786.50|2.16.840.1.113883.6.42|ICD9|CHEST PAIN@en ~(unset)@en ["
       "900411|2.16.840.1.113883.6.96|SNOMED-CT|Chest pain@en]"},
      {"a key not in the map", "<reason code=\"786.50\" name=\"CHEST PAIN\" narrative=\"LEFT\"/>",
       "786.50|2.16.840.1.113883.6.42|ICD9|CHEST PAIN@en ~LEFT@en []"},
      {"no name", "<reason code=\"786.50\"/>", "786.50|2.16.840.1.113883.6.42|ICD9|(unset)@en ~(unset)@en []"},
      {"no code", "<reason name=\"CHEST PAIN\" narrative=\"LEFT\"/>", "(unset)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Ref<TSinglePatient> root = Root(std::string("<visits><visit>") + row.reason + "</visit></visits>");
    EXPECT_EQ(Text(root->GetVisits()->GetItem(0)->Getreason()), row.cd);
  }
  // The name is the first argument, but the code comes first in the key. Empty parts keep their
  // colons, so three empty arguments still give a key with three.
  EXPECT_EQ(VisitReasonKey("ABDOMINAL PAIN", "789.00", "RLQ"), "#visit.reason&narrative:789.00:ABDOMINAL PAIN:RLQ");
  EXPECT_EQ(VisitReasonKey("CHEST PAIN", "786.50", ""), "#visit.reason&narrative:786.50:CHEST PAIN:");
  EXPECT_EQ(VisitReasonKey("", "", ""), "#visit.reason&narrative:::");
  Ref<TSinglePatient> root = Root("");
  Ref<TSequence_CD_> target(new TSequence_CD_);
  AddVisitReasonTranslations(*root, *target, "abdominal pain", "789.00", "rlq");  // the map ignores case
  // One row can give two translations, the SNOMED-CT one ahead of the LOINC one.
  ASSERT_EQ(target->GetCount(), 2);
  EXPECT_EQ(Text(target->GetItem(0)), "900410|2.16.840.1.113883.6.96|SNOMED-CT|Abdominal pain@en");
  EXPECT_EQ(Text(target->GetItem(1)), "900510|2.16.840.1.113883.6.1|LOINC|Pain location@en");
}

TEST_F(Visits, WithoutVisitsTheListIsEmpty) {
  for (const char* body : {"", "<visits total=\"0\"/>"}) {
    SCOPED_TRACE(body);
    Ref<TSinglePatient> root = Root(body);
    ASSERT_TRUE(root->GetVisits());
    EXPECT_EQ(root->GetVisits()->GetCount(), 0);
  }
  // A patient created without an extract has no raw visits to read, and still answers with an
  // empty list, not null.
  Ref<TSinglePatient> noExtract = TSinglePatient::Create();
  ASSERT_TRUE(noExtract->GetVisits());
  EXPECT_EQ(noExtract->GetVisits()->GetCount(), 0);
}

TEST_F(Visits, AMalformedDateRaisesOnEveryRead) {
  // The digits give month 13 and day 99, which no calendar date has.
  Ref<TSinglePatient> root = Root("<visits><visit dateTime=\"3121399\"/></visits>");
  EXPECT_ANY_THROW(root->GetVisits());
  // The failure is not remembered as a finished list: the second read converts again and raises
  // again, where an empty or partial result would hide the bad date.
  EXPECT_ANY_THROW(root->GetVisits());
  EXPECT_TRUE(root->Getraw()->Getvisits());
}

}  // namespace
