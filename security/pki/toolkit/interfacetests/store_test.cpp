// The key store through the interface: opening and creating, the session
// renewed only when nothing else holds toolkit objects, the listings'
// refusals without a store, the searches by name with their choice among
// expired and valid certificates, key names, import, export and removal.
#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/strutils.h"
#include "platform/streams.h"
#include "security/pki/toolkit/interfacetests/interfacefixture.h"

namespace pkiintf {
namespace {

// The interface here has not opened or created a store, so each call must raise code 102 instead
// of giving an empty answer. Messages are compared whole: the text in brackets tells a maintainer
// which operation was refused, and spacing and punctuation count as part of it.
TEST_F(Interface, WithoutAStoreEveryStoreOperationNamesItself) {
  Ref<IPKIFreeCertificates> collection(new TPKIFreeCertificates);
  Ref<IPKICertificate> found;
  struct Case {
    const char* text;
    std::function<void()> call;
  };
  // The lambdas hold references to pki_, found and collection, so these must outlive the table.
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
    // Raised turns an exception into values to compare. A call that raises nothing comes back with
    // the class name "none", so a missing refusal fails the first expectation.
    const TRaised raised = Raised(c.call);
    EXPECT_EQ(raised.className, "EPKIZVException") << c.text;
    EXPECT_EQ(raised.code, 102) << c.text;
    EXPECT_EQ(raised.message, c.text);
  }
}

// Creating over an existing file must leave both the file and the open store alone; opening must
// unseal the private keys, not merely read the certificates. The refusals are told apart by code:
// -1 for an existing file, 5 for a wrong pass phrase, 26 for a missing file.
TEST_F(Interface, OpeningLogsInAndCreatingRefusesAnExistingFile) {
  KeyPtr key = Key(1);
  CreateStore("a.psi");
  pki_->ImportP12(P12("Ward", "Dr Lo", "digitalSignature", key.get()), "p12");
  // Kept to show below that the refused creation did not swap the open store for another.
  const TPKIHandle storeA = pki_->StoreHandle();

  const TRaised exists = Raised([&] { pki_->CreateKeyRing(Path("a.psi"), "other"); });
  EXPECT_EQ(exists.className, "EPKIZVException");
  EXPECT_EQ(exists.code, -1);
  EXPECT_EQ(exists.message, "Store already exists");
  EXPECT_EQ(pki_->StoreHandle(), storeA);
  EXPECT_EQ(pki_->GetCertificates(0)->Count(), 1);

  // A fresh interface opens it; the right pass phrase unseals the key.
  pki_ = new TPKIInterface(PSICORE_MODULE);
  // The refused attempt comes first on the same interface that then opens the store, so a wrong
  // pass phrase must not spoil the object for a second try.
  EXPECT_EQ(Raised([&] { pki_->OpenKeyRing(Path("a.psi"), "wrong pass"); }).code, 5);
  pki_->OpenKeyRing(Path("a.psi"), "night pass");
  Ref<IPKICertificate> signer;
  ASSERT_TRUE(pki_->FindCertificate("Dr Lo", pkiSigningCertificates, signer));
  EXPECT_TRUE(signer->IsPrivateKeyAvailable());
  // Dropped so that the test itself holds no certificate of the open store when the next open is
  // tried.
  signer = nullptr;
  EXPECT_EQ(Raised([&] { pki_->OpenKeyRing(Path("missing.psi"), "night pass"); }).code, 26);
}

// Renewal is refused with false, not an exception, while a listing, a found certificate or an item
// of a listing is alive. Each holder lives in a block of its own, so leaving the block releases it
// and the next block tests one holder alone.
TEST_F(Interface, RenewSessionOnlyWhileNothingElseHoldsToolkitObjects) {
  KeyPtr key = Key(1);
  CreateStore();
  pki_->ImportCertificate(Cert("Ward", "Dr Lo", "digitalSignature", key.get()));
  pki_->Close();
  pki_->OpenKeyRing(Path("keys.psi"), "night pass");

  {
    // The listing is not read; holding the reference is enough to stop the renewal.
    Ref<IPKICertificates> listing = pki_->GetCertificates(0);
    EXPECT_FALSE(pki_->RenewSession());
  }
  {
    Ref<IPKICertificate> held;
    ASSERT_TRUE(pki_->FindCertificate("Dr Lo", pkiSigningCertificates, held));
    EXPECT_FALSE(pki_->RenewSession());
  }
  {
    // Once the listing is released the item is the only holder left, which shows that an item
    // keeps its own handle and does not lean on the listing it came from.
    Ref<IPKICertificates> listing = pki_->GetCertificates(0);
    Ref<IPKICertificate> item = listing->GetCertificate(0);
    listing = nullptr;
    EXPECT_FALSE(pki_->RenewSession()) << "an item of a listing still holds its handle";
  }
  // With the blocks left, the three remaining handles do not stand in the way of a renewal. A
  // reference leaked by an earlier block would raise this count and make the next line fail as
  // well.
  EXPECT_EQ(PKIHandleCount(), 3);
  EXPECT_TRUE(pki_->RenewSession());
  EXPECT_EQ(pki_->GetCertificates(0)->Count(), 1) << "the store is open again";
}

// Certificates of a search, by their organisation: "expired", "valid", "valid+key", "expired+key".
struct TCandidate {
  // Does double duty: its words decide how the certificate is made and imported, and it is read
  // back from the found certificate to tell which candidate won. Candidates within a row therefore
  // need different organisations.
  std::string organisation;
  // The name that is searched for; rows that test name matching put another in its place.
  std::string commonName = "Dr Lo";
};

// One search over a store filled in a given order; the order matters because the first match with
// a private key ends the search.
struct FindCase {
  const char* name;
  std::vector<TCandidate> store;  // in import order
  std::string expected;           // the organisation found, "" for none
};

// A valid match replaces an expired one whichever came first, and a match with its private key is
// taken over one without. The search stops at the first key, even an expired one: "expired+key"
// followed by "valid" yields "expired+key". Names match without regard to case and may carry a
// colon and identifier, as "Dr Lo:907" does, but a longer name such as "Dr Lowe" or "Ann Dr Lo" is
// no match.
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
  // Numbers the store files find0.psi, find1.psi and so on, because creating a store over an
  // existing file is refused.
  int n = 0;
  for (const FindCase& c : cases) {
    // A new interface for each row, so that no store or certificate of the row before can
    // influence the search.
    pki_ = new TPKIInterface(PSICORE_MODULE);
    CreateStore("find" + std::to_string(n++) + ".psi");
    // Gives the candidates of a row different keys: 10 for the first, 11 for the second.
    int keyNumber = 10;
    for (const TCandidate& candidate : c.store) {
      KeyPtr key = Key(keyNumber++);
      // rfind with position 0 tests the beginning only, so "expired" and "expired+key" both count
      // as expired while "valid+key" does not.
      const bool expired = candidate.organisation.rfind("expired", 0) == 0;
      // Seconds from now: -86400 ended a day ago, 30L * 86400 ends in thirty days.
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
    // found stays empty when nothing matched, so it is tested before use and stands for the "" of
    // the row.
    EXPECT_EQ(found ? found->Organisation() : "", c.expected) << c.name;
    // The collection holds the same people, the near names left out.
    Ref<IPKIFreeCertificates> all(new TPKIFreeCertificates);
    pki_->FindCertificates("Dr Lo", pkiSigningCertificates, all);
    for (int32_t i = 0; i < all->Count(); ++i) EXPECT_NE(all->GetCertificate(i)->Name(), "Dr Lowe") << c.name;
  }
}

// A missing name or kind is a caller's error and raises, whereas a search that merely matches
// nothing returns false. The two Dr Lo certificates differ in key usage alone, so the kind asked
// for must decide which one is found.
TEST_F(Interface, SearchesRefuseAMissingNameOrKindAndKeepToTheirKind) {
  KeyPtr a = Key(1), b = Key(2);
  CreateStore();
  pki_->ImportCertificate(Cert("Ward", "Dr Lo", "keyEncipherment", a.get()));
  pki_->ImportCertificate(Cert("Ward", "Dr Lo", "digitalSignature", b.get()));
  Ref<IPKICertificate> found;
  Ref<IPKIFreeCertificates> collection(new TPKIFreeCertificates);
  // The three searches share one text for an empty name. The kinds passed are valid ones, so the
  // name is the only thing to refuse.
  for (auto call : std::vector<std::function<void()>>{[&] { pki_->FindCertificate("", 1, found); },
                                                      [&] { pki_->FindCertificates("", 2, collection); },
                                                      [&] { pki_->FindCRL(""); }}) {
    const TRaised r = Raised(call);
    EXPECT_EQ(r.code, -1);
    EXPECT_EQ(r.message, "You must specify a key name");
  }
  // Kind 0 is refused in a search, though GetCertificates(0) lists certificates elsewhere in these
  // tests. FindCRL takes no kind and so is not in this list.
  for (auto call : std::vector<std::function<void()>>{[&] { pki_->FindCertificate("Dr Lo", 0, found); },
                                                      [&] { pki_->FindCertificates("Dr Lo", 0, collection); }}) {
    const TRaised r = Raised(call);
    EXPECT_EQ(r.code, -1);
    EXPECT_EQ(r.message, "You must specify what certificate type to look for");
  }
  // The collection was also handed to the refused calls above; a count of exactly one shows that
  // they added nothing and that the signing certificate was left out.
  EXPECT_TRUE(pki_->FindCertificates("Dr Lo", pkiEncryptionCertificates, collection));
  ASSERT_EQ(collection->Count(), 1);
  EXPECT_NE(collection->GetCertificate(0)->GetKeyUsage().find("Key Encipherment"), std::string::npos);
  // Neither certificate is an authority, and no revocation list has been imported yet, so both
  // answers are a plain false.
  EXPECT_FALSE(pki_->FindCertificate("Dr Lo", pkiAuthorityCertificates, found));
  EXPECT_FALSE(pki_->FindCRL("Dr Lo"));
  // A list is found by its authority's whole name: another's that begins with it is not that one.
  const KeyPtr authorityKey = Key(3);
  // Only this authority's list goes into the store, not its certificate: the list must be found by
  // its issuer's name alone.
  const X509Ptr longer = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"CN", "HIC Root CA 2"}}, .ca = true, .keyUsage = "keyCertSign,cRLSign"},
      authorityKey.get());
  pki_->ImportCRL(tsltest::ToDER(tsltest::MakeCRL(longer.get(), authorityKey.get(), {}).get()));
  EXPECT_TRUE(pki_->FindCRL("HIC Root CA 2"));
  // "HIC Root" is the first eight characters of "HIC Root CA 2", so a comparison by prefix would
  // return the wrong authority's list here.
  EXPECT_FALSE(pki_->FindCRL("HIC Root")) << "HIC Root CA 2's list was taken as HIC Root's";
}

// Kind 0 names the holders of encryption certificates. Kind 1 names signers whose private key is
// in the store, so Amy Both and Cal NoKey, imported without keys, are left out. Kind 2 gives the
// encryption names followed by the remaining signers, and Amy Both, who belongs to both groups,
// appears once. Zed Enc is imported before Amy Both but listed after, so the result does not
// follow import order.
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
    // The comma goes before each name but the first, so an extra, missing or misplaced name shows
    // up in one comparison.
    for (int32_t i = 0; i < names.Count(); ++i) joined += (i ? "," : "") + names[i];
    EXPECT_EQ(joined, k.names) << int(k.kind);
  }
  TStringList names;
  // Kind 3 is the first value past the known ones. It raises EPKIException with code 0, not the
  // EPKIZVException that the store's refusals use.
  const TRaised unknown = Raised([&] { pki_->ListKeyNames(3, names); });
  EXPECT_EQ(unknown.className, "EPKIException");
  EXPECT_EQ(unknown.code, 0);
  EXPECT_EQ(unknown.message, "Unknown Key Type");
}

// Follows one certificate out of the store as bytes and as a file, and one private key into a
// second store, then removes a certificate and checks that the other remains.
TEST_F(Interface, ImportExportAndRemoval) {
  KeyPtr key = Key(1), other = Key(2);
  CreateStore();
  pki_->ImportP12(P12("Ward", "Dr Lo", "digitalSignature", key.get()), "p12");
  const std::string plain = Cert("Ward", "Dr Ng", "keyEncipherment", other.get());
  pki_->ImportCertificate(plain);
  Ref<IPKICertificate> lo, ng;
  ASSERT_TRUE(pki_->FindCertificate("Dr Lo", pkiSigningCertificates, lo));
  ASSERT_TRUE(pki_->FindCertificate("Dr Ng", pkiEncryptionCertificates, ng));

  // The export must equal the imported bytes exactly; a certificate encoded anew could differ and
  // would no longer match its signature.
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
  // The certificate is released before the interface it came from, so nothing of the second store
  // is still held when that interface goes.
  carried = nullptr;
  second = nullptr;

  // Removal takes the certificate object itself. The reference is dropped afterwards, so the
  // search that follows asks the store and not something still held here.
  pki_->RemoveCertificate(ng);
  ng = nullptr;
  Ref<IPKICertificate> gone;
  EXPECT_FALSE(pki_->FindCertificate("Dr Ng", pkiEncryptionCertificates, gone));
  EXPECT_EQ(pki_->GetCertificates(0)->Count(), 1);
}

// The key store view's "open another store" with a mistyped pass phrase,
// or a file that is not there: the call fails and the store that was open
// stays in use, connected, its keys signing.
TEST_F(Interface, AFailedOpenOfAnotherStoreKeepsTheOpenOneConnected) {
  const KeyPtr key = Key(80);
  CreateStore("mine.psi");
  pki_->ImportP12(P12("Harbour Clinic", "Dr Lo", "digitalSignature", key.get()), "p12");
  {
    // The second interface lives only in this block: it leaves the file other.psi behind and is
    // gone before pki_ tries to open that file.
    Ref<TPKIInterface> other(new TPKIInterface(PSICORE_MODULE));
    other->CreateKeyRing(Path("other.psi"), "other pass");
  }
  struct Row {
    const char* name;
    std::string file, passPhrase;
    int32_t code;
  };
  const std::vector<Row> rows = {{"a wrong pass phrase", Path("other.psi"), "mistyped", 5},
                                 {"a missing file", Path("missing.psi"), "night pass", 26}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Taken afresh for each row. The same handle after the refusal shows that the open store was
    // not given up before the new one had opened.
    const TPKIHandle open = pki_->StoreHandle();
    const TRaised refused = Raised([&] { pki_->OpenKeyRing(row.file, row.passPhrase); });
    ASSERT_EQ(refused.code, row.code) << refused.message;
    EXPECT_EQ(pki_->StoreHandle(), open);
    Ref<IPKICertificate> signer;
    // Expected, not asserted, so that a failure in the first row does not keep the second from
    // running.
    const bool found = pki_->FindCertificate("Dr Lo", pkiSigningCertificates, signer);
    EXPECT_TRUE(found) << "after the refused open the interface reads another store than the one it had open";
    if (found) {
      std::string signature;
      // Finding a certificate needs only a readable store; signing needs its private key as well,
      // so this shows that the login survived too.
      EXPECT_EQ(Raised([&] { pki_->SignClear("potassium 4.1", signer, signature); }).className, "none")
          << "the store that was open no longer signs";
    }
  }
  // The right pass phrase opens the same file, so the first refusal was not caused by a damaged
  // store. A count of 0 tells it from mine.psi, which holds one certificate.
  pki_->OpenKeyRing(Path("other.psi"), "other pass");
  EXPECT_EQ(pki_->GetCertificates(0)->Count(), 0) << "control: the other store opens with its own pass phrase";
}

// A PKCS #12 file carrying its authorities: the key, its own certificate
// and the intermediate come in; the file's root does not become a root of
// the store, so the certificate is trusted only where the store already
// held that root (a store written before keeps it) or once it is imported
// on its own, after the user confirmed it.
TEST_F(Interface, AKeyFileInstallsNoRootOfItsOwn) {
  // The chain is File Root, then File OCA, then Dr Lo, each signed by the key of the one before.
  const KeyPtr rootKey = Key(81), interKey = Key(82), key = Key(83);
  const X509Ptr root = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"CN", "File Root"}}, .ca = true, .keyUsage = "keyCertSign,cRLSign"}, rootKey.get());
  const X509Ptr inter = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"CN", "File OCA"}}, .ca = true, .keyUsage = "keyCertSign,cRLSign"}, interKey.get(),
      root.get(), rootKey.get());
  const X509Ptr own = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"CN", "Dr Lo"}}, .keyUsage = "digitalSignature", .notAfter = 400L * 86400},
      key.get(), inter.get(), interKey.get());
  // The file carries the whole chain, root included, so a root missing from the store afterwards
  // was left out by the import and not by the file.
  const std::string p12 = tsltest::MakeP12(own.get(), key.get(), "p12", {inter.get(), root.get()});
  // Both authorities get a current, empty revocation list. Without them the certificate would be
  // untrusted for want of a list, and the test could not tell that from a missing root.
  const std::string rootList = tsltest::ToDER(tsltest::MakeCRL(root.get(), rootKey.get(), {}).get());
  const std::string interList = tsltest::ToDER(tsltest::MakeCRL(inter.get(), interKey.get(), {}).get());
  struct Row {
    const char* name;
    bool rootBefore;  // the store held the root before the import
    bool asking;      // through the import that names the roots left out
    // Subjects the asking import must report. In the first row it is empty because that form of
    // the import has nowhere to report roots, not because the root was installed.
    std::vector<std::string> leftOut;
  };
  const std::vector<Row> rows = {
      {"the toolkit's import", false, false, {}},
      {"the import naming the roots left out", false, true, {"C=AU, CN=File Root"}},
      {"a store that held the root before", true, false, {}},
      {"a store that held the root before, asked", true, true, {}},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    pki_ = new TPKIInterface(PSICORE_MODULE);
    const std::string file = "p12_" + std::to_string(++n) + ".psi";
    CreateStore(file);
    if (row.rootBefore) {
      pki_->ImportCertificate(tsltest::ToDER(root.get()));
      pki_ = new TPKIInterface(PSICORE_MODULE);  // the store as written before, opened again
      pki_->OpenKeyRing(Path(file), "night pass");
    }
    // The lists go in before the key file, in the rows without the root even before either
    // authority is in the store, so the import must accept a list whose issuer it does not hold.
    pki_->ImportCRL(rootList);
    pki_->ImportCRL(interList);
    std::vector<Ref<IPKICertificate>> roots;
    if (row.asking)
      pki_->ImportP12(p12, "p12", roots);
    else
      pki_->ImportP12(p12, "p12");
    std::vector<std::string> named;
    for (const Ref<IPKICertificate>& r : roots) named.push_back(r->GetSubject());
    EXPECT_EQ(named, row.leftOut);

    Ref<IPKICertificate> signer, authority;
    ASSERT_TRUE(pki_->FindCertificate("Dr Lo", pkiSigningCertificates, signer));
    EXPECT_TRUE(signer->IsPrivateKeyAvailable());
    EXPECT_TRUE(pki_->FindCertificate("File OCA", pkiAuthorityCertificates, authority)) << "the intermediate came in";
    EXPECT_EQ(pki_->FindCertificate("File Root", pkiAuthorityCertificates, authority), row.rootBefore)
        << "the key file installed a root of its own";
    // The rows differ here only in whether the store already held the root, so trust must follow
    // that and not what the file carried.
    EXPECT_EQ(pki_->IsCertificateTrusted(signer), row.rootBefore);
    // Only the second row gets here. The certificate object fetched before the root came in must
    // be trusted afterwards without being searched for again.
    if (!roots.empty()) {
      // The user confirmed it: imported on its own, it is the store's root.
      pki_->ImportCertificate(roots.front()->GetValue());
      EXPECT_TRUE(pki_->IsCertificateTrusted(signer));
    }
  }
}

// A private key file is written readable by its owner alone under the
// usual desktop mask: a new file, one readable by all there before, and one
// reached through a link (the file it names changes, the link stays).
TEST_F(Interface, APrivateKeyFileIsReadableByItsOwnerAlone) {
  // Sets the mask when constructed and restores it when destroyed, so the process gets its old
  // mask back even when an assertion leaves the test early. Under 022 a file created with mode
  // 0666 ends up 0644, readable by all, so the mask alone would not give the 0600 expected below.
  struct TMask {
    mode_t previous = ::umask(022);
    ~TMask() { ::umask(previous); }
  } mask;
  SaveStringToFile(Path("old.p12"), "old");
  // The mode is set outright, so the row does not depend on how SaveStringToFile creates its
  // files. Narrowing an existing file is a case of its own, since a creation mode has no effect on
  // a file already there.
  ASSERT_EQ(::chmod(Path("old.p12").c_str(), 0644), 0);
  SaveStringToFile(Path("kept.p12"), "old");
  ASSERT_EQ(::chmod(Path("kept.p12").c_str(), 0644), 0);
  ASSERT_EQ(::symlink(Path("kept.p12").c_str(), Path("link.p12").c_str()), 0);
  struct Row {
    const char* name;
    std::string written, file;  // the name written, the file that must hold the key
  };
  const std::vector<Row> rows = {{"a new file", Path("new.p12"), Path("new.p12")},
                                 {"a file readable by all", Path("old.p12"), Path("old.p12")},
                                 {"through a link", Path("link.p12"), Path("kept.p12")}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SavePrivateKeyFile(row.written, "private key bytes");
    struct stat st {};
    ASSERT_EQ(::stat(row.file.c_str(), &st), 0);
    // The mask 0777 drops the file type bits that st_mode also holds, leaving the permissions to
    // compare with 0600.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << std::oct << (st.st_mode & 0777);
    EXPECT_EQ(LoadFileToString(row.file), "private key bytes");
  }
  struct stat st {};
  // lstat describes the link itself; stat would follow it to kept.p12 and could not show whether
  // the link was replaced.
  ASSERT_EQ(::lstat(Path("link.p12").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file of its own";
  // A folder that is not there: raised, nothing left behind.
  EXPECT_THROW(SavePrivateKeyFile(Path("missing/key.p12"), "x"), EFCreateError);
}

}  // namespace
}  // namespace pkiintf
