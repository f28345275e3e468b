// The program's start-up as the window tests run it (RegisterProgramLibraries,
// then the framework): every library the program links that has a
// registration is registered, every configuration page class registered is
// offered to the user, and the PKI is there, with its engine, its pages and
// its forms, whether or not its toolkit module can be loaded, and the
// framework's ZUDAZ engine runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "config/ui/configeditor.h"
#include "framework/app/encryption.h"
#include "framework/app/framework.h"
#include "framework/core/framework.h"
#include "framework/settings/storeintf.h"
#include "framework/ui/tests/uitesting.h"
#include "hl7/processing/modifiers/removesignature.h"
#include "ide/startup/libraries.h"
#include "ide/ui/tests/lumorafixture.h"
#include "platform/dialogs.h"
#include "security/pki/key_manager/pki.h"
#include "security/pki/signing/pkisigner.h"
#include "security/pki/toolkit/pkiobjects.h"
#include "security/pki/ui/pkisetup.h"
#include "zudaz_engine/compiler/zudazparser.h"

namespace {

// {library, its register.h's registrations} for every library zudaz_ide links.
const std::pair<const char*, const char*> kLinked[] = {
#include "linked_registrations.inc"
};

std::set<std::string> Words(const std::string& text) {
  std::set<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.insert(word);
  return words;
}

TEST(ProgramStartup, RegistersEveryLinkedLibraryThatHasARegistration) {
  std::set<std::string> registered;
  std::printf("registered, in order:\n");
  for (const TProgramLibrary& library : ProgramLibraries()) {
    std::printf("  %-26s %s%s%s\n", library.Library, library.Registration, *library.AlsoRegisters ? " and " : "",
                library.AlsoRegisters);
    registered.insert(library.Library);
    for (const std::string& also : Words(library.AlsoRegisters)) registered.insert(also);
  }
  ASSERT_GT(std::size(kLinked), 20u);
  for (const auto& [library, registrations] : kLinked)
    EXPECT_TRUE(registered.count(library)) << library << " is linked into the program but none of its registrations ("
                                           << registrations << ") runs at start-up";
}

// A configuration page class that a library registers is of use only when
// the user can reach it: listed in Server Configuration, or opened by a page
// listed there. Each page is found by its class, as the program shows it.
class ProgramPages : public TLumoraTest {};

TEST_F(ProgramPages, EveryRegisteredConfigurationPageIsOfferedToTheUser) {
  // The pages that open from a listed page: its caption and the action.
  const std::pair<const char*, const char*> openedFrom[] = {{"PKI Setup", "actOptions"}};
  RegisterApplicationConfigFrames();  // as the program does once the framework runs
  Open();
  TBoxScript boxes;
  std::set<std::string> offered;  // the shown pages' class names
  std::vector<std::string> faults;
  auto note = [&](QWidget* page, const std::string& road) {
    if (page) offered.insert(typeid(*page).name());
    else faults.push_back(road + " shows no page");
  };
  WhenModal([&](QWidget* form) {
    auto* entries = form->findChild<QListWidget*>("ListBox1");
    for (int row = 0; entries && row < entries->count(); ++row) {
      entries->setCurrentRow(row);
      QApplication::processEvents();
      const std::string caption = entries->item(row)->text().toStdString();
      QWidget* page = ShownConfigPage(form);
      note(page, caption);
      for (const auto& [listed, actionName] : openedFrom) {
        if (caption != listed || !page) continue;
        auto* action = page->findChild<QAction*>(actionName);
        if (!action) {
          faults.push_back(caption + " has no " + actionName);
          continue;
        }
        WhenModal([&](QWidget* inner) {
          note(ShownConfigPage(inner), caption + " " + actionName);
          inner->close();
        });
        action->trigger();
      }
    }
    form->close();
  });
  Act("actServerConfig")->trigger();
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  const std::vector<std::string> registered = RegisteredConfigPages();
  ASSERT_FALSE(registered.empty());
  for (const std::string& name : registered) {
    std::unique_ptr<QWidget> page(CreateConfigPage(name));
    EXPECT_TRUE(offered.count(typeid(*page).name()))
        << name << " is registered as a configuration page, but neither Server Configuration nor a page it lists "
        << "opens it";
  }
}

// The framework's own ZUDAZ engine runs in the program as registered: a
// rule over an HL7 result message, through the factory's physical quantities
// (the conversion table) and the clinical classes.
TEST(ProgramEngine, RunsARuleOverAnHL7Message) {
  App();
  const std::string message =
      "MSH|^~\\&|LAB|PATHLAB|GP|CLINIC|20240102||ORU^R01|M1|P|2.3.1\r"
      "PID|1||123^^^LAB||Smith^Ann||19600101|F\r"
      "OBX|1|NM|2823-3^Potassium^LN||5.9|mmol/L|||||F\r";
  Ref<ZudazParser::IZudazParser> parser = ZudazParser::CreateZudazParser();
  Ref<ZudazTypes::IOCLAny> result;
  Ref<Zudaz::IZudaz> environment;
  parser->RunWithMessage(message,
                         "Observation->exists(o | o.code.code = '2823-3' and "
                         "o.value > Factory.PhysicalQuantity('5.0 mmol/L'))",
                         result, environment);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->AsString(), "True");
}

// The PKI toolkit module named in the settings, put back after the test.
class ProgramPKI : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    store = GetFramework()->GetGlobalStorage();
    saved = store->ReadString("PKI", "TOOLKIT", "");
    SetMessageBoxHook([](const std::string&, const std::string&, uint32_t) { return IDOK; });
  }
  void TearDown() override {
    SetMessageBoxHook(nullptr);
    store->WriteString("PKI", "TOOLKIT", saved);
  }
  // The "PKI Available" box of a fresh PKI Setup page.
  bool SetupSaysAvailable() {
    std::unique_ptr<QWidget> page(CreateConfigPage(kPKISetupFrame));
    auto* setup = dynamic_cast<TFrPKISetup*>(page.get());
    if (!setup) {
      ADD_FAILURE() << "no PKI Setup page";
      return false;
    }
    setup->SetFramework(GetFramework());
    setup->SetData(nullptr);
    return setup->cbPKIAvailable->isChecked();
  }

  Ref<IebStorage> store;
  std::string saved;
};

TEST_F(ProgramPKI, OffersTheEngineThePagesAndTheForms) {
  TStringList engines;
  GetEncryptionManager()->ListEngines(engines);
  std::string names;
  for (int32_t i = 0; i < engines.Count(); ++i) names += engines[i] + ",";
  EXPECT_NE(names.find("PKI,"), std::string::npos) << "the encryption manager offers: " << names;
  EXPECT_TRUE(GetEncryptionManager()->GetEngineByName("PKI")) << names;

  // "PKISignORU" ran: the result signer, which the signature remover verifies with.
  EXPECT_TRUE(GetPKISigner());
  EXPECT_TRUE(GetMessageVerifier());

  for (const char* frame : {kPKISetupFrame, kPKIOptionsFrame}) {
    std::unique_ptr<QWidget> page(CreateConfigPage(frame));
    EXPECT_TRUE(page) << frame << " is not a configuration page of the program";
  }

  // The forms the PKI opens but cannot link, each shown modally and cancelled
  // (the key store view, which needs the toolkit, below).
  struct TForm {
    const char* title;
    std::function<void()> open;
  } forms[] = {
      {"Enter Passphrase",
       [] {
         std::string phrase;
         EXPECT_THROW(AskPassphraseOrAbort("Key store", phrase), EAbort);
       }},
      {"Waiting for Token", [] { EXPECT_FALSE(ConfirmTokenOrSendUnsigned()); }},
  };
  for (const TForm& form : forms) {
    SCOPED_TRACE(form.title);
    std::string title;
    WhenModal([&title](QWidget* modal) {
      title = modal->windowTitle().toStdString();
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      else modal->close();
    });
    form.open();
    EXPECT_EQ(title, form.title);
  }
}

TEST_F(ProgramPKI, WithoutTheToolkitModuleThePagesSaySo) {
  store->WriteString("PKI", "TOOLKIT", "/nonexistent/libpsicore.so");
  // Nothing in this process loads the module (the test with it runs in a
  // process of its own): the first answer stands for the process.
  EXPECT_FALSE(IsPKIAvailable());
  EXPECT_FALSE(SetupSaysAvailable());
  EXPECT_TRUE(GetEncryptionManager()->GetEngineByName("PKI")) << "the engine is offered all the same";
}

// A process of its own: the module beside the tests is found, the page says
// so, and the key store view opens (0; 1: the page says no; 2: no view).
[[noreturn]] void SetupWithTheToolkit() {
  Ref<IebStorage> store = GetFramework()->GetGlobalStorage();
  store->WriteString("PKI", "TOOLKIT", PSICORE_MODULE);
  std::unique_ptr<QWidget> page(CreateConfigPage(kPKISetupFrame));
  auto* setup = dynamic_cast<TFrPKISetup*>(page.get());
  if (!setup) ExitChildProcess(2);
  setup->SetFramework(GetFramework());
  setup->SetData(nullptr);
  if (!setup->cbPKIAvailable->isChecked()) ExitChildProcess(1);
  std::string view;
  WhenModal([&view](QWidget* modal) {
    view = modal->objectName().toStdString();
    modal->close();
  });
  try {
    TPKI().ShowKeyManager();
  } catch (const std::exception&) {
  }
  ExitChildProcess(view == "frmPKIView" ? 0 : 2);
}

TEST_F(ProgramPKI, WithTheToolkitModuleThePageSaysSoAndTheKeyStoreViewOpens) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(SetupWithTheToolkit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
