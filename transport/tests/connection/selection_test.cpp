// Which server a send reaches: the group's members in order with the active
// one kept, MASTER and SECOND for modes 2 and 3, a member that says it did
// not act on the request passed over, and the errors when none can be
// reached.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "transport/tests/connection/fixture.h"
#include "transport/tests/connection/mllp_listener.h"

namespace {

using conntest::ConnectionTest;
using conntest::DefineGroup;
using conntest::DefineServer;
using conntest::Raised;
using mllptest::TAnswer;
using mllptest::TMLLPListener;
using tsltest::Step;
using tsltest::TestServer;

class SelectionTest : public ConnectionTest {
 protected:
  // Defines A, B, M and S, each at its listener when up names it, else at a
  // port nobody listens on, and the group SITE of members A, B.
  void Define(const std::string& up) {
    for (TMLLPListener* l : {&a_, &b_, &m_, &s_})
      DefineServer(l->Name(), up.find(l->Name()) != std::string::npos ? l->Port() : closed_);
    DefineGroup("SITE", {{"MEMBERS", "A, B"}, {"MASTER", "M"}, {"SECOND", "S"}});
    manager_->CloseAllConnections();
  }
  // The name of the listener that answered, or the class and message raised.
  std::string Reached(uint8_t mode) {
    std::string reply;
    auto [cls, message] = Raised([&] { reply = Send("site", "MSH|^~\\&|", mode); });
    if (!cls.empty()) return cls + ": " + message;
    return reply.substr(0, reply.find('|'));
  }

  TMLLPListener a_{"A"}, b_{"B"}, m_{"M"}, s_{"S"};
  int closed_ = tsltest::ClosedPort();
};

TEST_F(SelectionTest, ModesPickTheServerThatCanBeReached) {
  struct Row {
    const char* up;
    int mode;
    const char* reached;
  };
  const std::string none = "EHL7ServerNotAccessible: No server of site can be reached";
  const std::string write = "EHL7ServerNotAccessible: Server connection failed (Write)";
  const std::vector<Row> rows = {
      {"ABMS", 0, "A"}, {"ABMS", 1, "A"}, {"ABMS", 2, "M"}, {"ABMS", 3, "S"}, {"ABMS", 7, "A"},
      {"BMS", 0, "B"},  {"BMS", 1, "B"},  {"BMS", 2, "M"},  {"BMS", 3, "S"},  {"BMS", 7, "B"},
      {"AB", 2, "A"},   {"AB", 3, "A"},   {"B", 2, "B"},    {"B", 3, "B"},    {"MS", 2, "M"},
      {"MS", 3, "S"},   {"MS", 7, ""},    {"", 2, ""},      {"", 3, ""},      {"AM", 3, "A"},
  };
  for (const Row& row : rows) {
    Define(row.up);
    const std::string got = Reached(static_cast<uint8_t>(row.mode));
    if (*row.reached) {
      EXPECT_EQ(got, row.reached) << "up " << row.up << ", mode " << row.mode;
    } else {
      EXPECT_EQ(got.substr(0, none.size()), none) << "up " << row.up << ", mode " << row.mode;
    }
  }
  Define("MS");
  EXPECT_EQ(Reached(1), write);
  Define("");
  EXPECT_EQ(Reached(1), write);
}

TEST_F(SelectionTest, TheActiveServerIsKeptUntilItFails) {
  // A is down at first: B becomes the active server.
  tsltest::TDownPort downA;
  const int portA = downA.Port();
  std::atomic<bool> failB{false};
  TMLLPListener b("B", [&](const std::string& request) {
    return failB ? TAnswer{"", 0, TAnswer::Close} : TAnswer{MLLPFrame("B|" + request)};
  });
  DefineServer("A", portA);
  DefineServer("B", b.Port());
  DefineGroup("SITE", {{"MEMBERS", "A,B"}});
  EXPECT_EQ(Reached(0), "B");

  // A comes up; B stays active...
  downA.Release();
  TMLLPListener a("A", {}, portA);
  EXPECT_EQ(Reached(0), "B");
  EXPECT_EQ(Reached(7), "B");

  // ...until a send to it fails after the request went out: that raises
  // (the request is never sent twice), and the next send starts again from
  // the first member.
  failB = true;
  const std::string failed = Reached(0);
  EXPECT_EQ(failed.substr(0, failed.find(':')), "EHL7NetworkError") << failed;
  EXPECT_EQ(b.Requests().size(), 4u);
  EXPECT_TRUE(a.Requests().empty());
  EXPECT_EQ(Reached(0), "A");
}

TEST_F(SelectionTest, NamesFindGroupsAndServers) {
  Define("ABMS");
  conntest::SetDefault("Site");
  EXPECT_EQ(Send("", "x").substr(0, 2), "A|");
  EXPECT_EQ(Send("default", "x").substr(0, 2), "A|");
  EXPECT_EQ(Send("M", "x").substr(0, 2), "M|");  // a server alone is a group of one
  EXPECT_EQ(Send("s", "x", 2).substr(0, 2), "S|");
  EXPECT_EQ(Manager().GetConnection("SITE")->GetServerKeyName(), "");
}

std::string Status(int code, const std::string& text) {
  return "HTTP/1.1 " + std::to_string(code) + " " + text + "\r\nContent-Length: 0\r\n\r\n";
}

std::string Message(const std::string& id) { return "MSH|^~\\&|A|B|C|D|1||ORU^R01|" + id + "|P|2.4\rPID|1\r"; }
std::string Ack(const std::string& id) { return "MSH|^~\\&|C|D|A|B|2||ACK|R" + id + "|P|2.4\rMSA|AA|" + id + "\r"; }

// A status that says the server did not act on the request (in maintenance
// or over its load, too many requests) leaves nothing to deliver twice: the
// group's next server takes the message; with none left, mode 0 hands it to
// the offline queue and mode 1 raises that status, as for a server that
// cannot be reached.
TEST_F(ConnectionTest, AStatusSayingTheServerDidNotActMovesOnToTheNextServerAndTheQueue) {
  struct Row {
    int code;
    const char* text;
  };
  const std::vector<Row> rows = {{503, "Service Unavailable"}, {429, "Too Many Requests"}, {408, "Request Timeout"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    TestServer web({Step{Status(row.code, row.text), Step::Close}});
    TMLLPListener other("OTHER", [](const std::string& request) {
      return TAnswer{MLLPFrame(Ack(ControlIds(request).front()))};
    });
    DefineServer("WEB", web.Port(), {{"PROTOCOL", "HTTP"}});
    DefineServer("OTHER", other.Port());
    DefineGroup("SITE", {{"MEMBERS", "WEB, OTHER"}});
    manager_->CloseAllConnections();

    // The group: WEB answers the status, OTHER is up.
    std::string reply;
    auto raised = Raised([&] { reply = Send("SITE", Message("G1")); });
    EXPECT_EQ(raised.first, "") << "the group's other server was not tried: " << raised.second;
    EXPECT_EQ(other.Requests().size(), 1u);
    EXPECT_EQ(reply, Ack("G1"));
    EXPECT_EQ(web.Requests().size(), 1u);

    // WEB alone in mode 0: the offline queue is the last resort.
    std::vector<std::string> handedOver;
    SetOfflineHandOver([&](const std::string& group, const std::string& text, std::string& answer) {
      handedOver.push_back(group + ":" + ControlIds(text).front());
      answer = Ack(ControlIds(text).front());
    });
    manager_->CloseAllConnections();
    raised = Raised([&] { reply = Send("WEB", Message("W1")); });
    EXPECT_EQ(raised.first, "") << "a mode-0 send was neither sent nor queued: " << raised.second;
    EXPECT_EQ(handedOver, std::vector<std::string>{"WEB:W1"});
    EXPECT_EQ(reply, Ack("W1"));

    // Mode 1 has no last resort: the server's status is what is raised.
    raised = Raised([&] { Send("WEB", Message("W2"), 1); });
    SetOfflineHandOver({});
    EXPECT_EQ(raised.first, "EHL7NotActedOn");
    EXPECT_NE(raised.second.find(std::to_string(row.code) + " " + row.text), std::string::npos) << raised.second;
    EXPECT_EQ(handedOver.size(), 1u);
  }
}

}  // namespace
