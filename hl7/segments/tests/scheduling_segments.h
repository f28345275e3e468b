/*
 * Lists the fields of eight scheduling segments as macros that take three other macros and apply
 * one of them to each field's number and name. A table produces no code until it is expanded with
 * real macros for F, R and L, so one list can serve several purposes. The end of the file names
 * each segment to HL7_SEGMENT_FIELDS, next to small overloads that reduce a compound value to one
 * text.
 */
#pragma once
// The scheduling segments' fields in field order, written from the segment
// descriptions (F a single field, R a repeating one without a list, L one
// with a list), over the fixtures of more_segments.h.
#include <string>

#include "hl7/segments/tests/more_segments.h"

// clang-format off
#define SCH_FIELDS(F, R, L) \
  F(1, Placer_Appointment_ID) F(2, Filler_Appointment_ID) F(3, Occurrence_Number) F(4, Placer_Group_Number) \
  F(5, Schedule_ID) F(6, Event_Reason) F(7, Appointment_Reason) F(8, Appointment_Type) \
  F(9, Appointment_Duration) F(10, Appointment_Duration_Units) R(11, Appointment_Timing_Quantity) \
  L(12, Placer_Contact_Person) F(13, Placer_Contact_Phone_Number) F(14, Placer_Contact_Address) \
  F(15, Placer_Contact_Location) L(16, Filler_Contact_Person) F(17, Filler_Contact_Phone_Number) \
  L(18, Filler_Contact_Address) F(19, Filler_Contact_Location) F(20, Entered_by_Person) \
  L(21, Entered_by_Phone_Number) F(22, Entered_by_Location) F(23, Parent_Placer_Appointment_ID) \
  F(24, Parent_Filler_Appointment_ID) F(25, Filler_Status_Code)
// Close to SCH but not interchangeable: fields 12 to 14 are extra here, which moves the placer
// contact person from 12 to 15, and the contact's phone number and address are lists instead of
// single fields.
#define ARQ_FIELDS(F, R, L) \
  F(1, Placer_Appointment_ID) F(2, Filler_Appointment_ID) F(3, Occurrence_Number) F(4, Placer_Group_Number) \
  F(5, Schedule_ID) F(6, Request_Event_Reason) F(7, Appointment_Reason) F(8, Appointment_Type) \
  F(9, Appointment_Duration) F(10, Appointment_Duration_Units) R(11, Requested_Start_Date_Time_Range) \
  F(12, Priority_ARQ) F(13, Repeating_Interval) F(14, Repeating_Interval_Duration) L(15, Placer_Contact_Person) \
  L(16, Placer_Contact_Phone_Number) L(17, Placer_Contact_Address) F(18, Placer_Contact_Location) \
  F(19, Entered_By_Person) L(20, Entered_By_Phone_Number) F(21, Entered_By_Location) \
  F(22, Parent_Placer_Appointment_ID) F(23, Parent_Filler_Appointment_ID)
#define RGS_FIELDS(F, R, L) \
  F(1, Set_ID_RGS) F(2, Segment_Action_Code) F(3, Resource_Group_ID)
// The group is a list only in this table; AIL and AIP have it as a single field. The two quantity
// fields push the start time to 8, against 6 in those two.
#define AIG_FIELDS(F, R, L) \
  F(1, Set_ID) F(2, Segment_Action_Code) F(3, Resource_ID) F(4, Resource_Type) L(5, Resource_Group) \
  F(6, Resource_Quantity) F(7, Resource_Quantity_Units) F(8, Start_Date_Time) F(9, Start_Date_Time_Offset) \
  F(10, Start_Date_Time_Offset_Units) F(11, Duration) F(12, Duration_Units) F(13, Allow_Substitution_Code) \
  F(14, Filler_Status_Code)
#define AIL_FIELDS(F, R, L) \
  F(1, Set_ID) F(2, Segment_Action_Code) F(3, Location_Resource_ID) F(4, Location_Type) F(5, Location_Group) \
  F(6, Start_Date_Time) F(7, Start_Date_Time_Offset) F(8, Start_Date_Time_Offset_Units) F(9, Duration) \
  F(10, Duration_Units) F(11, Allow_Substitution_Code) F(12, Filler_Status_Code)
// Field names are case-sensitive tokens, and field 2 ends in a lower-case code here, unlike in the
// neighbouring tables.
#define AIP_FIELDS(F, R, L) \
  F(1, Set_ID) F(2, Segment_Action_code) F(3, Personnel_Resource_ID) F(4, Resource_Role) F(5, Resource_Group) \
  F(6, Start_Date_Time) F(7, Start_Date_Time_Offset) F(8, Start_Date_Time_Offset_Units) F(9, Duration) \
  F(10, Duration_Units) F(11, Allow_Substitution_Code) F(12, Filler_Status_Code)
// With no type or group field, the start time already comes at 4.
#define AIS_FIELDS(F, R, L) \
  F(1, Set_ID) F(2, Segment_Action_Code) F(3, Universal_Service_Identifier) F(4, Start_Date_Time) \
  F(5, Start_Date_Time_Offset) F(6, Start_Date_Time_Offset_Units) F(7, Duration) F(8, Duration_Units) \
  F(9, Allow_Substitution_Code) F(10, Filler_Status_Code)
// No field here has a list, so the L argument goes unused.
#define APR_FIELDS(F, R, L) \
  R(1, Time_Selection_Criteria) R(2, Resource_Selection_Criteria) R(3, Location_Selection_Criteria) \
  F(4, Slot_Spacing_Criteria) R(5, Filler_Override_Criteria)
// clang-format on

namespace hl7_more_segments {

// The value's type selects the overload, and each returns a single component as text. The
// reference is followed without a test, so it must not be empty.
inline std::string First(const Ref<IHL7DR>& v) { return v->GetRangeStartDate(); }
inline std::string First(const Ref<IHL7RI>& v) { return v->GetRepeatPattern(); }
inline std::string First(const Ref<IHL7SCV>& v) { return v->GetParameterClass(); }

// Macros expand where they are used, so a segment's table has to be defined above its line here.
HL7_SEGMENT_FIELDS(SCH)
HL7_SEGMENT_FIELDS(ARQ)
HL7_SEGMENT_FIELDS(RGS)
HL7_SEGMENT_FIELDS(AIG)
HL7_SEGMENT_FIELDS(AIL)
HL7_SEGMENT_FIELDS(AIP)
HL7_SEGMENT_FIELDS(AIS)
HL7_SEGMENT_FIELDS(APR)

}  // namespace hl7_more_segments
