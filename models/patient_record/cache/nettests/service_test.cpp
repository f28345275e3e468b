// The web-service cache over HTTP against a scripted record service on
// 127.0.0.1, with the [STAVREL] address and the [VMR_CACHE] log-in values
// in the real settings store.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "framework/core/framework.h"
#include "framework/net/tests/tsl_test_server.h"
#include "framework/settings/storeintf.h"
#include "iso21090/iso21090.h"
#include "kzvmr/kzvmr.h"
#include "models/patient_record/cache/dorvexcache.h"
#include "models/patient_record/cache/dorvexvmr.h"
#include "models/patient_record/plugin.h"
#include "platform/dialogs.h"
#include "zudaz/runtime/registry.h"

namespace {

using tsltest::TestConn;
using tsltest::TestServer;

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Text as XML character data (the sample holds a CDATA section of its own).
std::string Escaped(const std::string& text) {
  // The sample's own "<![CDATA[" turns into "&lt;![CDATA[", so it opens no section in the reply
  // and reaches the extract reader as it was.
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

std::string Reply(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The request line's operation and query.
std::string Target(const std::string& request) {
  const std::string line = request.substr(0, request.find("\r\n"));
  // 14 is the length of "/Stavrel.asmx/". From "GET /Stavrel.asmx/select?DFN=8 HTTP/1.1" this
  // leaves "select?DFN=8": the last space is the one before the protocol version.
  const size_t start = line.find("/Stavrel.asmx/") + 14;
  return line.substr(start, line.rfind(' ') - start);
}

class VMRCacheService : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hook writes into this fixture, so TearDown has to put the old one back before the
    // fixture is destroyed.
    saved_ = SetDiagnosticHook([this](const std::string& line) { log.push_back(line); });
    InitOCLClassRegistry();
    RegisterIsoDatatypeClasses();
    RegisterVMRPluginClasses();
    Storage()->EraseSection("STAVREL");
    Storage()->EraseSection("VMR_CACHE");
  }
  void TearDown() override {
    UnregisterVMRPluginClasses();
    Storage()->EraseSection("STAVREL");
    Storage()->EraseSection("VMR_CACHE");
    ReleaseOCLClassRegistry();
    SetDiagnosticHook(saved_);
  }
  static Ref<IebStorage> Storage() { return GetFramework()->GetGlobalStorage(); }

  // Answers each operation with its reply root; getNhinData with the sample.
  TestServer Service() {
    // One connection may carry the whole sequence of a load, hence the loop; an empty request ends
    // it. The handler reads the fixture's sample, so the server must not outlive the test.
    return TestServer([this](TestConn& c) {
      for (;;) {
        const std::string request = c.ReadRequest();
        if (request.empty()) return;
        const std::string target = Target(request);
        const std::string op = target.substr(0, target.find('?'));
        static const std::map<std::string, std::string> roots = {
            {"connect", "DataSourceArray"}, {"login", "UserTO"}, {"select", "PatientTO"},
            {"disconnect", "TaggedTextArray"}};
        if (op == "getNhinData")
          c.Send(Reply("<TaggedTextArray><results><TaggedText><text>" + Escaped(sample) +
                       "</text></TaggedText></results></TaggedTextArray>"));
        else
          c.Send(Reply("<" + (roots.count(op) ? roots.at(op) : std::string("Unknown")) + "/>"));
      }
    });
  }

  // Read anew for each test, since the framework makes a new fixture object for each.
  std::string sample = ReadAll(NHIN_SAMPLE);
  std::vector<std::string> log;

 private:
  TDiagnosticHook saved_;
};

TEST_F(VMRCacheService, LoadReadsTheSamplePatientWithTheSettingsLogIn) {
  TestServer server = Service();
  Storage()->WriteString("STAVREL", "BASEADDRESS", server.Url("/Stavrel.asmx"));
  Storage()->WriteString("VMR_CACHE", "USERNAME", "clinic user");
  Storage()->WriteString("VMR_CACHE", "PASSWORD", "s3cret");
  // Made after the settings are written, because the constructor takes the log-in values from
  // them.
  Ref<TDorvex_VMRCacheSingleton> cache(new TDorvex_VMRCacheSingleton);
  Ref<IVMRBase> record = cache->load(Supports<IOCLString>(TOCLString::Create("8")));
  ASSERT_TRUE(record);
  Ref<kzvmr::TSinglePatient> patient(dynamic_cast<kzvmr::TSinglePatient*>(record.get()));
  ASSERT_TRUE(patient && patient->Getraw());
  // The name is checked in the raw extract first, then in the patient object that the record
  // offers.
  EXPECT_EQ(patient->Getraw()->Getdemographics()->Getpatient()->GetItem(0)->GetfamilyName()->GetasString(), "SAMPLE");
  EXPECT_EQ(patient->GetPatient()->Getname()->GetFamilyName()->GetasString(), "SAMPLE");

  const std::vector<std::string> requests = server.Requests();
  // Stops the test on another count, since the lines below index all four requests.
  ASSERT_EQ(requests.size(), 4u);
  // No site list or context was written to the settings, so this value and the context below are
  // the defaults. The space in the user name arrives as "+".
  EXPECT_EQ(Target(requests[0]), "connect?sitelist=818");
  EXPECT_EQ(Target(requests[1]), "login?username=clinic+user&pwd=s3cret&context=YH+AEGJAWE+KRW+XNYEA");
  EXPECT_EQ(Target(requests[2]), "select?DFN=8");
  // "%3B" is the encoded ";" between the record kinds. Comparing the beginning alone lets the list
  // grow at its end.
  EXPECT_EQ(Target(requests[3]).rfind("getNhinData?types=patient%3Bproblem%3B", 0), 0u) << Target(requests[3]);
  // The password belongs in the log-in request, but no diagnostic line may repeat it.
  for (const std::string& line : log) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

// [VMR_CACHE] MAXBYTES bounds the extract bytes the cache holds, read when
// the cache is made; a text that is no positive number keeps the default
// (256 MiB). Two records of 600 bytes: under a bound of 1000 only the newer
// stays.
TEST_F(VMRCacheService, TheMaxBytesSettingBoundsWhatTheCacheHolds) {
  const struct {
    const char* setting;  // nullptr: not written
    // Most recently stored first. Two records make 1200 bytes: a bound of 1000 drops "a", while
    // 1200 holds both, so the bound itself still fits. Were "12kb" read as 12, "b" would be left
    // alone.
    std::vector<std::string> keys;
  } rows[] = {
      {"1000", {"b"}},    {"1200", {"b", "a"}}, {nullptr, {"b", "a"}}, {"", {"b", "a"}},
      {"abc", {"b", "a"}}, {"0", {"b", "a"}},    {"-5", {"b", "a"}},    {"12kb", {"b", "a"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.setting ? row.setting : "(none)");
    // Clears the row before, or the row that writes nothing would see its value.
    Storage()->EraseSection("VMR_CACHE");
    if (row.setting) Storage()->WriteString("VMR_CACHE", "MAXBYTES", row.setting);
    Ref<TDorvex_VMRCacheSingleton> cache(new TDorvex_VMRCacheSingleton);
    cache->Lock();
    for (const char* id : {"a", "b"})
      cache->Insert(Supports<IOCLString>(TOCLString::Create(id)), Ref<IVMRBase>(new TDorvex_VMR), 600);
    // Must not become an ASSERT, which would leave the test here with the cache still locked.
    EXPECT_EQ(cache->Keys(), row.keys);
    cache->Unlock();
  }
}

TEST_F(VMRCacheService, AnIdCannotAddAParameter) {
  TestServer server = Service();
  Storage()->WriteString("STAVREL", "BASEADDRESS", server.Url("/Stavrel.asmx"));
  Ref<TDorvex_VMRCacheSingleton> cache(new TDorvex_VMRCacheSingleton);
  // The record itself does not matter here; the server answers any id with the sample. What counts
  // is how the id was written into the request.
  cache->load(Supports<IOCLString>(TOCLString::Create("8&DFN=9")));
  const std::vector<std::string> requests = server.Requests();
  // The select request is the third, after connect and login.
  ASSERT_GE(requests.size(), 3u);
  const std::string select = Target(requests[2]);
  EXPECT_EQ(select.rfind("select?DFN=", 0), 0u) << select;
  EXPECT_EQ(select.find('&'), std::string::npos) << select;
  // The first "DFN=" is at 7, so the search goes on from 8. The "=" inside the id has to be
  // encoded as well as the "&", or a second "DFN=" would turn up.
  EXPECT_EQ(select.find("DFN=", 1 + select.find("DFN=")), std::string::npos) << select;
}

TEST_F(VMRCacheService, AnUnreachableServiceRaisesOnce) {
  {
    // Lives in this block alone: the address stays in the settings while nothing listens there any
    // more.
    TestServer gone = Service();  // its port, closed once it stops
    Storage()->WriteString("STAVREL", "BASEADDRESS", gone.Url("/Stavrel.asmx"));
  }
  Ref<TDorvex_VMRCacheSingleton> cache(new TDorvex_VMRCacheSingleton);
  try {
    cache->load(Supports<IOCLString>(TOCLString::Create("8")));
    // Reached when load returns normally. An exception of another type is not caught below and
    // fails the test by itself.
    ADD_FAILURE() << "answered";
  } catch (const EOCLException& e) {
    // Compares the beginning, as the rest of the message depends on the network error.
    EXPECT_EQ(std::string(e.what()).rfind("Web Service Failure: ", 0), 0u) << e.what();
  }
  // A failed connect leaves the state at 0, not connected, so a later load starts from the
  // beginning.
  EXPECT_EQ(cache->LoginState(), 0);
  int raised = 0;
  // Each comparison adds 0 or 1. With kAttempts at 3, a load that tried again after a failed
  // connection could log the message up to three times.
  for (const std::string& line : log) raised += line.rfind("Web Service Failure: ", 0) == 0;
  EXPECT_LE(raised, 1);  // one attempt, not three
}

}  // namespace
