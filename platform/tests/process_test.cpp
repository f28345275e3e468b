#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/syncobjs.h"

TEST(Process, ExecutableAndThreadIds) {
  EXPECT_EQ(ExecutableName(), "platform_tests");
  EXPECT_EQ(ExecutableDir() + ExecutableName(), ExecutableFileName());
  EXPECT_EQ(ExecutableFileName().front(), '/');
  const uint32_t self = GetCurrentThreadId();
  EXPECT_NE(self, 0u);
  EXPECT_EQ(self, MainThreadId());
  uint32_t other = 0;
  std::thread([&] { other = GetCurrentThreadId(); }).join();
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, self);
}

TEST(Sync, CriticalSectionIsReentrantAndExcludesOthers) {
  TCriticalSection cs;
  cs.Enter();
  cs.Enter();  // the owner again
  bool otherGotIn = true;
  std::thread([&] { otherGotIn = cs.TryEnter(); }).join();
  EXPECT_FALSE(otherGotIn);
  cs.Leave();
  cs.Leave();
  std::thread([&] {
    otherGotIn = cs.TryEnter();
    if (otherGotIn) cs.Leave();
  }).join();
  EXPECT_TRUE(otherGotIn);
}

TEST(Sync, EventPulseWakesWaitersAndTimeoutsExpire) {
  TEvent manual(true, false);
  EXPECT_EQ(manual.WaitFor(5), wrTimeout);
  std::atomic<int> woken{0}, arrived{0};
  std::thread waiters[3];
  for (auto& t : waiters)
    t = std::thread([&] {
      ++arrived;
      if (manual.WaitFor(5000) == wrSignaled) ++woken;
    });
  // Every waiter is at its wait (a short grace covers the last few
  // instructions); one pulse, set and reset at once, must wake them all.
  while (arrived < 3) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  manual.SetEvent();
  manual.ResetEvent();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woken, 3);
  EXPECT_EQ(manual.WaitFor(0), wrTimeout);

  TEvent autoReset(false, true);
  EXPECT_EQ(autoReset.WaitFor(0), wrSignaled);
  EXPECT_EQ(autoReset.WaitFor(0), wrTimeout);  // let one through, then reset
}

TEST(Dialogs, MessageBoxUsesTheHookOrStandardError) {
  std::string seen;
  SetMessageBoxHook([&](const std::string& text, const std::string& caption, uint32_t) {
    seen = caption + "|" + text;
    return IDOK;
  });
  EXPECT_EQ(MessageBox("hello", "Title"), IDOK);
  EXPECT_EQ(seen, "Title|hello");
  SetMessageBoxHook(nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBox("to stderr", "Caption"), IDOK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Caption: to stderr\n");
}
