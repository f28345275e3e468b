// The key manager over the real toolkit module, a throw-away settings
// store and data directory: the first start's key store, the settings, the
// token count cache over a clock, the token map, the directory routines
// against a slapd of the tests' own (their warnings e-mailed to an SMTP
// server of the test's own), the retried encrypt-and-sign, a worker's
// prompt while the main thread keeps taking the lock, and the certificate
// refresher.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <p11-kit/pkcs11.h>

#include <chrono>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include "framework/app/tests/fakes.h"
#include "framework/core/emailmanager.h"
#include "framework/core/strutils.h"
#include "framework/net/tests/testpki.h"
#include "framework/settings/secretvalue.h"
#include "framework/settings/storeintf.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "security/pki/directory/tests/slapdfixture.h"
#include "framework/app/services.h"
#include "security/pki/key_manager/certrefresher.h"
#include "security/pki/key_manager/pki.h"
#include "security/pki/key_manager/tests/puttoken.h"
#include "security/pki/toolkit/interfacetests/softhsm.h"
#include "security/pki/toolkit/pkierrors.h"
#include "transport/emailmanager.h"
#include "transport/tests/smtp_peer.h"

namespace {

using tsltest::KeyPtr;
using tsltest::X509Ptr;

// Key 0 is used throughout as the kit CA's private key, so certificates signed with it chain to
// TestKit's caCert. The other parties in these tests take numbers from 30 up.
KeyPtr Key(int n) { return tsltest::TestKey("ec", n, PKI_TEST_KEYS); }
Ref<IebStorage> Settings() { return GetFramework()->GetGlobalStorage(); }
std::string DataDir() { return GetFramework()->GetMainDir(); }

// The mails a conversation carried: subject and the body's lines, one text each.
struct TMailSeen {
  std::string subject;
  std::vector<std::string> body;
};

// The administrator's mail goes out through the real e-mail manager to an
// SMTP server of the test's own on 127.0.0.1; a round is run on request.
class TMailOut {
 public:
  TMailOut() {
    // The counter gives each TMailOut a queue folder of its own, mail_out_1/, mail_out_2/ and so
    // on, so mail left queued by one test is not sent by another.
    static int count = 0;
    folder_ = DataDir() + "mail_out_" + std::to_string(++count) + "/";
    Settings()->WriteString("EMAIL", "ADMIN", "pki.admin@harbour.example");
    Settings()->WriteString("EMAIL", "FROM", "zudaz@harbour.example");
    Settings()->WriteString("EMAIL", "SMTPHOST", peer_.HostSetting());
    Settings()->WriteInteger("EMAIL", "SMTPTIMEOUT", 2000);
    manager_ = new TEMailManager(folder_);
    Ref<TEMailManager> manager = manager_;
    // The lambda holds its own reference, which keeps the manager alive for as long as the source
    // is installed.
    SetEMailManagerSource([manager] { return Ref<IEMailManager>(manager.get()); });
  }
  // The destructor body runs before the members go, so no new caller is handed the manager once
  // peer_ is being destroyed.
  ~TMailOut() { SetEMailManagerSource(nullptr); }

  // Sends what is queued; the mails the server received since the last call.
  std::vector<TMailSeen> Delivered() {
    manager_->DeliverQueued([] { return false; });
    std::vector<TMailSeen> mails;
    const std::vector<smtptest::TConversation> talks = peer_.Conversations();
    // Starting at seen_ leaves out the conversations an earlier call has already returned.
    for (size_t t = seen_; t < talks.size(); ++t) {
      bool inBody = false;
      for (const std::string& line : talks[t].Data) {
        // One conversation may carry several mails, and each Subject line opens the next. Lines
        // before the first subject and the headers after it are dropped, and so are empty lines,
        // which only switch to the body; a body of three text lines therefore counts 3 whatever
        // blanks lie between them.
        if (line.rfind("Subject: ", 0) == 0) {
          mails.push_back({line.substr(9), {}});
          inBody = false;
        } else if (!mails.empty() && line.empty()) {
          inBody = true;
        } else if (!mails.empty() && inBody) {
          mails.back().body.push_back(line);
        }
      }
    }
    seen_ = talks.size();
    return mails;
  }

 private:
  smtptest::TSmtpPeer peer_;
  std::string folder_;
  Ref<TEMailManager> manager_;
  size_t seen_ = 0;
};

// The kit CA's certificate and list from the directory tests' kit, as the test roots.
void RegisterRoots() {
  // The static initialiser runs the registration once for the process, however many tests call
  // RegisterRoots.
  static bool done = [] {
    // The bytes outlive the process, where a push leaves earlier ones in place.
    static std::deque<std::string> kept;
    auto keep = [](const std::string& type, const std::string& name, const std::string& bytes) {
      kept.push_back(bytes);
      // Only a pointer and a length are handed over, so the pointer must be to the copy in kept
      // and not to the bytes parameter, which may be a temporary.
      platform::RegisterResource(type, name, reinterpret_cast<const unsigned char*>(kept.back().data()),
                                 kept.back().size());
    };
    keep("CERTIFICATE", "CERT_TEST_HIC_CA", ldaptest::TestKit().caCert);
    keep("CERTREVLIST", "CRL_TEST_HIC_CA", ldaptest::TestKit().caCRL);
    // Has to be in place before a test makes its first key store, because MakeKeyRingIfMissing
    // installs the root certificates into the new file.
    SetDefaultRootAuthorities({{"Test HIC CA", "CERT_TEST_HIC_CA", "CRL_TEST_HIC_CA"}});
    return true;
  }();
  (void)done;
}

class KeyManager : public ::testing::Test {
 protected:
  // Puts the process back to a first start: no PKI instance, an empty "PKI" section apart from the
  // module settings, and no key store or map files. Derived fixtures call this first and then add
  // their own settings, which the EraseSection here would otherwise wipe.
  void SetUp() override {
    ASSERT_EQ(softhsmtest::SoftHsmSetup(), "");
    RegisterRoots();
    // The instance goes before the settings and files change, so the test's first GetPKI opens the
    // store from what is written below and not from an earlier test's.
    ReleasePKI();
    SetPKIClock(nullptr);
    Settings()->EraseSection("PKI");
    Settings()->WriteString("PKI", "TOOLKIT", PSICORE_MODULE);
    Settings()->WriteString("PKI", "IKEY MODULE", "");
    Settings()->WriteString("PKI", "AET MODULE", "");
    for (const char* name : {"PKIKeyring.psi", "PKITokenMap.txt", "PKIKeyMap.txt"}) std::remove((DataDir() + name).c_str());
    SetEMailManagerSource(nullptr);
    fakes::ClearJournal();
  }
  // The prompts and clocks the tests install refer to their local variables or to the fixture, so
  // none may stay installed after the test.
  void TearDown() override {
    SetPKIPassphrasePrompt(nullptr);
    SetEMailManagerSource(nullptr);
    SetPKIClock(nullptr);
    ReleasePKI();
  }
  // The journal lines that begin with prefix: rfind from position 0 can match only at the start of
  // a line.
  std::vector<std::string> Journal(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : fakes::Journal())
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
};

TEST_F(KeyManager, AFirstStartMakesTheKeyStoreWithTheDefaultPassphraseAndTheRoots) {
  // Making the object is enough to create the key store. GetPKI has not been called yet when the
  // file is looked for below.
  Ref<IPKIConfig> config(new TPKIConfig);
  const std::string keyring = DataDir() + "PKIKeyring.psi";
  EXPECT_EQ(config->GetKeyringFile(), keyring);
  EXPECT_EQ(config->GetPassphrase(), kDefaultPKIPassphrase);
  ASSERT_TRUE(FileExists(keyring));
  // The pass phrase opens the file but must not be readable in its bytes.
  EXPECT_EQ(LoadFileToString(keyring).find(kDefaultPKIPassphrase), std::string::npos);

  Ref<IPKI> pki = GetPKI();
  Ref<IPKICertificate> root;
  // GetPKI loads a config of its own, so finding the authority and its list shows that the new
  // file opens under the default pass phrase and was given the roots.
  EXPECT_TRUE(pki->FindCertificate("Test HIC CA", pkiAuthorityCertificates, root));
  EXPECT_TRUE(pki->FindCRL("Test HIC CA"));
  root = nullptr;

  config->Save();
  const std::string stored = Settings()->ReadString("PKI", "PASSWORD", "");
  EXPECT_TRUE(SecretValue::IsSealed(stored)) << "the pass phrase is never stored in the clear";
  EXPECT_EQ(SecretValue::Open(DataDir(), stored), kDefaultPKIPassphrase);
  // Rests on the registration that RegisterSecurityPKIKeyManager makes, which the test program has
  // to have run.
  EXPECT_TRUE(SecretValue::IsSecretKey("PKI", "PASSWORD"));
  // A pass phrase typed into the settings by hand still reads.
  Settings()->WriteString("PKI", "PASSWORD", "typed by hand");
  // Load passes the stored text through SecretValue::Open, which hands back text that was never
  // sealed unchanged.
  EXPECT_EQ(Ref<IPKIConfig>(new TPKIConfig)->GetPassphrase(), "typed by hand");
}

TEST_F(KeyManager, WithoutTheToolkitNothingIsMadeAndNothingRemembered) {
  Settings()->WriteString("PKI", "TOOLKIT", "/nonexistent/libpsicore.so");
  EXPECT_FALSE(IsPKIAvailable());
  // Asked twice, so that a first failure that changed the second answer would show.
  EXPECT_FALSE(IsPKIAvailable());
  Ref<IPKIConfig> config(new TPKIConfig);
  // The config still loads and names the file, but MakeKeyRingIfMissing returned early because the
  // toolkit is not available.
  EXPECT_FALSE(FileExists(config->GetKeyringFile()));
  TPKI keys;
  // Starts at 7 so that the 0 checked below can only have been written by TokensPresent.
  int32_t count = 7;
  EXPECT_FALSE(keys.TokensPresent(count));
  EXPECT_EQ(count, 0);
  Settings()->WriteString("PKI", "TOOLKIT", PSICORE_MODULE);
  EXPECT_TRUE(IsPKIAvailable()) << "a failure is not remembered";
}

TEST_F(KeyManager, EverySettingRoundTripsAndAllowNoCRLStaysInMemory) {
  // One set of values to save and read back. Each round starts from what the round before saved,
  // so a field that Save skipped would show up as the previous row's value: signMessages, for
  // instance, goes false, true, false, true.
  struct Case {
    uint8_t options;
    std::string defaultKey;
    bool signMessages, signReferrals;
    uint8_t hash, signature;
  };
  const std::vector<Case> cases = {
      {0, "", false, true, 0, 2},
      {pkiDisableChainChecking, "Night Nurse", true, false, 3, 1},
      {pkiAllowExpiredCertificates, "Dr Lo:907", false, false, 4, 5},
      {pkiAllowExpiredCRL | pkiAllowNoCRL, "x", true, true, 0, 2},
      {pkiDisableChainChecking | pkiAllowExpiredCertificates | pkiAllowExpiredCRL | pkiAllowNoCRL, "y", true, true, 4, 1},
  };
  for (const Case& c : cases) {
    Ref<IPKIConfig> config(new TPKIConfig);
    config->SetOptions(c.options);
    config->SetDefaultKey(c.defaultKey);
    config->SetSignMessages(c.signMessages);
    config->SetSignReferrals(c.signReferrals);
    config->SetDefaultHash(c.hash);
    config->SetDefaultSignature(c.signature);
    // The file does not exist in the first round. Setting the name creates nothing; the TPKIConfig
    // loaded after Save finds it missing and makes it, which is why the test removes other.psi at
    // the end.
    config->SetKeyringFile(DataDir() + "other.psi");
    EXPECT_EQ(config->GetOptions(), c.options) << "8 holds while the object lives";
    config->Save();
    Ref<IPKIConfig> again(new TPKIConfig);
    // The mask takes out the one bit Save does not write. In the fourth row pkiAllowExpiredCRL and
    // pkiAllowNoCRL go in, and only pkiAllowExpiredCRL comes back.
    EXPECT_EQ(again->GetOptions(), c.options & ~pkiAllowNoCRL) << int(c.options);
    EXPECT_EQ(again->GetDefaultKey(), c.defaultKey);
    EXPECT_EQ(again->GetSignMessages(), c.signMessages);
    EXPECT_EQ(again->GetSignReferrals(), c.signReferrals);
    EXPECT_EQ(again->GetDefaultHash(), c.hash);
    EXPECT_EQ(again->GetDefaultSignature(), c.signature);
    EXPECT_EQ(again->GetKeyringFile(), DataDir() + "other.psi");
  }
  std::remove((DataDir() + "other.psi").c_str());
}

TEST_F(KeyManager, TheTokenCountIsAskedAgainOnlyAfterASecond) {
  Settings()->WriteString("PKI", "IKEY MODULE", SOFTHSM2_MODULE);
  TDateTime now = EncodeDate(2026, 3, 1) + EncodeTime(10, 0, 0, 0);
  // The clock reads now by reference, so assigning now moves time for the token-count cache
  // without any waiting.
  SetPKIClock([&] { return now; });
  TPKI keys;  // made at "now", the roots and the softhsm2 module installed
  const TDateTime made = now;
  // A TDateTime counts days, and a day has 86400000 milliseconds.
  const double ms = 1.0 / 86400000.0;
  // At 999 the cache is exactly 1000 ms old, which is not more than 1000, so the initial 0 stays.
  // At 1000 it is 1001 ms old and the tokens are counted, giving 2. At 1500 only 500 ms have
  // passed since that count, so the 2 is served from the cache.
  struct Step {
    double at;  // milliseconds after the object was made
    int32_t count;
  };
  // Counted from 1 ms before creation: 1000 ms after it is still cached, 1001 asks.
  for (const Step& step : std::vector<Step>{{0, 0}, {999, 0}, {1000, 2}, {1500, 2}}) {
    now = made + step.at * ms;
    // Starts at -1, a value the cache never gives, so a call that left count untouched would fail
    // the comparison.
    int32_t count = -1;
    EXPECT_EQ(keys.TokensPresent(count), step.count > 0) << step.at;
    EXPECT_EQ(count, step.count) << step.at << " ms after creation";
  }
}

TEST_F(KeyManager, TokenKeyNamesResolveThroughTheMapThenTheSingleNameThenTheKeyName) {
  // Written only so that the constructor has a file to delete.
  std::ofstream(DataDir() + "PKIKeyMap.txt") << "obsolete";
  std::ofstream(DataDir() + "PKITokenMap.txt") << "SERIAL-1=Night Nurse\r\n";
  TPKI keys;
  EXPECT_FALSE(FileExists(DataDir() + "PKIKeyMap.txt"));
  // The first two rows are answered by the map, whatever the letter case of the location. The last
  // two find no entry for SERIAL-2 and the store has no signing certificate with a key, so the key
  // name decides: ABC gets the prefix, while A:B, which has a colon, comes back unchanged.
  struct Case {
    const char* key;
    const char* location;
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{{"ABC", "SERIAL-1", "Night Nurse"},
                                         {"ABC", "serial-1", "Night Nurse"},
                                         {"ABC", "SERIAL-2", "Medicare Australia PKI Key - ABC"},
                                         {"A:B", "SERIAL-2", "A:B"}})
    EXPECT_EQ(keys.ResolveTokenKeyName(c.key, c.location), c.expected) << c.key << " " << c.location;

  // One signing certificate with its key: its name, when the map has nothing.
  KeyPtr key = Key(50);
  X509Ptr lo = tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"CN", "Dr Lo"}}, .keyUsage = "digitalSignature"},
                                        key.get());
  keys.ImportP12(tsltest::MakeP12(lo.get(), key.get(), "p12"), "p12");
  // The same question gave the prefixed name above. Now the store holds exactly one signing
  // certificate with its private key, and that name comes before the key name.
  EXPECT_EQ(keys.ResolveTokenKeyName("ABC", "SERIAL-2"), "Dr Lo");
  // Resolving a name may rewrite the map file, and the entry for SERIAL-1 has to survive that.
  EXPECT_EQ(LoadFileToString(DataDir() + "PKITokenMap.txt"), "SERIAL-1=Night Nurse\r\n") << "written whole";
}

// ---- The directory ---------------------------------------------------------------

// Persons with 0 to 4 certificates, all from the kit's CA.
std::string DirectoryLdif() {
  const std::string& caDER = ldaptest::TestKit().caCert;
  // d2i_X509 moves the pointer it is given past what it has read, so it gets a copy and the
  // certificate's bytes stay where they are.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(caDER.data());
  X509Ptr ca(d2i_X509(nullptr, &p, static_cast<long>(caDER.size())));
  KeyPtr caKey = Key(0), userKey = Key(51);
  std::string ldif;
  for (int n = 0; n <= 4; ++n) {
    // The published name carries a number, as in "COUNT2 PERSON : 62", while most tests ask for
    // "COUNT2 PERSON" without it. The lookups therefore have to match on the part before the
    // colon.
    const std::string cn = "COUNT" + std::to_string(n) + " PERSON : " + std::to_string(60 + n);
    std::vector<std::string> certs;
    // Certificates alternate, encryption at even i and signing at odd i. Two make one usable pair,
    // three make two encryption and one signing certificate, and four make two of each.
    for (int i = 0; i < n; ++i)
      certs.push_back(tsltest::ToDER(
          tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"CN", cn}},
                                    .keyUsage = i % 2 ? "digitalSignature" : "keyEncipherment"},
                                   userKey.get(), ca.get(), caKey.get())
              .get()));
    ldif += ldaptest::Slapd::Person(cn, "PERSON", certs);
  }
  return ldif;
}

class Directory : public KeyManager {
 protected:
  // Refresher and TokenRetries inherit this pair, so googletest starts and stops a server for each
  // of the suites. The null afterwards leaves nothing pointing at the deleted one.
  static void SetUpTestSuite() { server_ = new ldaptest::Slapd(DirectoryLdif()); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    // Has to come first: it erases the "PKI" section that the server address and port are then
    // written to.
    KeyManager::SetUp();
    Settings()->WriteString("PKI", "LDAPSERVER", "127.0.0.1");
    Settings()->WriteInteger("PKI", "LDAPPORT", server_->Port());
  }
  static ldaptest::Slapd* server_;
};
ldaptest::Slapd* Directory::server_ = nullptr;

TEST_F(Directory, BothRoutinesByTheNumberOfCertificatesPublished) {
  // single is what LoadCertificateFromLdap should do, which wants exactly two certificates; loaded
  // is the answer of LoadCertificatesFromLDAP, which takes any even count above 1. The two differ
  // only at 4. A count of 0 is even but too small, so it fails without a warning, and 1 is both
  // too few and odd, so it warns twice.
  struct Case {
    int count;
    bool single, loaded;
    std::vector<std::string> warnings;
  };
  const std::string one = "Warning: Only 1 certificate returned from HIC LDAP";
  const std::string odd = "Error: An uneven number of certificates were retrieved from HIC LDAP";
  const std::vector<Case> cases = {
      {0, false, false, {}}, {1, false, false, {one, odd}}, {2, true, true, {}}, {3, false, false, {odd}},
      {4, false, true, {}},
  };
  TMailOut mail;
  for (const Case& c : cases) {
    const std::string name = "COUNT" + std::to_string(c.count) + " PERSON";
    TPKI keys;
    EXPECT_EQ(keys.LoadCertificatesFromLDAP(name), c.loaded) << name;
    // Delivered also runs the sending round, so the mails returned are those this name's load
    // queued.
    const std::vector<TMailSeen> mails = mail.Delivered();
    ASSERT_EQ(mails.size(), c.warnings.size()) << name;
    for (size_t i = 0; i < c.warnings.size(); ++i) {
      // The manager adds a blank and the program's path to the subject.
      EXPECT_EQ(mails[i].subject.rfind("HIC LDAP warning for " + name + " ", 0), 0u) << mails[i].subject;
      // The blank lines of the mail are already dropped, which leaves the message, the name and
      // the server.
      ASSERT_EQ(mails[i].body.size(), 3u) << name;
      EXPECT_EQ(mails[i].body[0], "Message: " + c.warnings[i]);
      EXPECT_EQ(mails[i].body[1], "Common Name: " + name);
      EXPECT_EQ(mails[i].body[2], "Server: " + ExecutableName());
    }
    Ref<IPKIFreeCertificates> found(new TPKIFreeCertificates);
    GetPKI()->FindCertificates(name, pkiEncryptionCertificates, found);
    // Only even positions hold encryption certificates: a count of 2 gives (2 + 1) / 2 = 1 and a
    // count of 4 gives (4 + 1) / 2 = 2. A refused load must leave none behind.
    EXPECT_EQ(found->Count(), c.loaded ? (c.count + 1) / 2 : 0) << name;
    // The certificates are taken out again so that the single-pair routine below has to bring them
    // in itself.
    for (int32_t i = 0; i < found->Count(); ++i) GetPKI()->RemoveCertificate(found->GetCertificate(i));
    found = nullptr;
    Ref<IPKIFreeCertificates> signing(new TPKIFreeCertificates);
    GetPKI()->FindCertificates(name, pkiSigningCertificates, signing);
    for (int32_t i = 0; i < signing->Count(); ++i) GetPKI()->RemoveCertificate(signing->GetCertificate(i));
    signing = nullptr;

    if (c.single) {
      EXPECT_TRUE(LoadCertificateFromLdap(name));
    } else {
      try {
        LoadCertificateFromLdap(name);
        // Reached only when the call raised nothing, which is wrong for every count but 2.
        ADD_FAILURE() << name;
      } catch (const EHL7FailedMethod& e) {
        EXPECT_EQ(e.Message(), "Error obtaining certificate (" + name + ") from HIC LDAP server");
      }
    }
  }
  EXPECT_FALSE(Journal("Log 2 Bad certificates for: COUNT1 PERSON").empty());
}

// Values the directory sent: each one the store's authorities do not
// vouch for is refused with why, and the rest go in.
TEST_F(KeyManager, ADirectoryImportTakesOnlyWhatTheStoresAuthoritiesVouchFor) {
  const std::string& caDER = ldaptest::TestKit().caCert;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(caDER.data());
  X509Ptr ca(d2i_X509(nullptr, &p, static_cast<long>(caDER.size())));
  KeyPtr caKey = Key(0), userKey = Key(51), strangerKey = Key(52);
  // The stranger carries the same subject name as the kit CA but has another key and signs itself.
  // A check by issuer name alone would therefore accept what it issued.
  X509Ptr stranger = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"CN", "Test HIC CA"}}, .ca = true, .keyUsage = "keyCertSign,cRLSign"},
      strangerKey.get());
  // Both persons share the key and usage and differ only in name and issuer, so the issuer is what
  // decides.
  auto person = [&](const std::string& cn, X509* issuer, EVP_PKEY* issuerKey) {
    return tsltest::ToDER(tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"CN", cn}}, .keyUsage = "digitalSignature"},
                                                   userKey.get(), issuer, issuerKey)
                              .get());
  };
  TPKI keys;
  // The second revocation list names the kit CA as its issuer but is signed with the stranger's
  // key, so only a check of the signature can tell it from the first.
  const TDirectoryImport result = ImportFromDirectory(
      {person("GOOD PERSON : 1", ca.get(), caKey.get()), person("FORGED PERSON : 2", stranger.get(), strangerKey.get())},
      {tsltest::ToDER(tsltest::MakeCRL(ca.get(), caKey.get(), {}, -30).get()),
       tsltest::ToDER(tsltest::MakeCRL(ca.get(), strangerKey.get(), {}, 365L * 86400, 400L * 86400).get())});
  // One certificate and one revocation list went in. The refusals come in the order the values are
  // handled, certificates before lists.
  EXPECT_EQ(result.imported, 2);
  ASSERT_EQ(result.refused.size(), 2u);
  EXPECT_NE(result.refused[0].find("FORGED PERSON"), std::string::npos) << result.refused[0];
  EXPECT_NE(result.refused[1].find("revocation list"), std::string::npos) << result.refused[1];
  Ref<IPKICertificate> found;
  EXPECT_FALSE(keys.FindCertificate("FORGED PERSON", pkiSigningCertificates, found));
  ASSERT_TRUE(keys.FindCertificate("GOOD PERSON", pkiSigningCertificates, found));
  // Full verification of the good certificate would suffer if the forged list had been stored
  // under the authority's name.
  EXPECT_TRUE(keys.VerifyCertificate(found)->AllPassed()) << "the forged list stands for the authority";
}

TEST_F(Directory, EncryptAndSignFetchesAMissingRecipientOnceAndKeepsTheDefaultKey) {
  KeyPtr key = Key(52);
  X509Ptr lo = tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"CN", "Dr Lo"}}, .keyUsage = "digitalSignature"},
                                        key.get());
  Ref<IPKI> pki = GetPKI();
  pki->ImportP12(tsltest::MakeP12(lo.get(), key.get(), "p12"), "p12");
  // "Default" in the call below stands for this key, and the call must leave the setting as it
  // finds it.
  pki->SetDefaultKey("Dr Lo");
  std::string result;
  // The recipient is not in the store at this point. The first attempt finds no certificate, the
  // pair is fetched from the directory, and the second attempt succeeds.
  PKIEncryptAndSign("MSH|^~\\&|\r\n", "COUNT2 PERSON", result, "Default");
  EXPECT_FALSE(result.empty());
  EXPECT_EQ(pki->GetDefaultKey(), "Dr Lo");
  Ref<IPKICertificate> fetched;
  EXPECT_TRUE(pki->FindCertificate("COUNT2 PERSON", pkiEncryptionCertificates, fetched));
  fetched = nullptr;

  // COUNT3 publishes three certificates, so the fetch refuses them, and its EHL7FailedMethod is
  // the error the caller sees.
  const auto missing = [&] { PKIEncryptAndSign("x", "COUNT3 PERSON", result, "Dr Lo"); };
  EXPECT_THROW(missing(), EHL7FailedMethod) << "no usable pair in the directory";
}

TEST_F(KeyManager, DecryptAndVerifyFollowsTheConfiguredOptions) {
  const std::string& caDER = ldaptest::TestKit().caCert;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(caDER.data());
  X509Ptr ca(d2i_X509(nullptr, &p, static_cast<long>(caDER.size())));
  KeyPtr caKey = Key(0), loKey = Key(53), wardKey = Key(54), loneKey = Key(55);
  // With byCA false no issuer is passed, so the certificate signs itself and chains to no
  // authority in the store.
  auto issued = [&](const std::string& cn, const std::string& usage, EVP_PKEY* key, bool byCA) {
    return tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"CN", cn}}, .keyUsage = usage, .notAfter = 400L * 86400},
                                    key, byCA ? ca.get() : nullptr, byCA ? caKey.get() : nullptr);
  };
  X509Ptr lo = issued("Dr Lo", "digitalSignature", loKey.get(), true);
  X509Ptr ward = issued("Ward Box", "keyEncipherment", wardKey.get(), true);
  X509Ptr lone = issued("Lone Signer", "digitalSignature", loneKey.get(), false);
  Ref<IPKI> pki = GetPKI();
  pki->ImportP12(tsltest::MakeP12(lo.get(), loKey.get(), "p12"), "p12");
  pki->ImportP12(tsltest::MakeP12(ward.get(), wardKey.get(), "p12"), "p12");
  pki->ImportP12(tsltest::MakeP12(lone.get(), loneKey.get(), "p12"), "p12");

  const std::string message = "MSH|^~\\&|LAB\r\nPID|1\r\n";
  std::string trusted, untrusted, signer, plain;
  PKIEncryptAndSign(message, "Ward Box", trusted, "Dr Lo");
  // Signing does not ask whether the signer is trusted. Both messages are made the same way, and
  // only the verification below tells them apart.
  PKIEncryptAndSign(message, "Ward Box", untrusted, "Lone Signer");
  PKIDecryptAndVerify(trusted, true, signer, plain);
  EXPECT_EQ(plain, message);
  EXPECT_EQ(signer, "Dr Lo");
  try {
    PKIDecryptAndVerify(untrusted, true, signer, plain);
    ADD_FAILURE() << "an untrusted signer passed";
  } catch (const EPKIVerificationFailed& e) {
    EXPECT_EQ(e.Message(), "Signing Certificate failed verification");
  }
  // The config is not saved. SetOptions reaches the interface that GetPKI has already made, so the
  // next call follows the new bits at once.
  GetPKIConfig()->SetOptions(pkiDisableChainChecking);
  // The trusted message had the same text, so without clearing, a call that wrote nothing would
  // still pass the comparison.
  plain.clear();
  PKIDecryptAndVerify(untrusted, true, signer, plain);
  EXPECT_EQ(plain, message);
  EXPECT_EQ(signer, "Lone Signer");
}

// ---- Prompts from workers ---------------------------------------------------------

TEST_F(KeyManager, AWorkerPromptsWhileTheMainThreadKeepsTakingTheLock) {
  // The "main thread" answers prompts from a queue between its idle updates.
  std::mutex m;
  std::condition_variable cv;
  std::deque<std::pair<std::string, std::promise<std::string>*>> asked;
  // Stands in for a dialog: the question is queued for the main thread and the asking thread
  // blocks in future.get until it is answered. The queue holds only a pointer to reply, which
  // stays on this stack for the length of that wait. Returning false means cancelled.
  SetPKIPassphrasePrompt([&](const std::string& prompt, std::string& answer) {
    std::promise<std::string> reply;
    std::future<std::string> future = reply.get_future();
    {
      std::lock_guard<std::mutex> g(m);
      asked.emplace_back(prompt, &reply);
    }
    cv.notify_all();
    answer = future.get();
    return answer != "cancel";
  });
  auto worker = std::async(std::launch::async, [] {
    // The worker holds the lock for its whole run, so the main thread can get it only while
    // AskPKIPassphrase has let it go.
    TPKILockGuard lock;
    std::vector<std::string> answers;
    for (int i = 0; i < 2; ++i) {
      std::string passPhrase;
      try {
        AskPKIPassphrase("Ward B", passPhrase);
        answers.push_back(passPhrase);
      } catch (const EAbort& e) {
        answers.push_back(std::string("abort: ") + e.Message());
      }
      // Checked after an answer and after a cancel: the lock has to be taken again also when the
      // call leaves by an exception.
      answers.push_back(PKILockHeld() ? "held" : "lost");
    }
    return answers;
  });
  TPKI keys;
  int served = 0;
  int lockedWhileAsking = 0;
  // Ends the loop when a question never arrives, so the count of served prompts fails instead of
  // the loop running on.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (served < 2 && std::chrono::steady_clock::now() < deadline) {
    int32_t count = 0;
    // Plays the idle update that runs while a worker holds the lock. It keeps the last count
    // rather than waiting, otherwise this loop could not get as far as answering.
    keys.TokensPresent(count);
    std::unique_lock<std::mutex> g(m);
    if (cv.wait_for(g, std::chrono::milliseconds(20), [&] { return !asked.empty(); })) {
      // While the worker's question is open the lock is free for the main thread.
      if (TryEnterPKILock()) {
        // Tried before the answer is given, while the worker is still blocked on its future. Once
        // answered, the worker takes the lock back and the attempt could fail.
        ++lockedWhileAsking;
        LeavePKILock();
      }
      // The spaces around the first answer must be trimmed, so the worker reports "secret". The
      // second answer makes the prompt return false, which reaches the worker as EAbort.
      asked.front().second->set_value(served == 0 ? "  secret  " : "cancel");
      asked.pop_front();
      ++served;
    }
  }
  ASSERT_EQ(served, 2);
  EXPECT_EQ(lockedWhileAsking, 2);
  ASSERT_EQ(worker.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(worker.get(), (std::vector<std::string>{"secret", "held", "abort: User cancelled", "held"}));
}

// ---- The certificate refresher ------------------------------------------------------

class TStatusTexts : public Implements<TebInterfacedObject, IStatusListener> {
 public:
  void StatusGlyph(const std::string&, int32_t, int32_t) override {}
  void StatusText(const std::string& text, int32_t) override {
    std::lock_guard<std::mutex> g(lock);
    texts.push_back(text);
  }
  void StatusEvent(int32_t, const std::string&, int32_t, int32_t) override {}
  // Gives the texts received since the last call and empties the list in one step under the lock,
  // so a text arriving meanwhile is kept for the next call.
  std::vector<std::string> Taken() {
    std::lock_guard<std::mutex> g(lock);
    return std::exchange(texts, {});
  }
  std::mutex lock;
  std::vector<std::string> texts;
};

class Refresher : public Directory {
 protected:
  void SetUp() override {
    Directory::SetUp();
    status_ = new TStatusTexts;
    GetFramework()->GetStatusManager()->AddListener(Ref<IStatusListener>(status_.get()));
  }
  void TearDown() override {
    // The listener is removed while status_ still holds it, before the rest of the fixture is
    // taken down.
    GetFramework()->GetStatusManager()->RemoveListener(Ref<IStatusListener>(status_.get()));
    Directory::TearDown();
  }
  // A signing certificate of another party, from the kit's CA, without its key.
  static void ImportOther(const std::string& cn) {
    const std::string& caDER = ldaptest::TestKit().caCert;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(caDER.data());
    X509Ptr ca(d2i_X509(nullptr, &p, static_cast<long>(caDER.size())));
    KeyPtr caKey = Key(0), key = Key(52);
    // Imported as a bare certificate, so the store has no private key for it. That is what makes
    // it another party's to the refresher.
    GetPKI()->ImportCertificate(tsltest::ToDER(
        tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"CN", cn}}, .keyUsage = "digitalSignature"}, key.get(),
                                 ca.get(), caKey.get())
            .get()));
  }
  static void ImportOwn(const std::string& cn) {
    KeyPtr key = Key(53);
    X509Ptr cert = tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"CN", cn}}, .keyUsage = "digitalSignature"},
                                            key.get());
    // The P12 brings the private key along, which marks the certificate as the user's own.
    GetPKI()->ImportP12(tsltest::MakeP12(cert.get(), key.get(), "p12"), "p12");
  }
  Ref<TStatusTexts> status_;
};

TEST_F(Refresher, OwnKeysAreSkipped) {
  ImportOwn("Night Nurse");
  ImportOwn("Day Nurse");
  TCertificateRefresher refresher;
  // The empty status list shows that own certificates are passed over, not tried and failed.
  EXPECT_EQ(refresher.RefreshAll(), 0);
  EXPECT_EQ(status_->Taken(), std::vector<std::string>{});
}

TEST_F(Refresher, EachOtherPartyIsFetchedInListOrderAndAFailureGoesOn) {
  ImportOwn("Night Nurse");
  // Imported out of order, so the sorted texts below cannot simply be the order of import.
  for (const char* cn : {"COUNT3 PERSON : 63", "COUNT0 PERSON : 60", "COUNT2 PERSON : 62"}) ImportOther(cn);
  TCertificateRefresher refresher;
  // Only COUNT2 publishes exactly two certificates; COUNT0 and COUNT3 are refused. COUNT2 lies
  // between them in the list, so its update shows that the first refusal did not stop the run.
  EXPECT_EQ(refresher.RefreshAll(), 1);
  // Sorted by name; a refusal without an exception leaves nothing after the arrow.
  EXPECT_EQ(status_->Taken(), (std::vector<std::string>{"Failed LDAP Update for COUNT0 PERSON : 60 -> ",
                                                        "Updated COUNT2 PERSON : 62 PKI certificate",
                                                        "Failed LDAP Update for COUNT3 PERSON : 63 -> "}));
  Ref<IPKIFreeCertificates> fetched(new TPKIFreeCertificates);
  GetPKI()->FindCertificates("COUNT2 PERSON", pkiEncryptionCertificates, fetched);
  // ImportOther brought in a signing certificate only, so an encryption certificate under this
  // name must have come from the directory.
  EXPECT_EQ(fetched->Count(), 1) << "the directory's encryption certificate came in";
  fetched = nullptr;

  // A directory that cannot be reached: the exception's class and message.
  Settings()->WriteInteger("PKI", "LDAPPORT", tsltest::ClosedPort());
  Settings()->WriteInteger("PKI", "LDAPTIMEOUT", 2);
  std::string error;
  // RefreshOne does not let the exception out: it returns false and puts the class name, a colon
  // and the message into error.
  EXPECT_FALSE(refresher.RefreshOne("COUNT2 PERSON : 62", error));
  EXPECT_EQ(error.rfind("EHL7FailedMethod:Error obtaining certificate from HIC LDAP server : ", 0), 0u) << error;
  EXPECT_EQ(refresher.RefreshAll(), 0);
  // The directory's own signing certificate of COUNT2 is among them now.
  const std::vector<std::string> texts = status_->Taken();
  // The list is COUNT0, COUNT2 twice, and COUNT3, since the imported and the fetched signing
  // certificate of COUNT2 share a name and each gets its own text. Index 1 is therefore a COUNT2
  // line.
  ASSERT_EQ(texts.size(), 4u);
  for (const std::string& text : texts)
    EXPECT_NE(text.find(" -> EHL7FailedMethod:Error obtaining certificate from HIC LDAP server : "), std::string::npos)
        << text;
  EXPECT_EQ(texts[1].rfind("Failed LDAP Update for COUNT2 PERSON : 62 -> ", 0), 0u) << texts[1];
}

// ---- Log-in retries with a key on a softhsm2 token -------------------------------------

using softhsmtest::PutKeyOnToken;

class TokenRetries : public Directory {
 protected:
  void SetUp() override {
    Directory::SetUp();
    // Comes after the base SetUp, which writes this same setting.
    Settings()->WriteString("PKI", "IKEY MODULE", SOFTHSM2_MODULE);
    // The key is written once for the process because the token keeps it from test to test. The
    // result is kept too, so a failed write stops each later test at the assertion and not only
    // the first.
    static const std::string written = [] {
      TPKI keys;  // the token module added and loaded
      (void)keys.TokenCount();
      KeyPtr key = Key(55);
      const std::string der = tsltest::ToDER(
          tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"CN", "Ward B"}}, .keyUsage = "digitalSignature"},
                                   key.get())
              .get());
      return PutKeyOnToken("Ward B", key.get(), der);
    }();
    ASSERT_EQ(written, "");
  }
  // The token logged in and registered with the store, then logged out again.
  static Ref<IPKIToken> RegisteredLoggedOut() {
    // Registering is done while logged in, and the store goes on finding the token's certificate
    // after the log-out. That gives the state the retry is meant for: the signer is known but its
    // key cannot be used yet. A null token is returned for the caller to assert on.
    Ref<IPKIToken> token = GetPKI()->FindTokenByLabel("Ward B");
    if (!token) return token;
    token->Login(softhsmtest::kPin);
    token->Register();
    token->Logout();
    return token;
  }
  void AnswerWith(std::vector<std::string> answers) {
    asked_.clear();
    // Held by shared_ptr because std::function copies its target, and the copies must take answers
    // from one queue.
    auto queue = std::make_shared<std::deque<std::string>>(answers.begin(), answers.end());
    SetPKIPassphrasePrompt([this, queue](const std::string& prompt, std::string& answer) {
      asked_.push_back(prompt);
      // A question beyond the prepared answers is still recorded in asked_ and then treated as
      // cancelled, so an extra prompt shows up in the test's count.
      if (queue->empty()) return false;
      answer = queue->front();
      queue->pop_front();
      return answer != "cancel";
    });
  }
  std::vector<std::string> asked_;
};

TEST_F(TokenRetries, EncryptAndSignLogsTheSigningKeysTokenInOnce) {
  // Having the recipient in the store beforehand keeps the directory retry out of this test, so
  // only the log-in retry is at work.
  ASSERT_TRUE(LoadCertificateFromLdap("COUNT2 PERSON"));  // the recipient
  Ref<IPKIToken> token = RegisteredLoggedOut();
  ASSERT_TRUE(token);
  Ref<IPKICertificate> signer;
  ASSERT_TRUE(GetPKI()->FindCertificate("Ward B", pkiSigningCertificates, signer)) << "lent by the token";
  signer = nullptr;

  // Cancelled: nothing logged in, the call ends with the cancel.
  AnswerWith({"cancel"});
  std::string result;
  EXPECT_THROW(PKIEncryptAndSign("MSH|^~\\&|\r\n", "COUNT2 PERSON", result, "Ward B"), EAbort);
  // One question, with the token's label as its text; a cancel must not lead to another attempt.
  EXPECT_EQ(asked_, std::vector<std::string>{"Ward B"});
  EXPECT_FALSE(token->IsConnected()) << "no log-in with an empty PIN";

  // Answered: logged in, signed on the token.
  AnswerWith({softhsmtest::kPin});
  // The first attempt fails because the token is logged out. The PIN is then asked for and the
  // signing tried again on the token.
  PKIEncryptAndSign("MSH|^~\\&|\r\n", "COUNT2 PERSON", result, "Ward B");
  EXPECT_EQ(asked_, std::vector<std::string>{"Ward B"});
  EXPECT_FALSE(result.empty());
  EXPECT_TRUE(token->IsConnected());

  // Logged in already: no question.
  AnswerWith({});
  // With no answers prepared, any prompt would cancel this call, so its success also shows that
  // the earlier log-in still holds.
  PKIEncryptAndSign("second", "COUNT2 PERSON", result, "Ward B");
  EXPECT_TRUE(asked_.empty());

  // A wrong PIN: the log-in's error, no second question.
  token->Logout();
  AnswerWith({"0000"});
  EXPECT_THROW(PKIEncryptAndSign("third", "COUNT2 PERSON", result, "Ward B"), EPKIException);
  EXPECT_EQ(asked_.size(), 1u);
  EXPECT_FALSE(token->IsConnected());
}

// The process-wide PKI after a first use that failed (the key store's
// folder not there yet: a drive mounted late). Once the cause is gone the
// next use opens the store; the process must not keep an interface with no
// store open.
TEST_F(KeyManager, AFailedFirstOpenIsTriedAgainOnTheNextUse) {
  const std::string folder = DataDir() + "store_later/";
  // Removes the folder on the way out of the test, also when an ASSERT returns early.
  struct TGone {
    std::string folder;
    ~TGone() { std::filesystem::remove_all(folder); }
  } gone{folder};
  std::filesystem::remove_all(folder);
  Settings()->WriteString("PKI", "KEYRING", folder + "PKIKeyring.psi");
  ASSERT_TRUE(IsPKIAvailable());
  std::string first;
  try {
    // Loading the config tries to make the key store in a folder that does not exist, and that
    // exception leaves GetPKI.
    GetPKI()->GetStore();
  } catch (const std::exception& e) {
    first = e.what();
  }
  ASSERT_NE(first, "") << "control: the store's folder is missing, so the first use fails";

  std::filesystem::create_directories(folder);
  std::string error;
  try {
    // GetPKI reads a fresh TPKIConfig here, which finds the file still missing, creates it now
    // that the folder is there, and opens it.
    EXPECT_TRUE(GetPKI()->GetStore());
  } catch (const std::exception& e) {
    error = e.what();
  }
  EXPECT_EQ(error, "") << "the process kept the interface whose store never opened";
  EXPECT_TRUE(FileExists(folder + "PKIKeyring.psi")) << "the key store was not made on the next use";
}

// The result signature kind for new signatures: kind 5 where the settings
// hold none; a stored kind stays what it is.
TEST_F(KeyManager, NewResultSignaturesTakeKind5UnlessAKindIsStored) {
  struct Row {
    int stored;  // 0: none stored
    uint8_t kind;
  };
  for (const Row& row : std::vector<Row>{{0, 5}, {1, 1}, {2, 2}, {4, 4}, {5, 5}}) {
    // Clears what the row before stored. Row 0 then writes nothing and reads the default, while
    // the other rows must read back their own number.
    Settings()->DeleteKey("PKI", "DEFAULT SIGNATURE");
    if (row.stored) Settings()->WriteInteger("PKI", "DEFAULT SIGNATURE", row.stored);
    EXPECT_EQ(Ref<IPKIConfig>(new TPKIConfig)->GetDefaultSignature(), row.kind) << "stored " << row.stored;
  }
}

// A key file imported through the key manager (no user to ask): its key
// and certificate come in, its root does not become a root of the store.
TEST_F(KeyManager, AKeyFileImportedThroughTheKeyManagerInstallsNoRoot) {
  const KeyPtr rootKey = Key(30), key = Key(31);
  const X509Ptr root = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"CN", "Key File Root"}}, .ca = true, .keyUsage = "keyCertSign,cRLSign"},
      rootKey.get());
  // The certificate is issued by the root that travels in the same file, so the import meets a
  // complete chain to an authority the store does not hold.
  const X509Ptr own = tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"CN", "Key File Nurse"}},
                                                .keyUsage = "digitalSignature", .notAfter = 400L * 86400},
                                               key.get(), root.get(), rootKey.get());
  TPKI keys;
  // The overload without a rootsLeftOut list still leaves the root out; the caller is just not
  // told about it.
  keys.ImportP12(tsltest::MakeP12(own.get(), key.get(), "p12", {root.get()}), "p12");
  Ref<IPKICertificate> found;
  ASSERT_TRUE(keys.FindCertificate("Key File Nurse", pkiSigningCertificates, found));
  EXPECT_TRUE(found->IsPrivateKeyAvailable());
  // Looked up among the authority certificates, where the root would be found if the import had
  // installed it.
  EXPECT_FALSE(keys.FindCertificate("Key File Root", pkiAuthorityCertificates, found))
      << "the key file installed a root of its own";
}

}  // namespace
