#pragma once
// Identifier checks: the check characters of Australian health identifiers
// (Medicare card and provider numbers) and of this system's local provider
// ids, the is-assigned tests of composite values, and the kinds of an
// identifier (CX), decided from its authority, facility and type code.
//
//   IsValidMedicareNumber("3141 59263 1");     // true: blanks are ignored
//   uint8_t kind; GetProviderIDKind(text, kind);  // 1 provider number, 2 local id, 3 local placeholder
//   switch (GetCXType(cx)) { case cxMedicare: ... }
//
// Nothing here raises for bad input: it gives false or cxNone. The kind tests
// read the site registrar (GetHL7Registrar), which must be registered.
#include <cstdint>
#include <string>

#include "hl7/typed/hl7types_gen.h"

// The authority namespaces the checks and defaults name. Their texts are the
// built-in text resource "HL7AUTHORITIES" (name=value lines).
enum THL7Namespace : uint8_t {
  nsMedicare,         // "AUSHIC"
  nsProvider,         // "AUSHICPR"
  nsDVA,              // "AUSDVA"
  nsLink,             // "AUSLINK": pension, health-care card, safety net
  nsNATA,             // "AUSNATA"
  nsNATAShort,        // "NATA"
  nsPKIKey,           // "AUSPKIKEY"
  nsPKIFacilityKey,   // "AUSPKIFACILITYKEY"
};
// Read once from the resource; raises EResourceNotFound when the resource or
// its line is missing (RegisterHL7Core registers it).
const std::string& HL7Namespace(THL7Namespace which);

// ---- Check characters ----------------------------------------------------

// Blanks, hyphens and the like are ignored; any letter fails. 10 or 11
// digits, the first 2 to 6, the ninth the weighted sum of the first eight
// mod 10 (issue number and reference are not checked).
bool IsValidMedicareNumber(const std::string& text);
// 5 to 8 characters, padded in front with "0" to 8 and upper-cased: six
// digits, a location character, and the check letter of the weighted sum.
bool IsValidProviderNumber(const std::string& text);
// 11 characters, any letter case: two letters, four digits, four characters
// of the check alphabet, and CheckDigitChar of the CRC-16 of the first ten.
bool IsValidLocalProviderID(const std::string& text);

// The placeholder provider number that stands for "no provider".
inline constexpr char kPlaceholderProviderNumber[] = "0000000Y";

// kind 1: a provider number other than the placeholder (true); 2: a local
// id (true); 3: a local id with "9999" in characters 3 to 6, the local
// placeholder (false); 0: none of these (false).
bool GetProviderIDKind(const std::string& text, uint8_t& kind);
// Kind 1 or 2.
bool IsProviderIdentifier(const std::string& text);
// GetProviderIDKind's result.
bool IsKnownProviderID(const std::string& text);
// A provider number other than the placeholder, or any local id (the local
// placeholder included).
bool IsValidProviderOrLocalID(const std::string& text);

// An id with something besides "_" and blanks; one of authority "AUSHIC"
// and type "MC" must also be a valid Medicare number.
bool CXIsValid(IHL7CX* cx);

// ---- Is-assigned tests ---------------------------------------------------

// Family or given name. value must be given.
bool XPNIsAssigned(IHL7XPN* value);
// Universal id and its type both set, or the namespace alone; an HD with
// only one of universal id and type is not assigned. False for none.
bool HDIsAssigned(IHL7HD* value);
// Any part but Country and AddressType. False for none.
bool XADIsAssigned(IHL7XAD* value);
// Full number, phone number or e-mail address. False for none.
bool XTNIsAssigned(IHL7XTN* value);
// Id, family or given name. value must be given.
bool XCNIsAssigned(IHL7XCN* value);

// ---- Kinds of identifier -------------------------------------------------

enum TCXType : uint8_t {
  cxNone,
  cxQuendrix,
  cxHomeZVPatientID,
  cxOtherZVPatientID,
  cxMedicare,
  cxProviderNumber,
  cxDVA,
  cxPension,
  cxHCCard,
  cxSafetyNet,
  cxUnitRecord,
  cxExternal,
  cxWorkersComp,
  cxOtherSurgeryReference,
  cxNATA,
  cxPKIKeyName,
  cxPKIFacilityKey,
  cxMyPracticeID,
  cxHealthFund,
  cxHomeMedicalRecordNumber,
  cxOtherMedicalRecordNumber,
};
inline constexpr int kCXTypeCount = cxOtherMedicalRecordNumber + 1;

// "cxNone" ... "cxOtherMedicalRecordNumber"; the ordinal in decimal for a
// value outside the enumeration.
std::string CXTypeName(TCXType kind);

// The kind tests, each on its own (cx must be given, with its authority and
// facility objects). "The maker's authority" is the same HD (IsSameHD) as
// the registrar's GetQuendrixAuthority.
bool IsQuendrixCX(IHL7CX* cx);               // maker's authority, type "UPIN" or "L"
bool IsHomeZVPatientIDCX(IHL7CX* cx);        // maker's, local facility, "SR"
bool IsOtherZVPatientIDCX(IHL7CX* cx);       // maker's, facility not the home authority, "SR"
bool IsMedicareCX(IHL7CX* cx);               // "AUSHIC" and a valid Medicare number
bool IsProviderNumberCX(IHL7CX* cx);         // "AUSHICPR"
bool IsDVACX(IHL7CX* cx);                    // "AUSDVA"
bool IsPensionCX(IHL7CX* cx);                // "AUSLINK", "PN"
bool IsHCCardCX(IHL7CX* cx);                 // "AUSLINK", "HC"
bool IsSafetyNetCX(IHL7CX* cx);              // "AUSLINK", "SN"
bool IsUnitRecordCX(IHL7CX* cx);             // "UR"
bool IsExternalCX(IHL7CX* cx);               // "XR"
bool IsWorkersCompCX(IHL7CX* cx);            // "WC"
bool IsOtherSurgeryReferenceCX(IHL7CX* cx);  // "SR", not the maker's authority
bool IsNATACX(IHL7CX* cx);                   // "AUSNATA" or "NATA"
bool IsPKIKeyNameCX(IHL7CX* cx);             // "AUSPKIKEY"
bool IsPKIFacilityKeyCX(IHL7CX* cx);         // "AUSPKIFACILITYKEY"
bool IsMyPracticeIDCX(IHL7CX* cx);           // "FI"
bool IsHealthFundCX(IHL7CX* cx);             // "MB"
bool IsHomeMedicalRecordNumberCX(IHL7CX* cx);   // maker's, local facility, "MR"
bool IsOtherMedicalRecordNumberCX(IHL7CX* cx);  // "MR" and not the home kind

// The first test that holds, in this order: the maker's kinds
// (cxQuendrix, cxHomeZVPatientID, cxOtherZVPatientID), the two medical
// record kinds, then cxMedicare to cxHealthFund in ordinal order; else
// cxNone. So a maker's "SR" id is never cxOtherSurgeryReference.
TCXType GetCXType(IHL7CX* cx);

// True for every kind of the enumeration; any other value raises
// EHL7FailedMethod naming it.
bool CXTypeHandled(TCXType kind);
