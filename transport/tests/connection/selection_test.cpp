// Which server a send reaches: the group's members in order with the active
// one kept, MASTER and SECOND for modes 2 and 3, and the errors when none
// can be reached.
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

}  // namespace
