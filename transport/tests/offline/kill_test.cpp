// No message is lost to a kill: a program queues 50 results in mode 0 with
// the server down, then relays them to python3-hl7's MLLP server, which
// stalls its replies; the test kills it (SIGKILL) at random points and
// starts it again until the folder is empty. Every result whose send
// answered reaches the server whole; a kill between the server's reply and
// the delete sends one twice, which is counted. A rename of the server of a
// long queue, killed at random points, leaves every message whole, named
// for the old server or the new one, until a run ends it.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "framework/net/tests/tsl_test_server.h"
#include "platform/process.h"
#include "transport/offlinefile.h"
#include "transport/tests/offline/fixture.h"

namespace {

using offlinetest::FilesEndingIn;

struct TRun {
  std::vector<std::string> lines;
  bool killed = false;
  int exitCode = -1;
};

// Runs the program with args, killing it after killAfterMs unless it ended
// before; answers what it printed. Its temporary folder is one of its own,
// removed afterwards: a kill can leave what a runtime makes there at its
// start (ThreadSanitizer's tsan.rodata.<pid>).
TRun RunProgram(const std::vector<std::string>& args, int killAfterMs) {
  TRun run;
  const offlinetest::TTempFolder tmp;
  int fds[2];
  if (tmp.Path().empty() || pipe(fds) != 0) return run;
  TProcessOptions options;
  options.outputFd = fds[1];
  std::vector<std::string> command = {"TMPDIR=" + tmp.Path(), ZUDAZ_OFFLINE_PROGRAM};
  command.insert(command.end(), args.begin(), args.end());
  TChildProcess child("env", command, options);
  close(fds[1]);
  std::string pending;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(killAfterMs);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (!run.killed && left <= 0) {
      kill(child.Pid(), SIGKILL);
      run.killed = true;
    }
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, run.killed ? 1000 : static_cast<int>(std::max<long long>(left, 1))) <= 0) {
      if (run.killed) break;
      continue;
    }
    char buffer[4096];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    pending.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  child.Wait(10000);
  run.exitCode = child.ExitCode();
  for (size_t at = 0, end; (end = pending.find('\n', at)) != std::string::npos; at = end + 1)
    run.lines.push_back(pending.substr(at, end - at));
  return run;
}

// What a run printed, for a failure's message.
std::string Printed(const TRun& run) {
  std::string text;
  for (const std::string& line : run.lines) text += line + "\n";
  return text;
}

TEST(OfflineKill, EveryAnsweredSendReachesTheServerThroughKillsAndRestarts) {
  offlinetest::TTempFolder data;
  const std::string target = "-target=" + data.Path() + "kill.ini";
  const std::string queue = data.Path() + "OUT_QUEUE/";
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> killAfter(30, 400);

  // Queueing with the server down.
  const int closed = tsltest::ClosedPort();
  std::set<int> answered;
  int next = 1, kills = 0;
  for (int runs = 0; next <= 50 && runs < 200; ++runs) {
    const TRun run = RunProgram({target, "queue", std::to_string(next), "50", std::to_string(closed)}, killAfter(random));
    for (const std::string& line : run.lines) {
      if (line.rfind("queued K", 0) != 0) continue;
      const int n = std::stoi(line.substr(8));
      answered.insert(n);
      next = n + 1;
    }
    if (run.killed) ++kills;
    else ASSERT_EQ(run.exitCode, 0) << Printed(run);
  }
  ASSERT_EQ(next, 51) << "the queueing program never got through";
  EXPECT_EQ(answered.size(), 50u);
  EXPECT_GE(FilesEndingIn(queue, ".oru").size(), 50u);  // a send killed before it answered may add one

  // Relaying to a server that stalls its replies.
  offlinetest::TOfflinePeer peer;
  peer.Write("stall", "0.08");
  bool emptied = false;
  for (int runs = 0; !emptied && runs < 200; ++runs) {
    const TRun run = RunProgram({target, "relay", std::to_string(peer.Port())}, killAfter(random));
    if (run.killed) ++kills;
    else ASSERT_EQ(run.exitCode, 0) << Printed(run);
    emptied = !run.killed;
  }
  ASSERT_TRUE(emptied) << "the relay never emptied the folder";

  size_t torn = 0;
  const std::vector<std::string> received = peer.Received(&torn);
  const std::set<std::string> unique(received.begin(), received.end());
  for (int n : answered) EXPECT_EQ(unique.count("K" + std::to_string(n)), 1u) << "K" << n << " never arrived";
  EXPECT_EQ(torn, 0u);
  EXPECT_TRUE(FilesEndingIn(queue, ".oru").empty());
  EXPECT_TRUE(FilesEndingIn(queue, ".Failed").empty());
  EXPECT_TRUE(FilesEndingIn(queue, ".tmp").empty());
  const size_t duplicates = received.size() - unique.size();
  RecordProperty("kills", kills);
  RecordProperty("duplicates", static_cast<int>(duplicates));
  std::printf("kills %d, messages received %zu, duplicates %zu\n", kills, received.size(), duplicates);
}

TEST(OfflineKill, ARenameKilledAtAnyPointLeavesEveryMessageWholeAndOnce) {
  offlinetest::TTempFolder data;
  const std::string target = "-target=" + data.Path() + "kill.ini";
  const std::string queue = data.Path() + "OUT_QUEUE/";
  ASSERT_EQ(::mkdir(queue.c_str(), 0700), 0);
  // A long queue for the server OLD, written here as the offline server writes it.
  constexpr int kQueued = 300;
  std::vector<std::string> names;
  for (int n = 1; n <= kQueued; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "20261229120000000-0000001-%06d-R%d.oru", n, n);
    names.push_back(name);
    std::ofstream(queue + name, std::ios::binary) << OfflineFileText("OLD", offlinetest::ORU("R" + std::to_string(n)));
  }
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> killAfter(20, 1500);

  // Killed runs at random points, then one that may finish.
  constexpr int kKilledRuns = 10;
  int kills = 0, halfway = 0;
  bool done = false;
  for (int runs = 0; !done && runs <= kKilledRuns; ++runs) {
    const TRun run = RunProgram({target, "rename", "OLD", "NEW"}, runs < kKilledRuns ? killAfter(random) : 300000);
    if (run.killed) ++kills;
    else ASSERT_EQ(run.exitCode, 0) << Printed(run);
    done = !run.killed;
    // Each message whole, under its own name, for one server or the other.
    std::vector<std::string> left = FilesEndingIn(queue, ".oru");
    std::sort(left.begin(), left.end());
    ASSERT_EQ(left, names);
    std::set<std::string> servers;
    for (int n = 1; n <= kQueued; ++n) {
      std::string server, text;
      ASSERT_TRUE(ReadOfflineFile(offlinetest::ReadAll(queue + names[n - 1]), server, text)) << names[n - 1];
      EXPECT_EQ(text, offlinetest::ORU("R" + std::to_string(n))) << names[n - 1];
      EXPECT_TRUE(server == "OLD" || server == "NEW") << server;
      servers.insert(server);
    }
    if (servers.size() == 2) ++halfway;
    if (done) {
      EXPECT_EQ(servers, std::set<std::string>{"NEW"}) << Printed(run);
      EXPECT_TRUE(FilesEndingIn(queue, ".tmp").empty());
      EXPECT_TRUE(FilesEndingIn(queue, ".renamed").empty());
    }
  }
  ASSERT_TRUE(done) << "the rename never got through";
  RecordProperty("kills", kills);
  RecordProperty("killed halfway", halfway);
  std::printf("kills %d, killed halfway %d\n", kills, halfway);
}

}  // namespace
