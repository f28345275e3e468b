#pragma once
// The proxies' tests: the record service's classes registered on a fresh
// registry, the [STAVREL] settings in the real store (erased around each
// test), the diagnostic log's lines and the framework log's journal.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "emr_service/StavrelIntf.h"
#include "framework/app/tests/fakes.h"
#include "framework/core/framework.h"
#include "framework/net/tests/tsl_test_server.h"
#include "framework/net/tsl_http.h"
#include "framework/settings/storeintf.h"
#include "platform/dialogs.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/registry.h"

namespace stavreltest {

using stavrel::TStavrelHttpGet;
using stavrel::TStavrelHttpPost;
using tsltest::Step;
using tsltest::TestConn;
using tsltest::TestServer;

inline std::string Reply(const std::string& body, const std::string& status = "200 OK",
                         const std::string& headers = "") {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + headers + "\r\n" +
         body;
}

inline std::string RequestLine(const std::string& request) { return request.substr(0, request.find("\r\n")); }

// The value of a request's header, "" when it has none.
inline std::string Header(const std::string& request, const std::string& name) {
  const std::string key = "\r\n" + name + ": ";
  const size_t at = request.find(key);
  if (at == std::string::npos) return {};
  const size_t start = at + key.size();
  return request.substr(start, request.find("\r\n", start) - start);
}

inline Ref<IOCLString> S(const std::string& text) { return Supports<IOCLString>(TOCLString::Create(text)); }

class StavrelProxy : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = SetDiagnosticHook([](const std::string&) {});  // the registration's own lines
    InitOCLClassRegistry();
    stavrel::RegisterStavrelClasses();
    SetDiagnosticHook([this](const std::string& line) {
      std::lock_guard<std::mutex> hold(lock_);
      lines_.push_back(line);
    });
    Storage()->EraseSection("STAVREL");
    fakes::ClearJournal();
  }
  void TearDown() override {
    Storage()->EraseSection("STAVREL");
    SetDiagnosticHook(saved_);
    ReleaseOCLClassRegistry();
  }

  static Ref<IebStorage> Storage() { return GetFramework()->GetGlobalStorage(); }
  static void Set(const std::string& key, const std::string& value) { Storage()->WriteString("STAVREL", key, value); }
  // A GET proxy whose address is the server's "/Stavrel.asmx".
  static Ref<TStavrelHttpGet> ProxyOf(const TestServer& server) {
    Set("BASEADDRESS", server.Url("/Stavrel.asmx"));
    return Ref<TStavrelHttpGet>(new TStavrelHttpGet);
  }

  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> hold(lock_);
    return lines_;
  }
  void ClearLines() {
    std::lock_guard<std::mutex> hold(lock_);
    lines_.clear();
  }
  // The framework log's security entries.
  static std::vector<std::string> SecurityLog() {
    std::vector<std::string> out;
    for (const std::string& entry : fakes::Journal())
      if (entry.rfind("Log 1 Security: ", 0) == 0) out.push_back(entry);
    return out;
  }

 private:
  TDiagnosticHook saved_;
  std::mutex lock_;
  std::vector<std::string> lines_;
};

}  // namespace stavreltest
