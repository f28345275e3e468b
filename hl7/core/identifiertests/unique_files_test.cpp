// Unique file names from the site registrar's sequence in a real temporary
// folder: names already taken (a file, a symbolic link) are skipped, the
// link's target is left alone, and every path handed out is a new empty
// file of mode 0600. Also the authority's display name from the registrar.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "framework/core/strutils.h"
#include "hl7/core/defaultvalues.h"
#include "hl7/core/hl7display.h"
#include "hl7/core/hl7reg.h"
#include "hl7/core/uniquefiles.h"
#include "platform/process.h"
#include "platform/sysutils.h"
#include "platform/tests/tempfolder.h"

namespace {

namespace fs = std::filesystem;

class UniqueFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_files::MakeTempFolder("zudaz-unique-");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The name the sequence number n gives in folder.
  static std::string NameOf(int32_t n, const std::string& suffix) {
    return PadLeftChar(std::to_string(n), 8, '0') + "-" + std::to_string(GetCurrentProcessId()) + suffix;
  }
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string dir_;
};

TEST_F(UniqueFiles, TakenNamesSkippedAndTheLinkTargetUntouched) {
  Ref<IHL7Registrar> registrar = GetHL7Registrar();
  const int32_t next = registrar->NextSequenceNo() + 1;
  // A file at the next name, a link to a file outside at the one after.
  const std::string planted = dir_ + "/" + NameOf(next, ".txt");
  std::ofstream(planted) << "planted";
  const std::string target = dir_ + "-target";
  std::ofstream(target) << "keep me";
  ASSERT_EQ(::symlink(target.c_str(), (dir_ + "/" + NameOf(next + 1, ".txt")).c_str()), 0);

  const std::string path = MakeUniqueFileName(dir_, ".txt");
  EXPECT_EQ(fs::path(path).parent_path(), fs::path(dir_));
  EXPECT_EQ(fs::path(path).filename().string(), NameOf(next + 2, ".txt"));
  EXPECT_EQ(ReadAll(planted), "planted");
  EXPECT_EQ(ReadAll(target), "keep me");
  EXPECT_TRUE(fs::is_symlink(dir_ + "/" + NameOf(next + 1, ".txt")));
  fs::remove(target);

  struct stat info {};
  ASSERT_EQ(::lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 0);
}

TEST_F(UniqueFiles, EveryPathIsANewFile) {
  std::set<std::string> paths;
  for (const std::string& folder : {dir_, dir_ + "/"}) {
    for (int i = 0; i < 5; ++i) {
      const std::string path = MakeUniqueFileName(folder, ".hl7");
      EXPECT_TRUE(paths.insert(path).second) << path;
      EXPECT_EQ(path.find("//"), std::string::npos) << path;
      struct stat info {};
      ASSERT_EQ(::lstat(path.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0600u);
      EXPECT_EQ(path.substr(path.size() - 4), ".hl7");
    }
  }
  EXPECT_THROW(MakeUniqueFileName(dir_ + "/missing", ".x"), EInOutError);
}

TEST_F(UniqueFiles, TempFolderFromTheEnvironment) {
  const char* saved = std::getenv("TMPDIR");
  const std::string keep = saved ? saved : "";
  ::setenv("TMPDIR", dir_.c_str(), 1);
  EXPECT_EQ(GetTempFolder(), dir_);
  const std::string path = GetUniqueTempFileName(".tmp");
  EXPECT_EQ(fs::path(path).parent_path(), fs::path(dir_));
  EXPECT_TRUE(fs::exists(path));
  ::unsetenv("TMPDIR");
  EXPECT_EQ(GetTempFolder(), "/tmp");
  if (saved) ::setenv("TMPDIR", keep.c_str(), 1);
}

TEST(HL7Display, AuthorityNamesFromTheRegistrar) {
  Ref<IHL7HD> unknown(new TDefaultHD("My_Lab", "1.2.3", "ISO"));
  EXPECT_EQ(HDToDisplayName(unknown.get()), GetHL7Registrar()->GetAuthorityName(unknown.get(), true));
  EXPECT_EQ(HDToDisplayName(unknown.get()), "My Lab");
  Ref<IHL7HD> bare(new TDefaultHD("", "1.2.3", "ISO"));
  EXPECT_EQ(HDToDisplayName(bare.get()), "1.2.3");
  EXPECT_EQ(HDToDisplayName(nullptr), "");
}

}  // namespace
