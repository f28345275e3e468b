// The "target=" option and the data directory it and "Redirect.ini" give.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/app/datadir.h"
#include "platform/tests/tempfolder.h"

namespace {
namespace fs = std::filesystem;

// The rows fix the matching rules: the name is "t" or "target" in either case, with at most one
// leading "-" or "/". The value starts after the first "=", so "t=/a=b/c.ini" gives "/a=b/c.ini",
// and outer blanks are trimmed while its case stays.
TEST(TargetOptionTest, FirstMatchingArgumentGivesThePathAsTyped) {
  const struct {
    std::vector<std::string> args;
    bool found;
    const char* path;
  } rows[] = {
      {{"-T=/srv/Zudaz/Site.ini"}, true, "/srv/Zudaz/Site.ini"},
      {{"/t=/srv/A/b.ini"}, true, "/srv/A/b.ini"},
      {{"TARGET=/Data/Mixed/Case.ini"}, true, "/Data/Mixed/Case.ini"},
      {{"-Target=  /x/y.ini  "}, true, "/x/y.ini"},
      {{"t=/a=b/c.ini"}, true, "/a=b/c.ini"},
      {{"model.zudaz", "t=/first/a.ini", "target=/second/b.ini"}, true, "/first/a.ini"},
      {{"--t=/x/y.ini"}, false, ""},  // only one leading "-" is dropped
      {{"tx=/x/y.ini", "install=Site", "-enable_delphi_export"}, false, ""},
      {{}, false, ""},
  };
  for (const auto& r : rows) {
    std::string path;
    // An empty argument list has no first element to print, hence the test before indexing.
    EXPECT_EQ(GetTargetOption(r.args, path), r.found) << (r.args.empty() ? "" : r.args[0]);
    // The path is compared only on a match; what it holds otherwise is left open.
    if (r.found) EXPECT_EQ(path, r.path);
  }
}

// A temporary executable folder, removed afterwards.
class DataDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_files::MakeTempFolder("zudaz_datadir_");
    // Only the folder is created, not this file. Its base name matters: it selects the section of
    // Redirect.ini and names the per-user folder.
    exe_ = dir_ + "/bin/zudaz_ide";
    fs::create_directories(dir_ + "/bin");
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // next call reads it.
  void WriteRedirect(const std::string& text) { std::ofstream(dir_ + "/bin/Redirect.ini") << text; }

  std::string dir_;
  std::string exe_;
};

// Precedence runs from the target's folder to MainDir to the executable's folder. The first row
// gives both a target and a MainDir to show that the target wins. Results end in exactly one "/",
// whether or not MainDir had it.
TEST_F(DataDirectoryTest, TargetFolderElseRedirectElseExecutableFolder) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* redirect;  // nullptr: no Redirect.ini
    std::string expected;
  } rows[] = {
      {"target folder", {"-T=/srv/Zudaz/Site.ini"}, "[zudaz_ide]\nMainDir=/data/other\n", "/srv/Zudaz/"},
      {"nothing", {}, nullptr, dir_ + "/bin/"},
      {"redirected", {}, "[zudaz_ide]\nMainDir=/data/zudaz\n", "/data/zudaz/"},
      {"redirected with delimiter", {}, "[ZUDAZ_IDE]\nmaindir=/data/zudaz/\n", "/data/zudaz/"},
      {"another program's section", {}, "[zudaz_design]\nMainDir=/data/design\n", dir_ + "/bin/"},
      {"empty MainDir", {}, "[zudaz_ide]\nMainDir=\n", dir_ + "/bin/"},
  };
  for (const auto& r : rows) {
    // Clears the previous row's file; removing an absent file is no error.
    fs::remove(dir_ + "/bin/Redirect.ini");
    if (r.redirect) WriteRedirect(r.redirect);
    EXPECT_EQ(ResolveDataDirectory(r.args, exe_, false), r.expected) << r.name;
  }
}

TEST_F(DataDirectoryTest, BareTargetFileLiesInTheCurrentFolder) {
  char cwd[PATH_MAX];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(ResolveDataDirectory({"t=Site.ini"}, exe_, false), std::string(cwd) + "/");
}

TEST_F(DataDirectoryTest, PerUserFolderIsMadeInTheDocumentsFolder) {
  const char* oldHome = std::getenv("HOME");
  // Copied because setenv may invalidate the pointer that getenv returned; afterwards that pointer
  // serves only as a null test.
  const std::string savedHome = oldHome ? oldHome : "";
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string savedConfig = oldConfig ? oldConfig : "";
  // The documents folder exists beforehand, so the program's own folder inside it is the part the
  // call has to create.
  fs::create_directories(dir_ + "/home/Documents");
  ::setenv("HOME", (dir_ + "/home").c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  const std::string got = ResolveDataDirectory({}, exe_, true);
  // The environment is put back before the checks; a variable that was unset is unset again, not
  // left empty.
  oldHome ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
  if (oldConfig) ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  EXPECT_EQ(got, dir_ + "/home/Documents/zudaz_ide/");
  EXPECT_TRUE(fs::is_directory(got));
}
}  // namespace
