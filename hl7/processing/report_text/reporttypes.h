#pragma once
// Report and document types: the coded values (CE) offered wherever a
// user or a converter chooses the kind of a clinical report. The list is
// the base table, then the table of each of the site's areas of interest
// (the editing configuration's AREAS_OF_INTEREST) in the areas' order, then
// the site's own codes from the virtual file "ExtraReportCodes.txt", one
// "identifier^text^coding system" a line. The tables are the built-in
// resource "REPORTTYPES" (resources/hl7/reporttypes.txt).
//
//   Ref<IHL7CEList> types(new TCEDecoder);
//   BuildReportTypeList(types.get());
//   ReportTypeLOINCCode(3);                 // "8264-4"
//   IsReportTypeLOINCCode("15412-0");       // true
#include <cstdint>
#include <string>

#include "hl7/typed/gen/lists.h"

// Appends the entries to target.
void BuildReportTypeList(IHL7CEList* target);

// The LOINC code of report section number (1 to 39); any other number "15431-0".
std::string ReportTypeLOINCCode(int32_t number);

// True when the number before the first "-" lies in 8251..8270 or 15412..15431.
bool IsReportTypeLOINCCode(const std::string& code);
