// What the server set-up and groups frames save must leave resolvable: the
// default, every group's members, MASTER and SECOND name a server or group
// that exists once saved (a delete that would break one is refused, a
// rename is carried to them, to the other settings that name servers and
// to the messages queued offline), no name holds MEMBERS' separators, a
// renamed server keeps the keys the frame does not show, and no field is
// saved that the settings reader refuses. The logging frame refuses a mail
// host the e-mail thread cannot use.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "transport/connectionmanager.h"
#include "transport/offlinefile.h"
#include "transport/offlineserver.h"
#include "transport/serverdefs.h"
#include "transport/ui/configframeforms.h"
#include "transport/ui/configframes.h"
#include "transport/ui/tests/pagetesting.h"

namespace {

using frametest::Store;
using frametest::TPageHost;
using frametest::Type;

class ServerNamesTest : public ::testing::Test {
 protected:
  // The tests share one settings store, so whatever an earlier test or row left must go. The names
  // are read into a list first and erased from that. Table tests call this again for each row.
  void SetUp() override {
    TStringList sections;
    Store()->ReadSections(sections);
    for (int32_t i = 0; i < sections.Count(); ++i)
      if (UpperCase(sections[i]).rfind("HL7", 0) == 0 || sections[i] == "SERVER" || sections[i] == "EMAIL" ||
          sections[i] == "UPGRADE_CONFIG")
        Store()->EraseSection(sections[i]);
  }
  // Writes just a host and a port; tests that need a protocol or further keys add them to the same
  // section.
  static void StoreServer(const std::string& name, int port) {
    Store()->WriteString(kServerSectionPrefix + name, "HOST", "127.0.0.1");
    Store()->WriteInteger(kServerSectionPrefix + name, "PORT", port);
  }
  // MAIN and BACKUP, the group SITE of both, MAIN the default.
  static void StoreSite() {
    StoreServer("MAIN", 2575);
    StoreServer("BACKUP", 2576);
    Store()->WriteString(std::string(kGroupSectionPrefix) + "SITE", "MEMBERS", "MAIN,BACKUP");
    Store()->WriteString(kServersSection, "DEFAULT", "MAIN");
  }
  // The servers a stored name stands for ("A+B"), "nothing", or what raised.
  static std::string Resolve(const std::string& name) {
    // A new reader for each call, so the answer comes from what the store holds now and not from
    // what the page has in its edits.
    THL7ServerSettings settings(Store());
    THL7GroupDef group;
    try {
      // Failures come back as text rather than ending the test, so a row that breaks a name shows
      // which way it broke.
      if (!settings.ReadGroupOrServer(name, group)) return "nothing";
    } catch (const std::exception& e) {
      return std::string("raised: ") + e.what();
    }
    std::string members;
    // With StoreSite's settings "SITE" gives "MAIN+BACKUP". A server's name gives a list of one,
    // so "MAIN" gives "MAIN".
    for (const THL7ServerDef& m : group.Members) members += (members.empty() ? "" : "+") + m.Name;
    return members;
  }
  template <class P>
  static void Select(TPageHost<P>& host, const char* list, const std::string& name) {
    // The word template is needed because the type of host depends on P.
    auto* box = host.widget->template findChild<QListWidget*>(list);
    const auto found = box->findItems(QString::fromStdString(name), Qt::MatchExactly);
    // Exactly one entry must match: none means the page did not load the server, two would leave
    // it open which one the test edits.
    ASSERT_EQ(found.size(), 1) << name;
    box->setCurrentItem(found.front());
  }
};

// Each row edits a freshly loaded page, tries to save and then resolves the default and SITE from
// the store. A refused save must leave both as StoreSite wrote them; one that goes through must
// leave both resolvable under the new names.
TEST_F(ServerNamesTest, ServerSetupSavesOnlyNamesTheConnectionManagerResolves) {
  using THost = TPageHost<TfraServerSetup>;
  struct Row {
    const char* what;
    std::function<void(THost&)> edit;
    std::vector<std::string> refusal;  // empty when the save goes through
    std::string defaultIs, siteIs;     // resolved after the save or its refusal
  };
  // The rows come in pairs of refused and accepted. Deleting MAIN breaks two references and lists
  // two messages, the group's first; renaming MAIN breaks none, as the default and the member
  // follow it to CENTRAL. The default "site" shows that names match without regard to case.
  const std::vector<Row> rows = {
      {"a default that names nothing",
       [](THost& h) { h.widget->findChild<QComboBox*>("cbDefault")->setEditText("NOSUCH"); },
       {"Default server or group: NOSUCH is neither a server nor a group"}, "MAIN", "MAIN+BACKUP"},
      {"a default naming the group",
       [](THost& h) { h.widget->findChild<QComboBox*>("cbDefault")->setEditText("site"); },
       {}, "MAIN+BACKUP", "MAIN+BACKUP"},
      {"the default server deleted", [](THost& h) { Select(h, "lbServers", "MAIN"); h.page->DeleteServer(); },
       {"Group SITE: member MAIN is not a server", "Default server or group: MAIN is neither a server nor a group"},
       "MAIN", "MAIN+BACKUP"},
      {"a group's member deleted", [](THost& h) { Select(h, "lbServers", "BACKUP"); h.page->DeleteServer(); },
       {"Group SITE: member BACKUP is not a server"}, "MAIN", "MAIN+BACKUP"},
      {"a group's member renamed", [](THost& h) { Select(h, "lbServers", "BACKUP"); h.page->RenameServer("BACKUP2"); },
       {}, "MAIN", "MAIN+BACKUP2"},
      {"the default renamed", [](THost& h) { Select(h, "lbServers", "MAIN"); h.page->RenameServer("CENTRAL"); },
       {}, "CENTRAL", "CENTRAL+BACKUP"},
      {"a server a setting names deleted",
       [](THost& h) {
         // Stored after the page was loaded and in lower case: the check has to see the setting as
         // it is at this point and still match it to BACKUP. The message quotes the name as
         // stored.
         Store()->WriteString("SERVER", "STF_SERVER", "backup");
         Select(h, "lbServers", "BACKUP");
         h.page->DeleteServer();
       },
       {"Group SITE: member BACKUP is not a server", "Provider directory (STF): backup is neither a server nor a group"},
       "MAIN", "MAIN+BACKUP"},
      {"a setting that named nothing before",
       [](THost& h) {
         // GONE resolved to nothing before this save either, so the save does not break it and
         // must not be held up by it. The timeout gives the page a change to save.
         Store()->WriteString("UPGRADE_CONFIG", "SERVER_NAME", "GONE");
         Type(h.widget.get(), "edTimeout", "5000");
       },
       {}, "MAIN", "MAIN+BACKUP"},
      {"a server named with the members' separator",
       [](THost& h) {
         // Written into MEMBERS, this name would read as the two members MAIN and BACKUP. Host and
         // port are filled in so that the name is the one thing left to refuse.
         h.page->AddServer("MAIN,BACKUP");
         Type(h.widget.get(), "edHost", "127.0.0.1");
         Type(h.widget.get(), "edPort", "2577");
       },
       {"Server MAIN,BACKUP: the name may not hold \\ / [ ] = , or ;"}, "MAIN", "MAIN+BACKUP"},
      {"a server named with the other separator",
       [](THost& h) { Select(h, "lbServers", "BACKUP"); h.page->RenameServer("B;C"); },
       {"Server B;C: the name may not hold \\ / [ ] = , or ;"}, "MAIN", "MAIN+BACKUP"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The fixture runs SetUp once per test, not per row, so each row clears the store itself
    // before storing the site again.
    SetUp();
    StoreSite();
    {
      // The block ends the page before the store is read, so what is resolved below is what the
      // save left behind.
      THost host(kServerSetupFrame);
      row.edit(host);
      EXPECT_EQ(host.SaveRefused(), row.refusal);
    }
    // The default is resolved from the stored text, whatever it became: "site" gives both servers,
    // the renamed default gives CENTRAL.
    const std::string fallback = Store()->ReadString(kServersSection, "DEFAULT", "");
    EXPECT_EQ(Resolve(fallback), row.defaultIs) << "DEFAULT=" << fallback;
    EXPECT_EQ(Resolve("SITE"), row.siteIs);
  }
}

TEST_F(ServerNamesTest, ARenameReachesEveryPlaceThatNamedTheServer) {
  StoreServer("LAB", 2575);
  StoreServer("SPARE", 2576);
  const std::string site = std::string(kGroupSectionPrefix) + "SITE";
  // Lower case, a semicolon and a blank, to show that the rename finds the member however the list
  // was written. The save writes the list back in one form, "LAB2,SPARE".
  Store()->WriteString(site, "MEMBERS", "lab; SPARE");
  Store()->WriteString(site, "MASTER", "LAB");
  Store()->WriteString(site, "SECOND", "SPARE");
  Store()->WriteString(kServersSection, "DEFAULT", "LAB");
  Store()->WriteString("SERVER", "TERMINOLOGY", "LAB");
  Store()->WriteString("SERVER", "MIMS", "SPARE");
  // Names the server in another case than its section; it must be carried to LAB2 like the others.
  Store()->WriteString("UPGRADE_CONFIG", "SERVER_NAME", "lab");
  {
    TPageHost<TfraServerSetup> host(kServerSetupFrame);
    Select(host, "lbServers", "LAB");
    host.page->RenameServer("LAB2");
    EXPECT_TRUE(host.SaveRefused().empty());
    // Saved again from the same page: the default stays on the new name.
    Type(host.widget.get(), "edTimeout", "5000");
    EXPECT_TRUE(host.SaveRefused().empty());
  }
  // The old section has to go. Left behind, it would load as a second server with the same host
  // and port.
  EXPECT_FALSE(Store()->SectionExists(std::string(kServerSectionPrefix) + "LAB"));
  EXPECT_EQ(Store()->ReadString(kServersSection, "DEFAULT", ""), "LAB2");
  EXPECT_EQ(Store()->ReadString(site, "MEMBERS", ""), "LAB2,SPARE");
  EXPECT_EQ(Store()->ReadString(site, "MASTER", ""), "LAB2");
  // SPARE was not renamed, so here and under MIMS it must come through both saves unchanged.
  EXPECT_EQ(Store()->ReadString(site, "SECOND", ""), "SPARE");
  EXPECT_EQ(Store()->ReadString("SERVER", "TERMINOLOGY", ""), "LAB2");
  EXPECT_EQ(Store()->ReadString("SERVER", "MIMS", ""), "SPARE");
  EXPECT_EQ(Store()->ReadString("UPGRADE_CONFIG", "SERVER_NAME", ""), "LAB2");
  EXPECT_EQ(Resolve("SITE"), "LAB2+SPARE");
}

TEST_F(ServerNamesTest, ARenamedServerKeepsTheKeysTheFrameDoesNotShow) {
  // Two servers trading names: each keeps its own CAFILE.
  for (const char* name : {"WEB", "MAIL"}) {
    // The two servers differ in CAFILE alone, so the path tells afterwards which server ended up
    // under which name.
    StoreServer(name, 443);
    Store()->WriteString(std::string(kServerSectionPrefix) + name, "PROTOCOL", "HTTPS");
    Store()->WriteString(std::string(kServerSectionPrefix) + name, "CAFILE",
                         std::string("/etc/zudaz/") + name + ".pem");
  }
  // A key the page has no field for, on one of the two servers, so that a lost key and a copied
  // one can both be noticed.
  Store()->WriteString(std::string(kServerSectionPrefix) + "WEB", "X_SITE_NOTE", "kept as it is");
  {
    TPageHost<TfraServerSetup> host(kServerSetupFrame);
    Select(host, "lbServers", "WEB");
    // For a moment both servers are called MAIL. That must be allowed while editing, as a trade of
    // names cannot be done in one step; the names are judged when the page is saved.
    host.page->RenameServer("MAIL");
    auto* list = host.widget->findChild<QListWidget*>("lbServers");
    // Picked by row because the name no longer tells the two apart. With two servers in the list
    // the other row is 1 or 0.
    list->setCurrentRow(list->currentRow() == 0 ? 1 : 0);
    host.page->RenameServer("WEB");
    EXPECT_TRUE(host.SaveRefused().empty());
  }
  THL7ServerSettings settings(Store());
  // The server that was WEB is now MAIL and brings WEB.pem with it. Moving the sections one after
  // the other would overwrite the second before it was read, and both would end with the same
  // file.
  EXPECT_EQ(settings.ReadServer("MAIL").CAFile, "/etc/zudaz/WEB.pem");
  EXPECT_EQ(settings.ReadServer("WEB").CAFile, "/etc/zudaz/MAIL.pem");
  EXPECT_EQ(Store()->ReadString(std::string(kServerSectionPrefix) + "MAIL", "X_SITE_NOTE", ""), "kept as it is");
  // The note moved with its server and was not copied: the section now called WEB belongs to the
  // former MAIL, which had none.
  EXPECT_FALSE(Store()->ValueExists(std::string(kServerSectionPrefix) + "WEB", "X_SITE_NOTE"));

  // The plain case: renamed once, CAFILE follows.
  {
    TPageHost<TfraServerSetup> host(kServerSetupFrame);
    Select(host, "lbServers", "WEB");
    // WEB is the former MAIL since the trade above, which is why MAIL.pem is expected under WEB2.
    host.page->RenameServer("WEB2");
    EXPECT_TRUE(host.SaveRefused().empty());
  }
  ASSERT_TRUE(settings.ServerExists("WEB2"));
  EXPECT_EQ(settings.ReadServer("WEB2").CAFile, "/etc/zudaz/MAIL.pem");
}

// The [SERVER] section holds the site's parameters beside the servers
// particular traffic goes to: a rename rewrites the latter only, also where
// a parameter is spelled like the old name.
TEST_F(ServerNamesTest, ARenameRewritesOnlyTheSettingsThatNameServers) {
  StoreServer("CANREG", 2575);
  // The first three keys name where traffic goes and take the new name, also from "canreg" in
  // lower case. The last three hold the same text as plain parameters, so a rename that went by
  // value alone would change them wrongly.
  const struct {
    const char* key;
    const char* value;
    const char* after;
  } rows[] = {
      {"MIMS", "CANREG", "CANREG-OLD"},
      {"STF_SERVER", "canreg", "CANREG-OLD"},
      {"GATEWAY_TO_FORWARD_ALL_MESSAGES_FOR_ZDLS_MANAGED_BY_THIS_GATEWAY", "CANREG", "CANREG-OLD"},
      {"CANCER_REG_HD", "CANREG", "CANREG"},  // the registry's facility id
      {"DISPLAYNAME", "canreg", "canreg"},
      {"FILE_PREFIX", "CANREG", "CANREG"},
  };
  // Stored before the page is made, so the page has them in front of it from loading to saving.
  for (const auto& row : rows) Store()->WriteString("SERVER", row.key, row.value);
  {
    TPageHost<TfraServerSetup> host(kServerSetupFrame);
    Select(host, "lbServers", "CANREG");
    host.page->RenameServer("CANREG-OLD");
    EXPECT_TRUE(host.SaveRefused().empty());
  }
  for (const auto& row : rows) EXPECT_EQ(Store()->ReadString("SERVER", row.key, ""), row.after) << row.key;
}

// Messages queued offline name the server they were meant for: after a
// rename each names the new one, so the relay still finds where it goes;
// the queue keeps its order, and servers trading names trade their messages.
class ServerRenameQueueTest : public ServerNamesTest {
 protected:
  // The queue is a folder of files and not part of the settings store, so the base class does not
  // clear it. It is emptied before and after each test, since a leftover message would show up in
  // the lists compared below.
  void SetUp() override {
    ServerNamesTest::SetUp();
    Empty();
  }
  void TearDown() override { Empty(); }
  static void Empty() {
    const TQueueFolder& queue = GetOfflineServer().Folder();
    for (const std::string& name : queue.Names(""))
      ::unlink((queue.Path() + name).c_str());
  }
  // The server each queued file names, in queue order, with the message's MSH-10.
  static std::vector<std::string> Queued() {
    // Entries follow the order Names gives the files in, so comparing the whole list checks the
    // queue's order along with the servers.
    std::vector<std::string> servers;
    const TQueueFolder& queue = GetOfflineServer().Folder();
    for (const std::string& name : queue.Names(kOfflineExtension)) {
      std::ifstream in(queue.Path() + name, std::ios::binary);
      const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::string server, text;
      if (!ReadOfflineFile(content, server, text)) server = "<unreadable>";
      // The text searched for is 9 characters long, so adding 9 gives the first character of the
      // field after it. In Message("Q1") that field runs up to the next bar and is "Q1"; the entry
      // for a message to LAB is then "LAB Q1".
      const size_t id = text.find("|ORU^R01|") + 9;
      servers.push_back(server + " " + text.substr(id, text.find('|', id) - id));
    }
    return servers;
  }
  // The id stands right after the message type, where Queued() looks for it, and must hold no bar,
  // which would cut it short there.
  static std::string Message(const std::string& id) {
    return "MSH|^~\\&|ZUDAZ|HOME|LAB|HOSP|20260101||ORU^R01|" + id + "|P|2.4\rPID|1||123\r";
  }
};

TEST_F(ServerRenameQueueTest, ARenameLeavesTheMessagesQueuedForTheServerDeliverable) {
  StoreServer("LAB", 2575);
  StoreServer("SPARE", 2576);
  Store()->WriteString(std::string(kGroupSectionPrefix) + "SITE", "MEMBERS", "SPARE");
  Store()->WriteString(kServersSection, "DEFAULT", "LAB");
  TOfflineServer& offline = GetOfflineServer();
  // Q1 and Q3 name the renamed server in two spellings. Q2 names another server and Q4 a group;
  // neither may change.
  offline.Queue("LAB", Message("Q1"));
  offline.Queue("spare", Message("Q2"));
  offline.Queue("lab", Message("Q3"));
  offline.Queue("SITE", Message("Q4"));
  {
    TPageHost<TfraServerSetup> host(kServerSetupFrame);
    Select(host, "lbServers", "LAB");
    host.page->RenameServer("CENTRAL");
    EXPECT_TRUE(host.SaveRefused().empty());
  }
  // "spare" keeps its lower case: a message whose server was not renamed is left as it was, not
  // rewritten in the section's spelling.
  EXPECT_EQ(Queued(), (std::vector<std::string>{"CENTRAL Q1", "spare Q2", "CENTRAL Q3", "SITE Q4"}));
  for (const std::string& queued : Queued()) {
    // Takes the part before the blank, so "CENTRAL Q1" asks for a connection to CENTRAL. A message
    // still naming LAB would fail here, as that section is gone.
    const std::string server = queued.substr(0, queued.find(' '));
    EXPECT_NO_THROW(GetConnectionManager()->GetConnection(server)) << server << " no longer resolves";
  }

  {
    TPageHost<TfraServerSetup> host(kServerSetupFrame);
    Select(host, "lbServers", "CENTRAL");
    // CENTRAL and SPARE trade names before a single save, with both called SPARE until the second
    // rename below.
    host.page->RenameServer("SPARE");
    auto* list = host.widget->findChild<QListWidget*>("lbServers");
    list->setCurrentRow(list->currentRow() == 0 ? 1 : 0);
    host.page->RenameServer("CENTRAL");
    EXPECT_TRUE(host.SaveRefused().empty());
  }
  // The new name has to be worked out from the old one in one step. Renaming first CENTRAL to
  // SPARE and then SPARE to CENTRAL would put Q1 back on CENTRAL along with Q2. Q2 is found
  // although it was queued as "spare".
  EXPECT_EQ(Queued(), (std::vector<std::string>{"SPARE Q1", "CENTRAL Q2", "SPARE Q3", "SITE Q4"}));
}

// A long queue (a server that cannot be reached is when sites move or
// rename it) is rewritten in one pass, in its order, and the page says how
// many messages took the new name.
TEST_F(ServerRenameQueueTest, ARenameOfAServerWithALongQueueSaysWhenItsMessagesHaveTheNewName) {
  StoreServer("LAB", 2575);
  Store()->WriteString(kServersSection, "DEFAULT", "LAB");
  const TQueueFolder& queue = GetOfflineServer().Folder();
  // The files below are written straight into the folder, without going through Queue(), so the
  // folder has to be prepared first.
  queue.Prepare();
  // Written as the offline server writes them, without a sync each.
  constexpr int kQueued = 1000;
  std::vector<std::string> expected;
  // n % 10 is 0 for 0, 10, up to 990, so 100 messages go to OTHER and 900 to LAB. The two are
  // mixed through the queue, so the rewrite has to pass over some files on its way.
  for (int n = 0; n < kQueued; ++n) {
    const std::string id = "L" + std::to_string(n);
    char name[64];
    // The counter is padded to six digits so that names sort in the order written: 000002 comes
    // before 000010, while a plain 2 would come after 10. The longest name has 41 characters and
    // fits the buffer.
    std::snprintf(name, sizeof name, "20261229120000000-0000001-%06d-%s.oru", n, id.c_str());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the page looks at the queue.
    std::ofstream(queue.Path() + name, std::ios::binary) << OfflineFileText(n % 10 ? "LAB" : "OTHER", Message(id));
    expected.push_back((n % 10 ? "CENTRAL " : "OTHER ") + id);
  }
  // No inner block here: the label belongs to the page and is read after the save, so the page has
  // to live to the end of the test.
  TPageHost<TfraServerSetup> host(kServerSetupFrame);
  auto* said = host.widget->findChild<QLabel*>("lblQueueRenamed");
  ASSERT_NE(said, nullptr);
  // Empty before the rename, so the text found later comes from this save.
  EXPECT_EQ(said->text(), "");
  Select(host, "lbServers", "LAB");
  host.page->RenameServer("CENTRAL");
  EXPECT_TRUE(host.SaveRefused().empty());
  EXPECT_EQ(Queued(), expected);
  // 1000 queued less the 100 for OTHER: the count covers the messages that changed, not the ones
  // looked at.
  EXPECT_EQ(said->text().toStdString(), "900 queued messages given the server's new name");
  // The rewrite must not leave temporary files in the folder beside the messages.
  for (const std::string& name : queue.Names("")) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

// What the page saves, the connection manager reads: a field the settings
// reader refuses is refused here, by its name, and what stays stored reads.
TEST_F(ServerNamesTest, ServerSetupRefusesTheFieldsTheReaderRefuses) {
  // The refused paths hold a letter outside ASCII (two bytes in UTF-8), the control character 0x7F
  // and a blank inside. A path without its leading slash and a port with blanks around it are
  // accepted, while a host of one blank counts as empty and a port with a letter after its digits
  // is no number.
  const struct {
    const char* edit;
    std::string text;
    std::string refusal;  // empty when the save goes through
  } rows[] = {
      {"edPath", "/hl7/r\xc3\xa9sultats/", "Server WEB: Path holds blanks, control characters or characters outside ASCII"},
      {"edPath", "/hl7/\x7f", "Server WEB: Path holds blanks, control characters or characters outside ASCII"},
      {"edPath", "/hl7/a b", "Server WEB: Path holds blanks, control characters or characters outside ASCII"},
      {"edPath", "results", ""},  // led by "/" when read
      {"edHost", " ", "Server WEB: Host is empty"},
      {"edPort", "8080x", "Server WEB: Port must be 1 to 65535"},
      {"edPort", " 8081 ", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.edit + std::string(" ") + row.text);
    SetUp();
    StoreServer("WEB", 8080);
    Store()->WriteString(std::string(kServerSectionPrefix) + "WEB", "PROTOCOL", "HTTP");
    {
      TPageHost<TfraServerSetup> host(kServerSetupFrame);
      Select(host, "lbServers", "WEB");
      auto* edit = host.widget->findChild<QLineEdit*>(row.edit);
      ASSERT_NE(edit, nullptr);
      // Puts the text in as it is, control character included. setText does not emit textEdited,
      // which Qt keeps for the user's own changes, so the next line emits it for the page to
      // notice the edit.
      edit->setText(QString::fromStdString(row.text));
      emit edit->textEdited(edit->text());  // as the user's typing
      // A row without a refusal expects an empty list, not a list holding one empty message.
      EXPECT_EQ(host.SaveRefused(), row.refusal.empty() ? std::vector<std::string>{}
                                                         : std::vector<std::string>{row.refusal});
    }
    // Checked for both outcomes: after a refusal the stored server is still the one from above,
    // after a save the new value must be readable.
    EXPECT_EQ(Resolve("WEB"), "WEB") << "the page saved a server that every send refuses";
  }
}

TEST_F(ServerNamesTest, ServerGroupsRefuseWhatWouldLeaveANameUnresolved) {
  using THost = TPageHost<TfraServerGroups>;
  struct Row {
    const char* what;
    std::function<void(THost&)> edit;
    std::vector<std::string> refusal;
  };
  // A group can be named by the default and by a setting, just as a server can, so deleting SITE
  // lists one message for each place that names it, the default first. The last row shows that a
  // new group with a member goes through.
  const std::vector<Row> rows = {
      {"the default group deleted", [](THost& h) { Select(h, "lbGroups", "SITE"); h.page->DeleteGroup(); },
       {"Default server or group: SITE is neither a server nor a group"}},
      {"the group the terminology goes to deleted",
       [](THost& h) {
         // Stored after the page was loaded, so the check at saving has to see it.
         Store()->WriteString("SERVER", "TERMINOLOGY", "SITE");
         Select(h, "lbGroups", "SITE");
         h.page->DeleteGroup();
       },
       {"Default server or group: SITE is neither a server nor a group", "Terminology: SITE is neither a server nor a group"}},
      {"a group named with the members' separator",
       [](THost& h) {
         // The group gets a member, so that its name is what the save refuses. As a MEMBERS entry
         // "A,B" would read as two names.
         h.page->AddGroup("A,B");
         frametest::Choose(h.widget.get(), "cbServer", "MAIN");
         h.page->AddMember();
       },
       {"Group A,B: the name may not hold \\ / [ ] = , or ;"}},
      {"a second group", [](THost& h) {
         h.page->AddGroup("OTHER");
         frametest::Choose(h.widget.get(), "cbServer", "BACKUP");
         h.page->AddMember();
       }, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SetUp();
    StoreSite();
    // Replaces the default MAIN that StoreSite wrote; without this, deleting SITE would leave the
    // default intact.
    Store()->WriteString(kServersSection, "DEFAULT", "SITE");
    THost host(kServerGroupsFrame);
    row.edit(host);
    const std::vector<std::string> refused = host.SaveRefused();
    EXPECT_EQ(refused, row.refusal);
    // Holds for each row: the refused saves must keep SITE in the store, and adding OTHER must not
    // touch it.
    EXPECT_EQ(Resolve("SITE"), "MAIN+BACKUP");
  }
}

TEST_F(ServerNamesTest, TheLoggingFrameRefusesAMailHostTheMailThreadCannotUse) {
  struct Row {
    const char* host;
    bool refused;
  };
  // Refused are a port above 65535, a colon with no port, a bracket that is not closed, text after
  // the closing bracket and a port with a letter in it. Accepted are a plain name, a name with a
  // port and an IPv6 address in brackets with a port.
  const std::vector<Row> rows = {
      {"mail.example.org:99999", true}, {"mail.example.org:", true}, {"[::1", true},   {"[::1]x", true},
      {"mail.example.org:25x", true},   {"mail.example.org", false}, {"mail.example.org:2525", false},
      {"[::1]:587", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.host);
    // An accepted row stores its host, so the section is erased per row; otherwise a later refused
    // row could find an old value where it expects none.
    Store()->EraseSection("EMAIL");
    TPageHost<TfraLogging> host(kLoggingFrame);
    Type(host.widget.get(), "edSMTPHost", row.host);
    const std::vector<std::string> refused = host.SaveRefused();
    if (row.refused) {
      // An ASSERT, since the next line reads the first message. Its start names the field; the
      // rest may differ by what is wrong.
      ASSERT_EQ(refused.size(), 1u);
      EXPECT_EQ(refused[0].rfind("SMTP host: ", 0), 0u) << refused[0];
      EXPECT_EQ(Store()->ReadString("EMAIL", "SMTPHOST", ""), "");
    } else {
      EXPECT_TRUE(refused.empty());
      // The host is stored as typed, with port and brackets kept in the one value.
      EXPECT_EQ(Store()->ReadString("EMAIL", "SMTPHOST", ""), row.host);
    }
  }
}

}  // namespace
