// The web-service cache against a scripted client: the service steps and
// their states, the failure texts, the retries, the cached record, the
// extract files and the load's progress.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "iso21090/iso21090.h"
#include "kzvmr/kzvmr.h"
#include "models/patient_record/cache/dorvexcache.h"
#include "models/patient_record/cache/dorvexvmr.h"
#include "models/patient_record/plugin.h"
#include "platform/dialogs.h"
#include "zudaz/runtime/registry.h"
#include "platform/tests/tempfolder.h"

#ifndef NHIN_SAMPLE
#error NHIN_SAMPLE names the sample extract
#endif

namespace {

using namespace stavrel;

Ref<IOCLString> S(const std::string& text) { return Supports<IOCLString>(TOCLString::Create(text)); }

// A file that can't be opened reads as an empty string, not as an error, so a wrong sample path
// shows up later as loads that fail. Binary mode keeps the byte count exact, which the progress
// test compares with the total it is told.
std::string ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Works for each reply type with a Setfault. The other fields stay as the constructor leaves them,
// so the fault is all the cache has to go by.
template <class T>
Ref<T> Faulted(const std::string& message) {
  Ref<T> result(new T);
  Ref<TFaultTO> fault(new TFaultTO);
  fault->Setmessage(S(message));
  result->Setfault(fault);
  return result;
}

// A reply of getNhinData holding texts (an absent text: an element without one).
Ref<TTaggedTextArray> Extract(const std::vector<const char*>& texts) {
  Ref<TTaggedTextArray> reply(new TTaggedTextArray);
  Ref<TArrayOfTaggedText> results(new TArrayOfTaggedText);
  Ref<TSequence_TaggedText_> seq(new TSequence_TaggedText_);
  // An empty list still sets a sequence, one with no items. The cache tells that apart from a
  // reply without results or without a sequence: the first is an error, the other two answer nil.
  for (const char* text : texts) {
    Ref<TTaggedText> item(new TTaggedText);
    if (text) item->Settext(S(text));
    seq->Add(Ref<IOCLAny>(item.get()));
  }
  results->SetTaggedText(seq);
  reply->Setresults(results);
  return reply;
}

// Records each call; each operation answers from its script (a clean reply
// where the script is empty).
class TScriptedClient : public TStavrelHttpGet {
 public:
  std::vector<std::string> calls;
  std::function<Ref<TDataSourceArray>()> onConnect = [] { return Ref<TDataSourceArray>(new TDataSourceArray); };
  std::function<Ref<TUserTO>()> onLogin = [] { return Ref<TUserTO>(new TUserTO); };
  std::function<Ref<TPatientTO>()> onSelect = [] { return Ref<TPatientTO>(new TPatientTO); };
  // Has no default here because its reply needs the sample; the constructor fills it in.
  std::function<Ref<TTaggedTextArray>()> onData;
  std::function<Ref<TTaggedTextArray>()> onDisconnect = [] { return Ref<TTaggedTextArray>(new TTaggedTextArray); };
  std::string sample = ReadAll(NHIN_SAMPLE);

  TScriptedClient() {
    onData = [this] { return Extract({sample.c_str()}); };
  }
  Ref<TDataSourceArray> connect(const Ref<IOCLString>& sitelist) override {
    // The call is recorded before the script runs, here and in the other operations, so a script
    // that throws still leaves its call in the list.
    calls.push_back("connect " + sitelist->GetasString());
    return onConnect();
  }
  Ref<TUserTO> login(const Ref<IOCLString>& username, const Ref<IOCLString>& pwd,
                     const Ref<IOCLString>& context) override {
    calls.push_back("login " + username->GetasString() + " " + pwd->GetasString() + " " + context->GetasString());
    return onLogin();
  }
  Ref<TPatientTO> select(const Ref<IOCLString>& DFN) override {
    calls.push_back("select " + DFN->GetasString());
    return onSelect();
  }
  Ref<TTaggedTextArray> getNhinData(const Ref<IOCLString>& types) override {
    // A request for other kinds of data is recorded with a question mark, so a comparison with the
    // expected calls fails on it.
    calls.push_back(types->GetasString() == TDorvex_VMRCacheSingleton::kRecordKinds ? "getNhinData" : "getNhinData?");
    return onData();
  }
  Ref<TTaggedTextArray> disconnect() override {
    calls.push_back("disconnect");
    return onDisconnect();
  }
};

// The calls of a first load, in order. A later load on a cache that is still logged in makes just
// the last two, with its own id.
const std::vector<std::string> kCleanLoad = {"connect 818", "login 3quilbent tarnwick5 YH AEGJAWE KRW XNYEA",
                                             "select 8", "getNhinData"};

class DorvexCache : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hook goes in before the registrations, so their lines are caught too. It captures the
    // fixture, so TearDown must put the old hook back before the fixture is destroyed.
    saved_ = SetDiagnosticHook([this](const std::string& line) { log.push_back(line); });
    InitOCLClassRegistry();
    RegisterIsoDatatypeClasses();
    RegisterVMRPluginClasses();
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the classes leave the registry before the registry
    // itself is released, and the hook stays in place until both are done.
    UnregisterVMRPluginClasses();
    ReleaseOCLClassRegistry();
    SetDiagnosticHook(saved_);
  }

  // Must stay declared before the cache, whose initializer uses it: members are built in the order
  // of their declaration.
  Ref<TScriptedClient> client{new TScriptedClient};
  Ref<TDorvex_VMRCacheSingleton> cache{new TDorvex_VMRCacheSingleton(Ref<IStavrelHttpGet>(client.get()))};
  std::vector<std::string> log;

  // The text of what load raises, "" when it answers.
  std::string LoadError(const std::string& id = "8") {
    // A load that answers nil also gives "", so an empty text alone does not prove that a record
    // came back.
    try {
      cache->load(S(id));
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  }

 private:
  TDiagnosticHook saved_;
};

TEST_F(DorvexCache, ACleanLoadLogsInSelectsAndReadsTheExtractOnce) {
  EXPECT_EQ(cache->GetService(), Ref<IStavrelHttpGet>(client.get()));
  Ref<IVMRBase> record = cache->load(S("8"));
  ASSERT_TRUE(record);
  EXPECT_EQ(client->calls, kCleanLoad);
  // The state counts the steps done: 0 disconnected, 1 connected, 2 logged in, 3 patient selected.
  EXPECT_EQ(cache->LoginState(), 3);
  Ref<kzvmr::TSinglePatient> patient(dynamic_cast<kzvmr::TSinglePatient*>(record.get()));
  ASSERT_TRUE(patient);
  EXPECT_TRUE(patient->Getraw());

  // Cached: the same object and no call; another id goes straight to select.
  EXPECT_EQ(cache->load(S("8")), record);
  EXPECT_EQ(client->calls.size(), kCleanLoad.size());
  // The session is still at state 3, so the load of "9" needs no connect or login.
  client->calls.clear();
  ASSERT_TRUE(cache->load(S("9")));
  EXPECT_EQ(client->calls, (std::vector<std::string>{"select 9", "getNhinData"}));
}

TEST_F(DorvexCache, EachFailureHasItsTextAndState) {
  // Each row scripts one misbehaving operation and gives the start of the expected error and the
  // state afterwards. The rows that raise end at 0, while those that answer nil stay at 3 with the
  // session open.
  struct Row {
    const char* name;
    std::function<void(TScriptedClient&)> script;
    const char* error;  // nullptr: nil answered
    int state;
  } rows[] = {
      {"connect faults", [](TScriptedClient& c) { c.onConnect = [] { return Faulted<TDataSourceArray>("no site"); }; },
       "Dorvex cache - maxiumum retries exceeded: no site", 0},
      {"connect answers nil", [](TScriptedClient& c) { c.onConnect = [] { return Ref<TDataSourceArray>(); }; },
       "Dorvex cache - maxiumum retries exceeded: web service returned null data", 0},
      {"login faults", [](TScriptedClient& c) { c.onLogin = [] { return Faulted<TUserTO>("bad user"); }; },
       "Dorvex cache - maxiumum retries exceeded: bad user", 0},
      {"fault without message",
       [](TScriptedClient& c) {
         // The fault object is there but its message is not set, so the cache has to supply a text
         // of its own.
         c.onSelect = [] {
           Ref<TPatientTO> p(new TPatientTO);
           p->Setfault(Ref<TFaultTO>(new TFaultTO));
           return p;
         };
       },
       "Dorvex cache - maxiumum retries exceeded: web service returned unknown fault", 0},
      {"getNhinData faults",
       [](TScriptedClient& c) { c.onData = [] { return Faulted<TTaggedTextArray>("no data"); }; },
       "Dorvex cache - getNHINdata failure: no data", 0},
      {"no results", [](TScriptedClient& c) { c.onData = [] { return Ref<TTaggedTextArray>(new TTaggedTextArray); }; },
       nullptr, 3},
      {"no tagged text",
       [](TScriptedClient& c) {
         // The results are present but hold no sequence, which counts as "no data" and not as a
         // failure. The next row sets an empty sequence and gets an error instead.
         c.onData = [] {
           Ref<TTaggedTextArray> r(new TTaggedTextArray);
           r->Setresults(Ref<TArrayOfTaggedText>(new TArrayOfTaggedText));
           return r;
         };
       },
       nullptr, 3},
      {"empty tagged text", [](TScriptedClient& c) { c.onData = [] { return Extract({}); }; },
       "Dorvex cache - getNHINdata returned no extract text", 0},
      {"first without text", [](TScriptedClient& c) { c.onData = [] { return Extract({nullptr, "<results/>"}); }; },
       "Dorvex cache - getNHINdata returned no extract text", 0},
      {"not an extract", [](TScriptedClient& c) { c.onData = [] { return Extract({"<results><broken"}); }; },
       "Dorvex Cache - XML Parse Failure: ", 0},
      {"client raises", [](TScriptedClient& c) { c.onConnect = []() -> Ref<TDataSourceArray> {
                                                   // An exception from the client passes through
                                                   // unchanged, without the "retries exceeded" prefix
                                                   // that a faulted connect gets.
                                                   throw EOCLException("Web Service Failure: refused");
                                                 }; },
       "Web Service Failure: refused", 0},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new client and a new cache for each row, so neither a script nor a login state carries
    // over from the row before.
    client = Ref<TScriptedClient>(new TScriptedClient);
    cache = Ref<TDorvex_VMRCacheSingleton>(new TDorvex_VMRCacheSingleton(Ref<IStavrelHttpGet>(client.get())));
    row.script(*client);
    if (row.error) {
      const std::string error = LoadError();
      // Compares just as many characters as the row gives. The parse failure needs this: its 34
      // characters are followed by detail that the row does not fix.
      EXPECT_EQ(error.substr(0, std::string(row.error).size()), row.error);
      EXPECT_FALSE(error.empty());
    } else {
      EXPECT_FALSE(cache->load(S("8")));
    }
    EXPECT_EQ(cache->LoginState(), row.state);
    // Keys is read with the cache's lock held. It must be empty for the nil rows as well: an
    // answer without data is not remembered as a record.
    cache->Lock();
    EXPECT_TRUE(cache->Keys().empty());
    cache->Unlock();
  }
}

TEST_F(DorvexCache, ASelectFaultingEveryTimeMakesThreeRounds) {
  int n = 0;
  // Numbering the faults shows which round's message ends up in the error: with three rounds it is
  // "fault 3", the last one.
  client->onSelect = [&n] { return Faulted<TPatientTO>("fault " + std::to_string(++n)); };
  EXPECT_EQ(LoadError(), "Dorvex cache - maxiumum retries exceeded: fault 3");
  // Each round is a whole session, from connect to disconnect. Three rounds of four calls make the
  // twelve expected, so a retry that only repeated the select would fail here.
  std::vector<std::string> round = {kCleanLoad[0], kCleanLoad[1], "select 8", "disconnect"};
  std::vector<std::string> expected;
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), round.begin(), round.end());
  EXPECT_EQ(client->calls, expected);
  EXPECT_EQ(cache->LoginState(), 0);
}

// A faulted reply is retried, but an exception ends the load at once. Here connect itself raised,
// so nothing was open and no disconnect follows.
TEST_F(DorvexCache, ARaisingClientIsNotRetriedAndTheNextLoadLogsInAgain) {
  client->onConnect = []() -> Ref<TDataSourceArray> { throw EOCLException("Web Service Failure: unreachable"); };
  EXPECT_EQ(LoadError(), "Web Service Failure: unreachable");
  EXPECT_EQ(client->calls, (std::vector<std::string>{"connect 818"}));

  client->calls.clear();
  client->onConnect = [] { return Ref<TDataSourceArray>(new TDataSourceArray); };
  // Now the log-in and the select succeed and the data step faults. The load closes the session as
  // its last call, which is why the load after it has to make the full set of calls again.
  client->onData = [] { return Faulted<TTaggedTextArray>("busy"); };
  EXPECT_EQ(LoadError(), "Dorvex cache - getNHINdata failure: busy");
  EXPECT_EQ(client->calls.back(), "disconnect");
  client->calls.clear();
  // The lambda holds a plain pointer: the client owns the lambda and so outlives it, and a counted
  // reference would make the client keep itself alive.
  client->onData = [c = client.get()] { return Extract({c->sample.c_str()}); };
  EXPECT_TRUE(cache->load(S("8")));
  EXPECT_EQ(client->calls, kCleanLoad);
}

TEST_F(DorvexCache, AFailingDisconnectLeavesTheLoadsOwnError) {
  client->onData = [] { return Faulted<TTaggedTextArray>("gone"); };
  // The disconnect that cleans up after the failed load raises as well. Its text must not replace
  // the first error; it goes to the log, and the state still drops to 0.
  client->onDisconnect = []() -> Ref<TTaggedTextArray> { throw EOCLException("Web Service Failure: reset"); };
  EXPECT_EQ(LoadError(), "Dorvex cache - getNHINdata failure: gone");
  EXPECT_EQ(cache->LoginState(), 0);
  bool logged = false;
  for (const std::string& line : log) logged = logged || line.find("Web Service Failure: reset") != std::string::npos;
  EXPECT_TRUE(logged);
}

// A disconnect that raises inside Login reaches the caller, and the state
// stays where it was: logged in at the disconnect that opens a new log-in,
// connected at the one after a refused log-in.
TEST_F(DorvexCache, AFailingDisconnectInsideLoginKeepsTheState) {
  const auto raising = []() -> Ref<TTaggedTextArray> { throw EOCLException("Web Service Failure: reset"); };
  // Calls Login directly, with the lock held around it. The exception is caught inside, so Unlock
  // runs on both paths and a later load can take the lock.
  const auto loginError = [this] {
    cache->Lock();
    std::string error;
    try {
      cache->Login();
    } catch (const std::exception& e) {
      error = e.what();
    }
    cache->Unlock();
    return error;
  };
  // The first log-in starts from a fresh cache and must succeed before the raising script is set;
  // the second then has an open session to close first.
  EXPECT_EQ(loginError(), "");
  ASSERT_EQ(cache->LoginState(), 2);
  client->onDisconnect = raising;
  EXPECT_EQ(loginError(), "Web Service Failure: reset");
  EXPECT_EQ(cache->LoginState(), 2);

  // This client accepts the connect and refuses the log-in, so the disconnect that raises comes at
  // state 1, not at 2 as above.
  Ref<TScriptedClient> refusing(new TScriptedClient);
  refusing->onLogin = [] { return Faulted<TUserTO>("denied"); };
  refusing->onDisconnect = raising;
  cache = Ref<TDorvex_VMRCacheSingleton>(new TDorvex_VMRCacheSingleton(Ref<IStavrelHttpGet>(refusing.get())));
  EXPECT_EQ(loginError(), "Web Service Failure: reset");
  EXPECT_EQ(cache->LoginState(), 1);
  // A load that fails so ends disconnected, with the disconnect's error.
  EXPECT_EQ(LoadError(), "Web Service Failure: reset");
  // Login on its own left the state at 1 after the same error; load brings it down to 0 even
  // though the disconnect raised.
  EXPECT_EQ(cache->LoginState(), 0);
}

// A faulted select carries the patient's name and identifiers beside the
// fault: the log keeps the fault's code and text, never those.
TEST_F(DorvexCache, AFaultedReplyIsLoggedWithoutThePatientsData) {
  // Fault and patient fields are set on the same reply, so logging the whole reply would show up
  // in the checks below.
  client->onSelect = [] {
    Ref<TPatientTO> reply = Faulted<TPatientTO>("patient is sensitive");
    reply->Getfault()->Set_type_(S("SecurityException"));
    reply->Setname(S("CARTER,PAT"));
    reply->Setssn(S("666223333"));
    reply->SetpatientName(S("CARTER,PAT M"));
    return reply;
  };
  EXPECT_EQ(LoadError(), "Dorvex cache - maxiumum retries exceeded: patient is sensitive");
  int faults = 0;
  for (const std::string& line : log) {
    // rfind with position 0 matches at the start of the line only, so this is a "starts with"
    // test.
    if (line.rfind("Web service failure: ", 0) == 0) {
      ++faults;
      EXPECT_EQ(line, "Web service failure: SecurityException: patient is sensitive");
    }
    EXPECT_EQ(line.find("CARTER"), std::string::npos) << line;
    EXPECT_EQ(line.find("666223333"), std::string::npos) << line;
  }
  // One line for each of the three rounds. The count also proves that the loop above met the fault
  // lines at all.
  EXPECT_EQ(faults, 3);
}

TEST_F(DorvexCache, LogInValuesAreNeverLogged) {
  // A refused log-in makes the cache write failure lines. The check that the log is not empty
  // keeps the loop below from passing with nothing to look at.
  client->onLogin = [] { return Faulted<TUserTO>("denied"); };
  LoadError();
  ASSERT_FALSE(log.empty());
  for (const std::string& line : log) {
    EXPECT_EQ(line.find("tarnwick5"), std::string::npos) << line;
    EXPECT_EQ(line.find("3quilbent"), std::string::npos) << line;
  }
}

TEST_F(DorvexCache, ProgressReportsThePhasesInOrderInsideTheLoad) {
  std::vector<std::string> phases;
  std::vector<std::pair<int64_t, int64_t>> bytes;
  // Repeated reports of one phase collapse into one entry, so the list holds the changes of phase.
  // A phase that came back later would be listed again and break the comparison.
  cache->SetLoadProgress([&](const std::string& phase, int64_t done, int64_t total) {
    if (phases.empty() || phases.back() != phase) phases.push_back(phase);
    if (phase == kLoadPhaseRead) bytes.emplace_back(done, total);
  });
  ASSERT_TRUE(cache->load(S("8")));
  EXPECT_EQ(phases, (std::vector<std::string>{kLoadPhaseLogin, kLoadPhaseSelect, kLoadPhaseFetch, kLoadPhaseRead}));
  ASSERT_FALSE(bytes.empty());
  // The byte counts must strictly grow: a repeated or falling value fails. With a single report
  // the loop has nothing to compare, and the two checks after it still require that report to be
  // the full size.
  for (size_t i = 1; i < bytes.size(); ++i) EXPECT_GT(bytes[i].first, bytes[i - 1].first);
  EXPECT_EQ(bytes.back().first, bytes.back().second);
  EXPECT_EQ(bytes.back().second, static_cast<int64_t>(client->sample.size()));
}

TEST_F(DorvexCache, AThrowingProgressFailsTheLoadWithItsOwnError) {
  // The first and the last phase: cancelling must work before the session is up as well as after
  // the data has arrived. In both cases the callback's own text reaches the caller, the session is
  // closed and no record is kept.
  for (const char* phase : {kLoadPhaseLogin, kLoadPhaseRead}) {
    SCOPED_TRACE(phase);
    cache = Ref<TDorvex_VMRCacheSingleton>(new TDorvex_VMRCacheSingleton(Ref<IStavrelHttpGet>(client.get())));
    cache->SetLoadProgress([phase](const std::string& now, int64_t, int64_t) {
      if (now == phase) throw EOCLException("cancelled");
    });
    EXPECT_EQ(LoadError(), "cancelled");
    EXPECT_EQ(cache->LoginState(), 0);
    cache->Lock();
    EXPECT_TRUE(cache->Keys().empty());
    cache->Unlock();
  }
}

class DorvexCacheFiles : public DorvexCache {
 protected:
  void SetUp() override {
    DorvexCache::SetUp();
    dir = testing_files::MakeTempFolder("dorvexcache");
  }
  void TearDown() override {
    // The overload with an error code doesn't throw on a file-system error, so a folder that can't
    // be removed doesn't keep the base TearDown from running.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    DorvexCache::TearDown();
  }
  // The stream is a temporary, so the file is flushed and closed when the statement ends, before a
  // test reads it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
  std::string dir;
};

TEST_F(DorvexCacheFiles, TheRootJoinsTheFileNameWithOneSlash) {
  EXPECT_EQ(TDorvex_VMRCacheSingleton().Getroot_dir(), "./nhin");
  Write("getNHINdata.8.xml", client->sample);
  for (const std::string& root : {dir, dir + "/"}) {
    SCOPED_TRACE(root);
    // A new cache for each root, so that a record from the round before can't answer in place of
    // the file.
    Ref<TDorvex_VMRCacheSingleton> c(new TDorvex_VMRCacheSingleton(Ref<IStavrelHttpGet>(client.get())));
    c->Setroot_dir(root);
    EXPECT_TRUE(c->loadFromFile(S("8")));
    EXPECT_FALSE(c->loadFromFile(S("9")));  // no file: nil
  }
  // An empty root: the current folder.
  char* here = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  Ref<TDorvex_VMRCacheSingleton> c(new TDorvex_VMRCacheSingleton(Ref<IStavrelHttpGet>(client.get())));
  // With an empty root the name must stay relative. Joining with a slash regardless would give
  // "/getNHINdata.8.xml", at the top of the file system, and the load would answer nil.
  c->Setroot_dir("");
  EXPECT_TRUE(c->loadFromFile(S("8")));
  // The working folder belongs to the whole process, so it is restored before TearDown removes the
  // folder.
  EXPECT_EQ(chdir(here), 0);
  free(here);
  // loadFromFile made no service call, although each cache here was given a client.
  EXPECT_TRUE(client->calls.empty());
}

TEST_F(DorvexCacheFiles, AnIdThatIsNotOneFileNameIsRefused) {
  cache->Setroot_dir(dir);
  Write("getNHINdata.8.xml", client->sample);
  // Both kinds of slash, the dot names, the empty id and control characters are refused. The id
  // with a zero byte is built with its length, 3; from the bare literal it would end at the zero
  // and be the valid "8".
  for (const std::string& id : std::vector<std::string>{"", ".", "..", "../8", "a/8", "a\\8", std::string("8\0x", 3), "8\n", "8\x7f"}) {
    SCOPED_TRACE(id);
    try {
      cache->loadFromFile(S(id));
      ADD_FAILURE() << "answered";
    } catch (const EOCLException& e) {
      EXPECT_STREQ(e.what(), "Dorvex cache - invalid patient id");
    }
  }
  // The plain id still loads, so the refusals above come from the ids and not from a missing file.
  EXPECT_TRUE(cache->loadFromFile(S("8")));
}

TEST_F(DorvexCacheFiles, ABrokenFileRaisesAndLeavesTheState) {
  cache->Setroot_dir(dir);
  // Brings the session to state 3 first. A broken file then raises, but unlike a failing load it
  // leaves that session as it was.
  ASSERT_TRUE(cache->load(S("7")));
  Write("getNHINdata.8.xml", "<results><demographics>");
  try {
    cache->loadFromFile(S("8"));
    ADD_FAILURE() << "answered";
  } catch (const EOCLException& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Dorvex Cache - XML Parse Failure: ", 0), 0u) << e.what();
  }
  EXPECT_EQ(cache->LoginState(), 3);
}

TEST_F(DorvexCache, TheViewResetsTheLogInValuesAndMasksThePassword) {
  SetVMRCache(nullptr);  // the one the plug-in's classes registered
  EXPECT_THROW(Ref<TDorvex_VMRCache>(new TDorvex_VMRCache), Exception);  // none registered
  // A cache is registered now, but of the base kind, so the view's constructor refuses it with a
  // text of its own.
  SetVMRCache(Ref<IVMRCacheSingleton>(new TVMRCacheSingleton));
  try {
    Ref<TDorvex_VMRCache> view(new TDorvex_VMRCache);
    ADD_FAILURE() << "made";
  } catch (const EOCLException& e) {
    EXPECT_STREQ(e.what(), "VMR cache is not Dorvex compatible.");
  }
  SetVMRCache(Ref<IVMRCacheSingleton>(static_cast<IDorvex_VMRCacheSingleton*>(cache.get())));
  // Both values are changed before the view is made, to show that its constructor resets them in
  // the shared cache.
  cache->Setusername(S("someone"));
  cache->Setpassword(S("other"));
  Ref<TDorvex_VMRCache> view(new TDorvex_VMRCache);
  EXPECT_EQ(cache->Getusername()->GetasString(), "3quilbent");
  // The view answers a mask, while its setter writes through: the cache itself gives back "new"
  // below.
  EXPECT_EQ(view->Getpassword()->GetasString(), "********");
  view->Setpassword(S("new"));
  EXPECT_EQ(cache->Getpassword()->GetasString(), "new");
  view->Setroot_dir(S("/d"));
  EXPECT_EQ(view->Getroot_dir()->GetasString(), "/d");
  EXPECT_EQ(view->GetInstanceType(), TDorvex_VMRCache::ClassSymbol);
  // Needed beside the comparison before it, which would also hold if both sides were null.
  ASSERT_TRUE(TDorvex_VMRCache::ClassSymbol);
}

}  // namespace
