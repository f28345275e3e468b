// The procedures with the radiology and surgery lists of the same objects,
// the codes, the shared display text, the provider's name.
#include "models/patient_record/vmr/procedures.h"

#include <gtest/gtest.h>

#include "models/patient_record/vmr/tests/conversions.h"

namespace {

using namespace kzvmr;

class Procedures : public Conversions {
 protected:
  // Takes the procedure elements alone and adds the element that encloses them.
  static Ref<TSinglePatient> RootOf(const std::string& procedures) {
    return Root("<procedures>" + procedures + "</procedures>");
  }
};

// A type element wins over the procedure's own name even when the type has no name: in the second
// row "EKG" is not used and the display text is unset. A type name of one space counts as present
// and is kept, unlike a blank problem name. The fallback to the name uses a different code system.
// The agency id comes before the term map's translation.
TEST_F(Procedures, CodesFromTheTypeElseTheName) {
  struct {
    const char* name;
    const char* procedure;
    const char* code;
  } rows[] = {
      {"type with agency id and term map", "<procedure><type code=\"93000\" name=\"EKG\" kzuid=\"77\"/></procedure>",
       "93000|2.16.840.1.113883.6.12|CPT|EKG@en [77|2.16.840.1.113883.6.233|KZUID|EKG@en, "
       "900409|2.16.840.1.113883.6.96|SNOMED-CT|Electrocardiogram@en]"},
      {"type without name: no look-up", "<procedure name=\"EKG\"><type code=\"93000\"/></procedure>",
       "93000|2.16.840.1.113883.6.12|CPT|(unset)@en []"},
      {"a blank type name is present", "<procedure><type code=\"93000\" name=\" \"/></procedure>",
       "93000|2.16.840.1.113883.6.12|CPT| @en []"},
      {"the name", "<procedure name=\"EKG\"/>", "EKG|2.16.840.1.113883.2.3.3.77.88.1.10|nhin_procedure|EKG@en []"},
      {"neither", "<procedure/>", "(unset)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Ref<TProcedure> p = RootOf(row.procedure)->GetProcedures()->GetItem(0);
    EXPECT_EQ(Text(p->Getcode()), row.code);
  }
  Ref<TSinglePatient> root = RootOf("<procedure><type code=\"93000\" name=\"EKG\" kzuid=\"77\"/></procedure>");
  Ref<TCD> code = root->GetProcedures()->GetItem(0)->Getcode();
  // Compares references: the agency id's translation reuses the code's display name object instead
  // of making a second one with the same text.
  EXPECT_EQ(code->Gettranslation()->GetItem(0)->GetdisplayName(), code->GetdisplayName());  // the same ST
  // The key needs nothing but the type element, and it ends in a colon after the name.
  EXPECT_EQ(ProcedureTypeKey(root->Getraw()->Getprocedures()->Get_procedure_()->GetItem(0)->Get_type_()),
            "#procedure.type:93000:EKG:");
}

TEST_F(Procedures, FieldsAndAbsentOnes) {
  Ref<TSinglePatient> root = RootOf(
      "<procedure id=\"PR1\" dateTime=\"3121002.09\" category=\"EKG\"><facility code=\"818\" name=\"SAMPLE VAMC\"/>"
      "<provider code=\"9001\" name=\"JONES,MARY ANN\"/></procedure><procedure><provider code=\"9002\"/></procedure>");
  Ref<TSequence_Procedure_> list = root->GetProcedures();
  ASSERT_EQ(list->GetCount(), 2);
  Ref<TProcedure> p = list->GetItem(0);
  Ref<nhin::Tprocedure> source = root->Getraw()->Getprocedures()->Get_procedure_()->GetItem(0);
  // The id and the category are the extract's own strings, so they are compared as references and
  // not as text.
  EXPECT_EQ(p->Getid(), source->Getid());
  EXPECT_EQ(p->Getcategory(), source->Getcategory());
  EXPECT_EQ(Text(p->Getfacility()->Getname()), "SAMPLE VAMC");
  EXPECT_EQ(Text(p->Getfacility()->Getid()), "818");
  // 3121002.09 is year 312 + 1700 = 2012, then 10 and 02, with the hour 09 after the point. The
  // result stops at the hour: no minutes are filled in.
  EXPECT_EQ(Text(p->GeteffectiveDate()), "2012100209");
  EXPECT_EQ(Text(p->Getprovider()->Getcode()), "9001");
  EXPECT_EQ(Text(p->Getprovider()->Getname()->GetFamilyName()), "JONES");
  EXPECT_EQ(Text(p->Getprovider()->Getname()->GetGivenName()), "MARY ANN");
  // No facility, date, category or provider name: each unset.
  Ref<TProcedure> bare = list->GetItem(1);
  EXPECT_FALSE(bare->Getid() || bare->Getfacility() || bare->Getcategory() || bare->GeteffectiveDate());
  // A provider element with just a code still makes a provider, but its name stays unset and is
  // not an empty name object.
  ASSERT_TRUE(bare->Getprovider());
  EXPECT_FALSE(bare->Getprovider()->Getname());
  EXPECT_EQ(Text(bare->Getprovider()->Getcode()), "9002");
}

// The text before the first comma is the family name and all the rest is the given name, further
// commas and leading spaces included: "JONES, MARY,JR" gives "JONES" and " MARY,JR". Without a
// comma the whole text serves as both. Empty text gives two empty strings, not unset ones.
TEST_F(Procedures, TheProviderNameSplitsAtTheFirstComma) {
  struct {
    const char* text;
    const char* family;
    const char* given;
  } rows[] = {
      {"JONES,MARY ANN", "JONES", "MARY ANN"},
      {"JONES", "JONES", "JONES"},
      {"JONES, MARY,JR", "JONES", " MARY,JR"},
      {",MARY", "", "MARY"},
      {"", "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    Ref<TPersonName> name = ProcedureProviderName(row.text);
    EXPECT_EQ(Text(name->GetFamilyName()), row.family);
    EXPECT_EQ(Text(name->GetGivenName()), row.given);
    // No row gives a middle name, not even "MARY ANN" or "MARY,JR".
    EXPECT_FALSE(name->GetMiddleName());
  }
}

// The category has to match exactly: "ra" and "RA " stay in the procedure list but do not reach
// radiology, and "LAB" or no category reaches neither of the two shorter lists.
TEST_F(Procedures, RadiologyAndSurgeryHoldTheProcedureListsObjects) {
  Ref<TSinglePatient> root = RootOf(
      "<procedure id=\"1\" category=\"RA\"/><procedure id=\"2\" category=\"SR\"/><procedure id=\"3\" category=\"ra\"/>"
      "<procedure id=\"4\" category=\"RA \"/><procedure id=\"5\" category=\"LAB\"/><procedure id=\"6\"/>"
      "<procedure id=\"7\" category=\"RA\"/>");
  Ref<TSequence_Procedure_> radiology = root->GetRadiology();  // builds all three
  Ref<TSequence_Procedure_> procedures = root->GetProcedures();
  Ref<TSequence_Procedure_> surgery = root->GetSurgery();
  ASSERT_EQ(procedures->GetCount(), 7);
  ASSERT_EQ(radiology->GetCount(), 2);
  EXPECT_EQ(radiology->GetItem(0), procedures->GetItem(0));
  // Ids 1 and 7 are the radiology entries, so the second one is item 6 of the full list. The
  // reference comparison shows that it is shared and not converted twice.
  EXPECT_EQ(radiology->GetItem(1), procedures->GetItem(6));
  ASSERT_EQ(surgery->GetCount(), 1);
  EXPECT_EQ(surgery->GetItem(0), procedures->GetItem(1));
  // Reading the other lists in between must not have rebuilt any of the three.
  EXPECT_EQ(root->GetProcedures(), procedures);
  EXPECT_EQ(root->GetRadiology(), radiology);
  EXPECT_EQ(root->GetSurgery(), surgery);
  for (const char* body : {"", "<procedures total=\"0\"/>"}) {
    SCOPED_TRACE(body);
    Ref<TSinglePatient> empty = Root(body);
    // Surgery is asked first here and radiology first above, so neither list relies on the
    // procedures having been read before.
    ASSERT_TRUE(empty->GetSurgery());
    EXPECT_EQ(empty->GetSurgery()->GetCount(), 0);
    EXPECT_EQ(empty->GetRadiology()->GetCount(), 0);
    EXPECT_EQ(empty->GetProcedures()->GetCount(), 0);
  }
}

// The second date, 3121399, has month 13. The first procedure is a sound radiology entry, so lists
// filled as the conversion goes along would already hold it; each getter raising shows that none
// of the three was kept.
TEST_F(Procedures, AMalformedDateLeavesAllThreeUnbuilt) {
  Ref<TSinglePatient> root = RootOf("<procedure category=\"RA\"/><procedure dateTime=\"3121399\"/>");
  EXPECT_ANY_THROW(root->GetRadiology());
  EXPECT_ANY_THROW(root->GetProcedures());
  EXPECT_ANY_THROW(root->GetSurgery());
}

}  // namespace
