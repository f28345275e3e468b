// The default values of each kind, their compatibility tests and errors,
// the site's own identifier and the shared empty HD.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/tests/fakes.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/settings/storeintf.h"
#include "hl7/core/defaultvalues.h"
#include "hl7/core/editingdefaults.h"
#include "hl7/core/hl7reg.h"
#include "hl7/core/identifiertests/site_registrar.h"

namespace {

using testing_site::Parts;

// The maker's authority in the form the tests compare: namespace, universal id and type joined by
// "^".
const std::string kMaker = std::string("Quendrix^") + testing_site::kMakerID + "^GUID";

// The message of the E that f raises; "" when it raises none.
template <class E, class F>
std::string RaisedMessage(F f) {
  // Only an E is caught. An exception of another type leaves the function and fails the test, so a
  // wrong type is not mistaken for silence.
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  }
  return "";
}

// Builds a default of each kind and compares its authority, facility and type code with a table,
// then asks whether the default is recognised as its own kind.
TEST(SpecificCX, EveryKindsRow) {
  struct Row {
    TCXType kind;
    // Authority and facility are written as Parts gives them, so "^^" is an HD with three empty
    // parts.
    std::string authority;
    std::string facility;
    const char* type;
  };
  // The kinds that depend on a local facility carry the site's home HD. cxOtherZVPatientID has an
  // empty facility, which is enough to differ from home.
  const Row rows[] = {
      {cxNone, "^^", "^^", ""},
      {cxQuendrix, kMaker, "^^", "UPIN"},
      {cxHomeZVPatientID, kMaker, testing_site::kHome, "SR"},
      {cxOtherZVPatientID, kMaker, "^^", "SR"},
      {cxMedicare, "AUSHIC^^", "^^", "MC"},
      {cxProviderNumber, "AUSHICPR^^", "^^", "UPIN"},
      {cxDVA, "AUSDVA^^", "^^", "MSN"},
      {cxPension, "AUSLINK^^", "^^", "PN"},
      {cxHCCard, "AUSLINK^^", "^^", "HC"},
      {cxSafetyNet, "AUSLINK^^", "^^", "SN"},
      {cxUnitRecord, "^^", "^^", "UR"},
      {cxExternal, "^^", "^^", "XR"},
      {cxWorkersComp, "^^", "^^", "WC"},
      {cxOtherSurgeryReference, "^^", "^^", "SR"},
      {cxNATA, "AUSNATA^^", "^^", ""},
      {cxPKIKeyName, "AUSPKIKEY^^", "^^", ""},
      {cxPKIFacilityKey, "AUSPKIFACILITYKEY^^", "^^", ""},
      {cxMyPracticeID, testing_site::kHome, "^^", "FI"},
      {cxHealthFund, "^^", "^^", "MB"},
      {cxHomeMedicalRecordNumber, kMaker, testing_site::kHome, "MR"},
      {cxOtherMedicalRecordNumber, "^^", "^^", "MR"},
  };
  // A kind added to the enumeration without a row stops the test here, before the loop.
  ASSERT_EQ(std::size(rows), size_t(kCXTypeCount));
  for (const Row& row : rows) {
    Ref<IHL7CX> cx(new TSpecificCX(row.kind));
    const std::string name = CXTypeName(row.kind);
    EXPECT_EQ(Parts(cx->GetAssigningAuthority().get()), row.authority) << name;
    EXPECT_EQ(Parts(cx->GetAssigningFacility().get()), row.facility) << name;
    EXPECT_EQ(cx->GetIdentifierTypeCode(), row.type) << name;
    EXPECT_EQ(cx->GetIDNumber(), "") << name;
    // A default takes no check digit: both setters are accepted without error and the values still
    // read back empty.
    cx->SetCheckDigit("7");
    cx->SetCheckDigitSchemeCode("M10");
    EXPECT_EQ(cx->GetCheckDigit() + cx->GetCheckDigitSchemeCode(), "") << name;
    // Every default is of its own kind, except a Medicare default: it has no
    // number yet, and the kind needs a valid one.
    EXPECT_EQ(TSpecificCX::IsCompatibleCX(cx.get(), row.kind), row.kind != cxMedicare) << name;
  }
  // 21 is the first value past cxOtherMedicalRecordNumber, whose ordinal is 20.
  EXPECT_EQ(RaisedMessage<EHL7FailedMethod>([] { TSpecificCX cx(static_cast<TCXType>(21)); }),
            "Implementation of HL7Contrns.TSpecificCX needs updating");
}

TEST(SpecificCX, CompatibilityAndItsErrors) {
  Ref<IHL7CX> unknown(new TSpecificCX(cxNone));
  // No kind test knows "ZZ", and the authority is empty, so the id ends as cxNone.
  unknown->SetIdentifierTypeCode("ZZ");
  EXPECT_TRUE(TSpecificCX::IsCompatibleCX(unknown.get(), cxNone));
  EXPECT_TRUE(TSpecificCX::IsCompatibleCX(nullptr, cxNone));  // not read
  EXPECT_FALSE(TSpecificCX::IsCompatibleCX(unknown.get(), cxUnitRecord));
  Ref<IHL7CX> medicare(new TSpecificCX(cxMedicare));
  // The first eight digits give the weighted sum 143, and 143 mod 10 is the ninth digit, 3. With a
  // wrong digit the next expectation would fail.
  medicare->SetIDNumber("3141592631");
  EXPECT_TRUE(TSpecificCX::IsCompatibleCX(medicare.get(), cxMedicare));
  // Namespaces are compared whole: "AUSHIC" is not accepted for "AUSHICPR" although it begins the
  // same way.
  EXPECT_FALSE(TSpecificCX::IsCompatibleCX(medicare.get(), cxProviderNumber));
  // 200 lies outside the enumeration, so the message carries the number in place of a name.
  EXPECT_EQ(RaisedMessage<EHL7FailedMethod>(
                [&] { TSpecificCX::IsCompatibleCX(medicare.get(), static_cast<TCXType>(200)); }),
            "CXTypeHandled Handled failed 200\rimplementation of CXTypeCheck needs to be Update");
}

// Follows the two HDs of one identifier through get, set, set to null and the end of their owner,
// to show they are neither the registrar's objects nor the caller's.
TEST(SpecificCX, HoldsCopiesThatOutliveIt) {
  Ref<IHL7Registrar> registrar = GetHL7Registrar();
  // Declared outside the block so that they are still held when the identifier is gone.
  Ref<IHL7HD> authority, facility;
  {
    Ref<IHL7CX> cx(new TSpecificCX(cxHomeZVPatientID));
    authority = cx->GetAssigningAuthority();
    facility = cx->GetAssigningFacility();
    // Repeated gets hand out one object, so a change made through one reference is seen through
    // the other.
    EXPECT_EQ(authority.get(), cx->GetAssigningAuthority().get());
    EXPECT_NE(authority.get(), registrar->GetQuendrixAuthority().get());
    EXPECT_NE(facility.get(), registrar->GetHomeAuthority().get());
    // Writes into the identifier's copies. Were they the registrar's own objects, the next two
    // expectations would show the site's settings changed.
    authority->SetNameSpaceID("CHANGED");
    facility->SetUniversalID("9.9");
    EXPECT_EQ(Parts(registrar->GetQuendrixAuthority().get()), kMaker);
    EXPECT_EQ(Parts(registrar->GetHomeAuthority().get()), testing_site::kHome);

    // Setting copies into the held objects; none empties them.
    Ref<IHL7HD> given(new TDefaultHD("GIVEN", "1.2", "ISO"));
    cx->SetAssigningAuthority(given.get());
    // The setter keeps the held object and changes its parts, so a reference taken earlier sees
    // the new values.
    EXPECT_EQ(cx->GetAssigningAuthority().get(), authority.get());
    EXPECT_EQ(Parts(authority.get()), "GIVEN^1.2^ISO");
    // Changing the source after the set has no effect, since its parts were copied at that moment.
    given->SetNameSpaceID("LATER");
    EXPECT_EQ(authority->GetNameSpaceID(), "GIVEN");
    cx->SetAssigningAuthority(nullptr);
    cx->SetAssigningFacility(nullptr);
    // Two emptied HDs give "^^" each, hence four separators and nothing else.
    EXPECT_EQ(Parts(authority.get()) + Parts(facility.get()), "^^^^");
  }
  // The identifier has been released by now; the test's own reference keeps the HD usable.
  authority->SetNameSpaceID("STILL");
  EXPECT_EQ(authority->GetNameSpaceID(), "STILL");
}

// The counterpart of the copying default: THomeCX returns the registrar's shared objects, so it
// has to refuse a new authority or facility.
TEST(HomeCX, HandsOutTheRegistrarsObjectsAndRefusesChanges) {
  Ref<IHL7Registrar> registrar = GetHL7Registrar();
  Ref<IHL7CX> cx(new THomeCX);
  EXPECT_EQ(cx->GetAssigningAuthority().get(), registrar->GetQuendrixAuthority().get());
  EXPECT_EQ(cx->GetAssigningFacility().get(), registrar->GetHomeAuthority().get());
  cx->SetIDNumber("42");
  cx->SetIdentifierTypeCode("MR");
  cx->SetCheckDigit("7");
  // Id and type are kept, while the check digit "7" set above reads back empty.
  EXPECT_EQ(cx->GetIDNumber() + cx->GetIdentifierTypeCode() + cx->GetCheckDigit() + cx->GetCheckDigitSchemeCode(),
            "42MR");
  // The maker's authority, a local facility and "MR" together give the home record kind, and the
  // test for it comes before the one for other record numbers.
  EXPECT_EQ(GetCXType(cx.get()), cxHomeMedicalRecordNumber);
  Ref<IHL7HD> other(new TDefaultHD("OTHER", "", ""));
  // Null is refused like any other value, where TSpecificCX takes it as a request to empty the HD.
  // The cast gives both list elements one type.
  for (IHL7HD* value : {other.get(), static_cast<IHL7HD*>(nullptr)}) {
    EXPECT_EQ(RaisedMessage<Exception>([&] { cx->SetAssigningAuthority(value); }),
              "This object is for default values - cannot be changed");
    EXPECT_EQ(RaisedMessage<Exception>([&] { cx->SetAssigningFacility(value); }),
              "This object is for default values - cannot be changed");
  }
  // The refused calls must have left the shared objects as they were, since other users of the
  // registrar read them too.
  EXPECT_EQ(Parts(registrar->GetQuendrixAuthority().get()), kMaker);
  EXPECT_EQ(Parts(registrar->GetHomeAuthority().get()), testing_site::kHome);
}

// Counts one exact journal line around the end of three objects: both identifier classes write it,
// the person does not.
TEST(HomeCX, DyingIsLogged) {
  const std::string entry = "Log 5 ebcdsCX: TCXObj has died";
  auto count = [&] {
    // Held in a local so that begin and end belong to the same vector.
    std::vector<std::string> journal = fakes::Journal();
    return std::count(journal.begin(), journal.end(), entry);
  };
  // The journal may already hold such entries from earlier tests, so only the increase is
  // compared.
  const auto before = count();
  { Ref<IHL7CX> home(new THomeCX); }
  // The Ref in the block above was the sole holder, so closing the block ended the object.
  EXPECT_EQ(count(), before + 1);
  { Ref<IHL7CX> specific(new TSpecificCX(cxDVA)); }
  EXPECT_EQ(count(), before + 2);
  { Ref<IHL7XCN> person(new TDefaultXCN); }
  EXPECT_EQ(count(), before + 2);
}

TEST(DefaultCE, SixTextsAndEmptyVersions) {
  // Six different texts, so that two swapped parameters would show in the joined results below.
  Ref<IHL7CE> ce(new TDefaultCE("I", "T", "S", "AI", "AT", "AS"));
  EXPECT_EQ(ce->GetIdentifier() + ce->GetText() + ce->GetNameOfCodingSystem(), "ITS");
  EXPECT_EQ(ce->GetAlternateIdentifier() + ce->GetAlternateText() + ce->GetNameOfAlternateCodingSystem(), "AIATAS");
  // The constructor has no parameter for these three; they start empty and can only be filled
  // through their setters.
  EXPECT_EQ(ce->GetCodingSystemVersionID() + ce->GetAlternateCodingSystemVersionID() + ce->GetOriginalText(), "");
  ce->SetOriginalText("O");
  ce->SetCodingSystemVersionID("V");
  ce->SetAlternateCodingSystemVersionID("AV");
  EXPECT_EQ(ce->GetOriginalText() + ce->GetCodingSystemVersionID() + ce->GetAlternateCodingSystemVersionID(), "OVAV");
}

TEST(DefaultXCN, HDsMadeOnFirstUseKeptAndOutliving) {
  Ref<IHL7HD> authority;
  {
    Ref<IHL7XCN> xcn(new TDefaultXCN);
    // The first get creates the HD and the next returns the same one, so early and late callers
    // share it.
    authority = xcn->GetAssigningAuthority();
    EXPECT_EQ(authority.get(), xcn->GetAssigningAuthority().get());
    Ref<IHL7HD> given(new TDefaultHD("AUSHICPR", "", ""));
    xcn->SetAssigningAuthority(given.get());
    // The set copied into the HD that was already handed out and did not replace it.
    EXPECT_EQ(xcn->GetAssigningAuthority().get(), authority.get());
    EXPECT_EQ(authority->GetNameSpaceID(), "AUSHICPR");
    // A setter before any get makes the facility too.
    xcn->SetAssigningFacility(given.get());
    // The setter had to create this HD itself. It differs from the given object but carries its
    // namespace.
    Ref<IHL7HD> facility = xcn->GetAssigningFacility();
    EXPECT_NE(facility.get(), given.get());
    EXPECT_EQ(facility->GetNameSpaceID(), "AUSHICPR");
    // Null empties the existing HD, so the reference taken before sees the change.
    xcn->SetAssigningFacility(nullptr);
    EXPECT_EQ(Parts(facility.get()), "^^");
    // No rule of the message-bound person: "UPIN" stays a check digit.
    xcn->SetIdentifierCheckDigit("UPIN");
    EXPECT_EQ(xcn->GetIdentifierCheckDigit(), "UPIN");
    EXPECT_EQ(xcn->GetIdentifierTypeCode(), "");
  }
  // The authority outlives its person and keeps the last value set.
  EXPECT_EQ(authority->GetNameSpaceID(), "AUSHICPR");
}

TEST(SpecificXPN, CodesCompatibilityAndErrors) {
  // Indexed by the ordinal of TXPNType, so the order must follow the enumeration.
  const char* codes[] = {"", "A", "L", "D", "M", "C", "B", "P", "S", "T", "U"};
  for (int k = 0; k <= xpnUnspecified; ++k) {
    Ref<IHL7XPN> xpn(new TSpecificXPN(static_cast<TXPNType>(k)));
    EXPECT_EQ(xpn->GetNameTypeCode(), codes[k]) << k;
    // Each default matches its own kind, except xpnNone, which matches nothing, not even its own
    // empty code.
    EXPECT_EQ(TSpecificXPN::IsCompatibleXPN(xpn.get(), static_cast<TXPNType>(k)), k != xpnNone) << k;
  }
  TDefaultXPN lower;
  // Name type codes are compared without regard to letter case, so "l" counts as "L".
  lower.SetNameTypeCode("l");
  EXPECT_TRUE(TSpecificXPN::IsCompatibleXPN(&lower, xpnLegal));
  EXPECT_FALSE(TSpecificXPN::IsCompatibleXPN(&lower, xpnAlias));
  lower.SetNameTypeCode("");
  EXPECT_FALSE(TSpecificXPN::IsCompatibleXPN(&lower, xpnNone));
  // A missing name is answered with false, unlike a missing CX, which is compatible with cxNone.
  EXPECT_FALSE(TSpecificXPN::IsCompatibleXPN(nullptr, xpnNone));
  // 11 is one past xpnUnspecified, the last kind.
  EXPECT_EQ(RaisedMessage<EHL7FailedMethod>([] { TSpecificXPN x(static_cast<TXPNType>(11)); }),
            "Implementation of TSpecificXPN.Create needs updating");
  EXPECT_EQ(RaisedMessage<EHL7FailedMethod>([&] { TSpecificXPN::IsCompatibleXPN(&lower, static_cast<TXPNType>(11)); }),
            "Implementation of TSpecificXPN.IsCompatibleXPN needs updating");
}

TEST(SpecificXAD, TypesCompatibilityAndErrors) {
  // Fourteen codes for the ordinals 0 to 13, in the order of TXADType.
  const char* types[] = {"", "C", "P", "M", "B", "O", "H", "N", "BDL", "BR", "F", "L", "RH", "BA"};
  for (int k = 0; k <= xadBadAddress; ++k) {
    Ref<IHL7XAD> xad(new TSpecificXAD(static_cast<TXADType>(k)));
    EXPECT_EQ(xad->GetAddressType(), types[k]) << k;
    EXPECT_EQ(TSpecificXAD::IsCompatibleXAD(xad.get(), static_cast<TXADType>(k)), k != xadNone) << k;
  }
  struct Row {
    const char* type;
    TXADType kind;
    bool compatible;
  };
  // xadPrimary is the broad case: it takes "C" and "P" in either letter case, an empty type, and
  // "H" in upper case only. The other kinds take their own code in either case. Codes are compared
  // whole and untrimmed, so "CP", " C" and "BD" fail, and xadNone matches nothing.
  const Row rows[] = {
      {"C", xadPrimary, true},   {"c", xadPrimary, true},  {"P", xadPrimary, true},
      {"p", xadPrimary, true},   {"", xadPrimary, true},   {"H", xadPrimary, true},
      {"h", xadPrimary, false},  {"M", xadPrimary, false}, {"CP", xadPrimary, false},
      {" C", xadPrimary, false}, {"h", xadHome, true},     {"H", xadHome, true},
      {"bdl", xadBirthDeliveryLocation, true},             {"BD", xadBirthDeliveryLocation, false},
      {"", xadHome, false},      {"C", xadPermanent, false}, {"p", xadPermanent, true},
      {"rh", xadRegistryHome, true},                       {"", xadNone, false},
      {"C", xadNone, false},
  };
  for (const Row& row : rows) {
    TDefaultXAD xad;
    xad.SetAddressType(row.type);
    // The type and the kind's number are printed on failure, since several rows share a type.
    EXPECT_EQ(TSpecificXAD::IsCompatibleXAD(&xad, row.kind), row.compatible) << row.type << " " << int(row.kind);
  }
  EXPECT_FALSE(TSpecificXAD::IsCompatibleXAD(nullptr, xadNone));
  // 14 is one past xadBadAddress. Creating and testing each raise their own message.
  EXPECT_EQ(RaisedMessage<EHL7FailedMethod>([] { TSpecificXAD x(static_cast<TXADType>(14)); }),
            "Implementation of TSpecificXAD.Create needs updating");
  TDefaultXAD any;
  EXPECT_EQ(RaisedMessage<EHL7FailedMethod>([&] { TSpecificXAD::IsCompatibleXAD(&any, static_cast<TXADType>(14)); }),
            "Implementation of TSpecificXAD.IsCompatibleXAD needs updating");
}

// Global settings written for one test and removed afterwards.
class DefaultXTNTest : public ::testing::Test {
 protected:
  // Runs after each test, a failed one too, so stored codes and an installed source cannot reach
  // the tests that follow.
  void TearDown() override {
    for (const char* key : {"AREA_CODE", "COUNTRY_CODE"}) Global()->DeleteKey("EDITING_DEFAULTS", key);
    // Null removes the installed source, and the codes come from the store again.
    SetEditingDefaultsSource(nullptr);
  }
  static Ref<IebStorage> Global() { return GetFramework()->GetGlobalStorage(); }
  // use code, equipment, area code, country code
  static std::string Codes(TXTNType kind) {
    // A new object for each call, so the codes reflect the defaults in force at that moment.
    Ref<IHL7XTN> xtn(new TDefaultXTN(kind));
    // The separators keep an empty part visible: "PRN|CP||61" has no area code but a country code.
    return xtn->GetTelecommunicationUseCode() + "|" + xtn->GetTelecommunicationEquipmentType() + "|" +
           xtn->GetAreaCode() + "|" + xtn->GetCountryCode();
  }
};

TEST_F(DefaultXTNTest, KindsWithAndWithoutStoredDefaults) {
  struct Row {
    TXTNType kind;
    const char* unset;   // nothing stored
    const char* stored;  // area "02", country "64"
  };
  // With nothing stored the area code is "07" and the country code "61". Mobiles and the pager
  // take the country code alone; xtnOtherHomePhone, xtnInternet and xtnX400 take neither, so
  // stored values leave them unchanged.
  const Row rows[] = {
      {xtnAny, "|||", "|||"},
      {xtnHomePhone, "PRN|PH|07|61", "PRN|PH|02|64"},
      {xtnHomeFax, "PRN|FX|07|61", "PRN|FX|02|64"},
      {xtnMobile, "PRN|CP||61", "PRN|CP||64"},
      {xtnOtherHomePhone, "ORN|PH||", "ORN|PH||"},
      {xtnHolidayHomePhone, "VHN|PH|07|61", "VHN|PH|02|64"},
      {xtnWorkPhone, "WPN|PH|07|61", "WPN|PH|02|64"},
      {xtnWorkFax, "WPN|FX|07|61", "WPN|FX|02|64"},
      {xtnWorkMobile, "WPN|CP||61", "WPN|CP||64"},
      {xtnEmergencyPhone, "EMR|PH|07|61", "EMR|PH|02|64"},
      {xtnPager, "BPN|BP||61", "BPN|BP||64"},
      {xtnInternet, "NET|Internet||", "NET|Internet||"},
      {xtnX400, "NET|X.400||", "NET|X.400||"},
  };
  // Has to run before the writes below, while the built-in codes still apply.
  for (const Row& row : rows) EXPECT_EQ(Codes(row.kind), row.unset) << int(row.kind);
  // Read anew for each object.
  Global()->WriteString("EDITING_DEFAULTS", "AREA_CODE", "02");
  Global()->WriteString("EDITING_DEFAULTS", "COUNTRY_CODE", "64");
  for (const Row& row : rows) EXPECT_EQ(Codes(row.kind), row.stored) << int(row.kind);
  // An installed source wins over the store.
  SetEditingDefaultsSource([] { return TEditingDefaults{"03", "44"}; });
  // The source gives the area code first, then the country code; the stored "02" and "64" are
  // passed over.
  EXPECT_EQ(Codes(xtnWorkPhone), "WPN|PH|03|44");
  SetEditingDefaultsSource(nullptr);
  // The source did not overwrite the stored codes, so they return once it is removed.
  EXPECT_EQ(Codes(xtnWorkPhone), "WPN|PH|02|64");
}

TEST_F(DefaultXTNTest, CompatibilityIsExactAndErrorsNameTheType) {
  // Starts after xtnAny, which accepts everything and is checked on its own below.
  for (int k = xtnHomePhone; k <= xtnX400; ++k) {
    const TXTNType kind = static_cast<TXTNType>(k);
    Ref<IHL7XTN> xtn(new TDefaultXTN(kind));
    for (int other = xtnHomePhone; other <= xtnX400; ++other) {
      // Each kind is tried against each other one, so this also shows that no two share the same
      // pair of use code and equipment type.
      EXPECT_EQ(TDefaultXTN::IsCompatibleXTN(xtn.get(), static_cast<TXTNType>(other)), other == k) << k << " " << other;
    }
    EXPECT_TRUE(TDefaultXTN::IsCompatibleXTN(xtn.get(), xtnAny));
  }
  EXPECT_TRUE(TDefaultXTN::IsCompatibleXTN(nullptr, xtnAny));  // not read
  Ref<IHL7XTN> lower(new TDefaultXTN(xtnAny));
  // Letter case counts for telecommunication codes, unlike name and address codes: "prn" is not
  // "PRN", and "internet" below is not "Internet".
  lower->SetTelecommunicationUseCode("prn");
  lower->SetTelecommunicationEquipmentType("PH");
  EXPECT_FALSE(TDefaultXTN::IsCompatibleXTN(lower.get(), xtnHomePhone));
  lower->SetTelecommunicationUseCode("NET");
  lower->SetTelecommunicationEquipmentType("internet");
  EXPECT_FALSE(TDefaultXTN::IsCompatibleXTN(lower.get(), xtnInternet));
  // 0 and 14 lie just outside the kinds, so a zero value is not xtnAny but an error. 255 is a
  // value far outside.
  for (int k : {0, 14, 255}) {
    const TXTNType kind = static_cast<TXTNType>(k);
    EXPECT_EQ(RaisedMessage<Exception>([&] { TDefaultXTN x(kind); }), "Unhandled XTN Type") << k;
    EXPECT_EQ(RaisedMessage<Exception>([&] { TDefaultXTN::IsCompatibleXTN(lower.get(), kind); }),
              "Unhandled XTN Type")
        << k;
  }
}

// Eight threads ask for the shared HD at the same time and must all get one object, which then has
// to stay empty whatever is written to it.
TEST(NullHD, OneSharedObjectFromEightFirstCallers) {
  // Sized before the threads start. Each thread writes its own element, so no lock is needed.
  std::vector<IHL7HD*> seen(8, nullptr);
  {
    std::vector<std::thread> threads;
    // k is captured by value because the loop changes it while the threads run. The raw pointers
    // are used only for comparison.
    for (size_t k = 0; k < seen.size(); ++k) threads.emplace_back([&seen, k] { seen[k] = GetNullHD().get(); });
    // The results may be read only after every thread has been joined.
    for (std::thread& t : threads) t.join();
  }
  for (IHL7HD* hd : seen) EXPECT_EQ(hd, seen[0]);
  Ref<IHL7HD> hd = GetNullHD();
  EXPECT_EQ(hd.get(), seen[0]);
  // The setters raise nothing and change nothing. Otherwise one caller's values would appear to
  // everyone else who holds the shared object.
  hd->SetNameSpaceID("NS");
  hd->SetUniversalID("1.2");
  hd->SetUniversalIDType("ISO");
  EXPECT_EQ(Parts(GetNullHD().get()), "^^");
  EXPECT_FALSE(HDIsAssigned(hd.get()));
}

}  // namespace
