// MLLP sends: the frame on the wire, replies that come in pieces, malformed,
// oversized or not at all, the pool of idle connections, closing every
// connection (also through the thread manager), parallel sends, the monitor,
// and python3-hl7's MLLP server as the peer.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/threadmanager.h"
#include "platform/process.h"
#include "transport/tests/connection/fixture.h"
#include "transport/tests/connection/mllp_listener.h"

namespace {

using conntest::ConnectionTest;
using conntest::DefineServer;
using conntest::Raised;
using mllptest::TAnswer;
using mllptest::TMLLPListener;

const std::string kMessage = "MSH|^~\\&|ZUDAZ|HOME|LAB|HOSP|20260101120000||ADT^A01|MSG0001|P|2.4\rPID|1||12345\r";

TEST_F(ConnectionTest, TheRequestGoesOutAsOneFrameAndTheReplyTextComesBack) {
  std::string wire;
  TMLLPListener peer("P", [&](const std::string& request) {
    wire = request;
    return TAnswer{MLLPFrame("MSH|^~\\&|ACK\rMSA|AA|MSG0001\r")};
  });
  DefineServer("P", peer.Port());
  EXPECT_EQ(Send("P", kMessage), "MSH|^~\\&|ACK\rMSA|AA|MSG0001\r");
  EXPECT_EQ(wire, kMessage);
}

TEST_F(ConnectionTest, MalformedLateAndOversizedRepliesRaiseNamingTheServer) {
  struct Row {
    const char* name;
    TAnswer answer;
    conntest::TKeys keys;
    const char* error;  // "" for a reply that arrives whole
    bool badReply;      // a reply came, but one that cannot be used
  };
  const std::string reply = "MSA|AA|MSG0001\r";  // acknowledges kMessage
  const std::vector<Row> rows = {
      {"pieces", {MLLPFrame(reply), 1}, {}, "", false},
      {"before start", {"\r\n" + MLLPFrame(reply)}, {}, "reply does not begin with 0x0B", true},
      {"bad end", {std::string("\x0B") + reply + "\x1C\n"}, {}, "reply's 0x1C is not followed by 0x0D", true},
      {"oversized", {MLLPFrame(std::string(1000, 'x'))}, {{"MAX_REPLY", "100"}}, "reply is longer than 100 bytes",
       true},
      {"at the limit", {MLLPFrame(std::string(100, 'x'))}, {{"MAX_REPLY", "100"}}, "", false},
      {"silent", {"", 0, TAnswer::Silent}, {{"TIMEOUT", "200"}}, "no reply within 200 ms", false},
      {"slow drip", {MLLPFrame(std::string(400, 'x')), 1}, {{"TIMEOUT", "300"}}, "no reply within 300 ms", false},
      {"closed", {"", 0, TAnswer::Close}, {}, "connection closed without a reply", false},
      {"cut off", {std::string("\x0B") + reply, 0, TAnswer::Close}, {}, "connection closed before the end of the reply",
       false},
  };
  for (const Row& row : rows) {
    TMLLPListener peer("P", [&](const std::string&) { return row.answer; });
    DefineServer("P", peer.Port(), row.keys);
    manager_->CloseAllConnections();
    std::string got;
    auto [cls, message] = Raised([&] { got = Send("P", kMessage); });
    if (*row.error) {
      EXPECT_EQ(cls, row.badReply ? "EHL7BadReply" : "EHL7NetworkError") << row.name;
      EXPECT_EQ(message, "MLLP server 127.0.0.1:" + std::to_string(peer.Port()) + ": " + row.error) << row.name;
    } else {
      EXPECT_EQ(cls, "") << row.name << ": " << message;
      EXPECT_EQ(got, row.answer.bytes.substr(1, row.answer.bytes.size() - 3)) << row.name;
    }
    EXPECT_EQ(Manager().IdleConnections("P"), *row.error ? 0u : 1u) << row.name;
  }
}

TEST_F(ConnectionTest, IdleConnectionsAreReusedAndOnesClosedByTheServerReplaced) {
  TMLLPListener peer("P");
  DefineServer("P", peer.Port());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Send("P", "m" + std::to_string(i)), "P|m" + std::to_string(i));
  EXPECT_EQ(peer.Connections(), 1);
  EXPECT_EQ(Manager().IdleConnections("p"), 1u);

  peer.CloseConnections();
  // The pooled connection is found closed before anything is written to it.
  for (int i = 0; i < 50 && peer.Connections() == 1; ++i) {
    EXPECT_EQ(Send("P", "again"), "P|again");
    if (peer.Connections() == 1) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(peer.Connections(), 2);
  EXPECT_EQ(peer.Requests().back(), "again");

  // Bytes after a reply make the connection unfit for the next one.
  TMLLPListener chatty("C", [](const std::string&) { return TAnswer{MLLPFrame("one") + MLLPFrame("two")}; });
  DefineServer("C", chatty.Port());
  EXPECT_EQ(Send("C", "x"), "one");
  EXPECT_EQ(Manager().IdleConnections("C"), 0u);
}

// A reply that acknowledges another message than the one sent shows a
// connection out of step with its requests: it is closed instead of kept.
// Naming a message the connection carried before (a late answer to it), the
// reply is none to this one, and the send raises as when no reply came;
// naming one it never carried, it is the server's answer, however named.
TEST_F(ConnectionTest, AReplyAcknowledgingAnotherMessageClosesItsConnectionAndALateOneIsNoReply) {
  struct Row {
    const char* name;
    std::string request;
    std::string reply;
    size_t kept;
    bool late;  // raised, naming both control ids
  };
  const std::vector<Row> rows = {
      {"its own acknowledgement", kMessage, "MSH|^~\\&|ACK\rMSA|AA|MSG0001\r", 1, false},
      {"a late one of the message before", kMessage, "MSH|^~\\&|ACK\rMSA|AA|MSG0000\r", 0, true},
      {"a late refusal of the message before", kMessage, "MSH|^~\\&|ACK\rMSA|AE|MSG0000\r", 0, true},
      {"a message the connection never carried", kMessage, "MSH|^~\\&|ACK\rMSA|AA|MSG9999\r", 0, false},
      {"one of a batch's messages", "BHS|^~\\&\r" + kMessage + "MSH|^~\\&|A|B|C|D|1||ADT^A01|MSG0002|P|2.4\rBTS|2\r",
       "MSH|^~\\&|ACK\rMSA|AA|MSG0002\r", 1, false},
      {"another separator", "MSH#^~\\&#A#B#C#D#1##ADT^A01#X9#P#2.4\r", "MSH#^~\\&#ACK\rMSA#AA#X9\r", 1, false},
      {"no acknowledgement", kMessage, "MSH|^~\\&|ACK\r", 1, false},
      {"a request naming no message", "PID|1\r", "MSH|^~\\&|ACK\rMSA|AA|MSG0000\r", 1, false},
  };
  const std::string before = "MSH|^~\\&|ZUDAZ|HOME|LAB|HOSP|20260101120000||ADT^A01|MSG0000|P|2.4\rPID|1\r";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::atomic<int> seen{0};
    TMLLPListener peer("P", [&](const std::string&) {
      return TAnswer{MLLPFrame(seen++ == 0 ? "MSH|^~\\&|ACK\rMSA|AA|MSG0000\r" : row.reply)};
    });
    DefineServer("P", peer.Port());
    manager_->CloseAllConnections();
    ASSERT_EQ(Send("P", before), "MSH|^~\\&|ACK\rMSA|AA|MSG0000\r");
    std::string got;
    auto [cls, message] = Raised([&] { got = Send("P", row.request); });
    EXPECT_EQ(peer.Connections(), 1) << "the message before went on another connection";
    if (row.late) {
      EXPECT_EQ(cls, "EHL7NetworkError");
      EXPECT_EQ(message, "P (127.0.0.1:" + std::to_string(peer.Port()) +
                             "): The reply acknowledges message \"MSG0000\", not \"MSG0001\"");
      EXPECT_EQ(got, "");
    } else {
      EXPECT_EQ(cls, "") << message;
      EXPECT_EQ(got, row.reply);
    }
    EXPECT_EQ(Manager().IdleConnections("P"), row.kept);
    EXPECT_EQ(peer.Requests().size(), 2u) << "sent again after a reply that was not its own";
  }
}

// The acknowledgement of an earlier message, read on a kept connection, is
// not the answer to the message just sent: the caller must not get it as
// its reply (here the server refuses D2 right behind the late "AA" for D1).
TEST_F(ConnectionTest, ADirectSendIsNotAnsweredByAnotherMessagesAcknowledgement) {
  const auto message = [](const std::string& id) { return "MSH|^~\\&|A|B|C|D|1||ORU^R01|" + id + "|P|2.4\rPID|1\r"; };
  const auto ack = [](const std::string& id, const std::string& code) {
    return "MSH|^~\\&|C|D|A|B|2||ACK|R" + id + "|P|2.4\rMSA|" + code + "|" + id + "\r";
  };
  std::atomic<int> seen{0};
  TMLLPListener server("DUPLEX", [&](const std::string& request) {
    const std::string id = ControlIds(request).front();
    if (++seen == 1) return TAnswer{MLLPFrame(ack(id, "CA"))};
    return TAnswer{MLLPFrame(ack("D1", "AA")) + MLLPFrame(ack(id, "AE"))};
  });
  DefineServer("DUPLEX", server.Port(), {{"TIMEOUT", "1000"}});
  EXPECT_EQ(Send("DUPLEX", message("D1"), 1), ack("D1", "CA"));
  EXPECT_EQ(Manager().IdleConnections("DUPLEX"), 1u);

  std::string reply;
  const auto raised = Raised([&] { reply = Send("DUPLEX", message("D2"), 1); });
  EXPECT_EQ(reply, "") << "D2's send was answered with the acknowledgement of D1";
  EXPECT_EQ(raised.first, "EHL7NetworkError");
  EXPECT_NE(raised.second.find("acknowledges message \"D1\", not \"D2\""), std::string::npos) << raised.second;
  EXPECT_EQ(Manager().IdleConnections("DUPLEX"), 0u);
}

TEST_F(ConnectionTest, ClosingAllConnectionsEmptiesThePoolAndForgetsTheDefinitions) {
  TMLLPListener first("FIRST"), second("SECOND");
  DefineServer("P", first.Port());
  EXPECT_EQ(Send("P", "x"), "FIRST|x");
  DefineServer("P", second.Port());
  EXPECT_EQ(Send("P", "x"), "FIRST|x");  // the definition read stays
  EXPECT_EQ(Manager().IdleConnections("P"), 1u);

  CloseAllConnections();  // the thread manager's call, through the transport's hook
  EXPECT_EQ(Manager().IdleConnections("P"), 0u);
  EXPECT_EQ(Send("P", "x"), "SECOND|x");
}

TEST_F(ConnectionTest, ClosingAllConnectionsEndsASendWaitingForItsReply) {
  TMLLPListener silent("S", [](const std::string&) { return TAnswer{"", 0, TAnswer::Silent}; });
  DefineServer("S", silent.Port(), {{"TIMEOUT", "60000"}});
  std::pair<std::string, std::string> raised;
  std::thread sender([&] { raised = Raised([&] { Send("S", "x"); }); });
  while (silent.Requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  manager_->CloseAllConnections();
  sender.join();
  EXPECT_EQ(raised.first, "EHL7NetworkError");
  EXPECT_NE(raised.second.find("closed"), std::string::npos) << raised.second;
}

TEST_F(ConnectionTest, SendsToDifferentServersRunInParallel) {
  // Each server answers only once the other has its request too: sends one
  // after the other would leave the first waiting, and it would answer "alone".
  std::mutex lock;
  std::condition_variable changed;
  int arrived = 0;
  auto meet = [&](const std::string& name) {
    return [&, name](const std::string&) {
      std::unique_lock<std::mutex> g(lock);
      ++arrived;
      changed.notify_all();
      const bool met = changed.wait_for(g, std::chrono::seconds(5), [&] { return arrived >= 2; });
      return TAnswer{MLLPFrame(name + (met ? " met" : " alone"))};
    };
  };
  TMLLPListener one("ONE", meet("ONE")), two("TWO", meet("TWO"));
  DefineServer("ONE", one.Port());
  DefineServer("TWO", two.Port());
  std::string replyOne, replyTwo;
  std::thread first([&] { replyOne = Send("ONE", "x"); });
  std::thread second([&] { replyTwo = Send("TWO", "x"); });
  first.join();
  second.join();
  EXPECT_EQ(replyOne, "ONE met");
  EXPECT_EQ(replyTwo, "TWO met");
}

TEST_F(ConnectionTest, TheMonitorRecordsEachMessageWithItsReplyOrError) {
  TMLLPListener peer("P");
  TMLLPListener closing("C", [](const std::string&) { return TAnswer{"", 0, TAnswer::Close}; });
  DefineServer("P", peer.Port());
  DefineServer("C", closing.Port());
  Ref<IHL7Monitor> monitor = GetHL7Monitor();
  Send("P", "quiet");
  EXPECT_EQ(monitor->GetCount(), 0);

  monitor->SetEnabled(true);
  Send("P", kMessage);
  ASSERT_EQ(monitor->GetCount(), 1);
  EXPECT_EQ(monitor->GetMessageSet(0)->GetMessage(), kMessage);
  EXPECT_EQ(monitor->GetMessageSet(0)->GetResponse(), "P|" + kMessage);

  Raised([&] { Send("C", "lost"); });
  ASSERT_EQ(monitor->GetCount(), 2);
  EXPECT_EQ(monitor->GetMessageSet(1)->GetMessage(), "lost");
  const std::string response = monitor->GetMessageSet(1)->GetResponse();
  EXPECT_EQ(response.rfind("Exception Raised\r\nException Classname:   EHL7NetworkError\r\n", 0), 0u) << response;
}

// python3-hl7's MLLP server, started on a port it chooses and ended here.
class TPythonPeer {
 public:
  TPythonPeer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    TProcessOptions options;
    options.outputFd = fds[1];
    child_ = std::make_unique<TChildProcess>(python, std::vector<std::string>{ZUDAZ_MLLP_PEER}, options);
    close(fds[1]);
    std::string line;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
    close(fds[0]);
    port_ = std::atoi(line.c_str());
  }
  ~TPythonPeer() {
    if (!child_) return;
    kill(child_->Pid(), SIGTERM);
    child_->Wait(5000);
  }
  int Port() const { return port_; }

 private:
  std::unique_ptr<TChildProcess> child_;
  int port_ = 0;
};

TEST_F(ConnectionTest, PythonHL7sServerAcknowledgesEachMessage) {
  TPythonPeer peer;
  ASSERT_GT(peer.Port(), 0) << "python3-hl7's MLLP server did not start (scripts/install-deps installs python3-hl7)";
  DefineServer("PEER", peer.Port());
  for (const std::string id : {"MSG0001", "MSG0002"}) {
    std::string message = kMessage;
    message.replace(message.find("MSG0001"), 7, id);
    const std::string ack = Send("PEER", message);
    EXPECT_EQ(ack.rfind("MSH|^~\\&|LAB|HOSP|ZUDAZ|HOME|", 0), 0u) << ack;
    EXPECT_NE(ack.find("\rMSA|AA|" + id), std::string::npos) << ack;
  }
  EXPECT_EQ(Manager().IdleConnections("PEER"), 1u);
}

}  // namespace
