// The GET proxy against a scripted record service: the record cache's road
// with its session cookie, the failures of bad replies with the log lines
// each leaves, the result class's failures, time-outs, redirects, https,
// the settings and two threads on one proxy.
#include <chrono>
#include <thread>

#include "proxy_fixture.h"

namespace stavreltest {
namespace {

// Its root is the one select's result class expects, so reading the name R back shows that a reply
// went through the whole exchange.
const std::string kPatient = "<PatientTO><name>R</name></PatientTO>";

// The operation a request names.
std::string Operation(const std::string& request) {
  // Works on the request line alone, so it suits requests with and without a query: "GET
  // /Stavrel.asmx/select?DFN=1 HTTP/1.1" and "GET /Stavrel.asmx/disconnect HTTP/1.1" give "select"
  // and "disconnect".
  const std::string line = RequestLine(request);
  // 14 is the length of "/Stavrel.asmx/". The request must hold that path, as the search result is
  // used unchecked.
  const size_t start = line.find("/Stavrel.asmx/") + 14;
  return line.substr(start, line.find_first_of("? ", start) - start);
}

// A record service: connect opens a session (a cookie); every later call
// needs it and answers a fault without it.
void RecordService(TestConn& c) {
  const std::string request = c.ReadRequest();
  // An empty read carries no request, so nothing is answered.
  if (request.empty()) return;
  const std::string op = Operation(request);
  const std::string fault = "<fault><message>no session</message></fault>";
  // The whole header is compared, so a second cookie or an echoed attribute would count as no
  // session.
  const bool session = Header(request, "Cookie") == "ASP.NET_SessionId=s1";
  std::string body, headers;
  if (op == "connect") {
    body = "<DataSourceArray><count>1</count></DataSourceArray>";
    // The header text brings its own line end, as Reply gets it ready to send.
    headers = "Set-Cookie: ASP.NET_SessionId=s1\r\n";
  } else if (op == "login") {
    // The fault sits inside the operation's own root. The reply therefore still parses as the
    // result class, and the caller gets an object with its fault filled, not an exception.
    body = session ? "<UserTO><name>ANN</name><DUZ>42</DUZ></UserTO>" : "<UserTO>" + fault + "</UserTO>";
  } else if (op == "select") {
    body = session ? "<PatientTO><name>R</name><localPid>7 215</localPid></PatientTO>" : "<PatientTO>" + fault + "</PatientTO>";
  } else if (op == "getNhinData") {
    // CDATA keeps the extract's markup as text; without it the tags would be read as elements of
    // the reply. The name is UTF-8 on the wire (C3 A9) and is expected as the single byte E9 after
    // reading.
    body = session ? "<TaggedTextArray><count>2</count><results>"
                     "<TaggedText><tag>extract</tag><text><![CDATA[<extract><name>Ren\xC3\xA9</name></extract>]]>"
                     "</text></TaggedText><TaggedText><tag>other</tag><text>second</text></TaggedText>"
                     "</results></TaggedTextArray>"
                   : "<TaggedTextArray>" + fault + "</TaggedTextArray>";
  } else {
    // disconnect ends up here, with or without a session.
    body = "<TaggedTextArray><count>0</count></TaggedTextArray>";
  }
  c.Send(Reply(body, "200 OK", headers));
}

// The calls build on each other: connect must come first, because its reply sets the cookie that
// the service demands from login, select and getNhinData.
TEST_F(StavrelProxy, TheRecordCachesRoadOnOneProxy) {
  TestServer server(RecordService);
  Ref<TStavrelHttpGet> proxy = ProxyOf(server);
  Ref<stavrel::TDataSourceArray> sources = proxy->connect(S("508"));
  ASSERT_TRUE(sources);
  EXPECT_FALSE(sources->Getfault());
  Ref<stavrel::TUserTO> user = proxy->login(S("ann"), S("pw"), S("OR CPRS"));
  ASSERT_TRUE(user);
  EXPECT_FALSE(user->Getfault());
  EXPECT_EQ(user->GetDUZ()->GetasString(), "42");
  Ref<stavrel::TPatientTO> patient = proxy->select(S("7 215"));
  ASSERT_TRUE(patient);
  EXPECT_FALSE(patient->Getfault());
  // The value holds a blank, which must survive the reply unchanged.
  EXPECT_EQ(patient->GetlocalPid()->GetasString(), "7 215");
  Ref<stavrel::TTaggedTextArray> data = proxy->getNhinData(S("meds;labs"));
  ASSERT_TRUE(data);
  EXPECT_FALSE(data->Getfault());
  ASSERT_TRUE(data->Getresults());
  Ref<stavrel::TSequence_TaggedText_> texts = data->Getresults()->GetTaggedText();
  ASSERT_TRUE(texts);
  ASSERT_EQ(texts->GetCount(), 2);
  // The extract as the cache reads it: the first tagged text's text, held
  // single-byte inside.
  EXPECT_EQ(texts->GetItem(0)->Gettext()->GetasString(), "<extract><name>Ren\xE9</name></extract>");
  EXPECT_TRUE(proxy->disconnect());

  const std::vector<std::string> requests = server.Requests();
  // connect, login, select, getNhinData and disconnect, one request each; only the first goes out
  // before a cookie exists.
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(Header(requests[0], "Cookie"), "");
  for (size_t i = 1; i < requests.size(); ++i) EXPECT_EQ(Header(requests[i], "Cookie"), "ASP.NET_SessionId=s1") << i;

  // Another proxy has a client and cookies of its own.
  Ref<TStavrelHttpGet> other = ProxyOf(server);
  // No connect on this proxy, so the service answers the fault. Had the two proxies shared
  // cookies, the first one's session would have let this call through.
  Ref<stavrel::TPatientTO> refused = other->select(S("7 215"));
  ASSERT_TRUE(refused && refused->Getfault());  // a filled fault returns normally
  EXPECT_EQ(refused->Getfault()->Getmessage()->GetasString(), "no session");
  EXPECT_EQ(Header(server.Requests().back(), "Cookie"), "");
}

// Each case plays one bad reply and then a good one to the same proxy. This checks the exception's
// message, the exact log, that nothing is retried, and that the failure leaves no state behind
// that spoils the next call.
TEST_F(StavrelProxy, BadRepliesFailWithTheirCauseAndTheProxyStaysUsable) {
  // The name's value is an external entity. The reply has to fail on reading, before any such file
  // could become a patient's name.
  const std::string entity =
      "<?xml version=\"1.0\"?><!DOCTYPE PatientTO [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
      "<PatientTO><name>&x;</name></PatientTO>";
  // The log lines depend on how far the exchange came. Only replies handed to the XML reader log
  // their size, such as 10 bytes for the garbage and 9 for "<TextTO/>"; the 500 and the socket
  // failures log none.
  struct Case {
    const char* what;
    Step bad;
    std::string message;
    std::vector<std::string> after;  // the log lines after the request's
  } cases[] = {
      {"a 500", {Reply("oops", "500 Internal Server Error")}, "Web Service Failure: Internal Server Error",
       {"Web Service Failure: Internal Server Error"}},
      {"a close without reply", {"", Step::Close}, "Web Service Failure: No HTTP Response or EOF",
       {"Web Service Failure: No HTTP Response or EOF"}},
      {"a reset mid-body", {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<PatientTO>", Step::Reset},
       "Web Service Failure: HTTP socket error (Socket error in recvsocket: 10054)",
       {"HTTP client socket error ignored. (Socket error in recvsocket: 10054)",
        "Web Service Failure: HTTP socket error (Socket error in recvsocket: 10054)"}},
      {"a silent service past the time-out", {"", Step::Hold},
       "Web Service Failure: HTTP socket error (Socket error in recvsocket: 10060)",
       {"HTTP client socket error ignored. (Socket error in recvsocket: 10060)",
        "Web Service Failure: HTTP socket error (Socket error in recvsocket: 10060)"}},
      {"garbage", {Reply("\x01\x02 not xml")}, "Web Service XML Parse Failure: parse error on Read",
       {"HTTP reply 10 bytes", "XML reader exception EXMLTextReader: parse error on Read, path "}},
      {"an entity declaration", {Reply(entity)}, "Web Service XML Parse Failure: parse error on Read",
       {"HTTP reply " + std::to_string(entity.size()) + " bytes",
        "XML reader exception EXMLTextReader: parse error on Read, path "}},
      {"another root", {Reply("<TextTO/>")},
       "Web Service XML Parse Failure: Root XML node does not match class PatientTO (root = TextTO)",
       {"HTTP reply 9 bytes", "Root XML node name does not match class  PatientTO root=TextTO",
        "XML reader exception Exception: Root XML node does not match class PatientTO (root = TextTO), path /TextTO"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The second step is for the call after the failure.
    TestServer server({c.bad, Step{Reply(kPatient)}});
    // Must be set before the proxy's first call, which is when the settings are read. 300 ms keeps
    // the case of the silent service short.
    Set("TIMEOUT", "300");
    Ref<TStavrelHttpGet> proxy = ProxyOf(server);
    // From here the log holds just this call's lines, as the comparison below is exact.
    ClearLines();
    try {
      proxy->select(S("1"));
      // Reached only when no exception came; without it a call that wrongly succeeds would go
      // unnoticed here.
      ADD_FAILURE() << "no failure";
    } catch (const EOCLException& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    // The parameter's value is masked in the log, so the patient number shows as ***.
    std::vector<std::string> expected = {"http request " + server.Url("/Stavrel.asmx/select?DFN=***")};
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    // The whole list is compared, so an extra or missing line, or a changed order, fails as well.
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(server.Requests().size(), 1u);  // nothing retried
    // The same proxy and client again, now answered by the good step.
    Ref<stavrel::TPatientTO> next = proxy->select(S("1"));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Getname()->GetasString(), "R");
    EXPECT_EQ(server.Requests().size(), 2u);
  }
}

TEST_F(StavrelProxy, ARefusedConnectionFailsWithTheSocketsMessage) {
  // Nothing listens on this port, so the connect itself is refused and no request is ever sent.
  const int port = tsltest::ClosedPort();
  Set("BASEADDRESS", "http://127.0.0.1:" + std::to_string(port) + "/Stavrel.asmx");
  // Built directly, with the address set by hand, as there is no server to make the proxy for.
  Ref<TStavrelHttpGet> proxy(new TStavrelHttpGet);
  const std::string message = "Web Service Failure: Socket error in Connect (127.0.0.1," + std::to_string(port) + "): 10061";
  // The second round runs with the address already kept by the proxy and must fail in the same way
  // as the first.
  for (int i = 0; i < 2; ++i) {
    try {
      proxy->getVersion();
      ADD_FAILURE() << "no failure";
    } catch (const EOCLException& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
  EXPECT_EQ(Lines().back(), message);
}

// Each piece of a slow reply comes within the time-out; the whole takes longer.
TEST_F(StavrelProxy, AReplyTrickledWithinTheTimeOutIsRead) {
  TestServer server([](TestConn& c) {
    if (c.ReadRequest().empty()) return;
    const std::string reply = Reply(kPatient);
    // Rounding down and adding one makes six pieces of any reply longer than 30 bytes, and the
    // body alone has 37. With 150 ms before each piece the reply takes about 900 ms, past the 600
    // ms time-out, while no single gap comes near it.
    const size_t piece = reply.size() / 6 + 1;
    for (size_t at = 0; at < reply.size(); at += piece) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      c.Send(reply.substr(at, piece));
    }
  });
  Set("TIMEOUT", "600");
  Ref<TStavrelHttpGet> proxy = ProxyOf(server);
  const auto start = std::chrono::steady_clock::now();
  Ref<stavrel::TPatientTO> patient = proxy->select(S("1"));
  // Proves that the reply did outlast the time-out; otherwise the test would pass without testing
  // anything.
  EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(600));
  ASSERT_TRUE(patient);
  EXPECT_EQ(patient->Getname()->GetasString(), "R");
}

// Moves from a root that fits, through three failures of the result class, to a last call that
// shows the proxy and the registry are in order again.
TEST_F(StavrelProxy, ResultClassFailuresAndSystemResults) {
  // The roots are chosen per operation: "String" fits getVersion's system class, while "string"
  // does not fit the TextTO that getFacadeVersion expects.
  TestServer server([](TestConn& c) {
    const std::string request = c.ReadRequest();
    if (request.empty()) return;
    const std::string op = Operation(request);
    if (op == "getVersion") c.Send(Reply("<String>5.1 b</String>"));
    else if (op == "getFacadeVersion") c.Send(Reply("<string>5.1</string>"));
    else if (op == "getDemographics") c.Send(Reply("<PatientTO/>"));
    else c.Send(Reply(kPatient));
  });
  Ref<TStavrelHttpGet> proxy = ProxyOf(server);
  // getVersion reads into the System String.
  Ref<IOCLString> version = proxy->getVersion();
  ASSERT_TRUE(version);
  EXPECT_EQ(version->GetasString(), "5.1 b");
  try {
    proxy->getFacadeVersion();
    ADD_FAILURE() << "no failure";
  } catch (const EOCLException& e) {
    EXPECT_EQ(e.Message(), "Web Service XML Parse Failure: Root XML node does not match class TextTO (root = string)");
  }

  // Before registration the result class has no symbol.
  Ref<IRTTIClass> saved = stavrel::Class_PatientTO;
  // The proxy reads the class through a pointer at each call, so clearing it affects a proxy that
  // already exists.
  stavrel::Class_PatientTO = nullptr;
  try {
    proxy->select(S("1"));
    ADD_FAILURE() << "no failure";
  } catch (const EOCLException& e) {
    EXPECT_EQ(e.Message(),
              "Web Service XML Parse Failure: Internal Error: Zudaz Class is nil - has class registry been initialized?");
  }
  // The class is shared by the whole program, so it must be put back before anything else reads a
  // patient.
  stavrel::Class_PatientTO = saved;

  // A result class bound to a class that lacks its interface (a sequence
  // keeps the class it is made for, so the root still matches).
  OCLClassRegistry().SetImplementation(&stavrel::TPatientTO::TypeInfo, &TOCLSequence::kRuntimeClass);
  try {
    proxy->getDemographics();
    // Caught as the general Exception, unlike the failures above: the message comes without the
    // "Web Service" prefix.
    ADD_FAILURE() << "no failure";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Interface not supported");
  }
  // Undoes the binding above; the select that follows, and later tests, need the real class.
  OCLClassRegistry().SetImplementation(&stavrel::TPatientTO::TypeInfo, &stavrel::TPatientTO::kRuntimeClass);
  Ref<stavrel::TPatientTO> patient = proxy->select(S("1"));
  ASSERT_TRUE(patient);
  EXPECT_EQ(patient->Getname()->GetasString(), "R");
}

// A redirect to another host takes neither the query nor the session.
TEST_F(StavrelProxy, ARedirectToAnotherHostCarriesNoQueryAndNoCookie) {
  // The redirect's target uses IPv6 so that its host differs from the service's 127.0.0.1. A
  // different port alone would not do, since cookies are not kept apart by port.
  TestServer elsewhere({Step{Reply(kPatient)}}, {.ipv6 = true});
  TestServer service({Step{Reply("<DataSourceArray/>", "200 OK", "Set-Cookie: ASP.NET_SessionId=s1\r\n"), Step::Close},
                      Step{Reply("", "302 Found", "Location: " + elsewhere.Url("/moved") + "\r\n")}});
  Ref<TStavrelHttpGet> proxy = ProxyOf(service);
  // Gives the proxy a session cookie, so that there is something the redirect could leak.
  ASSERT_TRUE(proxy->connect(S("508")));
  Ref<stavrel::TPatientTO> patient = proxy->select(S("7 215"));
  ASSERT_TRUE(patient);
  ASSERT_EQ(service.Requests().size(), 2u);
  // The cookie did go to the service itself, which gives the empty header at the other host its
  // meaning.
  EXPECT_EQ(Header(service.Requests()[1], "Cookie"), "ASP.NET_SessionId=s1");
  ASSERT_EQ(elsewhere.Requests().size(), 1u);
  // The full line is compared: the DFN parameter of the first request must not be carried over.
  EXPECT_EQ(RequestLine(elsewhere.Requests()[0]), "GET /moved HTTP/1.1");
  EXPECT_EQ(Header(elsewhere.Requests()[0], "Cookie"), "");
}

// Each case varies one of two things: whether the proxy knows the CA, and whether the certificate
// names the host it calls. Both must be right for the call to work.
TEST_F(StavrelProxy, HttpsWithTheConfiguredCA) {
  tsltest::TestPKI pki;
  struct Case {
    const char* what;
    std::string names;
    // Whether CAFILE points to the CA that signed the server's certificate.
    bool trusted;
    std::string failure;  // the start of the message; empty: the call works
  } cases[] = {
      {"trusted", "DNS:localhost,IP:127.0.0.1", true, ""},
      {"an unknown CA", "DNS:localhost,IP:127.0.0.1", false, "Web Service Failure: "},
      {"another host's certificate", "DNS:records.example", true, "Web Service Failure: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestServer server({Step{Reply(kPatient)}}, {.tls = pki.ServerContext(c.names)});
    // The settings outlast a round, so the key must be deleted, not just left unset; otherwise the
    // second case would still find the first one's CA.
    if (c.trusted) Set("CAFILE", pki.CAFile());
    else Storage()->DeleteKey("STAVREL", "CAFILE");
    // Empties the journal, so that the check at the end of the round sees only this case's
    // security lines.
    fakes::ClearJournal();
    Ref<TStavrelHttpGet> proxy = ProxyOf(server);
    // The search looks at position 0 only, so this means "starts with".
    ASSERT_EQ(server.Url().rfind("https://", 0), 0u);
    try {
      Ref<stavrel::TPatientTO> patient = proxy->select(S("1"));
      // Getting this far is a failure for the cases that expect an exception.
      EXPECT_TRUE(c.failure.empty());
      ASSERT_TRUE(patient);
      EXPECT_EQ(patient->Getname()->GetasString(), "R");
    } catch (const EOCLException& e) {
      EXPECT_FALSE(c.failure.empty()) << e.Message();
      EXPECT_EQ(e.Message().rfind(c.failure, 0), 0u) << e.Message();
      // The TLS layer's reason, not a bare status.
      EXPECT_NE(e.Message().find("certificate"), std::string::npos) << e.Message();
    }
    // An https address gives no warning, even when the handshake fails.
    EXPECT_TRUE(SecurityLog().empty());
  }
}

// The address, time-out and CA are read once per proxy; an address that is
// not https is logged once as a security warning.
TEST_F(StavrelProxy, SettingsAreReadOncePerProxy) {
  TestServer first({Step{Reply(kPatient)}});
  TestServer second({Step{Reply(kPatient)}});
  Ref<TStavrelHttpGet> proxy = ProxyOf(first);
  proxy->select(S("1"));
  // The proxy already holds its address, so this change must not move its second call to the other
  // server.
  Set("BASEADDRESS", second.Url("/Stavrel.asmx"));
  proxy->select(S("2"));
  EXPECT_EQ(first.Requests().size(), 2u);
  EXPECT_TRUE(second.Requests().empty());
  const std::string warning = "Log 1 Security: Record web service at http://127.0.0.1:" +
                              std::to_string(first.Port()) +
                              " is not https: log-in credentials and patient data travel unencrypted";
  // One line for two calls: the warning belongs to the reading of the settings, not to each
  // request.
  EXPECT_EQ(SecurityLog(), std::vector<std::string>{warning});

  // A new proxy reads the settings afresh, so it takes the second address and logs a warning of
  // its own, which makes two.
  Ref<TStavrelHttpGet> later(new TStavrelHttpGet);
  later->select(S("3"));
  EXPECT_EQ(second.Requests().size(), 1u);
  EXPECT_EQ(SecurityLog().size(), 2u);

  // Without an address the service's own https endpoint on this machine.
  Storage()->DeleteKey("STAVREL", "BASEADDRESS");
  // Bounds the wait in case something on this machine accepts the https connection and stays
  // silent.
  Set("TIMEOUT", "300");
  Ref<TStavrelHttpGet> unset(new TStavrelHttpGet);
  ClearLines();
  // The text of the failure depends on what the machine has at that port, so only the exception's
  // type is checked.
  EXPECT_THROW(unset->disconnect(), EOCLException);
  ASSERT_FALSE(Lines().empty());
  EXPECT_EQ(Lines()[0], "http request https://localhost/Stavrel.asmx/disconnect");
  // Still two: the default address is https.
  EXPECT_EQ(SecurityLog().size(), 2u);
}

// No setting, or one that is not a positive number, keeps the default: a
// silent service never holds the caller for ever.
TEST_F(StavrelProxy, TheTimeOutIsAlwaysBounded) {
  TestServer server({Step{Reply(kPatient)}});
  // The values take two ways to the default. "0" and "-5" are read as numbers and dropped for not
  // being positive; "soon" is no number, so reading it yields the default itself.
  struct Case {
    const char* setting;
    int32_t timeout;
  } cases[] = {{nullptr, 60000}, {"", 60000}, {"0", 60000}, {"-5", 60000}, {"soon", 60000}, {"300", 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "none");
    // Each round replaces or deletes the value left by the round before.
    if (c.setting) Set("TIMEOUT", c.setting);
    else Storage()->DeleteKey("STAVREL", "TIMEOUT");
    Set("CAFILE", "/etc/zudaz/ca.pem");
    Ref<TStavrelHttpGet> proxy = ProxyOf(server);
    // The call must come before the checks, since the client gets its time-out and CA file only
    // with the first exchange.
    ASSERT_TRUE(proxy->select(S("1")));
    EXPECT_EQ(proxy->HTTPClient().Timeout(), c.timeout);
    EXPECT_EQ(proxy->HTTPClient().CAFile, "/etc/zudaz/ca.pem");
  }
}

// Both threads may also make the proxy's first call at the same time, so the one reading of the
// settings under its lock is exercised too.
TEST_F(StavrelProxy, TwoThreadsOnOneProxyEachGetTheirOwnReply) {
  TestServer server([](TestConn& c) {
    const std::string request = c.ReadRequest();
    if (request.empty()) return;
    const std::string line = RequestLine(request);
    // 4 is the length of "DFN=". The service sends the value back as the patient's name:
    // "select?DFN=0x3 HTTP/1.1" is answered with the name 0x3.
    const size_t dfn = line.find("DFN=") + 4;
    c.Send(Reply("<PatientTO><name>" + line.substr(dfn, line.find(' ', dfn) - dfn) + "</name></PatientTO>"));
  });
  Ref<TStavrelHttpGet> proxy = ProxyOf(server);
  constexpr int kCalls = 10;
  // One list per thread, so the threads need no lock to write them.
  std::vector<std::string> mismatches[2];
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kCalls; ++i) {
        // Unique over both threads, "0x0" to "0x9" and "1x0" to "1x9", so a reply given to the
        // wrong caller shows. No character needs encoding, so the echo equals the id.
        const std::string id = std::to_string(t) + "x" + std::to_string(i);
        try {
          Ref<stavrel::TPatientTO> patient = proxy->select(S(id));
          if (!patient || patient->Getname()->GetasString() != id) mismatches[t].push_back(id);
        } catch (const Exception& e) {
          // An exception that left the thread's function would end the whole program; here it
          // becomes a mismatch with its message.
          mismatches[t].push_back(id + ": " + e.Message());
        }
      }
    });
  // The lists may be read only after both threads have ended.
  for (std::thread& t : threads) t.join();
  EXPECT_TRUE(mismatches[0].empty());
  EXPECT_TRUE(mismatches[1].empty());
  EXPECT_EQ(server.Requests().size(), 2u * kCalls);
}

}  // namespace
}  // namespace stavreltest
