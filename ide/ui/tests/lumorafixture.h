#pragma once
// Shared by the window tests: a window over a settings folder of its own;
// message boxes and file dialogs are answered by dialogscripts.h.
#include <Qsci/qsciscintilla.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QTabWidget>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/settings/tests/temp_store.h"
#include "framework/ui/tests/uitesting.h"
#include "ide/tests/testfolder.h"
#include "framework/ui/filedialogs.h"
#include "ide/common_ui/tests/dialogscripts.h"
#include "ide/ui/compile.h"
#include "ide/ui/execute.h"
#include "ide/ui/lumora.h"
#include "ide/ui/modelcommands.h"
#include "ide/ui/remote.h"
#include "ide/ui/memotabsheet.h"
#include "platform/dialogs.h"
#include "platform/process.h"

// The page a configuration editor's form shows: in the list form's page
// area ("pnlFrame") or the tab form's ("TabPanel"); nullptr for none.
inline QWidget* ShownConfigPage(QWidget* form) {
  for (const char* name : {"pnlFrame", "TabPanel"}) {
    QWidget* area = form->findChild<QWidget*>(name);
    if (!area) continue;
    for (QObject* child : area->children())
      if (auto* page = qobject_cast<QWidget*>(child); page && page->isVisible()) return page;
  }
  return nullptr;
}

// Ends a death test's child process with code, first removing folders and
// the process's own settings store, which no destructor removes after _exit.
[[noreturn]] inline void ExitChildProcess(int code, const std::vector<std::string>& folders = {}) {
  std::error_code ignored;
  for (const std::string& folder : folders)
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  std::filesystem::remove_all(testing_settings::TempDataDirectory(), ignored);
  ::_exit(code);
}

class TLumoraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    SetApplicationTitle(kLumoraTitle);
  }
  void TearDown() override { window.reset(); }

  TLumora& Open(const std::vector<std::string>& args = {}) {
    window = std::make_unique<TLumora>(args, settings.Dir());
    return *window;
  }
  QAction* Act(const char* name) const { return window->Action(name); }
  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (int i = 0; i < window->TabCount(); ++i) captions.push_back(window->TabAt(i)->Caption());
    return captions;
  }
  int ActiveIndex() const {
    for (int i = 0; i < window->TabCount(); ++i)
      if (window->TabAt(i) == window->ActiveTab()) return i;
    return -1;
  }
  // The information pages: the one in front, and whether a page shows.
  QTabWidget* Info() const { return window->findChild<QTabWidget*>("PageControlInfo"); }
  std::string Front() const { return Info()->currentWidget()->objectName().toStdString(); }
  bool Shown(const char* page) const {
    return Info()->isTabVisible(Info()->indexOf(window->findChild<QWidget*>(page)));
  }
  std::vector<std::string> MessageLines() const {
    auto* list = window->findChild<QListWidget*>("CompilerMessages");
    std::vector<std::string> lines;
    for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
    return lines;
  }
  // Types text at the end of the active editor (a user's edit).
  void Type(const std::string& text) const {
    QsciScintilla* memo = window->ActiveMemo();
    memo->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    memo->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, static_cast<unsigned long>(text.size()), text.data());
  }

  TTestFolder settings{"lumora-settings"};
  TTestFolder files{"lumora-files"};
  std::unique_ptr<TLumora> window;
};
