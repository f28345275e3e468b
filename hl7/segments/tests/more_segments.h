/*
 * Checks segment interfaces from tables, so that a field is described once and then read, written
 * and copied by shared code. A field list macro becomes the Fields table of its interface, and
 * Fixture and SegmentText turn such a table into segment text. MakePair puts a source and a
 * destination segment into one message with a typed object over each. CheckFieldPositions,
 * CheckCopyRules and CopyField all work on such pairs, taking a new one for each case so that no
 * write leaks into the next. CheckHL7Assign needs no table and builds its own message.
 */
#pragma once
// Fixtures of the tests of the master-file, order, pharmacy, query, care,
// next-of-kin, staff, insurance and the system's own user and directory
// segments: each segment's fields in field order, written from the segment
// descriptions (F a single field, R a repeating one without a list, L one
// with a list), and a message holding two of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/transcription.h"
#include "platform/classes.h"
#include "platform/sysutils.h"

// clang-format off
#define MFI_FIELDS(F, R, L) \
  F(1, Master_File_Identifier) F(2, Master_File_Application_Identifier) F(3, File_Level_Event_Code) \
  F(4, Entered_Date_Time) F(5, Effective_Date_Time) F(6, Response_Level_Code)
// F, R and L are themselves macros passed in by the user of the list. The name is pasted into
// method names, so F(2, MFN_Control_ID) leads to GetMFN_Control_ID and SetMFN_Control_ID, and it
// must be spelled exactly as the interface spells it.
#define MFE_FIELDS(F, R, L) \
  F(1, Record_Level_Event_Code) F(2, MFN_Control_ID) F(3, Effective_Date_Time) F(4, Primary_Key_Value_MFE)
#define MFA_FIELDS(F, R, L) \
  F(1, Record_Level_Event_Code) F(2, MFN_Control_ID) F(3, Event_Completion_Date_Time) F(4, Error_Return_Code) \
  F(5, Primary_Key_Value_MFA)
// The numbers may have gaps: this list goes from 24 to 51, and SegmentText writes empty fields for
// 25 to 50 so that the last one lands in its place.
#define ORC_FIELDS(F, R, L) \
  F(1, Order_Control) F(2, Placer_Order_Number) F(3, Filler_Order_Number) F(4, Placer_Group_Number) \
  F(5, Order_Status) F(6, Response_Flag) F(7, Quantity) F(8, Parent_Result) F(9, Date_Of_Transaction) \
  F(10, Entered_By) F(11, Verified_By) F(12, Ordering_Provider) F(13, Enterers_Location) \
  L(14, Call_Back_Phone_Number) F(15, Order_Effective_Date) F(16, Order_Control_Code_Reason) \
  F(17, Entering_Organization) F(18, Entering_Device) F(19, Action_By) F(20, Advanced_Benificiary_Notice_Code) \
  F(21, Ordering_Facility_Name) L(22, Ordering_Facility_Address) L(23, Ordering_Facility_Phone_Number) \
  L(24, Ordering_Provider_Address) F(51, DigitalSignatureStatus)
#define RXO_FIELDS(F, R, L) \
  F(1, Requested_Give_Code) F(2, Requested_Give_Amount_Minimum) F(3, Requested_Give_Amount_Maximum) \
  F(4, Requested_Give_Units) F(5, Requested_Dosage_Form) L(6, Providers_Pharmacy_Instructions) \
  L(7, Providers_Administration_Instructions) F(8, Deliver_to_Location) F(9, Allow_Substitutions) \
  F(10, Requested_Dispense_Code) F(11, Requested_Dispense_Amount) F(12, Requested_Dispense_Units) \
  F(13, Number_of_Refills) L(14, Ordering_Providers_DEA_Number) L(15, Pharmacist_Treatment_Suppliers_Verifier_ID) \
  F(16, Needs_Human_Review) F(17, Requested_Give_Per_Time_Unit) F(18, Requested_Give_Strength) \
  F(19, Requested_Give_Strength_Units) L(20, Indication) F(21, Requested_Give_Rate_Amount) \
  F(22, Requested_Give_Rate_Units) F(23, Total_Daily_Dose)
#define RXR_FIELDS(F, R, L) \
  F(1, Route) F(2, Site) F(3, Administration_Device) F(4, Administration_Method) F(5, Routing_Instruction)
#define RXC_FIELDS(F, R, L) \
  F(1, RX_Component_Type) F(2, Component_Code) F(3, Component_Amount) F(4, Component_Units) \
  F(5, Component_Strength) F(6, Component_Strength_Units)
#define QRD_FIELDS(F, R, L) \
  F(1, Query_Date_Time) F(2, Query_Format_Code) F(3, Query_Priority) F(4, Query_ID) F(5, Deferred_Response_Type) \
  F(6, Deferred_Response_Date_Time) F(7, Quantity_Limited_Request) L(8, Who_Subject_Filter) \
  L(9, What_Subject_Filter) L(10, What_Department_Data_Code) L(11, What_Data_Code_Value_Qual) \
  F(12, Query_Results_Level)
#define DG1_FIELDS(F, R, L) \
  F(1, Set_ID_DG1) F(2, Diagnosis_Coding_Method) F(3, Diagnosis_Code_DG1) F(4, Diagnosis_Description) \
  F(5, Diagnosis_Date_Time) F(6, Diagnosis_Type) F(7, Major_Diagnostic_Category) F(8, Diagnostic_Related_Group) \
  F(9, DRG_Approval_Indicator) F(10, DRG_Grouper_Review_Code) F(11, Outlier_Type) F(12, Outlier_Days) \
  F(13, Outlier_Cost) F(14, Grouper_Version_And_Type) F(15, Diagnosis_Priority) L(16, Diagnosing_Clinician) \
  F(17, Diagnosis_Classification) F(18, Confidential_Indicator) F(19, Attestation_Date_Time)
// The choice between R and L is tested both ways. Field 7 is R, so CheckFieldPositions fails if a
// Contact_Identifiers_List accessor exists, just as it fails when one is absent for an L field.
#define CTD_FIELDS(F, R, L) \
  L(1, Role) L(2, Contact_Name) L(3, Contact_Address) F(4, Contact_Location) \
  L(5, Contact_Communication_Information) F(6, Preferred_Method_of_Contact) R(7, Contact_Identifiers)
#define CTI_FIELDS(F, R, L) \
  F(1, Sponsor_Study_ID) F(2, Study_Phase_Identifier) F(3, Study_Scheduled_Time_Point)
#define AL1_FIELDS(F, R, L) \
  F(1, Set_ID_AL1) F(2, Allergy_Type) F(3, Allergy_Code_Mnemonic_Description) F(4, Allergy_Severity) \
  L(5, Allergy_Reaction) F(6, Identification_Date)
#define NK1_FIELDS(F, R, L) \
  F(1, Set_ID) L(2, Name) F(3, Relationship) L(4, Address) L(5, Phone_Number) L(6, Business_Phone_Number) \
  F(7, Contact_Role) F(8, Start_Date) F(9, End_Date) F(10, Next_of_Kin_Associated_Parties_Job_Title) \
  F(11, Next_of_Kin_Job_Associated_Parties_Code_Class) F(12, Next_of_Kin_Associated_Parties_Employee_Number) \
  R(13, Organization_Name) F(14, Marital_Status) F(15, Sex) F(16, DateofBirth) L(17, Living_Dependency) \
  L(18, Ambulatory_Status) L(19, Citizenship) F(20, Primary_Language) F(21, Living_Arrangement) \
  F(22, Publicity_Indicator) F(23, Protection_Indicator) F(24, Student_Indicator) F(25, Religion) \
  F(26, Mothers_Maiden_Name) F(27, Nationality) F(28, Ethnic_Group) L(29, Contact_Reason) \
  L(30, Contact_Persons_Name) L(31, Contact_Persons_Telephone_Number) L(32, Contact_Persons_Address) \
  L(33, Associated_Partys_Identifiers) F(34, Job_Status) F(35, Race) F(36, Handicap) \
  F(37, Contact_Person_Social_Security_Number)
#define STF_FIELDS(F, R, L) \
  F(1, Primary_Key_Value_STF) L(2, Staff_ID_Code) F(3, Staff_Name) L(4, Staff_Type) F(5, Sex) \
  F(6, Date_Time_of_Birth) F(7, Active_Inactive_Flag) L(8, Department) L(9, Service) L(10, Phone) \
  L(11, Office_Home_Address) R(12, Activation_Date) R(13, Inactivation_Date) L(14, Backup_Person_ID) \
  L(15, E_mail_Address) F(16, Preferred_Method_of_Contact) F(17, Marital_Status) F(18, Job_Title) \
  F(19, Job_Code_Class) F(20, Employment_Status) F(21, Additional_Insured_on_Auto) F(22, Drivers_License_Staff) \
  F(23, Copy_Auto_Ins) F(24, Auto_Ins_Expires) F(25, Date_Last_DMV_Review) F(26, Date_Next_DMV_Review)
#define PRD_FIELDS(F, R, L) \
  L(1, Role) L(2, Provider_Name) L(3, Provider_Address) F(4, Provider_Location) \
  L(5, Provider_Communication_Information) F(6, Preferred_Method_of_Contact) R(7, Provider_Identifiers) \
  F(8, Effective_Start_Date_of_Role) F(9, Effective_End_Date_of_Role)
#define RF1_FIELDS(F, R, L) \
  F(1, Referral_Status) F(2, Referral_Priority) F(3, Referral_Type) L(4, Referral_Disposition) \
  F(5, Referral_Category) F(6, Originating_Referral_Identifier) F(7, Effective_Date) F(8, Expiration_Date) \
  F(9, Process_Date) L(10, Referral_Reason) R(11, External_Referral_Identifier)
// Both repeating kinds get the same three repetitions in the fixtures; field 15 as R differs from
// its L neighbours just in having no list view.
#define ZUA_FIELDS(F, R, L) \
  F(1, UserLevel) L(2, Practitioners) F(3, PGP_Public_Key) F(4, Security_Token) F(5, Server_ID) \
  F(6, Start_Timestamp) F(7, End_Timestamp) F(8, Application) F(9, Application_Style) F(10, GNUPG_Public_Key) \
  F(11, PKI_Keyname) F(12, Local_Practice_ID) L(13, Email_Address) L(14, Excluded_Practices) \
  R(15, Server_Connection_Details) F(16, INI_File_Entries) L(17, Auxillary_Config_Filename_List) \
  L(18, Auxillary_Config_File_Data_List)
#define ZUS_FIELDS(F, R, L) \
  F(1, Encryption_Key_Name) F(2, Encryption_Type) F(3, Public_Key) F(4, Start_Timestamp) F(5, Last_Edit) \
  F(6, Version_Number) L(7, Applications) F(8, Userlevel) F(9, Password_hash) L(10, Providers) \
  F(11, Registered_By) F(12, User_ZDL_ID) L(13, Key_Properties) F(14, Notes)
#define ZDL_FIELDS(F, R, L) \
  F(1, Practice_name) F(2, Practice_ID) F(3, Encryption_Type) F(4, Key_name) F(5, Version_Number) \
  F(6, Key_Finger_Print) F(7, KeyIDA) F(8, KeyIDB) F(9, PGP_Public_Key) L(10, Doctors) F(11, Server_Type) \
  L(12, Email_Address) R(13, Server_Connection_Details) F(14, Email_Config) L(15, Address) L(16, Phone) \
  L(17, Contact_Person) F(18, Printed_Reports) F(19, Is_Active) L(20, Services_Offered) L(21, Company_Details) \
  F(22, Postal_Address) F(23, Server_Version) F(24, Hosted_By) L(25, PKI_Facility_Keys) \
  L(26, PKI_Individual_Keys) L(27, Old_Practice_IDs) F(28, Data_Format) F(29, Data_Version) \
  F(30, Tunnel_Messages) F(31, EMAIL_Enveloping_Format) F(32, Want_RP_Images) F(33, Is_Proxied) \
  F(34, Current_Billing_Account_Number) F(35, Network_Operator_ID) F(36, ZDL_Managed_By_Practice_ID)
#define IN1_FIELDS(F, R, L) \
  F(1, Set_ID) F(2, Insurance_Plan_ID) L(3, Insurance_Company_ID) R(4, Insurance_Company_Name) \
  L(5, Insurance_Company_Address) L(6, Insurance_Co_Contact_Person) L(7, Insurance_Co_Phone_Number) \
  F(8, Group_Number) R(9, Group_Name) L(10, Insureds_Group_Emp_ID) R(11, Insureds_Group_Emp_Name) \
  F(12, Plan_Effective_Date) F(13, Plan_Expiration_Date) F(14, Authorization_Information) F(15, Plan_Type) \
  L(16, Name_Of_Insured) F(17, Insureds_Relationship_To_Patient) F(18, Insureds_Date_Of_Birth) \
  L(19, Insureds_Address) F(20, Assignment_Of_Benefits) F(21, Coordination_Of_Benefits) \
  F(22, Coord_Of_Ben_Priority) F(23, Notice_Of_Admission_Flag) F(24, Notice_Of_Admission_Date) \
  F(25, Report_Of_Eligibility_Flag) F(26, Report_Of_Eligibility_Date) F(27, Release_Information_Code) \
  F(28, Pre_Admit_Cert) F(29, Verification_Date_Time) L(30, Verification_By) F(31, Type_Of_Agreement_Code) \
  F(32, Billing_Status) F(33, Lifetime_Reserve_Days) F(34, Delay_Before_LR_Day) F(35, Company_Plan_Code) \
  F(36, Policy_Number) F(37, Policy_Deductible) F(38, Policy_Limit_Amount) F(39, Policy_Limit_Days) \
  F(40, Room_Rate_Semi_Private) F(41, Room_Rate_Private) F(42, Insureds_Employment_Status) F(43, Insureds_Sex) \
  L(44, Insureds_Employers_Address) F(45, Verification_Status) F(46, Prior_Insurance_Plan_ID) \
  F(47, Coverage_Type) F(48, Handicap) L(49, Insureds_ID_Number)
// With fields up to 72, many fixture values begin with the same digits, such as "7", "70" and
// "71". The checks therefore compare whole values and not parts of the text.
#define IN2_FIELDS(F, R, L) \
  L(1, Insureds_Employee_ID) F(2, Insureds_Social_Security_Number) L(3, Insureds_Employers_Name_and_ID) \
  F(4, Employer_Information_Data) L(5, Mail_Claim_Party) F(6, Medicare_Health_Ins_Card_Number) \
  L(7, Medicaid_Case_Name) F(8, Medicaid_Case_Number) L(9, Military_Sponsor_Name) F(10, Military_ID_Number) \
  F(11, Dependent_Of_Military_Recipient) F(12, Military_Organization) F(13, Military_Station) \
  F(14, Military_Service) F(15, Military_Rank_Grade) F(16, Military_Status) F(17, Military_Retire_Date) \
  F(18, Military_Non_Avail_Cert_On_File) F(19, Baby_Coverage) F(20, Combine_Baby_Bill) F(21, Blood_Deductible) \
  L(22, Special_Coverage_Approval_Name) F(23, Special_Coverage_Approval_Title) L(24, Non_Covered_Insurance_Code) \
  L(25, Payor_ID) L(26, Payor_Subscriber_ID) F(27, Eligibility_Source) R(28, Room_Coverage_Type_Amount) \
  R(29, Policy_Type_Amount) F(30, Daily_Deductible) F(31, Living_Dependency) L(32, Ambulatory_Status) \
  L(33, Citizenship) F(34, Primary_Language) F(35, Living_Arrangement) F(36, Publicity_Code) \
  F(37, Protection_Indicator) F(38, Student_Indicator) F(39, Religion) L(40, Mothers_Maiden_Name) \
  F(41, Nationality) L(42, Ethnic_Group) L(43, Marital_Status) F(44, Insureds_Employment_Start_Date) \
  F(45, Employment_Stop_Date) F(46, Job_Title) F(47, Job_Code_Class) F(48, Job_Status) \
  L(49, Employer_Contact_Person_Name) L(50, Employer_Contact_Person_Phone_Number) F(51, Employer_Contact_Reason) \
  L(52, Insureds_Contact_Persons_Name) L(53, Insureds_Contact_Person_Phone_Number) \
  L(54, Insureds_Contact_Person_Reason) F(55, Relationship_To_The_Patient_Start_Date) \
  L(56, Relationship_To_The_Patient_Stop_Date) F(57, Insurance_Co_Contact_Reason) \
  F(58, Insurance_Co_Contact_Phone_Number) F(59, Policy_Scope) F(60, Policy_Source) F(61, Patient_Member_Number) \
  F(62, Guarantors_Relationship_To_Insured) L(63, Insureds_Phone_Number_Home) \
  L(64, Insureds_Employer_Phone_Number) F(65, Military_Handicapped_Program) F(66, Suspend_Flag) \
  F(67, Copay_Limit_Flag) F(68, Stoploss_Limit_Flag) R(69, Insured_Organization_Name_And_ID) \
  R(70, Insured_Employer_Organization_Name_And_ID) L(71, Race) F(72, HCFA_Patients_Relationship_to_Insured)
#define IN3_FIELDS(F, R, L) \
  F(1, Set_ID) F(2, Certification_Number) L(3, Certified_By) F(4, Certification_Required) F(5, Penalty) \
  F(6, Certification_Date_Time) F(7, Certification_Modify_Date_Time) L(8, Operator) \
  F(9, Certification_Begin_Date) F(10, Certification_End_Date) F(11, Days) F(12, Non_Concur_Code_Description) \
  F(13, Non_Concur_Effective_Date_Time) L(14, Physician_Reviewer) F(15, Certification_Contact) \
  L(16, Certification_Contact_Phone_Number) F(17, Appeal_Reason) F(18, Certification_Agency) \
  L(19, Certification_Agency_Phone_Number) R(20, Pre_Certification_Req_Window) F(21, Case_Manager) \
  F(22, Second_Opinion_Date) F(23, Second_Opinion_Status) L(24, Second_Opinion_Documentation_Received) \
  L(25, Second_Opinion_Physician)
// clang-format on

namespace hl7_more_segments {

// The first component of a value, as its type reads it.
inline std::string First(const std::string& v) { return v; }
// The overload is picked by the getter's return type, so the field macros can treat text and
// structured fields alike. Fixture values have no component separator, so the first component of a
// field filled with "5" is "5" itself. A field of a new type needs an overload here.
inline std::string First(const Ref<IHL7CE>& v) { return v->GetIdentifier(); }
inline std::string First(const Ref<IHL7HD>& v) { return v->GetNameSpaceID(); }
inline std::string First(const Ref<IHL7EI>& v) { return v->GetEntityIdentifier(); }
// The first component is itself a structure, so the value is reached through two getters. The same
// holds for IHL7CM_ORC8 and IHl7CP below.
inline std::string First(const Ref<IHL7TQ>& v) { return v->GetQuantity()->GetQuantity(); }
inline std::string First(const Ref<IHL7CM_ORC8>& v) { return v->GetParentsPlacerOrderNumber()->GetEntityIdentifier(); }
inline std::string First(const Ref<IHL7XCN>& v) { return v->GetIDNumber(); }
inline std::string First(const Ref<IHL7PL>& v) { return v->GetPointOfCare(); }
inline std::string First(const Ref<IHL7XTN>& v) { return v->GetFullNumber(); }
inline std::string First(const Ref<IHL7XON>& v) { return v->GetOrganisationName(); }
inline std::string First(const Ref<IHL7XAD>& v) { return v->GetStreetAddress(); }
inline std::string First(const Ref<IHL7CM_RXO8>& v) { return v->GetPointOfCare(); }
inline std::string First(const Ref<IHL7CQ>& v) { return v->GetQuantity(); }
inline std::string First(const Ref<IHl7CP>& v) { return v->GetPrice()->GetQuantity(); }
inline std::string First(const Ref<IHL7XPN>& v) { return v->GetFamilyName(); }
// This type has no named first component, so it is read by index, counting from zero.
inline std::string First(const Ref<IHL7CM>& v) { return v->GetItem(0); }
inline std::string First(const Ref<IHL7PRD_ID>& v) { return v->GetID_Number(); }
inline std::string First(const Ref<IHL7CX>& v) { return v->GetIDNumber(); }
inline std::string First(const Ref<IHL7JCC>& v) { return v->GetJobCode(); }
inline std::string First(const Ref<IHL7CM_STF>& v) { return v->GetDate(); }
inline std::string First(const Ref<IHL7DLN>& v) { return v->GetLicenseNumber(); }
inline std::string First(const Ref<IHL7SCD>& v) { return v->GetComment(); }
inline std::string First(const Ref<IHL7EMD>& v) { return v->GetEmail_Address(); }

// Turns a getter's result into what the matching setter accepts: text stays a string, and a Ref
// becomes a plain pointer. Neither version takes ownership. The reference or pointer stays good
// because the temporary passed in lives until the whole setter call has ended.
inline const std::string& Arg(const std::string& v) { return v; }
template <class T>
T* Arg(const Ref<T>& v) {
  return v.get();
}

// One field of interface I: a single field's getter and a setter copying
// from another segment, or a repeating field's count and indexed pair.
template <class I>
struct TFieldCase {
  // The field's HL7 number, counted from 1. Fixture also uses it as the field's text.
  int n;
  // The accessor name as text, used in failure traces and, with "_List" added, to look up the list
  // view.
  std::string prop;
  // 'F', 'R' or 'L'. Look at it before calling anything: for 'F' the last three pointers are null,
  // for the other two kinds get and set are.
  char kind;
  // Plain function pointers, so the lambdas in the macros must not capture anything.
  std::string (*get)(I&);
  // The destination comes first here, the reverse of TAssign, where the source does.
  void (*set)(I& dest, I& from);
  int32_t (*count)(I&);
  std::string (*getAt)(I&, int32_t);
  // Copies one repetition, using the same index on both sides.
  void (*setAt)(I& dest, I& from, int32_t);
};

// Makes one table row for a single field. The lambdas refer to I, which HL7_SEGMENT_FIELDS has to
// define around them. The row ends in its own comma, so rows can follow one another in a list
// macro with nothing between them.
#define HL7_FIELD_F(n, P) \
  {n, #P, 'F', [](I& s) { return First(s.Get##P()); }, [](I& d, I& b) { d.Set##P(Arg(b.Get##P())); }, nullptr, \
   nullptr, nullptr},
// The row for a repeating field, with k as its kind. The accessors are the same with or without a
// list view: a count, an indexed getter and an indexed setter.
#define HL7_FIELD_RL(k, n, P)                                        \
  {n, #P, k, nullptr, nullptr, [](I& s) { return s.Get##P##_Count(); }, \
   [](I& s, int32_t i) { return First(s.Get##P(i)); },                 \
   [](I& d, I& b, int32_t i) { d.Set##P(i, Arg(b.Get##P(i))); }},
// R and L differ in the kind letter alone, which decides whether a list view is expected.
#define HL7_FIELD_R(n, P) HL7_FIELD_RL('R', n, P)
#define HL7_FIELD_L(n, P) HL7_FIELD_RL('L', n, P)

// Declared without a general body, so an interface that has no HL7_SEGMENT_FIELDS line has no
// table to fall back on.
template <class I>
std::vector<TFieldCase<I>> Fields();

#define HL7_SEGMENT_FIELDS(SEG)                                        \
  template <>                                                          \
  inline std::vector<TFieldCase<I##SEG>> Fields<I##SEG>() {            \
    using I = I##SEG;                                                  \
    return {SEG##_FIELDS(HL7_FIELD_F, HL7_FIELD_R, HL7_FIELD_L)};      \
  }

// A new segment needs its field list above and a line here. The specializations come before the
// templates that call Fields.
HL7_SEGMENT_FIELDS(MFI)
HL7_SEGMENT_FIELDS(MFE)
HL7_SEGMENT_FIELDS(MFA)
HL7_SEGMENT_FIELDS(ORC)
HL7_SEGMENT_FIELDS(RXO)
HL7_SEGMENT_FIELDS(RXR)
HL7_SEGMENT_FIELDS(RXC)
HL7_SEGMENT_FIELDS(QRD)
HL7_SEGMENT_FIELDS(DG1)
HL7_SEGMENT_FIELDS(CTD)
HL7_SEGMENT_FIELDS(CTI)
HL7_SEGMENT_FIELDS(AL1)
HL7_SEGMENT_FIELDS(NK1)
HL7_SEGMENT_FIELDS(STF)
HL7_SEGMENT_FIELDS(PRD)
HL7_SEGMENT_FIELDS(RF1)
HL7_SEGMENT_FIELDS(ZUA)
HL7_SEGMENT_FIELDS(ZUS)
HL7_SEGMENT_FIELDS(ZDL)
HL7_SEGMENT_FIELDS(IN1)
HL7_SEGMENT_FIELDS(IN2)
HL7_SEGMENT_FIELDS(IN3)

// Field n -> its fixture text: "n" (prefixed), or "n~nb~nc" when it repeats.
template <class I>
std::map<int, std::string> Fixture(const std::vector<TFieldCase<I>>& fields, const std::string& prefix) {
  // Keyed by field number and thus sorted, which SegmentText needs to find the last field.
  std::map<int, std::string> out;
  for (const TFieldCase<I>& f : fields) {
    const std::string n = prefix + std::to_string(f.n);
    // With prefix "Y", single field 5 gives "Y5" and repeating field 14 gives "Y14~Y14b~Y14c".
    // Number and letter together tell which field and repetition a value came from.
    out[f.n] = f.kind == 'F' ? n : n + "~" + n + "b~" + n + "c";
  }
  return out;
}

inline std::string SegmentText(const std::string& id, const std::map<int, std::string>& fields) {
  std::string out = id;
  // The greatest key sets the length of the segment. An empty map gives 0, so the loop is skipped
  // and the bare id comes back.
  const int last = fields.empty() ? 0 : fields.rbegin()->first;
  for (int n = 1; n <= last; ++n) {
    auto it = fields.find(n);
    // A missing number still gets its separator, so later fields keep their positions: ORC with
    // just field 3 set to "x" becomes "ORC|||x".
    out += "|" + (it == fields.end() ? std::string() : it->second);
  }
  return out;
}

// The typed object of class cls over segment index of m, made by name as
// the segment store makes it.
inline Ref<THL7MessageSegment> MakeSegment(const std::string& cls, const Ref<IHL7Message>& m, int32_t index) {
  // Goes through the class registry, so a segment class that is not registered under its name
  // cannot pass these checks. The message and the index then tie the new object to its segment.
  auto* made = dynamic_cast<THL7MessageSegment*>(FindClass(cls).NewObject());
  EXPECT_NE(made, nullptr) << cls;
  Ref<THL7MessageSegment> out = Ref<THL7MessageSegment>::adopt(made);
  out->SetMessage(m);
  out->SetSegmentIndex(index);
  return out;
}

// The interface is looked up at run time, and a missing one is recorded as a test failure here,
// close to its cause.
template <class I>
Ref<I> As(const Ref<THL7MessageSegment>& s) {
  Ref<I> out = Supports<I>(static_cast<IHL7SegmentAccess*>(s.get()));
  EXPECT_TRUE(out);
  return out;
}

// A message MSH, a (index 1), b (index 2), with a typed object over each.
template <class I>
struct TPair {
  // Held by the pair, so the message stays alive while the objects over its segments are in use.
  Ref<IHL7Message> m;
  // The same segments as a and b, seen through the base class, which the accessor map's getters
  // take.
  Ref<THL7MessageSegment> objectA, objectB;
  Ref<I> a, b;
};

template <class I>
TPair<I> MakePair(const std::string& id, const std::map<int, std::string>& a, const std::map<int, std::string>& b) {
  TPair<I> p;
  p.m = Ref<IHL7Message>(new THL7_Message);
  // The order of the segments fixes the indexes used below: the header is 0, a is 1 and b is 2.
  // Either map may be empty, which leaves a segment with its id alone.
  p.m->SetHL7MessageString("MSH|^~\\&|LAB\r" + SegmentText(id, a) + "\r" + SegmentText(id, b) + "\r");
  p.objectA = MakeSegment("THL7" + id, p.m, 1);
  p.objectB = MakeSegment("THL7" + id, p.m, 2);
  p.a = As<I>(p.objectA);
  p.b = As<I>(p.objectB);
  return p;
}

// A list view's item count, whichever of the list interfaces it is.
inline int32_t ListCount(IInterface* list) {
  // The interfaces are tried in turn, and the first one the object supports gives the answer. A
  // list type missing from this chain ends at -1, so add new ones here.
  if (auto l = Supports<IHL7XPNList>(list)) return l->Count();
  if (auto l = Supports<IHL7XADList>(list)) return l->Count();
  if (auto l = Supports<IHL7XTNList>(list)) return l->Count();
  if (auto l = Supports<IHL7CXList>(list)) return l->Count();
  if (auto l = Supports<IHL7StringList>(list)) return l->Count();
  if (auto l = Supports<IHL7XCNList>(list)) return l->Count();
  if (auto l = Supports<IHL7CEList>(list)) return l->Count();
  if (auto l = Supports<IHL7HDList>(list)) return l->Count();
  // Kept apart from 0, so an unknown interface is not mistaken for an empty list.
  return -1;
}

// Every field of segment id read at its HL7 position from Source a (index 1,
// filled from source; three repetitions of a repeating field, a list view of
// three beside each list field), then written from Dest b (index 2, from
// dest): only that field's place changes.
template <class I>
void CheckFieldPositions(const char* id, const std::map<int, std::string>& source,
                         const std::map<int, std::string>& dest) {
  SCOPED_TRACE(id);
  const THL7AccessorMap* accessors = FindHL7Accessors(std::string("THL7") + id);
  // Stops this check here, because the map is used for each field below. ASSERT_NE returns from
  // the function, which therefore has to be void.
  ASSERT_NE(accessors, nullptr);
  for (const TFieldCase<I>& f : Fields<I>()) {
    SCOPED_TRACE(f.prop);
    // A new pair for each field, so that a write to one field cannot hide or cause a change seen
    // at another.
    TPair<I> p = MakePair<I>(id, source, dest);
    const std::string n = std::to_string(f.n);
    // The value expected before and after the write. This ties the arguments to Fixture: source
    // must be built with an empty prefix and dest with "Y", or correct accessors would seem to
    // fail.
    std::string from = n, to = "Y" + n;
    if (f.kind == 'F') {
      EXPECT_EQ(f.get(*p.a), n);
    } else {
      EXPECT_EQ(f.count(*p.a), 3);
      EXPECT_EQ(f.getAt(*p.a, 0), n);
      EXPECT_EQ(f.getAt(*p.a, 1), n + "b");
      EXPECT_EQ(f.getAt(*p.a, 2), n + "c");
      // Repetition 1 lies between two others, so a write that hit a neighbour or replaced the
      // whole field would be noticed. For field 14 the change expected is "14b" to "Y14b".
      from = n + "b", to = "Y" + n + "b";
    }
    // A list view is published under the field's name plus "_List". The comparison demands one for
    // kind L and forbids one for F and R.
    auto list = accessors->find(f.prop + "_List");
    EXPECT_EQ(list != accessors->end(), f.kind == 'L');
    // The iterator is tested again because EXPECT_EQ does not stop the function, and end() must
    // not be dereferenced.
    if (f.kind == 'L' && list != accessors->end()) {
      EXPECT_EQ(ListCount(list->second.get(*p.objectA).object.get()), 3);
    }
    // Taken after the reads and before the write, so the comparison shows what the setter alone
    // did.
    const std::string before = p.m->GetSegmentText(1);
    // The write goes from b to a: the segment filled from source is the one that changes here.
    if (f.kind == 'F') f.set(*p.a, *p.b);
    else f.setAt(*p.a, *p.b, 1);
    // The expected result is the old text with one value exchanged. A piece has to match as a
    // whole, so replacing "1" leaves "11" and "1b" alone. A setter that wrote to a wrong position
    // would differ in two places, the one it missed and the one it hit.
    std::vector<std::string> want = hl7_transcription::Tokens(before);
    for (std::string& t : want)
      if (t == from) t = to;
    EXPECT_EQ(hl7_transcription::Tokens(p.m->GetSegmentText(1)), want) << p.m->GetSegmentText(1);
  }
}

// The first argument is the source and the second the destination. Mixing them up would not be
// caught by the compiler, as both have the same type.
template <class I>
using TAssign = void (*)(I*, I*);

// A copy routine over Source a (index 1, from source) and Dest b (index 2,
// from dest): a full copy, nil on either side, the same object, and two
// objects over one segment both ways (the lists would empty each other).
template <class I>
void CheckCopyRules(const char* id, TAssign<I> assign, const std::map<int, std::string>& source,
                    const std::map<int, std::string>& dest) {
  SCOPED_TRACE(id);
  const std::string sourceText = SegmentText(id, source), destText = SegmentText(id, dest);
  {
    TPair<I> p = MakePair<I>(id, source, dest);
    // The destination must end up equal to the source as a whole, so values of its own have to go,
    // and the source must survive being read.
    assign(p.a.get(), p.b.get());
    EXPECT_EQ(p.m->GetSegmentText(2), sourceText);
    EXPECT_EQ(p.m->GetSegmentText(1), sourceText);
  }
  {
    TPair<I> p = MakePair<I>(id, source, dest);
    // A nil source must not be taken for an empty one: the destination keeps its fields.
    assign(nullptr, p.b.get());
    EXPECT_EQ(p.m->GetSegmentText(2), destText);
    // With a nil destination there is nothing to compare but the source, which has to come through
    // unharmed.
    assign(p.a.get(), nullptr);
    EXPECT_EQ(p.m->GetSegmentText(1), sourceText);
  }
  {
    TPair<I> p = MakePair<I>(id, source, dest);
    assign(p.a.get(), p.a.get());
    EXPECT_EQ(p.m->GetSegmentText(1), sourceText);
    // A second object over index 1. The pointers differ although the segment is the same, so a
    // copy routine that compares pointers alone would not notice.
    Ref<THL7MessageSegment> second = MakeSegment(std::string("THL7") + id, p.m, 1);
    assign(p.a.get(), As<I>(second).get());
    EXPECT_EQ(p.m->GetSegmentText(1), sourceText);
    // The other way round, since a routine might check just one of its two sides.
    assign(As<I>(second).get(), p.a.get());
    EXPECT_EQ(p.m->GetSegmentText(1), sourceText);
  }
}

// Field `field` of Dest after copying a segment holding only that field.
template <class I>
std::string CopyField(const char* id, int field, const std::string& source, const std::string& dest,
                      TAssign<I> assign) {
  // Both maps hold this one field, so the fields before it are empty and whatever is found at its
  // place comes from the copy or from dest.
  TPair<I> p = MakePair<I>(id, {{field, source}}, {{field, dest}});
  assign(p.a.get(), p.b.get());
  const std::string text = p.m->GetSegmentText(2);
  size_t at = 0;
  // Moves on to the separator in front of the field. For "ORC|||x" and field 3 the search stops at
  // positions 3, 4 and 5, so the field starts at 6.
  for (int n = 0; n < field && at != std::string::npos; ++n) at = text.find('|', at + 1);
  // The segment ends before this field, which counts as an empty field.
  if (at == std::string::npos) return {};
  // If no separator follows, find returns npos and the length becomes very large; substr then cuts
  // it off at the end of the text, so the last field is returned whole.
  return text.substr(at + 1, text.find('|', at + 1) - at - 1);
}

// HL7Assign of segment class id: nil and a segment of class wrongId raise
// "Source should support I<id>" and copy nothing; the same object and a
// second object over one segment change nothing; another segment of the
// class is copied.
inline void CheckHL7Assign(const std::string& id, const std::string& wrongId) {
  SCOPED_TRACE(id);
  // The message names the interface that the source lacks, so for id "ORC" it ends in "IORC". A
  // nil source must raise the same text, unlike the header segments, where nil is ignored.
  const std::string text = "Source should support I" + id;
  const std::string destText = id + "|x|y";
  Ref<IHL7Message> m(new THL7_Message);
  // One message holds all three parts: the source at index 1, the destination at 2 and the segment
  // of the other class at 3. wrongId must differ from id, or the first assignment would succeed.
  m->SetHL7MessageString("MSH|^~\\&|LAB\r" + id + "|a|b\r" + destText + "\r" + wrongId + "|w\r");
  auto source = MakeSegment("THL7" + id, m, 1), dest = MakeSegment("THL7" + id, m, 2);
  auto wrong = MakeSegment("THL7" + wrongId, m, 3);
  // Both entries are cast to IInterface*, because a braced list in a range loop needs one common
  // element type.
  for (IInterface* from : {static_cast<IInterface*>(static_cast<IHL7SegmentAccess*>(wrong.get())),
                           static_cast<IInterface*>(nullptr)}) {
    try {
      dest->HL7Assign(from);
      // Reached when HL7Assign returns normally. It records the failure without throwing, so the
      // second source is still tried.
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), text);
    }
  }
  // Checked once after both refusals: neither may have cleared or partly written the destination.
  EXPECT_EQ(m->GetSegmentText(2), destText);
  dest->HL7Assign(static_cast<IHL7SegmentAccess*>(dest.get()));
  EXPECT_EQ(m->GetSegmentText(2), destText);
  // Another object over the destination's own segment. The copy must leave the text as it is,
  // although the two pointers differ.
  auto again = MakeSegment("THL7" + id, m, 2);
  dest->HL7Assign(static_cast<IHL7SegmentAccess*>(again.get()));
  EXPECT_EQ(m->GetSegmentText(2), destText);
  // The valid copy comes last, because the checks before it rely on the destination still holding
  // "x" and "y".
  dest->HL7Assign(static_cast<IHL7SegmentAccess*>(source.get()));
  EXPECT_EQ(m->GetSegmentText(2), id + "|a|b");
}

}  // namespace hl7_more_segments
