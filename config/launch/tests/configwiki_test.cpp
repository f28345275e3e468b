#include "config/launch/configwiki.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "config/launch/tests/launchertesting.h"
#include "platform/dialogs.h"
#include "platform/mainthread.h"
#include "platform/process.h"

namespace {

// The file in folder where each stand-in opener notes "<its pid> <its parent's pid>".
std::string OpenersFile(const std::string& folder) { return folder + "/openers"; }

// An executable "xdg-open" with body in folder, which alone is put first on
// PATH; it notes its process first.
void StandInOpener(const std::string& folder, const std::string& body) {
  const std::string path = folder + "/xdg-open";
  std::ofstream(path) << "#!/bin/sh\necho $$ $PPID >> '" << OpenersFile(folder) << "'\n" << body;
  ::chmod(path.c_str(), 0700);
}

// Waits until count stand-ins of folder have run and ended.
void WaitUntilOpenersEnded(const std::string& folder, size_t count) { WaitUntilNotedEnded(OpenersFile(folder), count); }

// The message boxes shown while the object lives; inside is called while
// each box is open.
class TShownBoxes {
 public:
  explicit TShownBoxes(std::function<void()> inside = nullptr) : inside_(std::move(inside)) {
    SetMessageBoxHook([this](const std::string& text, const std::string& caption, uint32_t flags) {
      shown.push_back({text, caption, flags});
      maxDepth = std::max(maxDepth, ++depth_);
      if (inside_) inside_();
      --depth_;
      return static_cast<int32_t>(IDOK);
    });
  }
  ~TShownBoxes() { SetMessageBoxHook(nullptr); }
  TShownBoxes(const TShownBoxes&) = delete;
  TShownBoxes& operator=(const TShownBoxes&) = delete;

  // Pumps the main thread's queue (30 s at the most) until count boxes were shown.
  void PumpUntilShown(size_t count) {
    for (int i = 0; i < 300 && shown.size() < count; ++i) ProcessMainThreadQueue(100);
  }

  struct TBox {
    std::string text, caption;
    uint32_t flags;
  };
  std::vector<TBox> shown;
  int maxDepth = 0;

 private:
  std::function<void()> inside_;
  int depth_ = 0;
};

// The system's setsid, found on the PATH the test started with.
std::string SetsidProgram() {
  for (const char* folder : {"/usr/bin", "/bin"})
    if (std::filesystem::exists(std::string(folder) + "/setsid")) return std::string(folder) + "/setsid";
  return "setsid";
}

const std::string kServerSetupPage = std::string(kConfigWikiBase) + "config_launch_tests/Configuration/Server_Setup";
const std::string kWhere = ". Open it in a web browser: ";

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
  const std::string pages = std::string(kConfigWikiBase) + "config_launch_tests/";
  EXPECT_EQ(desktop.SortedLog(2), "[" + pages + "Configuration/Server_Setup]\n[" + pages + "a_b]\n");
}

// xdg-open exits 3 when nothing on the machine opens an address (no
// browser); Help must say so in a box on the main thread, with the page's
// address to open by hand. Only an opener that cannot be started at all is
// told by Help itself.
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
      TShownBoxes boxes;
      std::string raised;
      try {
        ShowConfigHelp("Server Setup", "Configuration");
      } catch (const EWinExError& e) {
        raised = e.Message();
      }
      // Without setsid a missing xdg-open cannot even start: Help says so itself.
      const bool startFails = !row.opener && !setsid;
      if (!*row.told) {
        WaitUntilOpenersEnded(folder.Path(), 1);
        ProcessMainThreadQueue(100);
        EXPECT_EQ(raised, "");
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
        continue;
      }
      const std::string told = std::string(row.told) + kWhere + kServerSetupPage;
      if (startFails) {
        EXPECT_EQ(raised, told);
        continue;
      }
      EXPECT_EQ(raised, "") << "Help waited for the opener";
      boxes.PumpUntilShown(1);
      if (row.opener) WaitUntilOpenersEnded(folder.Path(), 1);
      ProcessMainThreadQueue(0);
      ASSERT_EQ(boxes.shown.size(), 1u);
      EXPECT_EQ(boxes.shown[0].text, told);
      EXPECT_EQ(boxes.shown[0].caption, ApplicationTitle());
      EXPECT_EQ(boxes.shown[0].flags, MB_OK | MB_ICONERROR);
    }
}

// Two Help clicks whose pages both fail: the second failure, arriving while
// the first box is open (a modal box pumps the queue), is shown once that
// box is closed, never over it.
TEST(ConfigWiki, FailuresOfHelpsAtOnceAreToldOneAfterTheOther) {
  TestFolder folder;
  const std::string release = folder.Path() + "/release";
  // The second page's opener fails only once released (60 s at the most).
  StandInOpener(folder.Path(), "case \"$1\" in *Second*) i=0; while [ ! -f '" + release +
                                   "' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done;; esac\nexit 3\n");
  EnvGuard path("PATH", folder.Path() + ":/usr/bin:/bin");
  struct TRelease {  // no stand-in left running, whatever the test found
    std::string release, folder;
    ~TRelease() {
      std::ofstream(release) << "go\n";
      WaitUntilOpenersEnded(folder, 2);
    }
  } stop{release, folder.Path()};
  bool secondArrived = false;
  TShownBoxes boxes([&] {
    if (boxes.shown.size() != 1) return;
    std::ofstream(release) << "go\n";
    for (int i = 0; i < 300 && !secondArrived; ++i) secondArrived = ProcessMainThreadQueue(100) > 0;
  });
  TConfigWiki wiki;
  wiki.OpenPage("First", "");
  wiki.OpenPage("Second", "");
  boxes.PumpUntilShown(2);
  ASSERT_TRUE(secondArrived) << "the second failure never came";
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.maxDepth, 1) << "a box was shown over another";
  const std::string failed = "The help page could not be opened: no web browser was found (xdg-open exit code 3)" +
                             kWhere + kConfigWikiBase + "config_launch_tests/";
  EXPECT_EQ(boxes.shown[0].text, failed + "First");
  EXPECT_EQ(boxes.shown[1].text, failed + "Second");
}

// xdg-open waits for a browser it runs itself ($BROWSER, or one not yet
// running); the editor calls Help on the window's thread, which must not
// wait with it.
TEST(ConfigWiki, HelpReturnsWhileTheBrowserItOpenedRuns) {
  TestFolder folder;
  const std::string started = folder.Path() + "/started", release = folder.Path() + "/release",
                    ended = folder.Path() + "/ended";
  // The "browser" notes its session, runs until released (60 s at the
  // most), then says it ended.
  StandInOpener(folder.Path(), "cut -d' ' -f6 /proc/$$/stat > '" + started + "'\ni=0\nwhile [ ! -f '" + release +
                                   "' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\ntouch '" + ended +
                                   "'\nexit 0\n");
  EnvGuard path("PATH", folder.Path() + ":/usr/bin:/bin");
  // The stand-in ends, and is reaped, with the test, whatever the test found.
  struct TRelease {
    std::string release, folder;
    ~TRelease() {
      std::ofstream(release) << "go\n";
      WaitUntilOpenersEnded(folder, 1);
    }
  } stop{release, folder.Path()};
  TShownBoxes boxes;
  ShowConfigHelp("Server Setup", "Configuration");
  // Help is back; the browser is released only now.
  const bool returnedFirst = !std::filesystem::exists(ended);
  for (int i = 0; i < 1500 && ReadWholeFile(started).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_FALSE(ReadWholeFile(started).empty()) << "the stand-in opener never ran";
  EXPECT_TRUE(returnedFirst && !std::filesystem::exists(ended))
      << "Help held its caller for as long as the browser it opened ran";
  std::ofstream(release) << "go\n";
  WaitUntilOpenersEnded(folder.Path(), 1);
  ProcessMainThreadQueue(100);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
  int session = 0;
  std::istringstream(ReadWholeFile(started)) >> session;
  EXPECT_NE(session, static_cast<int>(::getsid(0))) << "the browser runs in this program's session";
}
