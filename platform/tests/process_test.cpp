/*
 * Checks what the process reports about itself, how the locking and event classes behave between
 * threads, and how message boxes are answered. The thread tests start short-lived threads and join
 * them before reading what they wrote, so plain variables suffice for most results. The message
 * box tests replace a process-wide hook or capture standard error, and must put both back for
 * later tests.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/syncobjs.h"

TEST(Process, ExecutableAndThreadIds) {
  EXPECT_EQ(ExecutableName(), "platform_tests");
  // The folder has to end in its slash, because the two parts are joined with nothing between
  // them.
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

TEST(Process, CommandLineIsTheOneTheProgramWasStartedWith) {
  // What the test main received, before the test framework took its options out.
  const std::vector<std::string> argv = ::testing::internal::GetArgvs();
  ASSERT_FALSE(argv.empty());
  EXPECT_EQ(CommandLineArguments(), std::vector<std::string>(argv.begin() + 1, argv.end()));
  EXPECT_EQ(ParamCount(), static_cast<int>(argv.size()) - 1);
  EXPECT_EQ(ParamStr(0), ExecutableFileName());
  if (ParamCount() > 0) EXPECT_EQ(ParamStr(1), argv[1]);
  // An index outside 0 to ParamCount() gives an empty string instead of an error.
  EXPECT_EQ(ParamStr(ParamCount() + 1), "");
  EXPECT_EQ(ParamStr(-1), "");
  EXPECT_EQ(GetCurrentProcessId(), static_cast<uint32_t>(::getpid()));
}

TEST(Sync, CriticalSectionIsReentrantAndExcludesOthers) {
  TCriticalSection cs;
  cs.Enter();
  cs.Enter();  // the owner again
  // Starts as the wrong answer, so the check below can pass only if the thread really stored a
  // refusal.
  bool otherGotIn = true;
  // The attempt needs a second thread: on this one TryEnter would succeed as a nested entry.
  std::thread([&] { otherGotIn = cs.TryEnter(); }).join();
  EXPECT_FALSE(otherGotIn);
  // Two entries need two leaves before another thread can get in.
  cs.Leave();
  cs.Leave();
  std::thread([&] {
    otherGotIn = cs.TryEnter();
    // The thread that got in must also leave, as ownership belongs to the thread.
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
      // Counted before the wait starts, so reaching 3 shows that the threads are about to wait,
      // not that they already do.
      ++arrived;
      // The five-second limit turns a missed pulse into a failed count instead of a hung test.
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

  // The first argument chooses manual reset, the second the initial state: this event starts
  // signaled and resets itself.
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
  // The hook holds a reference to the local string, so it must be gone before this test returns.
  SetMessageBoxHook(nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBox("to stderr", "Caption"), IDOK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Caption: to stderr\n");
}

// Nobody answers a console box: it takes the button that changes nothing.
TEST(Dialogs, ConsoleMessageBoxAnswersTheHarmlessButton) {
  const struct {
    uint32_t flags;
    int32_t answer;
  } cases[] = {{MB_OK | MB_ICONINFORMATION, IDOK},
               {MB_OKCANCEL, IDCANCEL},
               {MB_YESNO | MB_ICONQUESTION, IDNO},
               {MB_YESNOCANCEL | MB_ICONWARNING, IDCANCEL}};
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(ConsoleMessageBox("Delete it?", "Files", c.flags), c.answer) << c.flags;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Files: Delete it?\n");
  }
}
