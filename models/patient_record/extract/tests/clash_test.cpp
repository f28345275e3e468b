// Another model registered first with interfaces of the extract's names
// (Ivisit, Icd): the extract's properties, elements and ancestors resolve
// to the extract's own classes, and so do the values a read makes.
#include "clash/Tcd.h"
#include "clash/Tvisit.h"
#include "fixture.h"
#include "models/patient_record/extract/extractreader.h"

namespace {

class NhinBesideClash : public NhinRegistered {
 protected:
  void RegisterFirst() override { RegisterClashClasses(); }
};

TEST_F(NhinBesideClash, RecordsResolveToTheirOwnModel) {
  ASSERT_TRUE(Tvisit::ClassSymbol);  // the other model's visit, registered first
  EXPECT_EQ(nhin::TSequence_visit_::ClassSymbol->GetElementType(), nhin::Tvisit::ClassSymbol);
  Ref<IRTTIProperty> provider =
      Supports<IRTTIProperty>(nhin::Tmed::ClassSymbol->Lookup("orderingProvider", IRTTIProperty::IID));
  ASSERT_TRUE(provider);
  EXPECT_EQ(provider->GetPropertyType(), nhin::Tcd::ClassSymbol);
  EXPECT_EQ(nhin::Tclinician::ClassSymbol->GetAncestor(), nhin::Tcd::ClassSymbol);
  EXPECT_EQ(Tcd::ClassSymbol->GetName(), "cd");
  EXPECT_NE(Tcd::ClassSymbol, nhin::Tcd::ClassSymbol);

  Ref<nhin::Tresults> root = ReadExtractText(
      "<results><visits total=\"1\"><visit id=\"V1\"><type name=\"OUTPATIENT\"/></visit></visits></results>");
  Ref<nhin::Tvisit> visit = root->Getvisits()->Getvisit()->GetItem(0);
  ASSERT_TRUE(visit);
  EXPECT_EQ(visit->Getid()->GetasString(), "V1");
  EXPECT_EQ(visit->Get_type_()->Getname()->GetasString(), "OUTPATIENT");
}

}  // namespace
