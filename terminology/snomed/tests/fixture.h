#pragma once
// What the terminology tests share: the scripted terminology server as the
// settings' default server, a fresh reply file cache and concept cache per
// test over a recorded release the server also reports, and checks of what
// a call raised.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "framework/app/tests/fakes.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "hl7/processing/connection.h"
#include "platform/drives.h"
#include "terminology/snomed/smfilecache.h"
#include "terminology/snomed/smobjects.h"
#include "terminology/tests/terminology_server.h"
#include "transport/connectionmanager.h"

namespace snomedtest {

inline termtest::TTerminologyServer& Server() {
  static termtest::TTerminologyServer server;
  return server;
}

template <class F>
std::pair<std::string, std::string> Raised(F f) {
  try {
    f();
  } catch (const std::exception& e) {
    return {ExceptionClassName(e), ExceptionMessage(e)};
  }
  return {};
}

// A concept row: marker, id, status, fully specified name, then columns 4 on.
inline std::string ConceptRow(const std::string& id, const std::string& name, const std::string& rest = "") {
  return "RDT|CONCEPT|" + id + "|0|" + name + (rest.empty() ? "" : "|" + rest);
}

inline void Record(const std::string& version) {
  GetFramework()->GetGlobalStorage()->WriteString("SNOMED-CT", "VERSION", version);
}
inline std::string Recorded() {
  return GetFramework()->GetGlobalStorage()->ReadString("SNOMED-CT", "VERSION", "UNKNOWN");
}

class TerminologyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A request no server takes raises here, as the terminology expects of
    // its transport: handed to the offline server it would be queued and
    // relayed later, to whichever server the next test makes the default.
    savedHandOver_ = OfflineHandOver();
    SetOfflineHandOver({});
    SetRemovablePathProvider({});
    Server().UseAsDefault();
    GetConnectionManager()->CloseAllConnections();
    Server().ClearScripts();
    Server().ClearRequests();
    Server().Script("VERSIONID", "*", {"RDT|20260131"});
    Record("20260131");
    ReleaseSMCache();
    ReleaseSMFileCache();
    std::error_code ignored;
    std::filesystem::remove_all(GetFramework()->GetMainDir() + "cache", ignored);
    fakes::ClearJournal();
  }
  void TearDown() override {
    SetRemovablePathProvider({});
    ReleaseSMCache();
    ReleaseSMFileCache();
    SetOfflineHandOver(savedHandOver_);
  }
  TOfflineHandOver savedHandOver_;

  // A synthetic concept id of its own for each use.
  static std::string NewId() {
    static int next = 1000;
    return termtest::WithCheckDigit("9" + std::to_string(next++) + "1000");
  }
};

}  // namespace snomedtest
