// The transcription test of the patient identification, visit, merge,
// disability and bed status segments: slot orders, and each field at its
// HL7 position, written out from the segment descriptions independently of
// the tables. The fixtures hold every field's label; repeating fields hold
// three repetitions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/segments.h"
#include "hl7/segments/tests/transcription.h"

namespace {

using namespace hl7_transcription;
using namespace hl7_segment_tests;
using V = std::vector<std::string>;

// Count, item getter, item setter (and the appender).
V Items(const std::string& p) { return {"Get" + p + "_Count", "Get" + p, "Set" + p}; }
// Appends the Add name after the three from Items, so ItemsAdd("Attending_Doctor") gives
// GetAttending_Doctor_Count, GetAttending_Doctor, SetAttending_Doctor, AddAttending_Doctor. It
// fits only interfaces whose appender directly follows the setter, as in IPV1; where the appenders
// come later in the order, Items is used and the Add names are written out separately.
V ItemsAdd(const std::string& p) { return Cat({Items(p), {"Add" + p}}); }

// The kinds of PID-1 to PID-30 and PV1-1 to PV1-52 in the fixtures (segments.h).
const std::string kPID = "-cRRRc--RRR-RRcccc-cRR---Rcc--";
// One character stands for one field, counted from 1. The two adjacent literals join into one
// string of 35 + 17 characters, so the second literal starts at PV1-36: its 'c' in second place is
// PV1-37 (Discharge_To_Location) and its last 'R' is PV1-52 (Other_Healthcare_Provider).
const std::string kPV1 = "--c-ccRRR-c---r-R-cR---rrrr--------" "-c----cc------c-R";
// PV2-1 to PV2-37. The tests below read a 'c' field through a component path, an 'R' field as
// repeated composites, an 'r' field as repeated text and a '-' field as one plain value. Here 1 to
// 4 and 13 are composites, 5 is repeating text, 23 is a repeating composite and the rest are
// plain.
const std::string kPV2 = "ccccr-------c---------R--------------";

// Compares sequences, so a method that keeps its name but moves to another slot fails just like a
// renamed one. The expected lists are typed by hand; generating them from the interfaces would
// make the test agree with itself.
TEST(HL7PatientTranscription, SlotOrders) {
  // A character lost from or added to a kind string would shift the kinds of the fields after it
  // and give confusing failures in the other tests, so the three lengths are pinned first.
  EXPECT_EQ(kPID.size(), 30u);
  EXPECT_EQ(kPV1.size(), 52u);
  EXPECT_EQ(kPV2.size(), 37u);
  // The PID order follows no single pattern, which is why much of it is spelled out. The counts of
  // Citizenship and Ethnic_Group sit between GetSetID and SetSetID, Internal_ID and Alternate_ID
  // put the list getter before the count, Patient_Name puts it before the setter, and Race has its
  // count after its list. Tidying these groups into Items calls would change the expected order.
  // IPID has no Add methods.
  EXPECT_EQ(Slots<IPID>(),
            Cat({{"GetSetID", "GetCitizenship_Count", "GetEthnic_Group_Count", "SetSetID"},
                 GetSet({"External_ID"}),
                 {"GetInternal_ID_List", "GetInternal_ID_Count", "GetInternal_ID", "SetInternal_ID"},
                 {"GetAlternate_ID_List", "GetAlternate_ID_Count", "GetAlternate_ID", "SetAlternate_ID"},
                 {"GetPatient_Name_Count", "GetPatient_Name", "GetPatient_Name_List", "SetPatient_Name"},
                 GetSet({"Mothers_Maiden_Name", "Date_Of_Birth", "Sex"}),
                 Items("Patient_Alias"), {"GetPatient_Alias_List"},
                 Items("Patient_Address"), {"GetPatient_Address_List"},
                 GetSet({"County_Code"}),
                 Items("Phone_Number_Home"), {"GetPhone_Number_Home_List"},
                 Items("Phone_Number_Business"), {"GetPhone_Number_Business_List"},
                 GetSet({"Primary_Language", "Marital_Status", "Religion", "Account_Number", "SSN_Number",
                         "Drivers_License_Number"}),
                 Items("Mothers_Identifier"), {"GetMothers_Identifier_List"},
                 GetSet({"Birth_Place", "Multiple_Birth_Indicator"}),
                 {"GetBirth_Order", "GetCitizenship", "GetCitizenship_List", "SetBirth_Order", "GetEthnic_Group",
                  "GetEthnic_Group_List"},
                 GetSet({"Veterans_Military_Status", "Nationality", "Patient_Death_Date"}),
                 {"GetPatient_Death_Indicator", "GetRace", "GetRace_List", "GetRace_Count", "SetCitizenship",
                  "SetEthnic_Group", "SetPatient_Death_Indicator", "SetRace"}}));
  // 30 fields with a getter and a setter make 60, and the 11 repeating fields add a count and a
  // list getter each: 60 + 22 = 82. The total catches a name dropped from the interface and the
  // expected list together.
  EXPECT_EQ(Slots<IPID>().size(), 82u);
  // The four appenders do not follow their setters: they stand together after the Publicity_Code
  // pair and before the Protection_Indicator pair, which stays last. That makes 12 pairs, 4 counts
  // and 4 appenders, 32 slots in all.
  EXPECT_EQ(Slots<IPD1>(),
            Cat({Items("Living_Dependency"), GetSet({"Living_Arrangement"}), Items("Patient_Primary_Facility"),
                 Items("Patient_Primary_Care_Provider"),
                 GetSet({"Student_Indicator", "Handicap", "Living_Will", "Organ_Donor", "Separate_Bill"}),
                 Items("Duplicate_Patient"), GetSet({"Publicity_Code"}),
                 {"AddLiving_Dependency", "AddPatient_Primary_Facility", "AddPatient_Primary_Care_Provider",
                  "AddDuplicate_Patient"},
                 GetSet({"Protection_Indicator"})}));
  // Fields run in HL7 order with each appender next to its setter, then the list getters close the
  // interface in alphabetical order. Financial_Class repeats and has an appender but no list
  // getter, so there are ten lists for eleven repeating fields.
  EXPECT_EQ(Slots<IPV1>(),
            Cat({GetSet({"Set_ID", "Patient_Class", "Assigned_Patient_Location", "Admission_Type", "Preadmit_Number",
                         "Prior_Patient_Location"}),
                 ItemsAdd("Attending_Doctor"), ItemsAdd("Referring_Doctor"), ItemsAdd("Consulting_Doctor"),
                 GetSet({"Hospital_Service", "Temporary_Location", "PreAdmit_Test_Indicator", "Readmission_Indicator",
                         "Admit_Source"}),
                 ItemsAdd("Ambulatory_Status"), GetSet({"VIP_Indicator"}), ItemsAdd("Admitting_Doctor"),
                 GetSet({"Patient_Type", "Visit_Number"}), ItemsAdd("Financial_Class"),
                 GetSet({"Charge_Price_Indicator", "Courtesy_Code", "Credit_Rating"}), ItemsAdd("Contract_Code"),
                 ItemsAdd("Contract_Effective_Date"), ItemsAdd("Contract_Amount"), ItemsAdd("Contract_Period"),
                 GetSet({"Interest_Code", "Bad_Debt_Code", "Bad_Debt_Date", "Bad_Debt_Agency_Code",
                         "Bad_Debt_Transfer_Amount", "Bad_Debt_Recovery_Amount", "Delete_Account_Indicator",
                         "Delete_Account_Date", "Discharge_Disposition", "Discharge_To_Location", "Diet_Type",
                         "Servicing_Facility", "Bed_Status", "Account_Status", "Pending_Location",
                         "Prior_Temp_Location", "Admit_Date", "Discharge_Date", "Current_Patient_Balance",
                         "Total_Charges", "Total_Adjustments", "Total_Payments", "Alternate_Visit_ID",
                         "Visit_Indicator"}),
                 ItemsAdd("Other_Healthcare_Provider"),
                 {"GetAdmitting_Doctor_List", "GetAmbulatory_Status_List", "GetAttending_Doctor_List",
                  "GetConsulting_Doctor_List", "GetContract_Amount_List", "GetContract_Code_List",
                  "GetContract_Effective_Date_List", "GetContract_Period_List", "GetOther_Healthcare_Provider_List",
                  "GetReferring_Doctor_List"}}));
  // 52 fields give 104 getters and setters, the 11 repeating fields add a count and an appender
  // each for 22 more, and the ten list getters bring it to 136.
  EXPECT_EQ(Slots<IPV1>().size(), 136u);
  // Pairs and item groups follow the field numbers, and the two appenders come at the very end,
  // after the Baby_Detained_Indicator pair. IPV2 has no list getters.
  EXPECT_EQ(Slots<IPV2>(),
            Cat({GetSet({"Prior_Pending_Location", "Accommodation_Code", "Admit_Reason", "Transfer_Reason"}),
                 Items("Patient_Valuables"),
                 GetSet({"Patient_Valuables_Location", "Visit_User_Code", "Expected_Admit_Date",
                         "Expected_Discharge_Date", "Estimated_Length_Of_Inpatient_Stay",
                         "Actual_Length_Of_Inpatient_Stay", "Visit_Description", "Referral_Source_Code",
                         "Previous_Service_Date", "Employment_Illness_Related_Indicator", "Purge_Status_Code",
                         "Purge_Status_Date", "Special_Program_Code", "Retention_Indicator",
                         "Expected_Number_Of_Insurance_Plans", "Visit_Publicity_Code", "Visit_Protection_Indicator"}),
                 Items("Clinic_Organization_Name"),
                 GetSet({"Patient_Status_Code", "Visit_Priority_Code", "Previous_Treatment_Date",
                         "Expected_Discharge_Disposition", "Signature_On_File_Date", "First_Similar_Illness_Date",
                         "Patient_Charge_Adjustment_Code", "Recurring_Service_Code", "Billing_Media_Code",
                         "Expected_Surgery_Date", "Military_Partnership_Code", "Military_Non_Availability_Code",
                         "Newborn_Baby_Indicator", "Baby_Detained_Indicator"}),
                 {"AddPatient_Valuables", "AddClinic_Organization_Name"}}));
  // 37 fields give 74 getters and setters; Patient_Valuables and Clinic_Organization_Name each add
  // a count and an appender, 74 + 4 = 78.
  EXPECT_EQ(Slots<IPV2>().size(), 78u);
  // The repeating fields are MRG-1 and MRG-2, so their item groups lead, while their appenders are
  // held back until after the five single fields: 14 + 2 + 2 = 18 slots.
  EXPECT_EQ(Slots<IMRG>(),
            Cat({Items("Prior_Patient_Identifier"), Items("Prior_Alternate_Patient_ID"),
                 GetSet({"Prior_Patient_Account_Number", "Prior_Patient_ID", "Prior_Visit_Number",
                         "Prior_Alternate_Visit_ID", "Prior_Patient_Name"}),
                 {"AddPrior_Patient_Identifier", "AddPrior_Alternate_Patient_ID"}}));
  // The one repeating field is DB1-3, in the middle of the order, and its appender is the last
  // slot, not the one after SetDisabled_Person_Identifier.
  EXPECT_EQ(Slots<IDB1>(), Cat({GetSet({"Set_ID", "Disabled_Person_Code"}), Items("Disabled_Person_Identifier"),
                                GetSet({"Disabled_Indicator", "Disability_Start_Date", "Disability_End_Date",
                                        "Disability_Return_To_Work_Date", "Disability_Unable_To_Work_Date"}),
                                {"AddDisabled_Person_Identifier"}}));
  // No field of NPU repeats, so the interface is two plain pairs, four slots.
  EXPECT_EQ(Slots<INPU>(), GetSet({"Bed_Location", "Bed_Status"}));
}

// Pairs a property path with the label its position has in the fixture. A dotted path goes through
// the composite to one of its components: "External_ID.CheckDigit" is component 2 of PID-2, hence
// "2.2", while a plain field such as Sex carries the bare number "8". Repeating fields are left
// out here and read by index in the next test.
TEST(HL7PatientTranscription, FieldsAtTheirHL7Positions) {
  // 19 entries of single fields cover PID-1 to PID-30 without the 11 repeating ones, with a second
  // component read for External_ID, Mothers_Maiden_Name, Religion and Drivers_License_Number. A
  // second component shows that the composite is split and not returned whole.
  CheckFields("THL7PID", Fixture("PID", kPID),
              {{"SetID", "1"}, {"External_ID.IDNumber", "2.1"}, {"External_ID.CheckDigit", "2.2"},
               {"Mothers_Maiden_Name.FamilyName", "6.1"}, {"Mothers_Maiden_Name.GivenName", "6.2"},
               {"Date_Of_Birth", "7"}, {"Sex", "8"}, {"County_Code", "12"}, {"Primary_Language.Identifier", "15.1"},
               {"Marital_Status.Identifier", "16.1"}, {"Religion.Identifier", "17.1"}, {"Religion.Text", "17.2"},
               {"Account_Number.IDNumber", "18.1"}, {"SSN_Number", "19"},
               {"Drivers_License_Number.LicenseNumber", "20.1"}, {"Drivers_License_Number.IssuingState", "20.2"},
               {"Birth_Place", "23"}, {"Multiple_Birth_Indicator", "24"}, {"Birth_Order", "25"},
               {"Veterans_Military_Status.Identifier", "27.1"}, {"Nationality.Identifier", "28.1"},
               {"Patient_Death_Date", "29"}, {"Patient_Death_Indicator", "30"}});
  // Fields 1, 3, 4 and 10 are missing because they repeat. The kind string is typed again in
  // RepeatingFieldsByIndex, so a change to one copy has to be made to the other.
  CheckFields("THL7PD1", Fixture("PD1", "r-RR-----Rc-"),
              {{"Living_Arrangement", "2"}, {"Student_Indicator", "5"}, {"Handicap", "6"}, {"Living_Will", "7"},
               {"Organ_Donor", "8"}, {"Separate_Bill", "9"}, {"Publicity_Code.Identifier", "11.1"},
               {"Protection_Indicator", "12"}});
  // 41 single fields, which is 52 less the 11 repeating ones. The gaps in the numbers (7 to 9, 15,
  // 17, 20, 24 to 27 and 52) match the 'R' and 'r' places of kPV1. The location fields look alike
  // by name, so it is the number that tells 3, 6, 11, 42 and 43 apart.
  CheckFields("THL7PV1", Fixture("PV1", kPV1),
              {{"Set_ID", "1"}, {"Patient_Class", "2"}, {"Assigned_Patient_Location.PointOfCare", "3.1"},
               {"Assigned_Patient_Location.Room", "3.2"}, {"Admission_Type", "4"}, {"Preadmit_Number.IDNumber", "5.1"},
               {"Prior_Patient_Location.PointOfCare", "6.1"}, {"Hospital_Service", "10"},
               {"Temporary_Location.PointOfCare", "11.1"}, {"PreAdmit_Test_Indicator", "12"},
               {"Readmission_Indicator", "13"}, {"Admit_Source", "14"}, {"VIP_Indicator", "16"},
               {"Patient_Type", "18"}, {"Visit_Number.IDNumber", "19.1"}, {"Charge_Price_Indicator", "21"},
               {"Courtesy_Code", "22"}, {"Credit_Rating", "23"}, {"Interest_Code", "28"}, {"Bad_Debt_Code", "29"},
               {"Bad_Debt_Date", "30"}, {"Bad_Debt_Agency_Code", "31"}, {"Bad_Debt_Transfer_Amount", "32"},
               {"Bad_Debt_Recovery_Amount", "33"}, {"Delete_Account_Indicator", "34"}, {"Delete_Account_Date", "35"},
               {"Discharge_Disposition", "36"}, {"Discharge_To_Location.DischargeLocation", "37.1"},
               {"Diet_Type", "38"}, {"Servicing_Facility", "39"}, {"Bed_Status", "40"}, {"Account_Status", "41"},
               {"Pending_Location.PointOfCare", "42.1"}, {"Prior_Temp_Location.PointOfCare", "43.1"},
               {"Admit_Date", "44"}, {"Discharge_Date", "45"}, {"Current_Patient_Balance", "46"},
               {"Total_Charges", "47"}, {"Total_Adjustments", "48"}, {"Total_Payments", "49"},
               {"Alternate_Visit_ID.IDNumber", "50.1"}, {"Visit_Indicator", "51"}});
  // 35 single fields, all but PV2-5 and PV2-23. Transfer_Reason is read through its Text, so the
  // label expected is "4.2" and not "4.1" as for its neighbours.
  CheckFields("THL7PV2", Fixture("PV2", kPV2),
              {{"Prior_Pending_Location.PointOfCare", "1.1"}, {"Accommodation_Code.Identifier", "2.1"},
               {"Admit_Reason.Identifier", "3.1"}, {"Transfer_Reason.Text", "4.2"},
               {"Patient_Valuables_Location", "6"}, {"Visit_User_Code", "7"}, {"Expected_Admit_Date", "8"},
               {"Expected_Discharge_Date", "9"}, {"Estimated_Length_Of_Inpatient_Stay", "10"},
               {"Actual_Length_Of_Inpatient_Stay", "11"}, {"Visit_Description", "12"},
               {"Referral_Source_Code.IDNumber", "13.1"}, {"Previous_Service_Date", "14"},
               {"Employment_Illness_Related_Indicator", "15"}, {"Purge_Status_Code", "16"},
               {"Purge_Status_Date", "17"}, {"Special_Program_Code", "18"}, {"Retention_Indicator", "19"},
               {"Expected_Number_Of_Insurance_Plans", "20"}, {"Visit_Publicity_Code", "21"},
               {"Visit_Protection_Indicator", "22"}, {"Patient_Status_Code", "24"}, {"Visit_Priority_Code", "25"},
               {"Previous_Treatment_Date", "26"}, {"Expected_Discharge_Disposition", "27"},
               {"Signature_On_File_Date", "28"}, {"First_Similar_Illness_Date", "29"},
               {"Patient_Charge_Adjustment_Code", "30"}, {"Recurring_Service_Code", "31"},
               {"Billing_Media_Code", "32"}, {"Expected_Surgery_Date", "33"}, {"Military_Partnership_Code", "34"},
               {"Military_Non_Availability_Code", "35"}, {"Newborn_Baby_Indicator", "36"},
               {"Baby_Detained_Indicator", "37"}});
  // MRG-1 and MRG-2 repeat, so the single fields start at 3. Prior_Alternate_Visit_ID is checked
  // through its second component, "6.2", the others through their first.
  CheckFields("THL7MRG", Fixture("MRG", "RRccccc"),
              {{"Prior_Patient_Account_Number.IDNumber", "3.1"}, {"Prior_Patient_ID.IDNumber", "4.1"},
               {"Prior_Visit_Number.IDNumber", "5.1"}, {"Prior_Alternate_Visit_ID.CheckDigit", "6.2"},
               {"Prior_Patient_Name.FamilyName", "7.1"}});
  // Only DB1-3 repeats; the seven other fields are plain values, so their labels have no component
  // part.
  CheckFields("THL7DB1", Fixture("DB1", "--R-----"),
              {{"Set_ID", "1"}, {"Disabled_Person_Code", "2"}, {"Disabled_Indicator", "4"},
               {"Disability_Start_Date", "5"}, {"Disability_End_Date", "6"}, {"Disability_Return_To_Work_Date", "7"},
               {"Disability_Unable_To_Work_Date", "8"}});
  // A composite followed by a plain field: Bed_Location needs the component path and "1.1",
  // Bed_Status the bare "2".
  CheckFields("THL7NPU", Fixture("NPU", "c-"), {{"Bed_Location.PointOfCare", "1.1"}, {"Bed_Status", "2"}});
}

// Covers the fields skipped above. A row gives a name for messages, the HL7 field number, a
// callable for the count and one that reads the item at an index. Composite items are read through
// their first component (IDNumber, FamilyName, Identifier and so on), so that all rows can be
// compared with the same form of label.
TEST(HL7PatientTranscription, RepeatingFieldsByIndex) {
  // The lambdas below capture this reference by address, so pid has to stay in scope until
  // CheckRepeating returns. The same holds for pd1, pv1, pv2, mrg and db1.
  Ref<IPID> pid = SegmentAs<IPID>("THL7PID", Message({Fixture("PID", kPID)}));
  // 22 rows: the 11 repeating fields through the indexed getters, then the same 11 through their
  // list objects. A pair of rows shares its field number, so a list getter wired to a neighbouring
  // field, say Phone_Number_Business_List reading PID-13 instead of PID-14, fails even when the
  // indexed getter is right.
  CheckRepeating({
      {"Internal_ID", 3, [&] { return pid->GetInternal_ID_Count(); },
       [&](int32_t i) { return pid->GetInternal_ID(i)->GetIDNumber(); }},
      {"Alternate_ID", 4, [&] { return pid->GetAlternate_ID_Count(); },
       [&](int32_t i) { return pid->GetAlternate_ID(i)->GetIDNumber(); }},
      {"Patient_Name", 5, [&] { return pid->GetPatient_Name_Count(); },
       [&](int32_t i) { return pid->GetPatient_Name(i)->GetFamilyName(); }},
      {"Patient_Alias", 9, [&] { return pid->GetPatient_Alias_Count(); },
       [&](int32_t i) { return pid->GetPatient_Alias(i)->GetFamilyName(); }},
      {"Race", 10, [&] { return pid->GetRace_Count(); }, [&](int32_t i) { return pid->GetRace(i)->GetIdentifier(); }},
      {"Patient_Address", 11, [&] { return pid->GetPatient_Address_Count(); },
       [&](int32_t i) { return pid->GetPatient_Address(i)->GetStreetAddress(); }},
      {"Phone_Number_Home", 13, [&] { return pid->GetPhone_Number_Home_Count(); },
       [&](int32_t i) { return pid->GetPhone_Number_Home(i)->GetFullNumber(); }},
      {"Phone_Number_Business", 14, [&] { return pid->GetPhone_Number_Business_Count(); },
       [&](int32_t i) { return pid->GetPhone_Number_Business(i)->GetFullNumber(); }},
      {"Mothers_Identifier", 21, [&] { return pid->GetMothers_Identifier_Count(); },
       [&](int32_t i) { return pid->GetMothers_Identifier(i)->GetIDNumber(); }},
      {"Ethnic_Group", 22, [&] { return pid->GetEthnic_Group_Count(); },
       [&](int32_t i) { return pid->GetEthnic_Group(i)->GetIdentifier(); }},
      {"Citizenship", 26, [&] { return pid->GetCitizenship_Count(); },
       [&](int32_t i) { return pid->GetCitizenship(i)->GetIdentifier(); }},
      // The lists read the same fields.
      {"Internal_ID_List", 3, [&] { return pid->GetInternal_ID_List()->GetCount(); },
       [&](int32_t i) { return pid->GetInternal_ID_List()->GetItem(i)->GetIDNumber(); }},
      {"Alternate_ID_List", 4, [&] { return pid->GetAlternate_ID_List()->GetCount(); },
       [&](int32_t i) { return pid->GetAlternate_ID_List()->GetItem(i)->GetIDNumber(); }},
      {"Patient_Name_List", 5, [&] { return pid->GetPatient_Name_List()->GetCount(); },
       [&](int32_t i) { return pid->GetPatient_Name_List()->GetItem(i)->GetFamilyName(); }},
      {"Patient_Alias_List", 9, [&] { return pid->GetPatient_Alias_List()->GetCount(); },
       [&](int32_t i) { return pid->GetPatient_Alias_List()->GetItem(i)->GetFamilyName(); }},
      {"Race_List", 10, [&] { return pid->GetRace_List()->GetCount(); },
       [&](int32_t i) { return pid->GetRace_List()->GetItem(i)->GetIdentifier(); }},
      {"Patient_Address_List", 11, [&] { return pid->GetPatient_Address_List()->GetCount(); },
       [&](int32_t i) { return pid->GetPatient_Address_List()->GetItem(i)->GetStreetAddress(); }},
      {"Phone_Number_Home_List", 13, [&] { return pid->GetPhone_Number_Home_List()->GetCount(); },
       [&](int32_t i) { return pid->GetPhone_Number_Home_List()->GetItem(i)->GetFullNumber(); }},
      {"Phone_Number_Business_List", 14, [&] { return pid->GetPhone_Number_Business_List()->GetCount(); },
       [&](int32_t i) { return pid->GetPhone_Number_Business_List()->GetItem(i)->GetFullNumber(); }},
      {"Mothers_Identifier_List", 21, [&] { return pid->GetMothers_Identifier_List()->GetCount(); },
       [&](int32_t i) { return pid->GetMothers_Identifier_List()->GetItem(i)->GetIDNumber(); }},
      {"Ethnic_Group_List", 22, [&] { return pid->GetEthnic_Group_List()->GetCount(); },
       [&](int32_t i) { return pid->GetEthnic_Group_List()->GetItem(i)->GetIdentifier(); }},
      {"Citizenship_List", 26, [&] { return pid->GetCitizenship_List()->GetCount(); },
       [&](int32_t i) { return pid->GetCitizenship_List()->GetItem(i)->GetIdentifier(); }},
  });

  // The kind string must equal the one given to the PD1 fixture in the previous test; its 'r' and
  // 'R' places are 1, 3, 4 and 10, the field numbers of the rows below.
  Ref<IPD1> pd1 = SegmentAs<IPD1>("THL7PD1", Message({Fixture("PD1", "r-RR-----Rc-")}));
  // Living_Dependency is plain repeating text and has no component to read, so ".1" is added to
  // the item to bring it to the label form of the composite rows. IPD1 has no list getters, so
  // there are four rows.
  CheckRepeating({
      {"Living_Dependency", 1, [&] { return pd1->GetLiving_Dependency_Count(); },
       [&](int32_t i) { return pd1->GetLiving_Dependency(i) + ".1"; }},
      {"Patient_Primary_Facility", 3, [&] { return pd1->GetPatient_Primary_Facility_Count(); },
       [&](int32_t i) { return pd1->GetPatient_Primary_Facility(i)->GetOrganisationName(); }},
      {"Patient_Primary_Care_Provider", 4, [&] { return pd1->GetPatient_Primary_Care_Provider_Count(); },
       [&](int32_t i) { return pd1->GetPatient_Primary_Care_Provider(i)->GetIDNumber(); }},
      {"Duplicate_Patient", 10, [&] { return pd1->GetDuplicate_Patient_Count(); },
       [&](int32_t i) { return pd1->GetDuplicate_Patient(i)->GetIDNumber(); }},
  });

  Ref<IPV1> pv1 = SegmentAs<IPV1>("THL7PV1", Message({Fixture("PV1", kPV1)}));
  // Adapts a getter of plain text to the label form of the composite rows by adding ".1". It
  // serves the 'r' fields of PV1 and PV2.
  const auto text = [](std::function<std::string(int32_t)> get) {
    // The getter is captured by copy because the parameter is gone once this call returns, while
    // the returned lambda runs later, inside CheckRepeating. A capture by reference would dangle.
    return [get](int32_t i) { return get(i) + ".1"; };
  };
  // 21 rows: 11 indexed getters and ten lists, as Financial_Class has no list getter. The list
  // rows follow the slot order of the interface, not the field order, so their numbers jump: 17,
  // 15, 7, 9, 26 and so on. The text wrapper goes on the 'r' fields 15 and 24 to 27, in both the
  // indexed and the list rows.
  CheckRepeating({
      {"Attending_Doctor", 7, [&] { return pv1->GetAttending_Doctor_Count(); },
       [&](int32_t i) { return pv1->GetAttending_Doctor(i)->GetIDNumber(); }},
      {"Referring_Doctor", 8, [&] { return pv1->GetReferring_Doctor_Count(); },
       [&](int32_t i) { return pv1->GetReferring_Doctor(i)->GetIDNumber(); }},
      {"Consulting_Doctor", 9, [&] { return pv1->GetConsulting_Doctor_Count(); },
       [&](int32_t i) { return pv1->GetConsulting_Doctor(i)->GetIDNumber(); }},
      {"Ambulatory_Status", 15, [&] { return pv1->GetAmbulatory_Status_Count(); },
       text([&](int32_t i) { return pv1->GetAmbulatory_Status(i); })},
      {"Admitting_Doctor", 17, [&] { return pv1->GetAdmitting_Doctor_Count(); },
       [&](int32_t i) { return pv1->GetAdmitting_Doctor(i)->GetIDNumber(); }},
      {"Financial_Class", 20, [&] { return pv1->GetFinancial_Class_Count(); },
       [&](int32_t i) { return pv1->GetFinancial_Class(i)->GetFinancialClass(); }},
      {"Contract_Code", 24, [&] { return pv1->GetContract_Code_Count(); },
       text([&](int32_t i) { return pv1->GetContract_Code(i); })},
      {"Contract_Effective_Date", 25, [&] { return pv1->GetContract_Effective_Date_Count(); },
       text([&](int32_t i) { return pv1->GetContract_Effective_Date(i); })},
      {"Contract_Amount", 26, [&] { return pv1->GetContract_Amount_Count(); },
       text([&](int32_t i) { return pv1->GetContract_Amount(i); })},
      {"Contract_Period", 27, [&] { return pv1->GetContract_Period_Count(); },
       text([&](int32_t i) { return pv1->GetContract_Period(i); })},
      {"Other_Healthcare_Provider", 52, [&] { return pv1->GetOther_Healthcare_Provider_Count(); },
       [&](int32_t i) { return pv1->GetOther_Healthcare_Provider(i)->GetIDNumber(); }},
      {"Admitting_Doctor_List", 17, [&] { return pv1->GetAdmitting_Doctor_List()->GetCount(); },
       [&](int32_t i) { return pv1->GetAdmitting_Doctor_List()->GetItem(i)->GetIDNumber(); }},
      {"Ambulatory_Status_List", 15, [&] { return pv1->GetAmbulatory_Status_List()->GetCount(); },
       text([&](int32_t i) { return pv1->GetAmbulatory_Status_List()->GetItem(i); })},
      {"Attending_Doctor_List", 7, [&] { return pv1->GetAttending_Doctor_List()->GetCount(); },
       [&](int32_t i) { return pv1->GetAttending_Doctor_List()->GetItem(i)->GetIDNumber(); }},
      {"Consulting_Doctor_List", 9, [&] { return pv1->GetConsulting_Doctor_List()->GetCount(); },
       [&](int32_t i) { return pv1->GetConsulting_Doctor_List()->GetItem(i)->GetIDNumber(); }},
      {"Contract_Amount_List", 26, [&] { return pv1->GetContract_Amount_List()->GetCount(); },
       text([&](int32_t i) { return pv1->GetContract_Amount_List()->GetItem(i); })},
      {"Contract_Code_List", 24, [&] { return pv1->GetContract_Code_List()->GetCount(); },
       text([&](int32_t i) { return pv1->GetContract_Code_List()->GetItem(i); })},
      {"Contract_Effective_Date_List", 25, [&] { return pv1->GetContract_Effective_Date_List()->GetCount(); },
       text([&](int32_t i) { return pv1->GetContract_Effective_Date_List()->GetItem(i); })},
      {"Contract_Period_List", 27, [&] { return pv1->GetContract_Period_List()->GetCount(); },
       text([&](int32_t i) { return pv1->GetContract_Period_List()->GetItem(i); })},
      {"Other_Healthcare_Provider_List", 52, [&] { return pv1->GetOther_Healthcare_Provider_List()->GetCount(); },
       [&](int32_t i) { return pv1->GetOther_Healthcare_Provider_List()->GetItem(i)->GetIDNumber(); }},
      {"Referring_Doctor_List", 8, [&] { return pv1->GetReferring_Doctor_List()->GetCount(); },
       [&](int32_t i) { return pv1->GetReferring_Doctor_List()->GetItem(i)->GetIDNumber(); }},
  });

  Ref<IPV2> pv2 = SegmentAs<IPV2>("THL7PV2", Message({Fixture("PV2", kPV2)}));
  // One row of each repeating kind: Patient_Valuables is text and needs the wrapper,
  // Clinic_Organization_Name is a composite read through its first component.
  CheckRepeating({
      {"Patient_Valuables", 5, [&] { return pv2->GetPatient_Valuables_Count(); },
       text([&](int32_t i) { return pv2->GetPatient_Valuables(i); })},
      {"Clinic_Organization_Name", 23, [&] { return pv2->GetClinic_Organization_Name_Count(); },
       [&](int32_t i) { return pv2->GetClinic_Organization_Name(i)->GetOrganisationName(); }},
  });

  // The MRG and DB1 kind strings repeat those of the previous test and have to change along with
  // them.
  Ref<IMRG> mrg = SegmentAs<IMRG>("THL7MRG", Message({Fixture("MRG", "RRccccc")}));
  Ref<IDB1> db1 = SegmentAs<IDB1>("THL7DB1", Message({Fixture("DB1", "--R-----")}));
  // Rows from two segments can share one call because a row carries its own callables: the first
  // two read mrg, the third reads db1. The field number counts within the row's own segment.
  CheckRepeating({
      {"Prior_Patient_Identifier", 1, [&] { return mrg->GetPrior_Patient_Identifier_Count(); },
       [&](int32_t i) { return mrg->GetPrior_Patient_Identifier(i)->GetIDNumber(); }},
      {"Prior_Alternate_Patient_ID", 2, [&] { return mrg->GetPrior_Alternate_Patient_ID_Count(); },
       [&](int32_t i) { return mrg->GetPrior_Alternate_Patient_ID(i)->GetIDNumber(); }},
      {"Disabled_Person_Identifier", 3, [&] { return db1->GetDisabled_Person_Identifier_Count(); },
       [&](int32_t i) { return db1->GetDisabled_Person_Identifier(i)->GetIDNumber(); }},
  });
}

}  // namespace
