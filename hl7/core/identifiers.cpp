/*
 * Validates health identifiers by their check characters, tells whether composite HL7 values are
 * filled in, and sorts a CX into one kind. The authority texts are loaded from a resource on first
 * need and then shared by the namespace tests. GetCXType gathers the single Is...CX tests into one
 * ordered decision, so a change to a rule has to be made in both places to keep them in agreement.
 * Tests that ask about the maker or a local facility go through the registrar.
 */
#include "hl7/core/identifiers.h"

#include <array>
#include <map>
#include <string_view>

#include "framework/core/checksums.h"
#include "framework/core/exceptions.h"
#include "framework/core/strutils.h"
#include "hl7/typed/hl7compare.h"
#include "hl7/core/hl7reg.h"
#include "platform/resources.h"
#include "platform/sysutils.h"

namespace {

// A character's index is its value in the check sum: "0" is 0, "A" is 10, "Y" is 31. I, O, S and Z
// are left out, so the values do not follow the plain alphabet after H.
constexpr std::string_view kLocationAlphabet = "0123456789ABCDEFGHJKLMNPQRTUVWXY";
// Indexed by the sum mod 11, so it needs exactly eleven letters in this order.
constexpr std::string_view kProviderCheckLetters = "YXWTLKJHFBA";
// Used for membership alone, so the order carries no weight here.
constexpr std::string_view kLocalCheckAlphabet = "0123456789ABCDEFGHJKLPQRSTUVWXYZ";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

std::string UpperAscii(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = UpCaseAscii(c);
  return out;
}

// The resource's lines "Name=Text", by name.
std::map<std::string, std::string> LoadNamespaces() {
  std::map<std::string, std::string> texts;
  const std::string resource = platform::LoadResourceText("TXT", "HL7AUTHORITIES");
  size_t start = 0;
  while (start < resource.size()) {
    size_t end = resource.find('\n', start);
    if (end == std::string::npos) end = resource.size();
    std::string line = resource.substr(start, end - start);
    // With CRLF line ends the carriage return would otherwise stay at the end of each text, and
    // the exact namespace comparisons would fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    // Splits at the first "=", so a text may itself contain one. A line without "=" is skipped,
    // and a repeated name keeps its last text.
    if (eq != std::string::npos) texts[line.substr(0, eq)] = line.substr(eq + 1);
    // After a last line without a line break this passes the size and ends the loop.
    start = end + 1;
  }
  return texts;
}

// Indexed by THL7Namespace, so the order must follow that enumeration.
constexpr std::array<const char*, 8> kNamespaceKeys = {
    "Medicare", "Provider", "DVA", "Link", "NATA", "NATAShort", "PKIKey", "PKIFacilityKey"};

// No HD and an HD with an empty namespace give the same result.
std::string NamespaceOf(IHL7HD* hd) { return hd ? hd->GetNameSpaceID() : std::string(); }

// A missing HD equals nothing, not even another missing one.
bool SameHD(IHL7HD* a, IHL7HD* b) { return a && b && IsSameHD(a, b); }

bool HasNamespace(IHL7CX* cx, THL7Namespace which) {
  return NamespaceOf(cx->GetAssigningAuthority().get()) == HL7Namespace(which);
}

bool IsMakerAuthority(IHL7CX* cx) {
  return SameHD(cx->GetAssigningAuthority().get(), GetHL7Registrar()->GetQuendrixAuthority().get());
}

bool IsLocalFacility(IHL7CX* cx) {
  // The Ref keeps the facility alive while the registrar looks at it.
  Ref<IHL7HD> facility = cx->GetAssigningFacility();
  return facility && GetHL7Registrar()->IsLocalAuthority(facility.get());
}

// Indexed by the ordinal of TCXType. A name left out would still compile: the later names would
// shift and the last entry would be empty.
constexpr std::array<std::string_view, kCXTypeCount> kCXTypeNames = {
    "cxNone", "cxQuendrix", "cxHomeZVPatientID", "cxOtherZVPatientID", "cxMedicare", "cxProviderNumber", "cxDVA",
    "cxPension", "cxHCCard", "cxSafetyNet", "cxUnitRecord", "cxExternal", "cxWorkersComp", "cxOtherSurgeryReference",
    "cxNATA", "cxPKIKeyName", "cxPKIFacilityKey", "cxMyPracticeID", "cxHealthFund", "cxHomeMedicalRecordNumber",
    "cxOtherMedicalRecordNumber",
};

}  // namespace

const std::string& HL7Namespace(THL7Namespace which) {
  // Initialised once, even with several first callers. If loading raises, the next call tries
  // again. The map is not changed afterwards, so the returned references stay valid.
  static const std::map<std::string, std::string> texts = LoadNamespaces();
  // The checked access raises std::out_of_range for a value outside the enumeration instead of
  // reading past the array.
  const char* key = kNamespaceKeys.at(which);
  auto it = texts.find(key);
  if (it == texts.end()) throw EResourceNotFound(std::string("Authority namespace ") + key + " not in HL7AUTHORITIES");
  return it->second;
}

// ---- Check characters ----------------------------------------------------

bool IsValidMedicareNumber(const std::string& text) {
  const std::string digits = DigitsOnly(text);
  // Any letter refuses the number, one outside ASCII too ("2123É45670").
  for (size_t at = 0; at < text.size();) {
    // Steps by whole UTF-8 characters, so a letter of several bytes is tested as one. The scan is
    // needed because digits has already lost the letters and could look like a complete number.
    const std::string_view ch = Utf8FirstChar(std::string_view(text).substr(at));
    if (Utf8IsLetter(ch)) return false;
    at += ch.size();
  }
  // Must come before the indexing below, which reads up to digits[8].
  if (digits.size() != 10 && digits.size() != 11) return false;
  if (digits[0] < '2' || digits[0] > '6') return false;
  static constexpr int kWeights[8] = {1, 3, 7, 9, 1, 3, 7, 9};
  int sum = 0;
  // For "3141592631" the products are 3, 3, 28, 9, 5, 27, 14 and 54, together 143. 143 mod 10 is
  // 3, the ninth digit, so the number passes.
  for (int k = 0; k < 8; ++k) sum += (digits[k] - '0') * kWeights[k];
  return sum % 10 == digits[8] - '0';
}

bool IsValidProviderNumber(const std::string& text) {
  if (text.size() < 5 || text.size() > 8) return false;
  // Padding puts the location character and check letter at positions 6 and 7 whatever the length
  // given.
  const std::string p = UpperAscii(PadLeftChar(text, 8, '0'));
  for (int k = 0; k < 6; ++k) {
    if (!IsDigit(p[k])) return false;
  }
  const size_t location = kLocationAlphabet.find(p[6]);
  if (location == std::string_view::npos || kProviderCheckLetters.find(p[7]) == std::string_view::npos) return false;
  static constexpr int kWeights[6] = {3, 5, 8, 4, 2, 1};
  int sum = 6 * static_cast<int>(location);
  // For "123456AF" the digits give 3+10+24+16+10+6 = 69 and location "A" gives 6*10 = 60. 129 mod
  // 11 is 8, and the letter at index 8 is "F", so it passes.
  for (int k = 0; k < 6; ++k) sum += (p[k] - '0') * kWeights[k];
  return kProviderCheckLetters[sum % 11] == p[7];
}

bool IsValidLocalProviderID(const std::string& text) {
  const std::string u = UpperAscii(text);
  if (u.size() != 11) return false;
  if (!IsUpperLetter(u[0]) || !IsUpperLetter(u[1])) return false;
  for (int k = 2; k < 6; ++k) {
    if (!IsDigit(u[k])) return false;
  }
  for (int k = 6; k < 10; ++k) {
    if (kLocalCheckAlphabet.find(u[k]) == std::string_view::npos) return false;
  }
  // The check is computed over the upper-cased text, so the letter case of the input cannot change
  // the result.
  return u[10] == CheckDigitChar(CRC16Str(std::string_view(u).substr(0, 10), 0));
}

bool GetProviderIDKind(const std::string& text, uint8_t& kind) {
  kind = 0;
  // The placeholder passes the check itself, since its zeros sum to 0 and index 0 is "Y". It has
  // to be excluded by its text, and at eight characters it then fails the local test too and
  // leaves kind 0.
  if (IsValidProviderNumber(text) && text != kPlaceholderProviderNumber) {
    kind = 1;
    return true;
  }
  if (IsValidLocalProviderID(text)) {
    // The local check has established eleven characters, so offset 2 is in range.
    if (text.compare(2, 4, "9999") != 0) {
      kind = 2;
      return true;
    }
    // The kind is reported although the result is false, so a caller can tell the local
    // placeholder from unknown text.
    kind = 3;
  }
  return false;
}

bool IsProviderIdentifier(const std::string& text) {
  uint8_t kind = 0;
  return GetProviderIDKind(text, kind) && (kind == 1 || kind == 2);
}

bool IsKnownProviderID(const std::string& text) {
  uint8_t kind = 0;
  return GetProviderIDKind(text, kind);
}

bool IsValidProviderOrLocalID(const std::string& text) {
  // Asks the local check directly instead of GetProviderIDKind, which would answer false for the
  // local placeholder.
  return (IsValidProviderNumber(text) && text != kPlaceholderProviderNumber) || IsValidLocalProviderID(text);
}

bool CXIsValid(IHL7CX* cx) {
  const std::string id = cx->GetIDNumber();
  if (Trim(StripChars(id, "_ ")).empty()) return false;
  if (NamespaceOf(cx->GetAssigningAuthority().get()) != HL7Namespace(nsMedicare)) return true;
  // Under the Medicare authority, an id of another type passes once it is not blank; its digits
  // are not looked at.
  if (cx->GetIdentifierTypeCode() != "MC") return true;
  return IsValidMedicareNumber(id);
}

// ---- Is-assigned tests ---------------------------------------------------

bool XPNIsAssigned(IHL7XPN* value) { return !value->GetFamilyName().empty() || !value->GetGivenName().empty(); }

bool HDIsAssigned(IHL7HD* value) {
  if (!value) return false;
  const bool hasID = !value->GetUniversalID().empty();
  const bool hasType = !value->GetUniversalIDType().empty();
  if (hasID && hasType) return true;
  return !hasID && !hasType && !value->GetNameSpaceID().empty();
}

bool XADIsAssigned(IHL7XAD* value) {
  if (!value) return false;
  return !value->GetStreetAddress().empty() || !value->GetOtherDesignation().empty() || !value->GetCity().empty() ||
         !value->GetState().empty() || !value->GetPostCode().empty() ||
         !value->GetOtherGeographicDesignation().empty() || !value->GetCounty().empty() ||
         !value->GetCensusTract().empty();
}

bool XTNIsAssigned(IHL7XTN* value) {
  if (!value) return false;
  return !value->GetFullNumber().empty() || !value->GetPhoneNumber().empty() || !value->GetEmailAddress().empty();
}

bool XCNIsAssigned(IHL7XCN* value) {
  // An id alone is enough, and so is a name alone; the assigning authority plays no part.
  return !value->GetIDNumber().empty() || !value->GetFamilyName().empty() || !value->GetGivenName().empty();
}

// ---- Kinds of identifier -------------------------------------------------

std::string CXTypeName(TCXType kind) {
  if (kind < kCXTypeCount) return std::string(kCXTypeNames[kind]);
  return std::to_string(static_cast<int>(kind));
}

bool IsQuendrixCX(IHL7CX* cx) {
  if (!IsMakerAuthority(cx)) return false;
  const std::string type = cx->GetIdentifierTypeCode();
  return type == "UPIN" || type == "L";
}

bool IsHomeZVPatientIDCX(IHL7CX* cx) {
  return IsMakerAuthority(cx) && IsLocalFacility(cx) && cx->GetIdentifierTypeCode() == "SR";
}

bool IsOtherZVPatientIDCX(IHL7CX* cx) {
  // With no facility at all SameHD is false, so the id counts as one from elsewhere.
  return IsMakerAuthority(cx) &&
         !SameHD(cx->GetAssigningFacility().get(), GetHL7Registrar()->GetHomeAuthority().get()) &&
         cx->GetIdentifierTypeCode() == "SR";
}

// The digits are checked only once the namespace matches, so a well-formed number of another
// authority is not taken for a Medicare one.
bool IsMedicareCX(IHL7CX* cx) { return HasNamespace(cx, nsMedicare) && IsValidMedicareNumber(cx->GetIDNumber()); }
bool IsProviderNumberCX(IHL7CX* cx) { return HasNamespace(cx, nsProvider); }
bool IsDVACX(IHL7CX* cx) { return HasNamespace(cx, nsDVA); }
bool IsPensionCX(IHL7CX* cx) { return HasNamespace(cx, nsLink) && cx->GetIdentifierTypeCode() == "PN"; }
bool IsHCCardCX(IHL7CX* cx) { return HasNamespace(cx, nsLink) && cx->GetIdentifierTypeCode() == "HC"; }
bool IsSafetyNetCX(IHL7CX* cx) { return HasNamespace(cx, nsLink) && cx->GetIdentifierTypeCode() == "SN"; }
bool IsUnitRecordCX(IHL7CX* cx) { return cx->GetIdentifierTypeCode() == "UR"; }
bool IsExternalCX(IHL7CX* cx) { return cx->GetIdentifierTypeCode() == "XR"; }
bool IsWorkersCompCX(IHL7CX* cx) { return cx->GetIdentifierTypeCode() == "WC"; }
bool IsOtherSurgeryReferenceCX(IHL7CX* cx) { return cx->GetIdentifierTypeCode() == "SR" && !IsMakerAuthority(cx); }
bool IsNATACX(IHL7CX* cx) { return HasNamespace(cx, nsNATA) || HasNamespace(cx, nsNATAShort); }
bool IsPKIKeyNameCX(IHL7CX* cx) { return HasNamespace(cx, nsPKIKey); }
bool IsPKIFacilityKeyCX(IHL7CX* cx) { return HasNamespace(cx, nsPKIFacilityKey); }
bool IsMyPracticeIDCX(IHL7CX* cx) { return cx->GetIdentifierTypeCode() == "FI"; }
bool IsHealthFundCX(IHL7CX* cx) { return cx->GetIdentifierTypeCode() == "MB"; }

bool IsHomeMedicalRecordNumberCX(IHL7CX* cx) {
  return IsMakerAuthority(cx) && IsLocalFacility(cx) && cx->GetIdentifierTypeCode() == "MR";
}

bool IsOtherMedicalRecordNumberCX(IHL7CX* cx) {
  return !IsHomeMedicalRecordNumberCX(cx) && cx->GetIdentifierTypeCode() == "MR";
}

// The kind tests of the Is...CX routines in their order, the first that holds
// wins; each part of the identifier is read once, since report writers ask
// this of every patient identifier.
TCXType GetCXType(IHL7CX* cx) {
  const std::string type = cx->GetIdentifierTypeCode();
  const Ref<IHL7HD> authority = cx->GetAssigningAuthority();
  const std::string ns = NamespaceOf(authority.get());
  const bool maker = SameHD(authority.get(), GetHL7Registrar()->GetQuendrixAuthority().get());
  const auto is = [&ns](THL7Namespace which) { return ns == HL7Namespace(which); };
  if (maker) {
    if (type == "UPIN" || type == "L") return cxQuendrix;
    if (type == "SR") {
      if (IsLocalFacility(cx)) return cxHomeZVPatientID;
      // A maker's "SR" id that is neither local nor from elsewhere falls through to the tests
      // below.
      if (!SameHD(cx->GetAssigningFacility().get(), GetHL7Registrar()->GetHomeAuthority().get()))
        return cxOtherZVPatientID;
    }
    if (type == "MR" && IsLocalFacility(cx)) return cxHomeMedicalRecordNumber;
  }
  // Every remaining "MR" ends here, whatever its authority, so an "MR" id under the Medicare
  // namespace is not cxMedicare.
  if (type == "MR") return cxOtherMedicalRecordNumber;
  // An invalid number does not end the search: with type "UR" the id still becomes cxUnitRecord,
  // while with "MC" it matches nothing further down.
  if (is(nsMedicare) && IsValidMedicareNumber(cx->GetIDNumber())) return cxMedicare;
  if (is(nsProvider)) return cxProviderNumber;
  if (is(nsDVA)) return cxDVA;
  if (is(nsLink) && type == "PN") return cxPension;
  if (is(nsLink) && type == "HC") return cxHCCard;
  if (is(nsLink) && type == "SN") return cxSafetyNet;
  if (type == "UR") return cxUnitRecord;
  if (type == "XR") return cxExternal;
  if (type == "WC") return cxWorkersComp;
  // Without the maker test, a maker's "SR" id that fell through above would be taken for another
  // system's.
  if (type == "SR" && !maker) return cxOtherSurgeryReference;
  if (is(nsNATA) || is(nsNATAShort)) return cxNATA;
  if (is(nsPKIKey)) return cxPKIKeyName;
  if (is(nsPKIFacilityKey)) return cxPKIFacilityKey;
  if (type == "FI") return cxMyPracticeID;
  if (type == "MB") return cxHealthFund;
  return cxNone;
}

bool CXTypeHandled(TCXType kind) {
  if (kind < kCXTypeCount) return true;
  E_Factory()->RaiseError<EHL7FailedMethod>(nullptr, "CXTypeHandled Handled failed " + CXTypeName(kind) +
                                                         "\rimplementation of CXTypeCheck needs to be Update");
}
