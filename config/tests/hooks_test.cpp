// The operations of the areas that are more than one key read or written
// as it is: each case starts from a fresh store, stores what it needs and
// checks what the operations answer and write.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "config/tests/config_testing.h"
#include "framework/core/checksums.h"
#include "framework/core/exceptions.h"
#include "hl7/core/editingdefaults.h"
#include "hl7/core/identifiers.h"
#include "hl7/segments/textcodecs.h"
#include "platform/inifiles.h"
#include "platform/sysutils.h"

namespace {

using configtest::ConfigTest;
using configtest::Global;
using configtest::GlobalKeys;
using configtest::Items;
using configtest::ProviderNumber;

// Runs a table of named lambdas as one parameterised test, each lambda working on the live
// framework configuration. A case sets a value through an area's interface and looks at the raw
// key, or writes the raw key and asks the interface, so both the answer and the stored text are
// pinned. Stored reads a single key through the global storage, while GlobalKeys reads the
// database over a second connection and so sees what was really written. The defaults expected in
// many cases hold because the fixture empties the global storage first.
TStringList Lines(const std::vector<std::string>& lines) {
  TStringList list;
  for (const std::string& l : lines) list.Add(l);
  return list;
}

// The marker keeps a key that is missing apart from one stored with empty text; several cases
// depend on that difference.
std::string Stored(const std::string& section, const std::string& key) {
  return Global()->ReadString(section, key, "<absent>");
}

// A date is a whole number of days and a time a fraction of one, so they add up: 8:15 contributes
// 0.34375.
TDateTime At(int y, int m, int d, int h = 0, int min = 0) { return EncodeDate(y, m, d) + EncodeTime(h, min, 0, 0); }

std::string Mkdir(const std::string& path) {
  std::filesystem::create_directories(path);
  return path;
}

// Asking a new decoder for item 0 gives a blank person to fill in. The person is used after the
// local decoder reference has gone, so the returned Ref has to keep it usable.
Ref<IHL7XCN> Person(const std::string& id, const std::string& family) {
  Ref<TXCNDecoder> codec(new TXCNDecoder);
  Ref<IHL7XCN> person = codec->GetItem(0);
  person->SetIDNumber(id);
  person->SetFamilyName(family);
  return person;
}

// One row of the table: the name goes into failure messages, and run does the whole check.
struct TCase {
  const char* name;
  std::function<void(IFrameworkConfig&)> run;
};

// clang-format off
const std::vector<TCase> kCases = {
    {"the last e-mail time is one calendar month before the last connection", [](IFrameworkConfig& c) {
       Ref<IHeartbeat> hb = c.GetHeartbeat();
       const struct { TDateTime connection, email; } rows[] = {
           {At(2024, 3, 30, 8, 15), At(2024, 2, 29, 8, 15)},   // a leap year's February
           {At(2010, 3, 31, 10, 0), At(2010, 2, 28, 10, 0)},   // clamped to the month's end
           {At(2011, 1, 15), At(2010, 12, 15)},                // across the year
       };
       for (const auto& r : rows) {
         hb->SetLastConnection(r.connection);
         EXPECT_DOUBLE_EQ(hb->GetLastConnection(), r.connection);
         // This time is worked out from the connection just set, hence a tolerance, about a tenth
         // of a second when counted in days.
         EXPECT_NEAR(hb->GetLastEmailTime(), r.email, 1e-6);
       }
       EXPECT_EQ(hb->GetSectionName(), "HEARTBEAT");
     }},
    {"heartbeat monitors: listed by name, each in its own section, named when made", [](IFrameworkConfig& c) {
       Ref<IHeartbeatMonitors> monitors = c.GetHeartbeatMonitors();
       EXPECT_EQ(monitors->GetCount(), 0);
       // Adding a monitor lists it and writes its KEY_NAME at once, before any setting is made.
       Ref<IHeartbeat> lab = monitors->AddMonitor("Lab1");
       monitors->AddMonitor("Lab2");
       EXPECT_EQ(lab->GetSectionName(), "HEARTBEAT-Lab1");
       EXPECT_EQ(Stored("HEARTBEAT-Lab1", "KEY_NAME"), "Lab1");
       lab->SetServer("pit.example.org");
       EXPECT_EQ(monitors->GetCount(), 2);
       EXPECT_EQ(monitors->GetList(0)->GetServer(), "pit.example.org");
       EXPECT_EQ(monitors->GetList(1)->GetSectionName(), "HEARTBEAT-Lab2");
       // Asking for a name that was not added still creates its section with KEY_NAME, but does
       // not list it, so the count stays 2.
       monitors->GetMonitor("Unlisted");
       EXPECT_EQ(Stored("HEARTBEAT-Unlisted", "KEY_NAME"), "Unlisted");
       EXPECT_EQ(monitors->GetCount(), 2);
       lab->ClearSettings();
       EXPECT_EQ(Stored("HEARTBEAT-Lab1", "SERVER"), "<absent>");
       monitors->DeleteMonitor("Lab1");
       // Removing Lab1 closes the gap: Lab2 moves from index 1 to index 0, and index 1 now raises.
       EXPECT_EQ(monitors->GetCount(), 1);
       EXPECT_EQ(monitors->GetList(0)->GetSectionName(), "HEARTBEAT-Lab2");
       EXPECT_ANY_THROW(monitors->GetList(1));
     }},
    {"areas of interest: stored in ordinal order, read by name in any case", [](IFrameworkConfig& c) {
       Ref<IHL7EditingConfig> e = c.GetHL7EditingConfig();
       // Bit n of the mask stands for the area with ordinal n. With nothing stored the answer is
       // this pair, not an empty mask.
       EXPECT_EQ(e->GetAreasOfInterest(), (1u << raPhysician) | (1u << raSurgical));
       e->SetAreasOfInterest((1u << raRadiology) | (1u << raCardiology));
       EXPECT_EQ(Stored("COMSERVER", "AREAS_OF_INTEREST"), "raCardiology,raRadiology");
       // An empty choice is stored as empty text and stays empty when read; it must not fall back
       // to the default pair, which is kept for a missing key.
       e->SetAreasOfInterest(0);
       EXPECT_EQ(Stored("COMSERVER", "AREAS_OF_INTEREST"), "");
       EXPECT_EQ(e->GetAreasOfInterest(), 0u);
       // Text written by hand may part the names with a comma, a blank or both. The unknown
       // raNowhere is passed over and the two names around the separators still count.
       Global()->WriteString("COMSERVER", "AREAS_OF_INTEREST", "RAONCOLOGY, raNursing raNowhere");
       EXPECT_EQ(e->GetAreasOfInterest(), (1u << raOncology) | (1u << raNursing));
       TStringList names;
       // The area names are appended, not put in place of what the list holds: "first" stays at
       // index 0 and 12 areas follow, which makes 13. Each entry carries its area's ordinal as its
       // object.
       names.Add("first");
       e->GetReportAreaNames(names);
       ASSERT_EQ(names.Count(), 13);
       EXPECT_EQ(names[9], "Nuclear Medicine");
       EXPECT_EQ(reinterpret_cast<intptr_t>(names.Objects(12)), raAnaesthetic);
     }},
    {"the database location: server, folder and file", [](IFrameworkConfig& c) {
       Ref<IDBMaintenanceConfig> db = c.GetDBMaintenanceConfig();
       // Text before the first colon is a server unless it is a drive letter:
       // "dbhost:C:\data\site.fdb" gives dbhost and then a Windows path, while "C:\d\x.fdb" has no
       // server. The folder loses its closing separator except at a drive's root, where "C:\"
       // keeps it.
       const struct { const char* path; const char* server; const char* dir; const char* file; } rows[] = {
           {"db1:/srv/zudaz/main.db", "db1", "/srv/zudaz", "main.db"},
           {"C:\\d\\x.fdb", "", "C:\\d", "x.fdb"},
           {"dbhost:C:\\data\\site.fdb", "dbhost", "C:\\data", "site.fdb"},
           {"C:\\x.fdb", "", "C:\\", "x.fdb"},
           {"site.fdb", "", "", "site.fdb"},
           {"", "", "", ""},
       };
       for (const auto& r : rows) {
         SCOPED_TRACE(r.path);
         Global()->WriteString("DATABASE", "PATH", r.path);
         EXPECT_EQ(db->GetDatabaseServer(), r.server);
         EXPECT_EQ(db->GetDatabaseDir(), r.dir);
         EXPECT_EQ(db->GetDatabaseFileName(), r.file);
       }
     }},
    {"backup days kept as HL7 dates; the alternate backup shares the last backup's keys", [](IFrameworkConfig& c) {
       Ref<IDBMaintenanceConfig> db = c.GetDBMaintenanceConfig();
       // -30000 is the answer for "no date". It comes back for a missing key, for empty text and
       // for text that is no date, and setting it stores empty text.
       EXPECT_DOUBLE_EQ(db->GetLastBackupTimestamp(), -30000.0);
       db->SetLastBackupTimestamp(At(2024, 3, 2, 14, 30));
       // Only the day is kept, so 14:30 is lost and the value reads back as midnight.
       EXPECT_EQ(Stored("DBMaintenance", "LastBackupTimestamp"), "20240302");
       EXPECT_DOUBLE_EQ(db->GetLastBackupTimestamp(), EncodeDate(2024, 3, 2));
       db->SetLastRestoreTimestamp(-30000.0);
       EXPECT_EQ(Stored("DBMaintenance", "LastRestoreTimestamp"), "");
       EXPECT_DOUBLE_EQ(db->GetLastRestoreTimestamp(), -30000.0);
       Global()->WriteString("DBMaintenance", "LastInlineRestore", "not a date");
       EXPECT_DOUBLE_EQ(db->GetLastInlineRestore(), -30000.0);
       // Set through the alternate backup's operation and read through the ordinary one, so
       // whichever is set last is what both answer.
       db->SetLastAlternateBackupFileName("alt.fbk");
       EXPECT_EQ(db->GetLastBackupFileName(), "alt.fbk");
       Ref<IDBBackupConfig> job = c.GetDBBackupConfig("nightly");
       // A job's name is the first part of its section, so a value stored for nightly does not
       // show up in the job with an empty name.
       Global()->WriteString("nightly/DBBACKUP", "TargetServerName", "db2");
       EXPECT_EQ(job->GetTargetServerName(), "db2");
       EXPECT_EQ(c.GetDBBackupConfig("")->GetTargetServerName(), "");
     }},
    {"user lists for a key append one person per line", [](IFrameworkConfig& c) {
       Ref<IDeliveryConfig> d = c.GetDeliveryConfig();
       // The key is the person's id and the value the name, family before given: "77" with
       // "NG^ANN" becomes id 77, NG, ANN. Without a caret the whole value is the family name.
       Global()->WriteString("CARDIO", "77", "NG^ANN");
       Global()->WriteString("CARDIO", "78", "LEE");
       Ref<IHL7XCNList> list = d->GetUserList("CARDIO");
       ASSERT_EQ(list->GetCount(), 2);
       EXPECT_EQ(list->GetItem(0)->GetIDNumber(), "77");
       EXPECT_EQ(list->GetItem(0)->GetFamilyName(), "NG");
       EXPECT_EQ(list->GetItem(0)->GetGivenName(), "ANN");
       EXPECT_EQ(list->GetItem(1)->GetFamilyName(), "LEE");
       EXPECT_EQ(list->GetItem(1)->GetGivenName(), "");
       // The list already holds the two people, and they are added again without a check for
       // repeats, giving 4.
       d->GetUserListForKey("CARDIO", list.get());
       EXPECT_EQ(list->GetCount(), 4);
       EXPECT_EQ(d->GetUserList("NOBODY")->GetCount(), 0);
     }},
    {"report recipients: providers only, each id once whatever its case", [](IFrameworkConfig& c) {
       Ref<IDeliveryConfig> d = c.GetDeliveryConfig();
       // A refused person leaves no trace: not even an empty key is written.
       d->AddUserForReport(Person("not-a-provider", "X").get());
       EXPECT_EQ(Stored("DELIVERY_REPORTS", "USERSFORREPORT"), "<absent>");
       const std::string a = ProviderNumber(123456), b = ProviderNumber(234567);
       // ProviderNumber answers empty text when no check letter fits, and the steps below would
       // then test nothing.
       ASSERT_FALSE(a.empty());
       d->AddUserForReport(Person(a, "Okafor").get());
       // The same id in small letters is taken as a repeat, so three calls leave two people and
       // Brandt stands at index 1.
       d->AddUserForReport(Person(LowerCase(a), "Okafor").get());
       d->AddUserForReport(Person(b, "Brandt").get());
       Ref<IHL7XCNList> users = d->GetUsersForReport();
       ASSERT_EQ(users->GetCount(), 2);
       EXPECT_EQ(users->GetItem(1)->GetFamilyName(), "Brandt");
       d->SetPirrowClients(Lines({}));
       EXPECT_FALSE(d->IsPirrowClient("ALPHA"));
       // Each client becomes a key of its own with the value CHECK, and the question is answered
       // whatever the letter case.
       d->SetPirrowClients(Lines({"ALPHA"}));
       EXPECT_TRUE(d->IsPirrowClient("alpha"));
       EXPECT_EQ(Stored("PIRROW_CLIENTS", "ALPHA"), "CHECK");
     }},
    {"providers: one after a gap is found there, a new one takes the first empty number", [](IFrameworkConfig& c) {
       Ref<IProviderPrint> p = c.GetProviderPrint();
       // Number 1 is left empty on purpose: a search that stopped at the first gap would miss P2
       // and give it a second number.
       p->SetID(0, "P0");
       p->SetID(2, "P2");
       EXPECT_EQ(p->IndexOfProvider("P2"), 2);
       EXPECT_EQ(p->IndexOfProvider("P0"), 0);
       EXPECT_EQ(Stored("PROVIDER1", "ID"), "<absent>");
       // Looking up an unknown provider also writes it, here into the gap at 1; the second lookup
       // then finds that entry instead of taking another number.
       EXPECT_EQ(p->IndexOfProvider("NEW"), 1);
       EXPECT_EQ(Stored("PROVIDER1", "ID"), "NEW");
       EXPECT_EQ(p->IndexOfProvider("NEW"), 1);
       EXPECT_EQ(p->IndexOfProvider("p0"), 3);  // letter case counts
       // Numbers 0 to 3 are taken by now, so the empty name is answered with 4, but nothing is
       // written for it.
       EXPECT_EQ(p->IndexOfProvider(""), 4);
       EXPECT_EQ(Stored("PROVIDER4", "ID"), "<absent>");
       p->SetFax(7, true);
       EXPECT_TRUE(Global()->ReadBool("PROVIDER7", "FAX", false));
     }},
    {"send-out reports and order groups: replaced whole, a nil list leaves them empty", [](IFrameworkConfig& c) {
       Ref<IOrderConfig> o = c.GetOrderConfig();
       // Nothing is stored yet and the code is null; the answer is a plain no, not an exception.
       EXPECT_FALSE(o->CanSendReport("LOGGED_IN", nullptr));
       Ref<TCEDecoder> types(new TCEDecoder);
       types->GetItem(0)->SetIdentifier("11488-4");
       types->GetItem(0)->SetNameOfCodingSystem("LN");
       types->GetItem(1)->SetIdentifier("18748-4");
       types->GetItem(1)->SetNameOfCodingSystem("LN");
       // Each line pairs an event name with the codes that may be sent, here two codes in one
       // encoded text.
       const TStringList reports = Lines({"LOGGED_IN=" + types->GetText(), "OTHER=x"});
       o->SetSendoutReports(&reports);
       Ref<TCEDecoder> probe(new TCEDecoder);
       Ref<IHL7CE> ce = probe->GetItem(0);
       ce->SetIdentifier("18748-4");
       ce->SetNameOfCodingSystem("LN");
       // Matches the second of the two codes, so the whole list is searched, and the event name is
       // found in small letters too.
       EXPECT_TRUE(o->CanSendReport("logged_in", ce.get()));
       ce->SetIdentifier("99999-9");
       EXPECT_FALSE(o->CanSendReport("LOGGED_IN", ce.get()));
       o->SetSendoutReports(nullptr);
       TStringList lines;
       o->GetSendoutReports(lines);
       EXPECT_EQ(lines.Count(), 0);
       ce->SetIdentifier("18748-4");
       EXPECT_FALSE(o->CanSendReport("LOGGED_IN", ce.get()));
       // The part after the equals sign is comma text; the quotes keep "U and E" as one item
       // instead of three.
       const TStringList groups = Lines({"BLOODS=FBC,\"U and E\"", "URINE=MSU"});
       o->SetOrderGroups(&groups);
       TStringList group;
       o->GetOrderGroup("BLOODS", group);
       EXPECT_EQ(Items(group), (std::vector<std::string>{"FBC", "U and E"}));
       const TStringList urine = Lines({"URINE=MSU"});
       // The new set has no BLOODS, so the old group must go. The list still holds two items from
       // the read before, so a count of 0 also shows that GetOrderGroup empties it first.
       o->SetOrderGroups(&urine);
       o->GetOrderGroup("BLOODS", group);
       EXPECT_EQ(group.Count(), 0);
       o->SetOrderGroups(nullptr);
       // No key is left from either part of this case, so a nil list removes the entries and does
       // not store them empty.
       EXPECT_EQ(GlobalKeys(), std::vector<std::string>{});
     }},
    {"scan folders: the store, the scanner's file in the main directory, then made there", [](IFrameworkConfig& c) {
       Ref<IScanReportsConfig> s = c.GetScanReportsConfig();
       const std::string main = GetFramework()->GetMainDir();
       // The main directory is not emptied by the fixture, so whatever an earlier run left there
       // has to go before the fallbacks can be seen.
       std::filesystem::remove_all(main + "SCAN");
       std::filesystem::remove(main + "ZV_Twain");
       // With neither a stored path nor a scanner's file, the getter itself creates the folder. It
       // does not store the path, as the empty key list below shows.
       EXPECT_EQ(s->GetScanArchivePath(), main + "SCAN/OLD/");
       EXPECT_TRUE(std::filesystem::is_directory(main + "SCAN/OLD"));
       EXPECT_EQ(s->GetScanSavePath(), main + "SCAN/");
       EXPECT_EQ(GlobalKeys(), std::vector<std::string>{});
       std::filesystem::remove_all(main + "SCAN");
       // Once the scanner's file names a folder, that one is answered as it stands and SCAN is no
       // longer created.
       std::ofstream(main + "ZV_Twain") << "[TWAIN]\nIN DIRECTORY=/srv/scans/in/\n";
       EXPECT_EQ(s->GetScanSavePath(), "/srv/scans/in/");
       EXPECT_FALSE(std::filesystem::exists(main + "SCAN"));
       // The setter writes in two places, the store and the scanner's own file, and must leave the
       // other entries of that file alone, as the IN DIRECTORY check shows.
       s->SetScanArchivePath("/srv/scans/old/");
       EXPECT_EQ(Stored("SCAN_SECTION", "SCAN_ARCHIVE_PATH"), "/srv/scans/old/");
       // Opened only after the setter has run, so it reads what is in the file now.
       TMemIniFile twain(main + "ZV_Twain");
       EXPECT_EQ(twain.ReadString("TWAIN", "ARCHIVE DIRECTORY", ""), "/srv/scans/old/");
       EXPECT_EQ(twain.ReadString("TWAIN", "IN DIRECTORY", ""), "/srv/scans/in/");
       std::filesystem::remove(main + "ZV_Twain");
       // A folder that cannot be made is still the answer.
       std::ofstream(main + "SCAN") << "a file where the folder would go";
       EXPECT_EQ(s->GetScanSavePath(), main + "SCAN/");
       std::filesystem::remove(main + "SCAN");
     }},
    {"enumerations: any letter case reads, an unknown name reads as the default", [](IFrameworkConfig& c) {
       Ref<IScanReportsConfig> s = c.GetScanReportsConfig();
       Global()->WriteString("SCAN_SECTION", "SCAN_REPORT_TYPES", "SRTALLREPORTS");
       EXPECT_EQ(s->GetScanReportType(), TScanReportType::srtAllReports);
       // Close to a real name but not one, so the earlier srtAllReports must not linger; the
       // default is answered.
       Global()->WriteString("SCAN_SECTION", "SCAN_REPORT_TYPES", "srtEverything");
       EXPECT_EQ(s->GetScanReportType(), TScanReportType::srtImagesLink);
       Global()->WriteString("SCAN_SECTION", "SCAN_TARGET_TYPE", "tfGIF");
       EXPECT_EQ(s->GetScanTargetType(), TScanReportTargetFormat::tfJPG);
       Global()->WriteString("EDITING_DEFAULTS", "PHX_STYLE", "PHTABLE");
       EXPECT_EQ(c.GetEditingDefaults()->GetPastHistoryStyle(), TPastHistoryStyle::phTable);
       Global()->WriteString("ARCHETYPE_SETUP", "HL7_STYLE", "nothing");
       EXPECT_EQ(c.GetArchetypeConfig()->GetHL7Style(), THl7Style::hsZV);
     }},
    {"the image percentage is stored only from 10 to 100", [](IFrameworkConfig& c) {
       Ref<IHTMLConfig> h = c.GetHTMLConfig();
       // Values just outside each end and a negative one: the setter drops them silently, nothing
       // is stored and the default 50 still holds.
       for (int32_t v : {9, 101, -5}) h->SetImagePercent(v);
       EXPECT_EQ(GlobalKeys(), std::vector<std::string>{});
       EXPECT_EQ(h->GetImagePercent(), 50);
       h->SetImagePercent(10);
       EXPECT_EQ(h->GetImagePercent(), 10);
       h->SetImagePercent(100);
       // A refused value leaves the one before it in place, so 100 is still read.
       h->SetImagePercent(0);
       EXPECT_EQ(h->GetImagePercent(), 100);
       TStringList colours;
       // The two entries already there stay in front and 13 colours follow, the first of them at
       // index 2 being the one GetAltColor answers.
       colours.Add("a");
       colours.Add("b");
       h->GetAltColors(colours);
       ASSERT_EQ(colours.Count(), 15);
       EXPECT_EQ(colours[2], h->GetAltColor());
     }},
    {"the FTP folder is answered with a trailing separator, stored as given", [](IFrameworkConfig& c) {
       Ref<IImageServerConfig> s = c.GetImageServerConfig();
       // The default ends without a separator, so a slash is added even after backslashes. A path
       // already closed by a backslash, as "D:\ftp\" below, gets no second one.
       EXPECT_EQ(s->GetFTPBaseDir(), "c:\\ImageServer\\ftp/");
       s->SetFTPBaseDir("/srv/ftp");
       EXPECT_EQ(Stored("IMAGESERVER", "FTPBaseDir"), "/srv/ftp");
       EXPECT_EQ(s->GetFTPBaseDir(), "/srv/ftp/");
       s->SetFTPBaseDir("D:\\ftp\\");
       EXPECT_EQ(s->GetFTPBaseDir(), "D:\\ftp\\");
       // Empty text must stay empty; with a separator added it would turn into the root folder.
       s->SetFTPBaseDir("");
       EXPECT_EQ(s->GetFTPBaseDir(), "");
       s->SetImageQ("/srv/q/");
       EXPECT_EQ(s->GetImageQ(), "/srv/q/");
       EXPECT_EQ(c.GetImageHandling()->GetSavePath(), GetFramework()->GetMainDir() + "IMAGES");
     }},
    {"labels follow the current label number; any orientation but 1 is landscape", [](IFrameworkConfig& c) {
       Ref<IPrinterLabels> l = c.GetPrinterLabels();
       l->SetPrinter("zebra");
       EXPECT_EQ(Stored("LABELS0", "PRINTER"), "zebra");
       // The number is changed through a separately obtained reference, yet l follows it: its next
       // reads come from LABELS3, where no printer is set, while "zebra" belongs to LABELS0.
       c.GetPrinterLabels()->SetLabelNumber(3);
       EXPECT_EQ(l->GetLabelNumber(), 3);
       EXPECT_EQ(l->GetPrinter(), "");
       // 0 is neither of the values the setter writes, 1 for upright and 2 for landscape, but it
       // still reads as landscape.
       Global()->WriteInteger("LABELS3", "ORIENTATION", 0);
       EXPECT_TRUE(l->GetLandscape());
       l->SetLandscape(false);
       EXPECT_EQ(Stored("LABELS3", "ORIENTATION"), "1");
       EXPECT_FALSE(l->GetLandscape());
       l->SetLandscape(true);
       EXPECT_EQ(Stored("LABELS3", "ORIENTATION"), "2");
     }},
    {"numbered work lists leave the count alone; the default columns are two quoted titles", [](IFrameworkConfig& c) {
       Ref<IWorkLists> w = c.GetWorkLists();
       TStringList columns;
       // Both titles contain a blank, so they survive as two items only because the default text
       // has them in quotes.
       columns.SetCommaText(w->GetColumns(5));
       EXPECT_EQ(Items(columns), (std::vector<std::string>{"Lab No.", "Patient Name"}));
       w->SetColumns(2, "\"Lab No.\"");
       w->SetCaptions(2, "Morning");
       EXPECT_EQ(Stored("WORKLISTS2", "Columns"), "\"Lab No.\"");
       EXPECT_EQ(w->GetCaptions(2), "Morning");
       // Filling in list 2 neither raises the count nor writes its key, so this 0 is the default
       // for a missing key.
       EXPECT_EQ(w->GetCount(), 0);
       EXPECT_EQ(Stored("WORKLISTS", "Count"), "<absent>");
     }},
    {"e-mail addresses: an invalid one never reaches a caller", [](IFrameworkConfig& c) {
       Ref<IEmailConfig> e = c.GetEmailConfig();
       // Absent, the sender is the address made up from the site's
       // identifiers (which raises as it does without a registrar).
       std::string madeUp;
       // Whether an address can be made up depends on the site's identifiers, so the test first
       // tries it and then expects GetFrom to do the same: answer that address, or raise.
       bool raises = false;
       try {
         madeUp = DefaultEmailAddress();
       } catch (const std::exception&) {
         raises = true;
       }
       if (raises) EXPECT_ANY_THROW(e->GetFrom());
       else EXPECT_EQ(e->GetFrom(), madeUp);
       EXPECT_EQ(e->GetAdmin(), kDefaultAdminEmail);
       // The check is on what a caller gets back, the default address, and not on what the store
       // now holds.
       e->SetAdmin("not an address");
       EXPECT_EQ(e->GetAdmin(), kDefaultAdminEmail);
       e->SetAdmin("ops@site.example.org");
       e->SetFrom("zudaz@site.example.org");
       EXPECT_EQ(e->GetAdmin(), "ops@site.example.org");
       EXPECT_EQ(e->GetFrom(), "zudaz@site.example.org");
     }},
    {"modifier presets, the capture search text and imported settings", [](IFrameworkConfig& c) {
       Ref<IModifierConfig> m = c.GetModifierConfig();
       m->SetCustomModifier("Quiet", "NoPrint,NoFax");
       m->SetCustomModifier("Empty", "");
       TStringList names;
       m->GetCustomModifierNames(names);
       EXPECT_EQ(names.Count(), 2);
       EXPECT_GE(names.IndexOf("Empty"), 0) << "an empty preset is still listed";
       EXPECT_EQ(m->GetCustomModifier("quiet"), "NoPrint,NoFax");
       m->DeleteCustomModifier("Quiet");
       // Deleting a preset that was never stored must pass quietly.
       m->DeleteCustomModifier("Never");
       EXPECT_EQ(m->GetCustomModifier("Quiet"), "");
       Ref<ICaptureMessage> cap = c.GetCaptureMessage();
       cap->SetSearchString("RE: Results");
       EXPECT_EQ(Stored("CAPTURE SETTINGS", "SEARCH_STRING"), "re: results");
       // Put in the store directly, past the setter that lowers the letters, to show that reading
       // lowers them as well.
       Global()->WriteString("CAPTURE SETTINGS", "SEARCH_STRING", "FWD:");
       EXPECT_EQ(cap->GetSearchString(), "fwd:");
       // These ids go into a section other than the search text's, as comma text, so "45 6" is
       // quoted to remain one id.
       cap->SetIgnoredProvIDs(Lines({"123", "45 6"}));
       EXPECT_EQ(Stored("CAPTURE_MESSAGE", "IGNORED_PROV_IDs"), "123,\"45 6\"");
       Ref<IePITConfig> epit = c.GetePITConfig();
       epit->SetImportedBool("Flag", true);
       // Compared with the stored text itself, so the test does not fix how a Boolean is spelled.
       EXPECT_EQ(epit->GetImportedSetting("Flag"), Stored("EPIT_IMPORTED_SETTINGS", "Flag"));
       EXPECT_EQ(epit->GetImportedSetting("Absent"), "");
     }},
    {"GnuPG values by name are kept as base64 and read back unchanged", [](IFrameworkConfig& c) {
       Ref<IGNUPGConfig> g = c.GetGNUPGConfig();
       // Holds an equals sign and two kinds of line end, which would break a plain key=value line;
       // as base64 the value comes back byte for byte.
       const std::string value = "a=b\nsecond line\r\n";
       g->SetNamedValue("Passphrase hint", value);
       EXPECT_EQ(g->GetNamedValue("Passphrase hint"), value);
       EXPECT_EQ(Stored("GNUPG", "Passphrase hint"), Base64EncodeStr(value));
       EXPECT_EQ(g->GetNamedValue("Absent"), "");
     }},
    {"passwords and keys are sealed in the store", [](IFrameworkConfig& c) {
       c.GetComplianceConfig()->SetAHMLPassword("ahml-pw-771");
       c.GetDemographicsConnectorConfig()->SetSQLPassword("sql-pw-772");
       c.GetDBMaintenanceConfig()->SetDatabasePassword("db-pw-773");
       c.GetApptConfig()->SetSMSPassword("sms-pw-774");
       c.GetImageHandling()->SetEncryptionKey("image-key");
       // The four passwords share the piece "-pw-77", so one search of the raw rows finds any of
       // them in clear text. The image key has no such piece and is looked for by itself.
       for (const std::string& row : GlobalKeys()) EXPECT_EQ(row.find("-pw-77"), std::string::npos) << row;
       for (const std::string& row : GlobalKeys()) EXPECT_EQ(row.find("image-key"), std::string::npos) << row;
       // Without this count the two searches would also pass on a store where nothing had been
       // written.
       EXPECT_EQ(GlobalKeys().size(), 5u);
       EXPECT_EQ(c.GetApptConfig()->GetSMSPassword(), "sms-pw-774");
       EXPECT_EQ(c.GetImageHandling()->GetEncryptionKey(), "image-key");
     }},
    {"published operations are found by name", [](IFrameworkConfig& c) {
       Ref<IDemographicsConnectorConfig> demo = c.GetDemographicsConnectorConfig();
       // Accessors are found first by the area's class name and then by operation name. They take
       // and give text, so a setter can be called without knowing its C++ signature.
       const TConfigAccessor* set = FindConfigAccessors("TDemographicsConnectorConfig")->Find("SetEXTPROG");
       ASSERT_NE(set, nullptr);
       set->set(demo.get(), "/opt/pas/export");
       EXPECT_EQ(demo->GetEXTPROG(), "/opt/pas/export");
       c.GetDefaultHalvostConfig()->SetDefaultHalvost("HV1");
       const TConfigAccessor* halvost = FindConfigAccessors("TDefaultHalvostConfig")->Find("GetDefaultHalvost");
       EXPECT_EQ(halvost->get(c.GetDefaultHalvostConfig().get()), "HV1");
       for (const char* name : {"GetUserListForKey", "GetUserList", "IsPirrowClient"})
         EXPECT_NE(FindConfigAccessors("TDeliveryConfig")->Find(name), nullptr) << name;
       EXPECT_NE(FindConfigAccessors("TImageServerConfig")->Find("SetImageQ"), nullptr);
       EXPECT_NE(FindConfigAccessors("TPrescriptionScript")->Find("GetPrePrintedPrescriberNumber"), nullptr);
     }},
    {"new telephone numbers take the configured area and country codes", [](IFrameworkConfig& c) {
       // With nothing stored the area code is 07. EditingDefaults is asked anew after the changes
       // and gives the new codes without any reload.
       EXPECT_EQ(EditingDefaults().AreaCode, "07");
       c.GetEditingDefaults()->SetAreaCode("02");
       c.GetEditingDefaults()->SetCountryCode("64");
       EXPECT_EQ(EditingDefaults().AreaCode, "02");
       EXPECT_EQ(EditingDefaults().CountryCode, "64");
     }},
};
// clang-format on

class Hooks : public ConfigTest, public ::testing::WithParamInterface<size_t> {};

// Google Test numbers the cases, so the trace adds the row's name to a failure. The Ref is held
// here because run is given a plain reference.
TEST_P(Hooks, Case) {
  SCOPED_TRACE(kCases[GetParam()].name);
  Ref<IFrameworkConfig> config = GetFrameworkConfig();
  kCases[GetParam()].run(*config);
}

// Range leaves out its end value, so the indices go from 0 to the last row, and a row added to the
// table is run without a change here.
INSTANTIATE_TEST_SUITE_P(Operations, Hooks, ::testing::Range<size_t>(0, kCases.size()));

}  // namespace
