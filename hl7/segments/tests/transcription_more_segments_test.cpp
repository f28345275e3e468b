// The transcription test of the master-file, order, pharmacy, query,
// diagnosis, contact, allergy, provider, referral, next-of-kin, staff,
// insurance and the system's own user and directory segments: every field
// at its HL7 position and each interface's slot order, written out from the
// segment descriptions, independently of the tables. The fixture field n
// holds "n" (a composite in its first component), a repeating field three
// repetitions "n", "nb" and "nc"; a second segment holds the same with "Y"
// in front, so each setter is checked by copying from it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/more_segments.h"
#include "hl7/segments/tests/transcription.h"

namespace {

using namespace hl7_more_segments;
using hl7_transcription::Slots;
using hl7_transcription::Tokens;
using V = std::vector<std::string>;


template <class I>
void CheckFields(const char* id) {
  CheckFieldPositions<I>(id, Fixture(Fields<I>(), ""), Fixture(Fields<I>(), "Y"));
}

TEST(HL7MoreSegmentsTranscription, FieldsAtTheirPositions) {
  CheckFields<IMFI>("MFI");
  CheckFields<IMFE>("MFE");
  CheckFields<IMFA>("MFA");
  CheckFields<IORC>("ORC");
  CheckFields<IRXO>("RXO");
  CheckFields<IRXR>("RXR");
  CheckFields<IRXC>("RXC");
  CheckFields<IQRD>("QRD");
  CheckFields<IDG1>("DG1");
  CheckFields<ICTD>("CTD");
  CheckFields<ICTI>("CTI");
  CheckFields<IAL1>("AL1");
  CheckFields<INK1>("NK1");
  CheckFields<ISTF>("STF");
  CheckFields<IPRD>("PRD");
  CheckFields<IRF1>("RF1");
  CheckFields<IZUA>("ZUA");
  CheckFields<IZUS>("ZUS");
  CheckFields<IZDL>("ZDL");
  CheckFields<IIN1>("IN1");
  CheckFields<IIN2>("IN2");
  CheckFields<IIN3>("IN3");
}

// Getters of every field in the order given, then the setters, the counts of
// the repeating fields and the list getters of those with a list.
template <class I>
V Layout(const std::vector<int>& order = {}, const char* listPrefix = "Get") {
  std::vector<TFieldCase<I>> fields = Fields<I>();
  if (!order.empty()) {
    std::map<int, TFieldCase<I>> byField;
    for (const auto& f : fields) byField.emplace(f.n, f);
    fields.clear();
    for (int n : order) fields.push_back(byField.at(n));
  }
  V out;
  for (const auto& f : fields) out.push_back("Get" + f.prop);
  for (const auto& f : fields) out.push_back("Set" + f.prop);
  for (const auto& f : fields)
    if (f.kind != 'F') out.push_back("Get" + f.prop + "_Count");
  for (const auto& f : fields)
    if (f.kind == 'L') out.push_back(listPrefix + f.prop + "_List");
  return out;
}

V Pairs(std::initializer_list<const char*> props) {
  V out;
  for (const char* p : props) {
    out.push_back(std::string("Get") + p);
    out.push_back(std::string("Set") + p);
  }
  return out;
}

V Cat(V a, const V& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(HL7MoreSegmentsTranscription, SlotOrders) {
  EXPECT_EQ(Slots<IMFI>(), Pairs({"Master_File_Identifier", "Master_File_Application_Identifier",
                                  "File_Level_Event_Code", "Entered_Date_Time", "Effective_Date_Time",
                                  "Response_Level_Code"}));
  EXPECT_EQ(Slots<IMFE>(),
            Pairs({"Record_Level_Event_Code", "MFN_Control_ID", "Effective_Date_Time", "Primary_Key_Value_MFE"}));
  // MFA-5 before MFA-3 and MFA-4.
  EXPECT_EQ(Slots<IMFA>(), Pairs({"Record_Level_Event_Code", "MFN_Control_ID", "Primary_Key_Value_MFA",
                                  "Event_Completion_Date_Time", "Error_Return_Code"}));
  std::vector<int> orc;
  for (int n = 1; n <= 24; ++n) orc.push_back(n);
  V orc24 = Layout<IORC>(orc);
  orc24.resize(orc24.size() - 4);  // the lists come with the signature fields, by name
  EXPECT_EQ(Slots<IORC>(), Cat(orc24, {"GetCall_Back_Phone_Number_List", "GetDigitalSignatureStatus",
                                       "GetOrdering_Facility_Address_List", "GetOrdering_Facility_Phone_Number_List",
                                       "GetOrdering_Provider_Address_List", "GetPKIProcessed",
                                       "SetDigitalSignatureStatus", "SetPKIProcessed"}));
  // RXO-14 and RXO-15 after RXO-23; the list views have no Get.
  EXPECT_EQ(Slots<IRXO>(), Layout<IRXO>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19, 20, 21, 22, 23,
                                         14, 15},
                                        ""));
  EXPECT_EQ(Slots<IRXR>(), Layout<IRXR>());
  EXPECT_EQ(Slots<IRXC>(), Layout<IRXC>());
  EXPECT_EQ(Slots<IQRD>(), Layout<IQRD>());
  EXPECT_EQ(Slots<IDG1>(), Layout<IDG1>());
  EXPECT_EQ(Slots<ICTD>(), Layout<ICTD>());
  EXPECT_EQ(Slots<ICTI>(), Layout<ICTI>());
  EXPECT_EQ(Slots<IAL1>(), Layout<IAL1>());
  EXPECT_EQ(Slots<INK1>(), Layout<INK1>());
  {  // the provider view between the counts and the lists
    V stf = Layout<ISTF>();
    stf.insert(stf.begin() + 62, "GetStaff_As_XCN");
    EXPECT_EQ(Slots<ISTF>(), stf);
  }
  EXPECT_EQ(Slots<IPRD>(), Layout<IPRD>());
  EXPECT_EQ(Slots<IRF1>(), Layout<IRF1>());
  EXPECT_EQ(Slots<IZUA>(),
            (V{"GetUserLevel", "GetAuxillary_Config_Filename_List_Count", "GetAuxillary_Config_File_Data_List_Count",
               "GetPractitioners", "GetPGP_Public_Key", "GetSecurity_Token", "GetServer_ID", "GetStart_Timestamp",
               "GetEnd_Timestamp", "GetApplication", "GetApplication_Style", "GetGNUPG_Public_Key",
               "GetPKI_Keyname", "GetLocal_Practice_ID", "GetEmail_Address", "SetUserLevel", "SetPractitioners",
               "SetPGP_Public_Key", "SetSecurity_Token", "SetServer_ID", "SetStart_Timestamp", "SetEnd_Timestamp",
               "SetApplication", "SetApplication_Style", "SetGNUPG_Public_Key", "SetPKI_Keyname",
               "SetLocal_Practice_ID", "SetEmail_Address", "GetPractitioners_Count", "GetEmail_Address_Count",
               "GetExcluded_Practices_Count", "GetAuxillary_Config_Filename_List",
               "GetAuxillary_Config_Filename_List_List", "GetAuxillary_Config_File_Data_List",
               "GetAuxillary_Config_File_Data_List_List", "GetPractitioners_List", "GetEmail_Address_List",
               "GetExcluded_Practices", "GetExcluded_Practices_List", "GetINI_File_Entries",
               "GetServer_Connection_Details", "GetServer_Connection_Details_Count",
               "SetAuxillary_Config_Filename_List", "SetAuxillary_Config_File_Data_List", "SetExcluded_Practices",
               "SetINI_File_Entries", "SetServer_Connection_Details"}));
  EXPECT_EQ(Slots<IZUS>(), Layout<IZUS>());
  EXPECT_EQ(Slots<IZDL>(), Cat(Layout<IZDL>(), {"DeleteServerConnection", "ExchangeServerConnections"}));
  EXPECT_EQ(Slots<IIN1>(), Layout<IIN1>());
  EXPECT_EQ(Slots<IIN2>(), Layout<IIN2>());
  EXPECT_EQ(Slots<IIN3>(), Layout<IIN3>());
}

// Every single field and every list view is published by name.
template <class I>
void CheckPublished(const char* id, V extra = {}) {
  V want = std::move(extra);
  for (const TFieldCase<I>& f : Fields<I>()) {
    if (f.kind == 'F') want.push_back(f.prop);
    if (f.kind == 'L') want.push_back(f.prop + "_List");
  }
  hl7_transcription::CheckNames((std::string("THL7") + id).c_str(), want);
}

TEST(HL7MoreSegmentsTranscription, PublishedProperties) {
  CheckPublished<IMFI>("MFI");
  CheckPublished<IMFE>("MFE");
  CheckPublished<IMFA>("MFA");
  CheckPublished<IORC>("ORC", {"PKIProcessed"});
  CheckPublished<IRXO>("RXO");
  CheckPublished<IRXR>("RXR");
  CheckPublished<IRXC>("RXC");
  CheckPublished<IQRD>("QRD");
  CheckPublished<IDG1>("DG1");
  CheckPublished<ICTD>("CTD");
  CheckPublished<ICTI>("CTI");
  CheckPublished<IAL1>("AL1");
  CheckPublished<INK1>("NK1");
  CheckPublished<ISTF>("STF", {"Staff_As_XCN"});
  CheckPublished<IPRD>("PRD", {"FamilyName", "GivenName", "MiddleName", "Suffix", "Prefix", "Degree", "IDNumber",
                               "SourceTable", "AssigningAuthority", "NameTypeCode", "IdentifierCheckDigit",
                               "CheckDigitSchemeCode", "IdentifierTypeCode", "AssigningFacility"});
  CheckPublished<IRF1>("RF1");
  CheckPublished<IZUA>("ZUA");
  CheckPublished<IZUS>("ZUS");
  CheckPublished<IZDL>("ZDL");
  CheckPublished<IIN1>("IN1");
  CheckPublished<IIN2>("IN2");
  CheckPublished<IIN3>("IN3");
}

}  // namespace
