// The settings' write bracket: a read-modify-write inside it loses nothing
// to other threads or to other processes, and brackets nest.
#include "framework/settings/writelock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/settings/inistore.h"
#include "framework/settings/tests/sqlitefixture.h"

namespace {

class WriteLock : public TempFolder {
 protected:
  std::string Lock() const { return Path("Settings.lock"); }
  // The number in the counter file, 0 when there is none.
  int Read() const {
    std::ifstream in(Path("counter"));
    int n = 0;
    in >> n;
    return n;
  }
  // n read-modify-writes of the counter file, each in a bracket; the
  // bracket nests once to show that an inner one changes nothing.
  void Count(int n) const {
    for (int i = 0; i < n; ++i) {
      TSettingsWriteLock::Acquire(Lock());
      const int before = Read();
      TSettingsWriteLock::Acquire(Lock());
      std::ofstream(Path("counter"), std::ios::trunc) << before + 1;
      TSettingsWriteLock::Release(Lock());
      TSettingsWriteLock::Release(Lock());
    }
  }
};

TEST_F(WriteLock, ThreadsAndProcessesCountingInTheBracketLoseNothing) {
  constexpr int kEach = 200, kThreads = 3, kProcesses = 2;
  std::vector<pid_t> pids;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Count(kEach);
      ::_exit(0);
    }
    pids.push_back(pid);
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back([this] { Count(kEach); });
  for (std::thread& t : threads) t.join();
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(Read(), (kThreads + kProcesses) * kEach);
}

TEST_F(WriteLock, HeldFromTheOutermostAcquireToItsRelease) {
  EXPECT_FALSE(TSettingsWriteLock::HeldByThisThread(Lock()));
  TSettingsWriteLock::Acquire(Lock());
  TSettingsWriteLock::Acquire(Lock());
  TSettingsWriteLock::Release(Lock());
  EXPECT_TRUE(TSettingsWriteLock::HeldByThisThread(Lock()));
  bool heldElsewhere = true;
  std::thread([&] { heldElsewhere = TSettingsWriteLock::HeldByThisThread(Lock()); }).join();
  EXPECT_FALSE(heldElsewhere);
  TSettingsWriteLock::Release(Lock());
  EXPECT_FALSE(TSettingsWriteLock::HeldByThisThread(Lock()));
  EXPECT_THROW(TSettingsWriteLock::Acquire(Path("missing/Settings.lock")), EInOutError);
  EXPECT_FALSE(TSettingsWriteLock::HeldByThisThread(Path("missing/Settings.lock")));
}

// The store's write bracket is the lock of its data directory.
TEST_F(WriteLock, TheStoresWriteBracketLocksItsDataDirectory) {
  Ref<TebIniStore> store(new TebIniStore(TIniStorePlace{{}, Path("app"), Path(""), "RUNTIME", "tester"}));
  EXPECT_EQ(store->WriteLockName(), Path("Settings.lock"));
  store->BeginWrite();
  EXPECT_TRUE(TSettingsWriteLock::HeldByThisThread(Path("Settings.lock")));
  store->EndWrite();
  EXPECT_FALSE(TSettingsWriteLock::HeldByThisThread(Path("Settings.lock")));
}

}  // namespace
