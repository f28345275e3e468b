#pragma once
// The copy routine of observation results, written by hand: OBX-5 goes
// through the value objects of both segments, after the value type.
#include "hl7/typed/gen/obx.h"

// Copies source's fields into dest (nothing when either is missing or both
// are one segment). The value type comes before the values, so dest's type
// change clears its old values first; every OBX-5 repetition is copied, a
// text (TX) source's as the one free-text value it reads as. The suffix is
// copied when both offer IOBXSuffix.
void AssignOBX(IOBX* source, IOBX* dest);
