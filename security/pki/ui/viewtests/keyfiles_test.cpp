// Key files through the key store view. An exported private key is readable
// by its owner alone, whatever the process's file-creation mask, as
// openssl's own "pkcs12 -export" writes it. A key file's root authority
// becomes a root of the store only when the user, asked by name, says so.
#include <sys/stat.h>

#include <QAction>
#include <QTreeView>

#include "security/pki/ui/pkiview.h"
#include "security/pki/ui/viewtests/viewfixture.h"

namespace pkiview {
namespace {

QModelIndex Named(const TPKITreeModel& model, int category, const std::string& name) {
  const QModelIndex parent = model.CategoryIndex(category);
  for (int i = 0; i < model.rowCount(parent); ++i)
    if (model.index(i, 0, parent).data().toString().toStdString().rfind(name, 0) == 0) return model.index(i, 0, parent);
  return {};
}

// The usual desktop mask while it lives, the process's own again after.
struct TMask {
  explicit TMask(mode_t mask) : previous(::umask(mask)) {}
  ~TMask() { ::umask(previous); }
  mode_t previous;
};

// Files the test writes into the data directory, removed after it.
struct TFiles {
  std::vector<std::string> names;
  ~TFiles() {
    for (const std::string& name : names) std::remove(name.c_str());
  }
};

using KeyFiles = ViewTest;

TEST_F(KeyFiles, AnExportedPrivateKeyIsReadableByItsOwnerAlone) {
  const TMask mask(022);
  TFiles files;
  FillStore();
  TfrmPKIView view;
  TPKITreeModel& model = *view.Model;
  view.vtvPKI->expand(model.CategoryIndex(pkcSigning));
  view.Select(Named(model, pkcSigning, "Night Nurse"));
  struct Row {
    const char* name;
    std::string password;  // as typed; "\"\"" is the empty password
  };
  const std::vector<Row> rows = {{"with a password", "export pass"}, {"with the empty password", "\"\""}};
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string file = DataDir() + "nurse" + std::to_string(++n) + ".P12";
    files.names.push_back(file);
    std::remove(file.c_str());
    ChooseFile(file);
    AnswerPrompts({row.password});
    view.actP12Export->trigger();
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0) << "nothing was exported";
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the exported private key has mode " << std::oct << (st.st_mode & 0777)
                                        << ": other users of the machine can read it";
    EXPECT_GT(st.st_size, 3) << "the key file was not written";
  }
}

TEST_F(KeyFiles, AKeyFilesRootIsTrustedOnlyWhenTheUserSaysSo) {
  TFiles files;
  FillStore(false);
  const KeyPtr rootKey = Key(20), key = Key(21);
  const X509Ptr root = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"CN", "Key File Root"}}, .ca = true, .keyUsage = "keyCertSign,cRLSign"},
      rootKey.get());
  const X509Ptr own = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"CN", "Locum"}}, .keyUsage = "digitalSignature", .notAfter = 400L * 86400}, key.get(),
      root.get(), rootKey.get());
  const std::string p12 = Write("locum.p12", tsltest::MakeP12(own.get(), key.get(), "p12", {root.get()}));
  files.names.push_back(p12);
  TfrmPKIView view;
  struct Row {
    const char* name;
    int32_t answer;
    bool trusted;
  };
  for (const Row& row : std::vector<Row>{{"the user says no", IDNO, false}, {"the user says yes", IDYES, true}}) {
    SCOPED_TRACE(row.name);
    shown_.clear();
    answers_ = {row.answer};
    AnswerPrompts({"p12"});
    ChooseFile(p12);
    view.actImport->trigger();
    ASSERT_EQ(shown_.size(), 1u) << "one question, for the one root";
    EXPECT_NE(shown_[0].text.find("C=AU, CN=Key File Root"), std::string::npos) << shown_[0].text;
    EXPECT_EQ(shown_[0].flags & 0xF, static_cast<uint32_t>(MB_YESNO));
    Ref<IPKICertificate> locum, found;
    ASSERT_TRUE(view.PKI1.FindCertificate("Locum", pkiSigningCertificates, locum)) << "the key came in";
    EXPECT_EQ(view.PKI1.FindCertificate("Key File Root", pkiAuthorityCertificates, found), row.trusted);
    Ref<IPKICertificateVerification> verification = view.PKI1.VerifyCertificate(locum);
    bool chain = false;
    for (int32_t i = 0; i < verification->Count(); ++i)
      if (verification->GetCode(i) == pkiCheckChain) chain = verification->GetPassed(i);
    EXPECT_EQ(chain, row.trusted) << "the key file's chain ends at a root of the store";
  }
  // Asked again with the root in the store: nothing to ask.
  shown_.clear();
  AnswerPrompts({"p12"});
  ChooseFile(p12);
  view.actImport->trigger();
  EXPECT_TRUE(shown_.empty());

  // Another file's root of the same name but another key: the question says
  // that the store holds a root of that name, which this one is not.
  const KeyPtr otherRootKey = Key(22), otherKey = Key(23);
  const X509Ptr namesake = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"CN", "Key File Root"}}, .ca = true, .keyUsage = "keyCertSign,cRLSign"},
      otherRootKey.get());
  const X509Ptr other = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"CN", "Locum Two"}}, .keyUsage = "digitalSignature", .notAfter = 400L * 86400},
      otherKey.get(), namesake.get(), otherRootKey.get());
  const std::string otherP12 =
      Write("locum2.p12", tsltest::MakeP12(other.get(), otherKey.get(), "p12", {namesake.get()}));
  files.names.push_back(otherP12);
  Ref<IPKICertificate> held;
  ASSERT_TRUE(view.PKI1.FindCertificate("Key File Root", pkiAuthorityCertificates, held));
  AnswerPrompts({"p12"});
  ChooseFile(otherP12);
  view.actImport->trigger();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_NE(shown_[0].text.find("The key store already holds another root of that name (SHA-1 fingerprint " +
                                held->GetSHA1Fingerprint() + "): this one is not it."),
            std::string::npos)
      << shown_[0].text;
}

}  // namespace
}  // namespace pkiview
