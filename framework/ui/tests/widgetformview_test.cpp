// The QWidget view through a real form storage, on the offscreen platform.
#include "framework/ui/widgetformview.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <filesystem>

#include "framework/settings/inistore.h"

namespace {

// One application for the whole process, as Qt requires.
QApplication& App() {
  // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
  // static.
  static int argc = 1;
  static char name[] = "framework_ui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

class WidgetFormViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    // The process id keeps test runs going on at the same time out of each other's folders.
    dir_ = std::filesystem::temp_directory_path() / ("ui_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    store_ = Ref<TebIniStore>(
        new TebIniStore(TIniStorePlace{{}, "/opt/zudaz/zudaz_ide", dir_.string() + "/", "RUNTIME", "user1"}));
  }
  void TearDown() override {
    // Lets go of the store before its folder is deleted.
    store_ = nullptr;
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  Ref<TebIniStore> store_;
};

TEST_F(WidgetFormViewTest, PlacementRoundTripsThroughTheFormStorage) {
  const QSize screen = QGuiApplication::primaryScreen()->size();
  // The section name carries the screen size, as in "MainForm-1920x1080" on a screen of that size,
  // so it is built from the actual screen.
  const std::string section =
      "MainForm-" + std::to_string(screen.width()) + "x" + std::to_string(screen.height());

  QWidget saved;
  saved.setObjectName("MainForm");
  saved.setGeometry(30, 40, 640, 480);
  TWidgetFormView savedView(saved);
  EXPECT_EQ(savedView.WindowState(), TWindowState::wsNormal);
  EXPECT_TRUE(savedView.Sizeable());
  store_->GetFormStorage()->SaveForm(savedView);
  EXPECT_EQ(store_->GetUserStorage()->ReadInteger(section, "Width", -1), 640);
  // The default of -1 differs from the saved values, so a missing entry cannot pass.
  EXPECT_EQ(store_->GetUserStorage()->ReadInteger(section, "Left", -1), 30);

  struct Row {
    const char* label;
    bool fixed;
    QRect expected;
  };
  // Both rows restore the same saved placement. The sizeable widget takes all of it, while the
  // fixed one moves to 30, 40 and keeps its 200 by 100.
  for (const Row& r : {Row{"sizeable", false, QRect(30, 40, 640, 480)}, Row{"fixed", true, QRect(30, 40, 200, 100)}}) {
    QWidget restored;
    restored.setObjectName("MainForm");
    restored.setGeometry(0, 0, 200, 100);
    // Sets the minimum and maximum sizes equal, which is what Sizeable() looks at.
    if (r.fixed) restored.setFixedSize(200, 100);
    TWidgetFormView view(restored);
    EXPECT_EQ(view.Sizeable(), !r.fixed) << r.label;
    EXPECT_TRUE(store_->GetFormStorage()->RestoreForm(view)) << r.label;
    EXPECT_EQ(restored.geometry(), r.expected) << r.label;
  }

  QWidget unknown;
  unknown.setObjectName("NeverSaved");
  TWidgetFormView unknownView(unknown);
  // Nothing was saved under this name, so there is nothing to restore.
  EXPECT_FALSE(store_->GetFormStorage()->RestoreForm(unknownView));
}

TEST_F(WidgetFormViewTest, StateFollowsTheWidget) {
  QWidget widget;
  TWidgetFormView view(widget);
  // The order matters: each state has to replace the one before, and a minimised flag left behind
  // would show up in the last step.
  for (TWindowState state : {TWindowState::wsMaximized, TWindowState::wsMinimized, TWindowState::wsNormal}) {
    view.SetWindowState(state);
    EXPECT_EQ(view.WindowState(), state);
  }
  EXPECT_EQ(view.ScreenWidth(), QGuiApplication::primaryScreen()->size().width());
}

}  // namespace
