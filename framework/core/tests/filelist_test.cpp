/*
 * Runs TFileList against a real folder holding ordinary, hidden and special entries, and compares
 * the names it lists. SetUp builds the folder anew for each test and TearDown removes it; Read
 * takes a fresh list through directory, mask, type and ReadFileNames. The expected lists are in
 * order, so they check the sorting, which ignores case, as well as the matching.
 */
#include "framework/core/filelist.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FileLists : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "Sub.dir");
    for (const char* name : {"a.oru", "B.ORU", "c.hl7", "README", "notes.txt", ".hidden.oru", "x.oru.bak"}) {
      std::ofstream(dir_ / name) << "x";
    }
    ::mkfifo((dir_ / "pipe.oru").c_str(), 0600);
    // A link without a target. No row expects it, not even the one with ftSystem that lists the
    // pipe.
    fs::create_symlink(dir_ / "gone", dir_ / "dangling.oru");
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::vector<std::string> Read(const std::string& mask, TFileTypes types = ftNormal) {
    TFileList list;
    list.SetDirectory(dir_.string());
    list.SetMask(mask);
    list.SetFileType(types);
    list.ReadFileNames();
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.Count(); ++i) names.push_back(list[i]);
    return names;
  }
  // The process id keeps test processes that run at the same time out of each other's folder.
  fs::path dir_ = fs::path(testing::TempDir()) / ("filelist_" + std::to_string(::getpid()));
};

using Names = std::vector<std::string>;

// "*.*" and "README.*" also match a name without a dot. The type flags add hidden, system and
// directory entries; ordinary files are listed even when ftNormal is absent, as the "*" row shows.
TEST_F(FileLists, MasksAndAttributesAsOnWindows) {
  struct Row {
    std::string mask;
    TFileTypes types;
    Names expected;
  };
  const std::vector<Row> rows = {
      {"*.oru", ftNormal, {"a.oru", "B.ORU"}},
      {"*.ORU;*.oru", ftNormal, {"a.oru", "B.ORU"}},  // two masks, each file once
      {"*.oru; *.hl7", ftNormal, {"a.oru", "B.ORU", "c.hl7"}},
      {"*.*", ftNormal, {"a.oru", "B.ORU", "c.hl7", "notes.txt", "README", "x.oru.bak"}},
      {"README.*", ftNormal, {"README"}},
      {"?.oru", ftNormal, {"a.oru", "B.ORU"}},
      {"*.oru", ftNormal | ftHidden, {".hidden.oru", "a.oru", "B.ORU"}},
      {"*.oru", ftNormal | ftSystem, {"a.oru", "B.ORU", "pipe.oru"}},
      {"*.dir", ftNormal, {}},
      {"*.dir", ftNormal | ftDirectory, {"Sub.dir"}},
      {"*", ftDirectory | ftHidden, {".hidden.oru", "a.oru", "B.ORU", "c.hl7", "notes.txt", "README", "Sub.dir",
                                     "x.oru.bak"}},
      {"*.none", ftNormal, {}},
      {"", ftNormal, {}},
  };
  for (const Row& row : rows) EXPECT_EQ(Read(row.mask, row.types), row.expected) << row.mask << " " << int(row.types);
}

TEST_F(FileLists, DefaultsAndErrors) {
  TFileList list;
  EXPECT_EQ(list.Mask(), "*.*");
  EXPECT_EQ(list.FileType(), ftNormal);
  EXPECT_TRUE(list.Sorted());
  list.SetDirectory("  ");
  try {
    list.ReadFileNames();
    ADD_FAILURE() << "no error";
  } catch (const EFileListDirectoryNotSet& e) {
    EXPECT_EQ(e.Message(), "Directory must be set on TFileList before ReadFileNames");
  }
  // A folder that is not there lists nothing; a new read replaces the old list.
  list.SetDirectory(dir_.string());
  list.ReadFileNames();
  // Six under the default mask: the hidden file, the pipe, the dangling link and the subfolder are
  // left out.
  EXPECT_EQ(list.Count(), 6);
  list.SetDirectory((dir_ / "missing").string());
  list.ReadFileNames();
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
