/*
 * Checks how the documents folder is chosen: the XDG user directories file first, then an existing
 * Documents folder, then an empty result. Each test gets its own temporary home, so the real
 * user's settings play no part. DocumentsFolderOf takes the folders as arguments, while
 * GetMyDocumentsFolder reads them from the environment, which the last test changes and restores.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/shell.h"
#include "platform/tests/tempfolder.h"

namespace {
namespace fs = std::filesystem;

// A home folder in a temporary directory.
class DocumentsFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = testing_files::MakeTempFolder("zudaz_home_");
  }
  void TearDown() override { fs::remove_all(home_); }
  void UserDirs(const std::string& folder, const std::string& text) {
    fs::create_directories(folder);
    std::ofstream(folder + "/user-dirs.dirs") << text;
  }
  std::string home_;
};

TEST_F(DocumentsFolderTest, XdgSettingElseDocumentsElseNothing) {
  const struct {
    const char* name;
    const char* userDirs;  // nullptr: no file
    bool documentsExists;
    // The first row expects Dokumente although nothing creates it: a configured folder is returned
    // without having to exist.
    std::string expected;
  } rows[] = {
      {"xdg with $HOME", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
       false, home_ + "/Dokumente"},
      {"xdg with ${HOME} and a trailing /", "XDG_DOCUMENTS_DIR=\"${HOME}/Papers/\"\n", true, home_ + "/Papers"},
      {"xdg absolute", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", true, "/srv/docs"},
      {"xdg of another form", "XDG_DOCUMENTS_DIR=\"$HOMEPATH/x\"\n", true, home_ + "/Documents"},
      {"no xdg line", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", true, home_ + "/Documents"},
      {"no file", nullptr, true, home_ + "/Documents"},
      {"nothing", nullptr, false, ""},
  };
  for (const auto& r : rows) {
    // Rows share one home, so what an earlier row left must go first; otherwise "no file" would
    // still find the previous settings.
    fs::remove_all(home_ + "/.config");
    fs::remove_all(home_ + "/Documents");
    if (r.userDirs) UserDirs(home_ + "/.config", r.userDirs);
    if (r.documentsExists) fs::create_directories(home_ + "/Documents");
    // With an empty configuration folder the settings are looked up in .config under the home.
    EXPECT_EQ(DocumentsFolderOf(home_, ""), r.expected) << r.name;
  }
}

TEST_F(DocumentsFolderTest, ConfigurationFolderAndEnvironment) {
  UserDirs(home_ + "/cfg", "XDG_DOCUMENTS_DIR=\"$HOME/Elsewhere\"\n");
  EXPECT_EQ(DocumentsFolderOf(home_, home_ + "/cfg"), home_ + "/Elsewhere");
  EXPECT_EQ(DocumentsFolderOf("", ""), "");

  const char* oldHome = ::getenv("HOME");
  // Copied now, because the setenv calls below may invalidate the text getenv points to. The old
  // pointers later serve just to tell an unset variable from an empty one.
  const std::string savedHome = oldHome ? oldHome : "";
  const char* oldConfig = ::getenv("XDG_CONFIG_HOME");
  const std::string savedConfig = oldConfig ? oldConfig : "";
  ::setenv("HOME", (home_ + "/").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home_ + "/cfg").c_str(), 1);
  // HOME ends in a slash here, yet the result must not contain a doubled one.
  const std::string got = GetMyDocumentsFolder();
  // The environment is restored before the result is checked, and a variable that was unset is
  // removed again instead of being set to empty.
  oldHome ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
  oldConfig ? ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(got, home_ + "/Elsewhere");
}
}  // namespace
