// The key store through the interface: opening and creating, the session
// renewed only when nothing else holds toolkit objects, the listings'
// refusals without a store, the searches by name with their choice among
// expired and valid certificates, key names, import, export and removal.
#include "framework/core/strutils.h"
#include "security/pki/toolkit/interfacetests/interfacefixture.h"

namespace pkiintf {
namespace {

TEST_F(Interface, WithoutAStoreEveryStoreOperationNamesItself) {
  Ref<IPKIFreeCertificates> collection(new TPKIFreeCertificates);
  Ref<IPKICertificate> found;
  struct Case {
    const char* text;
    std::function<void()> call;
  };
  const std::vector<Case> cases = {
      {"No store has been opened [GetStore]", [&] { pki_->GetStore(); }},
      {"No store has been opened [GetCertificates]", [&] { pki_->GetCertificates(1); }},
      {"No store has been opened [GetModules]", [&] { pki_->GetModules(); }},
      {"No store has been opened [GetCRLs]", [&] { pki_->GetCRLs(); }},
      {"No store has been opened [GetTokens]", [&] { pki_->GetTokens(); }},
      {"No store has been opened[FindCertificate]", [&] { pki_->FindCertificate("Dr Lo", 1, found); }},
      {"No store has been opened[FindCertificates(Dr Lo]", [&] { pki_->FindCertificates("Dr Lo", 1, collection); }},
      {"No store has been opened[FindCRL(Health Root)]", [&] { pki_->FindCRL("Health Root"); }},
  };
  for (const Case& c : cases) {
    const TRaised raised = Raised(c.call);
    EXPECT_EQ(raised.className, "EPKIZVException") << c.text;
    EXPECT_EQ(raised.code, 102) << c.text;
    EXPECT_EQ(raised.message, c.text);
  }
}

TEST_F(Interface, OpeningLogsInAndCreatingRefusesAnExistingFile) {
  KeyPtr key = Key(1);
  CreateStore("a.psi");
  pki_->ImportP12(P12("Ward", "Dr Lo", "digitalSignature", key.get()), "p12");
  const TPKIHandle storeA = pki_->StoreHandle();

  const TRaised exists = Raised([&] { pki_->CreateKeyRing(Path("a.psi"), "other"); });
  EXPECT_EQ(exists.className, "EPKIZVException");
  EXPECT_EQ(exists.code, -1);
  EXPECT_EQ(exists.message, "Store already exists");
  EXPECT_EQ(pki_->StoreHandle(), storeA);
  EXPECT_EQ(pki_->GetCertificates(0)->Count(), 1);

  // A fresh interface opens it; the right pass phrase unseals the key.
  pki_ = new TPKIInterface(PSICORE_MODULE);
  EXPECT_EQ(Raised([&] { pki_->OpenKeyRing(Path("a.psi"), "wrong pass"); }).code, 5);
  pki_->OpenKeyRing(Path("a.psi"), "night pass");
  Ref<IPKICertificate> signer;
  ASSERT_TRUE(pki_->FindCertificate("Dr Lo", pkiSigningCertificates, signer));
  EXPECT_TRUE(signer->IsPrivateKeyAvailable());
  signer = nullptr;
  EXPECT_EQ(Raised([&] { pki_->OpenKeyRing(Path("missing.psi"), "night pass"); }).code, 26);
}

TEST_F(Interface, RenewSessionOnlyWhileNothingElseHoldsToolkitObjects) {
  KeyPtr key = Key(1);
  CreateStore();
  pki_->ImportCertificate(Cert("Ward", "Dr Lo", "digitalSignature", key.get()));
  pki_->Close();
  pki_->OpenKeyRing(Path("keys.psi"), "night pass");

  {
    Ref<IPKICertificates> listing = pki_->GetCertificates(0);
    EXPECT_FALSE(pki_->RenewSession());
  }
  {
    Ref<IPKICertificate> held;
    ASSERT_TRUE(pki_->FindCertificate("Dr Lo", pkiSigningCertificates, held));
    EXPECT_FALSE(pki_->RenewSession());
  }
  {
    Ref<IPKICertificates> listing = pki_->GetCertificates(0);
    Ref<IPKICertificate> item = listing->GetCertificate(0);
    listing = nullptr;
    EXPECT_FALSE(pki_->RenewSession()) << "an item of a listing still holds its handle";
  }
  EXPECT_EQ(PKIHandleCount(), 3);
  EXPECT_TRUE(pki_->RenewSession());
  EXPECT_EQ(pki_->GetCertificates(0)->Count(), 1) << "the store is open again";
}

// Certificates of a search, by their organisation: "expired", "valid", "valid+key", "expired+key".
struct TCandidate {
  std::string organisation;
  std::string commonName = "Dr Lo";
};

struct FindCase {
  const char* name;
  std::vector<TCandidate> store;  // in import order
  std::string expected;           // the organisation found, "" for none
};

TEST_F(Interface, FindCertificateTakesValidOverExpiredAndStopsAtAKey) {
  const std::vector<FindCase> cases = {
      {"expired then valid", {{"expired"}, {"valid"}}, "valid"},
      {"valid then expired", {{"valid"}, {"expired"}}, "valid"},
      {"one expired match", {{"expired"}}, "expired"},
      {"valid, then valid with its key", {{"valid"}, {"valid+key"}}, "valid+key"},
      {"valid with its key ends the search", {{"valid+key"}, {"valid"}}, "valid+key"},
      {"expired with its key, taken first, ends it", {{"expired+key"}, {"valid"}}, "expired+key"},
      {"an identifier after the colon", {{"valid", "Dr Lo:907"}}, "valid"},
      {"the name in another case", {{"valid", "DR LO"}}, "valid"},
      {"a longer name is another person", {{"valid+key", "Dr Lowe"}}, ""},
      {"a longer name beside the person", {{"valid+key", "Dr Lowe"}, {"expired"}}, "expired"},
      {"a name that ends the same", {{"valid", "Ann Dr Lo"}}, ""},
  };
  int n = 0;
  for (const FindCase& c : cases) {
    pki_ = new TPKIInterface(PSICORE_MODULE);
    CreateStore("find" + std::to_string(n++) + ".psi");
    int keyNumber = 10;
    for (const TCandidate& candidate : c.store) {
      KeyPtr key = Key(keyNumber++);
      const bool expired = candidate.organisation.rfind("expired", 0) == 0;
      const long notAfter = expired ? -86400 : 30L * 86400;
      if (candidate.organisation.find("+key") != std::string::npos)
        pki_->ImportP12(P12(candidate.organisation, candidate.commonName, "digitalSignature", key.get(), notAfter),
                        "p12");
      else
        pki_->ImportCertificate(Cert(candidate.organisation, candidate.commonName, "digitalSignature", key.get(), notAfter));
    }
    Ref<IPKICertificate> found;
    const bool any = pki_->FindCertificate("Dr Lo", pkiSigningCertificates, found);
    EXPECT_EQ(any, !c.expected.empty()) << c.name;
    EXPECT_EQ(found ? found->Organisation() : "", c.expected) << c.name;
    // The collection holds the same people, the near names left out.
    Ref<IPKIFreeCertificates> all(new TPKIFreeCertificates);
    pki_->FindCertificates("Dr Lo", pkiSigningCertificates, all);
    for (int32_t i = 0; i < all->Count(); ++i) EXPECT_NE(all->GetCertificate(i)->Name(), "Dr Lowe") << c.name;
  }
}

TEST_F(Interface, SearchesRefuseAMissingNameOrKindAndKeepToTheirKind) {
  KeyPtr a = Key(1), b = Key(2);
  CreateStore();
  pki_->ImportCertificate(Cert("Ward", "Dr Lo", "keyEncipherment", a.get()));
  pki_->ImportCertificate(Cert("Ward", "Dr Lo", "digitalSignature", b.get()));
  Ref<IPKICertificate> found;
  Ref<IPKIFreeCertificates> collection(new TPKIFreeCertificates);
  for (auto call : std::vector<std::function<void()>>{[&] { pki_->FindCertificate("", 1, found); },
                                                      [&] { pki_->FindCertificates("", 2, collection); },
                                                      [&] { pki_->FindCRL(""); }}) {
    const TRaised r = Raised(call);
    EXPECT_EQ(r.code, -1);
    EXPECT_EQ(r.message, "You must specify a key name");
  }
  for (auto call : std::vector<std::function<void()>>{[&] { pki_->FindCertificate("Dr Lo", 0, found); },
                                                      [&] { pki_->FindCertificates("Dr Lo", 0, collection); }}) {
    const TRaised r = Raised(call);
    EXPECT_EQ(r.code, -1);
    EXPECT_EQ(r.message, "You must specify what certificate type to look for");
  }
  EXPECT_TRUE(pki_->FindCertificates("Dr Lo", pkiEncryptionCertificates, collection));
  ASSERT_EQ(collection->Count(), 1);
  EXPECT_NE(collection->GetCertificate(0)->GetKeyUsage().find("Key Encipherment"), std::string::npos);
  EXPECT_FALSE(pki_->FindCertificate("Dr Lo", pkiAuthorityCertificates, found));
  EXPECT_FALSE(pki_->FindCRL("Dr Lo"));
}

TEST_F(Interface, KeyNamesOfEachKind) {
  KeyPtr a = Key(1), b = Key(2), c = Key(3), d = Key(4);
  CreateStore();
  pki_->ImportCertificate(Cert("Ward", "Zed Enc", "keyEncipherment", a.get()));
  pki_->ImportCertificate(Cert("Ward", "Amy Both", "digitalSignature,keyEncipherment", b.get()));
  pki_->ImportP12(P12("Ward", "Bob Signer", "digitalSignature", c.get()), "p12");
  pki_->ImportCertificate(Cert("Ward", "Cal NoKey", "digitalSignature", d.get()));
  struct Case {
    uint8_t kind;
    std::string names;
  };
  for (const Case& k : std::vector<Case>{{0, "Amy Both,Zed Enc"},
                                         {1, "Bob Signer"},
                                         {2, "Amy Both,Zed Enc,Bob Signer,Cal NoKey"}}) {
    TStringList names;
    pki_->ListKeyNames(k.kind, names);
    std::string joined;
    for (int32_t i = 0; i < names.Count(); ++i) joined += (i ? "," : "") + names[i];
    EXPECT_EQ(joined, k.names) << int(k.kind);
  }
  TStringList names;
  const TRaised unknown = Raised([&] { pki_->ListKeyNames(3, names); });
  EXPECT_EQ(unknown.className, "EPKIException");
  EXPECT_EQ(unknown.code, 0);
  EXPECT_EQ(unknown.message, "Unknown Key Type");
}

TEST_F(Interface, ImportExportAndRemoval) {
  KeyPtr key = Key(1), other = Key(2);
  CreateStore();
  pki_->ImportP12(P12("Ward", "Dr Lo", "digitalSignature", key.get()), "p12");
  const std::string plain = Cert("Ward", "Dr Ng", "keyEncipherment", other.get());
  pki_->ImportCertificate(plain);
  Ref<IPKICertificate> lo, ng;
  ASSERT_TRUE(pki_->FindCertificate("Dr Lo", pkiSigningCertificates, lo));
  ASSERT_TRUE(pki_->FindCertificate("Dr Ng", pkiEncryptionCertificates, ng));

  EXPECT_EQ(pki_->ExportCertificate(ng), plain);
  pki_->ExportCertificateToFile(ng, Path("ng.cer"));
  EXPECT_EQ(LoadFileToString(Path("ng.cer")), plain);
  pki_->ExportCertificateToFile(ng, Path("ng.cer"));  // overwritten, not appended
  EXPECT_EQ(LoadFileToString(Path("ng.cer")), plain);

  // The key travels in the PKCS #12 file to another store.
  const std::string p12 = pki_->ExportP12(lo, "carry");
  Ref<TPKIInterface> second(new TPKIInterface(PSICORE_MODULE));
  second->CreateKeyRing(Path("second.psi"), "second pass");
  second->ImportP12(p12, "carry");
  Ref<IPKICertificate> carried;
  ASSERT_TRUE(second->FindCertificate("Dr Lo", pkiSigningCertificates, carried));
  EXPECT_TRUE(carried->IsPrivateKeyAvailable());
  carried = nullptr;
  second = nullptr;

  pki_->RemoveCertificate(ng);
  ng = nullptr;
  Ref<IPKICertificate> gone;
  EXPECT_FALSE(pki_->FindCertificate("Dr Ng", pkiEncryptionCertificates, gone));
  EXPECT_EQ(pki_->GetCertificates(0)->Count(), 1);
}

}  // namespace
}  // namespace pkiintf
