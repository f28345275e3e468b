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
// named for them and are used by one thread at a time.
#include <cstdint>
#include <string>
#include <utility>

#include "framework/core/ebobject.h"
#include "hl7/core/hl7types_gen.h"
#include "hl7/core/identifiers.h"

// A hierarchic designator of three stored texts, all empty at creation.
class TDefaultHD : public Implements<TebInterfacedObject, IHL7HD> {
 public:
  TDefaultHD() = default;
  TDefaultHD(std::string nameSpaceID, std::string universalID, std::string universalIDType)
      : nameSpaceID_(std::move(nameSpaceID)),
        universalID_(std::move(universalID)),
        universalIDType_(std::move(universalIDType)) {}
  std::string GetNameSpaceID() override { return nameSpaceID_; }
  void SetNameSpaceID(const std::string& value) override { nameSpaceID_ = value; }
  std::string GetUniversalID() override { return universalID_; }
  void SetUniversalID(const std::string& value) override { universalID_ = value; }
  std::string GetUniversalIDType() override { return universalIDType_; }
  void SetUniversalIDType(const std::string& value) override { universalIDType_ = value; }

 private:
  std::string nameSpaceID_;
  std::string universalID_;
  std::string universalIDType_;
};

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

class TDefaultCE : public Implements<TebInterfacedObject, IHL7CE> {
 public:
  // The versions and the original text start empty.
  explicit TDefaultCE(std::string identifier = {}, std::string text = {}, std::string nameOfCodingSystem = {},
                      std::string alternateIdentifier = {}, std::string alternateText = {},
                      std::string nameOfAlternateCodingSystem = {})
      : identifier_(std::move(identifier)),
        text_(std::move(text)),
        nameOfCodingSystem_(std::move(nameOfCodingSystem)),
        alternateIdentifier_(std::move(alternateIdentifier)),
        alternateText_(std::move(alternateText)),
        nameOfAlternateCodingSystem_(std::move(nameOfAlternateCodingSystem)) {}
  std::string GetAlternateCodingSystemVersionID() override { return alternateCodingSystemVersionID_; }
  std::string GetIdentifier() override { return identifier_; }
  void SetIdentifier(const std::string& value) override { identifier_ = value; }
  std::string GetText() override { return text_; }
  void SetText(const std::string& value) override { text_ = value; }
  std::string GetNameOfCodingSystem() override { return nameOfCodingSystem_; }
  void SetNameOfCodingSystem(const std::string& value) override { nameOfCodingSystem_ = value; }
  std::string GetAlternateIdentifier() override { return alternateIdentifier_; }
  void SetAlternateIdentifier(const std::string& value) override { alternateIdentifier_ = value; }
  std::string GetAlternateText() override { return alternateText_; }
  std::string GetCodingSystemVersionID() override { return codingSystemVersionID_; }
  void SetAlternateText(const std::string& value) override { alternateText_ = value; }
  std::string GetNameOfAlternateCodingSystem() override { return nameOfAlternateCodingSystem_; }
  std::string GetOriginalText() override { return originalText_; }
  void SetAlternateCodingSystemVersionID(const std::string& value) override {
    alternateCodingSystemVersionID_ = value;
  }
  void SetCodingSystemVersionID(const std::string& value) override { codingSystemVersionID_ = value; }
  void SetNameOfAlternateCodingSystem(const std::string& value) override { nameOfAlternateCodingSystem_ = value; }
  void SetOriginalText(const std::string& value) override { originalText_ = value; }

 private:
  std::string identifier_;
  std::string text_;
  std::string nameOfCodingSystem_;
  std::string alternateIdentifier_;
  std::string alternateText_;
  std::string nameOfAlternateCodingSystem_;
  std::string codingSystemVersionID_;
  std::string alternateCodingSystemVersionID_;
  std::string originalText_;
};

// A person. Its authority and facility are TDefaultHDs made on first use
// (get or set) and kept; a setter copies into them (AssignHD), so setting
// none empties them.
class TDefaultXCN : public Implements<TebInterfacedObject, IHL7XCN> {
 public:
  std::string GetFamilyName() override { return familyName_; }
  void SetFamilyName(const std::string& value) override { familyName_ = value; }
  std::string GetGivenName() override { return givenName_; }
  void SetGivenName(const std::string& value) override { givenName_ = value; }
  std::string GetMiddleName() override { return middleName_; }
  void SetMiddleName(const std::string& value) override { middleName_ = value; }
  std::string GetSuffix() override { return suffix_; }
  void SetSuffix(const std::string& value) override { suffix_ = value; }
  std::string GetPrefix() override { return prefix_; }
  void SetPrefix(const std::string& value) override { prefix_ = value; }
  std::string GetDegree() override { return degree_; }
  void SetDegree(const std::string& value) override { degree_ = value; }
  std::string GetIDNumber() override { return idNumber_; }
  void SetIDNumber(const std::string& value) override { idNumber_ = value; }
  std::string GetSourceTable() override { return sourceTable_; }
  void SetSourceTable(const std::string& value) override { sourceTable_ = value; }
  Ref<IHL7HD> GetAssigningAuthority() override;
  void SetAssigningAuthority(IHL7HD* value) override;
  std::string GetNameTypeCode() override { return nameTypeCode_; }
  void SetNameTypeCode(const std::string& value) override { nameTypeCode_ = value; }
  std::string GetIdentifierCheckDigit() override { return identifierCheckDigit_; }
  void SetIdentifierCheckDigit(const std::string& value) override { identifierCheckDigit_ = value; }
  std::string GetCheckDigitSchemeCode() override { return checkDigitSchemeCode_; }
  void SetCheckDigitSchemeCode(const std::string& value) override { checkDigitSchemeCode_ = value; }
  std::string GetIdentifierTypeCode() override { return identifierTypeCode_; }
  void SetIdentifierTypeCode(const std::string& value) override { identifierTypeCode_ = value; }
  Ref<IHL7HD> GetAssigningFacility() override;
  void SetAssigningFacility(IHL7HD* value) override;

 private:
  std::string middleName_, givenName_, familyName_, degree_, prefix_, suffix_;
  Ref<IHL7HD> authority_;
  Ref<IHL7HD> facility_;
  std::string checkDigitSchemeCode_, identifierCheckDigit_, identifierTypeCode_, idNumber_, nameTypeCode_,
      sourceTable_;
};

class TDefaultXPN : public Implements<TebInterfacedObject, IHL7XPN> {
 public:
  std::string GetFamilyName() override { return familyName_; }
  void SetFamilyName(const std::string& value) override { familyName_ = value; }
  std::string GetGivenName() override { return givenName_; }
  void SetGivenName(const std::string& value) override { givenName_ = value; }
  std::string GetMiddleName() override { return middleName_; }
  void SetMiddleName(const std::string& value) override { middleName_ = value; }
  std::string GetSuffix() override { return suffix_; }
  void SetSuffix(const std::string& value) override { suffix_ = value; }
  std::string GetPrefix() override { return prefix_; }
  void SetPrefix(const std::string& value) override { prefix_ = value; }
  std::string GetDegree() override { return degree_; }
  void SetDegree(const std::string& value) override { degree_ = value; }
  std::string GetNameTypeCode() override { return nameTypeCode_; }
  void SetNameTypeCode(const std::string& value) override { nameTypeCode_ = value; }

 private:
  std::string middleName_, givenName_, familyName_, degree_, prefix_, suffix_, nameTypeCode_;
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

class TDefaultXAD : public Implements<TebInterfacedObject, IHL7XAD> {
 public:
  std::string GetStreetAddress() override { return streetAddress_; }
  void SetStreetAddress(const std::string& value) override { streetAddress_ = value; }
  std::string GetOtherDesignation() override { return otherDesignation_; }
  void SetOtherDesignation(const std::string& value) override { otherDesignation_ = value; }
  std::string GetCity() override { return city_; }
  void SetCity(const std::string& value) override { city_ = value; }
  std::string GetState() override { return state_; }
  void SetState(const std::string& value) override { state_ = value; }
  std::string GetPostCode() override { return postCode_; }
  void SetPostCode(const std::string& value) override { postCode_ = value; }
  std::string GetCountry() override { return country_; }
  void SetCountry(const std::string& value) override { country_ = value; }
  std::string GetAddressType() override { return addressType_; }
  void SetAddressType(const std::string& value) override { addressType_ = value; }
  std::string GetOtherGeographicDesignation() override { return otherGeographicDesignation_; }
  void SetOtherGeographicDesignation(const std::string& value) override { otherGeographicDesignation_ = value; }
  std::string GetCounty() override { return county_; }
  void SetCounty(const std::string& value) override { county_ = value; }
  std::string GetCensusTract() override { return censusTract_; }
  void SetCensusTract(const std::string& value) override { censusTract_ = value; }

 private:
  std::string streetAddress_, otherDesignation_, city_, state_, postCode_, country_, addressType_,
      otherGeographicDesignation_, county_, censusTract_;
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
class TDefaultXTN : public Implements<TebInterfacedObject, IHL7XTN> {
 public:
  // xtnNone and values outside TXTNType raise Exception "Unhandled XTN Type".
  explicit TDefaultXTN(TXTNType kind);
  // True for xtnAny (xtn not read); else the use code, then the equipment
  // type, each equal to the kind's exactly. Raises as the constructor.
  static bool IsCompatibleXTN(IHL7XTN* xtn, TXTNType kind);
  std::string GetFullNumber() override { return fullNumber_; }
  void SetFullNumber(const std::string& value) override { fullNumber_ = value; }
  std::string GetTelecommunicationUseCode() override { return useCode_; }
  void SetTelecommunicationUseCode(const std::string& value) override { useCode_ = value; }
  std::string GetTelecommunicationEquipmentType() override { return equipmentType_; }
  void SetTelecommunicationEquipmentType(const std::string& value) override { equipmentType_ = value; }
  std::string GetEmailAddress() override { return emailAddress_; }
  void SetEmailAddress(const std::string& value) override { emailAddress_ = value; }
  std::string GetCountryCode() override { return countryCode_; }
  void SetCountryCode(const std::string& value) override { countryCode_ = value; }
  std::string GetAreaCode() override { return areaCode_; }
  void SetAreaCode(const std::string& value) override { areaCode_ = value; }
  std::string GetPhoneNumber() override { return phoneNumber_; }
  void SetPhoneNumber(const std::string& value) override { phoneNumber_ = value; }
  std::string GetExtension() override { return extension_; }
  void SetExtension(const std::string& value) override { extension_ = value; }
  std::string GetAnyText() override { return anyText_; }
  void SetAnyText(const std::string& value) override { anyText_ = value; }

 private:
  std::string anyText_, areaCode_, countryCode_, emailAddress_, extension_, fullNumber_, phoneNumber_,
      equipmentType_, useCode_;
};
