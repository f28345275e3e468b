// The toolkit's store file: made, opened, connected, imported into and
// removed from; a damaged, truncated or foreign file refused with nothing
// lost; a write killed half-way leaves the old file whole.
#include <signal.h>
#include <sys/wait.h>

#include "security/pki/toolkit/tests/toolkitfixture.h"

namespace pkitest {
namespace {

// Exercises the file store through raw handles, each test on store files of its own. Refusals are
// mostly read with Raised, which runs a call and gives back the exception's type name and code, or
// "none" and 0 when nothing was thrown. Many results are checked by opening the file under a
// second handle or by comparing its bytes, so that what reached the disk counts and not what the
// first handle remembers. Chain supplies a CA root and two certificates issued by it.
struct Chain {
  // Members are initialised in the order they are declared, so the keys must stay above the
  // certificates that are signed with them.
  KeyPtr rootKey = Key(0), leafKey = Key(1), otherKey = Key(2);
  X509Ptr root = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"O", "Harbour Clinic"}, {"CN", "Harbour Root"}}, .ca = true,
       .keyUsage = "keyCertSign,cRLSign"},
      rootKey.get());
  X509Ptr leaf = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"O", "Harbour Clinic"}, {"CN", "Night Nurse:907"}},
       .keyUsage = "digitalSignature,nonRepudiation"},
      leafKey.get(), root.get(), rootKey.get());
  X509Ptr other = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"O", "Harbour Clinic"}, {"CN", "Ward Clerk:42"}}, .keyUsage = "keyEncipherment"},
      otherKey.get(), root.get(), rootKey.get());
};

using StoreFile = Toolkit;

TEST_F(StoreFile, KeepsCertificatesAcrossOpeningsAndIsPrivateToItsOwner) {
  Chain c;
  const TPKIHandle store = CreateStore("PKIKeyring.psi");
  Import(store, tsltest::ToDER(c.root.get()));
  Import(store, tsltest::ToPEM(c.leaf.get()));
  struct stat st;
  ASSERT_EQ(::stat(Path("PKIKeyring.psi").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A duplicate, in either form, changes nothing.
  const std::string before = LoadFileToString(Path("PKIKeyring.psi"));
  Import(store, tsltest::ToPEM(c.root.get()));
  Import(store, tsltest::ToDER(c.leaf.get()));
  // Comparing bytes also catches a rewrite that reorders entries, which the count of two below
  // would miss.
  EXPECT_EQ(LoadFileToString(Path("PKIKeyring.psi")), before);
  EXPECT_EQ(Find(store, {}).size(), 2u);

  const TPKIHandle again = OpenStore("PKIKeyring.psi");
  const auto found = Find(again, {});
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(Attributes(found[0])["Subject"], "C=AU, O=Harbour Clinic, CN=Harbour Root");
  // Entries come back in the order of import, root then leaf, and the export is DER although the
  // leaf went in as PEM.
  EXPECT_EQ(api_.PsiExportCertificate(again, found[1]), tsltest::ToDER(c.leaf.get()));
  // The file holds no pass phrase.
  EXPECT_EQ(before.find("night pass"), std::string::npos);
  // Not a certificate at all.
  EXPECT_EQ(Raised([&] { Import(again, "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n"); }),
            std::make_pair(std::string(typeid(EPKIInvalidArgument).name()), 2));
}

// The two refusals have classes and codes of their own, and neither spoils the handle: the right
// phrase still connects after them.
TEST_F(StoreFile, ConnectingTellsAnEmptyFromAWrongPassPhrase) {
  CreateStore("s.psi", "right one");
  const TPKIHandle store = OpenStore("s.psi");
  EXPECT_EQ(Raised([&] { Connect(store, ""); }), std::make_pair(std::string(typeid(EPKIInvalidPassword).name()), 4));
  EXPECT_EQ(Raised([&] { Connect(store, "wrong one"); }),
            std::make_pair(std::string(typeid(EPKIBadPassword).name()), 5));
  EXPECT_EQ(Raised([&] { Connect(store, "right one"); }), std::make_pair(std::string("none"), 0));
  // A store file that exists is not made again.
  const std::string bytes = LoadFileToString(Path("s.psi"));
  EXPECT_EQ(Raised([&] { CreateStore("s.psi"); }).second, 2);
  EXPECT_EQ(LoadFileToString(Path("s.psi")), bytes);
}

TEST_F(StoreFile, ADamagedOrForeignFileIsRefusedAndLeftAsItWas) {
  Chain c;
  const TPKIHandle store = CreateStore("good.psi");
  Import(store, tsltest::ToDER(c.root.get()));
  const std::string good = LoadFileToString(Path("good.psi"));
  std::string flipped = good;
  // A single flipped bit keeps the length, so only a check over the content can notice it.
  flipped[good.size() / 2] ^= 0x01;
  struct Row {
    const char* name;
    std::string bytes;
    // Text that must occur in the message; code 26 is shared by all rows, so the words alone tell
    // the causes apart.
    const char* why;
  };
  // In the last row the space after \x03 ends that escape; without it the b of binary would be
  // read as a further hex digit.
  const std::vector<Row> rows = {
      {"one byte changed", flipped, "checksum"},
      {"cut in half", good.substr(0, good.size() / 2), "checksum"},
      {"cut before its last line end", good.substr(0, good.size() - 1), "checksum"},
      {"empty", "", "older stores cannot be read"},
      {"an older store", "PSI1\x01\x02\x03 binary keyring", "older stores cannot be read"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SaveStringToFile(Path("bad.psi"), row.bytes);
    try {
      api_.PsiOpenStore(session_, Path("bad.psi"));
      ADD_FAILURE() << "opened";
    } catch (const EPKINoStore& e) {
      EXPECT_EQ(e.ErrorCode(), 26);
      EXPECT_NE(e.Message().find(row.why), std::string::npos) << e.Message();
    }
    // Runs for each row, opened or refused: the failed opening must not repair, truncate or
    // replace the file.
    EXPECT_EQ(LoadFileToString(Path("bad.psi")), row.bytes);
  }
  EXPECT_EQ(Raised([&] { api_.PsiOpenStore(session_, Path("missing.psi")); }).second, 26);
}

TEST_F(StoreFile, AWriteKilledHalfWayLeavesTheOldFileWhole) {
  const TPKIHandle store = CreateStore("k.psi");
  Chain c;
  Import(store, tsltest::ToDER(c.root.get()));
  // A child keeps importing new certificates until it is killed at some
  // point of a write; the store must then open with a whole set.
  for (int round = 0; round < 4; ++round) {
    // The child works on its own copy of the parent's memory, the open store included, so changes
    // it makes reach the parent only through the file. The parent waits 30, 50, 70 and then 90 ms
    // before it kills, so the rounds strike at different points of the child's work.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (long serial = 1;; ++serial) {
        X509Ptr cert = tsltest::MakeCertificate({.subject = {{"CN", "Filler " + std::to_string(serial)}}},
                                                c.leafKey.get(), c.root.get(), c.rootKey.get());
        // An exception must not leave the loop, or the child would go on as a second copy of the
        // test program; _exit also skips the exit handlers and buffered output inherited from the
        // parent.
        try {
          Import(store, tsltest::ToDER(cert.get()));
        } catch (...) {
          ::_exit(2);
        }
      }
    }
    ::usleep(30000 + round * 20000);
    ::kill(child, SIGKILL);
    // kill only sends the signal. Waiting makes sure the child is gone and can write no more
    // before the file is opened again.
    int status = 0;
    ::waitpid(child, &status, 0);
    const TPKIHandle reopened = OpenStore("k.psi");
    // The root was imported before the first fork, so one certificate is the least a whole file
    // can hold; how many fillers got in depends on timing.
    EXPECT_GE(Find(reopened, {}).size(), 1u) << "round " << round;
  }
}

TEST_F(StoreFile, PKCS12ImportsKeysOnlyIntoAConnectedStore) {
  Chain c;
  CreateStore("p.psi");
  // A store that is opened starts unconnected, and that is what the 27 below needs.
  const TPKIHandle store = OpenStore("p.psi");
  const std::string p12 = tsltest::MakeP12(c.leaf.get(), c.leafKey.get(), "p12 secret", {c.root.get()});
  EXPECT_EQ(Raised([&] { Drop(api_.PsiImportP12(store, p12, "p12 secret")); }).second, 27);
  Connect(store);
  // 5 for a wrong password, 2 for bytes that are no PKCS #12 file, 11 when the key is missing and
  // 10 when the certificate is.
  EXPECT_EQ(Raised([&] { Drop(api_.PsiImportP12(store, p12, "not it")); }).second, 5);
  EXPECT_EQ(Raised([&] { Drop(api_.PsiImportP12(store, "not a PKCS12 file", "x")); }).second, 2);
  EXPECT_EQ(Raised([&] { Drop(api_.PsiImportP12(store, tsltest::MakeP12(c.leaf.get(), nullptr, "x"), "x")); }).second,
            11);
  EXPECT_EQ(Raised([&] { Drop(api_.PsiImportP12(store, tsltest::MakeP12(nullptr, c.leafKey.get(), "x"), "x")); }).second,
            10);
  // None of the five refused imports may leave a part behind, such as a certificate without its
  // key.
  EXPECT_TRUE(Find(store, {}).empty());

  const TPKIHandle imported = Hold(api_.PsiImportP12(store, p12, "p12 secret"));
  // The certificate and its key; the file's root is no root of the store,
  // only named in the answer.
  auto leaf = Find(store, {{"Subject", "*CN=night nurse*"}});
  // The filter is in lower case and the name is not, so matching ignores case, and * stands for
  // any run of characters.
  ASSERT_EQ(leaf.size(), 1u);
  EXPECT_TRUE(Find(store, {{"Is CA Cert", "Yes"}}).empty()) << "the key file installed a root";
  EXPECT_EQ(RootsLeftOut(imported), std::vector<std::string>{tsltest::ToDER(c.root.get())});
  Import(store, tsltest::ToDER(c.root.get()));
  auto root = Find(store, {{"Is CA Cert", "Yes"}});
  ASSERT_EQ(root.size(), 1u);
  EXPECT_EQ(RootsLeftOut(Hold(api_.PsiImportP12(store, p12, "p12 secret"))), std::vector<std::string>{})
      << "a root the store holds is not named again";
  EXPECT_TRUE(api_.PsiIsPrivateKeyAvailable(store, leaf[0]));
  EXPECT_FALSE(api_.PsiIsPrivateKeyAvailable(store, root[0]));
  // No key, no export; the key is sealed, never in the clear in the file.
  EXPECT_EQ(Raised([&] { api_.PsiExportP12(store, root[0], "x"); }).second, 16);
  const std::string file = LoadFileToString(Path("p.psi"));
  EXPECT_NE(file.find("BEGIN ENCRYPTED PRIVATE KEY"), std::string::npos);
  EXPECT_EQ(file.find("BEGIN PRIVATE KEY"), std::string::npos);

  // An empty password imports too.
  Chain other;
  Drop(api_.PsiImportP12(store, tsltest::MakeP12(other.other.get(), other.otherKey.get(), ""), ""));
  auto clerk = Find(store, {{"Subject", "*CN=Ward Clerk*"}});
  ASSERT_EQ(clerk.size(), 1u);
  EXPECT_TRUE(api_.PsiIsPrivateKeyAvailable(store, clerk[0]));

  // After reopening, keys open only after connecting.
  const TPKIHandle reopened = OpenStore("p.psi");
  auto again = Find(reopened, {{"Subject", "*Night Nurse*"}});
  ASSERT_EQ(again.size(), 1u);
  // Availability says that a key is stored, not that it can be opened: it is true here while the
  // export below fails with 27.
  EXPECT_TRUE(api_.PsiIsPrivateKeyAvailable(reopened, again[0]));
  EXPECT_EQ(Raised([&] { api_.PsiExportP12(reopened, again[0], "out"); }).second, 27);
  Connect(reopened);
  EXPECT_FALSE(api_.PsiExportP12(reopened, again[0], "out").empty());

  // Removing the certificate drops the key no other certificate uses.
  Drop(api_.PsiRemove(reopened, again[0]));
  EXPECT_EQ(Raised([&] { Drop(api_.PsiRemove(reopened, again[0])); }).second, 34);
  // The certificate alone is put back: had its key stayed in the store, it would be available
  // again at once.
  Import(reopened, tsltest::ToDER(c.leaf.get()));
  auto plain = Find(reopened, {{"Subject", "*Night Nurse*"}});
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_FALSE(api_.PsiIsPrivateKeyAvailable(reopened, plain[0]));
}

TEST_F(StoreFile, ChangingThePassPhraseResealsTheKeys) {
  Chain c;
  const TPKIHandle store = CreateStore("c.psi", "old phrase");
  Drop(api_.PsiImportP12(store, tsltest::MakeP12(c.leaf.get(), c.leafKey.get(), "x"), "x"));
  EXPECT_EQ(Raised([&] { Drop(api_.PsiChangePassword(store, "not old", "new phrase")); }).second, 5);
  Drop(api_.PsiChangePassword(store, "old phrase", "new phrase"));
  const TPKIHandle reopened = OpenStore("c.psi");
  EXPECT_EQ(Raised([&] { Connect(reopened, "old phrase"); }).second, 5);
  Connect(reopened, "new phrase");
  auto leaf = Find(reopened, {});
  ASSERT_EQ(leaf.size(), 1u);
  // Export has to unseal the key, so a key still sealed under the old phrase would fail here
  // although connecting worked.
  EXPECT_FALSE(api_.PsiExportP12(reopened, leaf[0], "y").empty());
}

TEST_F(StoreFile, ANewerRevocationListReplacesTheOlder) {
  Chain c;
  const TPKIHandle store = CreateStore("r.psi");
  CRLPtr older = tsltest::MakeCRL(c.root.get(), c.rootKey.get(), {5}, -7200, 3600);
  CRLPtr newer = tsltest::MakeCRL(c.root.get(), c.rootKey.get(), {5, 6}, -60, 3600);
  ImportCRL(store, tsltest::ToDER(older.get()));
  ImportCRL(store, tsltest::ToPEM(newer.get()));
  // The older list comes last as well as first, so simply keeping the latest import would leave
  // "05" and fail.
  ImportCRL(store, tsltest::ToDER(older.get()));
  auto crls = Find(store, {}, true);
  ASSERT_EQ(crls.size(), 1u);
  auto a = Attributes(crls[0]);
  EXPECT_EQ(a["Issuer"], "C=AU, O=Harbour Clinic, CN=Harbour Root");
  EXPECT_EQ(a["Revoked Serial#"], "05, 06");
  EXPECT_EQ(Find(store, {{"Issuer", "*CN=Harbour Root*"}}, true).size(), 1u);
  EXPECT_TRUE(Find(store, {{"Issuer", "*CN=Other*"}}, true).empty());
  EXPECT_EQ(Raised([&] { ImportCRL(store, tsltest::ToDER(c.root.get())); }).second, 2);
}

TEST_F(StoreFile, HandlesAfterReleaseNameNothing) {
  // Made through api_ and not CreateStore, so that this test alone decides when the handles are
  // released and the count below holds.
  const TPKIHandle created = api_.PsiCreateStore(session_, Path("h.psi"), "p");
  const TPKIHandle store = api_.PsiGetStore(created);
  Drop(created);
  EXPECT_TRUE(api_.IsValid(store));
  Drop(store);
  EXPECT_FALSE(api_.IsValid(store));
  EXPECT_EQ(Raised([&] { Import(store, "x"); }).second, 23);
  // Not a store at all.
  EXPECT_EQ(Raised([&] { Import(session_, "x"); }).second, 8);
  Drop(store);
  // Both handles made here are gone, and releasing store a second time must not have lowered the
  // count of the others.
  EXPECT_EQ(PKIHandleCount(), 2);
}

TEST_F(StoreFile, ModulesAreKeptInTheStore) {
  const TPKIHandle store = CreateStore("m.psi");
  Drop(api_.PsiAddModule(store, "iKey", "Dkck201.dll"));
  Drop(api_.PsiAddModule(store, "iKey", "Dkck201.dll"));
  const TPKIHandle reopened = OpenStore("m.psi");
  const TPKIHandle search = api_.PsiFindModules(reopened, 0);
  const TPKIHandle list = api_.PsiGetModules(search);
  const TPKIHandle it = api_.PsiGetIterator(list);
  std::vector<std::map<std::string, std::string>> modules;
  while (api_.PsiHasNext(it)) {
    const TPKIHandle m = api_.PsiNext(it);
    modules.push_back(Attributes(m));
    Drop(m);
  }
  for (TPKIHandle h : {it, list, search}) Drop(h);
  ASSERT_EQ(modules.size(), 1u);
  EXPECT_EQ(modules[0]["Module Name"], "iKey");
  EXPECT_EQ(modules[0]["Library Name"], "Dkck201.dll");
}

}  // namespace
}  // namespace pkitest
