/*
 * Exercises defaults, reading and writing of the IDE settings against real files, with a throwaway
 * folder for each test that needs one. The write tests change fields in a copy of a settings
 * value, write it, and then check the raw text, the value read back, or both. The write of changed
 * keys takes the value as first read and the value wanted now, and the difference between them
 * decides what reaches the file. Failure cases use paths that cannot be written and expect an
 * exception.
 */
#include "ide/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "ide/tests/testfolder.h"
#include "platform/classes.h"
#include "platform/sysutils.h"

namespace {

TEST(IdeSettings, MissingFileGivesTheDefaultsAndIsNotCreated) {
  TTestFolder folder;
  const std::string file = IdeSettingsFileName(folder.Dir());
  EXPECT_EQ(file, folder.Dir() + "tarvik.ini");
  const TIdeSettings s = ReadIdeSettings(file, folder.Dir());
  // Dir() ends in "/", which the default search path drops.
  EXPECT_EQ(s.SearchPath, "\"" + folder.Dir().substr(0, folder.Dir().size() - 1) + "\"");
  EXPECT_EQ(s.DefaultModelName, "None");
  EXPECT_EQ(s.RemotePID, "8");
  EXPECT_EQ(s.RemoteHost, "localhost:2511");
  EXPECT_EQ(s.VMRRootDir, folder.Dir() + "nhin");
  EXPECT_EQ(s.TemplateFile, folder.Dir() + "ZudazTemplates.xml");
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(IdeSettings, FolderWithBlanksIsOneSearchPathEntry) {
  TTestFolder folder("ide with blanks");
  const TIdeSettings s = DefaultIdeSettings(folder.Dir());
  TStringList entries;
  entries.SetDelimiter(';');
  entries.SetQuoteChar('"');
  entries.SetDelimitedText(s.SearchPath);
  ASSERT_EQ(entries.Count(), 1);
  // The entry comes back without its quotes and without the trailing slash, so the slash is added
  // before comparing.
  EXPECT_EQ(entries[0] + "/", folder.Dir());
}

TEST(IdeSettings, WriteKeepsOtherSectionsAndKeysAndReadsBack) {
  TTestFolder folder;
  // The section sits between two others and holds a key that the settings do not know, so a write
  // that rebuilt the file from the settings alone would lose text looked for below.
  const std::string file =
      folder.Write("tarvik.ini", "[Other]\nKeep=1\n\n[Tarvik]\nExtra=yes\nRemotePID=5\n\n[Last]\nA=b\n");
  TIdeSettings s = ReadIdeSettings(file, folder.Dir());
  EXPECT_EQ(s.RemotePID, "5");
  EXPECT_EQ(s.DefaultModelName, "None");
  s.SearchPath = "models;\"" + folder.Dir() + "my models\"";
  s.DefaultModelName = "vmr";
  s.RemotePID = "12";
  WriteIdeSettings(file, s);

  const std::string text = TTestFolder::Read(file);
  EXPECT_NE(text.find("[Other]"), std::string::npos);
  EXPECT_NE(text.find("Keep=1"), std::string::npos);
  EXPECT_NE(text.find("Extra=yes"), std::string::npos);
  EXPECT_NE(text.find("[Last]"), std::string::npos);
  // New keys follow the writing order.
  const size_t model = text.find("DefaultModelName="), path = text.find("SearchPath="),
               host = text.find("RemoteHost="), root = text.find("VMRRootDir="), templ = text.find("TemplateFile=");
  // npos is the largest size_t, so once templ is known to be found, the chain of less-than checks
  // also proves that the other four keys were found.
  ASSERT_NE(templ, std::string::npos);
  EXPECT_LT(model, path);
  EXPECT_LT(path, host);
  EXPECT_LT(host, root);
  EXPECT_LT(root, templ);

  // Another folder is passed for the defaults: a folder key that had not been written would come
  // back under /elsewhere/ and fail the comparison.
  const TIdeSettings back = ReadIdeSettings(file, "/elsewhere/");
  EXPECT_EQ(back.SearchPath, s.SearchPath);
  EXPECT_EQ(back.DefaultModelName, "vmr");
  EXPECT_EQ(back.RemotePID, "12");
  EXPECT_EQ(back.RemoteHost, s.RemoteHost);
  EXPECT_EQ(back.VMRRootDir, s.VMRRootDir);
  EXPECT_EQ(back.TemplateFile, s.TemplateFile);
  // The quoted entry with a blank reads back as one folder.
  TStringList entries;
  entries.SetDelimiter(';');
  entries.SetQuoteChar('"');
  entries.SetDelimitedText(back.SearchPath);
  ASSERT_EQ(entries.Count(), 2);
  EXPECT_EQ(entries[1], folder.Dir() + "my models");
}

TEST(IdeSettings, UnwritableFileRaisesAndStaysAsItWas) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TTestFolder folder;
  const std::string file = folder.Write("tarvik.ini", "[Tarvik]\nRemotePID=5\n");
  // The file's own mode is left alone, so the expected exception shows that writing needs the
  // folder to be writable too.
  chmod(folder.Dir().c_str(), 0500);
  TIdeSettings s = ReadIdeSettings(file, folder.Dir());
  s.RemotePID = "6";
  EXPECT_THROW(WriteIdeSettings(file, s), Exception);
  chmod(folder.Dir().c_str(), 0700);
  EXPECT_EQ(TTestFolder::Read(file), "[Tarvik]\nRemotePID=5\n");
}

TEST(IdeSettings, UnwritableFolderRaisesEvenForRoot) {
  TTestFolder folder;
  // A file where the settings' folder should be: nothing can be created under it.
  folder.Write("notafolder", "x");
  const std::string file = folder.File("notafolder") + "/tarvik.ini";
  // The path fails by its shape and not by permissions, so this case also holds where the test
  // above skips itself.
  EXPECT_THROW(WriteIdeSettings(file, DefaultIdeSettings(folder.Dir())), Exception);
}

// Two programs share the file: each writes only the keys it changed, into
// the file as the other left it.
TEST(IdeSettings, OnlyChangedKeysAreWrittenOverTheFileAsItIsNow) {
  TTestFolder folder;
  const std::string file = folder.Write("tarvik.ini", "[Tarvik]\nSearchPath=/old\nRemotePID=5\n");
  const TIdeSettings before = ReadIdeSettings(file, folder.Dir());
  // The other program saves its search path after this one has read the file.
  TIdeSettings other = before;
  other.SearchPath = "/other";
  ASSERT_TRUE(WriteChangedIdeSettings(file, before, other));
  // Starts from the old reading, so SearchPath is still /old here. The write compares now with
  // before, finds only RemotePID different, and leaves the /other that is already in the file.
  TIdeSettings now = before;
  now.RemotePID = "9";
  ASSERT_TRUE(WriteChangedIdeSettings(file, before, now));
  const TIdeSettings after = ReadIdeSettings(file, folder.Dir());
  EXPECT_EQ(after.RemotePID, "9");
  EXPECT_EQ(after.SearchPath, "/other");
  // Only the changed key was added to the file.
  EXPECT_EQ(TTestFolder::Read(file).find("RemoteHost"), std::string::npos) << TTestFolder::Read(file);
}

TEST(IdeSettings, NothingChangedTouchesNoFileNotEvenAnUnwritableOne) {
  TTestFolder folder;
  folder.Write("notafolder", "x");
  const std::string file = folder.File("notafolder") + "/tarvik.ini";
  const TIdeSettings s = DefaultIdeSettings(folder.Dir());
  // Starts as true, so the false expected below has to come from the call.
  bool wrote = true;
  EXPECT_NO_THROW(wrote = WriteChangedIdeSettings(file, s, s));
  EXPECT_FALSE(wrote);
  TIdeSettings changed = s;
  changed.RemotePID = "1";
  // The same path raises as soon as one key differs, so the call above passed because it wrote
  // nothing, not because the path was usable.
  EXPECT_THROW(WriteChangedIdeSettings(file, s, changed), Exception);
  EXPECT_FALSE(WriteChangedIdeSettings(folder.File("missing.ini"), s, s));
  EXPECT_FALSE(std::filesystem::exists(folder.File("missing.ini")));
}

TEST(IdeSettings, DefaultModelNoneNamesNoModel) {
  struct Row {
    const char* setting;
    const char* model;
  } rows[] = {{"None", ""}, {"", ""}, {"none", "none"}, {"vmr", "vmr"}, {"None.model", "None.model"}};
  for (const Row& row : rows) EXPECT_EQ(DefaultModelOfSetting(row.setting), row.model) << row.setting;
}

}  // namespace
