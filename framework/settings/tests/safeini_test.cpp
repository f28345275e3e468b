/*
 * Checks that an update replaces an ini file as a whole: the new text goes to a temporary file,
 * which is then renamed over the real one. The tests judge this from outside, by the text of the
 * file, the entries left in its folder and a second object that reads it again. They cover a plain
 * replace, a rename that fails, a temporary that cannot be made, a symbolic link, and two writers
 * racing with a reader.
 */
#include "framework/settings/safeini.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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

// Entries of dir; with temporariesOnly those a replace writes first.
size_t EntriesIn(const fs::path& dir, bool temporariesOnly = false) {
  size_t n = 0;
  // Temporaries are known by the ".~" that follows the real file's name.
  for (const auto& e : fs::directory_iterator(dir))
    if (!temporariesOnly || e.path().filename().string().find(".~") != std::string::npos) ++n;
  return n;
}

}  // namespace

using SafeMemIniFile = TempFolder;

// The same writes run once with no file and once over an old one, and must give the same text.
// "key" in "Old" replaces the old value instead of adding a second line; lines end in CR LF and an
// empty line follows each section.
TEST_F(SafeMemIniFile, UpdateCreatesOrReplacesTheFileAndLeavesNoTemporary) {
  const struct {
    const char* name;
    const char* before;  // nullptr: no file yet
  } cases[] = {{"new.ini", nullptr}, {"old.ini", "[Old]\r\nkey=old\r\n"}};
  for (const auto& c : cases) {
    const std::string file = Path(c.name);
    if (c.before) std::ofstream(file) << c.before;
    TSafeMemIniFile ini(file);
    // The constructor has already read the file, so its value is found before any update, under
    // names in another case.
    EXPECT_EQ(ini.ReadString("old", "KEY", "-"), c.before ? "old" : "-") << c.name;
    ini.WriteString("Old", "key", "new");
    ini.WriteString("TWAIN", "IN DIRECTORY", "/scans");
    ini.UpdateFile();
    EXPECT_EQ(ReadAll(file), "[Old]\r\nkey=new\r\n\r\n[TWAIN]\r\nIN DIRECTORY=/scans\r\n\r\n") << c.name;
    EXPECT_EQ(EntriesIn(dir_, true), 0u) << c.name << ": no temporary file left";
    EXPECT_EQ(TSafeMemIniFile(file).ReadString("twain", "in directory", ""), "/scans") << c.name;
  }
}

TEST_F(SafeMemIniFile, FailedRenameLeavesTheOldFileWhole) {
  // A folder where the file should be: the rename over it fails.
  const std::string target = Path("scan.ini");
  // Renaming a plain file onto a directory fails with EISDIR whatever rights the user has, so the
  // test does not depend on file permissions.
  fs::create_directories(target);
  std::ofstream(target + "/inside") << "kept";
  TSafeMemIniFile ini(target);
  ini.WriteString("S", "k", "v");
  try {
    ini.UpdateFile();
    FAIL() << "nothing raised";
  } catch (const ESafeIniFileException_RenameFailed& e) {
    const std::string m = e.Message();
    // The rest of the temporary's name lies between head and tail and is not fixed, so only the
    // text before and after it is compared.
    const std::string head = "Unable to rename temporary ini \"" + target + ".~";
    const std::string tail =
        "\" file to real ini file " + target + " - ini file update failed. errno=" + std::to_string(EISDIR);
    EXPECT_EQ(m.substr(0, head.size()), head) << m;
    EXPECT_TRUE(m.size() > tail.size() && m.substr(m.size() - tail.size()) == tail) << m;
  }
  EXPECT_EQ(ReadAll(target + "/inside"), "kept");
  EXPECT_EQ(EntriesIn(dir_), 1u) << "no temporary file left";
  EXPECT_EQ(ini.ReadString("S", "k", ""), "v");  // still in memory for another try
}

TEST_F(SafeMemIniFile, UnwritableTemporaryRaisesBeforeTouchingTheFile) {
  // A name the folder holds, but too long for any suffix (the temporary's
  // carries the process and thread ids, short when the ids are): the
  // temporary file cannot be made.
  const std::string file = Path(std::string(250, 'a') + ".ini");
  std::ofstream(file) << "[A]\r\nk=1\r\n";
  TSafeMemIniFile ini(file);
  ini.WriteString("A", "k", "2");
  try {
    ini.UpdateFile();
    // ADD_FAILURE does not leave the test as FAIL would, so the check that the file is unchanged
    // still runs.
    ADD_FAILURE() << "nothing raised";
  } catch (const EFCreateError& e) {
    // The message names the real file, not the temporary that could not be made.
    EXPECT_EQ(e.Message(), "Cannot create file \"" + file + "\". File name too long");
  }
  EXPECT_EQ(ReadAll(file), "[A]\r\nk=1\r\n");
}

// A rename onto the link's own path would swap the link for a plain file and leave real.srv with
// its old text, so the update must work on the file behind the link. The two entries at the end
// are the link and that file.
TEST_F(SafeMemIniFile, ThroughALinkTheLinkedFileIsReplacedAndTheLinkStays) {
  const std::string real = Path("real.srv"), link = Path("shared.srv");
  std::ofstream(real) << "[S]\r\nk=old\r\n";
  fs::create_symlink(real, link);
  TSafeMemIniFile ini(link);
  ini.WriteString("S", "k", "new");
  ini.UpdateFile();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(TSafeMemIniFile(real).ReadString("S", "k", ""), "new");
  EXPECT_EQ(EntriesIn(dir_), 2u);
}

// Two writers of one file (two program instances on the shared ".srv"):
// every update succeeds, and a reader sees one writer's whole text or the
// other's, never a mix.
TEST_F(SafeMemIniFile, TwoWritersOfOneFileEachLeaveTheirWholeText) {
  const std::string file = Path("shared.srv");
  TSafeMemIniFile a(file), b(file);
  // The texts differ greatly in length, 1500 keys against 40, and in their letters, so a file cut
  // short or written over in place would match neither.
  for (int k = 0; k < 1500; ++k) a.WriteString("S", "K" + std::to_string(k), "A" + std::string(200, 'x'));
  for (int k = 0; k < 40; ++k) b.WriteString("S", "K" + std::to_string(k), "B" + std::string(200, 'y'));
  TStringList la, lb;
  a.GetStrings(la);
  b.GetStrings(lb);
  // The reader compares the file with these two, so they must be the very text that UpdateFile
  // writes.
  const std::string textA = la.Text(), textB = lb.Text();
  // The file must exist before the reader starts, or its first reads would be empty and count as
  // mixed.
  a.UpdateFile();
  std::atomic<bool> done{false};
  std::atomic<int> raised{0}, mixed{0}, reads{0};
  auto writer = [&](TSafeMemIniFile& ini) {
    for (int i = 0; i < 150; ++i) {
      // Failures are counted here because an exception that left the thread function would end the
      // whole process.
      try {
        ini.UpdateFile();
      } catch (const std::exception&) {
        ++raised;
      }
    }
  };
  std::thread reader([&] {
    while (!done) {
      // Opened anew on each pass. A rename leaves an open stream on the file it started with, so
      // one pass sees one version throughout.
      std::ifstream in(file, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      const std::string seen = ss.str();
      if (seen != textA && seen != textB) ++mixed;
      ++reads;
    }
  });
  std::thread ta(writer, std::ref(a)), tb(writer, std::ref(b));
  ta.join();
  tb.join();
  // Set only after both writers have finished, so the reader keeps going for the whole race.
  done = true;
  reader.join();
  EXPECT_EQ(raised.load(), 0);
  EXPECT_EQ(mixed.load(), 0) << "of " << reads.load() << " reads";
  EXPECT_EQ(EntriesIn(dir_), 1u) << "no temporary file left";
}
