// One key store file under two program instances: each change is made to
// the file as it is now, so neither loses what the other wrote, and a
// change cut short by a kill leaves a store that opens. And revocation
// lists, which reach the store from outside (a file, the directory): only
// the authority's own signature puts one in place of another.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "security/pki/toolkit/tests/toolkitfixture.h"

namespace pkitest {
namespace {

struct Authority {
  KeyPtr rootKey = Key(0), leafKey = Key(1), strangerKey = Key(2);
  X509Ptr root = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"O", "Harbour Clinic"}, {"CN", "Harbour Root"}}, .ca = true,
       .keyUsage = "keyCertSign,cRLSign"},
      rootKey.get());
  X509Ptr Leaf(const std::string& cn, long serial = 1) const {
    return tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"O", "Harbour Clinic"}, {"CN", cn}},
                                     .keyUsage = "digitalSignature,nonRepudiation", .serial = serial},
                                    leafKey.get(), root.get(), rootKey.get());
  }
  std::string CRL(long lastUpdate, long nextUpdate = 7L * 86400, EVP_PKEY* signer = nullptr) const {
    return tsltest::ToDER(tsltest::MakeCRL(root.get(), signer ? signer : rootKey.get(), {}, lastUpdate, nextUpdate).get());
  }
};

class SharedStore : public Toolkit {
 protected:
  // The checks of a verification that did not pass, as "name: message" lines.
  std::vector<std::string> FailedChecks(TPKIHandle store, TPKIHandle certificate) {
    std::vector<std::string> failed;
    const TPKIHandle verification = api_.PsiVerify(store, certificate);
    const TPKIHandle results = api_.PsiGetResults(verification);
    const TPKIHandle it = api_.PsiGetIterator(results);
    while (api_.PsiHasNext(it)) {
      const TPKIHandle check = api_.PsiNext(it);
      if (!api_.PsiIsCallSuccessful(check)) failed.push_back(api_.ReadName(check) + ": " + api_.ReadMessageText(check));
      Drop(check);
    }
    for (TPKIHandle h : {it, results, verification}) Drop(h);
    return failed;
  }
  std::string Subjects(TPKIHandle store) {
    std::string out;
    for (TPKIHandle c : Find(store, {})) out += api_.ReadName(c) + "; ";
    return out;
  }
  size_t Count(TPKIHandle store, const std::string& cn) { return Find(store, {{"Subject", "*CN=" + cn}}).size(); }
  // Runs f in a child process, which ends with 0 when f returned.
  template <class F>
  void InChild(F f) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        f();
      } catch (...) {
        ::_exit(2);
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other instance failed";
  }
};

// Two instances of the program on one data directory: each has the store
// open, each imports a certificate. Both certificates must be in the file.
TEST_F(SharedStore, KeepsTheChangesOfAnotherProcess) {
  Authority a;
  const TPKIHandle first = CreateStore("PKIKeyring.psi");
  Import(first, tsltest::ToDER(a.root.get()));
  const X509Ptr mine = a.Leaf("Night Nurse:907", 2);
  const X509Ptr theirs = a.Leaf("Ward Clerk:42", 3);

  InChild([&] {
    const TPKIHandle opening = api_.PsiOpenStore(session_, Path("PKIKeyring.psi"));
    const TPKIHandle other = api_.PsiGetStore(opening);
    api_.PsiImportCertificate(other, tsltest::ToDER(theirs.get()));
  });
  // This instance, open since before, imports its own.
  Import(first, tsltest::ToDER(mine.get()));

  const TPKIHandle reopened = OpenStore("PKIKeyring.psi");
  EXPECT_EQ(Count(reopened, "Ward Clerk:42"), 1u) << "the other instance's certificate was lost: " << Subjects(reopened);
  EXPECT_EQ(Count(reopened, "Night Nurse:907"), 1u) << "this instance's certificate was lost: " << Subjects(reopened);
  // The instance that was open since before sees what the other wrote.
  EXPECT_EQ(Count(first, "Ward Clerk:42"), 1u) << Subjects(first);
}

// Each kind of change, made through a second store object on the same file
// while the first stays open; the first then imports a certificate of its
// own. The file must hold both changes.
TEST_F(SharedStore, EachChangeOfOneStoreObjectSurvivesTheOthersNextWrite) {
  Authority a;
  const X509Ptr mine = a.Leaf("Night Nurse:907", 2);
  const X509Ptr doomed = a.Leaf("Old Locum:11", 4);
  const KeyPtr clerkKey = Key(4);
  const X509Ptr clerk = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"O", "Harbour Clinic"}, {"CN", "Ward Clerk:42"}}, .keyUsage = "digitalSignature",
       .serial = 3},
      clerkKey.get(), a.root.get(), a.rootKey.get());
  struct Row {
    const char* name;
    std::function<void(TPKIHandle other)> change;
    std::function<void(TPKIHandle reopened)> check;
  };
  const std::vector<Row> rows = {
      {"a certificate", [&](TPKIHandle other) { Import(other, tsltest::ToDER(clerk.get())); },
       [&](TPKIHandle reopened) { EXPECT_EQ(Count(reopened, "Ward Clerk:42"), 1u) << Subjects(reopened); }},
      {"a private key",
       [&](TPKIHandle other) { Drop(api_.PsiImportP12(other, tsltest::MakeP12(clerk.get(), clerkKey.get(), "p12"), "p12")); },
       [&](TPKIHandle reopened) {
         Connect(reopened);
         const auto found = Find(reopened, {{"Subject", "*CN=Ward Clerk:42"}});
         ASSERT_EQ(found.size(), 1u) << Subjects(reopened);
         EXPECT_EQ(api_.PsiIsPrivateKeyAvailable(reopened, found[0]), 1);
       }},
      {"a revocation list", [&](TPKIHandle other) { ImportCRL(other, a.CRL(-60)); },
       [&](TPKIHandle reopened) { EXPECT_EQ(Find(reopened, {}, true).size(), 1u); }},
      {"a token module", [&](TPKIHandle other) { Drop(api_.PsiAddModule(other, "WARD MODULE", "libward.so")); },
       [&](TPKIHandle reopened) {
         const TPKIHandle search = api_.PsiFindModules(reopened, 0);
         const TPKIHandle list = api_.PsiGetModules(search);
         const TPKIHandle it = api_.PsiGetIterator(list);
         EXPECT_TRUE(api_.PsiHasNext(it));
         for (TPKIHandle h : {it, list, search}) Drop(h);
       }},
      {"a removal",
       [&](TPKIHandle other) {
         const auto found = Find(other, {{"Subject", "*CN=Old Locum:11"}});
         ASSERT_EQ(found.size(), 1u);
         Drop(api_.PsiRemove(other, found[0]));
       },
       [&](TPKIHandle reopened) { EXPECT_EQ(Count(reopened, "Old Locum:11"), 0u) << "the removed certificate came back"; }},
      {"a pass-phrase change", [&](TPKIHandle other) { Drop(api_.PsiChangePassword(other, "night pass", "day pass")); },
       [&](TPKIHandle reopened) {
         EXPECT_EQ(Raised([&] { Connect(reopened, "night pass"); }).first, typeid(EPKIBadPassword).name())
             << "the old pass phrase still opens the store";
         Connect(reopened, "day pass");
       }},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string file = "shared" + std::to_string(++n) + ".psi";
    const TPKIHandle first = CreateStore(file);
    Import(first, tsltest::ToDER(a.root.get()));
    Import(first, tsltest::ToDER(doomed.get()));
    const TPKIHandle other = OpenStore(file);
    Connect(other);
    row.change(other);
    Import(first, tsltest::ToDER(mine.get()));
    const TPKIHandle reopened = OpenStore(file);
    EXPECT_EQ(Count(reopened, "Night Nurse:907"), 1u) << "the first object's certificate was lost";
    row.check(reopened);
  }
}

// An instance killed in the middle of its changes: the store opens whole
// afterwards, holds a prefix of what was imported, and takes the next change.
TEST_F(SharedStore, AKillAtAnyPointLeavesAStoreThatOpensAndTakesChanges) {
  Authority a;
  const TPKIHandle first = CreateStore("PKIKeyring.psi");
  Import(first, tsltest::ToDER(a.root.get()));
  std::vector<std::string> leaves;
  for (long i = 0; i < 40; ++i) leaves.push_back(tsltest::ToDER(a.Leaf("Nurse " + std::to_string(i), 100 + i).get()));
  const X509Ptr after = a.Leaf("Night Nurse:907", 2);
  size_t before = 1;
  for (int round = 0; round < 4; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        const TPKIHandle opening = api_.PsiOpenStore(session_, Path("PKIKeyring.psi"));
        const TPKIHandle other = api_.PsiGetStore(opening);
        for (const std::string& leaf : leaves) api_.PsiImportCertificate(other, leaf);
      } catch (...) {
      }
      ::_exit(0);
    }
    ::usleep(2000 + 6000 * round);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const TPKIHandle reopened = OpenStore("PKIKeyring.psi");
    const size_t count = Find(reopened, {}).size();
    EXPECT_GE(count, before) << "round " << round << ": an earlier change was lost";
    before = count;
  }
  // What a writer killed in its save leaves (the rounds above may leave one
  // too), and a file of the user's beside the store.
  SaveStringToFile(Path("PKIKeyring.psi.saving.k1LLed"), "ZUDAZ-PSI-STORE 1\n");
  SaveStringToFile(Path("PKIKeyring.psi.backup"), "kept");
  Import(first, tsltest::ToDER(after.get()));
  const TPKIHandle reopened = OpenStore("PKIKeyring.psi");
  EXPECT_EQ(Count(reopened, "Night Nurse:907"), 1u) << "the store took no change after the kills";
  EXPECT_EQ(Find(reopened, {}).size(), before + 1) << Subjects(reopened);
  // The next save under the lock removed what the killed writers left.
  std::vector<std::string> beside;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(Path("x")).parent_path()))
    if (const std::string name = entry.path().filename().string(); name.starts_with("PKIKeyring.psi."))
      beside.push_back(name);
  std::sort(beside.begin(), beside.end());
  EXPECT_EQ(beside, (std::vector<std::string>{"PKIKeyring.psi.backup", "PKIKeyring.psi.lock"}))
      << "files the killed writers left";
}

// A revocation list that names the store's authority but is signed by
// someone else (the directory is read anonymously and in the clear) must
// not take the place of the authority's own list: after the authority's
// next genuine list arrives, a good certificate verifies again.
TEST_F(SharedStore, AForgedRevocationListDoesNotDisplaceTheAuthoritysList) {
  Authority a;
  const TPKIHandle store = CreateStore("PKIKeyring.psi");
  Import(store, tsltest::ToDER(a.root.get()));
  const X509Ptr good = a.Leaf("Night Nurse:907");
  Import(store, tsltest::ToDER(good.get()));
  ImportCRL(store, a.CRL(-3600));
  const auto goodInStore = Find(store, {{"Subject", "*CN=Night Nurse:907"}});
  ASSERT_EQ(goodInStore.size(), 1u);
  ASSERT_EQ(FailedChecks(store, goodInStore[0]), std::vector<std::string>{});

  // Dated far ahead, under the authority's name, signed by a stranger's key.
  const long years = 365L * 86400;
  EXPECT_NE(Raised([&] { ImportCRL(store, a.CRL(20 * years, 21 * years, a.strangerKey.get())); }).first, "none")
      << "a list the authority did not sign was taken";
  EXPECT_EQ(FailedChecks(store, goodInStore[0]), std::vector<std::string>{}) << "the forged list stands for the authority";
  // The authority's own next list.
  ImportCRL(store, a.CRL(-60));
  EXPECT_EQ(FailedChecks(store, goodInStore[0]), std::vector<std::string>{});
  const TPKIHandle reopened = OpenStore("PKIKeyring.psi");
  const auto goodReopened = Find(reopened, {{"Subject", "*CN=Night Nurse:907"}});
  ASSERT_EQ(goodReopened.size(), 1u);
  EXPECT_EQ(FailedChecks(reopened, goodReopened[0]), std::vector<std::string>{}) << "the file keeps the forged list";
  EXPECT_EQ(Find(reopened, {}, true).size(), 1u);
}

// A list that arrives before its authority is kept aside; it never blocks
// the authority's own list, whatever the dates.
TEST_F(SharedStore, AListKeptBeforeItsAuthorityGivesWayToTheAuthoritysOwn) {
  Authority a;
  const long years = 365L * 86400;
  struct Row {
    const char* name;
    std::string early;  // imported before the authority
  };
  const std::vector<Row> rows = {
      {"a forged list dated ahead", a.CRL(20 * years, 21 * years, a.strangerKey.get())},
      {"the authority's own list, dated ahead", a.CRL(60, 7L * 86400)},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TPKIHandle store = CreateStore("early" + std::to_string(++n) + ".psi");
    ImportCRL(store, row.early);
    Import(store, tsltest::ToDER(a.root.get()));
    const X509Ptr good = a.Leaf("Night Nurse:907");
    Import(store, tsltest::ToDER(good.get()));
    ImportCRL(store, a.CRL(-60));
    const auto found = Find(store, {{"Subject", "*CN=Night Nurse:907"}});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(FailedChecks(store, found[0]), std::vector<std::string>{});
  }
}

// What another instance writes counts in this one's next check and search,
// not only in its next write: a revocation list imported there ends trust
// here at once, and a certificate removed there is no longer found (nor
// encrypted to) here.
TEST_F(SharedStore, AnotherInstancesRevocationAndRemovalCountInThisOnesReads) {
  Authority a;
  const X509Ptr nurse = a.Leaf("Night Nurse:907", 907);
  const X509Ptr locum = a.Leaf("Old Locum:11", 11);
  const TPKIHandle mine = CreateStore("PKIKeyring.psi");
  Import(mine, tsltest::ToDER(a.root.get()));
  Import(mine, tsltest::ToDER(nurse.get()));
  Import(mine, tsltest::ToDER(locum.get()));
  ImportCRL(mine, a.CRL(-3600));
  const auto held = Find(mine, {{"Subject", "*CN=Night Nurse:907"}});
  ASSERT_EQ(held.size(), 1u);
  ASSERT_EQ(FailedChecks(mine, held[0]), std::vector<std::string>{}) << "control: trusted before the revocation";
  ASSERT_EQ(Count(mine, "Old Locum:11"), 1u);

  // The other instance takes the authority's next list, which revokes the
  // nurse, and removes the locum.
  const std::string revoking =
      tsltest::ToDER(tsltest::MakeCRL(a.root.get(), a.rootKey.get(), {907}, -60).get());
  InChild([&] {
    const TPKIHandle opening = api_.PsiOpenStore(session_, Path("PKIKeyring.psi"));
    const TPKIHandle other = api_.PsiGetStore(opening);
    api_.PsiImportCRL(other, revoking);
    const TPKIHandle list = api_.PsiNewList();
    api_.PsiAdd(list, api_.PsiNewAttribute("Subject", "*CN=Old Locum:11"));
    const TPKIHandle it = api_.PsiGetIterator(api_.PsiGetCertificates(api_.PsiFindCertificates(other, list)));
    if (!api_.PsiHasNext(it)) throw std::runtime_error("not found");
    api_.PsiRemove(other, api_.PsiNext(it));
  });

  const std::vector<std::string> failed = FailedChecks(mine, held[0]);
  EXPECT_TRUE(failed.size() == 1 && failed[0].rfind("Revoked:", 0) == 0)
      << "a certificate the store's file lists as revoked is still trusted by the instance open since before";
  EXPECT_EQ(Count(mine, "Old Locum:11"), 0u)
      << "a certificate removed from the store's file is still found by the instance open since before";
  EXPECT_EQ(Find(mine, {}, true).size(), 1u);
}

// A key store reached through a symbolic link (the data directory's
// "PKIKeyring.psi" naming a file kept elsewhere): a change is written to
// the file the link names, the link stays, and an instance that opened the
// store by the file's own name takes the same lock.
TEST_F(SharedStore, AStoreThroughALinkChangesTheFileItNamesUnderThatFilesLock) {
  Authority a;
  const X509Ptr nurse = a.Leaf("Night Nurse:907", 907);
  std::filesystem::create_directory(Path("vault"));
  const TPKIHandle direct = CreateStore("vault/keys.psi");
  ASSERT_EQ(::symlink(Path("vault/keys.psi").c_str(), Path("PKIKeyring.psi").c_str()), 0);
  const TPKIHandle linked = OpenStore("PKIKeyring.psi");

  Import(linked, tsltest::ToDER(a.root.get()));
  struct stat st {};
  ASSERT_EQ(::lstat(Path("PKIKeyring.psi").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file of its own";
  EXPECT_EQ(Find(OpenStore("vault/keys.psi"), {}).size(), 1u) << "the file the link names did not get the change";
  Import(direct, tsltest::ToDER(nurse.get()));
  EXPECT_EQ(Find(OpenStore("PKIKeyring.psi"), {}).size(), 2u) << "the store read through the link lost a change";
  EXPECT_EQ(Find(linked, {}).size(), 2u);

  // While an instance that named the file itself holds its lock, a change
  // through the link waits for it.
  const int lock = ::open(Path("vault/keys.psi.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const TPKIHandle opening = api_.PsiOpenStore(session_, Path("PKIKeyring.psi"));
    const TPKIHandle other = api_.PsiGetStore(opening);
    const TPKIHandle removed = api_.PsiRemove(other, Find(other, {{"Subject", "*CN=Night Nurse:907"}})[0]);
    ::_exit(api_.PsiIsCallSuccessful(removed) ? 0 : 2);
  }
  struct TReap {
    pid_t pid;
    ~TReap() {
      if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    }
  } reap{child};
  ::usleep(300000);
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << "the change through the link did not wait for the file's lock";
  ::flock(lock, LOCK_UN);
  ::close(lock);
  if (::waitpid(child, &status, 0) == child) {
    reap.pid = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other instance failed";
  }
  EXPECT_EQ(Count(direct, "Night Nurse:907"), 0u);
}

}  // namespace
}  // namespace pkitest
