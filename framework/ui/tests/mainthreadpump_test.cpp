// The Qt event loop pumps the main-thread queue: a worker's call and post
// reach the main thread while it only runs Qt's events.
#include "framework/ui/mainthreadpump.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <thread>

#include "framework/ui/tests/uitesting.h"
#include "platform/mainthread.h"
#include "platform/process.h"

namespace {

TEST(MainThreadPump, QtsEventLoopRunsWhatWorkersQueue) {
  App();
  InstallMainThreadPump();
  std::atomic<uint32_t> ranOn{0};
  std::atomic<int> posted{0};
  const TWindowHandle window = AllocateReceiver([&](const TPostedMessage& m) { posted += m.Param; });
  std::atomic<bool> done{false};
  std::thread worker([&] {
    EXPECT_TRUE(RunOnMainThread([&] { ranOn = GetCurrentThreadId(); }));
    EXPECT_TRUE(PostMessage(window, 7069, Ref<IInterface>(), 5));
    done = true;
  });
  QElapsedTimer clock;
  clock.start();
  while ((!done || posted == 0) && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
  EXPECT_EQ(ranOn, MainThreadId());
  EXPECT_EQ(posted, 5);
  DeallocateReceiver(window);
}

}  // namespace
