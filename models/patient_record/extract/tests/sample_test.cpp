// The shipped sample extract: every section read, its one unknown section
// logged and skipped.
#include "fixture.h"
#include "models/patient_record/extract/extractreader.h"

namespace {

using namespace nhin;

using NhinSample = NhinRegistered;

TEST_F(NhinSample, EverySectionReads) {
  Ref<Tresults> r = ReadExtractFile(NHIN_SAMPLE);
  ASSERT_TRUE(r);
  // The whole log is compared, so one further unknown element in the sample would fail here too.
  EXPECT_EQ(log, std::vector<std::string>{"results.insurance missing, path /results/insurance"});
  EXPECT_EQ(r->Getversion()->GetasString(), "1.13");
  // Index 0 is the version, checked just above; the loop starts at 2, so the property at index 1
  // is not asserted.
  for (int32_t i = 2; i < r->GetPropertyCount(); ++i) EXPECT_TRUE(r->GetPropertyValue(i)) << i;
  Ref<Tpatient> p = r->Getdemographics()->Getpatient()->GetItem(0);
  EXPECT_EQ(p->Getid()->GetasString(), "8");
  EXPECT_EQ(p->Getexposures()->Getexposure()->GetCount(), 2);
  EXPECT_EQ(p->Getethnicity()->GetItem(0)->Getcode()->GetasString(), "2186-5");
  // Two steps for each section: Getmeds gives the section's element, Getmed the sequence inside
  // it.
  Ref<Tmed> med = r->Getmeds()->Getmed()->GetItem(0);
  EXPECT_EQ(med->Getdoses()->Getdose()->GetCount(), 1);
  // The accessor is escaped because class is a C++ keyword; the property itself has the bare name.
  EXPECT_EQ(med->Getproducts()->Getproduct()->GetItem(0)->Get_class_()->Getcode()->GetasString(), "HS502");
  EXPECT_EQ(r->Getsurgeries()->Getsurgery()->GetItem(0)->GetopReport()->Getcontent()->GetasString(), "Uneventful.");
  EXPECT_EQ(r->Getpanels()->Getpanel()->GetItem(0)->Getvalues()->Getvalue()->GetCount(), 2);
  // Takes the second vital, the entry that carries the removed elements.
  EXPECT_EQ(r->Getvitals()->Getvital()->GetItem(1)->Getremoved()->GetCount(), 2);
  EXPECT_EQ(r->GethealthFactors()->Getfactor()->GetItem(0)->Getcategory()->Getname()->GetasString(), "TOBACCO");
  Ref<Tclinician> signer = r->Getdocuments()->Getdocument()->GetItem(0)->Getclinicians()->Getclinician()->GetItem(0);
  EXPECT_EQ(signer->Getname()->GetasString(), "SAMPLE,DOCTOR");  // inherited from cd
  EXPECT_EQ(signer->Getsignature()->GetasString(), "SAMPLE,DOCTOR MD");
}

}  // namespace
