// The authorities' roots from built-in resources over a table of test
// authorities, token modules from the settings with a real softhsm2, token
// search and PIN change, and certificates fetched from a slapd of the
// test's own through the directory settings.
#include <dlfcn.h>
#include <stdlib.h>

#include <deque>
#include <fstream>

#include "platform/process.h"
#include "platform/resources.h"
#include "security/pki/directory/tests/slapdfixture.h"
#include "security/pki/toolkit/interfacetests/interfacefixture.h"
#include "security/pki/toolkit/interfacetests/softhsm.h"

namespace pkiintf {
namespace {

// Resource bytes must outlive the process: kept where a push leaves earlier ones in place.
void AddResource(const std::string& type, const std::string& name, const std::string& bytes) {
  // A deque's push_back leaves references to existing elements valid. A vector would move its
  // strings as it grows, and the bytes of a short string, held inside the string object, would
  // move with them and leave the registered pointer dangling.
  static std::deque<std::string> kept;
  kept.push_back(bytes);
  platform::RegisterResource(type, name, reinterpret_cast<const unsigned char*>(kept.back().data()), kept.back().size());
}

// Each test starts with a new store and the same three-row authority table. No authority is in the
// store until a test calls InstallRootCertificates.
class Roots : public Interface {
 protected:
  void SetUp() override {
    Interface::SetUp();
    // A function-local static is initialised once per process, so the resources are registered
    // once although SetUp runs before every test. The lambda hands the root's DER back through the
    // vector, so later runs still get the certificate that was registered.
    static const std::vector<std::string> registered = [] {
      // The test of the kept list asks for Key(20) again to sign its own list for this root, so
      // the number there must match the one here.
      KeyPtr rootKey = Key(20), ocaKey = Key(21);
      X509Ptr root = tsltest::MakeCertificate(
          {.subject = {{"C", "AU"}, {"CN", "Test Root Authority"}}, .ca = true, .keyUsage = "keyCertSign,cRLSign"},
          rootKey.get());
      X509Ptr oca = tsltest::MakeCertificate(
          {.subject = {{"C", "AU"}, {"CN", "Test Health OCA"}}, .ca = true, .keyUsage = "keyCertSign,cRLSign"},
          ocaKey.get(), root.get(), rootKey.get());
      // Stored under upper-case names, asked for in the table's case.
      AddResource("CERTIFICATE", "CERT_TEST_ROOT", tsltest::ToDER(root.get()));
      AddResource("CERTIFICATE", "CERT_TEST_OCA", tsltest::ToDER(oca.get()));
      // The root's built-in list revokes nothing, which is what lets a test tell it from a list of
      // its own that does revoke something.
      AddResource("CERTREVLIST", "CRL_TEST_ROOT", tsltest::ToDER(tsltest::MakeCRL(root.get(), rootKey.get(), {}).get()));
      AddResource("CERTREVLIST", "CRL_TEST_OCA",
                  tsltest::ToDER(tsltest::MakeCRL(oca.get(), ocaKey.get(), {77}).get()));
      return std::vector<std::string>{tsltest::ToDER(root.get())};
    }();
    rootDER_ = registered[0];
    CreateStore();
    // The third row names resources that were not registered above. It must be passed over with a
    // log line for each missing resource, without stopping the other two rows.
    pki_->SetRootAuthorities({{"Test Root Authority", "Cert_Test_Root", "Crl_Test_Root"},
                              {"Test Health OCA", "cert_test_oca", "crl_test_oca"},
                              {"Test Absent Authority", "CERT_TEST_ABSENT", "CRL_TEST_ABSENT"}});
  }
  std::string rootDER_;
};

TEST_F(Roots, MissingAuthoritiesAndListsAreImportedOnceAndNothingPresentReplaced) {
  pki_->InstallRootCertificates();
  Ref<IPKICertificates> authorities = pki_->GetCertificates(pkiAuthorityCertificates);
  // Three rows are configured and two have resources, so two authorities are expected. They come
  // back in a different order from the table, where the root is first.
  ASSERT_EQ(authorities->Count(), 2);
  EXPECT_EQ(authorities->GetCertificate(0)->CommonName(), "Test Health OCA");
  EXPECT_EQ(authorities->GetCertificate(1)->CommonName(), "Test Root Authority");
  authorities = nullptr;
  Ref<IPKICRLs> crls = pki_->GetCRLs();
  ASSERT_EQ(crls->Count(), 2);
  crls = nullptr;
  // The whole vector is compared, so an extra line under this prefix, for instance one for a
  // resource that was found, would fail the test as surely as a missing one.
  const auto absent = Journal("Log 2 TPKIInterface.InstallRootCertificates: ");
  EXPECT_EQ(absent, (std::vector<std::string>{
                        "Log 2 TPKIInterface.InstallRootCertificates: No certificate resource CERT_TEST_ABSENT",
                        "Log 2 TPKIInterface.InstallRootCertificates: No revocation list resource CRL_TEST_ABSENT"}));

  // A second run finds everything and imports nothing: the store file stays as it is.
  const std::string before = LoadFileToString(Path("keys.psi"));
  pki_->InstallRootCertificates();
  EXPECT_EQ(LoadFileToString(Path("keys.psi")), before);
}

TEST_F(Roots, AListPresentIsKeptHoweverOld) {
  KeyPtr rootKey = Key(20);
  // d2i_X509 advances the pointer it is given past the parsed bytes, so it gets a separate
  // variable.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(rootDER_.data());
  X509Ptr root(d2i_X509(nullptr, &p, static_cast<long>(rootDER_.size())));
  ASSERT_TRUE(root);
  // Imported before the install, so the root's list is already present when the table is worked
  // through. The offsets are in seconds: 86400 * 30 puts the start 30 days back, and 86400 puts
  // the end one day back.
  pki_->ImportCRL(tsltest::ToDER(tsltest::MakeCRL(root.get(), rootKey.get(), {4242}, -86400 * 30, -86400).get()));
  pki_->InstallRootCertificates();
  Ref<IPKICRLs> crls = pki_->GetCRLs();
  // One list is the root's imported above, the other the OCA's from its resource. A count of three
  // would mean the built-in root list had been added beside the old one.
  ASSERT_EQ(crls->Count(), 2);
  std::string rootRevoked;
  for (int32_t i = 0; i < crls->Count(); ++i)
    if (crls->GetCRL(i)->CommonName() == "Test Root Authority") rootRevoked = crls->GetCRL(i)->GetRevokedSerials();
  // Serials are reported in hex: 4242 = 4096 + 146, and 146 is 92 in hex, giving 1092. Had the
  // built-in list taken over, or had no list carried the root's name, the string would not match.
  EXPECT_EQ(rootRevoked, "1092") << "the expired list revoking 4242 (hex 1092) stays";
}

// ---- Tokens --------------------------------------------------------------------

using softhsmtest::kPin;
using softhsmtest::SoftHsmSetup;

class Tokens : public Interface {
 protected:
  void SetUp() override {
    // The tokens are prepared before the interface is set up. A failed ASSERT returns from SetUp
    // at once, so no store is created, and gtest then skips the test body.
    ASSERT_EQ(SoftHsmSetup(), "");
    Interface::SetUp();
    CreateStore();
  }
};

TEST_F(Tokens, ModulesComeFromTheSettingsWhenTheirLibraryLoads) {
  EXPECT_EQ(pki_->TokenCount(), 0) << "no module, no token";
  struct Case {
    const char* name;
    std::string ikey, aet;
    std::vector<std::string> modules;  // registered afterwards, in order
    int32_t tokens = -1;               // counted afterwards; -1: not counted
  };
  // The rows run in order against one pki_ and registrations carry over, so the last row depends
  // on the one before it: iKey is already registered there, its new path is ignored, and only AET
  // is added.
  const std::vector<Case> cases = {
      {"the drivers' own files do not load here", "Dkck201.dll", "aetpkss1.dll", {}, 0},
      {"empty settings are skipped", "", "", {}, 0},
      {"a library that loads", SOFTHSM2_MODULE, "/nonexistent/libaet.so", {"iKey"}, 2},
      {"a name registered already is kept", "/nonexistent/other.so", SOFTHSM2_MODULE, {"iKey", "AET"}},
  };
  for (const Case& c : cases) {
    Settings()->WriteString("PKI", "IKEY MODULE", c.ikey);
    Settings()->WriteString("PKI", "AET MODULE", c.aet);
    pki_->AddTokenModules();
    Ref<IPKIModules> modules = pki_->GetModules();
    std::vector<std::string> names;
    for (int32_t i = 0; i < modules->Count(); ++i) {
      names.push_back(modules->GetModule(i)->GetModuleName());
      // Checked for every module in every row. In the last row this shows that iKey still has its
      // first library and did not take /nonexistent/other.so.
      EXPECT_EQ(modules->GetModule(i)->GetLibraryName(), SOFTHSM2_MODULE) << c.name;
    }
    EXPECT_EQ(names, c.modules) << c.name;
    modules = nullptr;
    if (c.tokens >= 0) EXPECT_EQ(pki_->TokenCount(), c.tokens) << c.name;
  }
}

TEST_F(Tokens, FoundByLabelOrSerialAndTheirPinChanged) {
  Settings()->WriteString("PKI", "IKEY MODULE", SOFTHSM2_MODULE);
  pki_->AddTokenModules();
  ASSERT_EQ(pki_->TokenCount(), 2);
  Ref<IPKIToken> ward = pki_->FindTokenByLabel("Ward B");
  ASSERT_TRUE(ward);
  // A leading part of a label is not enough: "Ward" must not find "Ward B".
  EXPECT_FALSE(pki_->FindTokenByLabel("Ward"));
  EXPECT_FALSE(pki_->FindTokenByLabel("ward b")) << "labels match exactly";
  // SoftHSM generates serial numbers itself, so the test reads the serial from the token found by
  // label and looks that up.
  Ref<IPKIToken> bySerial = pki_->FindTokenBySerial(ward->GetSerialNumber());
  ASSERT_TRUE(bySerial);
  EXPECT_EQ(bySerial->GetLabel(), "Ward B");
  EXPECT_FALSE(pki_->FindTokenBySerial("no such serial"));

  // ChangeTokenPassphrase takes a position, not a label, so the test looks for "Spare B" in this
  // list and uses its index for all the changes below.
  Ref<IPKITokens> tokens = pki_->GetTokens();
  int32_t index = -1;
  for (int32_t i = 0; i < tokens->Count(); ++i)
    if (tokens->GetToken(i)->GetLabel() == "Spare B") index = i;
  ASSERT_GE(index, 0);
  EXPECT_EQ(Raised([&] { pki_->ChangeTokenPassphrase(index, "9999", "4321"); }).code, 5);
  // This succeeds only if the refused attempt above left the PIN as it was.
  pki_->ChangeTokenPassphrase(index, kPin, "4321");
  Ref<IPKIToken> spare = pki_->FindTokenByLabel("Spare B");
  // The old PIN must now be refused, with the same code as a wrong PIN in a change, before the new
  // one is tried.
  EXPECT_EQ(Raised([&] { spare->Login(kPin); }).code, 5);
  spare->Login("4321");
  EXPECT_TRUE(spare->IsConnected());
  spare->Logout();
  // Puts the starting PIN back, so the token does not keep 4321 after this test.
  pki_->ChangeTokenPassphrase(index, "4321", kPin);
}

// ---- The directory -------------------------------------------------------------

// Two persons with a pair each, one chained to the kit's CA and one to a
// stranger's; one person with a single certificate.
struct TDirectoryKit {
  // The DER of each certificate. First and second give the order within a directory entry, which
  // is also the order in which the import test expects them.
  std::string chainedFirst, chainedSecond, strangerFirst, strangerSecond, single;
  // The mixed entry reuses certificates issued to the other two persons, so its name does not
  // match their subjects. That is why its refusal is logged under STRANGE PERSON : 12.
  std::string Ldif() const {
    return ldaptest::Slapd::Person("CHAINED PERSON : 11", "PERSON", {chainedFirst, chainedSecond}) +
           ldaptest::Slapd::Person("STRANGE PERSON : 12", "PERSON", {strangerFirst, strangerSecond}) +
           ldaptest::Slapd::Person("SINGLE PERSON : 13", "PERSON", {single}) +
           ldaptest::Slapd::Person("MIXED PERSON : 14", "PERSON", {chainedFirst, strangerSecond});
  }
};

// Built once and shared: the directory is loaded from these bytes and the import test compares
// against them, so both must come from the same kit.
const TDirectoryKit& DirectoryKit() {
  static const TDirectoryKit kit = [] {
    const std::string& caDER = ldaptest::TestKit().caCert;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(caDER.data());
    X509Ptr ca(d2i_X509(nullptr, &p, static_cast<long>(caDER.size())));
    // Key(0) has to be the private key that belongs to the CA certificate parsed above, or the
    // signatures on the chained certificates would not verify.
    KeyPtr caKey = Key(0), userKey = Key(30), strangerKey = Key(31);
    // A self-signed CA that the fixture does not import, so certificates issued under it have no
    // issuer in the store.
    X509Ptr stranger = tsltest::MakeCertificate(
        {.subject = {{"C", "AU"}, {"CN", "Stranger CA"}}, .ca = true, .keyUsage = "keyCertSign,cRLSign"},
        strangerKey.get());
    // All user certificates share one key. Within a pair only the key usage is chosen differently:
    // digitalSignature for the signing search, keyEncipherment for the encryption search.
    auto user = [&](const std::string& cn, const std::string& usage, X509* issuer, EVP_PKEY* issuerKey) {
      return tsltest::ToDER(tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"CN", cn}}, .keyUsage = usage},
                                                     userKey.get(), issuer, issuerKey)
                                .get());
    };
    TDirectoryKit k;
    k.chainedFirst = user("CHAINED PERSON : 11", "digitalSignature", ca.get(), caKey.get());
    k.chainedSecond = user("CHAINED PERSON : 11", "keyEncipherment", ca.get(), caKey.get());
    k.strangerFirst = user("STRANGE PERSON : 12", "digitalSignature", stranger.get(), strangerKey.get());
    k.strangerSecond = user("STRANGE PERSON : 12", "keyEncipherment", stranger.get(), strangerKey.get());
    k.single = user("SINGLE PERSON : 13", "digitalSignature", ca.get(), caKey.get());
    return k;
  }();
  return kit;
}

class Directory : public Interface {
 protected:
  // One server serves the whole suite and is started before the first SetUp, which needs its port.
  // The tests share the directory, but each gets its own store.
  static void SetUpTestSuite() { server_ = new ldaptest::Slapd(DirectoryKit().Ldif()); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    Interface::SetUp();
    Settings()->WriteString("PKI", "LDAPSERVER", "127.0.0.1");
    Settings()->WriteInteger("PKI", "LDAPPORT", server_->Port());
    CreateStore();
    // The store holds the issuer of the chained certificates and its revocation list before any
    // fetch, so these count among the certificates already present.
    pki_->ImportCertificate(ldaptest::TestKit().caCert);
    pki_->ImportCRL(ldaptest::TestKit().caCRL);
  }
  static ldaptest::Slapd* server_;
};
ldaptest::Slapd* Directory::server_ = nullptr;

TEST_F(Directory, AChainedPairIsImportedTheFirstFirst) {
  pki_->FetchCertificatesFromLdap("CHAINED PERSON");
  Ref<IPKIFreeCertificates> found(new TPKIFreeCertificates);
  ASSERT_TRUE(pki_->FindCertificates("CHAINED PERSON", pkiSigningCertificates, found));
  // Adds to the collection the signing search has filled, so the count of two is one certificate
  // from each search, with the signing one at index 0.
  ASSERT_TRUE(pki_->FindCertificates("CHAINED PERSON", pkiEncryptionCertificates, found));
  ASSERT_EQ(found->Count(), 2);
  EXPECT_EQ(found->GetCertificate(0)->GetValue(), DirectoryKit().chainedFirst);
  EXPECT_EQ(found->GetCertificate(1)->GetValue(), DirectoryKit().chainedSecond);
}

TEST_F(Directory, AnythingElseIsRefusedWithNothingImported) {
  struct Case {
    const char* name;
    std::string why;  // in the log line
  };
  // The mixed row shows that the pair stands or falls together: its first certificate chains, yet
  // nothing may be kept. The last two rows fail on the number of certificates, with one and none
  // found.
  const std::vector<Case> cases = {
      {"STRANGE PERSON", "refused C=AU, CN=STRANGE PERSON : 12 from the directory: check"},
      {"MIXED PERSON", "refused C=AU, CN=STRANGE PERSON : 12 from the directory: check"},
      {"SINGLE PERSON", "the directory has 1 certificates, not 2"},
      {"NOBODY AT ALL", "the directory has 0 certificates, not 2"},
  };
  // Taken once, before the loop. The rows share a store, so a certificate left behind by one row
  // shows up in that row's count.
  const int32_t before = pki_->GetCertificates(0)->Count();
  for (const Case& c : cases) {
    // Without this, lines from earlier rows would still be there and the check for exactly one
    // line would fail from the second row on.
    fakes::ClearJournal();
    const TRaised raised = Raised([&] { pki_->FetchCertificatesFromLdap(c.name); });
    EXPECT_EQ(raised.className, "EPKIException") << c.name;
    EXPECT_EQ(raised.code, 105) << c.name;
    // Code and message form are the same for every cause, with the searched name in brackets:
    // "Certificate Not Found on LDAP(NOBODY AT ALL)". Only the log line tells the causes apart.
    EXPECT_EQ(raised.message, std::string("Certificate Not Found on LDAP(") + c.name + ")");
    const auto lines = Journal("Log 2 TPKIInterface.FetchCertificatesFromLdap: ");
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_NE(lines[0].find(c.why), std::string::npos) << lines[0];
    EXPECT_EQ(pki_->GetCertificates(0)->Count(), before) << c.name;
  }
}

}  // namespace
}  // namespace pkiintf
