/*
 * Exercises the thread class through its whole life: suspended until Start, running Execute,
 * reporting its end through OnTerminate and its handle, and being destroyed or deleting itself.
 * Most bodies are lambdas that share locals with the test; the test reads plain variables after
 * WaitFor or the destructor has joined the thread, and uses an atomic where both sides are active.
 * Events and mutexes from the kernel layer show that a thread handle can be waited on beside other
 * handles.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/kernel.h"
#include "platform/process.h"
#include "platform/thread.h"

namespace {

// Milliseconds allowed for waits that should succeed; they return as soon as the handle is
// signalled, so a passing run does not take this long.
constexpr uint32_t kLong = 10000;

// Runs a function as its Execute.
class TFnThread : public TThread {
 public:
  explicit TFnThread(std::function<void(TFnThread&)> body) : body_(std::move(body)) {}
  // The base destructor also stops and joins, but it runs after body_ is destroyed, too late for
  // an Execute still inside it. A thread that was not started has id 0 and nothing to wait for,
  // and one that frees itself cannot wait for its own end.
  ~TFnThread() override {
    // Execute uses body_: stop before it goes.
    if (!FreeOnTerminate() && ThreadID() != 0) {
      Terminate();
      WaitFor();
    }
  }
  using TThread::SetReturnValue;

 protected:
  void Execute() override { body_(*this); }

 private:
  std::function<void(TFnThread&)> body_;
};

// p must not be null, as rethrow_exception requires an exception; the caller asserts that first.
std::string MessageOf(std::exception_ptr p) {
  try {
    std::rethrow_exception(p);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "(not an exception class)";
  }
}

}  // namespace

TEST(Thread, RunsSuspendedUntilStartAndSignalsItsHandleAtTheEnd) {
  uint32_t inside = 0, terminatedOn = 0;
  TFnThread t([&](TFnThread& self) {
    inside = GetCurrentThreadId();
    self.SetReturnValue(42);
  });
  // Set before Start, so the new thread is sure to see it.
  t.OnTerminate = [&](TThread&) { terminatedOn = GetCurrentThreadId(); };
  EXPECT_EQ(t.ThreadID(), 0u);
  // A timeout of 0 asks for the state without waiting: created but not signalled.
  EXPECT_EQ(WaitForSingleObject(t.Handle(), 0), WAIT_TIMEOUT);
  EXPECT_THROW(t.WaitFor(), EThread);
  t.Start();
  EXPECT_NE(t.ThreadID(), 0u);
  EXPECT_NE(t.ThreadID(), GetCurrentThreadId());
  EXPECT_EQ(WaitForSingleObject(t.Handle(), kLong), WAIT_OBJECT_0);
  EXPECT_EQ(t.WaitFor(), 42);
  // The first call joined the thread; this one finds nothing to join and returns the stored value.
  EXPECT_EQ(t.WaitFor(), 42);  // again, once ended
  EXPECT_TRUE(t.Finished());
  EXPECT_EQ(inside, t.ThreadID());
  // OnTerminate runs on the ending thread, not on the one that created the object.
  EXPECT_EQ(terminatedOn, t.ThreadID());
  EXPECT_FALSE(t.FatalException());
  // The started flag is not reset at the end, so an object runs once.
  EXPECT_THROW(t.Start(), EThread);
  // A thread handle is no event.
  EXPECT_FALSE(SetEvent(t.Handle()));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Thread, AnEscapingExceptionIsKeptAsFatalException) {
  struct Case {
    const char* what;
    std::function<void(TFnThread&)> body;
    std::string message;
  };
  const Case cases[] = {
      {"platform exception", [](TFnThread&) { throw EConvertError("bad number"); }, "bad number"},
      {"standard exception", [](TFnThread&) { throw std::runtime_error("disk full"); }, "disk full"},
      {"anything else", [](TFnThread&) { throw 7; }, "(not an exception class)"},
      {"waiting for itself", [](TFnThread& self) { self.WaitFor(); }, "Cannot call WaitFor on the thread itself"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before t, so it outlives the thread that writes to it.
    bool terminated = false;
    TFnThread t([&](TFnThread& self) {
      // Set before the body throws: the exception must not wipe the return value, hence the 3
      // below. For the self-waiting case the id check in WaitFor comes before the wait, which
      // would otherwise not end.
      self.SetReturnValue(3);
      c.body(self);
    });
    t.OnTerminate = [&](TThread&) { terminated = true; };
    t.Start();
    EXPECT_EQ(t.WaitFor(), 3);
    // Fatal on purpose: MessageOf below must not be given a null pointer.
    ASSERT_TRUE(t.FatalException());
    EXPECT_EQ(MessageOf(t.FatalException()), c.message);
    EXPECT_TRUE(terminated);
  }
}

TEST(Thread, TerminateAsksExecuteToStop) {
  // Nothing sets this event, so waiting on it for 1 ms serves as a short sleep.
  const THandle never = CreateEvent(true, false, "");
  std::atomic<int> rounds{0};
  TFnThread t([&](TFnThread& self) {
    while (!self.Terminated()) {
      WaitForSingleObject(never, 1);
      ++rounds;
    }
  });
  t.Start();
  // Running its rounds until asked, however long the thread took to start.
  while (rounds < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const THandle pair[] = {never, t.Handle()};
  EXPECT_EQ(WaitForMultipleObjects(2, pair, false, 20), WAIT_TIMEOUT);
  EXPECT_FALSE(t.Terminated());
  t.Terminate();
  // The result carries the index of the signalled handle: 1 for the thread, as the event at 0
  // stays unset.
  EXPECT_EQ(WaitForMultipleObjects(2, pair, false, kLong), WAIT_OBJECT_0 + 1);
  t.WaitFor();
  CloseHandle(never);

  // The destructor of a running thread stops and awaits it.
  bool ended = false;
  {
    TFnThread running([&](TFnThread& self) {
      while (!self.Terminated()) WaitForSingleObject(never, 1);
      ended = true;
    });
    running.Start();
  }
  // A plain bool is enough, since leaving the block joined the thread that wrote it.
  EXPECT_TRUE(ended);
}

TEST(Thread, HandlesJoinWaitsAndEndAbandonsMutexes) {
  const THandle mutex = CreateMutex(false, "");
  // Takes the mutex and ends without releasing it, which is what makes it abandoned.
  TFnThread owner([&](TFnThread&) { WaitForSingleObject(mutex, 0); });
  TFnThread plain([](TFnThread&) {});
  owner.Start();
  plain.Start();
  const THandle both[] = {owner.Handle(), plain.Handle()};
  EXPECT_EQ(WaitForMultipleObjects(2, both, true, kLong), WAIT_OBJECT_0);
  // Abandoned before the handle was signalled, not at some later point.
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED_0);
  // An abandoned result still grants ownership, so the mutex has to be released here.
  ReleaseMutex(mutex);
  CloseHandle(mutex);

  // An unstarted object signals its handle as it goes.
  THandle kept = 0;
  {
    TFnThread never([](TFnThread&) {});
    kept = never.Handle();
    EXPECT_EQ(WaitForSingleObject(kept, 0), WAIT_TIMEOUT);
  }
  EXPECT_EQ(WaitForSingleObject(kept, 0), WAIT_FAILED);  // closed with it
}

TEST(Thread, FreeOnTerminateDeletesTheObjectAtItsEnd) {
  const THandle gone = CreateEvent(true, false, "");
  // After Start the test may not touch the object, which can be gone at any moment. The destructor
  // therefore reports through an event that the test owns.
  class TSelfFreeing : public TThread {
   public:
    explicit TSelfFreeing(THandle gone) : gone_(gone) { SetFreeOnTerminate(true); }
    ~TSelfFreeing() override { SetEvent(gone_); }

   protected:
    void Execute() override {}

   private:
    THandle gone_;
  };
  (new TSelfFreeing(gone))->Start();
  // Waits on the event and not on the thread's own handle, which is closed along with the object.
  EXPECT_EQ(WaitForSingleObject(gone, kLong), WAIT_OBJECT_0);
  CloseHandle(gone);
}
