#pragma once
// The converters of the PIT result lines, one per OBX value type (NM, SN,
// DT, TS, TM, CE, ED, RP, ST, FT, TX), each writing an OBX's "301" lines
// through its factory's columns; "NULL", the fallback for other types,
// writes an alert line.
#include "hl7/processing/report_text/pitlines.h"

TOBXConverterList MakeOBXConverters(TPITLineFactory& factory);
