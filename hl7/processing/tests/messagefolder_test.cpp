// The folder of received batches: numbers free in both folders, the last
// one remembered for the process, exclusive creation across processes, and
// an archive that never replaces a file.
#include "hl7/processing/messagefolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "framework/app/tests/fakes.h"
#include "framework/core/strutils.h"
#include "platform/sysutils.h"
#include "platform/tests/tempfolder.h"

namespace {

namespace fs = std::filesystem;

std::string Numbered(int64_t n, const char* ext) {
  const std::string digits = std::to_string(n);
  return std::string(10 - digits.size(), '0') + digits + ext;
}

std::string Slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class MessageFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing_files::MakeTempFolder("zudaz-received-") + "/";
    fakes::ClearJournal();
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  std::string root_;
};

TEST_F(MessageFolderTest, ANumberIsTakenOnceFreeInBothFolders) {
  TMessageFolder folder(root_ + "ACTIVE\\");
  EXPECT_EQ(folder.Folder(), root_ + "ACTIVE/");
  EXPECT_EQ(folder.ArchiveFolder(), root_ + "ACTIVE/ARCHIVE/");
  EXPECT_EQ(fs::status(folder.ArchiveFolder()).permissions() & fs::perms::all, fs::perms::owner_all);
  // Each of the three names in the archive takes its number, and so does a
  // batch still waiting in the folder.
  std::ofstream(folder.ArchiveFolder() + Numbered(100, ".ark")) << "archived";
  std::ofstream(folder.ArchiveFolder() + Numbered(101, ".ack")) << "archived";
  std::ofstream(folder.ArchiveFolder() + Numbered(102, ".Username")) << "archived";
  std::ofstream(folder.Folder() + Numbered(103, ".ark")) << "waiting";
  const std::string saved = folder.CreateNext(100);
  EXPECT_EQ(saved, folder.Folder() + Numbered(104, ".ark"));
  EXPECT_EQ(Slurp(saved), "");
  EXPECT_EQ(Slurp(folder.Folder() + Numbered(103, ".ark")), "waiting");

  // The number is remembered for the process, for every object over the
  // folder: a number given up is not taken again, and a lower first number
  // does not send the search back over the archive.
  ::unlink(saved.c_str());
  EXPECT_EQ(TMessageFolder(root_ + "ACTIVE").CreateNext(100), folder.Folder() + Numbered(105, ".ark"));
  EXPECT_EQ(folder.CreateNext(1), folder.Folder() + Numbered(106, ".ark"));
  EXPECT_EQ(folder.CreateNext(500), folder.Folder() + Numbered(500, ".ark")) << "a higher first number wins";
  // Another folder keeps a number of its own.
  EXPECT_EQ(TMessageFolder(root_ + "OTHER").CreateNext(7), root_ + "OTHER/" + Numbered(7, ".ark"));
}

// Processes on one folder remember nothing of each other: the exclusive
// creation keeps them apart.
TEST_F(MessageFolderTest, TwoProcessesNeverTakeOneName) {
  const std::string folder = root_ + "SHARED/";
  TMessageFolder(folder).CreateNext(1);  // made, and a number remembered before the fork
  constexpr int kEach = 40;
  std::vector<pid_t> children;
  for (int child = 0; child < 2; ++child) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      TMessageFolder mine(folder);
      std::ofstream names(root_ + "names" + std::to_string(child));
      for (int i = 0; i < kEach; ++i) names << ExtractFileName(mine.CreateNext(1)) << "\n";
      names.close();
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::set<std::string> names;
  for (int child = 0; child < 2; ++child) {
    std::ifstream in(root_ + "names" + std::to_string(child));
    for (std::string name; std::getline(in, name);) EXPECT_TRUE(names.insert(name).second) << name << " taken twice";
  }
  EXPECT_EQ(names.size(), 2u * kEach);
}

// Processes saving, answering and archiving batches on one folder at once,
// as program instances on one data directory do: a number archived by one
// while another looks for a free one is not taken again, so each batch
// reaches the archive with its own side files.
TEST_F(MessageFolderTest, TwoProcessesSavingAndArchivingKeepEachBatchWhole) {
  const std::string folder = root_ + "SHARED/";
  TMessageFolder(folder).CreateNext(1);  // made, and a number remembered before the fork
  ::unlink((folder + Numbered(1, ".ark")).c_str());
  constexpr int kChildren = 3, kEach = 400;
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> children;
  for (int child = 0; child < kChildren; ++child) {
    const pid_t pid = fork();
    if (pid == 0) {
      ::close(gate[1]);
      char c;
      (void)!::read(gate[0], &c, 1);  // all start together, when the gate closes
      try {
        TMessageFolder mine(folder);
        for (int i = 0; i < kEach; ++i) {
          const std::string tag = "batch " + std::to_string(child) + "." + std::to_string(i);
          const std::string saved = mine.CreateNext(1);
          SaveStringToFile(saved, tag);
          mine.WriteSideFile(saved, ".Username", tag);
          mine.WriteSideFile(saved, ".ack", tag);
          mine.Archive(saved);
        }
      } catch (...) {
        _exit(2);
      }
      _exit(0);
    }
    if (pid > 0) children.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ASSERT_EQ(children.size(), static_cast<size_t>(kChildren)) << "fork failed";

  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) left.push_back(entry.path().filename().string());
  EXPECT_TRUE(left.empty()) << left.size() << " files were never archived, e.g. " << (left.empty() ? "" : left[0]);
  int mixed = 0;
  std::set<std::string> tags;
  for (const auto& entry : fs::directory_iterator(folder + "ARCHIVE/")) {
    const std::string name = entry.path().string();
    if (entry.path().extension() != ".ark") continue;
    const std::string tag = Slurp(name);
    tags.insert(tag);
    if (Slurp(ChangeFileExt(name, ".Username")) != tag || Slurp(ChangeFileExt(name, ".ack")) != tag) ++mixed;
  }
  EXPECT_EQ(mixed, 0) << "archived batches whose user or acknowledgement file is another batch's";
  EXPECT_EQ(tags.size(), static_cast<size_t>(kChildren * kEach)) << "batches missing from the archive";
}

TEST_F(MessageFolderTest, TheArchiveNeverReplacesAFile) {
  TMessageFolder folder(root_);
  const std::string saved = folder.CreateNext(1);
  SaveStringToFile(saved, "batch");
  folder.WriteSideFile(saved, ".ack", "reply");
  folder.WriteSideFile(saved, ".Username", "user");
  const std::string base = ExtractFileName(ChangeFileExt(saved, ""));
  std::ofstream(folder.ArchiveFolder() + base + ".ack") << "earlier";
  folder.Archive(saved);
  EXPECT_EQ(Slurp(folder.ArchiveFolder() + base + ".ark"), "batch");
  EXPECT_EQ(Slurp(folder.ArchiveFolder() + base + ".Username"), "user");
  EXPECT_EQ(Slurp(folder.ArchiveFolder() + base + ".ack"), "earlier");
  EXPECT_EQ(Slurp(folder.Folder() + base + ".ack"), "reply") << "what cannot be archived stays";
  EXPECT_FALSE(FileExists(saved));
  std::vector<std::string> journal;
  for (const std::string& line : fakes::Journal())
    if (line.find("not archived") != std::string::npos) journal.push_back(line);
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].rfind("Log 2 HL7Message not archived: " + folder.Folder() + base + ".ack: ", 0), 0u)
      << journal[0];
}

}  // namespace
