/*
 * Checks the HTTP client from its URI, header and cookie parsers up to whole conversations over
 * loopback sockets. Most client tests give a TestServer a list of reply steps, let a
 * TtslHTTPClient call it, and compare the status code, the reply stream and the request bytes the
 * server recorded. When requests outnumber the steps, the last step goes on answering.
 * PerformRequest hands back the status as it is, with 999 for a reply that was lost, while Get,
 * Request and PostText raise on a status outside 2xx. RequestConnections tells which connection
 * carried each request, which is how reuse becomes visible.
 */
#include "framework/net/tsl_http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "framework/net/tests/memory_transport.h"
#include "framework/net/tests/tsl_test_server.h"

using tsltest::Step;
using tsltest::ClosedPort;
using tsltest::TestServer;

namespace {

// The zero length gives this reply a known end, so a client can finish reading it without waiting
// for the server to close.
const std::string kOK = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";

// There is no slash at the end: tests append their own path, and the "no path" case uses the bare
// form to see it requested as "/".
std::string Base(const TestServer& server) { return "http://127.0.0.1:" + std::to_string(server.Port()); }

// The scheme is lowered while the host keeps its case. A port that is not named stays empty, so
// the choice of a default is left to the user of the class. Brackets around an IPv6 address are
// removed, and the colons inside them do not start a port: "[::1]:8080" gives host "::1" and port
// "8080". Doubled slashes and colons count as one.
TEST(TslURI, ParseTable) {
  struct Case {
    std::string address, protocol, host, port, document;
  } cases[] = {
      {"http://example:8080/x", "http", "example", "8080", "/x"},
      {"HTTPS://Host/a/b?c=1", "https", "Host", "", "/a/b?c=1"},
      {"http://h", "http", "h", "", "/"},
      {"http://h//x", "http", "h", "", "/x"},
      {"http://h::81/x", "http", "h", "81", "/x"},
      {"http://[::1]:8080/v6", "http", "::1", "8080", "/v6"},
      {"http://[fe80::1]/", "http", "fe80::1", "", "/"},
      {"/no/host", "", "", "", "/no/host"},
  };
  for (const Case& c : cases) {
    TtslURI uri(c.address);
    EXPECT_EQ(uri.Protocol(), c.protocol) << c.address;
    EXPECT_EQ(uri.Host(), c.host) << c.address;
    EXPECT_EQ(uri.Port(), c.port) << c.address;
    EXPECT_EQ(uri.Document(), c.document) << c.address;
  }
}

TEST(TslURI, ReparseOfARedirectKeepsWhatItDoesNotName) {
  TtslURI uri("https://a:444/old");
  // A path alone replaces only the document; scheme, host and port stay as they were.
  uri.Parse("/new?x");
  EXPECT_EQ(uri.Protocol() + " " + uri.Host() + " " + uri.Port() + " " + uri.Document(), "https a 444 /new?x");
  // A new host discards the old port: 444 belonged to "a" and must not be carried over to "b".
  // Only the scheme survives.
  uri.Parse("//b/p");
  EXPECT_EQ(uri.Protocol() + " " + uri.Host() + " [" + uri.Port() + "] " + uri.Document(), "https b [] /p");
  // URI still returns the address given to the constructor, not the result of the later Parse
  // calls.
  EXPECT_EQ(uri.URI(), "https://a:444/old");
}

TEST(TslHTTPHeaders, MatchSplitAndSet) {
  std::string value;
  // The name is compared without regard to case. Blanks and tabs before the value are skipped, but
  // those after it are kept, as the next check shows.
  EXPECT_TRUE(TtslHTTPHeaders::MatchHeader("content-type", "Content-Type: \t text/xml ", value));
  EXPECT_EQ(value, "text/xml ");
  EXPECT_FALSE(TtslHTTPHeaders::MatchHeader("content-type", "Content-Type", value));
  // The whole name has to match: "content" is only the start of "Content-Type" and finds nothing.
  EXPECT_FALSE(TtslHTTPHeaders::MatchHeader("content", "Content-Type: x", value));
  int32_t n = 0;
  // Reading stops at the first character that is no digit, so this call alone does not prove that
  // a value is a clean number. The client refuses "3x" as a Content-Length in a later test.
  EXPECT_TRUE(TtslHTTPHeaders::MatchIntHeader("content-length", "Content-Length: 42x", n));
  EXPECT_EQ(n, 42);
  std::string name;
  // The split is at the first colon, so a value may hold further colons.
  EXPECT_TRUE(TtslHTTPHeaders::SplitHeader("X-A:  b:c", name, value));
  EXPECT_EQ(name + "|" + value, "X-A|b:c");
  EXPECT_FALSE(TtslHTTPHeaders::SplitHeader("no colon", name, value));

  TtslHTTPRequestInfo request;
  request.SetHeader("Accept", "a");
  request.SetHeader("X-Two", "2");
  request.SetHeader("accept", "b");  // replaced in place
  request.SetHeader("X-Three", "");  // empty: nothing
  // Four calls leave two lines: "accept" took the place of "Accept" together with its new
  // spelling, and the empty X-Three added none.
  ASSERT_EQ(request.RawHeaders.Count(), 2);
  EXPECT_EQ(request.RawHeaders[0], "accept: b");
  EXPECT_EQ(request.RawHeaders[1], "X-Two: 2");
  request.SetHeader("x-two", "");  // cleared: the line goes
  ASSERT_EQ(request.RawHeaders.Count(), 1);
  EXPECT_EQ(request.RawHeaders[0], "accept: b");
}

TEST(TslHTTPHeaders, ResponseKeepsUnknownHeadersLastValueWins) {
  TtslHTTPResponseInfo response;
  for (const char* line : {"Content-Type: text/xml", "Content-Length: 12", "Location: /next", "Connection: close",
                           "Transfer-Encoding: chunked", "X-Id: 1", "X-Id: 2", "X-Gone: 3", "X-Gone:"})
    response.RawHeaders.Add(line);
  // ParseHeaders works from RawHeaders, so the lines are added first. Headers the class knows go
  // to their own fields and stay out of CustomHeaders.
  response.ParseHeaders();
  EXPECT_EQ(response.ContentType, "text/xml");
  EXPECT_EQ(response.ContentLength, 12);
  EXPECT_EQ(response.Location, "/next");
  EXPECT_EQ(response.Connection, "close");
  EXPECT_EQ(response.TransferEncoding, "chunked");
  // Of the four custom lines one entry remains: the second X-Id replaced the first, and the empty
  // X-Gone removed the entry made by the line before it.
  EXPECT_EQ(response.CustomHeaders.Count(), 1);
  EXPECT_EQ(response.CustomHeaders.Value("x-id"), "2");
}

TEST(TslHTTPAuthentication, BasicEncodesAndParses) {
  TtslHTTPRequestInfo request;
  request.SetBasicAuthentication(true);
  request.SetUsername("u");
  request.SetPassword("p");
  // Base64 of "u:p". Three bytes fill one group of four characters, so there is no padding; "ab:c"
  // below has four bytes and ends in "==".
  EXPECT_EQ(request.Authentication().GetAuthorization(), "Basic dTpw");
  request.SetUsername("ab");
  request.SetPassword("c");
  EXPECT_EQ(request.Authentication().GetAuthorization(), "Basic YWI6Yw==");
  request.SetBasicAuthentication(false);  // discards the user too
  EXPECT_EQ(request.Authentication().GetAuthorization(), "");

  TtslHTTPRequestInfo server;
  // The scheme name is accepted in lower case. The decoded text is split at its first colon, so
  // the password "pa:ss" keeps its own.
  server.RawHeaders.Add("Authorization: basic dXNlcjpwYTpzcw==");
  server.RawHeaders.Add("Connection: Keep-Alive");
  server.ParseHeaders();
  EXPECT_TRUE(server.BasicAuthentication());
  EXPECT_EQ(server.Username(), "user");
  EXPECT_EQ(server.Password(), "pa:ss");
  EXPECT_TRUE(server.KeepAlive);
  // Authorization and Connection are known request headers and have been turned into properties,
  // so neither is left as a custom one.
  EXPECT_EQ(server.CustomHeaders.Count(), 0);

  TtslBasicAuthentication basic;
  // The decoded text has no colon here: all of it becomes the user name and the password is empty.
  basic.ParseAuthorization("Basic dQ==");
  EXPECT_EQ(basic.Username(), "u");
  EXPECT_EQ(basic.Password(), "");
  // The first value fails on its scheme, the second on its length: "abc" has three characters, and
  // base64 comes in groups of four.
  for (auto [value, message] : {std::pair{"Digest abc", "Not basic authentication"},
                                std::pair{"Basic abc", "bad base64 length"}}) {
    try {
      basic.ParseAuthorization(value);
      ADD_FAILURE() << value;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
}

TEST(TslCookieManager, PiecesWithEqualsAreKeptPerHost) {
  TtslCookieManager cookies;
  // The text is cut at semicolons and each piece is trimmed at both ends. The empty piece and
  // HttpOnly hold no equals sign and are dropped, while "b = 2" keeps its inner blanks.
  cookies.AddCookies("Example", " a=1;; path=/; HttpOnly ;b = 2\t");
  cookies.AddCookies("other", "c=3");
  // The host was stored as "Example", so the lookup ignores case. An unknown host gives an empty
  // text rather than an error.
  EXPECT_EQ(cookies.CookieHeader("example"), "a=1; path=/; b = 2");
  EXPECT_EQ(cookies.CookieHeader("OTHER"), "c=3");
  EXPECT_EQ(cookies.CookieHeader("third"), "");
}

// ---- request bytes

TEST(TslHTTPClient, RequestBytesTable) {
  TestServer v4(std::vector<Step>{{kOK}});
  // The IPv6 case needs a listener on the IPv6 loopback, so it has a server of its own and names
  // it in the server field.
  TestServer v6(std::vector<Step>{{kOK}}, {.ipv6 = true});
  const std::string base = Base(v4);
  const std::string port = std::to_string(v4.Port());
  // The end of a request head when nothing follows User-Agent: the empty line closes the head, and
  // a body comes straight after it.
  const std::string tail = "User-Agent: ZEV/1.0\r\n\r\n";
  // expected is the complete request. A moved, missing or extra header line therefore fails the
  // case, not just a wrong value.
  struct Case {
    const char* name;
    std::function<void(TtslHTTPClient&)> call;
    TestServer* server;
    std::string expected;
  } cases[] = {
      {"get with port and path", [&](TtslHTTPClient& h) { TStringStream r; h.Get(base + "/x", r); }, &v4,
       "GET /x HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n" + tail},
      {"no path", [&](TtslHTTPClient& h) { TStringStream r; h.Get(base, r); }, &v4,
       "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n" + tail},
      {"query and upper-case scheme",
       [&](TtslHTTPClient& h) { TStringStream r; h.Get("HTTP://127.0.0.1:" + port + "/a/b?q=1&r=x+y", r); }, &v4,
       "GET /a/b?q=1&r=x+y HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n" + tail},
      {"host name", [&](TtslHTTPClient& h) { TStringStream r; h.Get("http://localhost:" + port + "/n", r); }, &v4,
       "GET /n HTTP/1.1\r\nHost: localhost\r\nContent-Length: 0\r\n" + tail},
      {"ipv6 literal",
       [&](TtslHTTPClient& h) { TStringStream r; h.Get("http://[::1]:" + std::to_string(v6.Port()) + "/v6", r); },
       &v6, "GET /v6 HTTP/1.1\r\nHost: [::1]\r\nContent-Length: 0\r\n" + tail},
      {"post text", [&](TtslHTTPClient& h) { h.PostText(base + "/run", "{\"a\":1}"); }, &v4,
       "POST /run HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 7\r\n" + tail + "{\"a\":1}"},
      {"post with content type",
       [&](TtslHTTPClient& h) {
         h.RequestInfo().ContentType = "application/json";
         h.PostText(base + "/run", "{}");
       },
       &v4, "POST /run HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: 2\r\n" + tail + "{}"},
      {"other methods", [&](TtslHTTPClient& h) { h.RequestText("DELETE", base + "/item/7", ""); }, &v4,
       "DELETE /item/7 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n" + tail},
      {"all optional headers in order",
       [&](TtslHTTPClient& h) {
         // Content-Length falls between Content-Encoding and User-Agent although no case sets it:
         // the client works it out from the body, here 4 for "body". The agent text set here
         // replaces the default one.
         auto& r = h.RequestInfo();
         r.Accept = "text/xml";
         r.AcceptEncoding = "identity";
         r.ContentType = "text/plain";
         r.ContentEncoding = "identity";
         r.UserAgent = "probe";
         h.RequestText("PUT", base + "/p", "body");
       },
       &v4,
       "PUT /p HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/xml\r\nAccept-Encoding: identity\r\n"
       "Content-Type: text/plain\r\nContent-Encoding: identity\r\nContent-Length: 4\r\nUser-Agent: probe\r\n\r\nbody"},
      {"basic authentication",
       [&](TtslHTTPClient& h) {
         // The Authorization line comes after User-Agent, so this case cannot use tail, which
         // already holds the empty line.
         h.RequestInfo().SetBasicAuthentication(true);
         h.RequestInfo().SetUsername("u");
         h.RequestInfo().SetPassword("p");
         TStringStream r;
         h.Get(base + "/s", r);
       },
       &v4, "GET /s HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nUser-Agent: ZEV/1.0\r\nAuthorization: Basic dTpw\r\n\r\n"},
  };
  for (const Case& c : cases) {
    // A new client for each case, because header values stay in a client and would show up in the
    // next case.
    TtslHTTPClient http;
    // The servers are shared by the cases and their logs grow. Counting from before shows that the
    // call made exactly one request.
    size_t before = c.server->Requests().size();
    c.call(http);
    EXPECT_EQ(http.ResponseCode(), 200) << c.name;
    std::vector<std::string> got = c.server->Requests();
    ASSERT_EQ(got.size(), before + 1) << c.name;
    EXPECT_EQ(got.back(), c.expected) << c.name;
  }
}

TEST(TslHTTPClient, HeadersOfAnEarlierRequestStayInPlace) {
  TestServer server(std::vector<Step>{{kOK}});
  TtslHTTPClient http;
  http.RequestInfo().ContentType = "text/plain";
  http.PostText(Base(server) + "/a", "xyz");
  http.RequestInfo().ContentType = "text/xml";
  TStringStream reply;
  // The second request rewrites lines left by the first: the type changes where it stands, and the
  // length goes from 3 for "xyz" to 0. Neither line may appear twice.
  http.Get(Base(server) + "/b", reply);
  EXPECT_EQ(server.Requests().back(),
            "GET /b HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml\r\nContent-Length: 0\r\n"
            "User-Agent: ZEV/1.0\r\n\r\n");
}

TEST(TslHTTPClient, ClearedValuesLeaveTheNextRequest) {
  TestServer server(std::vector<Step>{{kOK}});
  TtslHTTPClient http;
  // A reference into the client: what the cases change through r applies to the requests made by
  // http below.
  TtslHTTPRequestInfo& r = http.RequestInfo();
  // The order of the cases matters. The second one clears what the first one set, on the same
  // client, and proves that no line of it remains.
  struct Case {
    const char* name;
    std::function<void()> change;
    std::string expected;
  } cases[] = {
      {"credentials, type and a custom line",
       [&] {
         r.SetBasicAuthentication(true);
         r.SetUsername("u");
         r.SetPassword("p");
         r.ContentType = "text/plain";
         // SetHeader puts its line into RawHeaders at once, before the request adds the client's
         // own lines, so X-Trace comes ahead of Host in the expected bytes.
         r.SetHeader("X-Trace", "1");
       },
       "GET /r HTTP/1.1\r\nX-Trace: 1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n"
       "User-Agent: ZEV/1.0\r\nAuthorization: Basic dTpw\r\n\r\n"},
      {"all cleared",
       [&] {
         // Switching authentication off also discards the user and password, so they need no
         // clearing of their own.
         r.SetBasicAuthentication(false);
         r.ContentType.clear();
         r.SetHeader("X-Trace", "");
       },
       "GET /r HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nUser-Agent: ZEV/1.0\r\n\r\n"},
  };
  for (const Case& c : cases) {
    c.change();
    TStringStream reply;
    http.Get(Base(server) + "/r", reply);
    EXPECT_EQ(server.Requests().back(), c.expected) << c.name;
  }
}

// ---- replies

TEST(TslHTTPClient, ReplyParsingTable) {
  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  // Chunk sizes are hexadecimal: 26 bytes are announced as "1a" and 16 bytes as "10". Reading "10"
  // as a decimal number would cut the second chunk short.
  const std::string a26(26, 'a'), b16(16, 'b');
  // A body may end by Content-Length, by the chunk of size zero, or by the close when neither is
  // given. Replies to HEAD and those with status 101, 204 or 304 have no body even if a length is
  // named, and waiting for one would run into the time-out.
  struct Case {
    const char* name;
    std::string method, reply;
    // What the server does once the reply is sent. Replies with a known end use Keep, which shows
    // that the client stops reading by itself and does not depend on the close.
    Step::Then then;
    int code;  // 0: an exception is expected
    std::string body, statusText;
    std::string error;  // class and message of the exception
  } cases[] = {
      {"1.0 counted", "GET", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello", Step::Keep, 200, "hello", "OK", ""},
      {"reason with blanks", "GET", "HTTP/1.1  201   Created  here\r\nContent-Length: 1\r\n\r\n!", Step::Keep, 201,
       "!", "Created  here", ""},
      {"no reason", "GET", "HTTP/1.1 202\r\nContent-Length: 0\r\n\r\n", Step::Keep, 202, "", "", ""},
      {"chunked", "GET", chunked + "1a\r\n" + a26 + "\r\n10\r\n" + b16 + "\r\n0\r\n\r\n", Step::Keep, 200, a26 + b16,
       "OK", ""},
      {"chunk extensions and trailers", "GET",
       chunked + "1a;name=value\r\n" + a26 + "\r\n10 ; q=\"x\"\r\n" + b16 + "\r\n0;last\r\nX-Sum: 1\r\nX-More: 2\r\n\r\n",
       Step::Keep, 200, a26 + b16, "OK", ""},
      {"chunked in another case", "GET", "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
       Step::Keep, 200, "abc", "OK", ""},
      {"no length, 1.0 close", "GET", "HTTP/1.0 200 OK\r\n\r\nup to the close", Step::Close, 200, "up to the close",
       "OK", ""},
      {"no length, Connection: close", "GET", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nrest\r\nof it",
       Step::Close, 200, "rest\r\nof it", "OK", ""},
      {"no length, no body", "GET", "HTTP/1.1 200 OK\r\n\r\n", Step::Close, 200, "", "OK", ""},
      {"204 has no body", "GET", "HTTP/1.1 204 No Content\r\n\r\n", Step::Keep, 204, "", "No Content", ""},
      {"304 has no body", "GET", "HTTP/1.1 304 Not Modified\r\nContent-Length: 10\r\n\r\n", Step::Keep, 304, "",
       "Not Modified", ""},
      {"HEAD has no body", "HEAD", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n", Step::Keep, 200, "", "OK", ""},
      {"error status keeps its body", "GET", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", Step::Keep,
       404, "gone", "Not Found", ""},
      {"silent close", "GET", "", Step::Close, 999, "", "No HTTP Response or EOF", ""},
      {"reset inside a body", "GET", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nab", Step::Reset, 999, "",
       "HTTP socket error (Socket error in recvsocket: 10054)", ""},
      {"EOF inside a counted body", "GET", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", Step::Close, 0, "", "",
       "EtslTextSocketEOF: EOF on stream read."},
      {"EOF inside chunk data", "GET", chunked + "10\r\nabc", Step::Close, 0, "", "",
       "EtslTextSocketEOF: EOF on stream read."},
      {"EOF inside a chunk size", "GET", chunked + "3\r\nabc\r\n1", Step::Close, 0, "", "", "EtslSocketEOF: readch"},
      {"status 600", "GET", "HTTP/1.1 600 Odd\r\n\r\n", Step::Close, 0, "", "",
       "EtslBadHTTPResponse: Invalid HTTP Response Code (600)"},
      {"status 99", "GET", "HTTP/1.1 99 Low\r\n\r\n", Step::Close, 0, "", "",
       "EtslBadHTTPResponse: Invalid HTTP Response Code (99)"},
      {"not HTTP", "GET", "hello there\r\n\r\n", Step::Close, 0, "", "",
       "EtslBadHTTPResponse: Invalid HTTP status line (hello there)"},
      {"protocol name in lower case", "GET", "http/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", Step::Close, 0, "", "",
       "EtslBadHTTPResponse: Invalid HTTP status line (http/1.1 200 OK)"},
      {"early hints, then the reply", "GET",
       "HTTP/1.1 103 Early Hints\r\nLink: </s.css>; rel=preload\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
       Step::Keep, 200, "ok", "OK", ""},
      {"two interim replies", "POST",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 1\r\n\r\n!",
       Step::Keep, 201, "!", "Created", ""},
      {"interim reply, then close", "GET", "HTTP/1.1 100 Continue\r\n\r\n", Step::Close, 999, "",
       "No HTTP Response or EOF", ""},
      {"switching protocols is the answer", "GET", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\nnot http",
       Step::Keep, 101, "", "Switching Protocols", ""},
  };
  // Interim replies are read and dropped until a final one arrives: 100, 102 and 103 are passed
  // over, but 101 is itself the answer. A close after only an interim reply counts as no reply at
  // all, hence 999.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestServer server(std::vector<Step>{{c.reply, c.then}});
    TtslHTTPClient http;
    http.SetTimeout(3000);  // a client that waits for more than was sent fails instead of hanging
    std::string diagnostic;
    http.OnDiagnostic = [&](const std::string& text) { diagnostic = text; };
    TStringStream body, reply;
    // Stays 0 when PerformRequest throws, which is the value the table uses for cases that expect
    // an exception.
    int code = 0;
    try {
      code = http.PerformRequest(c.method, Base(server) + "/r", body, reply);
      EXPECT_TRUE(c.error.empty()) << "no exception";
    } catch (const Exception& e) {
      // The class name is part of the comparison because callers catch by class: an EOF inside a
      // body and an EOF inside a chunk size raise different ones.
      EXPECT_EQ(e.ClassName() + ": " + e.Message(), c.error);
    }
    EXPECT_EQ(code, c.code);
    if (c.code == 0) continue;
    // With 999 the body is left unchecked: the bytes "ab" may or may not have reached the stream
    // before the reset.
    if (c.code != 999) {
      EXPECT_EQ(reply.DataString(), c.body);
    }
    // For 999 no status line supplies this text, so it carries the reason for the failure instead.
    EXPECT_EQ(http.ResponseInfo().StatusText, c.statusText);
    // Nothing of an interim reply stays in the final one.
    EXPECT_EQ(http.ResponseInfo().RawHeaders.IndexOfName("Link"), -1);
    // Only the socket error has a diagnostic text to compare. The silent close is an ordinary end
    // of data and has its own status text.
    if (c.code == 999 && c.statusText != "No HTTP Response or EOF") {
      EXPECT_EQ(diagnostic, "HTTP client socket error ignored. (Socket error in recvsocket: 10054)");
    }
    EXPECT_FALSE(http.Connected());  // KeepAlive is off
  }
}

// A hostile server: after each request it sends head, then repeat over and
// over (at most 64 MB, so a client that never gives up still ends) until the
// client goes; without repeat it closes after head.
TEST(TslHTTPClient, HostileRepliesNeitherCrashNorAllocateWithoutBound) {
  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  // Far longer than the limit of 1024 characters for a line. As a repeated block it also marks the
  // one case whose flood consists of body bytes.
  const std::string big(100000, 'x');
  // Sizes are held to 31 bits: 7fffffff is accepted and then meets the close after three bytes,
  // while 80000000 is refused at once. The value counts and not the number of digits, so
  // 000000000003 is simply 3.
  struct Case {
    const char* name;
    std::string head, repeat;
    int code;  // 0: an exception is expected
    std::string body;
    std::string error;  // class and message of the exception
  } cases[] = {
      // A header line may be 1024 characters long; the status line keeps its first 1024.
      {"header line at the limit",
       "HTTP/1.1 200 OK\r\nX-Big: " + big.substr(0, 1024 - 7) + "\r\nContent-Length: 2\r\n\r\nok", "", 200, "ok", ""},
      {"huge header line", "HTTP/1.1 200 OK\r\nX-Big: " + big + "\r\nContent-Length: 2\r\n\r\nok", "", 0, "",
       "EtslBadHTTPResponse: HTTP header line too long"},
      {"huge Location", "HTTP/1.1 302 Found\r\nLocation: /" + big + "\r\nContent-Length: 0\r\n\r\n", "", 0, "",
       "EtslBadHTTPResponse: HTTP header line too long"},
      {"huge status line", "HTTP/1.1 200 " + big + "\r\nContent-Length: 2\r\n\r\nok", "", 200, "ok", ""},
      {"endless header lines", "HTTP/1.1 200 OK\r\n", "X-N: 1\r\n", 0, "",
       "EtslBadHTTPResponse: Too many HTTP header lines"},
      {"endless interim replies", "", "HTTP/1.1 100 Continue\r\n\r\n", 0, "",
       "EtslBadHTTPResponse: Too many HTTP header lines"},
      {"endless trailer lines", chunked + "0\r\n", "X-T: 1\r\n", 0, "",
       "EtslBadHTTPResponse: Too many HTTP header lines"},
      {"huge trailer line", chunked + "0\r\nX-T: " + big + "\r\n\r\n", "", 0, "",
       "EtslBadHTTPResponse: HTTP header line too long"},
      {"invalid chunk size", chunked + "zz\r\nabc\r\n0\r\n\r\n", "", 0, "",
       "EtslBadHTTPResponse: Invalid chunk size (zz)"},
      {"chunk size with trailing text", chunked + "3 x\r\nabc\r\n0\r\n\r\n", "", 0, "",
       "EtslBadHTTPResponse: Invalid chunk size (3 x)"},
      {"endless chunk size", chunked + "1", "f", 0, "", "EtslBadHTTPResponse: Chunk size line too long"},
      {"endless control characters in a chunk size", chunked + "1", "\r", 0, "",
       "EtslBadHTTPResponse: Chunk size line too long"},
      {"chunk size beyond 32 bits", chunked + "100000000\r\nabc", "", 0, "",
       "EtslBadHTTPResponse: Invalid chunk size (100000000)"},
      {"chunk size beyond 31 bits", chunked + "80000000\r\nabc", "", 0, "",
       "EtslBadHTTPResponse: Invalid chunk size (80000000)"},
      {"chunk size with an extension beyond 32 bits", chunked + "fffffffff;x=1\r\nabc", "", 0, "",
       "EtslBadHTTPResponse: Invalid chunk size (fffffffff)"},
      {"leading zeros are no overflow", chunked + "000000000003\r\nabc\r\n0\r\n\r\n", "", 200, "abc", ""},
      {"largest chunk size, then close", chunked + "7fffffff\r\nabc", "", 0, "",
       "EtslTextSocketEOF: EOF on stream read."},
      {"largest chunk size, endless data", chunked + "7fffffff\r\n", big, 0, "",
       "EtslBadHTTPResponse: test ends the flood"},
      {"overflowing Content-Length", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999\r\n\r\nabc", "", 0, "",
       "EtslTextSocketEOF: EOF on stream read."},
      {"largest Content-Length", "HTTP/1.1 200 OK\r\nContent-Length: 2147483647\r\n\r\nabc", "", 0, "",
       "EtslTextSocketEOF: EOF on stream read."},
      {"negative Content-Length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nabc", "", 0, "",
       "EtslBadHTTPResponse: Invalid Content-Length (-5)"},
      {"Content-Length not a number", "HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\nabc", "", 0, "",
       "EtslBadHTTPResponse: Invalid Content-Length (abc)"},
      {"Content-Length with trailing text", "HTTP/1.1 200 OK\r\nContent-Length: 3x\r\n\r\nabc", "", 0, "",
       "EtslBadHTTPResponse: Invalid Content-Length (3x)"},
      {"two differing Content-Length lines",
       "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 5\r\n\r\nabcde", "", 0, "",
       "EtslBadHTTPResponse: Conflicting Content-Length values"},
      {"repeated equal Content-Length lines",
       "HTTP/1.1 200 OK\r\nContent-Length: 3 \r\ncontent-length: 003\r\n\r\nabc", "", 200, "abc", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestServer server([&c](tsltest::TestConn& conn) {
      // An empty request means the client has gone, and a failed Send means it gave up during the
      // reply. Both end the handler.
      if (conn.ReadRequest().empty() || !conn.Send(c.head)) return;
      // The test for an empty repeat comes first: adding a size of 0 would never bring sent to its
      // bound, and the loop would not end.
      for (size_t sent = 0; !c.repeat.empty() && sent < (64u << 20); sent += c.repeat.size())
        if (!conn.Send(c.repeat)) return;
      // This close is what turns an announced but unfinished body into an end of data, such as
      // three bytes of 2147483647.
      conn.Close();
    });
    TtslHTTPClient http;
    http.KeepAlive = true;  // a reply whose end is unknown must still not leave the connection open
    http.SetTimeout(3000);
    TStringStream body, reply;
    // A flood of body bytes is cut off by the reply stream's owner.
    struct Capped : TStringStream {
      int32_t Write(const void* buffer, int32_t count) override {
        // Checked before writing, so the stream holds at most 16 MB and one more block. The
        // exception leaves PerformRequest with its class and message unchanged, as the table
        // expects.
        if (Size() > (16 << 20)) throw EtslBadHTTPResponse("test ends the flood");
        return TStringStream::Write(buffer, count);
      }
    } capped;
    // Cases that expect a body never repeat big, so they write into reply, and the comparison with
    // reply further down is valid.
    TStringStream& into = c.repeat == big ? capped : reply;
    int code = 0;
    try {
      code = http.PerformRequest("GET", Base(server) + "/", body, into);
      EXPECT_TRUE(c.error.empty()) << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.ClassName() + ": " + e.Message(), c.error);
    }
    EXPECT_EQ(code, c.code);
    if (c.code != 0) {
      EXPECT_EQ(reply.DataString(), c.body);
      const TtslHTTPResponseInfo& r = http.ResponseInfo();
      EXPECT_LE(r.StatusText.size(), 1024u);
      for (const std::string& line : r.RawHeaders) EXPECT_LE(line.size(), 1024u);
      // The other successful cases have the reason "OK", two characters long, so only the huge
      // status line gets in here.
      if (r.StatusText.size() > 2) {
        // The limit counts the whole line: "HTTP/1.1 200 " takes 13 of the 1024 characters and
        // leaves 1011 for the reason.
        EXPECT_EQ(r.StatusText, big.substr(0, 1024 - 13));
      }
      if (r.CustomHeaders.Count() > 0) {
        // "X-Big: " takes 7 characters, so a value of 1017 makes a line of exactly 1024, which
        // must arrive uncut.
        EXPECT_EQ(r.CustomHeaders.Value("X-Big"), big.substr(0, 1024 - 7));
      }
    }
    // Room is taken as bytes arrive, not as the reply announces them.
    EXPECT_LT(into.DataString().capacity(), size_t{40} << 20);
    // Only a reply whose end was found leaves the connection open for the next.
    EXPECT_EQ(http.Connected(), !c.body.empty());
  }
}

TEST(TslHTTPClient, KeepAliveReusesTheConnectionOnlyWhileRepliesAllowIt) {
  const std::string chunkedWithTrailer =
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\nX-T: 1\r\n\r\n";
  struct Case {
    const char* name;
    bool keepAlive;
    std::string first;
    Step::Then then;
    // The connection that carried each of the two requests: {1, 1} means the first was used again,
    // {1, 2} that a new one was opened.
    std::vector<int> connections;
  } cases[] = {
      {"1.1 counted", true, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nab", Step::Keep, {1, 1}},
      {"1.1 chunked with trailer", true, chunkedWithTrailer, Step::Keep, {1, 1}},
      {"1.0 reply", true, "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nab", Step::Keep, {1, 2}},
      {"Connection: close", true, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nab", Step::Keep,
       {1, 2}},
      {"server closed the kept connection", true, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nab", Step::Close,
       {1, 2}},
      {"KeepAlive off", false, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nab", Step::Keep, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second step answers the second request on whichever connection it comes. In the cases
    // with Keep the server leaves the first connection open, so a change to a new one is the
    // client's own decision.
    TestServer server(
        std::vector<Step>{{c.first, c.then}, {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\ncd", Step::Keep}});
    TtslHTTPClient http;
    http.KeepAlive = c.keepAlive;
    http.SetTimeout(3000);
    TStringStream one, two;
    EXPECT_EQ(http.Get(Base(server) + "/1", one), 200);
    // In the case with Step::Close the kept connection is already gone. The GET must still
    // succeed, over connection 2, without the caller noticing.
    EXPECT_EQ(http.Get(Base(server) + "/2", two), 200);
    EXPECT_EQ(one.DataString(), "ab");
    EXPECT_EQ(two.DataString(), "cd");
    EXPECT_EQ(server.RequestConnections(), c.connections);
  }
}

TEST(TslHTTPClient, StatusOutside2xxRaisesUnlessRaiseOnErrorIsOff) {
  TestServer server(std::vector<Step>{{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"}});
  TtslHTTPClient http;
  TStringStream reply;
  try {
    http.Get(Base(server) + "/x", reply);
    FAIL();
  } catch (const EtslHTTPProtocolException& e) {
    // Message is the bare reason from the status line; ResponseText puts the client's own wording
    // and the code around it.
    EXPECT_EQ(e.Message(), "Not Found");
    EXPECT_EQ(e.ReplyCode(), 404);
    EXPECT_EQ(e.ResponseText(), "ZEV HTTP Client Response code #404, Not Found");
  }
  // With the switch off, the status that raised above comes back as the return value.
  http.RaiseOnError = false;
  EXPECT_EQ(http.Get(Base(server) + "/x", reply), 404);
}

TEST(TslHTTPClient, NoAnswerArrivesAsProtocolException) {
  TestServer server(std::vector<Step>{{""}});
  TtslHTTPClient http;
  TStringStream reply;
  try {
    // PerformRequest would return 999 for this silence. Get treats 999 like any other status
    // outside 2xx and raises it, with the status text as the message.
    http.Get(Base(server), reply);
    FAIL();
  } catch (const EtslHTTPProtocolException& e) {
    EXPECT_EQ(e.Message(), "No HTTP Response or EOF");
    EXPECT_EQ(e.ReplyCode(), 999);
  }
}

TEST(TslHTTPClient, ConnectFailuresReachTheCallerUnchanged) {
  int port = ClosedPort();
  TtslHTTPClient http;
  TStringStream reply;
  try {
    http.Get("http://127.0.0.1:" + std::to_string(port) + "/", reply);
    FAIL();
  } catch (const EtslSocketError& e) {
    // A failed connect is neither turned into status 999 nor wrapped in a protocol exception.
    // 10061 is the WinSock code for a refused connection.
    EXPECT_EQ(e.Message(), "Socket error in Connect (127.0.0.1," + std::to_string(port) + "): 10061");
  }
  // The port text ends in the letter o, so it cannot be converted to a number.
  EXPECT_THROW(http.Get("http://127.0.0.1:8o/", reply), EConvertError);
}

// ---- redirects

TEST(TslHTTPClient, RedirectToAPathReusesTheConnectionAndResendsTheBody) {
  // The redirect has a body of its own. It must be read off the connection before the next request
  // and must not reach the caller, who gets only "kept".
  TestServer server(std::vector<Step>{{"HTTP/1.1 307 Temporary\r\nLocation: /new\r\nContent-Length: 4\r\n\r\nlost", Step::Keep},
                                      {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nkept", Step::Keep}});
  TtslHTTPClient http;
  EXPECT_EQ(http.PostText(Base(server) + "/old", "data"), "kept");
  std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The compared request line is 20 characters long, line end included.
  EXPECT_EQ(requests[1].substr(0, 20), "POST /new HTTP/1.1\r\n");
  EXPECT_EQ(requests[1].substr(requests[1].size() - 4), "data");
  // KeepAlive is off here, and still both requests use connection 1: within one call a redirect to
  // the same host and port keeps the connection.
  EXPECT_EQ(server.RequestConnections(), (std::vector<int>{1, 1}));
}

TEST(TslHTTPClient, FiveAttemptsThenTheRedirectIsTheAnswer) {
  const std::string loop = "HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n";
  TestServer server(std::vector<Step>{{loop}});
  TtslHTTPClient http;
  TStringStream body, reply;
  // The limit counts requests, not redirects: the first request and four followed redirects make
  // five, and the fifth reply is returned as it stands.
  EXPECT_EQ(http.PerformRequest("GET", Base(server) + "/start", body, reply), 302);
  EXPECT_EQ(server.Requests().size(), 5u);
  try {
    http.Get(Base(server) + "/start", reply);
    FAIL();
  } catch (const EtslHTTPProtocolException& e) {
    EXPECT_EQ(e.Message(), "Found");
    EXPECT_EQ(e.ReplyCode(), 302);
  }
  // Get went through the same five attempts before it raised, so the log has grown from 5 to 10.
  EXPECT_EQ(server.Requests().size(), 10u);

  http.FollowRedirects = false;
  EXPECT_EQ(http.PerformRequest("GET", Base(server) + "/start", body, reply), 302);
  EXPECT_EQ(server.Requests().size(), 11u);
}

TEST(TslHTTPClient, RedirectTargetsAndMethodsTable) {
  // What follows the path when a request has become a GET, or was one: no Content-Type, length 0
  // and no body, even if the first request had them.
  const std::string get = " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nUser-Agent: ZEV/1.0\r\n\r\n";
  const std::string typed = " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\nContent-Length: 4\r\n"
                            "User-Agent: ZEV/1.0\r\n\r\ndata";
  // A relative location replaces the last path segment: "next?x=1" against "/dir/page?q=1" gives
  // "/dir/next?x=1". A query alone keeps "/dir/page", surplus ".." steps stop at the root, and a
  // fragment is not sent.
  struct Case {
    int code;
    std::string method, location;  // "{authority}" stands for the server's host and port
    std::string expected;          // the second request
  } cases[] = {
      // Relative references, against "/dir/page?q=1".
      {302, "GET", "next?x=1", "GET /dir/next?x=1" + get},
      {302, "GET", "../a", "GET /a" + get},
      {302, "GET", "../../../up", "GET /up" + get},
      {302, "GET", "?y=2", "GET /dir/page?y=2" + get},
      {302, "GET", "./sub/./x/../y#part", "GET /dir/sub/y" + get},
      {302, "GET", "sub/", "GET /dir/sub/" + get},
      {302, "GET", "#part", "GET /dir/page?q=1" + get},
      {302, "GET", "/root/../top?z", "GET /top?z" + get},
      {302, "GET", "  /padded  ", "GET /padded" + get},
      // Absolute ones replace the address.
      {302, "GET", "http://{authority}/abs/x", "GET /abs/x" + get},
      {302, "GET", "//{authority}/net/./n", "GET /net/n" + get},
      // Methods and bodies.
      {303, "POST", "done", "GET /dir/done" + get},
      {303, "PUT", "done", "GET /dir/done" + get},
      {301, "POST", "done", "GET /dir/done" + get},
      {302, "POST", "done", "GET /dir/done" + get},
      {301, "PUT", "done", "PUT /dir/done" + typed},
      {307, "POST", "done", "POST /dir/done" + typed},
      {308, "POST", "done", "POST /dir/done" + typed},
      {303, "HEAD", "done", "HEAD /dir/done" + get},
  };
  // Status 303 turns POST and PUT into GET but leaves HEAD alone; 301 and 302 do so for POST only,
  // so a PUT is sent again with its body. 307 and 308 keep both method and body.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + c.method + " " + c.location);
    std::string redirect;  // set before the first request, read by the server after it
    // The redirect text may need the server's port, which is known only once the server runs. So
    // the handler holds a reference and the text is filled in below.
    TestServer server([&redirect](tsltest::TestConn& conn) {
      conn.ReadRequest();
      conn.Send(redirect);
      // The second request is read from the same connection as the first, since every target in
      // the table leads back to the same host and port.
      conn.ReadRequest();
      conn.Send(kOK);
      conn.Close();
    });
    std::string location = c.location;
    // 11 is the length of "{authority}". Most locations do not contain it and are sent unchanged.
    if (size_t at = location.find("{authority}"); at != std::string::npos)
      location.replace(at, 11, "127.0.0.1:" + std::to_string(server.Port()));
    redirect = "HTTP/1.1 " + std::to_string(c.code) + " Moved\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n";
    TtslHTTPClient http;
    // GET and HEAD go out without body and type, so only the other methods can show whether a
    // redirect keeps or drops them.
    const bool data = c.method != "GET" && c.method != "HEAD";
    if (data) http.RequestInfo().ContentType = "text/plain";
    TStringStream body(data ? "data" : ""), reply;
    EXPECT_EQ(http.PerformRequest(c.method, Base(server) + "/dir/page?q=1", body, reply), 200);
    std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1], c.expected);
  }
}

TEST(TslHTTPClient, AKeptConnectionFoundClosedCarriesOnlyARepeatableRequestAgain) {
  // again is true only for a request without a body whose method may be repeated without a second
  // effect. POST and PATCH fail on the method, PUT with "data" on its body.
  struct Case {
    std::string method, body;
    bool again;
  } cases[] = {
      {"GET", "", true}, {"DELETE", "", true}, {"PUT", "", true},
      {"POST", "", false}, {"POST", "message", false}, {"PUT", "data", false}, {"PATCH", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.body);
    // The server closes after its first reply although the client keeps the connection, so the
    // second request goes into a connection that is already closed.
    TestServer server(std::vector<Step>{{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nab", Step::Close},
                                        {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\ncd", Step::Keep}});
    TtslHTTPClient http;
    http.KeepAlive = true;
    http.SetTimeout(3000);
    http.OnDiagnostic = [](const std::string&) {};
    TStringStream first;
    EXPECT_EQ(http.Get(Base(server) + "/1", first), 200);
    TStringStream body(c.body), reply;
    if (c.again) {
      EXPECT_EQ(http.Request(c.method, Base(server) + "/2", body, reply), 200);
      EXPECT_EQ(reply.DataString(), "cd");
      // The first attempt on connection 1 never reached the server's log; the repeated one arrived
      // on connection 2.
      EXPECT_EQ(server.RequestConnections(), (std::vector<int>{1, 2}));
      EXPECT_EQ(server.Requests().back(), c.method + " /2 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n"
                                                     "User-Agent: ZEV/1.0\r\n\r\n");
    } else {
      try {
        http.Request(c.method, Base(server) + "/2", body, reply);
        ADD_FAILURE() << "no exception";
      } catch (const EtslHTTPProtocolException& e) {
        EXPECT_EQ(e.ReplyCode(), 999);
        // Both texts are accepted because timing decides how the close shows: as an end of data
        // when reading, or as a socket error.
        EXPECT_TRUE(e.Message() == "No HTTP Response or EOF" || e.Message().rfind("HTTP socket error (", 0) == 0)
            << e.Message();
      }
      // The log holds only the first GET: nothing was sent a second time, and the caller has to
      // decide whether to repeat the request.
      EXPECT_EQ(server.Requests().size(), 1u);
      EXPECT_EQ(server.Connections(), 1);
      // The broken connection is dropped in spite of KeepAlive, so a later call does not run into
      // it again.
      EXPECT_FALSE(http.Connected());
    }
  }
}

TEST(TslHTTPClient, RedirectWithoutLocationIsTheAnswer) {
  TestServer server(std::vector<Step>{{"HTTP/1.1 300 Multiple Choices\r\nContent-Length: 0\r\n\r\n"}});
  TtslHTTPClient http;
  TStringStream body, reply;
  // A 3xx status without a target cannot be followed. It is returned after a single request, and
  // PerformRequest does not raise.
  EXPECT_EQ(http.PerformRequest("GET", Base(server) + "/", body, reply), 300);
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(TslHTTPClient, CredentialsAndCookiesStayWithTheirHostAndPort) {
  // Declared first because its port goes into the last reply of the other server.
  TestServer other(std::vector<Step>{{kOK}});
  TestServer server(std::vector<Step>{
      {"HTTP/1.1 200 OK\r\nSet-Cookie: s=1; path=/\r\nContent-Length: 0\r\n\r\n"},
      {"HTTP/1.1 302 Found\r\nLocation: /same\r\nContent-Length: 0\r\n\r\n"},
      {kOK},
      {"HTTP/1.1 302 Found\r\nLocation: " + Base(other) + "/landing\r\nContent-Length: 0\r\n\r\n"},
  });
  TtslHTTPClient http;
  http.RequestInfo().SetBasicAuthentication(true);
  http.RequestInfo().SetUsername("u");
  http.RequestInfo().SetPassword("p");
  TStringStream reply;
  http.Get(Base(server) + "/login", reply);
  http.Get(Base(server) + "/a", reply);  // redirected on the same host and port
  http.Get(Base(server) + "/b", reply);  // redirected to another port
  // The empty line at the end is part of the search text, so these two lines must also be the last
  // of the head, in this order.
  const std::string credentials = "Authorization: Basic dTpw\r\nCookie: s=1; path=/\r\n\r\n";
  std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);
  // The four requests are /login, /a, /same and /b. The first is left out because the cookie
  // arrives only with its reply.
  for (size_t i : {1u, 2u, 3u}) EXPECT_NE(requests[i].find(credentials), std::string::npos) << requests[i];
  ASSERT_EQ(other.Requests().size(), 1u);
  // Both servers have the same host, so the port alone decides here: neither the Authorization
  // line nor the cookie goes along.
  EXPECT_EQ(other.Requests()[0],
            "GET /landing HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nUser-Agent: ZEV/1.0\r\n\r\n");
}

TEST(TslHTTPClient, RedirectToAnotherHostNameOnTheSamePortDropsCredentials) {
  // Written by the test and read in the server's handler, hence atomic. It is set before the first
  // request, so the handler never builds a location with 0.
  std::atomic<int> port{0};
  TestServer server([&port](tsltest::TestConn& c) {
    // One handler call serves all requests of its connection and ends when ReadRequest comes back
    // empty.
    for (std::string request; !(request = c.ReadRequest()).empty();)
      c.Send(request.rfind("GET /start ", 0) == 0 ? "HTTP/1.1 302 Found\r\nLocation: http://localhost:" +
                                                        std::to_string(port) + "/by-name\r\nContent-Length: 0\r\n\r\n"
                                                  : kOK);
  });
  port = server.Port();
  TtslHTTPClient http;
  http.RequestInfo().SetBasicAuthentication(true);
  http.RequestInfo().SetUsername("u");
  http.RequestInfo().SetPassword("p");
  TStringStream reply;
  EXPECT_EQ(http.Get(Base(server) + "/start", reply), 200);
  std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[0].find("\r\nAuthorization: Basic dTpw\r\n"), std::string::npos);
  // "localhost" reaches the same server at the same port, but the host is compared by name and not
  // by address, so the credentials are dropped.
  EXPECT_EQ(requests[1],
            "GET /by-name HTTP/1.1\r\nHost: localhost\r\nContent-Length: 0\r\nUser-Agent: ZEV/1.0\r\n\r\n");
}

// ---- cookies

TEST(TslHTTPClient, CookiesAreSentAsReceivedDuplicatesIncluded) {
  const std::string setCookie = "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nContent-Length: 0\r\n\r\n";
  // The cookie is set twice with the same text, and the third reply sets none, so the third
  // request shows what two equal ones add up to.
  TestServer server(std::vector<Step>{{setCookie}, {setCookie}, {kOK}});
  TtslHTTPClient http;
  TStringStream reply;
  for (int i = 0; i < 3; ++i) http.Get(Base(server) + "/", reply);
  std::vector<std::string> requests = server.Requests();
  EXPECT_EQ(requests[0].find("Cookie"), std::string::npos);
  EXPECT_NE(requests[1].find("\r\nCookie: a=1; path=/\r\n"), std::string::npos);
  // The second cookie is appended and does not replace the first. "path=/" is sent along because
  // the manager keeps each piece that has an equals sign.
  EXPECT_NE(requests[2].find("\r\nCookie: a=1; path=/; a=1; path=/\r\n"), std::string::npos);
}

TEST(TslHTTPClient, CookiesGoOnlyToTheHostThatSetThem) {
  TestServer server(std::vector<Step>{{"HTTP/1.1 200 OK\r\nSet-Cookie: id=7\r\nContent-Length: 0\r\n\r\n"}, {kOK}});
  const std::string port = std::to_string(server.Port());
  TtslHTTPClient http;
  TStringStream reply;
  http.Get("http://127.0.0.1:" + port + "/", reply);
  http.Get("http://localhost:" + port + "/", reply);  // the same server under another name
  http.Get("http://127.0.0.1:" + port + "/", reply);
  std::vector<std::string> requests = server.Requests();
  EXPECT_EQ(requests[1].find("Cookie"), std::string::npos);
  EXPECT_NE(requests[2].find("\r\nCookie: id=7\r\n"), std::string::npos);

  TtslHTTPClient without;
  without.UseCookies = false;
  without.Get("http://127.0.0.1:" + port + "/", reply);
  without.Get("http://127.0.0.1:" + port + "/", reply);
  EXPECT_EQ(server.Requests().back().find("Cookie"), std::string::npos);
  EXPECT_EQ(without.CookieManager().CookieHeader("127.0.0.1"), "");
}

// ---- time-outs

TEST(TslHTTPClient, SilentServerEndsAfterTheTimeout) {
  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  // Each reply stops at a different point of the conversation, so the limit has to hold for every
  // kind of read: status line, counted data, chunk size and data up to the close.
  struct Case {
    const char* name;
    std::string reply;
  } cases[] = {
      {"no status line", ""},
      {"inside a counted body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"},
      {"before a chunk size", chunked + "3\r\nabc\r\n"},
      {"no length and no close", "HTTP/1.1 200 OK\r\n\r\npartial"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Step::Hold leaves the connection open without sending more. With a close the client would
    // see an end of data instead of a time-out.
    TestServer server(std::vector<Step>{{c.reply, Step::Hold}});
    TtslHTTPClient http;
    http.SetTimeout(200);
    std::string diagnostic;
    http.OnDiagnostic = [&](const std::string& text) { diagnostic = text; };
    TStringStream reply;
    auto started = std::chrono::steady_clock::now();
    try {
      http.Get(Base(server) + "/", reply);
      FAIL();
    } catch (const EtslHTTPProtocolException& e) {
      // 10060 is the WinSock code for a time-out. Get raises the 999 as a protocol exception with
      // the socket error as its text.
      EXPECT_EQ(e.Message(), "HTTP socket error (Socket error in recvsocket: 10060)");
      EXPECT_EQ(e.ReplyCode(), 999);
    }
    // The limit is 200 ms; the rest is room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
    EXPECT_EQ(diagnostic, "HTTP client socket error ignored. (Socket error in recvsocket: 10060)");
  }
}

TEST(TslHTTPClient, ServerThatReadsNothingEndsTheSendAfterTheTimeout) {
  // Declared before the server, so it still exists while the handler polls it.
  std::atomic<bool> done{false};
  // The handler never reads. The buffers on both sides fill up and the client's send comes to a
  // stop, which the receive time-out tests do not reach.
  TestServer server([&done](tsltest::TestConn&) {
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  TtslHTTPClient http;
  http.SetTimeout(200);
  http.OnDiagnostic = [](const std::string&) {};
  TStringStream body(std::string(64 << 20, 'b')), reply;  // more than the socket buffers hold
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(http.PerformRequest("POST", Base(server) + "/", body, reply), 999);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
  // Only the beginning is compared: the rest names the socket call that failed and its code, and
  // this test leaves both open.
  EXPECT_EQ(http.ResponseInfo().StatusText.rfind("HTTP socket error (Socket error in ", 0), 0u)
      << http.ResponseInfo().StatusText;
  // Lets the handler leave its loop. The checks above are EXPECT and not ASSERT, so a failed one
  // cannot skip this line and leave the handler running.
  done = true;
}

TEST(TslHTTPClient, HttpsWithoutPortGoesTo443) {
  // Whether anything listens on 443 here decides what the failure looks like.
  TtslTCPSocket probe;
  try {
    probe.Connect("127.0.0.1", 443);
    GTEST_SKIP() << "a local service listens on port 443";
  } catch (const EtslSocketError&) {
  }
  TtslHTTPClient http;
  TStringStream reply;
  try {
    http.Get("https://127.0.0.1/x", reply);
    FAIL();
  } catch (const EtslSocketError& e) {
    // The address names no port, so the 443 in the text was chosen from the scheme. The failure
    // comes from the connect itself, before any TLS handshake.
    EXPECT_EQ(e.Message(), "Socket error in Connect (127.0.0.1,443): 10061");
  }
}

// The conversation runs over whatever the factory makes, here a byte
// script handed out one byte per read: a redirect to another host opens a
// second transport that goes on reading the script.
TEST(TslHTTPClient, TransportFactoryCarriesEveryConnection) {
  tsltest::TReplyScript script;
  // With one byte per read, each line end, chunk size and body is split, so the client must put
  // its input together across reads.
  script.Piece = 1;
  // Both transports share one position in the script. The "xx" of the redirect must be read before
  // the second takes over, or its status line would begin with those bytes.
  script.Reply =
      "HTTP/1.1 302 Found\r\nLocation: http://other:81/next\r\nContent-Length: 2\r\n\r\nxx"
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n";
  TtslHTTPClient http;
  // The factory keeps a reference to script, which is declared before http and so outlives it.
  http.TransportFactory = tsltest::MemoryTransports(script);
  TStringStream reply;
  EXPECT_EQ(http.Get("http://first/start", reply), 200);
  EXPECT_EQ(reply.DataString(), "abc");
  EXPECT_EQ(script.Connects, 2);
  EXPECT_EQ(script.LastHost + ":" + std::to_string(script.LastPort), "other:81");
  // Reading went exactly to the end, including the empty line after the last chunk. A client that
  // stopped at the "0" would leave bytes behind.
  EXPECT_EQ(script.Position, script.Reply.size());
  EXPECT_NE(script.Sent.find("GET /start HTTP/1.1\r\n"), std::string::npos);
  EXPECT_NE(script.Sent.find("GET /next HTTP/1.1\r\nHost: other\r\n"), std::string::npos);
}

}  // namespace
