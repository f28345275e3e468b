// The close window offscreen: the bar's geometry, and the window the
// framework's thread manager shows while CloseAll waits on the main thread
// for a real TebThread, grabbed twice (the PNGs stay in the test folder).
#include "framework/ui/closethreads.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "framework/app/ebthread.h"
#include "framework/app/tests/fakes.h"
#include "framework/app/threadmanager.h"
#include "platform/closewindow.h"

namespace {

// Checks the close window in two ways: moved by hand through Advance, and opened by CloseAll while
// a worker thread refuses to end. App makes the process's single QApplication on its first call,
// so each test that needs a widget calls it first. The second test depends on timers firing inside
// CloseAll: two of them grab the window and a later one lets the worker finish.
QApplication& App() {
  // QApplication keeps references to argc and argv, so both must live as long as it does.
  static int argc = 1;
  static char name[] = "framework_ui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Blue runs along the middle row of the image.
int BlueBlocks(const QImage& image) {
  int blocks = 0;
  bool inBlock = false;
  for (int x = 0; x < image.width(); ++x) {
    const bool blue = image.pixelColor(x, image.height() / 2) == QColor(Qt::blue);
    // A run counts once, at its first blue pixel: blue, blue, white, blue gives 2.
    if (blue && !inBlock) ++blocks;
    inBlock = blue;
  }
  return blocks;
}

class TStuckThread : public TebThread {
 public:
  TStuckThread() { TaskDescription = "Stuck upload"; }
  // The loop in DoExecute ends only through release, so it must be set before WaitFor. This also
  // covers a test that stops early at an ASSERT.
  ~TStuckThread() override {
    release = true;
    WaitFor();
  }
  // Written on the main thread while the worker polls it, hence atomic.
  std::atomic<bool> release{false};

 protected:
  void DoExecute() override {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
};

}  // namespace

TEST(CloseThreadsWindow, BarGrowsByBlocksAndStartsAgainAtTheRightEdge) {
  // The rows fit (position + 1) / 12 in whole numbers: 22 gives 23 / 12 = 1, and 23 gives 24 / 12
  // = 2.
  const struct {
    int position, blocks;
  } rows[] = {{0, 0}, {10, 0}, {11, 1}, {22, 1}, {23, 2}, {35, 3}, {47, 4}};
  for (const auto& row : rows) EXPECT_EQ(TfrmCloseThreads::BlockCount(row.position), row.blocks) << row.position;

  App();
  TfrmCloseThreads form;
  form.resize(50, 20);
  // The moves add up on one form of width 50: 39, then 49. One step more reaches 50, and the bar
  // restarts at 11, the first position with a block.
  const struct {
    int steps, position;
  } moves[] = {{39, 39}, {10, 49}, {1, 11}, {5, 16}};
  for (const auto& move : moves) {
    form.Advance(move.steps);
    EXPECT_EQ(form.Position(), move.position);
  }
  EXPECT_EQ(form.objectName(), "frmCloseThreads");
  EXPECT_EQ(form.windowTitle(), "Closing Background Processes");
}

TEST(CloseThreadsWindow, ShownWhileCloseAllWaitsForAStuckTask) {
  App();
  static std::once_flag once;
  std::call_once(once, [] { fakes::RegisterFake("IebLog", "TFakeLog", "ANY"); });
  InstallCloseThreadsWindow();
  Ref<IThreadManager> tm = GetFramework()->GetThreadManager();
  ASSERT_TRUE(dynamic_cast<TThreadmanager*>(tm.get()));

  TStuckThread task;
  task.Start();
  // The task is counted some time after Start, so poll for about a second at most.
  for (int i = 0; i < 500 && tm->GetTaskCount() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(tm->GetTaskCount(), 1);

  QImage grabs[2];
  QString title;
  auto grab = [&](int i) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == "frmCloseThreads" && w->isVisible()) {
        title = w->windowTitle();
        grabs[i] = w->grab().toImage();
      }
    }
  };
  // The timers must be set before CloseAll, which holds this thread until the task ends; release
  // comes last so that both grabs find the window open.
  QTimer::singleShot(400, [&] { grab(0); });
  QTimer::singleShot(700, [&] { grab(1); });
  QTimer::singleShot(800, [&] { task.release = true; });
  const bool closed = tm->CloseAll();
  tm->ResetClosing();
  SetCloseThreadsWindowHook(nullptr);

  EXPECT_TRUE(closed);
  EXPECT_EQ(title, "Closing Background Processes");
  ASSERT_FALSE(grabs[0].isNull());
  ASSERT_FALSE(grabs[1].isNull());
  EXPECT_GT(BlueBlocks(grabs[1]), BlueBlocks(grabs[0]));
  EXPECT_GE(BlueBlocks(grabs[0]), 1);
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_NE(w->objectName(), "frmCloseThreads");
}
