// The is-assigned tests, CXIsValid and the kinds of identifier, on
// stand-alone values at a site with a home and one further local authority.
#include <gtest/gtest.h>

#include <string>

#include "framework/core/exceptions.h"
#include "hl7/core/defaultvalues.h"
#include "hl7/core/hl7reg.h"
#include "hl7/core/identifiers.h"
#include "hl7/core/identifiertests/site_registrar.h"

namespace {

Ref<IHL7HD> HD(const std::string& nameSpaceID, const std::string& universalID = "", const std::string& type = "") {
  return Ref<IHL7HD>(new TDefaultHD(nameSpaceID, universalID, type));
}
Ref<IHL7HD> Maker() { return HD("Quendrix", testing_site::kMakerID, "GUID"); }
Ref<IHL7HD> Home() { return HD("NORTH", "1.2.36.1", "ISO"); }
Ref<IHL7HD> Local() { return HD("EAST", "1.2.36.2", "ISO"); }
Ref<IHL7HD> Elsewhere() { return HD("SOUTH", "1.2.36.9", "ISO"); }
Ref<IHL7HD> None() { return HD(""); }

Ref<IHL7CX> CX(const Ref<IHL7HD>& authority, const Ref<IHL7HD>& facility, const std::string& type,
               const std::string& id = "") {
  Ref<IHL7CX> cx(new TSpecificCX(cxNone));
  cx->SetAssigningAuthority(authority.get());
  cx->SetAssigningFacility(facility.get());
  cx->SetIdentifierTypeCode(type);
  cx->SetIDNumber(id);
  return cx;
}

TEST(IsAssigned, EachTestReadsOnlyItsParts) {
  EXPECT_FALSE(HDIsAssigned(nullptr));
  EXPECT_FALSE(XADIsAssigned(nullptr));
  EXPECT_FALSE(XTNIsAssigned(nullptr));

  struct HDRow {
    const char *nameSpace, *universalID, *type;
    bool assigned;
  };
  const HDRow hds[] = {
      {"", "", "", false},        {"NS", "", "", true},      {"", "1.2", "ISO", true}, {"NS", "1.2", "ISO", true},
      {"NS", "1.2", "", false},   {"NS", "", "ISO", false},  {"", "1.2", "", false},   {"", "", "ISO", false},
  };
  for (const HDRow& row : hds) {
    EXPECT_EQ(HDIsAssigned(HD(row.nameSpace, row.universalID, row.type).get()), row.assigned)
        << row.nameSpace << "^" << row.universalID << "^" << row.type;
  }

  TDefaultXPN xpn;
  EXPECT_FALSE(XPNIsAssigned(&xpn));
  xpn.SetMiddleName("M");
  xpn.SetNameTypeCode("L");
  EXPECT_FALSE(XPNIsAssigned(&xpn));
  xpn.SetGivenName("Ann");
  EXPECT_TRUE(XPNIsAssigned(&xpn));
  xpn.SetGivenName("");
  xpn.SetFamilyName("Lee");
  EXPECT_TRUE(XPNIsAssigned(&xpn));

  using XADSetter = void (IHL7XAD::*)(const std::string&);
  for (XADSetter set : {&IHL7XAD::SetStreetAddress, &IHL7XAD::SetOtherDesignation, &IHL7XAD::SetCity,
                        &IHL7XAD::SetState, &IHL7XAD::SetPostCode, &IHL7XAD::SetOtherGeographicDesignation,
                        &IHL7XAD::SetCounty, &IHL7XAD::SetCensusTract}) {
    Ref<IHL7XAD> xad(new TDefaultXAD);
    (xad.get()->*set)("x");
    EXPECT_TRUE(XADIsAssigned(xad.get()));
  }
  Ref<IHL7XAD> countryOnly(new TSpecificXAD(xadHome));
  countryOnly->SetCountry("AUS");
  EXPECT_FALSE(XADIsAssigned(countryOnly.get()));

  using XTNSetter = void (IHL7XTN::*)(const std::string&);
  for (XTNSetter set : {&IHL7XTN::SetFullNumber, &IHL7XTN::SetPhoneNumber, &IHL7XTN::SetEmailAddress}) {
    Ref<IHL7XTN> xtn(new TDefaultXTN(xtnAny));
    (xtn.get()->*set)("x");
    EXPECT_TRUE(XTNIsAssigned(xtn.get()));
  }
  Ref<IHL7XTN> codesOnly(new TDefaultXTN(xtnHomePhone));  // area and country codes, extension, text
  codesOnly->SetExtension("12");
  codesOnly->SetAnyText("after hours");
  EXPECT_FALSE(XTNIsAssigned(codesOnly.get()));

  TDefaultXCN xcn;
  EXPECT_FALSE(XCNIsAssigned(&xcn));
  xcn.GetAssigningAuthority()->SetNameSpaceID("NS");
  xcn.SetIdentifierTypeCode("UPIN");
  EXPECT_FALSE(XCNIsAssigned(&xcn));
  using XCNSetter = void (IHL7XCN::*)(const std::string&);
  for (XCNSetter set : {XCNSetter(&IHL7XCN::SetIDNumber), XCNSetter(&IHL7XCN::SetFamilyName),
                        XCNSetter(&IHL7XCN::SetGivenName)}) {
    Ref<IHL7XCN> one(new TDefaultXCN);
    (one.get()->*set)("x");
    EXPECT_TRUE(XCNIsAssigned(one.get()));
  }
}

TEST(CXIsValid, StrippedIdAndMedicareCheck) {
  struct Row {
    const char* nameSpace;
    const char* type;
    const char* id;
    bool valid;
  };
  const Row rows[] = {
      {"AUSHIC", "MC", "3141592631", true},
      {"AUSHIC", "MC", "3141 59263 1", true},  // checked unstripped: blanks are ignored by the check
      {"AUSHIC", "MC", "3141592641", false},
      {"AUSHIC", "UR", "3141592641", true},    // only type MC is checked
      {"AUSHICPR", "MC", "3141592641", true},  // and only under AUSHIC
      {"aushic", "MC", "3141592641", true},
      {"", "", "x", true},
      {"", "", "_ _", false},
      {"", "", "", false},
      {"", "", " \t", false},                  // a tab is trimmed away too
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CXIsValid(CX(HD(row.nameSpace), None(), row.type, row.id).get()), row.valid)
        << row.nameSpace << " " << row.type << " '" << row.id << "'";
  }
}

TEST(CXKinds, FirstTestThatHoldsDecides) {
  struct Row {
    Ref<IHL7HD> authority;
    Ref<IHL7HD> facility;
    const char* type;
    const char* id;
    TCXType kind;
  };
  const Row rows[] = {
      {Maker(), None(), "UPIN", "", cxQuendrix},
      {Maker(), Home(), "L", "", cxQuendrix},
      {Maker(), None(), "upin", "", cxNone},
      {HD("Quendrix", testing_site::kMakerID, "guid"), None(), "UPIN", "", cxNone},  // not the same HD
      {Maker(), Home(), "SR", "", cxHomeZVPatientID},
      // A local facility that is not the home one passes both patient-id
      // tests; the home kind comes first.
      {Maker(), Local(), "SR", "", cxHomeZVPatientID},
      {Maker(), Elsewhere(), "SR", "", cxOtherZVPatientID},
      {Maker(), None(), "SR", "", cxOtherZVPatientID},
      {Elsewhere(), None(), "SR", "", cxOtherSurgeryReference},
      {None(), Home(), "SR", "", cxOtherSurgeryReference},
      {Maker(), Home(), "MR", "", cxHomeMedicalRecordNumber},
      {Maker(), Local(), "MR", "", cxHomeMedicalRecordNumber},
      {Maker(), Elsewhere(), "MR", "", cxOtherMedicalRecordNumber},
      {Home(), Home(), "MR", "", cxOtherMedicalRecordNumber},
      // The medical-record kinds come before the namespace kinds.
      {HD("AUSHIC"), None(), "MR", "3141592631", cxOtherMedicalRecordNumber},
      {HD("AUSHIC"), None(), "MC", "3141592631", cxMedicare},
      {HD("AUSHIC"), None(), "", "3141 59263 1", cxMedicare},
      {HD("AUSHIC"), None(), "MC", "3141592641", cxNone},
      {HD("AUSHIC"), None(), "UR", "3141592641", cxUnitRecord},  // an invalid number falls through
      {HD("AUSHIC"), None(), "UR", "3141592631", cxMedicare},
      {HD("AUSHICPR"), None(), "UPIN", "", cxProviderNumber},
      {HD("AUSHICPR"), None(), "UR", "", cxProviderNumber},      // ordinal order from here on
      {HD("AUSDVA"), None(), "MSN", "", cxDVA},
      {HD("AUSDVA"), None(), "MB", "", cxDVA},
      {HD("AUSLINK"), None(), "PN", "", cxPension},
      {HD("AUSLINK"), None(), "HC", "", cxHCCard},
      {HD("AUSLINK"), None(), "SN", "", cxSafetyNet},
      {HD("AUSLINK"), None(), "", "", cxNone},
      {HD("AUSLINK"), None(), "UR", "", cxUnitRecord},
      {None(), None(), "UR", "", cxUnitRecord},
      {None(), None(), "XR", "", cxExternal},
      {None(), None(), "WC", "", cxWorkersComp},
      {HD("AUSNATA"), None(), "", "", cxNATA},
      {HD("NATA"), None(), "", "", cxNATA},
      {HD("nata"), None(), "", "", cxNone},
      {HD("AUSNATA"), None(), "SR", "", cxOtherSurgeryReference},
      {HD("AUSPKIKEY"), None(), "", "", cxPKIKeyName},
      {HD("AUSPKIFACILITYKEY"), None(), "", "", cxPKIFacilityKey},
      {HD("AUSPKIKEY"), None(), "FI", "", cxPKIKeyName},
      {HD("AUSPKIFACILITYKEY"), None(), "MB", "", cxPKIFacilityKey},
      {Home(), None(), "FI", "", cxMyPracticeID},
      {Maker(), None(), "FI", "", cxMyPracticeID},
      {None(), None(), "MB", "", cxHealthFund},
      {None(), None(), "", "", cxNone},
      {Maker(), Home(), "", "", cxNone},
  };
  for (const Row& row : rows) {
    Ref<IHL7CX> cx = CX(row.authority, row.facility, row.type, row.id);
    EXPECT_EQ(CXTypeName(GetCXType(cx.get())), CXTypeName(row.kind))
        << testing_site::Parts(row.authority.get()) << " / " << testing_site::Parts(row.facility.get()) << " / "
        << row.type << " / " << row.id;
  }
}

TEST(CXKinds, EachTestOnItsOwn) {
  // Both patient-id tests hold for a maker's "SR" id at a local facility
  // other than the home one; the surgery-reference test does not.
  Ref<IHL7CX> local = CX(Maker(), Local(), "SR");
  EXPECT_TRUE(IsHomeZVPatientIDCX(local.get()));
  EXPECT_TRUE(IsOtherZVPatientIDCX(local.get()));
  EXPECT_FALSE(IsOtherSurgeryReferenceCX(local.get()));
  // "MR" at home: the other-record test is the home test negated.
  Ref<IHL7CX> home = CX(Maker(), Home(), "MR");
  EXPECT_TRUE(IsHomeMedicalRecordNumberCX(home.get()));
  EXPECT_FALSE(IsOtherMedicalRecordNumberCX(home.get()));
  EXPECT_FALSE(IsOtherZVPatientIDCX(CX(Maker(), Home(), "SR").get()));
}

TEST(CXKinds, HandledKindsAndNames) {
  for (int k = 0; k < kCXTypeCount; ++k) EXPECT_TRUE(CXTypeHandled(static_cast<TCXType>(k)));
  EXPECT_EQ(CXTypeName(cxNone), "cxNone");
  EXPECT_EQ(CXTypeName(cxOtherSurgeryReference), "cxOtherSurgeryReference");
  EXPECT_EQ(CXTypeName(cxOtherMedicalRecordNumber), "cxOtherMedicalRecordNumber");
  try {
    CXTypeHandled(static_cast<TCXType>(21));
    ADD_FAILURE() << "21 was handled";
  } catch (const EHL7FailedMethod& e) {
    EXPECT_EQ(e.Message(), "CXTypeHandled Handled failed 21\rimplementation of CXTypeCheck needs to be Update");
  }
}

}  // namespace
