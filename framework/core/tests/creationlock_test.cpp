/*
 * Checks TebCreationLock, a lock for creating singletons that knows its owner and can be shut down
 * for good, and at the end the small TIntegerList. Threads go through Enter and Leave or through
 * std::lock_guard, while State and Owner show the lock from outside. A free lock has state 0 and
 * owner 0, a held one has state 1 and the owner's thread id. After Shutdown the state stays
 * terminal, and both new and waiting threads get an exception.
 */
#include "framework/core/creationlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/integerlist.h"
#include "platform/process.h"

namespace {

struct TSingleton {
  TSingleton() {
    ++instances;
    // The pause keeps the instance pointer null for a while, so that the other threads pass the
    // first check and really meet at the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  static inline std::atomic<int> instances{0};
};

TEST(CreationLock, DoubleCheckAcrossThreadsCreatesOnce) {
  // The counter is static and would carry over when the test is repeated in one process.
  TSingleton::instances = 0;
  TebCreationLock lock;
  std::atomic<TSingleton*> instance{nullptr};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  // Sized before the threads start. Each thread writes its own slot, so the vector needs no lock.
  std::vector<TSingleton*> seen(8);
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      // This check runs without the lock, which is why the pointer is atomic. The second check is
      // needed because another thread may have created the object while this one waited. The
      // pointer is stored after the constructor has finished, so no thread sees a half-built
      // object.
      if (!instance) {
        std::lock_guard<TebCreationLock> guard(lock);
        if (!instance) instance = new TSingleton;
      }
      seen[i] = instance;
    });
  go = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(TSingleton::instances, 1);
  for (TSingleton* s : seen) EXPECT_EQ(s, instance.load());
  EXPECT_EQ(lock.State(), 0);
  EXPECT_EQ(lock.Owner(), 0u);
  delete instance.load();
}

TEST(CreationLock, WaiterEntersOnlyAfterTheOwnerLeaves) {
  TebCreationLock lock;
  lock.Enter();
  std::atomic<bool> left{false}, entered{false};
  // A plain bool is enough: the waiter writes it and the test reads it after the join.
  bool enteredBeforeLeave = false;
  std::thread waiter([&] {
    lock.Enter();
    enteredBeforeLeave = !left;
    entered = true;
    lock.Leave();
  });
  // Gives the waiter time to reach the lock. A slow waiter cannot make the test fail, since it has
  // not entered then either.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(entered);
  // Must come before Leave. Set afterwards, the waiter could enter in between, still read false
  // and report an early entry that never happened.
  left = true;
  lock.Leave();
  waiter.join();
  EXPECT_TRUE(entered);
  EXPECT_FALSE(enteredBeforeLeave);
}

TEST(CreationLock, LeaveByANonOwnerIsRefusedAndChangesNothing) {
  TebCreationLock lock;
  try {
    lock.Leave();  // a free lock has no owner
    FAIL();
  } catch (const ECreationLockLeaveWithoutEntry& e) {
    EXPECT_EQ(e.Message(), "TebCreationLock.Leave attempted by non owner");
  }
  lock.Enter();
  std::string message;
  // The exception is caught inside the thread, because one that leaves a thread function ends the
  // process. The join makes message ready to read.
  std::thread([&] {
    try {
      lock.Leave();
    } catch (const ECreationLockLeaveWithoutEntry& e) {
      message = e.Message();
    }
  }).join();
  EXPECT_EQ(message, "TebCreationLock.Leave attempted by non owner");
  EXPECT_EQ(lock.State(), 1);
  EXPECT_EQ(lock.Owner(), GetCurrentThreadId());
  lock.Leave();
  EXPECT_EQ(lock.State(), 0);
}

TEST(CreationLock, ShutDownLockRefusesUse) {
  TebCreationLock lock;
  lock.Shutdown();
  // The second round shows that a refused Enter leaves the state alone and does not turn it into
  // held or free.
  for (int i = 0; i < 2; ++i) {
    try {
      lock.Enter();
      FAIL();
    } catch (const ECreationLockError& e) {
      EXPECT_EQ(e.Message(), "singleton is shut down.");
    }
    EXPECT_EQ(lock.State(), TebCreationLock::kShutDown);  // terminal
  }
  lock.Shutdown();
  EXPECT_EQ(lock.State(), TebCreationLock::kShutDown);
}

// A shutdown while a thread holds the lock: the holder's Leave reports it,
// and neither the holder's release nor a waiter ever finds the lock free.
TEST(CreationLock, ShutdownWhileHeldStaysShutDown) {
  // One round leaves through Leave, which reports the shutdown, the other through unlock, which
  // stays silent.
  for (bool byLeave : {true, false}) {
    TebCreationLock lock;
    lock.Enter();
    std::atomic<bool> waiting{false};
    std::string waiterMessage;
    std::thread waiter([&] {
      waiting = true;
      try {
        std::lock_guard<TebCreationLock> guard(lock);
        waiterMessage = "entered";
      } catch (const ECreationLockError& e) {
        waiterMessage = e.Message();
      }
    });
    while (!waiting) std::this_thread::yield();
    // Lets the waiter block in Enter before the shutdown. Should it arrive later, it finds the
    // lock already shut down and gets the same message, so the timing cannot upset the result.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    lock.Shutdown();
    if (byLeave) {
      try {
        lock.Leave();
        ADD_FAILURE() << "Leave of a shut-down lock";
      } catch (const ECreationLockLeaveWithoutEntry&) {
        // The holder still counts as the owner after the shutdown, so a complaint about a missing
        // entry would be the wrong error.
        ADD_FAILURE() << "the owner left";
      } catch (const ECreationLockError& e) {
        EXPECT_EQ(e.Message(), "singleton is shut down.");
      }
    } else {
      // A lock_guard calls unlock from its destructor, where an exception would end the process.
      lock.unlock();  // as a lock_guard does: no exception
    }
    waiter.join();
    EXPECT_EQ(waiterMessage, "singleton is shut down.");
    EXPECT_EQ(lock.State(), TebCreationLock::kShutDown);
    EXPECT_EQ(lock.Owner(), 0u);
  }
}

TEST(CreationLock, LockGuardReleasesOnException) {
  TebCreationLock lock;
  try {
    std::lock_guard<TebCreationLock> guard(lock);
    EXPECT_EQ(lock.State(), TebCreationLock::kHeld);
    EXPECT_EQ(lock.Owner(), GetCurrentThreadId());
    throw Exception("construction failed");
  } catch (const Exception&) {
  }
  EXPECT_EQ(lock.State(), TebCreationLock::kFree);
  EXPECT_EQ(lock.Owner(), 0u);
}

// Waiting for itself would block the thread forever, so a second Enter by the owner ends the
// process with exit code 255. The threadsafe style runs the body in a freshly started process.
TEST(CreationLockDeathTest, ReentryByTheOwnerEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TebCreationLock lock;
        lock.Enter();
        lock.Enter();
      },
      testing::ExitedWithCode(255),
      "Fatal Application Error: Unrecoverable Fatal Application error - Programmer Please Fix! "
      "\\(TebCreationLock\\.Enter reentry in same thread\\)");
}

// Duplicates are kept and IndexOf finds the first. Once item 0 changes from 5 to 9 the list is 9,
// -7, 5, so the search for 5 moves from index 0 to 2.
TEST(IntegerList, AddIndexOfAndItems) {
  TIntegerList l;
  EXPECT_EQ(l.Add(5), 0);
  EXPECT_EQ(l.Add(-7), 1);
  EXPECT_EQ(l.Add(5), 2);
  EXPECT_EQ(l.IndexOf(5), 0);
  EXPECT_EQ(l.IndexOf(-7), 1);
  EXPECT_EQ(l.IndexOf(9), -1);
  l.SetItem(0, 9);
  EXPECT_EQ(l.GetItem(0), 9);
  EXPECT_EQ(l.IndexOf(5), 2);
  try {
    l.GetItem(3);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (3)");
  }
  EXPECT_THROW(l.SetItem(-1, 0), EListError);
}

}  // namespace
