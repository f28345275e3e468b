// The main window's layout, actions, command line and start-up.
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <iostream>
#include <thread>

#include "framework/app/framework.h"
#include "framework/app/services.h"
#include "framework/core/ebobject.h"
#include "framework/core/framework.h"
#include "framework/core/registrar.h"
#include "ide/ui/tests/lumorafixture.h"
#include "models/patient_record/cache/vmrcache.h"

namespace {

using WindowTest = TLumoraTest;

// Turns a list of actions into plain strings, so that a whole menu or toolbar, order and
// separators included, compares with one vector. A submenu gives its caption, a command its object
// name: New, a line and Exit come out as "actNew", "-", "actExit".
std::vector<std::string> Entries(const QList<QAction*>& actions) {
  std::vector<std::string> names;
  for (QAction* a : actions) {
    // Tested first, so a separator counts as "-" whatever name or text it carries.
    if (a->isSeparator())
      names.push_back("-");
    else if (a->menu())
      names.push_back(a->text().toStdString());
    else
      names.push_back(a->objectName().toStdString());
  }
  return names;
}

// The rows stand in the order of window->Actions() and are matched by position, not by name. An
// action added in the middle needs its row at the same place, or each row after it fails.
TEST_F(WindowTest, TheActionTable) {
  Open();
  struct Row {
    const char* name;
    const char* caption;
    const char* shortcut;
    // The state right after start-up without arguments; the command line test shows
    // actExportDelphi turning on with its option.
    bool enabled;
  } rows[] = {
      {"actNew", "&New", "", true},
      {"actOpen", "&Open", "", true},
      {"actSave", "&Save", "", true},
      {"actSaveAs", "Save &as", "", true},
      {"actClose", "&Close", "", true},
      {"actExit", "E&xit", "", true},
      {"actUndo", "&Undo", "", true},
      {"actRedo", "&Redo", "", true},
      {"actCut", "Cu&t", "Ctrl+X", true},
      {"actCopy", "&Copy", "Ctrl+C", true},
      {"actPaste", "&Paste", "Ctrl+V", true},
      {"actDelete", "&Delete", "Ctrl+Del", true},
      {"actExporttoHTML", "Export to HTML", "", true},
      {"actFind", "&Find...", "", true},
      {"actReplace", "&Replace...", "", true},
      {"actOpenFileAtCursor", "actOpenFileAtCursor", "Ctrl+Return", true},
      {"actCompile", "&Compile", "Ctrl+F9", true},
      {"actBuildAll", "&Build All", "", true},
      {"actExecute", "Execute", "F9", true},
      {"actRemoteExecute", "Remote Execute", "", true},
      {"actSetModel", "Default Model", "", true},
      {"actEditModel", "&Model Editor", "", true},
      {"actImportModel", "&Import Model...", "", true},
      {"actImportXMI", "Import from XMI", "", true},
      {"actImportArchetype", "Import &Archetype", "", false},
      {"actImportMIF", "actImportMIF", "", false},
      {"actExportModel", "&Export Model", "", false},
      {"actExportasJSON", "Export As &JSON", "", true},
      {"actExportasXMI", "Export as &XMI", "", true},
      {"actExportDelphi", "Export as Delphi", "", false},
      {"actExportFactoryToClipboard", "Export Factory to Clipboard", "", true},
      {"actReadTestData", "Read Test Data for class...", "", true},
      {"actViewData", "View &Data", "", true},
      {"actViewResult", "View &Result", "", true},
      {"actToJSON", "Convert to JSON", "", true},
      {"actSettings", "Compiler &Settings", "", true},
      {"actServerConfig", "Server Configuration", "", true},
      {"actLoadVMR", "&Load VMR", "", true},
      {"actLoadVMRfromNet", "actLoadVMRfromNet", "", true},
      {"actZudazWizard", "Edit Zudaz Wizard", "", true},
      {"actZudazWizard2", "Run Zudaz &Wizard", "", true},
      {"actInstallZudazPackage", "Install Zudaz Packages", "", false},
      {"actUninstallZudazPacakges", "Uninstall Zudaz Packages", "", false},
      {"actHelp", "Zudaz &Help", "F1", true},
      {"actAbout", "A&bout", "", true},
  };
  // Fatal on purpose: the loop below indexes Actions() by row number, so a shorter list would be
  // read past its end.
  ASSERT_EQ(window->Actions().size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    QAction* a = window->Actions()[i];
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(a->objectName().toStdString(), rows[i].name);
    EXPECT_EQ(a->text().toStdString(), rows[i].caption);
    // An empty text makes an empty key sequence, so these rows also check that the action has no
    // shortcut.
    EXPECT_EQ(a->shortcut(), QKeySequence(rows[i].shortcut));
    EXPECT_EQ(a->isEnabled(), rows[i].enabled);
  }
  // Being disabled and being hidden are separate states: the two package actions must be both,
  // while the server configuration stays in sight.
  EXPECT_TRUE(Act("actServerConfig")->isVisible());
  EXPECT_FALSE(Act("actInstallZudazPackage")->isVisible());
  EXPECT_FALSE(Act("actUninstallZudazPacakges")->isVisible());
}

// Captions, order and separators are compared as whole lists, so an entry moved within a menu
// fails just as a missing one does.
TEST_F(WindowTest, MenusAndToolbarsInOrder) {
  Open();
  EXPECT_EQ(window->windowTitle().toStdString(), "Quendrix Lumora");
  QMenuBar* bar = window->menuBar();
  EXPECT_EQ(bar->objectName().toStdString(), "TBToolbar1");
  EXPECT_EQ(Entries(bar->actions()),
            (std::vector<std::string>{"&File", "&Edit", "&Search", "&Build", "Wi&zards", "&Tools", "&Help"}));
  // Reaches a menu by its position in the list just checked: 0 is &File, 4 is Wi&zards, 6 is
  // &Help. Each top-level entry must therefore own a menu.
  auto menu = [&](int i) { return Entries(bar->actions()[i]->menu()->actions()); };
  EXPECT_EQ(menu(0), (std::vector<std::string>{"actNew", "actOpen", "actSave", "actSaveAs", "actClose", "-", "actExit"}));
  EXPECT_EQ(menu(1), (std::vector<std::string>{"actUndo", "actRedo", "-", "actCut", "actCopy", "actPaste", "actDelete",
                                               "-", "actExporttoHTML"}));
  EXPECT_EQ(menu(2), (std::vector<std::string>{"actFind", "actReplace"}));
  EXPECT_EQ(menu(3), (std::vector<std::string>{"actCompile", "-", "actBuildAll", "actSetModel"}));
  // The Wizards submenu is filled when it is about to show, and nothing has opened it here.
  EXPECT_TRUE(menu(4).empty());
  // A hidden action is still a member of its menu, so the two package entries close this list
  // though the user does not see them.
  EXPECT_EQ(menu(5),
            (std::vector<std::string>{"actEditModel", "-", "actImportModel", "actImportArchetype", "actImportXMI",
                                      "actReadTestData", "-", "actExportModel", "actExportasJSON", "actExportasXMI",
                                      "actExportDelphi", "-", "actExportFactoryToClipboard", "-", "actSettings",
                                      "actServerConfig", "actLoadVMR", "-", "actInstallZudazPackage",
                                      "actUninstallZudazPacakges"}));
  EXPECT_EQ(menu(6), (std::vector<std::string>{"actHelp", "actAbout"}));

  // Looks the toolbar up by its object name, which makes these names part of what must not change.
  auto toolbar = [&](const char* name) { return Entries(window->findChild<QToolBar*>(name)->actions()); };
  EXPECT_EQ(toolbar("tbStandard"),
            (std::vector<std::string>{"actNew", "actOpen", "actSave", "actClose", "-", "actCompile", "actExecute",
                                      "actRemoteExecute", "-", "actSetModel", "actEditModel"}));
  EXPECT_EQ(toolbar("tbEdit"),
            (std::vector<std::string>{"actCut", "actCopy", "actPaste", "actDelete", "-", "actUndo", "actRedo"}));
  EXPECT_EQ(toolbar("tbSearch"), (std::vector<std::string>{"actFind", "actReplace"}));
  EXPECT_EQ(window->findChild<QToolBar*>("tbStandard")->windowTitle().toStdString(), "Standard");
  EXPECT_EQ(window->findChild<QToolBar*>("tbEdit")->windowTitle().toStdString(), "Edit");
}

// The toolbars at their 16 pixels: no two buttons look alike, and the
// edit and search buttons carry pictures with lines to see, not two
// letters in a 6-pixel font.
TEST_F(WindowTest, ToolbarButtonsAreDistinctAndTheirPicturesLegible) {
  Open();
  // Shared by the three toolbars, so a button is also compared with those of the other bars.
  std::vector<std::pair<std::string, QImage>> images;
  for (const char* name : {"tbStandard", "tbEdit", "tbSearch"}) {
    auto* bar = window->findChild<QToolBar*>(name);
    for (QAction* action : bar->actions()) {
      if (action->isSeparator()) continue;
      // Stops before an empty picture enters the comparison, where it would tell nothing about
      // likeness.
      ASSERT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
      // Images in different pixel formats compare as unequal even when they look the same, so all
      // are brought to one format first.
      QImage image = action->icon().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
      // Counts the pixels that are both bright and nearly opaque, each above 200 of 255: an opaque
      // white pixel adds one, a mid grey of 128 or a half transparent white adds none. The
      // standard toolbar is left out of this measure and only has to differ.
      if (std::string(name) != "tbStandard") {
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
          for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) > 200 && qAlpha(image.pixel(x, y)) > 200;
        EXPECT_GE(ink, 14) << action->objectName().toStdString() << ": too little to see";
      }
      // Compares with the pictures collected so far and only then adds its own, so each pair is
      // tested once and no picture meets itself.
      for (const auto& [other, seen] : images) EXPECT_NE(image, seen) << action->objectName().toStdString() << " looks like " << other;
      images.emplace_back(action->objectName().toStdString(), image);
    }
    Screenshot(bar, std::string("toolbar_") + name);
  }
  // Nine standard, six edit and two search buttons. Without this count a toolbar that lost its
  // buttons would pass the loop unnoticed.
  EXPECT_EQ(images.size(), 17u);
}

TEST_F(WindowTest, InformationPagesAndPanel) {
  Open();
  auto* info = window->findChild<QTabWidget*>("PageControlInfo");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->tabPosition(), QTabWidget::South);
  std::vector<std::string> pages;
  // Each page is noted as "object name:caption", which ties the two together and fixes the page
  // numbers used below. Hidden pages count too.
  for (int i = 0; i < info->count(); ++i)
    pages.push_back(info->widget(i)->objectName().toStdString() + ":" + info->tabText(i).toStdString());
  EXPECT_EQ(pages, (std::vector<std::string>{"tsMessages:Messages", "tsModelExplorer:Model Explorer",
                                             "tsDataExplorer:Data Explorer", "tsVMR:VMR", "tsOutput:Output"}));
  EXPECT_EQ(info->currentWidget()->objectName().toStdString(), "tsModelExplorer");
  EXPECT_TRUE(window->findChild<QListWidget*>("CompilerMessages"));
  for (const char* tree : {"ModelExplorer", "DataExplorer", "VMRExplorer"}) EXPECT_TRUE(window->findChild<QTreeView*>(tree)) << tree;
  // A new empty tab hides Messages and Output; the plug-in's cache shows the record panel.
  EXPECT_FALSE(info->isTabVisible(0));
  // Page 4 is Output and page 3 below is VMR, by the list above.
  EXPECT_FALSE(info->isTabVisible(4));
  // Checked before the page's visibility, so a cache that was not registered is told apart from a
  // page wrongly hidden.
  EXPECT_TRUE(VMRCacheRegistered());
  EXPECT_TRUE(info->isTabVisible(3));
  EXPECT_TRUE(window->findChild<QWidget*>("PIDPanel")->isVisible());
  EXPECT_EQ(window->GetPIDText(), "8");
  EXPECT_TRUE(window->findChild<QWidget*>("StatusBar1"));
}

// Covers both ends of the redirection: text written while the window lives shows on its page, and
// the stream still works once the window has gone.
TEST_F(WindowTest, StandardOutputGoesToTheOutputPage) {
  Open();
  std::cout << "first line\nsecond line" << std::endl;
  // Lets anything the write left in the event queue run before the page is read.
  QApplication::processEvents();
  auto* memo = window->findChild<QPlainTextEdit*>("MemoOutput");
  // Looks for the text inside the page, as other output may stand around it.
  EXPECT_NE(memo->toPlainText().toStdString().find("first line\nsecond line"), std::string::npos);
  // Destroyed while std::cout is still in use: a stream left pointing at the window's buffer would
  // write into a dead object.
  window.reset();
  // Standard output has its own buffer back.
  std::cout << "";
  // A stream without a buffer has its bad bit set, which good() reports.
  EXPECT_TRUE(std::cout.good());
}

// Each row starts a window of its own with the arguments and compares its tabs, the active one,
// the export action and the number of message boxes.
TEST_F(WindowTest, CommandLine) {
  const std::string a = files.Write("a.zudaz", "context a\n");
  const std::string b = files.Write("b.zudaz", "context b\n");
  // No file of this name is written, only "a.zudaz", so opening it proves that the extension is
  // added.
  const std::string bare = files.File("a");
  struct Row {
    const char* label;
    std::vector<std::string> args;
    std::vector<std::string> captions;
    // Counted from 0. The file opened last is the active one: 1 after two files, 0 when the same
    // file is named twice and shares one tab.
    int active;
    bool exportOn;
    // Zero unless a row says otherwise; only the unreadable file expects a box.
    size_t boxes = 0;
  } rows[] = {
      {"no arguments", {}, {"New file"}, 0, false},
      {"only missing files", {files.File("none"), files.File("none.zudaz")}, {"New file"}, 0, false},
      {"a name without its extension, then a file", {bare, b}, {"a.zudaz", "b.zudaz"}, 1, false},
      {"the same file twice", {a, a}, {"a.zudaz"}, 0, false},
      {"the export option", {"-enable_delphi_export"}, {"New file"}, 0, true},
      {"the option in upper case", {"-ENABLE_DELPHI_EXPORT", "-T=/x.ini"}, {"New file"}, 0, false},
      // A regular file whose read fails for every user, root included: its box, then the next file.
      {"a file that cannot be read between two others", {a, "/proc/self/mem", b}, {"a.zudaz", "b.zudaz"}, 1, false, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // In place before the window opens, because the boxes counted here come up during start-up.
    TBoxScript boxes;
    ASSERT_NO_THROW(Open(row.args)) << "the window was not made";
    EXPECT_EQ(Captions(), row.captions);
    EXPECT_EQ(ActiveIndex(), row.active);
    // The option is matched by case: its upper-case spelling leaves the action disabled.
    EXPECT_EQ(Act("actExportDelphi")->isEnabled(), row.exportOn);
    EXPECT_EQ(boxes.asked.size(), row.boxes);
    window.reset();
  }
}

TEST_F(WindowTest, ServerConfigurationEditsEveryRegisteredPage) {
  RegisterApplicationConfigFrames();  // as the program does once the framework runs
  Open();
  TBoxScript boxes;
  std::vector<std::string> pages;
  // Set up before the trigger, which comes back only after the modal form has closed. The form is
  // closed even without the expected list; pages then stays empty and the comparison fails instead
  // of the test hanging.
  WhenModal([&pages](QWidget* form) {
    if (auto* list = form->findChild<QListWidget*>("ListBox1"))
      for (int i = 0; i < list->count(); ++i) pages.push_back(list->item(i)->text().toStdString());
    form->close();
  });
  Act("actServerConfig")->trigger();
  EXPECT_EQ(pages, (std::vector<std::string>{"PKI Setup", "Specific Servers", "Logging", "Server Setup",
                                             "Server Groups", "Auto-upgrade", "Snomed Lookup"}));
  // The streamed text is evaluated only when the check fails, and then asked has a first entry.
  EXPECT_TRUE(boxes.asked.empty()) << boxes.asked[0].text;
}

// The first command finds the empty start tab and uses it, so the count stays 1. After the typed
// "x" the tab is no longer empty, and the second command adds another, which makes 2.
TEST_F(WindowTest, WizardCommandsOpenATabUnlessTheActiveOneIsEmpty) {
  Open();
  Act("actZudazWizard")->trigger();
  EXPECT_EQ(window->TabCount(), 1);
  Type("x");
  Act("actZudazWizard2")->trigger();
  EXPECT_EQ(window->TabCount(), 2);
}

}  // namespace

namespace {

// A long job (a database build) sets its status texts on a worker thread:
// they reach the status bar on the main thread, the last one shown last.
TEST_F(WindowTest, StatusTextsOfAnyThreadReachTheStatusBar) {
  TLumora& w = Open();
  Ref<IStatusManager> status = GetFramework()->GetStatusManager();
  // Captures locals by reference, which holds because the thread is joined before they go out of
  // scope.
  std::thread worker([&] {
    for (int i = 1; i <= 20; ++i) status->SetText("Snomed File concepts.rdt - " + std::to_string(i) + " of 20");
  });
  // A plain join runs no events on the main thread, so the texts are still waiting when the next
  // check reads the status bar.
  worker.join();
  EXPECT_NE(w.StatusText(), "Snomed File concepts.rdt - 20 of 20");  // not painted from the worker
  // Runs the event loop until the last of the 20 texts shows, for 5 seconds at most.
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.StatusText() == "Snomed File concepts.rdt - 20 of 20"; }, 5000));
  // The events are processed afterwards so that a text wrongly sent to the status bar would have
  // arrived before the check.
  status->SetTextEx("a selection box's row", 26);  // another line's text
  QCoreApplication::processEvents();
  EXPECT_EQ(w.StatusText(), "Snomed File concepts.rdt - 20 of 20");
  // A closed window is told nothing.
  window.reset();
  // The reference w is dead from here on. Nothing is compared: the point is that setting a text
  // and running the events gets by without the window.
  status->SetText("after the window");
  QCoreApplication::processEvents();
}

}  // namespace
