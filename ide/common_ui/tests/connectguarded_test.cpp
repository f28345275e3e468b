// The guarded connection: whatever the body raises ends in a box (or, for
// EAbort, silently) and never leaves the signal's emission.
#include "ide/common_ui/connectguarded.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>

#include "framework/core/exceptions.h"
#include "framework/ui/tests/uitesting.h"
#include "ide/common_ui/tests/dialogscripts.h"
#include "platform/crashreport.h"
#include "platform/sysutils.h"
#include "platform/tests/tempfolder.h"

namespace {

TEST(ConnectGuarded, WhatTheBodyRaisesEndsInABoxNeverInTheEmitter) {
  App();
  // What is not our own exception also leaves a crash report: in a folder of the test's.
  const testing_files::TTempFolder reports("zudaz_reports_");
  SetCrashReportFolder(reports.Path());
  struct TRestore {
    ~TRestore() { SetCrashReportFolder(""); }
  } restore;
  struct Row {
    const char* label;
    std::function<void()> body;
    size_t boxes;
  } rows[] = {
      {"runs to its end", [] {}, 0},
      {"our exception", [] { throw Exception("the file is gone"); }, 1},
      {"a standard exception", [] { throw std::runtime_error("out of range"); }, 1},
      {"something else", [] { throw 42; }, 1},
      {"the silent exception", [] { throw EAbort("stop"); }, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    QAction action;
    int runs = 0;
    ConnectGuarded(&action, &QAction::triggered, &action, [&] {
      ++runs;
      row.body();
    });
    TBoxScript boxes;
    EXPECT_NO_THROW(action.trigger());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(boxes.asked.size(), row.boxes);
  }
}

TEST(ConnectGuarded, TheBodyTakesTheSignalsArgumentsOrNone) {
  App();
  QLineEdit edit;
  std::vector<std::string> texts;
  int bare = 0;
  ConnectGuarded(&edit, &QLineEdit::textChanged, &edit, [&](const QString& text) { texts.push_back(text.toStdString()); });
  ConnectGuarded(&edit, &QLineEdit::textChanged, &edit, [&] { ++bare; });
  edit.setText("one");
  edit.setText("two");
  EXPECT_EQ(texts, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(bare, 2);
}

}  // namespace
