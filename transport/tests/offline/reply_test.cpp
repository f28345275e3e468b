// A relayed message whose server answered with something that is not a
// usable reply (bytes the MLLP frame reader refuses, a reply over
// MAX_REPLY, an HTTP status refusing it, an unreadable HTTP response): the
// server has the message, so the relay sets it aside instead of sending it
// again at every round, and the files queued behind it still go. An answer
// that is none to this message (an HTTP status saying "try later" or
// refusing the address, the acknowledgement of another message) leaves it
// queued like no reply at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/tests/fakes.h"
#include "framework/net/tests/tsl_test_server.h"
#include "transport/connectionmanager.h"
#include "transport/offlineserver.h"
#include "transport/tests/connection/fixture.h"
#include "transport/tests/connection/mllp_listener.h"
#include "transport/tests/offline/fixture.h"

namespace {

using mllptest::TAnswer;
using mllptest::TMLLPListener;

// The control id of the HL7 message in a request (MSH-10), also behind HTTP headers.
std::string ControlID(const std::string& request) {
  size_t at = request.find("MSH|");
  for (int bar = 0; bar < 9 && at != std::string::npos; ++bar) at = request.find('|', at + 1);
  if (at == std::string::npos) return {};
  return request.substr(at + 1, request.find('|', at + 1) - at - 1);
}

// The acknowledgement of the message whose control id is id.
std::string Ack(const std::string& id, const std::string& code = "AA") {
  return "MSH|^~\\&|SERVER|HOSP|ZUDAZ|HOME|20260101||ACK|R" + id + "|P|2.4\rMSA|" + code + "|" + id + "\r";
}

const std::string kAck = Ack("M1");

class OfflineReplyTest : public conntest::ConnectionTest {
 protected:
  void TearDown() override {
    offline_.StopThread();
    ConnectionTest::TearDown();
  }
  void Empty() {
    for (const std::string& name : offline_.Folder().Names(""))
      ::unlink((offline_.Folder().Path() + name).c_str());
  }
  // The HTTP server WEB: the status (with its header lines) while refusing()
  // says so, else the acknowledgement of each message.
  std::unique_ptr<tsltest::TestServer> ServeWeb(const std::string& status, std::function<bool()> refusing) {
    auto web = std::make_unique<tsltest::TestServer>([status, refusing](tsltest::TestConn& c) {
      const std::string request = c.ReadRequest();
      if (request.empty()) return;
      if (refusing()) {
        c.Send("HTTP/1.1 " + status + "Content-Length: 0\r\n\r\n");
      } else {
        const std::string ack = Ack(ControlID(request));
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(ack.size()) + "\r\n\r\n" + ack);
      }
    });
    // The server answers at once: the time-out only ends a round that hangs.
    conntest::DefineServer("WEB", web->Port(), {{"PROTOCOL", "HTTP"}, {"TIMEOUT", "30000"}});
    manager_->CloseAllConnections();
    return web;
  }
  offlinetest::TTempFolder temp_;
  TOfflineServer offline_{temp_.Path() + "OUT_QUEUE/"};
};

TEST_F(OfflineReplyTest, AnAnswerThatIsNoUsableReplyIsSetAsideAndTheRoundGoesOn) {
  struct Row {
    const char* what;
    std::string mllpReply;  // empty: an HTTP server answering httpReply
    std::string httpReply;
    conntest::TKeys keys;
    const char* reason;  // in the log line
  };
  const std::vector<Row> rows = {
      {"a byte before the start block", "\r" + MLLPFrame(kAck), "", {}, "reply does not begin with 0x0B"},
      {"an end block without its carriage return", std::string("\x0b") + kAck + "\x1c\n", "", {},
       "reply's 0x1C is not followed by 0x0D"},
      {"a reply over MAX_REPLY", MLLPFrame(kAck + std::string(200, 'x')), "", {{"MAX_REPLY", "64"}},
       "reply is longer than 64 bytes"},
      {"HTTP 400", "", "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n", {{"PROTOCOL", "HTTP"}},
       "400 Bad Request"},
      {"HTTP 500", "", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n", {{"PROTOCOL", "HTTP"}},
       "500 Internal Server Error"},
      {"an HTTP reply over MAX_REPLY", "", "HTTP/1.1 200 OK\r\nContent-Length: 300\r\n\r\n" + std::string(300, 'x'),
       {{"PROTOCOL", "HTTP"}, {"MAX_REPLY", "64"}}, "is longer than 64 bytes"},
      {"an acceptance that names no message", MLLPFrame(Ack("")), "", {}, "acknowledgement names no message"},
      {"an unreadable HTTP response", "", "SMTP/1.0 220 hello\r\n\r\n", {{"PROTOCOL", "HTTP"}},
       "Invalid HTTP status line"},
  };
  TMLLPListener good("GOOD", [](const std::string& request) { return TAnswer{MLLPFrame(Ack(ControlID(request)))}; });
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Empty();
    fakes::ClearJournal();
    TMLLPListener mllp("BAD", [&](const std::string&) { return TAnswer{row.mllpReply}; });
    tsltest::TestServer http({tsltest::Step{row.httpReply, tsltest::Step::Close}});
    conntest::TKeys keys = row.keys;
    keys["TIMEOUT"] = "1000";
    conntest::DefineServer("BAD", row.mllpReply.empty() ? http.Port() : mllp.Port(), keys);
    conntest::DefineServer("GOOD", good.Port(), {{"TIMEOUT", "1000"}});
    manager_->CloseAllConnections();
    const size_t goodBefore = good.Requests().size();
    ++n;
    offline_.Queue("BAD", offlinetest::ORU("B" + std::to_string(n)));
    offline_.Queue("GOOD", offlinetest::ORU("G" + std::to_string(n)));
    const TRelayCounts first = offline_.RelayQueued();
    EXPECT_EQ(first.Failed, 1u);
    EXPECT_EQ(first.Sent, 1u) << "the file queued behind it waited";
    EXPECT_EQ(first.Left, 0u);
    for (int round = 0; round < 2; ++round) offline_.RelayQueued();
    const size_t badGot = row.mllpReply.empty() ? http.Requests().size() : mllp.Requests().size();
    EXPECT_EQ(badGot, 1u) << "the answering server got the message once per round";
    EXPECT_EQ(good.Requests().size(), goodBefore + 1);
    EXPECT_TRUE(offline_.Folder().Names(kOfflineExtension).empty());
    EXPECT_EQ(offline_.Folder().Names(kQueueFailedSuffix).size(), 1u);
    // One line names the file set aside, the server it was for and why.
    size_t lines = 0;
    for (const std::string& entry : fakes::Journal()) {
      if (entry.find("Log 1 Offline message failed: ") != 0) continue;
      ++lines;
      EXPECT_NE(entry.find("To BAD: "), std::string::npos) << entry;
      EXPECT_NE(entry.find(row.reason), std::string::npos) << entry;
    }
    EXPECT_EQ(lines, 1u);
  }
}

TEST_F(OfflineReplyTest, NoReplyAtAllLeavesTheMessageQueuedAndTheRoundEnds) {
  struct Row {
    const char* what;
    TAnswer answer;
  };
  const std::vector<Row> rows = {
      {"a time-out", {"", 0, TAnswer::Silent}},
      {"closed without a reply", {"", 0, TAnswer::Close}},
      {"cut off inside the reply", {std::string("\x0b") + kAck, 0, TAnswer::Close}},
  };
  TMLLPListener good("GOOD", [](const std::string& request) { return TAnswer{MLLPFrame(Ack(ControlID(request)))}; });
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Empty();
    TMLLPListener quiet("QUIET", [&](const std::string&) { return row.answer; });
    conntest::DefineServer("QUIET", quiet.Port(), {{"TIMEOUT", "300"}});
    conntest::DefineServer("GOOD", good.Port());
    manager_->CloseAllConnections();
    const size_t goodBefore = good.Requests().size();
    offline_.Queue("QUIET", offlinetest::ORU("Q1"));
    offline_.Queue("GOOD", offlinetest::ORU("Q2"));
    const TRelayCounts counts = offline_.RelayQueued();
    EXPECT_EQ(counts.Left, 1u);
    EXPECT_EQ(counts.Sent + counts.Failed, 0u);
    // The server may or may not have it: it goes again, the rest wait behind it.
    EXPECT_EQ(offline_.Folder().Names(kOfflineExtension).size(), 2u);
    EXPECT_TRUE(offline_.Folder().Names(kQueueFailedSuffix).empty());
    EXPECT_EQ(good.Requests().size(), goodBefore);
  }
}

// Statuses that say the request was not acted on and may be sent again (a
// gateway in front of the server that cannot reach it, a server in
// maintenance or over its load, a proxy's own 5xx): the message stays
// queued, the round ends as after a time-out, and the messages go once the
// server takes them again.
TEST_F(OfflineReplyTest, AStatusThatSaysTryLaterLeavesTheMessagesQueuedUntilTheServerTakesThem) {
  const std::vector<std::string> statuses = {"408 Request Timeout", "429 Too Many Requests", "502 Bad Gateway",
                                             "503 Service Unavailable", "504 Gateway Timeout",
                                             "507 Insufficient Storage", "509 Bandwidth Limit Exceeded",
                                             "520 Unknown Error"};
  int n = 0;
  for (const std::string& status : statuses) {
    SCOPED_TRACE(status);
    Empty();
    fakes::ClearJournal();
    // The status twice, then the acknowledgement of each message.
    std::atomic<int> answered{0};
    const auto web = ServeWeb(status + "\r\nRetry-After: 1\r\n", [&] { return answered++ < 2; });
    ++n;
    offline_.Queue("WEB", offlinetest::ORU("W" + std::to_string(n) + "a"));
    offline_.Queue("WEB", offlinetest::ORU("W" + std::to_string(n) + "b"));
    for (int round = 0; round < 2; ++round) {
      const TRelayCounts counts = offline_.RelayQueued();
      EXPECT_EQ(counts.Failed, 0u) << "a message the server did not take was set aside";
      EXPECT_EQ(counts.Sent, 0u);
      EXPECT_EQ(counts.Left, 1u) << "the round went on past a server that said to try later";
      EXPECT_EQ(offline_.Folder().Names(kOfflineExtension).size(), 2u);
    }
    EXPECT_EQ(web->Requests().size(), 2u);
    // Each round's line says what the server answered.
    size_t lines = 0;
    for (const std::string& entry : fakes::Journal())
      if (entry.find("Offline message not relayed yet: ") != std::string::npos) {
        ++lines;
        EXPECT_NE(entry.find(status), std::string::npos) << entry;
      }
    EXPECT_EQ(lines, 2u);

    const TRelayCounts back = offline_.RelayQueued();
    EXPECT_EQ(back.Sent, 2u);
    EXPECT_TRUE(offline_.Folder().Names(kOfflineExtension).empty());
    EXPECT_TRUE(offline_.Folder().Names(kQueueFailedSuffix).empty());
  }
}

// An answer that refuses the address, not the message (a path the server
// does not know, an address that moved, credentials it wants, a network
// gateway that wants a log-in first): every message of the queue would get
// it whatever it holds, so they stay queued, in their order, as for a
// server that cannot be reached, and go once the definition or the network
// is mended.
TEST_F(OfflineReplyTest, AnAnswerRefusingTheAddressLeavesTheQueueToGoOnceMended) {
  const std::vector<std::string> statuses = {
      "404 Not Found\r\n",
      "301 Moved Permanently\r\nLocation: https://127.0.0.1/hl7/\r\n",
      "308 Permanent Redirect\r\nLocation: http://127.0.0.1/v2/\r\n",
      "401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"hl7\"\r\n",
      "511 Network Authentication Required\r\n",
  };
  int n = 0;
  for (const std::string& status : statuses) {
    const std::string line = status.substr(0, status.find('\r'));
    SCOPED_TRACE(line);
    Empty();
    fakes::ClearJournal();
    // The status until the test mends the server, then the acknowledgement
    // of each message.
    std::atomic<bool> mended{false};
    const auto web = ServeWeb(status, [&] { return !mended; });
    ++n;
    const std::string first = offline_.Queue("WEB", offlinetest::ORU("A" + std::to_string(n) + "a"));
    offline_.Queue("WEB", offlinetest::ORU("A" + std::to_string(n) + "b"));

    const TRelayCounts counts = offline_.RelayQueued();
    EXPECT_EQ(counts.Failed, 0u) << "messages the server never looked at were set aside";
    EXPECT_EQ(counts.Left, 1u) << "the round went on to a message that gets the same answer";
    EXPECT_TRUE(offline_.Folder().Names(kQueueFailedSuffix).empty()) << "set aside as failed, never to be sent again";
    EXPECT_EQ(offline_.Folder().Names(kOfflineExtension).size(), 2u);
    EXPECT_EQ(web->Requests().size(), 1u);
    size_t lines = 0;
    for (const std::string& entry : fakes::Journal())
      if (entry.find("Log 1 Offline message not relayed yet: " + first) == 0) {
        ++lines;
        EXPECT_NE(entry.find("To WEB: "), std::string::npos) << entry;
        EXPECT_NE(entry.find(line), std::string::npos) << entry;
      }
    EXPECT_EQ(lines, 1u);

    mended = true;
    EXPECT_EQ(offline_.RelayQueued().Sent, 2u) << "not delivered once the server was mended";
    EXPECT_TRUE(offline_.Folder().Names(kOfflineExtension).empty());
  }
}

// A reply is the message's only when it acknowledges that message (MSA-2 is
// its MSH-10): a late acknowledgement of the message before, read from the
// kept connection, neither deletes the next message nor sets it aside.
TEST_F(OfflineReplyTest, AnAcknowledgementOfAnotherMessageLeavesTheMessageQueued) {
  struct Row {
    const char* what;
    std::string late;  // what the server sends for D1 when D2 arrives, ahead of D2's own answer
    bool inOneWrite;   // D2's answer right behind it, else only on the next connection
  };
  const std::vector<Row> rows = {
      {"a late acceptance of the message before", Ack("D1"), true},
      {"a late refusal of the message before", Ack("D1", "AE"), true},
      {"the late acknowledgement alone", Ack("D1"), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Empty();
    fakes::ClearJournal();
    // D1 is answered at once with a commit acknowledgement; D2, on that
    // connection, first gets the late answer for D1.
    std::atomic<int> seen{0};
    TMLLPListener server("DUPLEX", [&](const std::string& request) {
      const std::string id = ControlID(request);
      const int count = ++seen;
      if (id == "D1") return TAnswer{MLLPFrame(Ack("D1", "CA"))};
      if (count == 2) return TAnswer{MLLPFrame(row.late) + (row.inOneWrite ? MLLPFrame(Ack(id, "AE")) : "")};
      return TAnswer{MLLPFrame(Ack(id))};
    });
    conntest::DefineServer("DUPLEX", server.Port(), {{"TIMEOUT", "1000"}});
    manager_->CloseAllConnections();
    offline_.Queue("DUPLEX", offlinetest::ORU("D1"));
    const std::string second = offline_.Queue("DUPLEX", offlinetest::ORU("D2"));

    const TRelayCounts first = offline_.RelayQueued();
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(first.Sent, 1u) << "D2 was taken as delivered on the acknowledgement of D1";
    EXPECT_EQ(first.Failed, 0u) << "D2 was set aside on an answer that was not its own";
    EXPECT_EQ(offline_.Folder().Names(kOfflineExtension), std::vector<std::string>{second});
    size_t lines = 0;
    for (const std::string& entry : fakes::Journal())
      if (entry.find("Offline message not relayed yet: " + second) != std::string::npos) {
        ++lines;
        EXPECT_NE(entry.find("acknowledges message \"D1\", not \"D2\""), std::string::npos) << entry;
      }
    EXPECT_EQ(lines, 1u);
    // The connection out of step is not used again: D2 goes on a new one
    // and gets its own answer.
    const TRelayCounts next = offline_.RelayQueued();
    EXPECT_EQ(next.Sent, 1u);
    EXPECT_EQ(server.Connections(), 2);
    EXPECT_TRUE(offline_.Folder().Names(kOfflineExtension).empty());
    EXPECT_TRUE(offline_.Folder().Names(kQueueFailedSuffix).empty());
  }
}

}  // namespace
