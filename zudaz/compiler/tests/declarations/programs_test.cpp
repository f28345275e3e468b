// Programs using declared contexts, run on the machine: operations with
// parameters against a tuple-backed Patient, and a package method whose
// body is a webservice pragma, called on the web-service client value
// against the HTTP client's loopback server.
#include <utility>  // the test server uses std::exchange

#include "framework/json/jsonreader.h"
#include "framework/net/tests/tsl_test_server.h"
#include "zudaz/compiler/tests/declarations/fixture.h"
#include "zudaz/runtime/oclcollection.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/ocltuple.h"
#include "zudaz/runtime/webservice.h"

namespace {

using decl_test::Declarations;

class Programs : public Declarations {
 protected:
  Ref<IOCLAny> Run(Zudaz_rev2a_norwYaccClass& c, const Ref<IOCLAny>& context) { return program_->ExecuteOn(c, context); }
  Ref<IOCLAny> Ann() {
    return program_->NewContext({{"name", TOCLString::Create("Ann")}, {"age", TOCLInteger::Create(40)}});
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

// The value's elements "{1,2}", the text of a scalar, or "undefined(...)".
std::string TextOf(const Ref<IOCLAny>& v) {
  if (!v) return "<nil>";
  if (v->GetunDefined()) return "undefined(" + v->GetExceptionMessage() + ")";
  Ref<IOCLCollection> c = Supports<IOCLCollection>(v);
  if (!c) return v->GetasString();
  std::string text = "{";
  for (int32_t i = 0; i < c->GetCount(); ++i) {
    Ref<IOCLAny> e = c->GetItems(i);
    text += (i ? "," : "") + (e ? e->GetasString() : std::string("null"));
  }
  return text + "}";
}

// Collection operations whose results are of classes the compile made
// (Sequence(Integer), Bag(Integer) live in the compile's own package), and
// Set literals naming a value more than once.
TEST_F(Programs, CollectionResultsAndSetLiterals) {
  const char* prelude = "let s : String = 'ab'\nlet n : Integer = s.size()\n";
  struct Case {
    const char* expr;
    const char* value;
  } cases[] = {
      {"Sequence{Sequence{1, 2}, Sequence{3}}->flatten()", "{1,2,3}"},
      {"Sequence{Sequence{1, 2}, Sequence{3}}->flatten()->size()", "3"},
      {"Sequence{Sequence{1, 2}, Sequence{3}}->collect(x | x)->flatten()", "{1,2,3}"},
      {"Set{Set{1, 2}, Set{2, 3}}->flatten()->size()", "3"},
      {"Bag{Bag{1}, Bag{1}}->flatten()->size()", "2"},
      {"Set{1, 2}->union(Bag{3})", "{1,2,3}"},
      {"Set{1, 2}->intersection(Bag{2, 3})", "{2}"},
      {"Set{1, 1}->size()", "1"},
      {"Set{n, n, 2, s.size()}->size()", "1"},
      {"Set{1, 2, 1, 3, 2}", "{1,2,3}"},
      {"Bag{1, 1}->size()", "2"},
      {"Sequence{1, 1}->size()", "2"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.expr);
    Zudaz_rev2a_norwYaccClass& c = Compile(std::string(prelude) + k.expr);
    ASSERT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(TextOf(Run(c, Ann())), k.value);
  }
}

// A record read from JSON keeps the kinds the JSON gave, so a Sequence(Real)
// member can hold a String; a method of Real called on it, and a native
// method failing on a huge request, give undefined values.
TEST_F(Programs, NativeCallsThatCannotRunGiveUndefinedValues) {
  Ref<IRTTIClass> reals(new TRTTIClass("Sequence(Real)", OCLSystemClass(scSequence), OCLSystemClass(scReal)));
  reals->SetResolved(true);
  model_->AddMember(reals);
  patient_->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("vals", reals)));
  Ref<IOCLAny> record = TOCLAny::CreateFromJSON(
      JSONParseString(R"({"#type":"Patient","name":"Ann","vals":[1.5,"x",2]})"), nullptr, model_);
  struct Case {
    const char* source;
    const char* value;
  } cases[] = {
      {"context Patient\nvals->first().ceiling()", "2"},
      {"context Patient\nvals->at(2).ceiling()",
       "undefined(Native method exception: ceiling of IOCLReal called on a value of String)"},
      {"context Patient\nvals->at(2).floor() + 1",
       "undefined(Null method or property reference (Native method exception: floor of IOCLReal called on a value of "
       "String))"},
      {"context Patient\nvals->at(2).oclIsDefined()", "true"},
      {"context Patient\nname.lpad(2147483647, 'abcdefghijklmnopqrstuvwxyz0123456789')",
       "undefined(Native method exception: padding longer than 268435456 bytes)"},
      {"context Patient\nname.rpad(3, '-')", "Ann---"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.source);
    Zudaz_rev2a_norwYaccClass& c = Compile(k.source);
    ASSERT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(TextOf(Run(c, record)), k.value);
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
