// Every operation of both proxies from the binding's own listing
// (tests/transcription.txt, written apart from the model table): the exact
// request line the GET proxy sends with the values "a1".."a7", the class of
// what it answers, and a POST proxy that answers nothing and sends nothing.
// Then the wire form of values and names.
#include <fstream>
#include <map>
#include <sstream>

#include "proxy_fixture.h"

namespace stavreltest {
namespace {

// One operation of the listing: its name, the class of its result and its parameters in the order
// they are passed.
struct TListedOp {
  std::string name, result;
  std::vector<std::string> passed;
};

// Reads lines of five words: kind, position, name, parameters joined by commas, result. "op 1 f
// a,b R" gives the operation f with a and b, answering R; "-" stands for no parameters. Lines of
// another kind or with fewer words are passed over.
std::vector<TListedOp> ListedOps() {
  std::vector<TListedOp> out;
  std::ifstream in(STAVREL_TRANSCRIPTION);
  // EXPECT and not ASSERT, because ASSERT works only in functions returning void. A file that
  // cannot be opened gives an empty list, which the caller's count then catches.
  EXPECT_TRUE(in) << STAVREL_TRANSCRIPTION;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind, pos, name, passed, result;
    if (!(words >> kind >> pos >> name >> passed >> result) || kind != "op") continue;
    TListedOp op{name, result, {}};
    std::istringstream names(passed);
    for (std::string n; passed != "-" && std::getline(names, n, ',');) op.passed.push_back(n);
    out.push_back(op);
  }
  return out;
}

// The slot of the operation's method record on the proxy class.
int32_t SlotOf(const TRTTIInterfaceInfo& info, const std::string& name) {
  // The slot is the record's index plus the interface's base; -1 means there is no such operation,
  // which callers must check before invoking.
  for (int32_t i = 0; i < info.methodCount; ++i)
    if (info.methods[i].name == name) return info.slotBase + i;
  return -1;
}

// Looks the class up by name in the registry's Stavrel package, so the tests also see whether it
// is registered. Null when the package or the class is not found.
Ref<IRTTIClass> StavrelClass(const std::string& name) {
  Ref<IRTTIScope> package = Supports<IRTTIScope>(OCLClassRegistry().Globals()->Lookup("Stavrel", IRTTIElement::IID));
  return package ? Supports<IRTTIClass>(package->Lookup(name, IRTTIClass::IID)) : Ref<IRTTIClass>();
}

TEST_F(StavrelProxy, EveryOperationOfBothProxies) {
  const std::vector<TListedOp> ops = ListedOps();
  // A short or unreadable listing would otherwise pass, since the loop checks only what it is
  // given.
  ASSERT_EQ(ops.size(), 121u);
  // Declared before the server, whose handler holds a reference to it, so that it outlives the
  // server.
  std::map<std::string, std::string> roots;  // operation -> reply root
  for (const TListedOp& op : ops) roots[op.name] = op.result;
  TestServer server([&roots](TestConn& c) {
    const std::string request = c.ReadRequest();
    const std::string line = RequestLine(request);
    const size_t start = line.find("/Stavrel.asmx/") + 14;
    const std::string op = line.substr(start, line.find_first_of("? ", start) - start);
    // Asking count first keeps the handler from inserting into the map, so it only ever reads it.
    const std::string root = roots.count(op) ? roots[op] : "Unknown";
    // An empty element is enough for the classes of the model, while a String needs text to be
    // compared.
    c.Send(Reply(root == "String" ? "<String>v1</String>" : "<" + root + "/>"));
  });
  Ref<TStavrelHttpGet> get = ProxyOf(server);
  Ref<TStavrelHttpPost> post(new TStavrelHttpPost);
  size_t sent = 0;
  for (const TListedOp& op : ops) {
    SCOPED_TRACE(op.name);
    std::vector<Ref<IOCLAny>> args;
    std::string query;
    for (size_t i = 0; i < op.passed.size(); ++i) {
      args.push_back(TOCLString::Create("a" + std::to_string(i + 1)));
      const std::string& n = op.passed[i];
      // The listing has the declared name XXcontextXX, which travels as context: login's query
      // becomes "?username=a1&pwd=a2&context=a3".
      const std::string wire = n == "XXcontextXX" ? "context" : n;
      query += (i ? "&" : "?") + wire + "=a" + std::to_string(i + 1);
    }

    const int32_t slot = SlotOf(TStavrelHttpGet::TypeInfo, op.name);
    ASSERT_GE(slot, 0);
    Ref<IOCLAny> result;
    // Calling by slot reaches every listed operation without naming each method, and tests its
    // method record as well.
    get->InvokeSlot(slot, args.data(), result);
    // One request per operation; the counter rises inside the check, which evaluates it once.
    ASSERT_EQ(server.Requests().size(), ++sent);
    EXPECT_EQ(RequestLine(server.Requests().back()), "GET /Stavrel.asmx/" + op.name + query + " HTTP/1.1");
    ASSERT_TRUE(result);
    if (op.result == "String") {
      EXPECT_EQ(result->GetInstanceType(), OCLSystemClass(scString));
      EXPECT_EQ(result->GetasString(), "v1");
    } else {
      EXPECT_EQ(result->GetInstanceType(), StavrelClass(op.result));
      // Needed beside the comparison above: if the lookup failed and the result had no class
      // either, two nulls would compare equal.
      EXPECT_TRUE(result->GetInstanceType());
    }

    const int32_t postSlot = SlotOf(TStavrelHttpPost::TypeInfo, op.name);
    ASSERT_GE(postSlot, 0);
    ClearLines();
    // Starts with a value, so that an empty result afterwards shows the call cleared it.
    Ref<IOCLAny> none = TOCLString::Create("stale");
    post->InvokeSlot(postSlot, args.data(), none);
    EXPECT_FALSE(none);
    // Missing arguments make no difference to it.
    std::vector<Ref<IOCLAny>> missing(args.size());
    none = TOCLString::Create("stale");
    post->InvokeSlot(postSlot, missing.data(), none);
    EXPECT_FALSE(none);
    EXPECT_TRUE(Lines().empty());
  }
  EXPECT_EQ(server.Requests().size(), ops.size());  // the POST proxy sent nothing
  EXPECT_EQ(post->GetInstanceType(), StavrelClass("StavrelHttpPost"));
  EXPECT_EQ(get->GetInstanceType(), StavrelClass("StavrelHttpGet"));
}

TEST_F(StavrelProxy, ValuesAndNamesOnTheWire) {
  TestServer server({Step{Reply("<TaggedTextArray/>")}});
  Ref<TStavrelHttpGet> proxy = ProxyOf(server);
  using TCall = std::function<void(TStavrelHttpGet&)>;
  struct Case {
    const char* what;
    TCall call;
    // The same request twice: as sent, with the values encoded, and as logged, with each value
    // replaced by ***. An empty value is masked as well, so the log does not tell that it was
    // empty.
    std::string query, logged;
  } cases[] = {
      {"no parameters: no ?", [](auto& p) { p.disconnect(); }, "/disconnect", "/disconnect"},
      {"a blank as +", [](auto& p) { p.select(S("7 215")); }, "/select?DFN=7+215", "/select?DFN=***"},
      {"; encoded", [](auto& p) { p.getNhinData(S("meds;labs")); }, "/getNhinData?types=meds%3Blabs",
       "/getNhinData?types=***"},
      {"XXcontextXX as context; & and = add no parameter",
       [](auto& p) { p.login(S("ann"), S("a&b=c"), S("CTX 1")); }, "/login?username=ann&pwd=a%26b%3Dc&context=CTX+1",
       "/login?username=***&pwd=***&context=***"},
      {"_type as type", [](auto& p) { p.getProblemList(S("active")); }, "/getProblemList?type=active",
       "/getProblemList?type=***"},
      {"# + and non-ASCII", [](auto& p) { p.match(S("#1+\xE9")); }, "/match?target=%231%2B%C3%A9", "/match?target=***"},
      {"an empty value", [](auto& p) { p.match(S("")); }, "/match?target=", "/match?target=***"},
      {"order of parameters", [](auto& p) { p.getRadiologyReports(S("1"), S("2"), S("3")); },
       "/getRadiologyReports?fromDate=1&toDate=2&nrpts=3", "/getRadiologyReports?fromDate=***&toDate=***&nrpts=***"},
      {"visit's seventh as context",
       [](auto& p) { p.visit(S("p"), S("s"), S("u"), S("n"), S("d"), S("x"), S("c")); },
       "/visit?pwd=p&sitelist=s&userSitecode=u&userName=n&DUZ=d&SSN=x&context=c",
       "/visit?pwd=***&sitelist=***&userSitecode=***&userName=***&DUZ=***&SSN=***&context=***"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearLines();
    // The server is shared by all cases, so each one counts from the requests already there.
    const size_t before = server.Requests().size();
    try {
      c.call(*proxy);
    } catch (const Exception&) {
      // The reply's root fits only some of them; the request is what counts.
    }
    ASSERT_EQ(server.Requests().size(), before + 1);
    EXPECT_EQ(RequestLine(server.Requests().back()), "GET /Stavrel.asmx" + c.query + " HTTP/1.1");
    const std::vector<std::string> lines = Lines();
    ASSERT_FALSE(lines.empty());
    // Only the first line is fixed; what follows depends on whether the reply's root fits the
    // operation.
    EXPECT_EQ(lines[0], "http request " + server.Url("/Stavrel.asmx" + c.logged));
  }
}

// Pass-words, keys and patient numbers reach the service unchanged and the
// log never.
TEST_F(StavrelProxy, SecretsStayOutOfTheLog) {
  // This root fits none of the results, so each call also logs its failure, and those lines are
  // searched for the secret too.
  TestServer server({Step{Reply("<Nothing/>")}});
  Ref<TStavrelHttpGet> proxy = ProxyOf(server);
  using TCall = std::function<void(TStavrelHttpGet&, const Ref<IOCLString>&)>;
  struct Case {
    const char* name;
    TCall call;
  } cases[] = {
      {"pwd", [](auto& p, auto& v) { p.login(S("ann"), v, S("ctx")); }},
      {"appPwd", [](auto& p, auto& v) { p.setupMultiSiteQuery(v); }},
      {"esig", [](auto& p, auto& v) { p.signNote(S("1"), S("2"), v); }},
      {"SSN", [](auto& p, auto& v) { p.mpiLookup(v); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearLines();
    // Letters and digits only, so the value goes out unencoded and can be searched for as it is,
    // for example "pwd=S3cr3tpwd".
    const std::string secret = std::string("S3cr3t") + c.name;
    EXPECT_THROW(c.call(*proxy, S(secret)), EOCLException);  // the reply's root is no result's
    EXPECT_NE(RequestLine(server.Requests().back()).find(std::string(c.name) + "=" + secret), std::string::npos);
    const std::vector<std::string> lines = Lines();
    // Without any lines the loop below would pass without having checked anything.
    EXPECT_FALSE(lines.empty());
    for (const std::string& line : lines) EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

TEST_F(StavrelProxy, AMissingOrUndefinedArgumentSendsNothing) {
  TestServer server({Step{Reply("<PatientTO/>")}});
  Ref<TStavrelHttpGet> proxy = ProxyOf(server);
  // A string object that exists but carries an error in place of a value, which the proxy must
  // refuse just like a null.
  Ref<IOCLString> undefined = Supports<IOCLString>(TOCLAny::CreateWithError(TOCLString::kRuntimeClass, "no id"));
  ASSERT_TRUE(undefined && undefined->GetunDefined());
  using TCall = std::function<void(TStavrelHttpGet&)>;
  struct Case {
    const char* what;
    TCall call;
    // Names the parameter as it is sent, not as it is declared: context and type, without the
    // decoration.
    std::string message;
  } cases[] = {
      {"absent", [](auto& p) { p.select(nullptr); }, "Web Service Failure: missing value for parameter DFN"},
      {"undefined", [&](auto& p) { p.select(undefined); }, "Web Service Failure: missing value for parameter DFN"},
      {"by its wire name", [](auto& p) { p.login(S("ann"), S("pw"), nullptr); },
       "Web Service Failure: missing value for parameter context"},
      {"the declared _type", [](auto& p) { p.getProblemList(nullptr); },
       "Web Service Failure: missing value for parameter type"},
      {"the second of two", [](auto& p) { p.getNote(S("1"), nullptr); },
       "Web Service Failure: missing value for parameter noteId"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearLines();
    try {
      c.call(*proxy);
      ADD_FAILURE() << "no failure";
    } catch (const EOCLException& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    // The failure is the only line: no "http request" was logged, so the call stopped before the
    // exchange.
    EXPECT_EQ(Lines(), std::vector<std::string>{c.message});
  }
  EXPECT_TRUE(server.Requests().empty());
  // The arguments are checked before the settings are read, so this is the call with which the
  // proxy first takes up its address.
  EXPECT_TRUE(proxy->select(S("1")));  // still usable
}

}  // namespace
}  // namespace stavreltest
