#pragma once
// What the connection manager's tests share: server and group definitions
// written to the real settings store, a clean manager per test, a recording
// engine beside "None", and checks of what a send raised.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/encryption.h"
#include "framework/app/hl7monitor.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/net/tests/tsl_test_server.h"
#include "hl7/processing/connection.h"
#include "transport/connectionmanager.h"
#include "transport/serverdefs.h"

namespace conntest {

using TKeys = std::map<std::string, std::string>;

inline Ref<IebStorage> Storage() { return GetFramework()->GetGlobalStorage(); }

// [HL7SERVER\<name>] with HOST 127.0.0.1, the port and the further keys.
inline void DefineServer(const std::string& name, int port, const TKeys& keys = {}) {
  const std::string section = kServerSectionPrefix + name;
  Storage()->EraseSection(section);
  Storage()->WriteString(section, "HOST", "127.0.0.1");
  Storage()->WriteInteger(section, "PORT", port);
  for (const auto& [key, value] : keys) Storage()->WriteString(section, key, value);
}

inline void DefineGroup(const std::string& name, const TKeys& keys) {
  const std::string section = kGroupSectionPrefix + name;
  Storage()->EraseSection(section);
  for (const auto& [key, value] : keys) Storage()->WriteString(section, key, value);
}

inline void SetDefault(const std::string& name) { Storage()->WriteString(kServersSection, "DEFAULT", name); }

// The process's manager with nothing defined, pooled or remembered, and
// without the offline server: a send that no member takes raises.
class ConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedHandOver_ = OfflineHandOver();
    SetOfflineHandOver({});
    TStringList sections;
    Storage()->ReadSections(sections);
    for (int32_t i = 0; i < sections.Count(); ++i)
      if (UpperCase(sections[i]).rfind("HL7", 0) == 0) Storage()->EraseSection(sections[i]);
    manager_ = GetConnectionManager();
    manager_->CloseAllConnections();
    GetHL7Monitor()->SetEnabled(false);
    GetHL7Monitor()->Clear();
  }
  void TearDown() override {
    manager_->CloseAllConnections();
    SetOfflineHandOver(savedHandOver_);
  }

  std::string Send(const std::string& name, const std::string& text, uint8_t mode = 0) {
    std::string reply;
    manager_->GetConnection(name)->SendMessage(text, mode, reply);
    return reply;
  }
  TConnectionManager& Manager() { return *static_cast<TConnectionManager*>(manager_.get()); }

  Ref<IConnectionManager> manager_;
  TOfflineHandOver savedHandOver_;
};

// The class name and message of what f raised; "" when it raised nothing.
template <class F>
std::pair<std::string, std::string> Raised(F f) {
  try {
    f();
  } catch (const std::exception& e) {
    return {ExceptionClassName(e), ExceptionMessage(e)};
  }
  return {};
}

// The engine "Recording" (type etPKI): "ENC(recipient,signer)" + data out;
// a reply "SIGNED(signer)" + text comes back as text signed by signer.
// Every call is noted, and a new engine is made for every request.
struct TRecordingLog {
  std::mutex lock;
  std::vector<std::string> calls;
  void Note(std::string call) {
    std::lock_guard<std::mutex> g(lock);
    calls.push_back(std::move(call));
  }
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> g(lock);
    return calls;
  }
  void Clear() {
    std::lock_guard<std::mutex> g(lock);
    calls.clear();
  }
};
inline TRecordingLog& RecordingLog() {
  static TRecordingLog log;
  return log;
}

class TRecordingEngine : public TNullEncryptionEngine {
 public:
  void EncryptAndSignWith(const std::string& data, const std::string& recipient, const std::string& signingKey,
                          std::string& output) override {
    RecordingLog().Note("EncryptAndSignWith(" + data + "," + recipient + "," + signingKey + ")");
    output = "ENC(" + recipient + "," + signingKey + ")" + data;
  }
  void Decrypt(const std::string& data, std::string& signer, std::string& extra, bool signatureRequired,
               std::string& plain) override {
    RecordingLog().Note("Decrypt(" + data + "," + (signatureRequired ? "signature required" : "unsigned") + ")");
    extra.clear();
    const size_t close = data.find(')');
    if (data.rfind("SIGNED(", 0) != 0 || close == std::string::npos)
      E_Factory()->RaiseError<EHL7EncryptionError>(nullptr, "Recording engine: no signature");
    signer = data.substr(7, close - 7);
    plain = data.substr(close + 1);
  }
  std::string GetContentType() override { return "application/x-recording"; }
  std::string GetName() override { return "Recording"; }
  TEncryptionType GetEncryptionType() override { return etPKI; }
};

inline void RegisterRecordingEngine() {
  static std::once_flag once;
  std::call_once(once, [] {
    GetEncryptionManager()->RegisterEngine(etPKI, "Recording", EngineClassOf<TRecordingEngine>());
  });
}

}  // namespace conntest
