// The transport's configuration frames over the real settings store: their
// order in the editor, a round trip per frame, the refusals on save (the
// error dialog, nothing stored) and the server test against a listener on
// 127.0.0.1. Pictures of each frame, empty and filled, are saved in the
// build folder's "screenshots".
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "config/frameworkconfig.h"
#include "config/launch/configwiki.h"
#include "config/launch/tests/launchertesting.h"
#include "config/ui/configeditor.h"
#include "config/ui/tests/configtesting.h"
#include "framework/app/framework.h"
#include "framework/app/threadmanager.h"
#include "framework/core/framework.h"
#include "framework/ui/tests/uitesting.h"
#include "hl7/processing/connection.h"
#include "transport/serverdefs.h"
#include "transport/tests/connection/mllp_listener.h"
#include "transport/ui/configframeforms.h"
#include "transport/ui/configframes.h"
#include "transport/ui/tests/pagetesting.h"

namespace {

using frametest::Choose;
using frametest::EditText;
using frametest::Store;
using frametest::TPageHost;
using frametest::Type;

// Works on the shared settings store, so each test starts by removing the sections these pages
// use.
class ConfigFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Ref<IebStorage> store = Store();
    TStringList sections;
    store->ReadSections(sections);
    // rfind with position 0 tests for a prefix, so server, group and other sections starting with
    // HL7 go, along with the four named ones. The names were read beforehand, so erasing does not
    // disturb the loop.
    for (int32_t i = 0; i < sections.Count(); ++i)
      if (sections[i].rfind("HL7", 0) == 0 || sections[i] == "GENERAL" || sections[i] == "EMAIL" || sections[i] == "SERVER" ||
          sections[i] == "UPGRADE_CONFIG")
        store->EraseSection(sections[i]);
  }
  // The logging test's hook refers to a local counter. It is removed even when a test stops early,
  // so a later save cannot call it.
  void TearDown() override { SetLoggingSavedHook(nullptr); }
  // Stores host and port alone; the page fills in its defaults for the remaining keys.
  static void StoreServer(const std::string& name, const std::string& host, int port) {
    Store()->WriteString(kServerSectionPrefix + name, "HOST", host);
    Store()->WriteInteger(kServerSectionPrefix + name, "PORT", port);
  }
};

// The order comes from the frame positions, not from the order of registration: the Snomed item is
// added first yet listed last. Registering the standard frames twice must not list them twice.
TEST_F(ConfigFramesTest, TheEditorListsTheFramesInOrderOnce) {
  ClearApplicationConfigFrames();
  AddApplicationConfigFrame(kFrameSnomedLookup, [](const Ref<IFramework>& fw) {
    fw->GetEditConfig()->AddItem("TFSnomedLite", "Snomed Lookup", 0, nullptr);
  });
  RegisterApplicationConfigFrames();
  RegisterApplicationConfigFrames();
  auto* list = dynamic_cast<TConfigItemList*>(GetFramework()->GetEditConfig().get());
  ASSERT_NE(list, nullptr);
  std::vector<std::string> items;
  // One string per item, as class/caption/rights, lets a single comparison cover content, order
  // and count.
  for (int32_t i = 0; i < list->Count(); ++i)
    items.push_back(list->Item(i).ClassName() + "/" + list->Item(i).Caption() + "/" +
                    std::to_string(list->Item(i).Rights()));
  EXPECT_EQ(items, (std::vector<std::string>{"TfraSpecificServers/Specific Servers/0", "TfraLogging/Logging/0", "TfraServerSetup/Server Setup/0",
                                             "TfraServerGroups/Server Groups/0", "TfraAutoUpgrade/Auto-upgrade/0",
                                             "TFSnomedLite/Snomed Lookup/0"}));
  // Positions run from 0 to kFramePositionCount - 1; these two calls try the values just outside
  // both ends.
  EXPECT_THROW(AddApplicationConfigFrame(kFramePositionCount, nullptr), EListError);
  EXPECT_THROW(AddApplicationConfigFrame(-1, nullptr), EListError);
  ClearApplicationConfigFrames();
}

// Takes a server page through an unchanged save, an edit, an added server, a rename and a delete,
// and reads the results back through THL7ServerSettings instead of the page.
TEST_F(ConfigFramesTest, ServerSetupRoundTrip) {
  StoreServer("MAIN", "127.0.0.1", 2575);
  Store()->WriteString(kServersSection, "DEFAULT", "MAIN");
  {
    TPageHost<TfraServerSetup> host(kServerSetupFrame);
    Screenshot(host.widget.get(), "server_setup_stored");
    EXPECT_EQ(EditText(host.widget.get(), "edHost"), "127.0.0.1");
    EXPECT_EQ(EditText(host.widget.get(), "edPort"), "2575");
    EXPECT_FALSE(host.page->Modified());
    // The trailing space is put into storage behind the page's back. Had Save written anything,
    // the page's own "2575" would have replaced it, so its survival shows that nothing was stored.
    Store()->WriteString("HL7SERVER\\MAIN", "PORT", "2575 ");
    host.page->Save();  // unchanged: nothing written
    EXPECT_EQ(Store()->ReadString("HL7SERVER\\MAIN", "PORT", ""), "2575 ");

    Type(host.widget.get(), "edPort", "2600");
    EXPECT_TRUE(host.Listed());
    // Adding a server selects it, so the edits below go to BACKUP. The port typed for MAIN must be
    // kept as the selection moves; the 2600 read back further down proves it.
    host.page->AddServer("BACKUP");
    Type(host.widget.get(), "edHost", "localhost");
    Type(host.widget.get(), "edPort", "2601");
    Choose(host.widget.get(), "cbProtocol", "HTTP");
    Type(host.widget.get(), "edPath", "/in/");
    Type(host.widget.get(), "edTimeout", "5000");
    Choose(host.widget.get(), "cbDefault", "BACKUP");
    Screenshot(host.widget.get(), "server_setup_filled");
    host.page->Save();
    EXPECT_FALSE(host.page->Modified());
    EXPECT_FALSE(host.Listed());
  }
  // Reads from the store when asked, so the same object also sees the results of the second save
  // below.
  THL7ServerSettings settings(Store());
  EXPECT_EQ(settings.ReadServer("MAIN").Port, 2600);
  THL7ServerDef backup = settings.ReadServer("BACKUP");
  EXPECT_EQ(backup.Address(), "localhost:2601");
  EXPECT_EQ(backup.Protocol, THL7Protocol::HTTP);
  EXPECT_EQ(backup.Path, "/in/");
  EXPECT_EQ(backup.Timeout, 5000);
  EXPECT_EQ(settings.DefaultName(), "BACKUP");

  // Rename and delete, seen by a new page.
  {
    // A new page has nothing but the store to go on, so MAIN and BACKUP appear here because they
    // were saved.
    TPageHost<TfraServerSetup> host(kServerSetupFrame);
    auto* list = host.widget->findChild<QListWidget*>("lbServers");
    ASSERT_EQ(list->count(), 2);
    list->setCurrentRow(0);
    // MAIN is in row 0 and BACKUP in row 1. The rename is still unsaved when the other server is
    // deleted, so one save has to handle both.
    host.page->RenameServer("CENTRAL");
    list->setCurrentRow(1);
    host.page->DeleteServer();
    // BACKUP is the default: a save would leave it naming nothing.
    EXPECT_EQ(host.SaveRefused(),
              std::vector<std::string>{"Default server or group: BACKUP is neither a server nor a group"});
    // CENTRAL is offered although storage still has MAIN, because the choices follow the names on
    // the page.
    Choose(host.widget.get(), "cbDefault", "CENTRAL");
    host.page->Save();
  }
  EXPECT_FALSE(settings.ServerExists("MAIN"));
  EXPECT_FALSE(settings.ServerExists("BACKUP"));
  // The port typed for MAIN has moved with it to the new section.
  EXPECT_EQ(settings.ReadServer("CENTRAL").Port, 2600);
  EXPECT_EQ(settings.DefaultName(), "CENTRAL");
}

// Makes one faulty edit per row and expects exactly one message, then checks that storage is
// unchanged.
TEST_F(ConfigFramesTest, BadServersAreRefusedNamingTheField) {
  struct Row {
    const char* what;
    std::function<void(TPageHost<TfraServerSetup>&)> edit;
    std::string message;
  };
  // The duplicate row also fills in host and port, so that the repeated name is the one fault
  // reported; "main" against MAIN shows that case does not tell names apart. Ports 0 and 65536 lie
  // just outside the accepted range of 1 to 65535.
  const std::vector<Row> rows = {
      {"empty name", [](TPageHost<TfraServerSetup>& h) { h.page->RenameServer(""); }, "Server name: a server has no name"},
      {"duplicate name", [](TPageHost<TfraServerSetup>& h) { h.page->AddServer("main"); Type(h.widget.get(), "edHost", "h"); Type(h.widget.get(), "edPort", "1"); },
       "Server name: main is used twice"},
      {"port 0", [](TPageHost<TfraServerSetup>& h) { Type(h.widget.get(), "edPort", "0"); }, "Server MAIN: Port must be 1 to 65535"},
      {"port 65536", [](TPageHost<TfraServerSetup>& h) { Type(h.widget.get(), "edPort", "65536"); }, "Server MAIN: Port must be 1 to 65535"},
      {"port text", [](TPageHost<TfraServerSetup>& h) { Type(h.widget.get(), "edPort", "x1"); }, "Server MAIN: Port must be 1 to 65535"},
      {"no host", [](TPageHost<TfraServerSetup>& h) { Type(h.widget.get(), "edHost", ""); }, "Server MAIN: Host is empty"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The rows share one fixture, so the store is reset by hand for each. The server has to be
    // stored before the page is made, since the page loads at that point.
    SetUp();
    StoreServer("MAIN", "127.0.0.1", 2575);
    TPageHost<TfraServerSetup> host(kServerSetupFrame);
    row.edit(host);
    EXPECT_EQ(host.SaveRefused(), std::vector<std::string>{row.message});
    // A refused save leaves the page modified, so the user's edits are still there to correct.
    EXPECT_TRUE(host.page->Modified());
    EXPECT_EQ(Store()->ReadInteger("HL7SERVER\\MAIN", "PORT", 0), 2575);
    // This is the section a server with an empty name would have been written to.
    EXPECT_FALSE(Store()->SectionExists("HL7SERVER\\"));
  }
}

// Runs the connection test against a real local socket, first while it listens and then after it
// is closed.
TEST_F(ConfigFramesTest, TestConnectsToTheSelectedServer) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  // The zeroed port asks the system for a free one; getsockname below reports which was given, in
  // network byte order.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // No accept is needed: the system completes the connection into the listen backlog, which is all
  // the page waits for.
  ASSERT_EQ(listen(listener, 1), 0);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const int port = ntohs(address.sin_port);
  StoreServer("MAIN", "127.0.0.1", port);
  TPageHost<TfraServerSetup> host(kServerSetupFrame);
  auto* result = host.widget->findChild<QLabel*>("lblTestResult");
  host.page->TestServer();
  EXPECT_EQ(result->text().toStdString(), "Connected to 127.0.0.1:" + std::to_string(port));
  close(listener);  // nothing listens there any more
  host.page->TestServer();
  // Just the prefix is compared, because the rest is the text of the connection error.
  EXPECT_EQ(result->text().toStdString().rfind("Failed: ", 0), 0u) << result->text().toStdString();
  // Testing copies the controls into the page's data, but must not count as an edit.
  EXPECT_FALSE(host.page->Modified());
}

// Builds a group through the page and reads it back, then loads a group with broken references and
// expects each to be named.
TEST_F(ConfigFramesTest, ServerGroupsRoundTripAndRefusals) {
  StoreServer("A", "127.0.0.1", 1);
  StoreServer("B", "127.0.0.1", 2);
  StoreServer("C", "127.0.0.1", 3);
  {
    TPageHost<TfraServerGroups> host(kServerGroupsFrame);
    Screenshot(host.widget.get(), "server_groups_empty");
    // Nothing has been edited yet, so this save must not create a group.
    host.page->Save();
    EXPECT_FALSE(Store()->SectionExists("HL7GROUP\\SITE"));
    host.page->AddGroup("SITE");
    for (const char* server : {"A", "B", "C"}) {
      Choose(host.widget.get(), "cbServer", server);
      host.page->AddMember();
    }
    // The member added last is the selected one, so A, B, C becomes A, C, B.
    host.page->MoveMember(-1);  // C before B
    host.widget->findChild<QListWidget*>("lbMembers")->setCurrentRow(0);
    // Moving the first row up has nowhere to go and must leave the order as it is.
    host.page->MoveMember(-1);  // A stays first
    Choose(host.widget.get(), "cbMaster", "B");
    Choose(host.widget.get(), "cbSecond", "C");
    Screenshot(host.widget.get(), "server_groups_filled");
    host.page->Save();
  }
  THL7ServerSettings settings(Store());
  THL7GroupDef group = settings.ReadGroup("SITE");
  std::vector<std::string> members;
  for (const THL7ServerDef& m : group.Members) members.push_back(m.Name);
  // The order counts as well as the content, so the vectors are compared without sorting.
  EXPECT_EQ(members, (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_EQ(group.Master.Name, "B");
  EXPECT_EQ(group.Second.Name, "C");

  // A member, MASTER or SECOND that names no server, and a group in itself.
  Store()->WriteString("HL7GROUP\\SITE", "MEMBERS", "A,GONE,SITE");
  Store()->WriteString("HL7GROUP\\SITE", "MASTER", "LOST");
  TPageHost<TfraServerGroups> host(kServerGroupsFrame);
  // The edit makes the page modified; an unchanged page is not saved, and the faults would go
  // unreported. Clearing SECOND is valid in itself and adds no message.
  Choose(host.widget.get(), "cbSecond", "");
  // A is a real server and passes. SITE gets the message about holding itself rather than one
  // about not being a server.
  EXPECT_EQ(host.SaveRefused(),
            (std::vector<std::string>{"Group SITE: member GONE is not a server", "Group SITE: Members holds the group itself",
                                      "Group SITE: Master LOST is not a server"}));
  // The cleared SECOND was part of the refused save, so the store still has C.
  EXPECT_EQ(Store()->ReadString("HL7GROUP\\SITE", "SECOND", ""), "C");
}

// Checks the page against IUpgradeConfig, which holds the interval as one number of hours while
// the page splits it into days and hours.
TEST_F(ConfigFramesTest, AutoUpgradeRoundTripAndRefusals) {
  StoreServer("MAIN", "127.0.0.1", 2575);
  Store()->WriteString("HL7GROUP\\SITE", "MEMBERS", "MAIN");
  Ref<IUpgradeConfig> config = GetFrameworkConfig()->GetUpgradeConfig();
  {
    TPageHost<TfraAutoUpgrade> host(kAutoUpgradeFrame);
    Screenshot(host.widget.get(), "auto_upgrade_empty");
    // The defaults: enabled, no prompt, the default server, every 6 hours.
    EXPECT_TRUE(host.widget->findChild<QCheckBox*>("cbEnabled")->isChecked());
    EXPECT_FALSE(host.widget->findChild<QCheckBox*>("cbPromptUser")->isChecked());
    EXPECT_EQ(host.widget->findChild<QComboBox*>("cbServer")->currentText().toStdString(), "");
    EXPECT_EQ(host.widget->findChild<QSpinBox*>("edDays")->value(), 0);
    EXPECT_EQ(host.widget->findChild<QSpinBox*>("edHours")->value(), 6);
    EXPECT_FALSE(host.page->Modified());

    host.widget->findChild<QCheckBox*>("cbEnabled")->setChecked(false);
    host.widget->findChild<QCheckBox*>("cbPromptUser")->setChecked(true);
    // A group is accepted here as well as a single server.
    Choose(host.widget.get(), "cbServer", "SITE");
    host.widget->findChild<QSpinBox*>("edDays")->setValue(2);
    host.widget->findChild<QSpinBox*>("edHours")->setValue(3);
    EXPECT_TRUE(host.Listed());
    host.page->Save();
  }
  EXPECT_FALSE(config->GetEnabled());
  EXPECT_TRUE(config->GetPromptUser());
  EXPECT_EQ(config->GetServerName(), "SITE");
  // Two days and three hours: 2 * 24 + 3 = 51.
  EXPECT_EQ(config->GetFrequency(), 51);

  TPageHost<TfraAutoUpgrade> host(kAutoUpgradeFrame);
  // The reverse split: 51 hours is 2 whole days with 3 left over.
  EXPECT_EQ(host.widget->findChild<QSpinBox*>("edDays")->value(), 2);
  EXPECT_EQ(host.widget->findChild<QSpinBox*>("edHours")->value(), 3);
  host.widget->findChild<QComboBox*>("cbServer")->setEditText("NOSUCH");
  // Zero is allowed in either box; it is the total of 0 hours that is refused.
  host.widget->findChild<QSpinBox*>("edDays")->setValue(0);
  host.widget->findChild<QSpinBox*>("edHours")->setValue(0);
  // Both faults come from one save, so the first does not hide the second.
  EXPECT_EQ(host.SaveRefused(), (std::vector<std::string>{"Upgrade server: NOSUCH is neither a server nor a group",
                                                          "Interval to check for upgrades: must be at least an hour"}));
  // The values of the last good save are still in force.
  EXPECT_EQ(config->GetServerName(), "SITE");
  EXPECT_EQ(config->GetFrequency(), 51);
}

// The hook has to run once for each save that stores something, and not for an unchanged or a
// refused one; resets counts the calls.
TEST_F(ConfigFramesTest, LoggingRoundTripRefusalsAndTheSavedHook) {
  int resets = 0;
  SetLoggingSavedHook([&resets] { ++resets; });
  {
    TPageHost<TfraLogging> host(kLoggingFrame);
    Screenshot(host.widget.get(), "logging_empty");
    auto* level = host.widget->findChild<QSpinBox*>("edLogLevel");
    // The spin box itself keeps lower levels out, so no message is needed for them.
    EXPECT_EQ(level->minimum(), 2);
    host.page->Save();
    EXPECT_EQ(resets, 0);
    // An unchanged page does not write its defaults into the store.
    EXPECT_FALSE(Store()->ValueExists("GENERAL", "LOGLEVEL"));
    level->setValue(5);
    EXPECT_TRUE(host.Listed());
    host.widget->findChild<QSpinBox*>("edLogMaxSize")->setValue(8000);
    host.widget->findChild<QSpinBox*>("edLogMaxParts")->setValue(7);
    Type(host.widget.get(), "edLogSetup", "TRACE");
    Type(host.widget.get(), "edSQLLog", "sql.log");
    Type(host.widget.get(), "edAdmin", "ann@north.org");
    // The single bad value among good ones: the refusal must hold back the valid edits too, which
    // the missing LOGLEVEL below confirms.
    Type(host.widget.get(), "edFrom", "not an address");
    Type(host.widget.get(), "edSMTPHost", "127.0.0.1");
    Screenshot(host.widget.get(), "logging_filled");
    EXPECT_EQ(host.SaveRefused(), std::vector<std::string>{"Sender e-mail: not an address is not an e-mail address"});
    EXPECT_FALSE(Store()->ValueExists("GENERAL", "LOGLEVEL"));
    EXPECT_EQ(resets, 0);
    // Correcting the one field is enough; the other edits are still on the page and are saved with
    // it.
    Type(host.widget.get(), "edFrom", "zudaz@north.org");
    host.page->Save();
    EXPECT_EQ(resets, 1);
  }
  // Some values are read through a new page and others straight from the store, which covers
  // loading as well as the key names.
  TPageHost<TfraLogging> again(kLoggingFrame);
  EXPECT_EQ(again.widget->findChild<QSpinBox*>("edLogLevel")->value(), 5);
  EXPECT_EQ(Store()->ReadInteger("GENERAL", "LOGMAXSIZE", 0), 8000);
  EXPECT_EQ(Store()->ReadInteger("GENERAL", "LOGMAXPARTS", 0), 7);
  EXPECT_EQ(Store()->ReadString("GENERAL", "LOGSETUP", ""), "TRACE");
  EXPECT_EQ(Store()->ReadString("GENERAL", "SQL_LOG", ""), "sql.log");
  EXPECT_EQ(EditText(again.widget.get(), "edAdmin"), "ann@north.org");
  EXPECT_EQ(EditText(again.widget.get(), "edFrom"), "zudaz@north.org");
  EXPECT_EQ(EditText(again.widget.get(), "edSMTPHost"), "127.0.0.1");
}

}  // namespace

namespace {

// Covers the choices offered, a setting cleared to blank, free text, and a key in the same section
// that the page does not manage.
TEST_F(ConfigFramesTest, SpecificServersOfferTheDefinitionsAndRoundTrip) {
  StoreServer("MAIN", "127.0.0.1", 1);
  Store()->WriteString("HL7GROUP\\SITE", "MEMBERS", "MAIN");
  Store()->WriteString("SERVER", "MIMS", "MAIN");
  Store()->WriteString("SERVER", "FILE_PREFIX", "kept");  // not this page's key
  {
    TPageHost<TfraSpecificServers> host(kSpecificServersFrame);
    Screenshot(host.widget.get(), "specific_servers_stored");
    auto* terminology = host.widget->findChild<QComboBox*>("cbTerminology");
    ASSERT_NE(terminology, nullptr);
    QStringList offered;
    for (int i = 0; i < terminology->count(); ++i) offered << terminology->itemText(i);
    // Blank comes first, then the servers, then the groups.
    EXPECT_EQ(offered, (QStringList{"", "MAIN", "SITE"}));
    EXPECT_EQ(host.widget->findChild<QComboBox*>("cbMIMS")->currentText().toStdString(), "MAIN");
    host.page->Save();
    // A save without edits must not add blank entries for settings that were never stored.
    EXPECT_FALSE(Store()->ValueExists("SERVER", "TERMINOLOGY"));
    Choose(host.widget.get(), "cbTerminology", "SITE");
    Choose(host.widget.get(), "cbMIMS", "");
    // The ^ and ~ separators are part of the value and must come back exactly as typed.
    Type(host.widget.get(), "edCancerRegHD", "REG^1.2.36^ISO");
    Type(host.widget.get(), "edCancerRegXCN", "123^Smith^Ann~456^Lee^Bo");
    Screenshot(host.widget.get(), "specific_servers_filled");
    EXPECT_TRUE(host.Listed());
    host.page->Save();
    EXPECT_FALSE(host.page->Modified());
  }
  TPageHost<TfraSpecificServers> again(kSpecificServersFrame);
  EXPECT_EQ(again.widget->findChild<QComboBox*>("cbTerminology")->currentText().toStdString(), "SITE");
  // The "?" would be returned if the key were missing, so an empty result shows that a blank was
  // really stored.
  EXPECT_EQ(Store()->ReadString("SERVER", "MIMS", "?"), "");
  EXPECT_EQ(EditText(again.widget.get(), "edCancerRegHD"), "REG^1.2.36^ISO");
  EXPECT_EQ(Store()->ReadString("SERVER", "CANCER_REG_XCN", ""), "123^Smith^Ann~456^Lee^Bo");
  EXPECT_EQ(Store()->ReadString("SERVER", "FILE_PREFIX", ""), "kept");
}

}  // namespace

namespace {

// The connection kept open to the old port must not carry the next send.
TEST_F(ConfigFramesTest, TheNextSendGoesToTheSavedPort) {
  // The two listeners answer with different names, so a reply tells which port the message
  // reached.
  mllptest::TMLLPListener before("BEFORE"), after("AFTER");
  StoreServer("MAIN", "127.0.0.1", before.Port());
  // Asks the manager for MAIN on every call, as a sender would, so a connection that is still open
  // can be used again.
  auto send = [] {
    std::string reply;
    GetConnectionManager()->GetConnection("MAIN")->SendMessage("MSH|^~\\&|", 0, reply);
    return reply;
  };
  // Besides checking the first port, this send leaves a connection to it behind, without which the
  // test would prove nothing.
  EXPECT_EQ(send().rfind("BEFORE|", 0), 0u);
  {
    TPageHost<TfraServerSetup> host(kServerSetupFrame);
    Type(host.widget.get(), "edPort", std::to_string(after.Port()));
    // Write closes the open connections once the new port is stored.
    host.page->Save();
  }
  EXPECT_EQ(send().rfind("AFTER|", 0), 0u);
  // Leaves no connection to these listeners for later tests to pick up.
  GetConnectionManager()->CloseAllConnections();
}

}  // namespace

namespace {

// Through the editor's form for one page: an edit enables Apply, Help opens
// the page's help page, OK saves.
TEST_F(ConfigFramesTest, TheEditorSavesTheLoggingFrameOnOK) {
  App();
  // Stands in for the desktop's opener, so Help starts no browser and the address it asked for can
  // be read from the log.
  FakeXdgOpen desktop;
  bool applyOn = false, helpOn = false;
  // Set up before EditConfigFrame, which does not return until its form is closed. The steps run
  // inside the form, and OK at the end lets the call return.
  WhenModal([&](QWidget* form) {
    auto* page = form->findChild<TfraLogging*>(kLoggingFrame);
    // A failed ASSERT leaves this function but not the test, so the flags start as false and are
    // checked again after the form has closed.
    ASSERT_NE(page, nullptr);
    page->findChild<QSpinBox*>("edLogLevel")->setValue(4);
    // Read after the level is changed and before OK, since it is the edit that should enable
    // Apply.
    applyOn = form->findChild<QWidget*>("btnApply")->isEnabled();
    helpOn = form->findChild<QWidget*>("btnHelp")->isEnabled();
    Screenshot(form, "logging_in_editor");
    Click(form, "btnHelp");
    Click(form, "btnOK");
  });
  EXPECT_TRUE(EditConfigFrame(kLoggingFrame, kLoggingCaption, nullptr, GetFramework()));
  EXPECT_TRUE(applyOn);
  EXPECT_TRUE(helpOn);
  EXPECT_EQ(desktop.SortedLog(1), "[" + ConfigHelpAddress(ChangeFileExt(ExecutableName(), ""), kLoggingCaption,
                                                          "Configuration") + "]\n");
  // The level set in the form has reached the store, so OK did save the page.
  EXPECT_EQ(Store()->ReadInteger("GENERAL", "LOGLEVEL", 0), 4);
}

}  // namespace
