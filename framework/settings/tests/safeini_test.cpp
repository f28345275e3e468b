#include "framework/settings/safeini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/settings/tests/sqlitefixture.h"
#include "platform/streams.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

using SafeMemIniFile = TempFolder;

TEST_F(SafeMemIniFile, UpdateCreatesOrReplacesTheFileAndLeavesNoTemporary) {
  const struct {
    const char* name;
    const char* before;  // nullptr: no file yet
  } cases[] = {{"new.ini", nullptr}, {"old.ini", "[Old]\r\nkey=old\r\n"}};
  for (const auto& c : cases) {
    const std::string file = Path(c.name);
    if (c.before) std::ofstream(file) << c.before;
    TSafeMemIniFile ini(file);
    EXPECT_EQ(ini.ReadString("old", "KEY", "-"), c.before ? "old" : "-") << c.name;
    ini.WriteString("Old", "key", "new");
    ini.WriteString("TWAIN", "IN DIRECTORY", "/scans");
    ini.UpdateFile();
    EXPECT_EQ(ReadAll(file), "[Old]\r\nkey=new\r\n\r\n[TWAIN]\r\nIN DIRECTORY=/scans\r\n\r\n") << c.name;
    EXPECT_FALSE(fs::exists(file + ".tmp")) << c.name;
    EXPECT_EQ(TSafeMemIniFile(file).ReadString("twain", "in directory", ""), "/scans") << c.name;
  }
}

TEST_F(SafeMemIniFile, FailedRenameLeavesTheOldFileWhole) {
  // A folder where the file should be: the rename over it fails.
  const std::string target = Path("scan.ini");
  fs::create_directories(target);
  std::ofstream(target + "/inside") << "kept";
  TSafeMemIniFile ini(target);
  ini.WriteString("S", "k", "v");
  try {
    ini.UpdateFile();
    FAIL() << "nothing raised";
  } catch (const ESafeIniFileException_RenameFailed& e) {
    EXPECT_EQ(e.Message(), "Unable to rename temporary ini \"" + target + ".tmp\" file to real ini file " + target +
                               " - ini file update failed. errno=" + std::to_string(EISDIR));
  }
  EXPECT_EQ(ReadAll(target + "/inside"), "kept");
  EXPECT_FALSE(fs::exists(target + ".tmp"));
  EXPECT_EQ(ini.ReadString("S", "k", ""), "v");  // still in memory for another try
}

TEST_F(SafeMemIniFile, UnwritableTemporaryRaisesBeforeTouchingTheFile) {
  const std::string file = Path("a.ini");
  std::ofstream(file) << "[A]\r\nk=1\r\n";
  fs::create_directories(file + ".tmp");  // the temporary cannot be opened for writing
  TSafeMemIniFile ini(file);
  ini.WriteString("A", "k", "2");
  EXPECT_THROW(ini.UpdateFile(), EFCreateError);
  EXPECT_EQ(ReadAll(file), "[A]\r\nk=1\r\n");
}
