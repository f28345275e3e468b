#pragma once
// What the configuration frames' tests share: the real settings store, the
// user's typing and choosing, and a page made and set up the way the editor
// does it, whose refused save closes the error dialog and answers what it
// listed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "config/ui/configeditor.h"
#include "framework/core/framework.h"
#include "framework/ui/tests/uitesting.h"

namespace frametest {

inline Ref<IebStorage> Store() { return GetFramework()->GetGlobalStorage(); }

// The user replaces an edit's text.
inline void Type(QWidget* page, const char* name, const std::string& text) {
  auto* edit = page->findChild<QLineEdit*>(name);
  ASSERT_NE(edit, nullptr) << name;
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, QString::fromStdString(text));
}

inline std::string EditText(QWidget* page, const char* name) {
  auto* edit = page->findChild<QLineEdit*>(name);
  return edit ? edit->text().toStdString() : "<no " + std::string(name) + ">";
}

inline void Choose(QWidget* page, const char* name, const std::string& text) {
  auto* combo = page->findChild<QComboBox*>(name);
  ASSERT_NE(combo, nullptr) << name;
  const int at = combo->findText(QString::fromStdString(text));
  ASSERT_GE(at, 0) << text;
  combo->setCurrentIndex(at);
}

template <class P>
struct TPageHost {
  explicit TPageHost(const char* className) : controller(nullptr) {
    App();
    widget.reset(CreateConfigPage(className));
    page = dynamic_cast<P*>(widget.get());
    page->SetFramework(GetFramework());
    page->SetController(&controller);
    page->SetData(nullptr);
  }
  bool Listed() const {
    for (QWidget* w : controller.ModifiedFrames())
      if (w == widget.get()) return true;
    return false;
  }
  // Save, closing the error dialog when one shows; the messages it listed.
  std::vector<std::string> SaveRefused() {
    std::vector<std::string> shown;
    bool dialog = false;
    // Ends with this call: a save that shows nothing leaves no closer behind
    // for a later window.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !modal->isVisible()) return;
      dialog = true;
      closer.stop();
      if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
    });
    closer.start(10);
    bool aborted = false;
    try {
      page->Save();
    } catch (const EAbort&) {
      aborted = true;
    }
    EXPECT_EQ(aborted, dialog);
    if (aborted)
      for (int32_t i = 0; i < page->Errors().Count(); ++i) shown.push_back(page->Errors().Items(i).Message());
    return shown;
  }
  TConfigController controller;
  std::unique_ptr<QWidget> widget;
  P* page = nullptr;
};

}  // namespace frametest
