#pragma once
// The hand-written copy routines of the CM composites (hl7/tables/fieldcm.tsv):
// the generic CM by item number and the person-with-place values of OBR-32
// to OBR-35, which skip the hidden "AUSHICPR" texts.
#include "hl7/typed/gen/fieldcm.h"

// The text that component 9 of OBR-32 to OBR-35 and a name's source table
// hide: never read as a location type, never copied.
inline constexpr const char* kHiddenLocationText = "AUSHICPR";

// Every item of source into the same item of dest, up to the last item the
// source holds in its message (GetCount stops at two empty items in a row,
// and would lose what follows them); other objects give their GetCount
// items. Dest's items beyond them stay. Nothing when either is missing or
// both address the same place.
void AssignCM(IHL7CM* source, IHL7CM* dest);

// The name part by part (its source table only when it is not "AUSHICPR",
// then the authority's namespace id), the two dates, the point of care (only
// when it is not "AUSHICPR"), room, bed, facility, location status, location
// type, building and floor. Nothing when either is missing or both address
// the same place.
void AssignCM_OBR_Common(IHL7CM_OBR32_33_34_35* source, IHL7CM_OBR32_33_34_35* dest);
inline void AssignCM_OBR32(IHL7CM_OBR32_33_34_35* source, IHL7CM_OBR32_33_34_35* dest) {
  AssignCM_OBR_Common(source, dest);
}
inline void AssignCM_OBR33(IHL7CM_OBR32_33_34_35* source, IHL7CM_OBR32_33_34_35* dest) {
  AssignCM_OBR_Common(source, dest);
}
inline void AssignCM_OBR34(IHL7CM_OBR32_33_34_35* source, IHL7CM_OBR32_33_34_35* dest) {
  AssignCM_OBR_Common(source, dest);
}
inline void AssignCM_OBR35(IHL7CM_OBR32_33_34_35* source, IHL7CM_OBR32_33_34_35* dest) {
  AssignCM_OBR_Common(source, dest);
}
