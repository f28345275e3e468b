#pragma once
// Sort comparisons of typed HL7 values (negative when a sorts before b) and
// the exact equality of hierarchic designators. Keys are compared one after
// the other ignoring ASCII letter case (CompareText: the same order on every
// machine, whatever its locale); the first difference decides, and
// descending negates the result. No value may be missing.
#include "hl7/typed/hl7types_gen.h"

// FamilyName, GivenName, MiddleName, IDNumber.
int CompareXCN(IHL7XCN* a, IHL7XCN* b, bool descending);
// FamilyName, GivenName, MiddleName.
int CompareXPN(IHL7XPN* a, IHL7XPN* b, bool descending);
// Text, Identifier, AlternateText.
int CompareCE(IHL7CE* a, IHL7CE* b, bool descending);
// AddressType, City, StreetAddress.
int CompareXAD(IHL7XAD* a, IHL7XAD* b, bool descending);
// 0 when IsSameHD; else NameSpaceID, UniversalID, UniversalIDType.
int CompareHD(IHL7HD* a, IHL7HD* b, bool descending);
// The three parts equal, each compared exactly (letter case counts).
bool IsSameHD(IHL7HD* a, IHL7HD* b);
