#pragma once
// Matching of coded values against each other and against fixed codes, and
// the local code a text folds to. Each routine names its comparison: exact
// (case-sensitive) or SameText (ASCII letters case-blind). Values must be
// given; nothing here writes to them.
#include <string>

#include "hl7/typed/hl7types_gen.h"
#include "hl7/core/identifiers.h"

// True at the first of: A's primary pair equals B's primary pair; A's
// primary equals B's non-empty alternate pair; A's non-empty alternate pair
// equals B's primary or B's alternate pair. Exact.
bool CESharesCode(IHL7CE* a, IHL7CE* b);
// Primary or alternate pair equals (Code, System), SameText; with retry,
// System's hashed local code is tried too.
bool CEHasCodeInSystem(IHL7CE* ce, const std::string& code, const std::string& system, bool retry);
bool CEHasCode(const std::string& code, const std::string& system, IHL7CE* ce, bool retry);
// Exact: all six parts equal. Loose: A's primary pair, else A's alternate
// pair, found in B with retry; false when A has no code at all.
bool CEMatchesCE(IHL7CE* a, IHL7CE* b, bool exact);
bool CEListContains(IHL7CE* ce, IHL7CEList* list);
bool HDListContains(IHL7HD* hd, IHL7HDList* list);
bool XCNListHasID(const std::string& id, IHL7XCNList* list);

bool IsPITCode(IHL7CE* ce);
bool IsRTFDisplayCode(IHL7CE* ce);
bool IsReportCode(IHL7CE* ce);
bool IsCodedValueType(const std::string& valueType);
bool IsArchetypeOBX(IOBX* obx);
// Raises EIntfCastError when the first value is not of the kind the
// observation's codes call for.
std::string GetOBXArchetypeName(IOBX* obx);
bool IsOBXMarkerCode(IOBX* obx);
bool MatchesSnomedCode31874001(IHL7CE* ce);
TCXType ClassifyCX(IHL7CX* cx);

// "99A-" and 16 upper-case hex digits of a 64-bit fold of the text's bytes;
// the empty text for the empty text.
std::string HashToLocalCode(const std::string& text);
