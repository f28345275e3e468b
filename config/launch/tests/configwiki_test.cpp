#include "config/launch/configwiki.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "config/launch/tests/launchertesting.h"

namespace {

// An executable "xdg-open" with body in folder, which alone is put first on PATH.
void StandInOpener(const std::string& folder, const std::string& body) {
  const std::string path = folder + "/xdg-open";
  std::ofstream(path) << "#!/bin/sh\n" << body;
  ::chmod(path.c_str(), 0700);
}

// The system's setsid, found on the PATH the test started with.
std::string SetsidProgram() {
  for (const char* folder : {"/usr/bin", "/bin"})
    if (std::filesystem::exists(std::string(folder) + "/setsid")) return std::string(folder) + "/setsid";
  return "setsid";
}

const std::string kServerSetupPage = std::string(kConfigWikiBase) + "config_launch_tests/Configuration/Server_Setup";

}  // namespace

TEST(ConfigWiki, Addresses) {
  const std::string base = kConfigWikiBase;
  EXPECT_EQ(base.rfind("http://", 0), 0u);
  EXPECT_EQ(base.substr(base.size() - 11), "/index.php/");
  const struct {
    const char *program, *item, *section, *page;
  } rows[] = {
      {"zudaz_ide", "Mail & SMTP (2)", "Configuration", "zudaz_ide/Configuration/Mail__SMTP_2"},
      {"Tool", "Server Setup", "Configuration", "Tool/Configuration/Server_Setup"},
      {"Tool", "", "", "Tool"},
      {"Tool", "Item 1", "", "Tool/Item_1"},
      {"Tool", "", "Configuration", "Tool/Configuration/"},
      {"Tool", "&%!?/.-", "Configuration", "Tool/Configuration/"},
      {"Tool", "\xC3\x84rzte \tListe", "", "Tool/rzte_Liste"},
  };
  for (const auto& r : rows) EXPECT_EQ(ConfigHelpAddress(r.program, r.item, r.section), base + r.page) << r.item;
}

TEST(ConfigWiki, ShowConfigHelpOpensThisProgramsPageThroughXdgOpen) {
  FakeXdgOpen desktop;
  ShowConfigHelp("Server Setup", "Configuration");
  TConfigWiki wiki;
  wiki.OpenPage("a; b", "");
  EXPECT_EQ(desktop.Log(), "[" + std::string(kConfigWikiBase) + "config_launch_tests/Configuration/Server_Setup]\n[" +
                               kConfigWikiBase + "config_launch_tests/a_b]\n");
}

// xdg-open exits 3 when nothing on the machine opens an address (no
// browser); Help must say so, with the page's address to open by hand.
TEST(ConfigWiki, APageNothingCanOpenIsToldWithItsAddress) {
  const struct {
    const char* name;
    const char* opener;  // the stand-in's body; nullptr: no xdg-open at all
    const char* told;    // "" when nothing is to be told
  } rows[] = {
      {"no browser", "exit 3\n",
       "The help page could not be opened: no web browser was found (xdg-open exit code 3)"},
      {"the opener fails", "exit 4\n", "The help page could not be opened: xdg-open failed (xdg-open exit code 4)"},
      {"no opener", nullptr,
       "The help page could not be opened: xdg-open, which opens it in the desktop's browser, is not installed"},
      {"opened", "exit 0\n", ""},
  };
  // Through setsid (the opener in a session of its own), and without it.
  for (const bool setsid : {true, false})
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (setsid ? ", through setsid" : ", without setsid"));
      TestFolder folder;
      if (row.opener) StandInOpener(folder.Path(), row.opener);
      if (setsid) std::filesystem::create_symlink(SetsidProgram(), folder.Path() + "/setsid");
      EnvGuard path("PATH", folder.Path());
      std::string told;
      try {
        ShowConfigHelp("Server Setup", "Configuration");
      } catch (const EWinExError& e) {
        told = e.Message();
      }
      if (!*row.told) {
        EXPECT_EQ(told, "");
        continue;
      }
      EXPECT_EQ(told, std::string(row.told) + ". Open it in a web browser: " + kServerSetupPage);
    }
}

// xdg-open waits for a browser it runs itself ($BROWSER, or one not yet
// running); the editor calls Help on the window's thread, which must not
// wait with it.
TEST(ConfigWiki, HelpReturnsWhileTheBrowserItOpenedRuns) {
  TestFolder folder;
  const std::string started = folder.Path() + "/started", release = folder.Path() + "/release",
                    ended = folder.Path() + "/ended";
  // The "browser" notes its process and session, runs until released (60 s
  // at the most), then says it ended.
  StandInOpener(folder.Path(), "echo $$ $(cut -d' ' -f6 /proc/$$/stat) > '" + started + "'\ni=0\nwhile [ ! -f '" +
                                   release + "' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\ntouch '" + ended +
                                   "'\nexit 0\n");
  EnvGuard path("PATH", folder.Path() + ":/usr/bin:/bin");
  // The stand-in ends, and is reaped, with the test, whatever the test found.
  struct TRelease {
    std::string release, started;
    ~TRelease() {
      std::ofstream(release) << "go\n";
      int pid = 0;
      std::istringstream(ReadWholeFile(started)) >> pid;
      for (int i = 0; pid > 0 && i < 300 && std::filesystem::exists("/proc/" + std::to_string(pid)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  } stop{release, started};
  auto help = std::async(std::launch::async, [] { ShowConfigHelp("Server Setup", "Configuration"); });
  const bool returned = help.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  const bool stillRunning = !std::filesystem::exists(ended);
  std::ofstream(release) << "go\n";
  help.get();
  ASSERT_TRUE(std::filesystem::exists(started)) << "the stand-in opener never ran";
  EXPECT_TRUE(returned && stillRunning) << "Help held its caller for as long as the browser it opened ran";
  int pid = 0, session = 0;
  std::istringstream(ReadWholeFile(started)) >> pid >> session;
  EXPECT_NE(session, static_cast<int>(::getsid(0))) << "the browser runs in this program's session";
}
