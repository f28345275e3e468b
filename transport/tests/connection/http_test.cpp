// HTTP and HTTPS sends: the request on the wire, the kept connection, the
// administration query and its empty-body text, replies the manager
// refuses, and certificates it does not trust.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "transport/tests/connection/fixture.h"

namespace {

using conntest::ConnectionTest;
using conntest::DefineServer;
using conntest::Raised;
using tsltest::Step;
using tsltest::TestServer;

// Content-Length is taken from the body, so the client can tell where the reply ends even when the
// step keeps the connection open; Ok("one") announces 3 bytes.
std::string Ok(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The request's head (up to the empty line) and its body.
std::pair<std::string, std::string> Split(const std::string& request) {
  // The request must hold the empty line, since both parts are cut relative to it.
  const size_t end = request.find("\r\n\r\n");
  // The cut at end + 2 leaves the last header its own CRLF, so a search for "\r\n" + header +
  // "\r\n" finds that one too.
  return {request.substr(0, end + 2), request.substr(end + 4)};
}

TEST_F(ConnectionTest, HTTPPostsToThePathOverAKeptConnection) {
  TestServer server({Step{Ok("MSA|AA|1\r"), Step::Keep}});
  DefineServer("WEB", server.Port(), {{"PROTOCOL", "HTTP"}});
  // Enabled before the first send, because the monitor records nothing while it is off.
  GetHL7Monitor()->SetEnabled(true);
  EXPECT_EQ(Send("WEB", "MSH|first\r"), "MSA|AA|1\r");
  EXPECT_EQ(Send("WEB", "MSH|second\r"), "MSA|AA|1\r");

  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  auto [head, body] = Split(requests[0]);
  EXPECT_EQ(head.substr(0, head.find("\r\n")), "POST /hl7/ HTTP/1.1");
  // Each header is searched with its line ends, so "Content-Length: 10" cannot match a longer
  // number. The 10 is "MSH|" (4) plus "first" (5) plus the carriage return (1).
  for (const std::string line : {"Content-Type: application/hl7", "Content-Length: 10", "Connection: keep-alive"})
    EXPECT_NE(head.find("\r\n" + line + "\r\n"), std::string::npos) << line << " in\n" << head;
  EXPECT_EQ(body, "MSH|first\r");
  // One entry per request, giving the connection it came in on: both posts used the first.
  EXPECT_EQ(server.RequestConnections(), (std::vector<int>{1, 1}));
  EXPECT_EQ(GetHL7Monitor()->GetMessageSet(0)->GetMessage(), "HTTP Post: MSH|first\r");
  EXPECT_EQ(GetHL7Monitor()->GetMessageSet(0)->GetResponse(), "MSA|AA|1\r");
}

TEST_F(ConnectionTest, AKeptConnectionTheServerClosedIsReplacedBeforePosting) {
  TestServer server({Step{Ok("one"), Step::Close}, Step{Ok("two"), Step::Keep}});
  DefineServer("WEB", server.Port(), {{"PROTOCOL", "HTTP"}});
  EXPECT_EQ(Send("WEB", "a"), "one");
  // The server's close reaches the client's socket before the next post.
  for (int i = 0; i < 100 && server.Connections() < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The loop above only waits for a connection to be counted; this pause gives the close itself
  // time to arrive, so that the next post finds the kept connection closed.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(Send("WEB", "b"), "two");
  EXPECT_EQ(server.RequestConnections(), (std::vector<int>{1, 2}));
}

TEST_F(ConnectionTest, AdministrationQueriesGoToAdminWithTheirBody) {
  TestServer server({Step{Ok("done"), Step::Keep}});
  // PATH takes the place of the /hl7/ used when none is set, and "admin" is appended to it.
  DefineServer("WEB", server.Port(), {{"PROTOCOL", "HTTP"}, {"PATH", "/server"}});
  std::string reply;
  Ref<IHL7Connect> connection = manager_->GetConnection("WEB");
  connection->AdminMessage("ACTION=STATUS&NAME=a b#c", "", 0, reply);
  EXPECT_EQ(reply, "done");
  connection->AdminMessage("ACTION=RELOAD", "<body/>", 0, reply);

  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  auto [head, body] = Split(requests[0]);
  // The space and the # are escaped, as a space would end the target in the request line and a #
  // would start a fragment. The = and & stay as they are, since they separate the query's fields.
  EXPECT_EQ(head.substr(0, head.find("\r\n")), "POST /server/admin?ACTION=STATUS&NAME=a%20b%23c HTTP/1.1");
  EXPECT_EQ(body, kEmptyAdminBody);
  // The length is pinned as a number because the line above compares with the same constant the
  // sender may use, and would not notice a change to it.
  EXPECT_EQ(body.size(), 15u);
  EXPECT_EQ(Split(requests[1]).second, "<body/>");
}

TEST_F(ConnectionTest, AdministrationQueriesAreRefusedOnMLLPServers) {
  // Nobody listens on this port, so getting the parameter error instead of a connection error
  // shows that the refusal needs no connection.
  DefineServer("LLP", tsltest::ClosedPort());
  std::string reply;
  auto raised = Raised([&] { manager_->GetConnection("LLP")->AdminMessage("ACTION=STATUS", "", 0, reply); });
  EXPECT_EQ(raised, std::make_pair(std::string("EHL7ParameterError"),
                                   std::string("Admin messages not available on LLP Servers")));
}

TEST_F(ConnectionTest, RefusedHTTPRepliesRaiseNamingTheServer) {
  struct Row {
    const char* name;
    std::string reply;
    conntest::TKeys keys;
    const char* error;
    const char* raised;  // a reply that cannot be used, or none at all
  };
  // The chunked row sends two chunks of 0x1000 = 4096 bytes without announcing a total: the first
  // just fills the limit and the second exceeds it. The "cut off" row announces 100 bytes and
  // sends 5. It and the silent row check only the ": " after the address, leaving the wording
  // open.
  const std::vector<Row> rows = {
      {"server error", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n", {},
       ": 500 Internal Server Error", "EHL7BadReply"},
      {"a method the server lacks", "HTTP/1.1 501 Not Implemented\r\nContent-Length: 0\r\n\r\n", {}, ": 501 Not Implemented",
       "EHL7BadReply"},
      {"client error", "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n", {}, ": 400 Bad Request",
       "EHL7BadReply"},
      // About the address, not the message: every message would get it.
      {"no such path", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", {}, ": 404 Not Found",
       "EHL7AddressRefused"},
      // Not acted on: the server is passed over, as one that cannot be reached.
      {"unavailable", "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n", {},
       ": 503 Service Unavailable", "EHL7ServerNotAccessible"},
      {"too many", "HTTP/1.1 429 Too Many Requests\r\nContent-Length: 0\r\n\r\n", {}, ": 429 Too Many Requests",
       "EHL7ServerNotAccessible"},
      // A gateway's: the server behind it may have it.
      {"a gateway's time-out", "HTTP/1.1 504 Gateway Timeout\r\nContent-Length: 0\r\n\r\n", {},
       ": 504 Gateway Timeout", "EHL7NetworkError"},
      {"a proxy's own 5xx", "HTTP/1.1 599 Network Connect Timeout\r\nContent-Length: 0\r\n\r\n", {},
       ": 599 Network Connect Timeout", "EHL7NetworkError"},
      {"redirect", "HTTP/1.1 307 Temporary Redirect\r\nLocation: http://127.0.0.1:1/\r\nContent-Length: 0\r\n\r\n", {},
       ": 307 Temporary Redirect", "EHL7AddressRefused"},
      {"oversized", Ok(std::string(5000, 'x')), {{"MAX_REPLY", "4096"}}, " is longer than 4096 bytes", "EHL7BadReply"},
      {"chunked oversized",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000\r\n" + std::string(4096, 'x') + "\r\n1000\r\n" +
           std::string(4096, 'x') + "\r\n0\r\n\r\n",
       {{"MAX_REPLY", "4096"}}, " is longer than 4096 bytes", "EHL7BadReply"},
      {"not HTTP", "220 mail.example.org ESMTP\r\n\r\n", {}, ": Invalid HTTP status line", "EHL7BadReply"},
      {"cut off", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort", {}, ": ", "EHL7NetworkError"},
      {"silent", "", {{"TIMEOUT", "200"}}, ": ", "EHL7NetworkError"},
  };
  for (const Row& row : rows) {
    // An empty reply holds the connection open so that TIMEOUT ends the wait; the other rows close
    // after their bytes, which is what cuts the "cut off" body short.
    TestServer server({Step{row.reply, row.reply.empty() ? Step::Hold : Step::Close}});
    DefineServer("WEB", server.Port(), row.keys);
    // The rows' keys name no protocol, so it is added to the same section before the definition is
    // read.
    conntest::Storage()->WriteString(std::string(kServerSectionPrefix) + "WEB", "PROTOCOL", "HTTP");
    // Definitions once read are kept until this call; without it, later rows would still go to the
    // first row's port.
    manager_->CloseAllConnections();
    auto [cls, message] = Raised([&] { Send("WEB", "x"); });
    EXPECT_EQ(cls, row.raised) << row.name << ": " << message;
    const std::string where = "127.0.0.1:" + std::to_string(server.Port());
    EXPECT_NE(message.find(where + row.error), std::string::npos) << row.name << ": " << message;
  }
}

TEST_F(ConnectionTest, HTTPSTrustsOnlyCertificatesOfTheSystemOrTheCAFile) {
  tsltest::TestPKI pki;
  TestServer trusted({Step{Ok("secure"), Step::Keep}}, {false, pki.ServerContext("IP:127.0.0.1")});
  DefineServer("TLS", trusted.Port(), {{"PROTOCOL", "HTTPS"}, {"CAFILE", pki.CAFile()}});
  EXPECT_EQ(Send("TLS", "x"), "secure");

  // The certificate names the same address as the trusted one, so a refusal cannot come from a
  // name mismatch.
  TestServer untrusted({Step{Ok("forged"), Step::Keep}}, {false, pki.ServerContext("IP:127.0.0.1", true)});
  DefineServer("TLS", untrusted.Port(), {{"PROTOCOL", "HTTPS"}, {"CAFILE", pki.CAFile()}});
  // Drops the kept connection and the definition of the first server, which would otherwise answer
  // "secure" again.
  manager_->CloseAllConnections();
  auto [cls, message] = Raised([&] { Send("TLS", "x"); });
  EXPECT_EQ(cls, "EHL7ServerNotAccessible");
  // TLS appears twice: as the name asked for and as its only member, a server alone being a group
  // of one.
  EXPECT_NE(message.find("No server of TLS can be reached: TLS (127.0.0.1:"), std::string::npos) << message;
  // The refusal has to come before the message is written, so the server must have seen no
  // request.
  EXPECT_TRUE(untrusted.Requests().empty());
}

}  // namespace
