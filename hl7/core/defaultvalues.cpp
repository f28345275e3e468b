/*
 * Builds stand-alone HL7 values of a requested kind and tests whether a given value is of that
 * kind. The kind is the index into a constant table, so the constructors and class tests check its
 * range before reading a row. A CX row chooses where the authority comes from, a name or address
 * row is one code, and a telecom row is two codes plus a rule for what the editing defaults fill
 * in. The order of the table rows must therefore follow the order of the enums.
 */
#include "hl7/core/defaultvalues.h"

#include <mutex>
#include <string_view>

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/core/strutils.h"
#include "hl7/core/editingdefaults.h"
#include "hl7/core/hl7reg.h"
#include "hl7/typed/hl7types.h"

namespace {

const char kReadOnlyDefault[] = "This object is for default values - cannot be changed";

// The sizes are compared first, which keeps b[k] in range. "bdl" equals "BDL", while "B" does not.
bool SameTextAscii(const std::string& a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    if (UpCaseAscii(a[k]) != UpCaseAscii(b[k])) return false;
  }
  return true;
}

// Callers index a table right after their range check, so they depend on this not returning.
[[noreturn]] void FailedMethod(const std::string& message) {
  E_Factory()->RaiseError<EHL7FailedMethod>(nullptr, message);
}

// ---- CX kinds ----

enum TAuthority : uint8_t { auNone, auMaker, auHome, auNamespace };
// nameSpace is read for auNamespace alone; rows with another authority carry nsMedicare as a
// filler. homeFacility works independently of the authority.
struct TCXDefault {
  TAuthority authority;
  THL7Namespace nameSpace;  // for auNamespace
  bool homeFacility;
  const char* typeCode;
};
// The fixed size lets a kind without a row compile as zeros, with a null typeCode that cannot
// become a std::string. Add the row together with the enum value.
constexpr TCXDefault kCXDefaults[kCXTypeCount] = {
    {auNone, nsMedicare, false, ""},                  // cxNone
    {auMaker, nsMedicare, false, "UPIN"},             // cxQuendrix
    {auMaker, nsMedicare, true, "SR"},                // cxHomeZVPatientID
    {auMaker, nsMedicare, false, "SR"},               // cxOtherZVPatientID
    {auNamespace, nsMedicare, false, "MC"},           // cxMedicare
    {auNamespace, nsProvider, false, "UPIN"},         // cxProviderNumber
    {auNamespace, nsDVA, false, "MSN"},               // cxDVA
    {auNamespace, nsLink, false, "PN"},               // cxPension
    {auNamespace, nsLink, false, "HC"},               // cxHCCard
    {auNamespace, nsLink, false, "SN"},               // cxSafetyNet
    {auNone, nsMedicare, false, "UR"},                // cxUnitRecord
    {auNone, nsMedicare, false, "XR"},                // cxExternal
    {auNone, nsMedicare, false, "WC"},                // cxWorkersComp
    {auNone, nsMedicare, false, "SR"},                // cxOtherSurgeryReference
    {auNamespace, nsNATA, false, ""},                 // cxNATA
    {auNamespace, nsPKIKey, false, ""},               // cxPKIKeyName
    {auNamespace, nsPKIFacilityKey, false, ""},       // cxPKIFacilityKey
    {auHome, nsMedicare, false, "FI"},                // cxMyPracticeID
    {auNone, nsMedicare, false, "MB"},                // cxHealthFund
    {auMaker, nsMedicare, true, "MR"},                // cxHomeMedicalRecordNumber
    {auNone, nsMedicare, false, "MR"},                // cxOtherMedicalRecordNumber
};

// ---- Name, address and telecom kinds ----

constexpr std::string_view kXPNCodes[] = {"", "A", "L", "D", "M", "C", "B", "P", "S", "T", "U"};
// Derived from the last enumerator, not from the table: a kind added after it needs a new code
// above and a change here.
constexpr int kXPNCount = xpnUnspecified + 1;

// Indexed by TXADType: xadBirthDeliveryLocation is 8 and finds "BDL".
constexpr std::string_view kXADTypes[] = {"", "C", "P", "M", "B", "O", "H", "N", "BDL", "BR", "F", "L", "RH", "BA"};
constexpr int kXADCount = xadBadAddress + 1;

enum TFill : uint8_t { fillNothing, fillCountry, fillAreaAndCountry };
struct TXTNKind {
  const char* useCode;
  const char* equipmentType;
  TFill fill;
};
// The xtnNone row is never used as a kind; it keeps the later rows at their enum positions.
constexpr TXTNKind kXTNKinds[] = {
    {"", "", fillNothing},                   // xtnNone (refused)
    {"", "", fillNothing},                   // xtnAny
    {"PRN", "PH", fillAreaAndCountry},       // xtnHomePhone
    {"PRN", "FX", fillAreaAndCountry},       // xtnHomeFax
    {"PRN", "CP", fillCountry},              // xtnMobile
    {"ORN", "PH", fillNothing},              // xtnOtherHomePhone
    {"VHN", "PH", fillAreaAndCountry},       // xtnHolidayHomePhone
    {"WPN", "PH", fillAreaAndCountry},       // xtnWorkPhone
    {"WPN", "FX", fillAreaAndCountry},       // xtnWorkFax
    {"WPN", "CP", fillCountry},              // xtnWorkMobile
    {"EMR", "PH", fillAreaAndCountry},       // xtnEmergencyPhone
    {"BPN", "BP", fillCountry},              // xtnPager
    {"NET", "Internet", fillNothing},        // xtnInternet
    {"NET", "X.400", fillNothing},           // xtnX400
};
constexpr int kXTNCount = xtnX400 + 1;

void CheckXTNKind(TXTNType kind) {
  if (kind == xtnNone || kind >= kXTNCount) throw Exception("Unhandled XTN Type");
}

}  // namespace

Ref<IHL7HD> GetNullHD() {
  static std::mutex lock;
  static Ref<IHL7HD> shared;
  std::lock_guard<std::mutex> g(lock);
  if (!shared) shared = Ref<IHL7HD>(new THL7NullHD);
  return shared;
}

// ---- THomeCX and TSpecificCX ----

THomeCX::~THomeCX() {
  // A log that cannot be reached must not turn a release into a failure.
  try {
    // Either reference may be empty, and then nothing is logged. An exception leaving a destructor
    // would end the process, which is why everything is caught.
    if (Ref<IFramework> framework = GetFramework()) {
      if (Ref<IebLog> log = framework->GetLog()) log->Log(5, "ebcdsCX", "TCXObj has died");
    }
  } catch (...) {
  }
}

Ref<IHL7HD> THomeCX::GetAssigningAuthority() { return GetHL7Registrar()->GetQuendrixAuthority(); }
void THomeCX::SetAssigningAuthority(IHL7HD*) { throw Exception(kReadOnlyDefault); }
Ref<IHL7HD> THomeCX::GetAssigningFacility() { return GetHL7Registrar()->GetHomeAuthority(); }
void THomeCX::SetAssigningFacility(IHL7HD*) { throw Exception(kReadOnlyDefault); }

// Starts from two empty HDs and copies the registrar's texts into them, so later edits stay in
// this object. cxHomeZVPatientID gets the Quendrix authority, the home facility and "SR";
// cxMyPracticeID gets the home authority, an empty facility and "FI".
TSpecificCX::TSpecificCX(TCXType kind) : facility_(new TDefaultHD), authority_(new TDefaultHD) {
  if (kind >= kCXTypeCount) FailedMethod("Implementation of HL7Contrns.TSpecificCX needs updating");
  const TCXDefault& row = kCXDefaults[kind];
  switch (row.authority) {
    case auNone:
      break;
    case auMaker:
      AssignHD(GetHL7Registrar()->GetQuendrixAuthority().get(), authority_.get());
      break;
    case auHome:
      AssignHD(GetHL7Registrar()->GetHomeAuthority().get(), authority_.get());
      break;
    case auNamespace:
      authority_->SetNameSpaceID(HL7Namespace(row.nameSpace));
      break;
  }
  if (row.homeFacility) AssignHD(GetHL7Registrar()->GetHomeAuthority().get(), facility_.get());
  SetIdentifierTypeCode(row.typeCode);
}

// The kind is checked before the cxNone shortcut, so a refused kind raises whatever cx is.
bool TSpecificCX::IsCompatibleCX(IHL7CX* cx, TCXType kind) {
  CXTypeHandled(kind);
  return kind == cxNone || GetCXType(cx) == kind;
}

// Writes into the HD already held instead of swapping the reference, so an HD obtained earlier
// from the getter shows the change.
void TSpecificCX::SetAssigningAuthority(IHL7HD* value) {
  if (value)
    AssignHD(value, authority_.get());
  else
    ClearHD(authority_.get());
}

void TSpecificCX::SetAssigningFacility(IHL7HD* value) {
  if (value)
    AssignHD(value, facility_.get());
  else
    ClearHD(facility_.get());
}

// ---- Names and addresses ----

TSpecificXPN::TSpecificXPN(TXPNType kind) {
  if (kind >= kXPNCount) FailedMethod("Implementation of TSpecificXPN.Create needs updating");
  if (kind != xpnNone) SetNameTypeCode(std::string(kXPNCodes[kind]));
}

// Without the xpnNone test, its empty table code would match every name that has no type code.
bool TSpecificXPN::IsCompatibleXPN(IHL7XPN* xpn, TXPNType kind) {
  if (kind >= kXPNCount) FailedMethod("Implementation of TSpecificXPN.IsCompatibleXPN needs updating");
  if (kind == xpnNone) return false;
  return SameTextAscii(xpn->GetNameTypeCode(), kXPNCodes[kind]);
}

TSpecificXAD::TSpecificXAD(TXADType kind) {
  if (kind >= kXADCount) FailedMethod("Implementation of TSpecificXAD.Create needs updating");
  if (kind != xadNone) SetAddressType(std::string(kXADTypes[kind]));
}

// A type can fit more than one kind: "P" passes for xadPrimary and xadPermanent, "H" for
// xadPrimary and xadHome. A lower-case "h" fits xadHome but not xadPrimary.
bool TSpecificXAD::IsCompatibleXAD(IHL7XAD* xad, TXADType kind) {
  if (kind >= kXADCount) FailedMethod("Implementation of TSpecificXAD.IsCompatibleXAD needs updating");
  if (kind == xadNone) return false;
  const std::string type = xad->GetAddressType();
  if (kind == xadPrimary) return SameTextAscii(type, "C") || SameTextAscii(type, "P") || type.empty() || type == "H";
  return SameTextAscii(type, kXADTypes[kind]);
}

// ---- Telecom numbers ----

TDefaultXTN::TDefaultXTN(TXTNType kind) {
  // Must come before the row is read, since it also rejects kinds past the end of the table.
  CheckXTNKind(kind);
  const TXTNKind& row = kXTNKinds[kind];
  telecommunicationUseCode_ = row.useCode;
  telecommunicationEquipmentType_ = row.equipmentType;
  // Kinds without a fill leave here, so the editing defaults are not asked for at all.
  if (row.fill == fillNothing) return;
  // One call supplies both codes, so they belong together. With "07" and "61", xtnWorkPhone gets
  // both, while xtnMobile gets just the country code "61".
  const TEditingDefaults defaults = EditingDefaults();
  if (row.fill == fillAreaAndCountry) areaCode_ = defaults.AreaCode;
  countryCode_ = defaults.CountryCode;
}

// xtnAny has to be answered before the comparison, as its row holds empty codes and would match
// only an XTN without any.
bool TDefaultXTN::IsCompatibleXTN(IHL7XTN* xtn, TXTNType kind) {
  CheckXTNKind(kind);
  if (kind == xtnAny) return true;
  const TXTNKind& row = kXTNKinds[kind];
  return xtn->GetTelecommunicationUseCode() == row.useCode &&
         xtn->GetTelecommunicationEquipmentType() == row.equipmentType;
}
