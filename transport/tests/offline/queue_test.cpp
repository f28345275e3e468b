// The offline server: what a send answers when no server can be reached,
// what a relay does with each queued file, the folder and its files, and
// the thread relaying in order with a server that comes up late.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/tests/fakes.h"
#include "framework/app/threadmanager.h"
#include "framework/core/framework.h"
#include "transport/connectionmanager.h"
#include "transport/offlinefile.h"
#include "transport/offlineserver.h"
#include "transport/tests/connection/fixture.h"
#include "transport/tests/connection/mllp_listener.h"
#include "transport/tests/offline/fixture.h"

namespace {

using conntest::DefineServer;
using conntest::Raised;
using mllptest::TAnswer;
using mllptest::TMLLPListener;
using offlinetest::FilesEndingIn;
using offlinetest::ORU;

enum class TPeer { Down, AA, AE, Silent };

// The control id of an HL7 text (MSH-10).
std::string ControlID(const std::string& text) {
  size_t at = 0;
  for (int bar = 0; bar < 9 && at != std::string::npos; ++bar) at = text.find('|', at + 1);
  if (at == std::string::npos) return {};
  return text.substr(at + 1, text.find('|', at + 1) - at - 1);
}

// A server that answers as peer says: MSA-1 "AA" or "AE", or nothing.
TAnswer Acknowledge(TPeer peer, const std::string& request) {
  if (peer == TPeer::Silent) return TAnswer{"", 0, TAnswer::Silent};
  const std::string code = peer == TPeer::AA ? "AA" : "AE";
  return TAnswer{MLLPFrame("MSH|^~\\&|SERVER|HOSP|ZUDAZ|HOME|20260101||ACK|R1|P|2.4\rMSA|" + code + "|" +
                           ControlID(request) + "\r")};
}

// A test's own offline server over a throw-away folder, installed as the
// connection manager's last resort in place of the process's.
class OfflineTest : public conntest::ConnectionTest {
 protected:
  void SetUp() override {
    ConnectionTest::SetUp();
    saved_ = OfflineHandOver();
    SetOfflineHandOver([this](const std::string& group, const std::string& text, std::string& reply) {
      offline_.HandOver(group, text, reply);
    });
    conntest::Storage()->WriteInteger(kOfflineSection, kRelayIntervalKey, 100);
  }
  void TearDown() override {
    offline_.StopThread();
    SetOfflineHandOver(saved_);
    ConnectionTest::TearDown();
  }
  // The server "PEER" at the listener, or at a port nobody listens on.
  void Define(TPeer peer) {
    DefineServer("PEER", peer == TPeer::Down ? closed_ : listener_.Port(), {{"TIMEOUT", "300"}});
    manager_->CloseAllConnections();
    peer_ = peer;
  }
  std::vector<std::string> Queued() { return offline_.Folder().Names(kOfflineExtension); }
  std::vector<std::string> Failed() { return offline_.Folder().Names(kQueueFailedSuffix); }
  template <class F>
  bool WaitUntil(F done, int ms = 10000) {
    for (int waited = 0; waited < ms; waited += 10) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }

  offlinetest::TTempFolder temp_;
  TOfflineServer offline_{temp_.Path() + "OUT_QUEUE/"};
  std::atomic<TPeer> peer_{TPeer::Down};
  TMLLPListener listener_{"PEER", [this](const std::string& request) { return Acknowledge(peer_, request); }};
  int closed_ = tsltest::ClosedPort();
  TOfflineHandOver saved_;
};

const char kLocalError[] = "MSA|AE|";
const char kNoProcessing[] = "No processing defined for";

TEST_F(OfflineTest, WhatASendAnswersForEachServerAndMode) {
  struct Row {
    TPeer peer;
    int mode;
    const char* answer;  // the start of MSA-1 in the reply, or the class raised
    size_t queued;
  };
  const std::vector<Row> rows = {
      {TPeer::Down, 0, "local", 1},   {TPeer::Down, 2, "local", 1},
      {TPeer::Down, 7, "local", 1},   {TPeer::Down, 1, "EHL7ServerNotAccessible", 0},
      {TPeer::AA, 0, "MSA|AA|", 0},   {TPeer::AA, 1, "MSA|AA|", 0},
      {TPeer::AE, 0, "MSA|AE|", 0},   {TPeer::AE, 1, "MSA|AE|", 0},
      {TPeer::Silent, 0, "EHL7NetworkError", 0}, {TPeer::Silent, 1, "EHL7NetworkError", 0},
  };
  int n = 0;
  for (const Row& row : rows) {
    const std::string where = "peer " + std::to_string(static_cast<int>(row.peer)) + ", mode " +
                              std::to_string(row.mode);
    Define(row.peer);
    const size_t before = Queued().size();
    const std::string id = "Q" + std::to_string(++n);
    std::string reply;
    auto [cls, message] = Raised([&] { reply = Send("PEER", ORU(id), static_cast<uint8_t>(row.mode)); });
    const std::string expected = row.answer;
    if (expected == "local") {
      EXPECT_EQ(cls, "") << where << ": " << message;
      // The local error acknowledgement: no processor exists here.
      EXPECT_NE(reply.find(kLocalError), std::string::npos) << where << ": " << reply;
      EXPECT_NE(reply.find(kNoProcessing), std::string::npos) << where << ": " << reply;
    } else if (expected.rfind("MSA|", 0) == 0) {
      EXPECT_EQ(cls, "") << where << ": " << message;
      EXPECT_NE(reply.find(expected + id), std::string::npos) << where << ": " << reply;
    } else {
      EXPECT_EQ(cls, expected) << where << ": " << message;
    }
    EXPECT_EQ(Queued().size(), before + row.queued) << where;
  }
  EXPECT_TRUE(Failed().empty());
}

TEST_F(OfflineTest, WhatARelayDoesWithEachReply) {
  struct Row {
    TPeer peer;
    size_t queued, failed;  // in the folder after the round
    size_t sent, left;
  };
  const std::vector<Row> rows = {
      {TPeer::Down, 2, 0, 0, 1},  // the round ends at the first file
      {TPeer::Silent, 2, 0, 0, 1},
      {TPeer::AE, 0, 2, 0, 0},
      {TPeer::AA, 0, 0, 2, 0},
  };
  for (const Row& row : rows) {
    const std::string where = "peer " + std::to_string(static_cast<int>(row.peer));
    for (const std::string& name : Failed()) ::unlink((offline_.Folder().Path() + name).c_str());
    for (const std::string& name : Queued()) ::unlink((offline_.Folder().Path() + name).c_str());
    offline_.Queue("PEER", ORU("R1"));
    offline_.Queue("peer", ORU("R2"));  // names ignore case
    Define(row.peer);
    const size_t before = listener_.Requests().size();
    const TRelayCounts counts = offline_.RelayQueued();
    EXPECT_EQ(Queued().size(), row.queued) << where;
    EXPECT_EQ(Failed().size(), row.failed) << where;
    EXPECT_EQ(counts.Sent, row.sent) << where;
    EXPECT_EQ(counts.Failed, row.failed) << where;
    EXPECT_EQ(counts.Left, row.left) << where;
    if (row.peer == TPeer::AA) {
      const std::vector<std::string> requests = listener_.Requests();
      ASSERT_EQ(requests.size(), before + 2) << where;
      EXPECT_EQ(requests[before], ORU("R1"));  // oldest first, the text as it was sent
      EXPECT_EQ(requests[before + 1], ORU("R2"));
    }
  }
}

TEST_F(OfflineTest, FilesTheRelayCannotUseAreSetAsideOrLeft) {
  Define(TPeer::AA);
  // Not ours, or damaged: set aside, and the next file still goes.
  offline_.Folder().Add([] { return std::string("00000000000000000-0000000-000001-X.oru"); }, "garbage");
  offline_.Queue("NOWHERE", ORU("U1"));  // a name not defined: left for a mended definition
  offline_.Queue("PEER", ORU("U2"));
  const TRelayCounts counts = offline_.RelayQueued();
  EXPECT_EQ(counts.Failed, 1u);
  EXPECT_EQ(counts.Left, 1u);
  EXPECT_EQ(counts.Sent, 1u);
  EXPECT_EQ(Failed(), std::vector<std::string>{"00000000000000000-0000000-000001-X.oru.Failed"});
  ASSERT_EQ(Queued().size(), 1u);
  std::string server, text;
  ASSERT_TRUE(ReadOfflineFile(offlinetest::ReadAll(offline_.Folder().Path() + Queued()[0]), server, text));
  EXPECT_EQ(server, "NOWHERE");

  struct Row {
    const char* file;
    bool read;
  };
  const std::vector<Row> rows = {
      {"ZUDAZ OUT_QUEUE 1\nPEER\nMSH|x", true},  {"ZUDAZ OUT_QUEUE 1\nPEER\n", true},
      {"ZUDAZ OUT_QUEUE 1\n\nMSH|x", false},     {"ZUDAZ OUT_QUEUE 1\nPEER", false},
      {"ZUDAZ OUT_QUEUE 2\nPEER\nMSH|x", false}, {"ZUDAZ OUT_QUEUE 1\nPE\rER\nMSH|x", false},
      {"", false},
  };
  for (const Row& row : rows) EXPECT_EQ(ReadOfflineFile(row.file, server, text), row.read) << row.file;
  EXPECT_EQ(Raised([&] { offline_.Queue("A\nB", "x"); }).first, "EHL7ParameterError");
}

TEST_F(OfflineTest, TheFolderAndItsFilesAreTheUsersAloneAndNamedByUs) {
  Define(TPeer::Down);
  std::string reply;
  // Content that would make a path if a name came from it.
  const std::string text = "MSH|^~\\&|LAB|HOSP|ZUDAZ|HOME|20260101||ORU^R01|../../escape|P|2.4\rPID|1\r";
  offline_.HandOver("PEER", text, reply);
  const std::string folder = offline_.Folder().Path();
  EXPECT_EQ(offlinetest::ModeOf(folder), 0700u);
  const std::vector<std::string> names = Queued();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(std::regex_match(names[0], std::regex("[0-9]{17}-[0-9]{7}-[0-9]{6}-[A-Za-z0-9_-]+\\.oru")))
      << names[0];
  EXPECT_EQ(names[0].find("escape"), std::string::npos);
  EXPECT_EQ(offlinetest::ModeOf(folder + names[0]), 0600u);
  EXPECT_EQ(offlinetest::ReadAll(folder + names[0]), OfflineFileText("PEER", text));
  EXPECT_TRUE(FilesEndingIn(folder, ".tmp").empty());
  // Names sort in the order the files were queued.
  for (int i = 0; i < 20; ++i) offline_.Queue("PEER", ORU("S" + std::to_string(i)));
  const std::vector<std::string> sorted = Queued();
  for (int i = 0; i < 20; ++i) {
    std::string server, body;
    ASSERT_TRUE(ReadOfflineFile(offlinetest::ReadAll(folder + sorted[i + 1]), server, body));
    EXPECT_EQ(body, ORU("S" + std::to_string(i)));
  }
}

// A renamed server's messages name its new name, each in its place in the
// queue; one a relay holds at the moment stays as it is, is logged, and
// takes the new name when this server's relay next takes it.
TEST_F(OfflineTest, ARenameRewritesTheQueuedMessagesOfTheServerInPlace) {
  const std::vector<std::pair<std::string, std::string>> queued = {
      {"OLDLAB", "R1"}, {"SITE", "R2"}, {"oldlab", "R3"}, {"OLDLAB", "R4"}};
  for (const auto& [server, id] : queued) offline_.Queue(server, ORU(id));
  const std::vector<std::string> before = Queued();
  ASSERT_EQ(before.size(), 4u);
  const std::string folder = offline_.Folder().Path();
  auto held = std::make_unique<TQueuedFile>();  // a relay at work on the last one
  ASSERT_TRUE(held->Take(offline_.Folder(), before[3]));
  fakes::ClearJournal();

  EXPECT_EQ(offline_.RenameServers({{"OLDLAB", "PEER"}, {"PEER", "OLDLAB"}}), 2u);
  EXPECT_EQ(Queued(), before) << "the queue's order changed";
  std::vector<std::string> now;
  for (const std::string& name : before) {
    std::string server, text;
    EXPECT_TRUE(ReadOfflineFile(offlinetest::ReadAll(folder + name), server, text)) << name;
    now.push_back(server + " " + ControlID(text));
    EXPECT_EQ(offlinetest::ModeOf(folder + name), 0600u);
  }
  EXPECT_EQ(now, (std::vector<std::string>{"PEER R1", "SITE R2", "PEER R3", "OLDLAB R4"}));
  EXPECT_TRUE(FilesEndingIn(folder, ".tmp").empty());
  int logged = 0;
  for (const std::string& line : fakes::Journal())
    if (line.find("given the server's new name when next taken: " + before[3]) != std::string::npos) ++logged;
  EXPECT_EQ(logged, 1);
  EXPECT_EQ(FilesEndingIn(folder, ".renamed").size(), 1u);

  // What was rewritten goes where it names.
  Define(TPeer::AA);
  const TRelayCounts counts = offline_.RelayQueued();
  EXPECT_EQ(counts.Sent, 2u);
  EXPECT_EQ(listener_.Requests().size(), 2u);

  // Its holder let go without delivering it, and the program stopped: the
  // next round of the program started again gives it the new name, the one
  // after delivers it there.
  held.reset();
  TOfflineServer restarted(folder);
  EXPECT_EQ(restarted.RelayQueued().Sent, 0u);
  std::string server, text;
  ASSERT_TRUE(ReadOfflineFile(offlinetest::ReadAll(folder + before[3]), server, text));
  EXPECT_EQ(server, "PEER");
  EXPECT_TRUE(FilesEndingIn(folder, ".renamed").empty());
  EXPECT_EQ(restarted.RelayQueued().Sent, 1u);
  ASSERT_EQ(listener_.Requests().size(), 3u);
  EXPECT_EQ(ControlID(listener_.Requests().back()), "R4");
  EXPECT_EQ(Queued(), std::vector<std::string>{before[1]}) << "only SITE's message, for no defined server, waits";
}

// A long queue is rewritten a batch at a time: past a batch's end every
// message still takes the new name in its place, and one whose rewrite
// fails (here its hidden name is held by a writer) keeps its name, is
// logged, and takes the new name when next relayed.
TEST_F(OfflineTest, ARenameOfALongQueueRewritesEachMessageOrLeavesItsNewNameBesideIt) {
  offline_.Folder().Prepare();
  const std::string folder = offline_.Folder().Path();
  constexpr int kQueued = 600;
  for (int n = 0; n < kQueued; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "20261229120000000-0000001-%06d-L%d.oru", n, n);
    std::ofstream(folder + name, std::ios::binary) << OfflineFileText("OLDLAB", ORU("L" + std::to_string(n)));
  }
  const std::vector<std::string> before = Queued();
  ASSERT_EQ(before.size(), static_cast<size_t>(kQueued));
  const std::string stuck = before[300];
  const std::string temp = folder + "." + stuck + ".tmp";
  const int writer = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);
  fakes::ClearJournal();

  EXPECT_EQ(offline_.RenameServers({{"OLDLAB", "PEER"}}), static_cast<size_t>(kQueued - 1));
  ::close(writer);
  ::unlink(temp.c_str());
  EXPECT_EQ(Queued(), before) << "the queue's order changed";
  for (int n = 0; n < kQueued; ++n) {
    std::string server, text;
    ASSERT_TRUE(ReadOfflineFile(offlinetest::ReadAll(folder + before[n]), server, text)) << before[n];
    EXPECT_EQ(server, n == 300 ? "OLDLAB" : "PEER") << before[n];
    EXPECT_EQ(text, ORU("L" + std::to_string(n)));
  }
  EXPECT_EQ(FilesEndingIn(folder, ".renamed"), std::vector<std::string>{stuck + ".renamed"});
  int logged = 0;
  for (const std::string& line : fakes::Journal())
    if (line.find("Offline message not given the server's new name: " + stuck) != std::string::npos) ++logged;
  EXPECT_EQ(logged, 1);

  // The one left behind, alone in the queue: the relay gives it its new
  // name in one round, and in the next it goes there.
  for (const std::string& name : before)
    if (name != stuck) ::unlink((folder + name).c_str());
  Define(TPeer::AA);
  EXPECT_EQ(offline_.RelayQueued().Sent, 0u);
  EXPECT_EQ(offline_.RelayQueued().Sent, 1u);
  ASSERT_EQ(listener_.Requests().size(), 1u);
  EXPECT_EQ(ControlID(listener_.Requests().back()), "L300");
  EXPECT_TRUE(FilesEndingIn(folder, ".renamed").empty());
}

// Renames while a file is held add up beside it; one that gives the file its
// own name back leaves nothing waiting, and a name left beside a file that
// went meanwhile is dropped.
TEST_F(OfflineTest, RenamesOfAHeldFileAddUpAndAreGivenByWhoeverTakesItNext) {
  offline_.Queue("OLDLAB", ORU("H1"));
  const std::string folder = offline_.Folder().Path();
  const std::string name = Queued().at(0);
  auto server = [&] {
    std::string named, text;
    EXPECT_TRUE(ReadOfflineFile(offlinetest::ReadAll(folder + name), named, text));
    return named;
  };
  {
    TQueuedFile held;
    ASSERT_TRUE(held.Take(offline_.Folder(), name));
    EXPECT_EQ(offline_.RenameServers({{"OLDLAB", "MIDLAB"}}), 0u);
    EXPECT_EQ(offline_.RenameServers({{"midlab", "PEER"}}), 0u);
    EXPECT_EQ(server(), "OLDLAB") << "a held file is not rewritten under its holder";
  }
  TOfflineServer other(folder);  // another instance on the folder
  EXPECT_EQ(other.RelayQueued().Sent, 0u);
  EXPECT_EQ(server(), "PEER");
  {
    TQueuedFile held;
    ASSERT_TRUE(held.Take(offline_.Folder(), name));
    offline_.RenameServers({{"PEER", "NEWLAB"}});
    offline_.RenameServers({{"NEWLAB", "PEER"}});
    EXPECT_TRUE(FilesEndingIn(folder, ".renamed").empty()) << "renamed back to the name it holds";
    offline_.RenameServers({{"PEER", "NEWLAB"}});
    ASSERT_TRUE(held.Remove());  // its holder delivered it
  }
  offline_.Queue("SITE", ORU("H2"));
  offline_.RenameServers({{"SITE", "SITE2"}});
  EXPECT_TRUE(FilesEndingIn(folder, ".renamed").empty());

  // A damaged name beside a file (here a line longer than any server's) is
  // passed over: the message goes to the server it names.
  offline_.Queue("PEER", ORU("H3"));
  { std::ofstream(folder + Queued().back() + ".renamed") << std::string(5000, 'X') << "\n"; }
  Define(TPeer::AA);
  EXPECT_EQ(offline_.RelayQueued().Sent, 1u);
  ASSERT_EQ(listener_.Requests().size(), 1u);
  EXPECT_EQ(ControlID(listener_.Requests().back()), "H3");
}

TEST_F(OfflineTest, LeftoversNobodyHoldsAreRemoved) {
  offline_.Folder().Prepare();
  const std::string folder = offline_.Folder().Path();
  const std::string dead = folder + ".20260101000000000-0000001-000001-A.oru.tmp";
  const std::string busy = folder + ".20260101000000000-0000001-000002-B.oru.tmp";
  offlinetest::TTempFolder unused;
  { std::ofstream(dead) << "half"; }
  const int held = ::open(busy.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);  // a writer at work
  EXPECT_EQ(offline_.Folder().RemoveLeftovers(), 1u);
  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_TRUE(std::filesystem::exists(busy));
  ::close(held);
  EXPECT_EQ(offline_.Folder().RemoveLeftovers(), 1u);
  EXPECT_TRUE(offline_.Folder().Names("").empty());
}

TEST_F(OfflineTest, TwoRelayersOnOneFolderSendEachFileOnce) {
  Define(TPeer::AA);
  for (int i = 0; i < 30; ++i) offline_.Queue("PEER", ORU("T" + std::to_string(i)));
  TOfflineServer other(offline_.Folder().Path());
  TRelayCounts a, b;
  std::thread first([&] { a = offline_.RelayQueued(); });
  std::thread second([&] { b = other.RelayQueued(); });
  first.join();
  second.join();
  EXPECT_EQ(a.Sent + b.Sent, 30u);
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(listener_.Requests().size(), 30u);
}

TEST_F(OfflineTest, TheThreadRelaysInOrderOnceTheServerComesUp) {
  // Every server down: two results queued, each answered here.
  tsltest::TDownPort lateDown;
  const int port = lateDown.Port();
  DefineServer("LATE", port, {{"TIMEOUT", "2000"}});
  manager_->CloseAllConnections();
  offline_.EnableThread();
  EXPECT_FALSE(offline_.ThreadRunning());  // nothing waits yet
  for (const char* id : {"E1", "E2"}) {
    const std::string reply = Send("LATE", ORU(id));
    EXPECT_NE(reply.find(kNoProcessing), std::string::npos) << reply;
  }
  EXPECT_TRUE(offline_.ThreadRunning());
  EXPECT_EQ(Queued().size(), 2u);

  // The server comes up: both arrive in order within an interval or two.
  std::atomic<TPeer> answer{TPeer::AA};
  lateDown.Release();
  TMLLPListener late("LATE", [&](const std::string& request) { return Acknowledge(answer, request); }, port);
  ASSERT_TRUE(WaitUntil([&] { return Queued().empty(); }));
  const std::vector<std::string> requests = late.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], ORU("E1"));
  EXPECT_EQ(requests[1], ORU("E2"));

  // A server answering AE: the file is set aside, with a log line.
  answer = TPeer::AE;
  fakes::ClearJournal();
  const int down = tsltest::ClosedPort();
  DefineServer("GONE", down);
  manager_->CloseAllConnections();
  Send("GONE", ORU("E3"));
  DefineServer("GONE", late.Port());
  manager_->CloseAllConnections();
  ASSERT_TRUE(WaitUntil([&] { return Failed().size() == 1; }));
  EXPECT_TRUE(Queued().empty());
  bool logged = false;
  for (const std::string& entry : fakes::Journal()) logged = logged || entry.find("Offline message failed: ") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(OfflineTest, TheThreadRelaysAsATaskAndEndsWithTheThreadManagersClose) {
  Define(TPeer::Silent);
  DefineServer("PEER", listener_.Port(), {{"TIMEOUT", "60000"}});
  manager_->CloseAllConnections();
  offline_.Queue("PEER", ORU("C1"));
  Ref<IThreadManager> tasks = GetFramework()->GetThreadManager();
  const int32_t before = tasks->GetTaskCount();
  offline_.StartThread();
  ASSERT_TRUE(WaitUntil([&] { return listener_.Requests().size() == 1; }));
  EXPECT_EQ(tasks->GetTaskCount(), before + 1);  // waiting for the silent server
  // What the thread manager's close does once its wait is over.
  tasks->TerminateAll();
  CloseAllConnections();
  ASSERT_TRUE(WaitUntil([&] { return !offline_.ThreadRunning(); }, 3000));
  EXPECT_EQ(tasks->GetTaskCount(), before);
  EXPECT_EQ(Queued().size(), 1u);  // no reply: it goes again
}

}  // namespace
