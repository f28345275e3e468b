// The PKI configuration pages as the editor makes them: registered by class
// name, the load and save mappings of "PKI Setup" (the signing scheme, the
// hash, nothing written without a change), the options page's values, the
// key store view opened by Edit Keyring, the directory refresh, the options
// page opened from the set-up page, help, and the toolkit missing.
// Pictures of both pages are saved in the build folder's "screenshots".
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "config/ui/configforms.h"
#include "framework/app/framework.h"
#include "framework/settings/tests/temp_store.h"
#include "security/pki/ui/pkisetup.h"
#include "security/pki/ui/pkiview.h"
#include "security/pki/ui/viewtests/viewfixture.h"

namespace pkiview {
namespace {

void Shot(QWidget& widget, const std::string& name) {
  QDir().mkpath(SCREENSHOT_DIR);
  QApplication::processEvents();
  widget.grab().save(QString(SCREENSHOT_DIR) + "/" + QString::fromStdString(name) + ".png");
}

// A page made and set up the way the editor does it.
template <class P>
struct TPageHost {
  explicit TPageHost(const char* className, Ref<IFramework> framework = GetFramework()) : controller(nullptr) {
    widget.reset(CreateConfigPage(className));
    page = dynamic_cast<P*>(widget.get());
    if (!page) return;
    controller.HelpButton = &help;
    page->SetFramework(framework);
    page->SetController(&controller);
    page->SetData(nullptr);
  }
  bool Listed() const {
    for (QWidget* w : controller.ModifiedFrames())
      if (w == widget.get()) return true;
    return false;
  }
  QPushButton help;
  TConfigController controller;
  std::unique_ptr<QWidget> widget;
  P* page = nullptr;
};

class Frames : public ViewTest {
 protected:
  // The settings as another run would read them.
  static void Reread() { ReleasePKI(); }
};

TEST_F(Frames, SetupLoadsAndSavesItsMappings) {
  struct Case {
    int signature, hash;
    std::string scheme;  // shown
    bool useHash;
    std::string hashShown;
  };
  const std::vector<Case> cases = {
      {1, 3, "Quendrix V1", true, "MD5 Hash"},  {2, 4, "Quendrix V2", true, "SHA1 Hash"},
      {5, 0, "Australian Standard", false, ""}, {3, 7, "Quendrix V1", true, "MD5 Hash"},
  };
  for (const Case& c : cases) {
    Settings()->WriteInteger("PKI", "DEFAULT SIGNATURE", c.signature);
    Settings()->WriteInteger("PKI", "DEFAULT HASH", c.hash);
    Settings()->WriteString("PKI", "DEFAULT KEY", "Night Nurse");
    Reread();
    TPageHost<TFrPKISetup> host(kPKISetupFrame);
    ASSERT_NE(host.page, nullptr);
    TFrPKISetup& page = *host.page;
    EXPECT_EQ(page.rgSigning->ItemText(), c.scheme) << c.signature;
    EXPECT_EQ(page.cbxHash->isChecked(), c.useHash) << c.hash;
    if (!c.hashShown.empty()) {
      EXPECT_EQ(page.rgHash->ItemText(), c.hashShown) << c.hash;
    }
    EXPECT_TRUE(page.cbPKIAvailable->isChecked());
    EXPECT_EQ(page.edKeyring->text().toStdString(), DataDir() + "PKIKeyring.psi");
    EXPECT_EQ(page.edDefaultKeyName->text(), "Night Nurse");
    EXPECT_TRUE(page.edDefaultKeyName->isReadOnly());
    EXPECT_FALSE(page.Modified());
  }

  // DefaultSignature 3 shows V1 and, once changed and saved, writes 1;
  // hash 0 unchecked, checked with SHA1 saves 4.
  Settings()->WriteInteger("PKI", "DEFAULT SIGNATURE", 3);
  Settings()->WriteInteger("PKI", "DEFAULT HASH", 0);
  Reread();
  TPageHost<TFrPKISetup> host(kPKISetupFrame);
  TFrPKISetup& page = *host.page;
  page.Save();  // no change: nothing written
  EXPECT_EQ(Settings()->ReadInteger("PKI", "DEFAULT SIGNATURE", -1), 3);
  EXPECT_FALSE(host.Listed());
  page.cbxHash->click();
  EXPECT_TRUE(page.Modified());
  EXPECT_TRUE(host.Listed()) << "the editor's Apply is enabled";
  page.rgHash->Item(1)->click();
  page.cbxSign->click();
  Settings()->WriteString("PKI", "DEFAULT KEY", "Changed Elsewhere");
  page.Save();
  EXPECT_FALSE(page.Modified());
  EXPECT_FALSE(host.Listed());
  EXPECT_EQ(Settings()->ReadInteger("PKI", "DEFAULT SIGNATURE", -1), 1);
  EXPECT_EQ(Settings()->ReadInteger("PKI", "DEFAULT HASH", -1), 4);
  EXPECT_TRUE(Settings()->ReadBool("PKI", "SIGN MESSAGES", false));
  EXPECT_EQ(Settings()->ReadString("PKI", "DEFAULT KEY", ""), "Night Nurse") << "the page writes the settings object's key";
  page.resize(520, 360);
  Shot(page, "pkisetup_frame");
}

TEST_F(Frames, OptionsAreTheFourValuesOfTheProcessWideSettings) {
  TPageHost<TframePKIConfigOptions> host(kPKIOptionsFrame);
  ASSERT_NE(host.page, nullptr);
  TframePKIConfigOptions& page = *host.page;
  std::vector<std::string> captions;
  for (QCheckBox* box : page.Items) captions.push_back(box->text().toStdString());
  EXPECT_EQ(captions, (std::vector<std::string>{"Allow Expired CRL", "Allow No CRL", "Allow Expired Certificates",
                                                "Disable Chain Checking"}));
  EXPECT_EQ(page.chklOptions->title(), "Options");
  // The defaults: expired certificates allowed.
  EXPECT_EQ(std::vector<bool>({page.Items[0]->isChecked(), page.Items[1]->isChecked(), page.Items[2]->isChecked(),
                               page.Items[3]->isChecked()}),
            std::vector<bool>({false, false, true, false}));
  page.Save();
  EXPECT_FALSE(Settings()->ValueExists("PKI", "OPTIONS_DISABLE_CHAIN_CHECKING")) << "no change writes nothing";
  page.Items[2]->click();
  page.Items[1]->click();
  page.Items[3]->click();
  EXPECT_TRUE(host.Listed());
  page.Save();
  EXPECT_EQ(GetPKIConfig()->GetOptions(), 9);
  EXPECT_TRUE(Settings()->ReadBool("PKI", "OPTIONS_DISABLE_CHAIN_CHECKING", false));
  EXPECT_FALSE(Settings()->ReadBool("PKI", "OPTIONS_ALLOW_EXPIRED_CERTS", true));
  EXPECT_FALSE(Settings()->ReadBool("PKI", "OPTIONS_ALLOW_EXPIRED_CRL", true));
  EXPECT_EQ(Ref<IPKIConfig>(new TPKIConfig)->GetOptions(), 1) << "allow no CRL lives only in memory";
  page.resize(340, 220);
  Shot(page, "pkioptions_frame");

  // Help is a message; the editor's help button goes off when shown.
  page.Help();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, "Sorry no help is available.");
  page.Activate();
  EXPECT_FALSE(host.help.isEnabled());
}

TEST_F(Frames, EditKeyringRefreshAndOptions) {
  FillStore();
  TPageHost<TFrPKISetup> host(kPKISetupFrame);
  TFrPKISetup& page = *host.page;
  EXPECT_TRUE(page.actEditKeyring->isEnabled());
  EXPECT_TRUE(page.btnKeyring->isEnabled());
  EXPECT_EQ(page.btnKeyring->text(), "&Edit Keyring");
  EXPECT_EQ(page.ebButton1->text(), "LDAP Refresh");
  EXPECT_EQ(page.ebButton2->text(), "&Options");

  // The view opens on the store; a default key chosen there shows on return.
  std::string title;
  WhenModal([&](QWidget* modal) {
    auto* view = dynamic_cast<TfrmPKIView*>(modal);
    ASSERT_NE(view, nullptr) << "no key store view";
    title = view->windowTitle().toStdString();
    view->Select(view->Model->index(0, 0, view->Model->CategoryIndex(pkcSigning)));
    view->actSetasDefault->trigger();
    view->actOK->trigger();
  });
  page.btnKeyring->click();
  EXPECT_EQ(title, "PKI Key Manager");
  EXPECT_EQ(page.edDefaultKeyName->text(), "Night Nurse");
  EXPECT_TRUE(shown_.empty()) << shown_.front().text;

  // Ward Clerk is nowhere in the directory: nothing refreshed.
  page.ebButton1->click();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, "0 Certificates were refreshed");

  // Options: the editor's property form over the options page.
  bool optionsShown = false;
  std::string caption;
  WhenModal([&](QWidget* modal) {
    caption = modal->windowTitle().toStdString();
    // The page class has no meta-object of its own, so findChild<> cannot tell it.
    for (QWidget* child : modal->findChildren<QWidget*>())
      optionsShown = optionsShown || dynamic_cast<TframePKIConfigOptions*>(child) != nullptr;
    if (auto* form = dynamic_cast<QDialog*>(modal)) form->reject();
  });
  page.ebButton2->click();
  EXPECT_TRUE(optionsShown);
  EXPECT_EQ(caption, "Edit Property");
}

// A keyring file typed into the field is the user's answer, as a click on a
// box is: the page is listed as changed (Apply), its save (OK) writes it,
// the process's open store becomes that one, and Edit Keyring opens the
// store the field names and leaves the field as typed.
TEST_F(Frames, ATypedKeyringFileIsSavedOpenedAndEdited) {
  // The site's store, filled, under a name of its own; the default one open.
  FillStore();
  ReleasePKI();
  const std::string site = DataDir() + "site.psi";
  ASSERT_EQ(std::rename((DataDir() + "PKIKeyring.psi").c_str(), site.c_str()), 0);
  Ref<IPKICertificate> held;
  EXPECT_FALSE(GetPKI()->FindCertificate("Night Nurse", pkiSigningCertificates, held)) << "control: a new store";
  auto type = [](TFrPKISetup& page, const std::string& path) {
    page.edKeyring->setFocus();
    page.edKeyring->selectAll();
    QTest::keyClick(page.edKeyring, Qt::Key_Delete);
    QTest::keyClicks(page.edKeyring, QString::fromStdString(path));
    ASSERT_EQ(page.edKeyring->text().toStdString(), path);
  };
  {
    TPageHost<TFrPKISetup> host(kPKISetupFrame);
    ASSERT_NE(host.page, nullptr);
    type(*host.page, site);
    EXPECT_TRUE(host.page->Modified() && host.Listed()) << "typing the keyring file left the page unchanged";
    host.page->Save();  // what OK and Apply do for a listed page
    EXPECT_EQ(Settings()->ReadString("PKI", "KEYRING", ""), site);
    EXPECT_TRUE(GetPKI()->FindCertificate("Night Nurse", pkiSigningCertificates, held))
        << "the program went on with the store it had open";
  }

  // Edit Keyring with the file typed and not saved: the view over that store.
  Settings()->EraseSection("PKI");
  Settings()->WriteString("PKI", "TOOLKIT", PSICORE_MODULE);
  Settings()->WriteString("PKI", "IKEY MODULE", "");
  Settings()->WriteString("PKI", "AET MODULE", "");
  ReleasePKI();
  TPageHost<TFrPKISetup> host(kPKISetupFrame);
  ASSERT_NE(host.page, nullptr);
  type(*host.page, site);
  ASSERT_TRUE(host.page->btnKeyring->isEnabled());
  std::string opened;
  std::vector<std::string> signing;
  WhenModal([&](QWidget* modal) {
    opened = GetPKIConfig()->GetKeyringFile();
    auto* view = dynamic_cast<TfrmPKIView*>(modal);
    ASSERT_NE(view, nullptr) << "no key store view";
    signing = Children(*view->Model, view->Model->CategoryIndex(pkcSigning));
    view->reject();
  });
  host.page->btnKeyring->click();
  EXPECT_EQ(opened, site);
  EXPECT_FALSE(signing.empty()) << "the view shows no signing certificate of the site's store";
  EXPECT_EQ(host.page->edKeyring->text().toStdString(), site);
  EXPECT_TRUE(shown_.empty()) << shown_.front().text;
}

TEST_F(Frames, WithoutTheToolkitTheKeyringAndRefreshAreOff) {
  Settings()->WriteString("PKI", "TOOLKIT", "/nonexistent/libpsicore.so");
  TPageHost<TFrPKISetup> host(kPKISetupFrame);
  TFrPKISetup& page = *host.page;
  EXPECT_FALSE(page.cbPKIAvailable->isChecked());
  EXPECT_FALSE(page.actEditKeyring->isEnabled());
  EXPECT_FALSE(page.actRefresh->isEnabled());
  EXPECT_FALSE(page.btnKeyring->isEnabled());
  EXPECT_TRUE(page.actOptions->isEnabled());
  Settings()->WriteString("PKI", "TOOLKIT", PSICORE_MODULE);
  page.Reload();
  EXPECT_TRUE(page.actRefresh->isEnabled());
  page.edKeyring->clear();
  EXPECT_FALSE(page.actEditKeyring->isEnabled()) << "no file, no key store view";
}

TEST_F(Frames, AnotherFrameworksSetupHasItsOwnSettingsButOptionsAreProcessWide) {
  const std::string otherDir = testing_settings::TempDataDirectory() + "other_site/";
  std::filesystem::create_directories(otherDir);
  Ref<IFramework> other(new TClientFramework(&GetFrameworkReg(), {"target=" + otherDir + "zudaz.ini"},
                                             otherDir + "pki_view_tests"));
  TPageHost<TFrPKISetup> mine(kPKISetupFrame);
  EXPECT_EQ(&mine.page->Config(), GetPKIConfig().get()) << "the default framework: the process-wide settings";
  TPageHost<TFrPKISetup> theirs(kPKISetupFrame, other);
  EXPECT_NE(&theirs.page->Config(), GetPKIConfig().get());
  EXPECT_EQ(theirs.page->edKeyring->text().toStdString(), otherDir + "PKIKeyring.psi");
  Ref<IFramework> data;
  theirs.page->GetFramework(data);
  EXPECT_EQ(data.get(), other.get());

  TPageHost<TframePKIConfigOptions> options(kPKIOptionsFrame, other);
  options.page->Items[1]->click();
  options.page->Save();
  EXPECT_NE(GetPKIConfig()->GetOptions() & pkiAllowNoCRL, 0) << "the process-wide settings hold it";
}

}  // namespace
}  // namespace pkiview
