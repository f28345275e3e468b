// A "webservice" pragma method run on the real client value against the
// HTTP client's loopback server: the query the call sends, the reply as
// the method's result, and a failure as an undefined value.
#include <gtest/gtest.h>

#include "framework/net/tests/tsl_test_server.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/runtime/webservice.h"
#include "zudaz/symbols/nodes.h"
#include "zudaz/symbols/tests/capture.h"
#include "zudaz/vm/instructions.h"

namespace {

using tsltest::Step;

std::string Reply(const std::string& status, const std::string& body) {
  // The length is taken from the body, so the client knows where the reply ends: 24 for the "got
  // it" element, 0 for the empty 500 body.
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(WebServiceVM, CallsTheClientAndWrapsItsFailures) {
  TDiagnosticCapture quiet;
  InitOCLClassRegistry();
  Ref<IRTTIElementList> params(new TRTTIElementList);
  params->Add(Ref<IRTTIElement>(new TRTTIProperty("id", OCLSystemClass(scString))));
  params->Add(Ref<IRTTIElement>(new TRTTIProperty("n", OCLSystemClass(scInteger))));
  Ref<IRTTIMethod> method(new TRTTIMethod("fetch", params, OCLSystemClass(scString)));
  // "garbage" arrives with status 200, which keeps a reply that cannot be parsed apart from a
  // failure reported by the HTTP status.
  struct Case {
    const char* what;
    std::string reply;
    std::string result;  // text, or the message of the undefined value
    bool undefined;
  } cases[] = {
      {"a reply", Reply("200 OK", "<String value=\"got it\"/>"), "got it", false},
      {"a 500", Reply("500 Internal Server Error", ""), "External method exception: Web Service Failure: Internal Server Error",
       true},
      {"garbage", Reply("200 OK", "<<"), "External method exception: Web Service XML Parse Failure: parse error on Read",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tsltest::TestServer server({Step{c.reply}});
    Ref<IRTTIElementList> arguments(new TRTTIElementList);
    arguments->Add(Ref<IRTTIElement>(new TRTTIStringLiteral(OCLSystemClass(scString), "GET")));
    arguments->Add(Ref<IRTTIElement>(new TRTTIStringLiteral(OCLSystemClass(scString), server.Url("/op"))));
    Ref<IRTTIPragma> pragma(new TRTTIPragma(nullptr, "webservice", arguments));
    Ref<TZudazVM> vm(new TZudazVM);
    vm->Emit<T_ENTER>(1);                            // 0
    vm->Emit<T_LDL>(-2);                             // 1: the client, the context
    // The space shows that values are encoded for the query: it arrives as "p+1".
    vm->Emit<T_SCONST>("p 1");                       // 2
    vm->Emit<T_ICONST>(7);                           // 3
    vm->Emit<T_CALL>(6);                             // 4
    vm->Emit<T_EXIT>(1);                             // 5
    vm->Emit<T_EXTERNAL_METHOD>(method, 2, pragma);  // 6
    Ref<IOCLAny> value = vm->Execute(Ref<IOCLAny>(new TOCLWebServiceClient), nullptr);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->GetunDefined(), c.undefined);
    EXPECT_EQ(c.undefined ? value->GetExceptionMessage() : value->GetasString(), c.result);
    // Stops the test unless exactly one request came in, because the next check reads the first
    // entry.
    ASSERT_EQ(server.Requests().size(), 1u);
    // rfind with position 0 tests for a prefix, so the headers after the request line do not
    // matter. The failing cases are checked too, as their request is sent before the reply goes
    // wrong.
    EXPECT_EQ(server.Requests()[0].rfind("GET /op?id=p+1&n=7 HTTP/1.1\r\n", 0), 0u) << server.Requests()[0];
  }
  method->Clear();
  ReleaseOCLClassRegistry();
}

}  // namespace
