#pragma once
// What the combo base offers over a translator: single values read straight
// from the raw message at a segment's index, and the sort of OBX runs by
// observation sub-id.
#include <cstdint>
#include <string>

#include "hl7/core/hl7message.h"
#include "hl7/core/hl7translator.h"

// The value at one position of segment `segment`, positioned as a typed
// object positions the message (first repetition): field is the stored
// field number, component and subComponent 0 when not given. OBX-1, OBX-4
// and MFA-4 are read this way, giving the texts the OBX and MFA interfaces
// give without needing those classes.
std::string ReadHL7Value(IHL7Message* message, int32_t segment, int32_t field, int32_t component,
                         int32_t subComponent);

// -1, 0 or 1: a and b compared part by part at ".", each part a whole
// number (0 when it is not one); missing parts count as 0.
int CompareOBXKeys(const std::string& a, const std::string& b);

// Sorts every run of two or more consecutive OBX segments from start (an
// index of the translator's current view) to the last by OBX-4, equal
// sub-ids by OBX-1, exchanging segments in the message. The translator's
// ids are not refreshed: only OBX segments move.
void SortOBXSegments(THL7MsgTranslator& translator, int32_t start);
