#pragma once
// Shared by the window tests: a window over a settings folder of its own,
// message boxes and file dialogs answered from scripts.
#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QTabWidget>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/ui/tests/uitesting.h"
#include "ide/tests/testfolder.h"
#include "ide/ui/filedialogs.h"
#include "ide/ui/lumora.h"
#include "ide/ui/memotabsheet.h"
#include "platform/dialogs.h"
#include "platform/process.h"

struct TAskedBox {
  std::string text, caption;
  uint32_t flags;
};

// Answers message boxes in turn (IDOK once the answers run out) and keeps
// what was asked.
class TBoxScript {
 public:
  explicit TBoxScript(std::deque<int32_t> answers = {}) : answers_(std::move(answers)) {
    SetMessageBoxHook([this](const std::string& text, const std::string& caption, uint32_t flags) {
      asked.push_back({text, caption, flags});
      if (answers_.empty()) return static_cast<int32_t>(IDOK);
      const int32_t answer = answers_.front();
      answers_.pop_front();
      return answer;
    });
  }
  ~TBoxScript() { SetMessageBoxHook(nullptr); }
  void Answer(int32_t answer) { answers_.push_back(answer); }
  std::vector<TAskedBox> asked;

 private:
  std::deque<int32_t> answers_;
};

// Answers file dialogs in turn (cancel once the answers run out).
class TDialogScript {
 public:
  TDialogScript() {
    previous_ = SetFileDialogHook([this](const TFileDialogRequest& request) -> std::optional<std::string> {
      asked.push_back(request);
      if (answers_.empty()) return std::nullopt;
      auto answer = answers_.front();
      answers_.pop_front();
      return answer;
    });
  }
  ~TDialogScript() { SetFileDialogHook(previous_); }
  void Answer(std::optional<std::string> answer) { answers_.push_back(std::move(answer)); }
  std::vector<TFileDialogRequest> asked;

 private:
  std::deque<std::optional<std::string>> answers_;
  TFileDialogHook previous_;
};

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
