// Editor tabs: opening, activating, closing and asking to save.
#include <Qsci/qsciscintilla.h>

#include <QTabWidget>
#include <filesystem>

#include "ide/ui/editor.h"
#include "ide/ui/tests/lumorafixture.h"

namespace {

using TabsTest = TLumoraTest;

// Each row runs against a window of its own, opened with one "New file" tab and dropped at the
// end, so no tab, edit or active index carries over into the next row.
TEST_F(TabsTest, OpeningFilesOverTheTabsThereAre) {
  const std::string a = files.Write("a.zudaz", "context a\n");
  const std::string b = files.Write("b.zudaz", "context b\n");
  // This needs a file system that tells upper from lower case; elsewhere the write would replace
  // a.zudaz and the row about case could not hold.
  const std::string upper = files.Write("A.zudaz", "context upper\n");
  // The folder has to exist for "sub/../a.zudaz" to resolve on disk to a.zudaz.
  std::filesystem::create_directories(files.File("sub"));
  struct Row {
    const char* label;
    bool modifyNewTab;
    std::vector<std::string> open;
    std::vector<std::string> captions;
    int active;
  } rows[] = {
      {"over an untouched new tab", false, {a}, {"a.zudaz"}, 0},
      {"over a modified new tab", true, {a}, {"New file", "a.zudaz"}, 1},
      {"one file twice", false, {a, b, a}, {"a.zudaz", "b.zudaz"}, 0},
      {"names differing in case are two files", false, {a, upper}, {"a.zudaz", "A.zudaz"}, 1},
      {"a relative path to an open file", false, {a, b, files.Dir() + "sub/../a.zudaz"}, {"a.zudaz", "b.zudaz"}, 0},
      {"a missing file gives an empty tab of its name", false, {files.File("missing.zudaz")}, {"missing.zudaz"}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    Open();
    ASSERT_EQ(Captions(), std::vector<std::string>{"New file"});
    // The edit decides whether the first tab is reused: untouched it gives way to a.zudaz at index
    // 0, modified it stays and a.zudaz lands at index 1.
    if (row.modifyNewTab) Type("x");
    for (const std::string& file : row.open) window->OpenFile(file, true);
    EXPECT_EQ(Captions(), row.captions);
    EXPECT_EQ(ActiveIndex(), row.active);
    window.reset();
  }
}

TEST_F(TabsTest, AnOpenFileIsNotReadAgain) {
  const std::string a = files.Write("a.zudaz", "first\n");
  Open();
  window->OpenFile(a, true);
  Type("edit");
  files.Write("a.zudaz", "changed on disk\n");
  const auto cwd = std::filesystem::current_path();
  // The bare name must lead to the same file as the absolute path did, so the working directory
  // moves for this one call. It belongs to the whole process and is put back at once, before a
  // check could end the test.
  std::filesystem::current_path(files.Dir());
  window->OpenFile("a.zudaz", true);
  std::filesystem::current_path(cwd);
  EXPECT_EQ(window->TabCount(), 1);
  // The tab keeps the text read first plus the unsaved edit; reading the file again would show
  // "changed on disk" and lose the edit.
  EXPECT_EQ(EditorBytes(*window->ActiveMemo()), "first\nedit");
}

TEST_F(TabsTest, ClosingActivatesTheRightNeighbourElseTheNewLast) {
  Open();
  for (const char* name : {"one.zudaz", "two.zudaz", "three.zudaz"}) window->OpenFile(files.Write(name, ""), true);
  // Starts from the middle tab: closing index 1 of three lets "three.zudaz" move into its place
  // and become active. That one is then last, so closing it falls back to "one.zudaz".
  window->findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
  Act("actClose")->trigger();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"one.zudaz", "three.zudaz"}));
  EXPECT_EQ(window->ActiveTab()->Caption(), "three.zudaz");
  Act("actClose")->trigger();
  EXPECT_EQ(Captions(), std::vector<std::string>{"one.zudaz"});
  EXPECT_EQ(window->ActiveTab()->Caption(), "one.zudaz");
  Act("actClose")->trigger();
  EXPECT_EQ(window->TabCount(), 0);
  EXPECT_EQ(window->ActiveTab(), nullptr);
  EXPECT_EQ(window->ActiveCompileContext(), nullptr);
  // Every command without a tab does nothing.
  for (const char* name : {"actClose", "actSave", "actSaveAs", "actCut", "actFind", "actExporttoHTML"})
    Act(name)->trigger();
  EXPECT_EQ(window->TabCount(), 0);
}

TEST_F(TabsTest, AskSaveTabAnswers) {
  // What the save dialog is scripted to do. kCancelled queues no answer, which the dialog script
  // treats as a cancel; kNone marks the rows where no save is expected.
  enum TSave { kNone, kDone, kCancelled, kFailing };
  struct Row {
    const char* label;
    int32_t answer;
    TSave save;
    bool result;
    bool modifiedAfter;
  } rows[] = {
      {"Yes, saved", IDYES, kDone, true, false},
      {"Yes, save dialog cancelled", IDYES, kCancelled, false, true},
      {"Yes, save failing", IDYES, kFailing, false, true},
      {"No", IDNO, kNone, true, true},
      {"Cancel", IDCANCEL, kNone, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    Open();
    TBoxScript boxes({row.answer});
    TDialogScript dialogs;
    // Takes the first three letters of the label, so "Yes, saved" gives "Yes.zudaz".
    std::string target = files.File(std::string(row.label).substr(0, 3) + ".zudaz");
    if (row.save == kDone) dialogs.Answer(target);
    if (row.save == kFailing) {
      // A name under a plain file: no folder can hold it.
      files.Write("plain", "x");
      target = files.File("plain") + "/x.zudaz";
      dialogs.Answer(target);
    }
    Type("text");
    // True means the caller may go on, not that the text was saved: "No" returns true and leaves
    // the tab modified, while a cancelled or failed save returns false just as "Cancel" does.
    EXPECT_EQ(window->AskSaveTab(window->ActiveTab()), row.result);
    ASSERT_FALSE(boxes.asked.empty());
    EXPECT_EQ(boxes.asked[0].text, "\"New file\" is modified.  Save it?");
    EXPECT_EQ(boxes.asked[0].caption, "Save file");
    // The flags hold buttons and icon together, so the mask picks out the part being compared.
    EXPECT_EQ(boxes.asked[0].flags & kMBButtonMask, static_cast<uint32_t>(MB_YESNOCANCEL));
    EXPECT_EQ(window->ActiveMemo()->isModified(), row.modifiedAfter);
    if (row.save == kDone) {
      EXPECT_EQ(TTestFolder::Read(target), "text");
    }
    if (row.save == kFailing) {
      // The failure is reported in an error box.
      ASSERT_EQ(boxes.asked.size(), 2u);
      EXPECT_EQ(boxes.asked[1].flags & kMBIconMask, static_cast<uint32_t>(MB_ICONERROR));
    }
    window.reset();
  }
}

TEST_F(TabsTest, UnmodifiedTabIsNotAsked) {
  Open();
  TBoxScript boxes;
  EXPECT_TRUE(window->AskSaveTab(window->ActiveTab()));
  EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(TabsTest, ExitAsksForEachModifiedTabByNameAndCancelOnTheSecondKeepsTheWindowOpen) {
  Open();
  for (const char* name : {"one.zudaz", "two.zudaz", "three.zudaz"}) {
    window->OpenFile(files.Write(name, ""), true);
    Type("edit");
  }
  // The third answer is there to stay unused: "No" moves on to the second tab, "Cancel" stops
  // there, and a third question would make the count 3.
  TBoxScript boxes({IDNO, IDCANCEL, IDNO});
  Act("actExit")->trigger();
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(boxes.asked.size(), 2u);
  // Each question names the tab it is about.
  EXPECT_EQ(boxes.asked[0].text, "\"one.zudaz\" is modified.  Save it?");
  EXPECT_EQ(boxes.asked[1].text, "\"two.zudaz\" is modified.  Save it?");
  // "three.zudaz" was active before the exit, so the tab in question has been brought to the
  // front.
  EXPECT_EQ(window->ActiveTab()->Caption(), "two.zudaz");
  // Answering "No" for the first tab must not close it, since a later "Cancel" calls off the whole
  // exit.
  EXPECT_EQ(window->TabCount(), 3);
}

TEST_F(TabsTest, ClosingWithNoEditsAsksNothing) {
  Open();
  TBoxScript boxes;
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(TabsTest, SaveOnAnUntitledTabAsksForANameAndCancelSavesNothing) {
  Open();
  // No answer is queued yet, so the first save ends as a cancelled dialog.
  TDialogScript dialogs;
  Type("abc");
  Act("actSave")->trigger();
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].Kind, TFileDialogKind::Save);
  EXPECT_EQ(dialogs.asked[0].Filter, "ZUDAZ files (*.zudaz)|*.zudaz;*.txt|OCL files (*.ocl)|*.ocl");
  EXPECT_EQ(dialogs.asked[0].DefaultExtension, "zudaz");
  EXPECT_TRUE(window->ActiveMemo()->isModified());
  EXPECT_EQ(window->ActiveTab()->Caption(), "New file");

  dialogs.Answer(files.File("saved.zudaz"));
  Act("actSave")->trigger();
  EXPECT_EQ(window->ActiveTab()->Caption(), "saved.zudaz");
  EXPECT_EQ(TTestFolder::Read(files.File("saved.zudaz")), "abc");
  EXPECT_FALSE(window->ActiveMemo()->isModified());
  // A titled tab saves without asking.
  Type("d");
  Act("actSave")->trigger();
  // The count runs over the whole test: the cancelled dialog and the answered one, with none added
  // by the third save.
  EXPECT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(TTestFolder::Read(files.File("saved.zudaz")), "abcd");
}

TEST_F(TabsTest, OpenUsesTheDialogsFilterAndHelp) {
  Open();
  TDialogScript dialogs;
  const std::string a = files.Write("a.zudaz", "x");
  dialogs.Answer(a);
  Act("actOpen")->trigger();
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].Kind, TFileDialogKind::Open);
  EXPECT_EQ(dialogs.asked[0].Filter,
            "ZUDAZ files (*.zudaz)|*.zudaz;*.txt|ZUDAZ packages (*.zudaz_model)|*.zudaz_model");
  EXPECT_EQ(dialogs.asked[0].HelpContext, 12);
  EXPECT_EQ(Captions(), std::vector<std::string>{"a.zudaz"});
  // Each "description|patterns" pair becomes one Qt entry, with the patterns parted by blanks in
  // place of the description's own brackets; that is how *.txt comes to show.
  EXPECT_EQ(QtFileFilter(dialogs.asked[0].Filter), "ZUDAZ files (*.zudaz *.txt);;ZUDAZ packages (*.zudaz_model)");
}

TEST_F(TabsTest, EachTabHasItsOwnParserWithTheWindowsSettings) {
  Open();
  window->SearchPath = "models;\"my models\"";
  window->DefaultModelName = "vmr";
  Act("actNew")->trigger();
  // Changed between two new tabs to show that a tab takes its settings when it is made: the
  // earlier one still has "vmr" below.
  window->DefaultModelName = "None";
  Act("actNew")->trigger();
  ASSERT_EQ(window->TabCount(), 3);
  EXPECT_NE(window->TabAt(1)->Parser.get(), window->TabAt(2)->Parser.get());
  EXPECT_EQ(window->TabAt(1)->CompileContext()->SearchPath, "models;\"my models\"");
  EXPECT_EQ(window->TabAt(1)->CompileContext()->DefaultModel, "vmr");
  // The window's "None" reaches the compile context as an empty name.
  EXPECT_EQ(window->TabAt(2)->CompileContext()->DefaultModel, "");
  EXPECT_TRUE(window->TabAt(2)->CompileContext()->KeepParseTree);
}

}  // namespace
