// A patient-record extract holding a character outside ASCII ("RENÉ", in
// UTF-8 as every extract file and reply is) reads the same whether it comes
// from the extract file or from the record service: the family name held
// single-byte inside as "REN\xC9", with the extract's declaration and without.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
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
#include "platform/tests/tempfolder.h"

namespace {

using tsltest::TestConn;
using tsltest::TestServer;

// The accented letter is two bytes in UTF-8, C3 89, so the name takes five bytes here and four
// once read, "REN\xC9". The patient id matches the "8" both loads ask for.
const std::string kBody =
    "<results version=\"1.13\"><demographics total=\"1\"><patient><id value=\"8\"/>"
    "<familyName>REN\xC3\x89</familyName></patient></demographics></results>";
// Built from kBody, so it has to stay below it: constants of one file are initialised in the order
// they stand.
const std::string kDeclared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + kBody;

// Goes through the text once, so the "&" of an escape already written is not escaped again: "<a>"
// becomes "&lt;a&gt;". Quotes can stay, since the result is placed in an element's text and not in
// an attribute. Bytes above 7F pass unchanged.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// The length counts bytes, not letters, and the client needs it to find the end of a reply on a
// connection that stays open for the next request.
std::string Reply(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

class RecordEncoding : public ::testing::Test {
 protected:
  // The class registry has to exist before classes are registered in it. Both settings sections
  // are emptied so that values left in the store do not reach the caches made here.
  void SetUp() override {
    saved_ = SetDiagnosticHook([](const std::string&) {});
    InitOCLClassRegistry();
    RegisterIsoDatatypeClasses();
    RegisterVMRPluginClasses();
    Storage()->EraseSection("STAVREL");
    Storage()->EraseSection("VMR_CACHE");
  }
  // Undoes SetUp: the plugin's classes leave before the registry is released, and the previous
  // diagnostic hook comes back last.
  void TearDown() override {
    UnregisterVMRPluginClasses();
    Storage()->EraseSection("STAVREL");
    Storage()->EraseSection("VMR_CACHE");
    ReleaseOCLClassRegistry();
    SetDiagnosticHook(saved_);
  }
  static Ref<IebStorage> Storage() { return GetFramework()->GetGlobalStorage(); }
  static Ref<IOCLString> S(const std::string& text) { return Supports<IOCLString>(TOCLString::Create(text)); }

  // The family name of the record the cache made, or what the load raised.
  static std::string FamilyName(const std::function<Ref<IVMRBase>()>& load) {
    // An exception becomes text, so a failing load shows its message in the comparison and the
    // loop still goes on to the next extract.
    try {
      Ref<IVMRBase> record = load();
      Ref<kzvmr::TSinglePatient> patient(dynamic_cast<kzvmr::TSinglePatient*>(record.get()));
      // The cast gives null for a nil record as well as for a record of another class.
      if (!patient || !patient->Getraw()) return "<no record>";
      return patient->Getraw()->Getdemographics()->Getpatient()->GetItem(0)->GetfamilyName()->GetasString();
    } catch (const std::exception& e) {
      return std::string("raised: ") + e.what();
    }
  }

 private:
  TDiagnosticHook saved_;
};

TEST_F(RecordEncoding, AnExtractFromTheServiceReadsAsTheSameFileDoes) {
  for (const std::string& extract : {kDeclared, kBody}) {
    SCOPED_TRACE(extract.substr(0, 20));
    const testing_files::TTempFolder dir("record_encoding_");
    const std::string file = dir.Path() + "getNHINdata.8.xml";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the load opens it.
    std::ofstream(file, std::ios::binary) << extract;
    Ref<TDorvex_VMRCacheSingleton> fromFile(new TDorvex_VMRCacheSingleton);
    fromFile->Setroot_dir(dir.Path());
    EXPECT_EQ(FamilyName([&] { return fromFile->loadFromFile(S("8")); }), "REN\xC9");

    // The same bytes as the tagged text of getNhinData.
    TestServer server([&](TestConn& c) {
      for (;;) {
        const std::string request = c.ReadRequest();
        if (request.empty()) return;
        // Matching looks at the request line alone. "/disconnect" does not contain "/connect", so
        // it falls through to the last reply.
        const std::string line = request.substr(0, request.find("\r\n"));
        if (line.find("/getNhinData") != std::string::npos)
          c.Send(Reply("<?xml version=\"1.0\" encoding=\"utf-8\"?><TaggedTextArray><results><TaggedText><text>" +
                       Escaped(extract) + "</text></TaggedText></results></TaggedTextArray>"));
        else if (line.find("/connect") != std::string::npos) c.Send(Reply("<DataSourceArray/>"));
        else if (line.find("/login") != std::string::npos) c.Send(Reply("<UserTO/>"));
        else if (line.find("/select") != std::string::npos) c.Send(Reply("<PatientTO/>"));
        else c.Send(Reply("<TaggedTextArray/>"));
      }
    });
    Storage()->WriteString("STAVREL", "BASEADDRESS", server.Url("/Stavrel.asmx"));
    // A second cache, holding no entry for "8", so this load has to ask the server.
    Ref<TDorvex_VMRCacheSingleton> fromService(new TDorvex_VMRCacheSingleton);
    EXPECT_EQ(FamilyName([&] { return fromService->load(S("8")); }), "REN\xC9");
  }
}

}  // namespace
