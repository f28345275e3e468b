// Programs using declared contexts, run on the machine: operations with
// parameters against a tuple-backed Patient, and a package method whose
// body is a webservice pragma, called on the web-service client value
// against the HTTP client's loopback server.
#include <utility>  // the test server uses std::exchange

#include "framework/net/tests/tsl_test_server.h"
#include "zudaz/compiler/tests/declarations/fixture.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/ocltuple.h"
#include "zudaz/runtime/webservice.h"

namespace {

using decl_test::Declarations;

class Programs : public Declarations {
 protected:
  Ref<IOCLAny> Run(Zudaz_rev2a_norwYaccClass& c, const Ref<IOCLAny>& context) {
    Ref<IRTTIClass> resultsClass(new TRTTIClass("ZUDAZ_Results", OCLSystemClass(scTuple)));
    resultsClass->SetIsTuple(true);
    Ref<IOCLAny> results = NewOCLValue(OCLValueClasses().tuple, resultsClass, true);
    return c.CreateVM()->Execute(context, results);
  }
  Ref<IOCLAny> Ann() {
    Ref<IOCLAny> p = NewOCLValue(OCLValueClasses().tuple, patient_, true);
    p->SetPropertyByName("name", TOCLString::Create("Ann"));
    p->SetPropertyByName("age", TOCLInteger::Create(40));
    return p;
  }
};

TEST_F(Programs, ContextOperationsRunAgainstTheContextObject) {
  struct Case {
    const char* source;
    const char* value;
  } cases[] = {
      {"context Patient def: older(n : Integer, m : Integer) : Integer = age + n * m\nolder(2, 3)", "46"},
      // A parameter hides the context attribute of its name.
      {"context Patient def: named(age : Integer) : Integer = age + 1\nnamed(1)", "2"},
      {"context Patient def: one(n : Integer) : Integer = n + 1 def: two(n : Integer) : Integer = one(n) * 2\ntwo(age)",
       "82"},
      {"context Patient def: hello() : String = name\nhello()", "Ann"},
      {"context p : Patient\np.age + 1", "41"},
      // A let of the program used in an operation's body: its value in the
      // program's frame, however the operation is reached.
      {"let s : String = 'abc'\nlet base : Integer = s.size()\n"
       "context Patient def: plus() : Integer = base + 1\nplus()",
       "4"},
      {"let s : String = 'abc'\nlet base : Integer = s.size()\n"
       "context Patient def: plus() : Integer = base + age def: twice() : Integer = plus() * 2\ntwice()",
       "86"},
      {"let s : String = 'abc'\nlet base : Integer = s.size()\n"
       "context Patient def: plus() : Integer = base + 1\n"
       "Sequence{1, 2}->iterate(e; acc : Integer = 0 | acc + plus() + e)",
       "11"},
      {"let s : String = 'abc'\nlet n : Integer = s.size()\n"
       "context Patient def: twice(n : Integer) : Integer = n * 2\ntwice(5) + n",
       "13"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.source);
    Zudaz_rev2a_norwYaccClass& c = Compile(k.source);
    ASSERT_EQ(Messages(), std::vector<std::string>{});
    Ref<IOCLAny> value = Run(c, Ann());
    ASSERT_TRUE(value);
    EXPECT_EQ(value->GetasString(), k.value);
  }
}

std::string Reply(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST_F(Programs, AWebservicePragmaMethodReachesTheServer) {
  tsltest::TestServer server({tsltest::Step{Reply("<String value=\"got it\"/>")}});
  Zudaz_rev2a_norwYaccClass& c = Compile(
      "package WS\n"
      "  class Svc\n"
      "    fetch(id : String, n : Integer) : String = [#webservice \"op\", \"" + server.Url("/op") + "\"]\n"
      "endpackage\n"
      "context Svc\n"
      "fetch('p 1', 7)");
  ASSERT_EQ(Messages(), std::vector<std::string>{});
  Ref<IOCLAny> value = Run(c, Ref<IOCLAny>(new TOCLWebServiceClient));
  ASSERT_TRUE(value);
  EXPECT_FALSE(value->GetunDefined()) << value->GetExceptionMessage();
  EXPECT_EQ(value->GetasString(), "got it");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].rfind("GET /op?id=p+1&n=7 HTTP/1.1\r\n", 0), 0u) << server.Requests()[0];
}

}  // namespace
