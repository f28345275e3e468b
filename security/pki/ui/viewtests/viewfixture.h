#pragma once
// The key store view's tests: the real toolkit module over a key store of
// the test's own in the throw-away data directory, a certificate hierarchy
// of the test kit (the kit's root, two authorities below it, signing and
// encryption certificates with and without their keys, the authorities'
// revocation lists expired), a slapd on 127.0.0.1 publishing fresh lists,
// softhsm2 tokens on request, and message boxes answered from a script.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QFileDialog>
#include <QLineEdit>
#include <deque>
#include <string>
#include <vector>

#include "framework/core/base64.h"
#include "framework/core/framework.h"
#include "framework/core/strutils.h"
#include "framework/net/tests/testpki.h"
#include "framework/settings/storeintf.h"
#include "framework/ui/messagebox.h"
#include "framework/ui/tests/uitesting.h"
#include "platform/dialogs.h"
#include "platform/resources.h"
#include "security/pki/directory/tests/slapdfixture.h"
#include "security/pki/key_manager/pki.h"
#include "security/pki/toolkit/interfacetests/softhsm.h"
#include "security/pki/toolkit/pkiobjects.h"
#include "security/pki/ui/register.h"

namespace pkiview {

using tsltest::KeyPtr;
using tsltest::X509Ptr;

inline KeyPtr Key(int n) { return tsltest::TestKey("ec", n, PKI_TEST_KEYS); }
inline Ref<IebStorage> Settings() { return GetFramework()->GetGlobalStorage(); }
inline std::string DataDir() { return GetFramework()->GetMainDir(); }

inline X509Ptr FromDER(const std::string& der) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
  return X509Ptr(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
}

// The hierarchy: "Test HIC CA" (the kit's) > "View Sub CA" > "View Leaf CA" > the parties.
struct TKit {
  X509Ptr root, sub, leaf;
  KeyPtr rootKey, subKey, leafKey, ownKey, otherKey;
  std::string subDER, leafDER;
  std::string expiredSubCRL, expiredLeafCRL, freshSubCRL, freshLeafCRL;
  std::string nurseP12, nurseEncP12;  // own keys, password "p12"
  std::string clerk, clerkEnc;        // another party's certificates

  std::string Party(const std::string& cn, const std::string& usage, EVP_PKEY* key) const {
    return tsltest::ToDER(
        tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"CN", cn}}, .keyUsage = usage}, key, leaf.get(),
                                 leafKey.get())
            .get());
  }
  std::string OwnP12(const std::string& cn, const std::string& usage, const char* password) const {
    X509Ptr cert = tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"CN", cn}}, .keyUsage = usage}, ownKey.get(),
                                            leaf.get(), leafKey.get());
    return tsltest::MakeP12(cert.get(), ownKey.get(), password);
  }
};

inline const TKit& Kit() {
  static const TKit kit = [] {
    TKit k;
    k.rootKey = Key(0);
    k.subKey = Key(2);
    k.leafKey = Key(3);
    k.ownKey = Key(4);
    k.otherKey = Key(5);
    k.root = FromDER(ldaptest::TestKit().caCert);
    k.sub = tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"CN", "View Sub CA"}}, .ca = true}, k.subKey.get(),
                                     k.root.get(), k.rootKey.get());
    k.leaf = tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"CN", "View Leaf CA"}}, .ca = true},
                                      k.leafKey.get(), k.sub.get(), k.subKey.get());
    k.subDER = tsltest::ToDER(k.sub.get());
    k.leafDER = tsltest::ToDER(k.leaf.get());
    // Expired a day ago; the directory's were made after them and are current.
    k.expiredSubCRL = tsltest::ToDER(tsltest::MakeCRL(k.sub.get(), k.subKey.get(), {}, -3L * 86400, -86400).get());
    k.expiredLeafCRL =
        tsltest::ToDER(tsltest::MakeCRL(k.leaf.get(), k.leafKey.get(), {}, -3L * 86400, -86400).get());
    k.freshSubCRL = tsltest::ToDER(tsltest::MakeCRL(k.sub.get(), k.subKey.get(), {}).get());
    k.freshLeafCRL = tsltest::ToDER(tsltest::MakeCRL(k.leaf.get(), k.leafKey.get(), {}).get());
    k.nurseP12 = k.OwnP12("Night Nurse", "digitalSignature", "p12");
    k.nurseEncP12 = k.OwnP12("Night Nurse Enc", "keyEncipherment", "p12");
    k.clerk = k.Party("Ward Clerk", "digitalSignature", k.otherKey.get());
    k.clerkEnc = k.Party("Ward Clerk Enc", "keyEncipherment", k.otherKey.get());
    return k;
  }();
  return kit;
}

// The two authorities with their current lists, for the directory.
inline std::string AuthorityLdif() {
  std::string text;
  for (const auto& [cn, der, crl] : {std::tuple{"View Sub CA", Kit().subDER, Kit().freshSubCRL},
                                     std::tuple{"View Leaf CA", Kit().leafDER, Kit().freshLeafCRL}}) {
    text += std::string("dn: cn=") + cn + ",c=au\nobjectClass: organizationalRole\nobjectClass: certificationAuthority\n" +
            "cn: " + cn + "\ncACertificate;binary:: " + Base64Encode(der) +
            "\nauthorityRevocationList;binary:: " + Base64Encode(crl) +
            "\ncertificateRevocationList;binary:: " + Base64Encode(crl) + "\n\n";
  }
  return text;
}

// The kit's root and its list as the roots the store installs.
inline void RegisterRoots() {
  static bool done = [] {
    static std::deque<std::string> kept;
    auto keep = [](const std::string& type, const std::string& name, const std::string& bytes) {
      kept.push_back(bytes);
      platform::RegisterResource(type, name, reinterpret_cast<const unsigned char*>(kept.back().data()),
                                 kept.back().size());
    };
    keep("CERTIFICATE", "CERT_TEST_HIC_CA", ldaptest::TestKit().caCert);
    keep("CERTREVLIST", "CRL_TEST_HIC_CA", ldaptest::TestKit().caCRL);
    SetDefaultRootAuthorities({{"Test HIC CA", "CERT_TEST_HIC_CA", "CRL_TEST_HIC_CA"}});
    return true;
  }();
  (void)done;
}

// One message box shown: caption, text and flags.
struct TShown {
  std::string caption, text;
  uint32_t flags;
};

class ViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new ldaptest::Slapd(AuthorityLdif()); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    App();
    ASSERT_EQ(softhsmtest::SoftHsmSetup(), "");
    RegisterRoots();
    ReleasePKI();
    SetPKIClock(nullptr);
    Settings()->EraseSection("PKI");
    Settings()->WriteString("PKI", "TOOLKIT", PSICORE_MODULE);
    Settings()->WriteString("PKI", "IKEY MODULE", "");
    Settings()->WriteString("PKI", "AET MODULE", "");
    Settings()->WriteString("PKI", "LDAPSERVER", "127.0.0.1");
    Settings()->WriteInteger("PKI", "LDAPPORT", server_->Port());
    for (const char* name : {"PKIKeyring.psi", "PKITokenMap.txt"}) std::remove((DataDir() + name).c_str());
    SetMessageBoxHook([this](const std::string& text, const std::string& caption, uint32_t flags) -> int32_t {
      shown_.push_back({caption, text, flags});
      if (answers_.empty()) return (flags & 0xF) == MB_YESNO ? IDNO : IDOK;
      const int32_t answer = answers_.front();
      answers_.pop_front();
      return answer;
    });
  }
  void TearDown() override {
    SetMessageBoxHook(QtMessageBox);
    RegisterSecurityPKIUi();  // the dialogs' prompts again
    SetPKIClock(nullptr);
    ReleasePKI();
  }

  // The store of the tests: the kit's authorities, own keys and another party's certificates.
  static void FillStore(bool expiredLists = true) {
    Ref<IPKI> pki = GetPKI();
    pki->ImportCertificate(Kit().subDER);
    pki->ImportCertificate(Kit().leafDER);
    if (expiredLists) {
      pki->ImportCRL(Kit().expiredSubCRL);
      pki->ImportCRL(Kit().expiredLeafCRL);
    }
    pki->ImportP12(Kit().nurseP12, "p12");
    pki->ImportP12(Kit().nurseEncP12, "p12");
    pki->ImportCertificate(Kit().clerk);
    pki->ImportCertificate(Kit().clerkEnc);
  }

  // Prompts answered from a list, in order; an answer "cancel" cancels.
  void AnswerPrompts(std::vector<std::string> answers) {
    prompts_.clear();
    auto queue = std::make_shared<std::deque<std::string>>(answers.begin(), answers.end());
    SetPKIPassphrasePrompt([this, queue](const std::string& prompt, std::string& answer) {
      prompts_.push_back(prompt);
      if (queue->empty() || queue->front() == "cancel") {
        if (!queue->empty()) queue->pop_front();
        return false;
      }
      answer = queue->front();
      queue->pop_front();
      return true;
    });
  }

  // The next file dialog answers path.
  static void ChooseFile(const std::string& path) {
    WhenModal([path](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr) << "no file dialog";
      // The file name typed: a dialog used before keeps its last selection otherwise.
      dialog->selectFile(QString::fromStdString(path));
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setText(QString::fromStdString(path));
      QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
  }

  static std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = DataDir() + name;
    SaveStringToFile(path, bytes);
    return path;
  }

  // The texts of a node's children, column 0.
  static std::vector<std::string> Children(const QAbstractItemModel& model, const QModelIndex& parent) {
    std::vector<std::string> texts;
    for (int i = 0; i < model.rowCount(parent); ++i)
      texts.push_back(model.index(i, 0, parent).data().toString().toStdString());
    return texts;
  }

  static ldaptest::Slapd* server_;
  std::vector<TShown> shown_;
  std::deque<int32_t> answers_;
  std::vector<std::string> prompts_;
};
inline ldaptest::Slapd* ViewTest::server_ = nullptr;

}  // namespace pkiview
