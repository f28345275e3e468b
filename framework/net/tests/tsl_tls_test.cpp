/*
 * Runs the HTTP client over TLS against a scripted loopback server whose certificates come from a
 * test authority made at run time. The tests differ in what the server presents or how it behaves:
 * good and bad certificates, no TLS at all, silence, kept connections and a redirect to plain
 * text. Server-side records, such as the requests seen and the connection each came on, show what
 * really went over the wire. Handshake failures are expected as exceptions, while a time-out after
 * the handshake is read from the status PerformRequest returns.
 */
#include "framework/net/tsl_tls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>

#include "framework/net/tests/tsl_test_server.h"
#include "framework/net/tsl_http.h"

using tsltest::Step;
using tsltest::TestPKI;
using tsltest::TestServer;

namespace {

// A 200 ms time-out ends the conversation rather than leaving it waiting on
// the peer (no time-out waits for ever): a bound a hundred times the time-out,
// which no scheduler or sanitizer slows a handshake to.
constexpr auto kTimeoutEndsWithin = std::chrono::seconds(20);

// The length given matches "hello", so the client knows where the body ends without the connection
// closing.
const std::string kHello = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";

TestPKI& PKI() {
  // Built on first use and shared by the tests in this process, so the server certificates and the
  // CA file given to clients stem from the same authority.
  static TestPKI pki;
  return pki;
}

// The host is chosen by the caller and not taken from the server, as it decides which name or
// address the certificate is checked against.
std::string Https(const std::string& host, const TestServer& server, const std::string& path = "/") {
  return "https://" + host + ":" + std::to_string(server.Port()) + path;
}

TEST(TslTLS, HttpsVerifiesTheServerAndSendsTheNameBySNI) {
  struct Case {
    const char* host;
    std::string serverName;
  } cases[] = {{"localhost", "localhost"}, {"127.0.0.1", ""}};  // no SNI for address literals
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    // The certificate covers both the name and the address, so either way of reaching the server
    // must verify.
    TestServer server(std::vector<Step>{{kHello}}, {.tls = PKI().ServerContext("DNS:localhost,IP:127.0.0.1")});
    TtslHTTPClient http;
    http.CAFile = PKI().CAFile();
    TStringStream reply;
    EXPECT_EQ(http.Get(Https(c.host, server, "/secure"), reply), 200);
    EXPECT_EQ(reply.DataString(), "hello");
    // The server stores the name before it runs the handler, so it is in place once the reply has
    // been read.
    EXPECT_EQ(server.ServerName(), c.serverName);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0], "GET /secure HTTP/1.1\r\nHost: " + std::string(c.host) +
                                        "\r\nContent-Length: 0\r\nUser-Agent: ZEV/1.0\r\n\r\n");
  }
}

TEST(TslTLS, RefusedCertificatesFailTheConnectWithTheReason) {
  struct Case {
    const char* name;
    std::string subjectAltNames;
    // The self-signed case trusts the test authority too, which leaves the certificate itself as
    // the reason for the refusal.
    bool selfSigned, trustTestCA;
    std::string host, reason;
  } cases[] = {
      {"unknown CA", "DNS:localhost", false, false, "localhost", "unable to get local issuer certificate"},
      {"self-signed", "DNS:localhost", true, true, "localhost", "self-signed certificate"},
      {"other host name", "DNS:other.test", false, true, "localhost", "hostname mismatch"},
      {"name but no address", "DNS:localhost", false, true, "127.0.0.1", "IP address mismatch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestServer server(std::vector<Step>{{kHello}}, {.tls = PKI().ServerContext(c.subjectAltNames, c.selfSigned)});
    TtslHTTPClient http;
    // Left unset for the unknown authority, where the certificate is otherwise in order.
    if (c.trustTestCA) http.CAFile = PKI().CAFile();
    TStringStream reply;
    try {
      http.Get(Https(c.host, server), reply);
      FAIL() << "an unverified server was accepted";
    } catch (const EtslTLSError& e) {
      EXPECT_EQ(e.Message(), "TLS handshake with " + c.host + ":" + std::to_string(server.Port()) +
                                 " failed: certificate verify failed (" + c.reason + ")");
      EXPECT_NE(e.ErrorCode(), 0);
    }
    EXPECT_FALSE(http.Connected());
    // The refusal has to come before the request is sent, so that an unverified server sees
    // neither path nor headers.
    EXPECT_TRUE(server.Requests().empty());
  }
}

TEST(TslTLS, MissingCAFileIsAClearError) {
  // The certificate would verify, so only the CA file can make this fail.
  TestServer server(std::vector<Step>{{kHello}}, {.tls = PKI().ServerContext("DNS:localhost")});
  TtslHTTPClient http;
  http.CAFile = "/nonexistent/ca.pem";
  TStringStream reply;
  try {
    http.Get(Https("localhost", server), reply);
    FAIL();
  } catch (const EtslTLSError& e) {
    // Searching from position 0 and finding the text there checks the beginning only; the rest is
    // the library's own wording.
    EXPECT_EQ(e.Message().rfind("TLS CA file \"/nonexistent/ca.pem\" could not be loaded: ", 0), 0u) << e.Message();
  }
}

TEST(TslTLS, AServerThatDoesNotSpeakTLSFailsTheHandshakeInTime) {
  struct Case {
    const char* name;
    // The handlers read what the client sends first. Closing with unread bytes would make the
    // system send a reset instead of the orderly close that "connection closed by peer" stands
    // for.
    std::function<void(tsltest::TestConn&)> handler;
    std::string failure;  // how the message begins after "failed: "
  } cases[] = {
      {"silent", [](tsltest::TestConn& c) { c.Hold(); }, "timed out"},
      {"closes", [](tsltest::TestConn& c) { c.ReadSome(); c.Close(); }, "connection closed by peer"},
      {"answers in plain text",
       [](tsltest::TestConn& c) {
         c.ReadSome();
         c.Send("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
         c.Hold();
       },
       "error:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No TLS context is passed, so the client's handshake meets a server that handles it as
    // ordinary bytes.
    TestServer server(c.handler);
    TtslHTTPClient http;
    http.SetTimeout(200);
    TStringStream reply;
    auto started = std::chrono::steady_clock::now();
    try {
      http.Get(Https("127.0.0.1", server), reply);
      FAIL();
    } catch (const EtslTLSError& e) {
      const std::string head = "TLS handshake with 127.0.0.1:" + std::to_string(server.Port()) + " failed: ";
      // Compares only up to the length of the expected beginning, since details may follow
      // "error:".
      EXPECT_EQ(e.Message().substr(0, head.size() + c.failure.size()), head + c.failure) << e.Message();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, kTimeoutEndsWithin);
    EXPECT_FALSE(http.Connected());
  }
}

TEST(TslTLS, ChunkedRepliesAndKeptConnections) {
  TestServer server(
      std::vector<Step>{
          {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2;x=1\r\nde\r\n0\r\n\r\n", Step::Keep},
          {kHello, Step::Keep}},
      {.tls = PKI().ServerContext("DNS:localhost")});
  TtslHTTPClient http;
  http.CAFile = PKI().CAFile();
  // Without this the second request would come on a new connection and the last check would see 2.
  http.KeepAlive = true;
  http.SetTimeout(3000);
  TStringStream one, two;
  http.Get(Https("localhost", server, "/1"), one);
  http.Get(Https("localhost", server, "/2"), two);
  // Chunks of 3 and 2 bytes join to "abcde"; the extension ";x=1" after the second size is not
  // part of the data.
  EXPECT_EQ(one.DataString(), "abcde");
  EXPECT_EQ(two.DataString(), "hello");
  // Both requests came on connection 1. For that the first reply must be read through its closing
  // chunk, or the remains would be taken for the start of the second.
  EXPECT_EQ(server.RequestConnections(), (std::vector<int>{1, 1}));
}

TEST(TslTLS, SilentServerEndsAfterTheTimeout) {
  // The headers arrive and then nothing, so the time-out strikes while the body is read, after a
  // good handshake.
  TestServer server(std::vector<Step>{{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", Step::Hold}},
                    {.tls = PKI().ServerContext("DNS:localhost")});
  TtslHTTPClient http;
  http.CAFile = PKI().CAFile();
  http.SetTimeout(200);
  http.OnDiagnostic = [](const std::string&) {};
  TStringStream body, reply;
  auto started = std::chrono::steady_clock::now();
  // PerformRequest raises nothing here: the socket error becomes status 999, with its text,
  // including Winsock's 10060 for a time-out, in StatusText.
  EXPECT_EQ(http.PerformRequest("GET", Https("localhost", server), body, reply), 999);
  EXPECT_EQ(http.ResponseInfo().StatusText, "HTTP socket error (Socket error in recvsocket: 10060)");
  EXPECT_LT(std::chrono::steady_clock::now() - started, kTimeoutEndsWithin);
}

TEST(TslTLS, RedirectFromHttpsToHttpDropsCredentialsAndCookies) {
  // One port that speaks TLS and plain text, so that only the scheme changes.
  std::atomic<int> port{0};
  TestServer server(
      [&port](tsltest::TestConn& c) {
        for (std::string request; !(request = c.ReadRequest()).empty();) {
          // The trailing space makes the whole path match, not just its beginning. Other paths,
          // "/plain" among them, fall through to the hello reply.
          if (request.rfind("GET /login ", 0) == 0)
            c.Send("HTTP/1.1 200 OK\r\nSet-Cookie: sid=9\r\nContent-Length: 0\r\n\r\n");
          else if (request.rfind("GET /secure ", 0) == 0)
            c.Send("HTTP/1.1 302 Found\r\nLocation: http://localhost:" + std::to_string(port) +
                   "/plain\r\nContent-Length: 0\r\n\r\n");
          else
            c.Send(kHello);
        }
      },
      {.tls = PKI().ServerContext("DNS:localhost"), .plainToo = true});
  // Has to be set before the first request goes out, or the redirect would point to port 0.
  port = server.Port();
  TtslHTTPClient http;
  http.CAFile = PKI().CAFile();
  http.RequestInfo().SetBasicAuthentication(true);
  http.RequestInfo().SetUsername("u");
  http.RequestInfo().SetPassword("p");
  TStringStream reply;
  // Fetched first to obtain the cookie, so that the next request carries both it and the
  // credentials and there is something to drop.
  http.Get(Https("localhost", server, "/login"), reply);
  http.Get(Https("localhost", server, "/secure"), reply);
  EXPECT_EQ(reply.DataString(), "hello");
  std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_NE(requests[1].find("Authorization: Basic dTpw\r\nCookie: sid=9\r\n"), std::string::npos) << requests[1];
  // The whole text is compared, so a left-over Authorization or Cookie line would show.
  EXPECT_EQ(requests[2], "GET /plain HTTP/1.1\r\nHost: localhost\r\nContent-Length: 0\r\nUser-Agent: ZEV/1.0\r\n\r\n");
  // Each request used its own connection. The server handles one at a time, so the client must
  // have ended the former before the next was served.
  EXPECT_EQ(server.RequestConnections(), (std::vector<int>{1, 2, 3}));
}

}  // namespace
