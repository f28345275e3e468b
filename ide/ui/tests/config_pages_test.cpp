// Tools > Server Configuration over the program's pages: the editor opens at
// its widest page's size and lays each page over its page area, so that no
// page (Server Setup's fields and Test result among them) is cut. The PKI
// Setup page, opened on its own, fits its form too. The PKI pages as a user
// reaches them from the menu: PKI Setup and, through its Options, PKI
// Options show and save their settings; with the toolkit module, Edit
// Keyring opens the key store view, and from it the directory lookup and
// the pass-phrase change; a keyring file typed into PKI Setup is saved and
// is the store Edit Keyring opens.
// Help tells a page that nothing could open, and never holds the window.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "config/launch/configwiki.h"
#include "config/ui/configeditor.h"
#include "config/ui/configforms.h"
#include "framework/app/framework.h"
#include "framework/settings/storeintf.h"
#include "framework/ui/errorhandler.h"
#include "platform/mainthread.h"
#include "ide/ui/tests/lumorafixture.h"
#include "security/pki/key_manager/pki.h"
#include "security/pki/toolkit/interfacetests/softhsm.h"
#include "security/pki/ui/pkisetup.h"
#include "security/pki/ui/pkiview.h"

namespace {

class ConfigPagesTest : public TLumoraTest {
 protected:
  // Selects the row of caption in the list form; its page, or nullptr when
  // the list has no such row.
  static QWidget* SelectPage(QWidget* form, const std::string& caption, std::vector<std::string>* captions = nullptr) {
    auto* entries = form->findChild<QListWidget*>("ListBox1");
    if (!entries) return nullptr;
    int found = -1;
    for (int row = 0; row < entries->count(); ++row) {
      if (captions) captions->push_back(entries->item(row)->text().toStdString());
      if (entries->item(row)->text().toStdString() == caption) found = row;
    }
    if (found < 0) return nullptr;
    entries->setCurrentRow(found);
    QApplication::processEvents();
    return ShownConfigPage(form);
  }
  // The key store view's road, in a process of its own; the faults found.
  std::string KeyStoreRoadFaults();
  // A keyring file typed into PKI Setup, in a process of its own; the faults found.
  std::string TypedKeyringFaults();

  // Each shown page of the form's area: the page's caption and what is wrong with it.
  static void CheckShownPage(QWidget* area, const std::string& caption, std::vector<std::string>& faults) {
    int shown = 0;
    for (QObject* child : area->children()) {
      auto* page = qobject_cast<QWidget*>(child);
      if (!page || !page->isVisible()) continue;
      ++shown;
      const QSize wanted = page->minimumSizeHint();
      if (!area->rect().contains(page->geometry()) || page->width() < wanted.width() ||
          page->height() < wanted.height())
        faults.push_back(caption + ": page " + std::to_string(page->width()) + "x" + std::to_string(page->height()) +
                         " (needs " + std::to_string(wanted.width()) + "x" + std::to_string(wanted.height()) +
                         ") in an area of " + std::to_string(area->width()) + "x" + std::to_string(area->height()));
    }
    if (shown != 1) faults.push_back(caption + ": " + std::to_string(shown) + " pages shown");
  }
};

TEST_F(ConfigPagesTest, EveryServerConfigurationPageFitsTheEditorsPageArea) {
  RegisterApplicationConfigFrames();  // as the program does once the framework runs
  Open();
  TBoxScript boxes;
  std::vector<std::string> faults;
  int pages = 0;
  QSize opened;
  WhenModal([&](QWidget* form) {
    auto* entries = form->findChild<QListWidget*>("ListBox1");
    QWidget* area = form->findChild<QWidget*>("pnlFrame");
    ASSERT_TRUE(entries && area) << form->objectName().toStdString();
    opened = form->size();
    for (int row = 0; row < entries->count(); ++row) {
      entries->setCurrentRow(row);
      QApplication::processEvents();
      const std::string caption = entries->item(row)->text().toStdString();
      CheckShownPage(area, caption, faults);
      ++pages;
      if (caption == "Server Setup") Screenshot(form, "server_setup");
    }
    EXPECT_GE(entries->viewport()->width(), entries->sizeHintForColumn(0)) << "the pages' captions are cut";
    EXPECT_EQ(form->size(), opened) << "the form grew after it opened: it was not sized to its widest page";
    form->close();
  });
  Act("actServerConfig")->trigger();
  EXPECT_GE(pages, 5);
  EXPECT_TRUE(faults.empty()) << [&] {
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    return all;
  }();
}

TEST_F(ConfigPagesTest, ThePKISetupPageFitsItsOwnForm) {
  TBoxScript boxes;
  std::vector<std::string> faults;
  WhenModal([&](QWidget* form) {
    QApplication::processEvents();
    if (QWidget* area = form->findChild<QWidget*>("TabPanel")) CheckShownPage(area, "PKI Setup", faults);
    else faults.push_back("no page area in " + form->objectName().toStdString());
    Screenshot(form, "pki_setup");
    form->close();
  });
  EditConfigFrame(kPKISetupFrame, "PKI Setup", nullptr, GetFramework());
  EXPECT_TRUE(faults.empty()) << faults.front();
}

// The PKI settings as a test found them, put back when it ends: the
// process-wide settings object's and the settings store's section.
class TPKISettingsKept {
 public:
  TPKISettingsKept()
      : config_(GetPKIConfig()),
        store_(GetFramework()->GetGlobalStorage()),
        keyring_(config_->GetKeyringFile()),
        sign_(config_->GetSignMessages()),
        referrals_(config_->GetSignReferrals()),
        signature_(config_->GetDefaultSignature()),
        hash_(config_->GetDefaultHash()),
        options_(config_->GetOptions()) {
    store_->ReadSectionValues("PKI", section_);
  }
  ~TPKISettingsKept() {
    config_->SetKeyringFile(keyring_);
    config_->SetSignMessages(sign_);
    config_->SetSignReferrals(referrals_);
    config_->SetDefaultSignature(signature_);
    config_->SetDefaultHash(hash_);
    config_->SetOptions(options_);
    store_->EraseSection("PKI");
    for (int32_t i = 0; i < section_.Count(); ++i)
      store_->WriteString("PKI", section_.Names(i), section_.ValueFromIndex(i));
  }
  TPKISettingsKept(const TPKISettingsKept&) = delete;
  TPKISettingsKept& operator=(const TPKISettingsKept&) = delete;

 private:
  Ref<IPKIConfig> config_;
  Ref<IebStorage> store_;
  std::string keyring_;
  bool sign_, referrals_;
  uint8_t signature_, hash_, options_;
  TStringList section_;
};

TEST_F(ConfigPagesTest, ServerConfigurationOpensPKISetupAndItsOptionsWhichShowAndSaveTheirSettings) {
  TPKISettingsKept kept;
  Ref<IPKIConfig> config = GetPKIConfig();
  const std::string keyring = files.File("site.psi");
  config->SetKeyringFile(keyring);
  config->SetSignMessages(false);
  config->SetSignReferrals(true);
  config->SetDefaultSignature(2);
  config->SetDefaultHash(4);
  config->SetOptions(pkiAllowExpiredCRL);
  config->Save();

  RegisterApplicationConfigFrames();  // as the program does once the framework runs
  Open();
  TBoxScript boxes;
  std::vector<std::string> captions, faults;
  std::string optionsTab;
  WhenModal([&](QWidget* form) {
    auto* editor = dynamic_cast<TConfigFormBase*>(form);
    auto* setup = dynamic_cast<TFrPKISetup*>(SelectPage(form, "PKI Setup", &captions));
    if (!editor || !setup) {
      form->close();
      return;
    }
    // What the settings hold, the toolkit module missing in this process.
    const std::string shownKeyring = setup->edKeyring->text().toStdString();
    if (shownKeyring != keyring) faults.push_back("keyring " + shownKeyring);
    if (setup->cbPKIAvailable->isChecked()) faults.push_back("PKI Available checked");
    if (setup->btnKeyring->isEnabled()) faults.push_back("Edit Keyring enabled without the toolkit");
    if (setup->cbxSign->isChecked() || !setup->cbReferrals->isChecked() || !setup->cbxHash->isChecked())
      faults.push_back("the check boxes do not show the settings");
    if (setup->rgSigning->ItemText() != "Quendrix V2" || setup->rgHash->ItemText() != "SHA1 Hash")
      faults.push_back("signing " + setup->rgSigning->ItemText() + ", hash " + setup->rgHash->ItemText());
    if (editor->btnApply()->isEnabled()) faults.push_back("Apply enabled before a change");
    setup->cbxSign->click();
    setup->rgSigning->Item(2)->click();
    if (!editor->btnApply()->isEnabled()) faults.push_back("Apply not enabled by a change");

    // Options opens PKI Options on its own, near the page.
    WhenModal([&](QWidget* modal) {
      auto* tabs = dynamic_cast<TConfigEditForm*>(modal);
      auto* options = dynamic_cast<TframePKIConfigOptions*>(ShownConfigPage(modal));
      if (!tabs || !options) {
        faults.push_back("Options opened " + modal->objectName().toStdString());
        modal->close();
        return;
      }
      optionsTab = tabs->TabControl()->tabText(0).toStdString();
      const bool shown[] = {true, false, false, false};  // Allow Expired CRL only
      for (size_t i = 0; i < options->Items.size(); ++i)
        if (options->Items[i]->isChecked() != shown[i]) faults.push_back("option " + std::to_string(i) + " wrong");
      options->Items[3]->click();  // Disable Chain Checking
      tabs->btnOK()->click();
    });
    setup->ebButton2->click();
    editor->btnOK()->click();
  });
  Act("actServerConfig")->trigger();

  ASSERT_FALSE(captions.empty()) << "Server Configuration did not open";
  ASSERT_TRUE(std::find(captions.begin(), captions.end(), "PKI Setup") != captions.end())
      << "Server Configuration lists " << ::testing::PrintToString(captions) << ": no PKI Setup";
  EXPECT_EQ(optionsTab, "PKI Options");
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  // Written to the settings store: a new settings object reads them.
  Ref<IPKIConfig> saved(new TPKIConfig);
  EXPECT_EQ(saved->GetKeyringFile(), keyring);
  EXPECT_TRUE(saved->GetSignMessages());
  EXPECT_TRUE(saved->GetSignReferrals());
  EXPECT_EQ(saved->GetDefaultSignature(), 5);
  EXPECT_EQ(saved->GetDefaultHash(), 4);
  EXPECT_EQ(saved->GetOptions(), pkiAllowExpiredCRL | pkiDisableChainChecking);
  EXPECT_TRUE(boxes.asked.empty()) << boxes.asked[0].text;
}

std::string ConfigPagesTest::KeyStoreRoadFaults() {
  const std::string tokens = softhsmtest::SoftHsmSetup();
  if (!tokens.empty()) return tokens;
  Ref<IebStorage> store = GetFramework()->GetGlobalStorage();
  store->WriteString("PKI", "TOOLKIT", PSICORE_MODULE);
  store->WriteString("PKI", "IKEY MODULE", SOFTHSM2_MODULE);
  store->WriteString("PKI", "AET MODULE", "");
  store->WriteString("PKI", "KEYRING", files.File("PKIKeyring.psi"));  // made at the first use, not beside the program
  RegisterApplicationConfigFrames();
  Open();
  TBoxScript boxes;
  std::vector<std::string> opened;  // the windows' titles, in order
  std::string faults;
  WhenModal([&](QWidget* form) {
    auto* setup = dynamic_cast<TFrPKISetup*>(SelectPage(form, "PKI Setup"));
    if (!setup) {
      faults += "Server Configuration shows no PKI Setup\n";
      form->close();
      return;
    }
    if (!setup->cbPKIAvailable->isChecked()) faults += "PKI Setup says the toolkit is missing\n";
    WhenModal([&](QWidget* modal) {
      opened.push_back(modal->windowTitle().toStdString());
      auto* view = dynamic_cast<TfrmPKIView*>(modal);
      if (!view) {
        modal->close();
        return;
      }
      TPKITreeModel& model = *view->Model;
      if (!QTest::qWaitFor([&] { return model.rowCount(model.CategoryIndex(pkcTokens)) > 0; }, 5000))
        faults += "the key store view lists no token\n";
      view->Select(model.index(0, 0, model.CategoryIndex(pkcTokens)));
      if (!view->actChangePassword->isVisible()) faults += "no Change Password on a token\n";
      for (QAction* action : {view->actHicLdapImport, view->actChangePassword}) {
        WhenModal([&](QWidget* dialog) {
          opened.push_back(dialog->windowTitle().toStdString());
          dialog->close();
        });
        action->trigger();
      }
      view->close();
    });
    setup->btnKeyring->click();
    form->close();
  });
  Act("actServerConfig")->trigger();
  const std::vector<std::string> expected = {"PKI Key Manager", "HIC Directory Lookup", "Change Passphrase"};
  if (opened != expected) faults += "opened " + ::testing::PrintToString(opened) + "\n";
  for (const TAskedBox& box : boxes.asked) faults += "box: " + box.text + "\n";
  return faults;
}

TEST_F(ConfigPagesTest, EditKeyringOpensTheKeyStoreViewWithItsDirectoryLookupAndPassPhraseChange) {
  // The toolkit module, once loaded, stays loaded: a process of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string faults = KeyStoreRoadFaults();
        std::fprintf(stderr, "%s", faults.c_str());
        window.reset();
        const char* tokens = std::getenv("SOFTHSM2_CONF");
        ExitChildProcess(faults.empty() ? 0 : 1,
                         {settings.Dir(), files.Dir(),
                          tokens ? std::filesystem::path(tokens).parent_path().string() : std::string()});
      },
      ::testing::ExitedWithCode(0), "");
}

// A keyring file typed into PKI Setup, as a user reaches it from the menu:
// Apply comes on, Apply saves it, Edit Keyring opens the store it names
// (made there when missing) and the field keeps it; OK leaves it saved.
std::string ConfigPagesTest::TypedKeyringFaults() {
  Ref<IebStorage> store = GetFramework()->GetGlobalStorage();
  store->WriteString("PKI", "TOOLKIT", PSICORE_MODULE);
  store->WriteString("PKI", "IKEY MODULE", "");
  store->WriteString("PKI", "AET MODULE", "");
  // The store the settings name before, made at the first use: in the test's folder.
  store->WriteString("PKI", "KEYRING", files.File("PKIKeyring.psi"));
  const std::string typed = files.File("site keys.psi");
  RegisterApplicationConfigFrames();
  Open();
  TBoxScript boxes;
  std::string faults, opened;
  WhenModal([&](QWidget* form) {
    auto* editor = dynamic_cast<TConfigFormBase*>(form);
    auto* setup = dynamic_cast<TFrPKISetup*>(SelectPage(form, "PKI Setup"));
    if (!editor || !setup) {
      faults += "Server Configuration shows no PKI Setup\n";
      form->close();
      return;
    }
    if (setup->edKeyring->text().toStdString() == typed) faults += "the field held the file before it was typed\n";
    setup->edKeyring->setFocus();
    setup->edKeyring->selectAll();
    QTest::keyClick(setup->edKeyring, Qt::Key_Delete);
    QTest::keyClicks(setup->edKeyring, QString::fromStdString(typed));
    if (!editor->btnApply()->isEnabled()) faults += "typing the keyring file did not enable Apply\n";
    editor->btnApply()->click();
    if (Ref<IPKIConfig>(new TPKIConfig)->GetKeyringFile() != typed) faults += "Apply did not save the typed file\n";
    WhenModal([&](QWidget* modal) {
      if (dynamic_cast<TfrmPKIView*>(modal)) opened = GetPKIConfig()->GetKeyringFile();
      modal->close();
    });
    setup->btnKeyring->click();
    if (setup->edKeyring->text().toStdString() != typed)
      faults += "after Edit Keyring the field reads " + setup->edKeyring->text().toStdString() + "\n";
    editor->btnOK()->click();
  });
  Act("actServerConfig")->trigger();
  if (opened != typed) faults += "Edit Keyring opened the store " + opened + "\n";
  struct stat made;
  if (::stat(typed.c_str(), &made) != 0) faults += "no store was made at the typed file\n";
  if (Ref<IPKIConfig>(new TPKIConfig)->GetKeyringFile() != typed) faults += "OK did not leave the typed file saved\n";
  for (const TAskedBox& box : boxes.asked) faults += "box: " + box.text + "\n";
  return faults;
}

TEST_F(ConfigPagesTest, AKeyringFileTypedIntoPKISetupIsSavedAndIsTheStoreEditKeyringOpens) {
  // The toolkit module, once loaded, stays loaded: a process of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string faults = TypedKeyringFaults();
        std::fprintf(stderr, "%s", faults.c_str());
        window.reset();
        ExitChildProcess(faults.empty() ? 0 : 1, {settings.Dir(), files.Dir()});
      },
      ::testing::ExitedWithCode(0), "");
}

// Over a stand-in xdg-open first on PATH: one that finds no browser (exit
// 3), told in a box once the window's loop has pumped the main thread's
// queue, and one that runs a browser itself and waits for it, as xdg-open
// does with $BROWSER or a browser not yet running. Help returns at once in
// both.
TEST_F(ConfigPagesTest, HelpTellsAPageNothingOpensAndNeverHoldsTheWindow) {
  RegisterApplicationConfigFrames();
  const std::string release = files.File("release"), ended = files.File("ended"), pid = files.File("pid");
  // Notes its process, runs until released (60 s at the most), then says it ended.
  const std::string browser = "echo $$ > '" + pid + "'\ni=0\nwhile [ ! -f '" + release +
                              "' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\ntouch '" + ended + "'\n";
  const struct {
    const char* name;
    std::string opener;
    bool told;
  } rows[] = {
      {"no browser", "exit 3\n", true},
      {"a browser the opener waits for", browser, false},
  };
  const std::string page = ConfigHelpAddress(ChangeFileExt(ExecutableName(), ""), "Server Setup", "Configuration");
  struct TRestore {  // PATH back, and no stand-in left running or unreaped, whatever the test found
    std::string path, release, pid;
    void Release() const {
      std::ofstream(release) << "go\n";
      int running = 0;
      std::istringstream(TTestFolder::Read(pid)) >> running;
      for (int i = 0; running > 0 && i < 300 && std::filesystem::exists("/proc/" + std::to_string(running)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~TRestore() {
      ::setenv("PATH", path.c_str(), 1);
      Release();
    }
  } restore{std::getenv("PATH"), release, pid};
  Open();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    for (const std::string& file : {release, ended, pid}) std::filesystem::remove(file);
    const std::string opener = files.Write("xdg-open", "#!/bin/sh\n" + row.opener);
    ::chmod(opener.c_str(), 0700);
    ::setenv("PATH", (files.Dir() + ":" + restore.path).c_str(), 1);
    TBoxScript boxes;
    bool browserRan = false;
    WhenModal([&](QWidget* form) {
      auto* entries = form->findChild<QListWidget*>("ListBox1");
      const QList<QListWidgetItem*> setup = entries->findItems("Server Setup", Qt::MatchExactly);
      if (!setup.isEmpty()) entries->setCurrentItem(setup.front());
      form->findChild<QPushButton*>("btnHelp")->click();
      browserRan = !std::filesystem::exists(ended);  // Help came back before the "browser" was released
      // A failure comes later, through the main thread's queue, as the window's loop pumps it.
      for (int i = 0; row.told && i < 300 && boxes.asked.empty(); ++i) {
        ProcessMainThreadQueue(100);
        QApplication::processEvents();
      }
      form->close();
    });
    Act("actServerConfig")->trigger();
    if (row.told) {
      EXPECT_TRUE(browserRan);
      ASSERT_EQ(boxes.asked.size(), 1u);
      EXPECT_EQ(boxes.asked[0].text, "The help page could not be opened: no web browser was found (xdg-open exit code "
                                     "3). Open it in a web browser: " + page);
    } else {
      EXPECT_TRUE(browserRan) << "Help held the window for as long as the browser ran";
      EXPECT_TRUE(boxes.asked.empty()) << boxes.asked[0].text;
      restore.Release();
    }
  }
}

// Specific Servers, from the menu: a server key that names no defined
// server or group is refused on OK with its field named, as Auto-upgrade
// refuses its server; a defined one is saved.
TEST_F(ConfigPagesTest, SpecificServersRefuseANameOfNoServerOrGroup) {
  Ref<IebStorage> store = GetFramework()->GetGlobalStorage();
  struct TKept {
    Ref<IebStorage> store;
    ~TKept() {
      store->EraseSection("HL7GROUP\\SITE");
      store->DeleteKey("SERVER", "MASTER_FILES");
      store->DeleteKey("SERVER", "MIMS");
    }
  } kept{store};
  store->WriteString("HL7GROUP\\SITE", "MEMBERS", "");
  RegisterApplicationConfigFrames();
  Open();
  std::vector<std::string> shown;
  bool closedAfterRefusal = false;
  for (const char* master : {"nosuch", "SITE"}) {
    SCOPED_TRACE(master);
    const bool refused = std::string(master) == "nosuch";
    shown.clear();
    WhenModal([&](QWidget* form) {
      auto* editor = dynamic_cast<TConfigFormBase*>(form);
      QWidget* page = SelectPage(form, "Specific Servers");
      if (!editor || !page) {
        form->close();
        return;
      }
      page->findChild<QComboBox*>("cbMasterFiles")->setEditText(QString::fromUtf8(master));
      page->findChild<QComboBox*>("cbMIMS")->setEditText("SITE");
      // Armed only where a refusal is due: a watcher left waiting would take the next window.
      if (refused)
        WhenModal([&](QWidget* box) {
          if (auto* errors = dynamic_cast<TFrmErrorDlg*>(box))
            for (int row = 0; row < errors->LstErrors()->count(); ++row)
              shown.push_back(errors->LstErrors()->item(row)->text().toStdString());
          qobject_cast<QDialog*>(box)->reject();
        });
      editor->btnOK()->click();
      closedAfterRefusal = !form->isVisible();
      form->close();
    });
    Act("actServerConfig")->trigger();
    if (refused) {
      EXPECT_EQ(shown, std::vector<std::string>{"Master files: nosuch is neither a server nor a group"});
      EXPECT_FALSE(closedAfterRefusal) << "OK closed the editor over a refused page";
      EXPECT_EQ(store->ReadString("SERVER", "MASTER_FILES", ""), "");
    } else {
      EXPECT_TRUE(shown.empty()) << shown[0];
      EXPECT_EQ(store->ReadString("SERVER", "MASTER_FILES", ""), "SITE");
      EXPECT_EQ(store->ReadString("SERVER", "MIMS", ""), "SITE");
    }
  }
}

// Server Configuration, from the menu: Help is off on the pages that have
// none (PKI Setup turns it off as it shows) and on again for a page with a
// help page of its own.
TEST_F(ConfigPagesTest, HelpStaysOffOnAPageWithoutHelp) {
  RegisterApplicationConfigFrames();
  Open();
  TBoxScript boxes;
  std::vector<std::string> captions;
  std::vector<std::pair<std::string, bool>> help;
  WhenModal([&](QWidget* form) {
    for (const char* caption : {"PKI Setup", "Server Setup", "PKI Setup", "Logging"})
      if (SelectPage(form, caption, captions.empty() ? &captions : nullptr))
        help.emplace_back(caption, form->findChild<QPushButton*>("btnHelp")->isEnabled());
    form->close();
  });
  Act("actServerConfig")->trigger();
  EXPECT_EQ(help, (std::vector<std::pair<std::string, bool>>{
                      {"PKI Setup", false}, {"Server Setup", true}, {"PKI Setup", false}, {"Logging", true}}))
      << ::testing::PrintToString(captions);
  EXPECT_TRUE(boxes.asked.empty()) << boxes.asked[0].text;
}

}  // namespace
