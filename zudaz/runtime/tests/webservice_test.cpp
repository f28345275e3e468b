// The web-service client value against the HTTP client's scripted loopback
// server: the exact request of each call, what the log gets, reply
// failures, and a 20 MB reply.
#include <gtest/gtest.h>

#include <functional>

#include "framework/net/tests/tsl_test_server.h"
#include "zudaz/runtime/tests/recordmodel.h"
#include "zudaz/runtime/webservice.h"
#include "zudaz/symbols/tests/capture.h"

namespace {

using tsltest::Step;
using tsltest::TestServer;

class WebService : public ::testing::Test {
 protected:
  // Declared before the model so that the capture is active while the model is built and is
  // removed only after the model is gone.
  TDiagnosticCapture log_;
  TRecordFixture model_;
};

// Each entry in headers must bring its own line end, because the blank line that closes the header
// block follows directly. Content-Length is taken from the body, so it also fits an empty one.
std::string Reply(const std::string& body, const std::string& status = "200 OK", const std::string& headers = "") {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + headers + "\r\n" +
         body;
}

// Here the name comes as a value attribute, while the large reply below gives it as element text;
// Getname reads both.
const std::string kPatient = "<Patient><name value=\"R\"/></Patient>";

// Without a line end, find returns npos and the whole request comes back.
std::string RequestLine(const std::string& request) { return request.substr(0, request.find("\r\n")); }

// A tuple whose properties are the pairs, in order.
Ref<IOCLTuple> Params(const std::vector<std::pair<std::string, Ref<IOCLAny>>>& pairs) {
  // The tuple is made without a class, so its properties come from the calls below. Names go in
  // unchanged, leaving any XX for the client to handle.
  Ref<IOCLTuple> t = Supports<IOCLTuple>(NewOCLValue(&TOCLTuple::kRuntimeClass, nullptr, true));
  for (const auto& [name, value] : pairs) t->SetPropertyByName(name, value);
  return t;
}

// Returns IOCLAny so that results fit straight into the pairs and value lists; the POST test asks
// for the string interface again.
Ref<IOCLAny> S(const std::string& text) { return TOCLString::Create(text); }

TEST_F(WebService, SendsEachCallAsOneFormEncodedQuery) {
  using TCall = std::function<Ref<IOCLAny>(TOCLWebServiceClient&, const std::string&)>;
  struct Case {
    const char* what;
    TCall call;
    // The whole request line is compared, which pins the encoding. A blank becomes "+", so a
    // literal plus must become %2B, and the single byte E9 is sent as the two UTF-8 bytes %C3%A9.
    std::string line;
  } cases[] = {
      {"no tuple", [](auto& c, auto& url) { return c.HttpGETMessage(url, nullptr, gRec.patient); }, "GET /op HTTP/1.1"},
      {"a tuple without properties",
       [](auto& c, auto& url) { return c.HttpGETMessage(url, Params({}), gRec.patient); }, "GET /op HTTP/1.1"},
      {"XX names and blanks",
       [](auto& c, auto& url) {
         // The XX marks are dropped when they stand at both ends of a name: XXcontextXX is sent as
         // context, but XXab and XXabc keep theirs.
         return c.HttpGETMessage(
             url, Params({{"XXcontextXX", S("p 1")}, {"XXab", S("x")}, {"XXabc", S("y")}, {"id", TOCLInteger::Create(5)}}),
             gRec.patient);
       },
       "GET /op?context=p+1&XXab=x&XXabc=y&id=5 HTTP/1.1"},
      {"a value cannot add a parameter",
       [](auto& c, auto& url) { return c.HttpGETMessage(url, Params({{"q", S("x&admin=1")}}), gRec.patient); },
       "GET /op?q=x%26admin%3D1 HTTP/1.1"},
      {"bytes outside the plain set, as UTF-8",
       [](auto& c, auto& url) { return c.HttpGETMessage(url, Params({{"n m", S("\xE9#/?+~._-")}}), gRec.patient); },
       "GET /op?n+m=%C3%A9%23%2F%3F%2B~._- HTTP/1.1"},
      {"an absent value", [](auto& c, auto& url) { return c.HttpGETMessage(url, Params({{"n", nullptr}}), gRec.patient); },
       "GET /op?n= HTTP/1.1"},
      {"arrays without values",
       [](auto& c, auto& url) { return c.HttpGETMessageArrays(url, {"unused"}, {}, gRec.patient); }, "GET /op HTTP/1.1"},
      {"arrays",
       [](auto& c, auto& url) {
         // Names and values pair up by position. In the case before this one a name without a
         // value adds no parameter, and with none left the address gets no "?".
         return c.HttpGETMessageArrays(url, {"XXcontextXX", "pwd"}, {S("p1"), S("s e")}, gRec.patient);
       },
       "GET /op?context=p1&pwd=s+e HTTP/1.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new server with a single scripted reply for each case means that request 0 belongs to this
    // case.
    TestServer server({Step{Reply(kPatient)}});
    Ref<TOCLWebServiceClient> client(new TOCLWebServiceClient);
    // Clearing here leaves only the lines of the last case after the loop. The checks that follow
    // the loop count on that, so the case with context and pwd has to stay last in the table.
    log_.lines.clear();
    Ref<IRecPatient> patient = Supports<IRecPatient>(c.call(*client, server.Url("/op")));
    ASSERT_TRUE(patient);
    EXPECT_EQ(patient->Getname()->GetasString(), "R");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(RequestLine(server.Requests()[0]), c.line);
    for (const std::string& line : log_.lines) EXPECT_EQ(line.find("<Patient>"), std::string::npos) << line;
  }
  // The log names the address and parameters, never a value or the body.
  EXPECT_TRUE(log_.Has("HTTP reply " + std::to_string(kPatient.size()) + " bytes"));
  const std::string masked = "/op?context=***&pwd=***";
  bool logged = false;
  for (const std::string& line : log_.lines) {
    // The port differs from run to run and the server of that case is already gone, so the line is
    // checked by its start and its end. The size test comes first because the subtraction would
    // wrap around on a shorter line.
    logged = logged || (line.rfind("http request http://127.0.0.1:", 0) == 0 && line.size() > masked.size() &&
                        line.compare(line.size() - masked.size(), masked.size(), masked) == 0);
    // Looks for the value as it was sent, where the blank of "s e" has become a plus.
    EXPECT_EQ(line.find("s+e"), std::string::npos) << line;
    EXPECT_EQ(line.find("p1"), std::string::npos) << line;
  }
  EXPECT_TRUE(logged);
}

// An operation address may carry a query of its own (a key): the parameters
// join it with "&", and the log masks its values as it masks theirs.
TEST_F(WebService, AnAddressWithAQueryKeepsItAndTheLogMasksIt) {
  struct Case {
    const char* address;
    std::vector<std::string> names;
    // Expected request and log line. The joining "&" is left out when the address already ends in
    // "?" or "&", so "/op?" becomes "/op?pwd=hunter2". A query part without "=" is masked as a
    // whole, and an empty value is masked like any other.
    std::string line, logged;
  } cases[] = {
      {"/op?apikey=S3CRET", {"pwd"}, "GET /op?apikey=S3CRET&pwd=hunter2 HTTP/1.1", "/op?apikey=***&pwd=***"},
      {"/op?apikey=S3CRET&v=S3CRET", {"pwd"}, "GET /op?apikey=S3CRET&v=S3CRET&pwd=hunter2 HTTP/1.1",
       "/op?apikey=***&v=***&pwd=***"},
      {"/op?S3CRET", {"pwd"}, "GET /op?S3CRET&pwd=hunter2 HTTP/1.1", "/op?***&pwd=***"},
      {"/op?", {"pwd"}, "GET /op?pwd=hunter2 HTTP/1.1", "/op?pwd=***"},
      {"/op?k=S3CRET&", {"pwd"}, "GET /op?k=S3CRET&pwd=hunter2 HTTP/1.1", "/op?k=***&pwd=***"},
      {"/op?k=S3CRET", {}, "GET /op?k=S3CRET HTTP/1.1", "/op?k=***"},
      {"/op?k=", {"pwd"}, "GET /op?k=&pwd=hunter2 HTTP/1.1", "/op?k=***&pwd=***"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    TestServer server({Step{Reply(kPatient)}});
    Ref<TOCLWebServiceClient> client(new TOCLWebServiceClient);
    log_.lines.clear();
    std::vector<Ref<IOCLAny>> values;
    // One value for each name, so the case without names also passes no values and the address
    // goes out as it is.
    for (size_t i = 0; i < c.names.size(); ++i) values.push_back(S("hunter2"));
    ASSERT_TRUE(Supports<IRecPatient>(client->HttpGETMessageArrays(server.Url(c.address), c.names, values, gRec.patient)));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(RequestLine(server.Requests()[0]), c.line);
    bool logged = false;
    for (const std::string& line : log_.lines) {
      EXPECT_EQ(line.find("S3CRET"), std::string::npos) << line;
      EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
      // The server is still running here, so its port is known and the log line can be compared in
      // full.
      logged = logged || line == "http request " + server.Url(c.logged);
    }
    EXPECT_TRUE(logged);
  }
}

TEST_F(WebService, ReusesOneHTTPClientPerValue) {
  // The first reply sets a cookie without a path. Its default path for /a is the root, so it
  // applies to /b too, provided that the same HTTP client makes both calls.
  TestServer server({Step{Reply(kPatient, "200 OK", "Set-Cookie: sid=42\r\n")}, Step{Reply(kPatient)}});
  Ref<TOCLWebServiceClient> client(new TOCLWebServiceClient);
  client->HttpGETMessage(server.Url("/a"), nullptr, gRec.patient);
  client->HttpGETMessage(server.Url("/b"), nullptr, gRec.patient);
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_NE(server.Requests()[1].find("Cookie: sid=42"), std::string::npos) << server.Requests()[1];
}

TEST_F(WebService, RaisesTransportAndReplyFailures) {
  // A well-formed document whose name refers to an external entity. The reader has to refuse it as
  // a parse error rather than put the content of the entity into the name.
  const std::string entity =
      "<?xml version=\"1.0\"?><!DOCTYPE Patient [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><Patient><name>&x;</name>"
      "</Patient>";
  struct Case {
    const char* what;
    std::string reply;
    // A failed status is reported by its reason phrase without the number: "404 Not Found" ends in
    // "Not Found". Replies with status 200 fail later, in parsing, and get the other prefix.
    std::string message;
  } cases[] = {
      {"a 500", Reply("oops", "500 Internal Server Error"), "Web Service Failure: Internal Server Error"},
      {"a 404", Reply("", "404 Not Found"), "Web Service Failure: Not Found"},
      {"garbage", Reply("\x01\x02 not xml"), "Web Service XML Parse Failure: parse error on Read"},
      {"an empty body", Reply(""), "Web Service XML Parse Failure: parse error on Read"},
      {"a reply declaring an entity", Reply(entity), "Web Service XML Parse Failure: parse error on Read"},
      {"another class", Reply("<Visit/>"),
       "Web Service XML Parse Failure: Root XML node does not match class Patient (root = Visit)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestServer server({Step{c.reply}});
    Ref<TOCLWebServiceClient> client(new TOCLWebServiceClient);
    try {
      client->HttpGETMessageArrays(server.Url("/op"), {"id"}, {S("1")}, gRec.patient);
      ADD_FAILURE() << "no failure";
    } catch (const EOCLException& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  Ref<TOCLWebServiceClient> client(new TOCLWebServiceClient);
  try {
    // Nothing listens on this port, so the failure comes from the connection and not from a reply.
    client->HttpGETMessage("http://127.0.0.1:" + std::to_string(tsltest::ClosedPort()) + "/op", nullptr, gRec.patient);
    ADD_FAILURE() << "no failure";
  } catch (const EOCLException& e) {
    // Only the start is compared, as the rest of a socket error depends on the system.
    EXPECT_EQ(e.Message().rfind("Web Service Failure: Socket error in ", 0), 0u) << e.Message();
  }
  EXPECT_THROW(client->HttpGETMessageArrays("http://127.0.0.1:1/op", {}, {S("1")}, gRec.patient), EOCLException);
}

TEST_F(WebService, PostSendsNothing) {
  // The server has a reply ready, so a request sent by mistake would be recorded and show up in
  // the check below.
  TestServer server({Step{Reply(kPatient)}});
  Ref<TOCLWebServiceClient> client(new TOCLWebServiceClient);
  Ref<IOCLAny> result = client->HttpPOSTMessage(Supports<IOCLString>(S(server.Url("/op"))), Params({{"a", S("1")}}));
  ASSERT_TRUE(result);
  // The refusal is returned as an undefined value carrying the message, not raised as the GET
  // failures are.
  EXPECT_EQ(result->GetExceptionMessage(), "HttpPOSTMessage not supported");
  EXPECT_TRUE(server.Requests().empty());
  client->Setdummy(Supports<IOCLString>(S("d")));
  EXPECT_EQ(client->Getdummy()->GetasString(), "d");
  EXPECT_FALSE(client->GetInstanceType());
}

TEST_F(WebService, ReadsATwentyMegabyteReply) {
  const std::string visit = "<visits date=\"2024-01-02\" cost=\"10.5\"/>";
  // One visit is 39 bytes, so 20971520 / 39 rounds down to 537731 visits, or 20971509 bytes of
  // them.
  const size_t count = 20 * 1024 * 1024 / visit.size();
  std::string body = "<Patient><name>big</name>";
  // The 64 spare bytes cover the 35 bytes of the surrounding elements, so the string does not have
  // to grow while it is filled.
  body.reserve(count * visit.size() + 64);
  for (size_t i = 0; i < count; ++i) body += visit;
  body += "</Patient>";
  TestServer server({Step{Reply(body)}});
  Ref<TOCLWebServiceClient> client(new TOCLWebServiceClient);
  Ref<IRecPatient> patient = Supports<IRecPatient>(client->HttpGETMessage(server.Url("/op"), nullptr, gRec.patient));
  ASSERT_TRUE(patient);
  EXPECT_EQ(patient->Getname()->GetasString(), "big");
  // An ASSERT, because the next check reads item count - 1 and needs the list to be complete.
  ASSERT_EQ(static_cast<size_t>(patient->Getvisits()->GetCount()), count);
  // Reading the last visit shows that the end of the reply arrived and was parsed, not just its
  // beginning.
  EXPECT_EQ(Supports<IRecVisit>(patient->Getvisits()->GetItems(static_cast<int32_t>(count - 1)))->Getcost()->GetasString(),
            "10.5");
}

}  // namespace
