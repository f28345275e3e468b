// ZUDAZ programs calling the record service: the proxies' operations as
// methods on a proxy handed in from native code, and methods declared with a
// webservice pragma called on a GET proxy, both against one scripted server
// so that each failure's prefix shows which road it took.
#include "program_fixture.h"

namespace stavreltest {
namespace {

// The two names differ, "CARTER,PAT" and "CARTER,PAT M", so a test that reads patientName cannot
// pass on the inherited name by mistake. The space in localPid repeats the one in the argument '7
// 215'.
const char kPatientReply[] = "<PatientTO><name>CARTER,PAT</name><patientName>CARTER,PAT M</patientName>"
                             "<localPid>7 215</localPid></PatientTO>";

// Adds to the program fixture a context that holds a proxy in a property. The package and class
// for it are built only when a test asks for them, and are taken out again before the registry is
// released.
class StavrelProxyProgram : public StavrelProgram {
 protected:
  void TearDown() override {
    // Both members are still null in a test that never called Ward, hence the two guards.
    if (holder_) holder_->Clear();
    if (model_) {
      // Delete takes a position, so the package is looked up first. This has to come before the
      // base TearDown, which ends by releasing the registry that Globals belongs to.
      Ref<IRTTIElementList> members = OCLClassRegistry().Globals()->GetMembers();
      members->Delete(members->IndexOf(model_));
    }
    StavrelProgram::TearDown();
  }
  // A tuple class Ward with a property "service" of the GET proxy's class.
  Ref<IOCLAny> Ward(const Ref<IOCLAny>& service) {
    // The first call builds the class and later calls reuse it, so Globals holds one Model package
    // per test however many wards are made.
    if (!holder_) {
      model_ = new TRTTIPackage("Model");
      OCLClassRegistry().Globals()->AddMember(model_);
      // The class is built by hand, not compiled from text, so its tuple and resolved flags are
      // set here.
      holder_ = new TRTTIClass("Ward", OCLSystemClass(scTuple));
      holder_->SetIsTuple(true);
      holder_->SetResolved(true);
      model_->AddMember(holder_);
      // The property's declared class is what lets a program write service.select(...). It is
      // looked up in the registry, so Ward can only be called after SetUp has registered the
      // classes.
      holder_->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("service", StavrelClassNamed("StavrelHttpGet"))));
    }
    // Each call makes a new value of the shared class, so two wards can hold different proxies.
    Ref<IOCLAny> ward = NewOCLValue(OCLValueClasses().tuple, holder_, true);
    ward->SetPropertyByName("service", service);
    return ward;
  }

  // Null until Ward first runs. The package is the part registered in Globals; the class is
  // reached through it as "Model::Ward".
  Ref<IRTTIPackage> model_;
  Ref<IRTTIClass> holder_;
};

// The request's path and query, as the server saw it.
std::string Target(const std::string& request) {
  // Takes what lies between the first and the last space: "GET /Stavrel.asmx/select?DFN=1
  // HTTP/1.1" gives "/Stavrel.asmx/select?DFN=1".
  const std::string line = RequestLine(request);
  const size_t start = line.find(' ') + 1;
  return line.substr(start, line.rfind(' ') - start);
}

TEST_F(StavrelProxyProgram, OperationsAsMethods) {
  enum Receiver { kGet, kPost, kWard };
  // One row is one program against its own server: script holds the replies in order, results
  // pairs a let's name with its ResultText, and sent lists the expected targets in order, empty
  // when nothing may reach the server.
  struct Case {
    const char* name;
    Receiver receiver;
    std::vector<Step> script;
    const char* source;
    std::vector<std::pair<const char*, const char*>> results;
    std::vector<const char*> sent;
  } cases[] = {
      {"select",
       kGet,
       {Step{Reply(kPatientReply)}},
       "let p : PatientTO = select('7 215')\nlet n : String = p.patientName\nlet person : Boolean = "
       "p.oclIsKindOf(PersonTO)\nn",
       {{"n", "CARTER,PAT M"}, {"person", "true"}},
       {"/Stavrel.asmx/select?DFN=7+215"}},
      {"a 500, and the program goes on",
       kGet,
       {Step{Reply("oops", "500 Internal Server Error")}},
       "let p : PatientTO = select('1')\nlet defined : Boolean = p.oclIsDefined()\nlet after : String = 'on'\nafter",
       {{"p", "undefined(Native method exception: Web Service Failure: Internal Server Error)"},
        {"defined", "false"},
        {"after", "on"}},
       {"/Stavrel.asmx/select?DFN=1"}},
      {"a reply of another class",
       kGet,
       {Step{Reply("<TextTO><text>x</text></TextTO>")}},
       "let p : PatientTO = select('1')\np",
       {{"p", "undefined(Native method exception: Web Service XML Parse Failure: Root XML node does not match class "
              "PatientTO (root = TextTO))"}},
       {"/Stavrel.asmx/select?DFN=1"}},
      {"getVersion",
       kGet,
       {Step{Reply("<String>4.2.1</String>")}},
       "let v : String = getVersion()\nlet more : String = v.concat('!')\nv",
       {{"v", "4.2.1"}, {"more", "4.2.1!"}},
       {"/Stavrel.asmx/getVersion"}},
      {"a proxy in a tuple's property",
       kWard,
       {Step{Reply(kPatientReply)}},
       "let n : String = service.select('7 215').patientName\nn",
       {{"n", "CARTER,PAT M"}},
       {"/Stavrel.asmx/select?DFN=7+215"}},
      {"the POST proxy",
       kPost,
       {Step{Reply(kPatientReply)}},
       "let p : PatientTO = select('7 215')\nlet v : String = getVersion()\n"
       "p",
       {{"p", "null"}, {"v", "null"}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each row keeps the recorded requests apart. It is declared before the
    // context, so it outlives the proxy that points at it.
    TestServer server(c.script);
    Ref<IOCLAny> context;
    std::string contextClass;
    switch (c.receiver) {
      case kGet:
        context = ProxyOf(server);
        contextClass = "Stavrel::StavrelHttpGet";
        break;
      case kPost:
        // This proxy is made without storing the server's address. Its row expects null, not
        // undefined, from both operations and no request at all.
        context = Ref<IOCLAny>(new TStavrelHttpPost);
        contextClass = "Stavrel::StavrelHttpPost";
        break;
      case kWard:
        context = Ward(ProxyOf(server));
        contextClass = "Model::Ward";
        break;
    }
    // The context class named here has to fit the value chosen in the switch, since the program's
    // unqualified names, such as select or service, are resolved against it.
    Ref<IOCLAny> r = Run(c.source, contextClass, context);
    ASSERT_TRUE(r);
    for (const auto& [name, expected] : c.results) EXPECT_EQ(ResultText(r, name), expected) << name;
    std::vector<std::string> sent;
    for (const std::string& request : server.Requests()) sent.push_back(Target(request));
    // Comparing whole lists also catches an extra, missing or reordered request.
    EXPECT_EQ(sent, std::vector<std::string>(c.sent.begin(), c.sent.end()));
  }
}

// The same server behind both roads: the proxy's operations and methods
// whose body is a webservice pragma, with the pragma's address written with
// the server's port.
TEST_F(StavrelProxyProgram, WebservicePragmaMethodsOnAGetProxy) {
  // Replies are used in request order, so moving a Run below means moving its step. Six requests
  // are made on five steps: the test counts on the last one, the 500, answering both failing
  // calls.
  std::vector<Step> script = {Step{Reply(kPatientReply)},
                              Step{Reply(kPatientReply)},
                              Step{Reply("<TextTO><text>ok</text></TextTO>")},
                              Step{Reply("<TextTO><text>ok</text></TextTO>")},
                              Step{Reply("oops", "500 Internal Server Error")}};
  TestServer server(script);
  Ref<TStavrelHttpGet> proxy = ProxyOf(server);
  const std::string base = server.Url("/Stavrel.asmx/");
  const std::string package =
      "package Records\n"
      "  class Service\n"
      "    findPatient(DFN : String) : Stavrel::PatientTO = [#webservice \"select\", \"" + base + "select\"]\n"
      "    checkEsig(esig : String) : Stavrel::TextTO = [#webservice \"isValidEsig\", \"" + base + "isValidEsig\"]\n"
      "endpackage\n";

  // 1 and 2: one patient asked for on either road, read into the same class.
  Ref<IOCLAny> r = Run("let p : PatientTO = select('7 215')\np", "Stavrel::StavrelHttpGet", proxy);
  ASSERT_TRUE(r);
  // Kept in its own reference because r is reassigned by the next run.
  Ref<IOCLAny> byProxy = As<IOCLAny>(r->GetPropertyByName("p"));
  r = Run("let p : Stavrel::PatientTO = findPatient('7 215')\nlet n : String = p.patientName\np", "Service", proxy,
          package);
  ASSERT_TRUE(r);
  EXPECT_EQ(ResultText(r, "n"), "CARTER,PAT M");
  Ref<IOCLAny> byPragma = As<IOCLAny>(r->GetPropertyByName("p"));
  ASSERT_TRUE(byProxy && byPragma);
  EXPECT_TRUE(As<stavrel::TPatientTO>(byPragma));
  // These are all the elements of the reply, so the two roads must agree on everything that was
  // sent.
  for (const char* property : {"name", "patientName", "localPid"})
    EXPECT_EQ(As<IOCLAny>(byPragma->GetPropertyByName(property))->GetasString(),
              As<IOCLAny>(byProxy->GetPropertyByName(property))->GetasString());

  // 3 and 4: the signature code masked in the log on both roads.
  ClearLines();
  r = Run("let t : String = isValidEsig('SECRET').text\nt", "Stavrel::StavrelHttpGet", proxy);
  ASSERT_TRUE(r);
  EXPECT_EQ(ResultText(r, "t"), "ok");
  r = Run("let t : String = checkEsig('SECRET').text\nt", "Service", proxy, package);
  ASSERT_TRUE(r);
  EXPECT_EQ(ResultText(r, "t"), "ok");
  std::vector<std::string> requests;
  for (const std::string& line : Lines()) {
    // A listing can carry the program's own 'SECRET' literal, which would fail the check below
    // though no request was logged.
    if (line.rfind("http", 0) != 0 && line.rfind("HTTP", 0) != 0) continue;  // the compiler's code listings
    EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
    if (line.rfind("http request ", 0) == 0) requests.push_back(line);
  }
  // Two equal entries are expected, one for each road; an unmasked or missing one breaks the
  // comparison.
  const std::string masked = "http request " + base + "isValidEsig?esig=***";
  EXPECT_EQ(requests, (std::vector<std::string>{masked, masked}));

  // 5 and on: a 500 on each road, each with its own prefix.
  r = Run("let p : Stavrel::PatientTO = findPatient('1')\nlet after : String = 'on'\nafter", "Service", proxy, package);
  ASSERT_TRUE(r);
  EXPECT_EQ(ResultText(r, "p"), "undefined(External method exception: Web Service Failure: Internal Server Error)");
  EXPECT_EQ(ResultText(r, "after"), "on");
  r = Run("let p : PatientTO = select('1')\np", "Stavrel::StavrelHttpGet", proxy);
  ASSERT_TRUE(r);
  EXPECT_EQ(ResultText(r, "p"), "undefined(Native method exception: Web Service Failure: Internal Server Error)");

  std::vector<std::string> sent;
  for (const std::string& request : server.Requests()) sent.push_back(Target(request));
  // Each pair of equal targets is one operation asked on both roads. The space in '7 215' travels
  // as '+', and the signature code goes out in full: the masking applies to the log, not to the
  // request.
  EXPECT_EQ(sent, (std::vector<std::string>{"/Stavrel.asmx/select?DFN=7+215", "/Stavrel.asmx/select?DFN=7+215",
                                            "/Stavrel.asmx/isValidEsig?esig=SECRET",
                                            "/Stavrel.asmx/isValidEsig?esig=SECRET", "/Stavrel.asmx/select?DFN=1",
                                            "/Stavrel.asmx/select?DFN=1"}));
}

}  // namespace
}  // namespace stavreltest
