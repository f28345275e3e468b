// A relayed message whose server answered with something that is not a
// usable reply (bytes the MLLP frame reader refuses, a reply over
// MAX_REPLY, an HTTP status outside 2xx, an unreadable HTTP response): the
// server has the message, so the relay sets it aside instead of sending it
// again at every round, and the files queued behind it still go.
#include <gtest/gtest.h>
#include <unistd.h>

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

const std::string kAck = "MSH|^~\\&|SERVER|HOSP|ZUDAZ|HOME|20260101||ACK|R1|P|2.4\rMSA|AA|M1\r";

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
      {"an unreadable HTTP response", "", "SMTP/1.0 220 hello\r\n\r\n", {{"PROTOCOL", "HTTP"}},
       "Invalid HTTP status line"},
  };
  TMLLPListener good("GOOD", [](const std::string&) { return TAnswer{MLLPFrame(kAck)}; });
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
  TMLLPListener good("GOOD", [](const std::string&) { return TAnswer{MLLPFrame(kAck)}; });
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

}  // namespace
