// The shared store: its ".srv" file name, the section hierarchy, memory
// until UpdateFile, and use from several threads.
#include "framework/settings/sharedstore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "framework/settings/tests/sqlitefixture.h"

namespace {

// With no target switch, the name is the executable's base name inside the given folder "/d/". A
// target, short or long form, brings its own folder and "/d/" is not used. An extension is
// replaced and a missing one added: "/Cfg/App.ini" and "/Cfg/App" both give "/Cfg/App.srv".
TEST(SharedStoreNameTest, TargetOrExecutableWithTheSrvExtension) {
  struct Row {
    std::vector<std::string> args;
    std::string exe, expected;
  };
  const Row rows[] = {
      {{}, "/opt/bin/zudaz_ide", "/d/zudaz_ide.srv"},
      {{}, "/opt/bin/zudaz_ide.bin", "/d/zudaz_ide.srv"},
      {{"-t=/Cfg/App.ini"}, "/opt/bin/zudaz_ide", "/Cfg/App.srv"},
      {{"/TARGET=/Cfg/App"}, "/opt/bin/zudaz_ide", "/Cfg/App.srv"},
  };
  for (const Row& r : rows) EXPECT_EQ(SharedStoreFileName(r.args, "/d/", r.exe), r.expected) << r.expected;
}

class SharedStoreTest : public TempFolder {
 protected:
  // Each call makes a separate store on the same file, so a second store sees only what the first
  // one saved there.
  Ref<IebSharedStorage> NewStore() { return Ref<IebSharedStorage>(new TMobileSharedStore(Path("App.srv"))); }
};

TEST_F(SharedStoreTest, SectionsFormAHierarchyBelowAPrefix) {
  Ref<IebSharedStorage> shared = NewStore();
  // "Sx" begins with "S" but is no child of it, and "S/B" uses the other separator.
  for (const char* section : {"S", "S\\A", "S\\A\\P", "S/B", "Sx", "Sx\\A"}) shared->WriteString(section, "K", "v");
  TStringList top;
  shared->ReadSections(top);
  EXPECT_EQ(Lines(top), (std::vector<std::string>{"S", "Sx"}));

  struct Row {
    std::string prefix;
    std::vector<std::string> expected;
  };
  // A bare prefix accepts either separator after it, while one ending in a separator matches that
  // one alone. The result is the whole rest of the name at any depth, so "S" gives "A\P" as well
  // as "A".
  const Row rows[] = {
      {"S", {"A", "A\\P", "B"}},
      {"S\\", {"A", "A\\P"}},
      {"S/", {"B"}},
      {"S\\A", {"P"}},
      {"Sx", {"A"}},
      {"s", {}},  // the prefix compares with case
      {"T", {}},
  };
  for (const Row& r : rows) {
    TStringList below;
    shared->ReadSubSections(r.prefix, below);
    EXPECT_EQ(Lines(below), r.expected) << r.prefix;
  }
}

TEST_F(SharedStoreTest, TypedValuesReadBackAsWritten) {
  Ref<IebSharedStorage> shared = NewStore();
  shared->WriteFloat("S", "F", 2.5);
  shared->WriteInteger("S", "I", -7);
  shared->WriteBool("S", "B", true);
  shared->WriteString("S", "Text", "not a number");
  EXPECT_EQ(shared->ReadFloat("S", "F", 0), 2.5);
  EXPECT_EQ(shared->ReadInteger("s", "i", 0), -7);
  EXPECT_TRUE(shared->ReadBool("S", "B", false));
  // Text that is no number gives the caller's default.
  EXPECT_EQ(shared->ReadInteger("S", "Text", 42), 42);
  EXPECT_TRUE(shared->SectionExists("S"));
  EXPECT_TRUE(shared->ValueExists("S", "F"));
  shared->DeleteKey("S", "F");
  EXPECT_FALSE(shared->ValueExists("S", "F"));
  shared->EraseSection("S");
  EXPECT_FALSE(shared->SectionExists("S"));
  EXPECT_EQ(shared->GetFileName(), Path("App.srv"));
}

TEST_F(SharedStoreTest, WritesReachTheFileOnlyThroughUpdateFile) {
  EXPECT_FALSE(NewStore()->SectionExists("S"));  // a missing file reads as empty
  {
    Ref<IebSharedStorage> shared = NewStore();
    shared->WriteString("S", "Lost", "1");
  }
  EXPECT_FALSE(FileExists(Path("App.srv")));
  EXPECT_EQ(NewStore()->ReadString("S", "Lost", "gone"), "gone");
  {
    Ref<IebSharedStorage> shared = NewStore();
    shared->WriteString("S\\A", "Kept", "1");
    shared->UpdateFile();
  }
  EXPECT_EQ(NewStore()->ReadString("S\\A", "Kept", "gone"), "1");
  std::ifstream in(Path("App.srv"));
  // rfind with position 0 matches only at the start, so the file must open with the full section
  // name as its header.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}).rfind("[S\\A]", 0), 0u);
}

TEST_F(SharedStoreTest, EightThreadsLoseNothing) {
  Ref<IebSharedStorage> shared = NewStore();
  constexpr int kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      const std::string section = "T\\" + std::to_string(t);
      for (int i = 0; i < kEach; ++i) {
        shared->WriteInteger(section, "K" + std::to_string(i), i);
        EXPECT_TRUE(shared->SectionExists(section));
        TStringList below;
        shared->ReadSubSections("T", below);
        // Saves at i = 0, 50, 100 and 150, so saving overlaps with the writes of other threads.
        if (i % 50 == 0) shared->UpdateFile();
      }
    });
  for (std::thread& t : threads) t.join();
  // A thread's own last save comes at i = 150; without this one, its later keys might never reach
  // the file.
  shared->UpdateFile();
  Ref<IebSharedStorage> reread = NewStore();
  TStringList below;
  reread->ReadSubSections("T", below);
  EXPECT_EQ(below.Count(), 8);
  for (int t = 0; t < 8; ++t) {
    TStringList keys;
    reread->ReadSection("T\\" + std::to_string(t), keys);
    EXPECT_EQ(keys.Count(), kEach);
  }
}

}  // namespace
