// The settings file through the window, and the compiler settings dialog.
#include <sys/stat.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "ide/settings.h"
#include "ide/ui/compilersettings.h"
#include "ide/ui/tests/lumorafixture.h"

namespace {

using SettingsWindowTest = TLumoraTest;

TEST_F(SettingsWindowTest, NoFileGivesTheDefaultsAndAnExitWithoutChangesWritesNone) {
  Open();
  const TIdeSettings d = DefaultIdeSettings(settings.Dir());
  EXPECT_EQ(window->SearchPath, d.SearchPath);
  EXPECT_EQ(window->DefaultModelName, "None");
  EXPECT_EQ(window->GetPIDText(), "8");
  EXPECT_EQ(window->RemoteHost, "localhost:2511");
  EXPECT_EQ(window->VMRRootDir, settings.Dir() + "nhin");
  EXPECT_EQ(window->TemplateFile, settings.Dir() + "ZudazTemplates.xml");
  EXPECT_FALSE(std::filesystem::exists(settings.File("tarvik.ini")));
  // The id as read is no change.
  EXPECT_FALSE(window->SettingsChanged);
  window.reset();
  EXPECT_FALSE(std::filesystem::exists(settings.File("tarvik.ini")));
}

// A program installed where its user cannot write: an exit that changed
// nothing has nothing to say.
TEST_F(SettingsWindowTest, AnUnwritableFileGivesNoErrorAtAnExitThatChangedNothing) {
  std::filesystem::create_directories(settings.File("tarvik.ini"));
  TBoxScript boxes;
  Open();
  window.reset();
  EXPECT_TRUE(boxes.asked.empty()) << boxes.asked.front().text;
  std::filesystem::remove_all(settings.File("tarvik.ini"));
}

// Two windows beside one executable share "tarvik.ini": the exit of one,
// which changed only the patient id, keeps what the other saved.
TEST_F(SettingsWindowTest, AnotherWindowsExitKeepsTheSearchPathThisWindowSaved) {
  settings.Write("tarvik.ini", "[Tarvik]\nSearchPath=\"/models/old\"\nRemotePID=8\n");
  TLumora& first = Open();
  auto second = std::make_unique<TLumora>(std::vector<std::string>{}, settings.Dir());
  // The first window's Compiler Settings end with OK: the new path is written at once.
  first.SearchPath = "\"/models/new\"";
  first.WriteSettings();
  ASSERT_EQ(ReadIdeSettings(settings.File("tarvik.ini"), settings.Dir()).SearchPath, "\"/models/new\"");
  second->findChild<QLineEdit*>("EditPID")->setText("9");
  second.reset();
  const TIdeSettings after = ReadIdeSettings(settings.File("tarvik.ini"), settings.Dir());
  EXPECT_EQ(after.RemotePID, "9");
  EXPECT_EQ(after.SearchPath, "\"/models/new\"") << "the second window's exit wrote back the search path it had read";
}

TEST_F(SettingsWindowTest, AnEditedPatientIdIsWrittenAtExit) {
  settings.Write("tarvik.ini", "[Keep]\nA=1\n\n[Tarvik]\nRemotePID=5\nRemoteHost=example.invalid:1\n");
  Open();
  EXPECT_EQ(window->GetPIDText(), "5");
  auto* edit = window->findChild<QLineEdit*>("EditPID");
  edit->selectAll();
  QTest::keyClicks(edit, "42");
  EXPECT_TRUE(window->SettingsChanged);
  window.reset();
  const TIdeSettings s = ReadIdeSettings(settings.File("tarvik.ini"), settings.Dir());
  EXPECT_EQ(s.RemotePID, "42");
  EXPECT_EQ(s.RemoteHost, "example.invalid:1");
  const std::string text = TTestFolder::Read(settings.File("tarvik.ini"));
  EXPECT_NE(text.find("[Keep]"), std::string::npos);
  EXPECT_NE(text.find("A=1"), std::string::npos);
}

TEST_F(SettingsWindowTest, DialogOkWritesCancelChangesNothing) {
  Open();
  TFCompilerSettings& form = FCompilerSettings();
  TDialogScript dialogs;
  const std::string blanks = files.Dir() + "my models";
  dialogs.Answer(blanks);
  // Cancel after adding a folder.
  WhenModal([&](QWidget*) {
    form.actAddPath()->trigger();
    form.findChild<QPushButton*>("btnCancel")->click();
  });
  const std::string before = window->SearchPath;
  Act("actSettings")->trigger();
  EXPECT_EQ(window->SearchPath, before);
  EXPECT_FALSE(std::filesystem::exists(settings.File("tarvik.ini")));

  // OK after adding it: written back quoted, one entry.
  dialogs.Answer(blanks);
  WhenModal([&](QWidget*) {
    EXPECT_EQ(form.lbPathList()->count(), 1);  // refilled: the cancelled edit is gone
    form.actAddPath()->trigger();
    Screenshot(&form, "compiler_settings");
    form.findChild<QPushButton*>("btnOK")->click();
  });
  Act("actSettings")->trigger();
  // The folder needs no quotes once it is a list entry; the one with blanks does.
  EXPECT_EQ(window->SearchPath, settings.Dir().substr(0, settings.Dir().size() - 1) + ";\"" + blanks + "\"");
  const TIdeSettings s = ReadIdeSettings(settings.File("tarvik.ini"), settings.Dir());
  EXPECT_EQ(s.SearchPath, window->SearchPath);
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].Kind, TFileDialogKind::Folder);
}

TEST_F(SettingsWindowTest, AnUnwritableFileShowsAnErrorBoxAndKeepsTheValues) {
  Open();
  // The settings file's name is taken by a folder: it cannot be replaced.
  std::filesystem::create_directories(settings.File("tarvik.ini"));
  TFCompilerSettings& form = FCompilerSettings();
  TBoxScript boxes;
  WhenModal([&](QWidget*) {
    form.SetSearchPath("\"/new path\"");
    form.findChild<QPushButton*>("btnOK")->click();
  });
  Act("actSettings")->trigger();
  EXPECT_EQ(window->SearchPath, "\"/new path\"");
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_EQ(boxes.asked[0].caption, "Quendrix Lumora");
  EXPECT_EQ(boxes.asked[0].flags & kMBIconMask, static_cast<uint32_t>(MB_ICONERROR));
  std::filesystem::remove_all(settings.File("tarvik.ini"));
}

TEST(CompilerSettings, ListEditingAndItsEnableRules) {
  App();
  TFCompilerSettings form;
  EXPECT_EQ(form.windowTitle().toStdString(), "Compiler Settings");
  form.SetSearchPath("one;\"two words\";three");
  QListWidget* list = form.lbPathList();
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(1)->text().toStdString(), "two words");
  struct Row {
    int row;
    bool remove, up, down;
  } rows[] = {{-1, false, false, false}, {0, true, false, true}, {1, true, true, true}, {2, true, true, false}};
  for (const Row& r : rows) {
    list->setCurrentRow(r.row);
    EXPECT_EQ(form.actRemovePath()->isEnabled(), r.remove) << r.row;
    EXPECT_EQ(form.actMoveUp()->isEnabled(), r.up) << r.row;
    EXPECT_EQ(form.actMoveDown()->isEnabled(), r.down) << r.row;
    EXPECT_EQ(form.findChild<QPushButton*>("btnMoveUp")->isEnabled(), r.up) << r.row;
  }
  list->setCurrentRow(1);
  form.actMoveUp()->trigger();
  EXPECT_EQ(form.GetSearchPath(), "\"two words\";one;three");
  EXPECT_EQ(list->currentRow(), 0);
  form.actMoveDown()->trigger();
  form.actMoveDown()->trigger();
  EXPECT_EQ(form.GetSearchPath(), "one;three;\"two words\"");
  form.actRemovePath()->trigger();
  EXPECT_EQ(form.GetSearchPath(), "one;three");
  form.SetSearchPath("");
  EXPECT_EQ(list->count(), 0);
  EXPECT_EQ(form.GetSearchPath(), "");
  EXPECT_FALSE(form.actRemovePath()->isEnabled());
}

}  // namespace
