// The settings store: file names, the one-time import of a classic ini file,
// the scope and the adapters, the form storage and the option helpers.
#include "framework/settings/inistore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "framework/core/strutils.h"
#include "framework/settings/sqliteini.h"
#include "framework/settings/tests/sqlitefixture.h"

namespace {

// Bare names of the entries directly in dir, folders included and not entered. A set lets a test
// compare the whole content without regard to order.
std::set<std::string> FilesIn(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// The stream is a temporary, so the text is written out and the file closed by the end of the
// statement. An existing file is truncated first.
void WriteText(const std::string& fileName, const std::string& text) { std::ofstream(fileName) << text; }

std::string ReadText(const std::string& fileName) {
  std::ifstream in(fileName);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Pins how a place becomes two ini names. INSTALL gives only a base name: /x/Site.cfg loses its
// folder and extension and becomes /d/Site.ini. The options -t and target give a whole path, used
// as it stands, and win over INSTALL. With none of them the program's own file name is used. The
// user file is Default.ini in design mode, whatever the case of the mode's letters, and also when
// the user is empty.
TEST(IniStoreNamesTest, ArgumentsModeAndUserGiveTheFileNames) {
  struct Row {
    std::vector<std::string> args;
    std::string mode, user, global, userFile;
  };
  // The last row keeps the dot of john.smith: ".ini" is added to the user name, whereas swapping
  // an extension would give john.ini.
  const Row rows[] = {
      {{}, "RUNTIME", "user1", "/d/zudaz_ide.ini", "/d/user1.ini"},
      {{"INSTALL=/x/Site.cfg"}, "RUNTIME", "user1", "/d/Site.ini", "/d/user1.ini"},
      {{"install=Site"}, "RUNTIME", "user1", "/d/Site.ini", "/d/user1.ini"},
      {{"-t=/Cfg/App.ini"}, "RUNTIME", "user1", "/Cfg/App.ini", "/d/user1.ini"},
      {{"INSTALL=/x/Site.cfg", "target=/Cfg/App.ini"}, "RUNTIME", "user1", "/Cfg/App.ini", "/d/user1.ini"},
      {{}, "DESIGN", "user1", "/d/zudaz_ide.ini", "/d/Default.ini"},
      {{}, "design", "user1", "/d/zudaz_ide.ini", "/d/Default.ini"},
      {{}, "RUNTIME", "", "/d/zudaz_ide.ini", "/d/Default.ini"},
      {{}, "RUNTIME", "john.smith", "/d/zudaz_ide.ini", "/d/john.smith.ini"},
  };
  for (const Row& r : rows) {
    const TIniStorePlace place{r.args, "/opt/zudaz/bin/zudaz_ide", "/d/", r.mode, r.user};
    SCOPED_TRACE(r.global + " " + r.userFile);
    EXPECT_EQ(GlobalIniName(place), r.global);
    EXPECT_EQ(UserIniName(place), r.userFile);
  }
}

// The argument must start with the name, followed at once by "=", so installer=x, -install=x and a
// bare install all miss. The first match wins, and install= counts as found with an empty value.
TEST(IniStoreNamesTest, NamedOptionIgnoresTheNamesCaseAndKeepsTheValue) {
  struct Row {
    std::vector<std::string> args;
    bool found;
    std::string value;
  };
  const Row rows[] = {
      {{"InStall=/A/Site.CFG"}, true, "/A/Site.CFG"},
      {{"file.zudaz", "install=first", "install=second"}, true, "first"},
      {{"install="}, true, ""},
      {{"installer=x", "-install=x", "install"}, false, ""},
      {{}, false, ""},
  };
  for (const Row& r : rows) {
    // A miss must leave the caller's value as it was. The starting text tells that apart from a
    // hit with an empty value.
    std::string value = "unchanged";
    EXPECT_EQ(GetNamedOption(r.args, "install", value), r.found);
    EXPECT_EQ(value, r.found ? r.value : "unchanged");
  }
}

class IniStoreTest : public TempFolder {
 protected:
  // Builds a store on the test's own folder. Stores made with the same arguments, mode and user
  // share their files, which is how a test can meet data left by an earlier store.
  Ref<TebIniStore> NewStore(std::vector<std::string> args = {}, std::string mode = "RUNTIME",
                            std::string user = "user1") {
    return Ref<TebIniStore>(new TebIniStore(
        TIniStorePlace{std::move(args), "/opt/zudaz/bin/zudaz_ide", dir_.string() + "/", std::move(mode),
                       std::move(user)}));
  }
};

// Each row writes once to each storage and checks which files appear. The counter storage adds no
// file of its own: what is written through it or through the global storage is seen at once
// through the other. Names compare without case, so NET and port find Net and Port.
TEST_F(IniStoreTest, EachStorageOpensItsDatabaseAndTheCounterUsesTheGlobalOne) {
  struct Row {
    std::vector<std::string> args;
    std::string mode, user;
    std::set<std::string> files;
  };
  // The folder must exist before the third row, whose -t names a file inside it. It is therefore
  // in each row's expected set and is spared by the clean-up below.
  std::filesystem::create_directories(dir_ / "Cfg");
  const Row rows[] = {
      {{}, "RUNTIME", "user1", {"Cfg", "zudaz_ide.db3", "user1.db3"}},
      {{"INSTALL=/x/Site.cfg"}, "DESIGN", "user1", {"Cfg", "Site.db3", "Default.db3"}},
      {{"-t=" + Path("Cfg/App.ini")}, "RUNTIME", "", {"Cfg", "Default.db3"}},
  };
  for (const Row& r : rows) {
    // FilesIn returns a finished copy, so removing files does not disturb a directory walk. The
    // store of the row before went out of scope at the end of its pass.
    for (const auto& name : FilesIn(dir_))
      if (name != "Cfg") std::filesystem::remove(dir_ / name);
    Ref<TebIniStore> store = NewStore(r.args, r.mode, r.user);
    store->GetGlobalStorage()->WriteString("Net", "Port", "2575");
    store->GetUserStorage()->WriteString("Ui", "Theme", "dark");
    EXPECT_EQ(store->GetCounterStorage()->ReadString("NET", "port", ""), "2575");
    store->GetCounterStorage()->WriteInteger("Counters", "Next", 7);
    EXPECT_EQ(store->GetGlobalStorage()->ReadInteger("Counters", "Next", 0), 7);
    EXPECT_EQ(FilesIn(dir_), r.files) << r.mode << " " << r.user;
    // The in-memory user copy keeps no file name.
    EXPECT_EQ(store->GetGlobalFileName(), SetFileExtension(store->GetGlobalIniName(), "db3"));
    EXPECT_EQ(store->GetUserFileName(), "");
  }
  // The third row's global database lies inside Cfg, where FilesIn does not look, so it is checked
  // on its own.
  EXPECT_TRUE(FileExists(Path("Cfg/App.db3")));
}

// Asking for the file name must not itself open the database: the name stays empty until
// GetGlobalStorage has run.
TEST_F(IniStoreTest, FileNamesAreEmptyUntilTheStorageIsMade) {
  Ref<TebIniStore> store = NewStore();
  EXPECT_EQ(store->GetGlobalFileName(), "");
  store->GetGlobalStorage();
  EXPECT_EQ(store->GetGlobalFileName(), Path("zudaz_ide.db3"));
}

// The first open makes App.db3 from App.ini and leaves the ini under the name App.ini.imported.
// After that the presence of the database decides, and no ini text is taken in again.
TEST_F(IniStoreTest, FirstRunImportsTheIniOnceAndLaterRunsIgnoreIt) {
  WriteText(Path("App.ini"), "[Net]\nPort=2575\nHost=srv\n[Ui]\nTheme=dark\n");
  {
    // The block ends the object's life before the folder is listed, so the set below holds only
    // what stays on disk after closing.
    std::unique_ptr<TCustomIniFile> ini = OpenIni(Path("App.ini"), true);
    EXPECT_EQ(ini->ReadString("net", "HOST", ""), "srv");
    EXPECT_EQ(ini->ReadInteger("Net", "Port", 0), 2575);
    EXPECT_EQ(ini->ReadString("Ui", "Theme", ""), "dark");
  }
  EXPECT_EQ(FilesIn(dir_), (std::set<std::string>{"App.db3", "App.ini.imported"}));

  // A changed ".imported" file, and a new ini beside the database, are never read.
  WriteText(Path("App.ini.imported"), "[Net]\nPort=1\n[New]\nK=v\n");
  WriteText(Path("App.ini"), "[Net]\nPort=2\n");
  // Both kinds of ini object must skip the import, so each is opened in turn. Port stays 2575,
  // neither the 1 nor the 2 written above, and the late App.ini is not renamed either.
  for (bool threadSafe : {true, false}) {
    std::unique_ptr<TCustomIniFile> ini = OpenIni(Path("App.ini"), threadSafe);
    EXPECT_EQ(ini->ReadInteger("Net", "Port", 0), 2575);
    EXPECT_FALSE(ini->SectionExists("New"));
  }
  EXPECT_EQ(ReadText(Path("App.ini")), "[Net]\nPort=2\n");
}

// The counter storage shares the global storage's database: whichever of
// them is opened first makes it, with the global ini file's settings.
TEST_F(IniStoreTest, TheGlobalIniIsImportedWhicheverStorageMakesTheDatabase) {
  const struct {
    const char* first;
    bool counterFirst;
  } rows[] = {{"global first", false}, {"counter first", true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.first);
    // A database left by the first row would hide the new ini from the second, so each row starts
    // from an empty folder.
    for (const auto& name : FilesIn(dir_)) std::filesystem::remove(dir_ / name);
    WriteText(Path("zudaz_ide.ini"), "[NET]\nPort=2575\n");
    Ref<TebIniStore> store = NewStore();
    // The default "missing" exposes a counter storage that made an empty database without
    // importing the ini first.
    if (r.counterFirst) EXPECT_EQ(store->GetCounterStorage()->ReadString("NET", "Port", "missing"), "2575");
    EXPECT_EQ(store->GetGlobalStorage()->ReadString("NET", "Port", "missing"), "2575");
    EXPECT_EQ(store->GetCounterStorage()->ReadString("NET", "Port", "missing"), "2575");
    EXPECT_EQ(FilesIn(dir_), (std::set<std::string>{"zudaz_ide.db3", "zudaz_ide.ini.imported"}));
  }
}

// A failed import must be repeatable: it leaves no App.ini.imported behind and the ini text
// unchanged, so the next open starts over from the full text.
TEST_F(IniStoreTest, AFailedImportLeavesTheIniAndTheNextRunImportsAll) {
  const std::string text = "[Net]\nPort=2575\n[Ui]\nTheme=dark\n";
  WriteText(Path("App.ini"), text);
  // Something in the database's place makes the import fail after its work.
  std::filesystem::create_directory(Path("App.db3"));
  EXPECT_THROW(OpenIni(Path("App.ini"), true), Exception);
  EXPECT_EQ(FilesIn(dir_), (std::set<std::string>{"App.db3", "App.ini"}));
  EXPECT_EQ(ReadText(Path("App.ini")), text);

  std::filesystem::remove(Path("App.db3"));
  std::unique_ptr<TCustomIniFile> ini = OpenIni(Path("App.ini"), true);
  EXPECT_EQ(ini->ReadInteger("Net", "Port", 0), 2575);
  EXPECT_EQ(ini->ReadString("Ui", "Theme", ""), "dark");
  EXPECT_TRUE(FileExists(Path("App.ini.imported")));
}

// Kills a child process during an import, then opens the same ini here. If the child left no
// database, this process imports the ini itself; if it left a whole one, that is read. Both ways
// must give all 20000 keys. The large number gives the kill a chance to land while the import is
// still at work.
TEST_F(IniStoreTest, AnImportKilledPartWayLeavesNoDatabaseThatHidesTheIni) {
  constexpr int kKeys = 20000;
  std::string text = "[Big]\n";
  for (int i = 0; i < kKeys; ++i) text += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  WriteText(Path("App.ini"), text);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must not return into the test runner, or it would go on to run tests as well.
  // Exceptions are therefore swallowed, and _exit ends the child without the exit handlers and
  // buffered output it copied from its parent.
  if (child == 0) {
    try {
      OpenIni(Path("App.ini"), false);
    } catch (...) {
    }
    ::_exit(0);
  }
  // Wherever the kill lands, the database is whole or absent.
  std::this_thread::sleep_for(std::chrono::milliseconds(15));
  ::kill(child, SIGKILL);
  // The wait makes sure that the child is gone, and any file lock it held with it, before this
  // process opens the same files.
  int status = 0;
  ::waitpid(child, &status, 0);

  std::unique_ptr<TCustomIniFile> ini = OpenIni(Path("App.ini"), true);
  TStringList keys;
  ini->ReadSection("Big", keys);
  EXPECT_EQ(keys.Count(), kKeys);
  // Key19999 stands last in the ini text, so it is among the first to be lost if an import is cut
  // short.
  EXPECT_EQ(ini->ReadString("Big", "Key" + std::to_string(kKeys - 1), ""), std::to_string(kKeys - 1));
}

// The store is itself an IebStorage, and its reads and writes go where the scope points: 1 is the
// global storage, 2 and 0 are the user storage. The scope is 1 before any call to SetScope.
TEST_F(IniStoreTest, TheStoresOwnStorageFollowsTheScope) {
  Ref<TebIniStore> store = NewStore();
  store->GetGlobalStorage()->WriteString("S", "K", "global");
  store->GetUserStorage()->WriteString("S", "K", "user");
  EXPECT_EQ(store->GetScope(), 1);
  struct Row {
    uint8_t scope;
    const char* expected;
  };
  // The row list ends on 1 again, which shows that the switch also works on the way back from the
  // user storage.
  for (const Row& r : {Row{1, "global"}, Row{2, "user"}, Row{0, "user"}, Row{1, "global"}}) {
    store->SetScope(r.scope);
    Ref<IebStorage> own = Supports<IebStorage>(static_cast<IebStore*>(store.get()));
    EXPECT_EQ(own->ReadString("S", "K", ""), r.expected) << int(r.scope);
    own->WriteString("S", "Scope", std::to_string(r.scope));
  }
  // The last write to each storage counts. Both passes with scope 1 wrote to the global one; scope
  // 2 and then scope 0 wrote to the user one, which leaves "0" there.
  EXPECT_EQ(store->GetGlobalStorage()->ReadString("S", "Scope", ""), "1");
  EXPECT_EQ(store->GetUserStorage()->ReadString("S", "Scope", ""), "0");
}

// Eight threads ask for the global adapter at once and must all get the same object. Reset then
// drops the global and user adapters, while the counter adapter stays the same object.
TEST_F(IniStoreTest, AdaptersAreMadeOnceAndResetKeepsOnlyTheCounter) {
  Ref<TebIniStore> store = NewStore();
  // Each thread writes only its own slot, and the slots are read after the joins, so the vector
  // needs no lock.
  std::vector<IebGlobalStorage*> seen(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&, i] { seen[i] = store->GetGlobalStorage().get(); });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(std::count(seen.begin(), seen.end(), seen[0]), 8);

  // These references keep the old adapters alive across Reset. Without them a new adapter could be
  // given the address of an old one, and the EXPECT_NE checks on addresses would prove nothing.
  Ref<IebGlobalStorage> global = store->GetGlobalStorage();
  Ref<iebUserStorage> user = store->GetUserStorage();
  Ref<IebCounterStorage> counter = store->GetCounterStorage();
  global->WriteString("S", "K", "kept");
  user->WriteString("S", "K", "kept too");
  store->Reset();
  EXPECT_NE(store->GetGlobalStorage().get(), global.get());
  EXPECT_NE(store->GetUserStorage().get(), user.get());
  EXPECT_EQ(store->GetCounterStorage().get(), counter.get());
  // New adapters over the same databases; the old ones still work for their holders.
  EXPECT_EQ(store->GetGlobalStorage()->ReadString("S", "K", ""), "kept");
  EXPECT_EQ(store->GetUserStorage()->ReadString("S", "K", ""), "kept too");
  EXPECT_EQ(global->ReadString("S", "K", ""), "kept");
}

TEST_F(IniStoreTest, WriteTimeStoresTheTimeAndPrintsNothing) {
  Ref<TebIniStore> store = NewStore();
  Ref<IebStorage> global = store->GetGlobalStorage();
  const TDateTime time = EncodeTime(13, 45, 30, 0);
  ::testing::internal::CaptureStdout();
  global->WriteTime("S", "At", time);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  // TDateTime counts in days, so 13:45:30 is 49530 / 86400, about 0.5733. The tolerance is one
  // second, which leaves room for a time stored without fractions.
  EXPECT_NEAR(global->ReadTime("S", "At", 0), time, 1.0 / 86400);
}

// The lines are added to what the list already holds, so "before" stays first. A value that
// contains "=" is listed as it is, and the last section is followed by an empty line too.
TEST_F(IniStoreTest, ListGlobalSettingsGivesEachSectionItsLinesAndAnEmptyLine) {
  Ref<TebIniStore> store = NewStore();
  Ref<IebStorage> global = store->GetGlobalStorage();
  global->WriteString("Net", "Host", "srv");
  global->WriteInteger("Net", "Port", 2575);
  global->WriteString("Ui", "Theme", "a=b");
  TStringList text;
  text.Add("before");
  store->GetFormStorage()->ListGlobalSettings(text);
  EXPECT_EQ(Lines(text), (std::vector<std::string>{"before", "[Net]", "Host=srv", "Port=2575", "", "[Ui]",
                                                   "Theme=a=b", ""}));
}

// Each thread writes 100 keys to a section of its own and keeps updating its own key in a section
// they all share, so a lost write would show in either place. ReadSections walks the section list
// while other threads may be adding to it.
TEST_F(IniStoreTest, EightThreadsOnTheUserStorageLoseNothing) {
  Ref<TebIniStore> store = NewStore();
  Ref<iebUserStorage> user = store->GetUserStorage();
  constexpr int kEach = 100;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      const std::string section = "T" + std::to_string(t);
      for (int i = 0; i < kEach; ++i) {
        user->WriteInteger(section, "K" + std::to_string(i), i);
        user->WriteInteger("Shared", "Last" + std::to_string(t), i);
        EXPECT_EQ(user->ReadInteger(section, "K" + std::to_string(i), -1), i);
        TStringList sections;
        user->ReadSections(sections);
      }
    });
  for (std::thread& t : threads) t.join();
  store->Reset();  // a new copy read from the database
  Ref<iebUserStorage> fresh = store->GetUserStorage();
  for (int t = 0; t < 8; ++t) {
    TStringList keys;
    fresh->ReadSection("T" + std::to_string(t), keys);
    EXPECT_EQ(keys.Count(), kEach);
    // A thread's own writes keep their order, so its key in Shared must end at 99.
    EXPECT_EQ(fresh->ReadInteger("Shared", "Last" + std::to_string(t), -1), kEach - 1);
  }
}

}  // namespace
