#pragma once
// Stand-alone values: HL7 data-type values held in memory, to be filled,
// read and passed wherever the interface is expected (the raw message's
// default HD among them); default values of a kind, which the repeating-field
// lists copy into a new repetition, each with its class test of whether a
// value is of that kind; the site's own identifier THomeCX; and one shared
// empty HD.
//
//   Ref<IHL7CX> medicare(new TSpecificCX(cxMedicare));     // AUSHIC, "MC"
//   Ref<IHL7XTN> phone(new TDefaultXTN(xtnWorkPhone));     // "WPN", "PH", the editing defaults' codes
//   if (TSpecificXAD::IsCompatibleXAD(address, xadHome)) ...
//
// Each getter returns what its setter stored, unchanged: none of the rules of
// the message-bound classes apply. The values answer only the interface
// named for them and are used by one thread at a time. TDefaultHD is in
// hl7/message/hl7hd.h; TDefaultCE, TDefaultXCN (its HDs TDefaultHDs made on
// first use, a setter copying into them, so setting none empties them),
// TDefaultXPN and TDefaultXAD are generated from their interfaces' rows
// (hl7/typed/gen/values.h); the kinds and their rules are written here.
#include <cstdint>
#include <string>
#include <utility>

#include "framework/core/ebobject.h"
#include "hl7/message/hl7hd.h"
#include "hl7/typed/gen/values.h"
#include "hl7/typed/hl7types_gen.h"
#include "hl7/core/identifiers.h"

// An HD whose parts read empty and ignore writes.
class THL7NullHD : public Implements<TebInterfacedObject, IHL7HD> {
 public:
  std::string GetNameSpaceID() override { return {}; }
  void SetNameSpaceID(const std::string&) override {}
  std::string GetUniversalID() override { return {}; }
  void SetUniversalID(const std::string&) override {}
  std::string GetUniversalIDType() override { return {}; }
  void SetUniversalIDType(const std::string&) override {}
};
// The process's one THL7NullHD, made on the first call (under a lock, so
// concurrent first calls get the same object) and kept until exit.
Ref<IHL7HD> GetNullHD();

// An identifier in the site's own numbering: its authority is the site
// registrar's Quendrix authority and its facility the home authority, the
// registrar's objects themselves, and neither can be set. The check digit
// and its scheme read empty and ignore writes. Dying, it logs "TCXObj has
// died" (level 5, caption "ebcdsCX").
class THomeCX : public Implements<TebInterfacedObject, IHL7CX> {
 public:
  THomeCX() = default;
  ~THomeCX() override;
  std::string GetIDNumber() override { return idNumber_; }
  void SetIDNumber(const std::string& value) override { idNumber_ = value; }
  std::string GetCheckDigit() override { return {}; }
  void SetCheckDigit(const std::string&) override {}
  std::string GetCheckDigitSchemeCode() override { return {}; }
  void SetCheckDigitSchemeCode(const std::string&) override {}
  std::string GetIdentifierTypeCode() override { return identifierTypeCode_; }
  void SetIdentifierTypeCode(const std::string& value) override { identifierTypeCode_ = value; }
  Ref<IHL7HD> GetAssigningAuthority() override;
  // Raises Exception "This object is for default values - cannot be changed".
  void SetAssigningAuthority(IHL7HD* value) override;
  Ref<IHL7HD> GetAssigningFacility() override;
  // Raises as SetAssigningAuthority.
  void SetAssigningFacility(IHL7HD* value) override;

 private:
  std::string identifierTypeCode_;
  std::string idNumber_;
};

// The default identifier of a kind: authority, facility and type code of
// the kind's row, the registrar's authorities copied. Its HDs are its own
// and may be changed; one handed out outlives the CX.
class TSpecificCX : public THomeCX {
 public:
  // A value outside TCXType raises EHL7FailedMethod.
  explicit TSpecificCX(TCXType kind);
  // True for cxNone whatever cx is (cx is not read), else when GetCXType(cx)
  // is kind. A kind CXTypeHandled refuses raises its EHL7FailedMethod.
  static bool IsCompatibleCX(IHL7CX* cx, TCXType kind);
  Ref<IHL7HD> GetAssigningAuthority() override { return authority_; }
  // A copy of value (AssignHD); none empties the authority.
  void SetAssigningAuthority(IHL7HD* value) override;
  Ref<IHL7HD> GetAssigningFacility() override { return facility_; }
  void SetAssigningFacility(IHL7HD* value) override;

 private:
  Ref<IHL7HD> facility_;
  Ref<IHL7HD> authority_;
};

// Name types; each writes and matches its code ignoring ASCII letter case.
enum TXPNType : uint8_t {
  xpnNone,         // none: never compatible
  xpnAlias,        // "A"
  xpnLegal,        // "L"
  xpnDisplay,      // "D"
  xpnMaiden,       // "M"
  xpnAdopted,      // "C"
  xpnBirth,        // "B"
  xpnPartner,      // "P"
  xpnPseudonym,    // "S"
  xpnTribal,       // "T"
  xpnUnspecified,  // "U"
};

class TSpecificXPN : public TDefaultXPN {
 public:
  // The kind's name type code (none for xpnNone); another value raises
  // EHL7FailedMethod.
  explicit TSpecificXPN(TXPNType kind);
  // False for xpnNone (xpn not read); another value outside TXPNType raises.
  static bool IsCompatibleXPN(IHL7XPN* xpn, TXPNType kind);
};

// Address types. Each writes its type; xadPrimary writes "C" and also
// matches "P", the empty type and an upper-case "H"; the others match their
// own type ignoring ASCII letter case.
enum TXADType : uint8_t {
  xadNone,                   // none: never compatible
  xadPrimary,                // "C"
  xadPermanent,              // "P"
  xadMailing,                // "M"
  xadBusiness,               // "B"
  xadOffice,                 // "O"
  xadHome,                   // "H"
  xadBirth,                  // "N"
  xadBirthDeliveryLocation,  // "BDL"
  xadResidenceAtBirth,       // "BR"
  xadCountryOfOrigin,        // "F"
  xadLegal,                  // "L"
  xadRegistryHome,           // "RH"
  xadBadAddress,             // "BA"
};

class TSpecificXAD : public TDefaultXAD {
 public:
  // The kind's address type (none for xadNone); another value raises
  // EHL7FailedMethod.
  explicit TSpecificXAD(TXADType kind);
  // False for xadNone (xad not read); another value outside TXADType raises.
  static bool IsCompatibleXAD(IHL7XAD* xad, TXADType kind);
};

// Telecom kinds: a use code and an equipment type each, matched exactly.
enum TXTNType : uint8_t {
  xtnNone,              // refused
  xtnAny,               // empty codes; every XTN is compatible
  xtnHomePhone,         // "PRN" "PH", area and country code
  xtnHomeFax,           // "PRN" "FX", area and country code
  xtnMobile,            // "PRN" "CP", country code
  xtnOtherHomePhone,    // "ORN" "PH"
  xtnHolidayHomePhone,  // "VHN" "PH", area and country code
  xtnWorkPhone,         // "WPN" "PH", area and country code
  xtnWorkFax,           // "WPN" "FX", area and country code
  xtnWorkMobile,        // "WPN" "CP", country code
  xtnEmergencyPhone,    // "EMR" "PH", area and country code
  xtnPager,             // "BPN" "BP", country code
  xtnInternet,          // "NET" "Internet"
  xtnX400,              // "NET" "X.400"
};

// A telecom number of a kind, its codes filled from the editing defaults
// (hl7/core/editingdefaults.h) read anew for each object.
class TDefaultXTN : public TDefaultXTNValues {
 public:
  // xtnNone and values outside TXTNType raise Exception "Unhandled XTN Type".
  explicit TDefaultXTN(TXTNType kind);
  // True for xtnAny (xtn not read); else the use code, then the equipment
  // type, each equal to the kind's exactly. Raises as the constructor.
  static bool IsCompatibleXTN(IHL7XTN* xtn, TXTNType kind);
};
