/*
 * Holds the expected field layout of 19 segments as macro lists, which apply one of three macros
 * passed in as F, R and L to a position and a property name. The HL7_SEGMENT_FIELDS lines at the
 * end turn the lists into the tables that the tests read through Fields<I>(), and the First
 * overloads reduce a typed field value to one string. The tests derive method names, slot order
 * and fixtures from these tables, so a wrong letter, number, name or order here shows up as a
 * failed comparison with the interface.
 */
#pragma once
// The observation master-file, patient-care and the system's own archetype,
// rule, tree, concept, update and decision-support segments' fields in field
// order, written from the segment descriptions (F a single field, R a
// repeating one without a list, L one with a list), over the fixtures of
// more_segments.h.
#include <string>

#include "hl7/segments/tests/more_segments.h"

// clang-format off
#define OM1_FIELDS(F, R, L) \
  F(1, Sequence_Number_Test_Observation_Master_File) F(2, Producers_Test_Observation_ID) \
  L(3, Permitted_Data_Types) F(4, Specimen_Required) F(5, Producer_ID) F(6, Observation_Description) \
  L(7, Other_Test_Observation_IDs_for_the_Observation) L(8, Other_Names) \
  F(9, Preferred_Report_Name_for_the_Observation) F(10, Preferred_Short_Name_or_Mnemonic_for_Observation) \
  F(11, Preferred_Long_Name_for_the_Observation) F(12, Orderability) \
  L(13, Identity_of_Instrument_Used_to_Perform_this_Study) L(14, Coded_Representation_of_Method) F(15, Portable) \
  L(16, Observation_Producing_Department_Section) F(17, Telephone_Number_of_Section) \
  F(18, Nature_of_Test_Observation) F(19, Report_Subheader) F(20, Report_Display_Order) \
  F(21, Date_Time_Stamp_for_Any_Change_in_Def_Attri_for_Obs) \
  F(22, Effective_Date_Time_of_Change_in_Test_Procedure_that_Make_Results_Non_Comparable) \
  F(23, Typical_Turn_Around_Time) F(24, Processing_Time) L(25, Processing_Priority) F(26, Reporting_Priority) \
  L(27, Outside_Sites_Where_Observation_may_be_Performed) F(28, Address_of_Outside_Sites) \
  F(29, Phone_Number_of_Outside_Site) F(30, Confidentiality_Code) L(31, Observations_Required_to_Interpret_the_Obs) \
  F(32, Interpretation_of_Observations) L(33, Contraindications_to_Observations) L(34, Reflex_Tests_Observations) \
  L(35, Rules_that_Trigger_Reflex_Testing) F(36, Fixed_Canned_Message) F(37, Patient_Preparation) \
  L(38, Procedure_Medication) F(39, Factors_that_may_Effect_the_Observation) \
  L(40, Test_Observation_Performance_Schedule) F(41, Description_of_Test_Methods) \
  F(42, Kind_of_Quantity_Observed) F(43, Point_Versus_Interval) F(44, Challenge_Information) \
  F(45, Relationship_Modifier) L(46, Target_Anatomic_Site_of_Test) F(47, Modality_of_Imaging_Measurement)
// Three fields give three getters and three setters, and the one L entry adds a count and a list
// getter: 8 slots in the slot-order test.
#define OM5_FIELDS(F, R, L) \
  F(1, Sequence_Number_Test_Observation_Master_File) L(2, Test_Observations_Included_w_an_Ordered_Test_Battery) \
  F(3, Observation_ID_Suffixes)
// Fields 17, 20 and 21 are L entries, so the slot total is 2 * 21 + 2 * 3 = 48. Field 17 is also
// the one whose repetition cursor is tested.
#define GOL_FIELDS(F, R, L) \
  F(1, Action_Code) F(2, Action_Date_Time) F(3, Goal_ID) F(4, Goal_Instance_ID) F(5, Episode_of_Care_ID) \
  F(6, Master_Goal_List_Number) F(7, Date_Time_Goal_Established) F(8, Expected_Goal_Achievement_Date_Time) \
  F(9, Goal_Classification) F(10, Goal_Management_Discipline) F(11, Current_Goal_Review_Status) \
  F(12, Current_Goal_Review_Date_Time) F(13, Next_Goal_Review_Date_Time) F(14, Previous_Goal_Review_Date_Time) \
  F(15, Goal_Review_Interval) F(16, Goal_Evaluation) L(17, Goal_Evaluation_Comment) F(18, Goal_Life_Cycle_Status) \
  F(19, Goal_Life_Cycle_Status_Date_Time) L(20, Goal_Target_Type) L(21, Goal_Target_Name)
// Field 11 alone repeats, which makes 2 * 25 + 2 = 52 slots.
#define PRB_FIELDS(F, R, L) \
  F(1, Action_Code) F(2, Action_Date_Time) F(3, Problem_ID) F(4, Problem_Instance_ID) F(5, Episode_of_Care_ID) \
  F(6, Master_Problem_List_Number) F(7, Date_Time_Problem_Established) \
  F(8, Anticipated_Problem_Resolution_Date_Time) F(9, Actual_Problem_Resolution_Date_Time) \
  F(10, Problem_Classification) L(11, Problem_Management_Discipline) F(12, Problem_Persistence) \
  F(13, Problem_Confirmation_Status) F(14, Problem_Life_Cycle_Status) F(15, Problem_Life_Cycle_Status_Date_Time) \
  F(16, Problem_Date_of_Onset) F(17, Problem_Onset_Text) F(18, Problem_Ranking) F(19, Certainty_of_Problem) \
  F(20, Probability_of_Problem_0_1) F(21, Individual_Awareness_of_Problem) F(22, Problem_Prognosis) \
  F(23, Individual_Awareness_of_Prognosis) F(24, Family_Significant_Other_Awareness_of_Problem_Prognosis) \
  F(25, Security_Sensitivity)
#define PTH_FIELDS(F, R, L) \
  F(1, Action_Code) F(2, Pathway_ID) F(3, Pathway_Instance_ID) F(4, Pathway_Established_Date_Time) \
  F(5, Pathway_Lifecycle_Status) F(6, Change_Pathway_Lifecycle_Status_Date_Time)
#define ROL_FIELDS(F, R, L) \
  F(1, Role_Instance_ID) F(2, Action_Code) F(3, Role) F(4, Role_Person) F(5, Role_Begin_Date_Time) \
  F(6, Role_End_Date_Time) F(7, Role_Duration) F(8, Role_Action_Reason)
#define VAR_FIELDS(F, R, L) \
  F(1, Variance_Instance_ID) F(2, Documented_Date_Time) F(3, Stated_Variance_Date_Time) F(4, Variance_Originator) \
  F(5, Variance_Classification) L(6, Variance_Description)
// No field repeats, so 7 getters and 7 setters make the 14 slots. Field 6 is the text that an
// empty source value may or may not overwrite, depending on ClearSubItemsOnWrite.
#define ZME_FIELDS(F, R, L) \
  F(1, Instance_ID) F(2, Update_No) F(3, Source_ID) F(4, Target_ID) F(5, Save_Path) F(6, Comment) F(7, Update_date)
#define ZTV_FIELDS(F, R, L) \
  F(1, TreeID) F(2, Parent_ID) F(3, Level) F(4, Code)
// The L entries 13 and 16 add two slots apiece: 2 * 16 + 4 = 36.
#define ZAD_FIELDS(F, R, L) \
  F(1, ArchetypeID) F(2, SubID) F(3, Version) F(4, Specialize) F(5, Concept) F(6, Status) F(7, Revision) \
  F(8, Description) F(9, Purpose) F(10, Use) F(11, Misuse) F(12, Rights) L(13, Author) F(14, Organisation) \
  F(15, Release_Date) L(16, Update_Date)
// Spelling is part of the check, since the names are compared with the interface's own: Occurences
// in field 8 here, Occurrences in ZDE-5.
#define ZDG_FIELDS(F, R, L) \
  F(1, Section) F(2, SubID) F(3, NodeType) F(4, OpenEHRNodeType) L(5, ClassModifier) F(6, Qualifier) \
  F(7, Cardinality) F(8, Occurences) F(9, Display_Header) F(10, Use_Archetype) F(11, Invariant) F(12, Match_Type) \
  F(13, Match_Negate) F(14, Match_Value) L(15, Match_Codes) F(16, Comment)
// Field 7 is an R entry: it has a count but no list getter, and a copy goes item by item, leaving
// the destination's further repetitions. The slots are 26 + 3 counts + 2 lists = 31.
#define ZDE_FIELDS(F, R, L) \
  F(1, Section) F(2, SubID) F(3, Qualifier) L(4, Value_Type) F(5, Occurrences) F(6, Timestamp_Format) \
  R(7, Coded_Values) F(8, Match_Type) F(9, Match_Negate) F(10, Match_Value) L(11, Match_Codes) F(12, Invariant) \
  F(13, Comment)
#define ZTD_FIELDS(F, R, L) \
  F(1, AT_Code) F(2, Language_Code) F(3, Text) F(4, Description) F(5, Quality_Control) F(6, Provenance)
#define ZCD_FIELDS(F, R, L) \
  F(1, AC_Code) F(2, Language_Code) F(3, Text) F(4, Description)
#define ZTB_FIELDS(F, R, L) \
  F(1, AT_Code) F(2, Terminology) F(3, Code)
#define ZCB_FIELDS(F, R, L) \
  F(1, AC_Code) F(2, Terminology) F(3, Terminology_Query)
// The list goes from 12 to 14 because no property is bound to ZSN-13. The explicit numbers keep
// Ancestors at its real position; numbering the entries by counting would move it to 13.
#define ZSN_FIELDS(F, R, L) \
  F(1, ConceptID) F(2, Navigation_Node) F(3, Top_Level_ID) F(4, IsLeaf) L(5, Descriptions) \
  L(6, Additional_Keywords) L(7, Relevant_Regions) R(8, SMA_Values) L(9, Navigation1_Children) \
  L(10, Navigation2_Children) L(11, Alternate_Codes) F(12, Usage_Notes) R(14, Ancestors)
// Listed by position, with Comment tenth. The interface has it second among its getters and
// setters, which the slot-order test allows for by moving it, so it should stay in field order
// here.
#define ZSU_FIELDS(F, R, L) \
  F(1, VersionID) F(2, Server_Version) F(3, Database_Version) F(4, Main_SQL_Script) F(5, Backup_SQL_Script) \
  L(6, Server_URL) F(7, Server_Hash) L(8, Backup_URL) F(9, Backup_Hash) F(10, Comment)
#define ZDS_FIELDS(F, R, L) \
  F(1, INSTANCEID) F(2, CONTENT_TYPE) F(3, VERSION) F(4, REVISION) F(5, UNIVERSAL_SERVICE_ID) \
  F(6, ORGANISATION) F(7, AUTHOR) F(8, STATUS) F(9, CONTENT) F(10, TITLE) F(11, PURPOSE) F(12, ACCESS_LEVEL) \
  L(13, KEYWORDS)
// clang-format on

namespace hl7_more_segments {

// The overload is chosen by the interface type of the value, so a field of a type without one
// needs its own before a table can use it.
inline std::string First(const Ref<IHL7OCC>& v) { return v->GetLowValue(); }
inline std::string First(const Ref<IHL7CE_E>& v) { return v->GetIdentifier(); }
// Component 1 holds the distinguishing text of the ZSN-8 fixture: for 8b^^^^^F this gives 8b.
inline std::string First(const Ref<IHL7SMA>& v) { return v->GetComponent1(); }
// The first component is itself a structured value, so its namespace ID is what a plain text in
// the field is read as.
inline std::string First(const Ref<IHL7ED>& v) { return v->GetSourceApplication()->GetNameSpaceID(); }

// A segment needs both its _FIELDS list above and a line here before the tests can ask for its
// table.
HL7_SEGMENT_FIELDS(OM1)
HL7_SEGMENT_FIELDS(OM5)
HL7_SEGMENT_FIELDS(GOL)
HL7_SEGMENT_FIELDS(PRB)
HL7_SEGMENT_FIELDS(PTH)
HL7_SEGMENT_FIELDS(ROL)
HL7_SEGMENT_FIELDS(VAR)
HL7_SEGMENT_FIELDS(ZME)
HL7_SEGMENT_FIELDS(ZTV)
HL7_SEGMENT_FIELDS(ZAD)
HL7_SEGMENT_FIELDS(ZDG)
HL7_SEGMENT_FIELDS(ZDE)
HL7_SEGMENT_FIELDS(ZTD)
HL7_SEGMENT_FIELDS(ZCD)
HL7_SEGMENT_FIELDS(ZTB)
HL7_SEGMENT_FIELDS(ZCB)
HL7_SEGMENT_FIELDS(ZSN)
HL7_SEGMENT_FIELDS(ZSU)
HL7_SEGMENT_FIELDS(ZDS)

}  // namespace hl7_more_segments
