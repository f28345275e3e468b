#pragma once
// A local SNOMED database of a few concepts, built from a ".rdt" file the
// fixture writes into a folder of the test's own, with the SNOMED table
// path pointing there and a new process-wide manager for every test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/frameworkconfig.h"
#include "config/gen/terminology.h"
#include "framework/app/framework.h"
#include "framework/core/framework.h"
#include "terminology/local_db/snomedlite.h"

namespace snomeduitest {

// A ZSN segment: fields 1 (id), 3 (top level), 5 (descriptions, the first
// the title) and 14 (parents).
inline std::string ZSN(const std::string& id, const std::string& topLevel, const std::string& descriptions,
                       const std::string& parents = "") {
  return "ZSN|" + id + "||" + topLevel + "||" + descriptions + "|||||||||" + parents;
}

// Clinical findings below asthma, a procedure, and "IHD", which the
// database's availability test searches for.
inline std::vector<std::string> Concepts() {
  return {ZSN("195967001", "404684003", "Asthma"),
          ZSN("233678006", "404684003", "Childhood asthma", "195967001"),
          ZSN("389145006", "404684003", "Allergic asthma", "195967001"),
          ZSN("406162001", "71388002", "Asthma management"),
          ZSN("414545008", "404684003", "Ischaemic heart disease~IHD"),
          ZSN("22298006", "404684003", "Heart attack~Myocardial infarction")};
}

class SnomedLiteFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = GetFramework()->GetMainDir() + "snomedui/" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ + "db");
    std::filesystem::create_directories(dir_ + "data");
    GetFrameworkConfig()->GetSnomedConfig()->SetTablePath(dir_ + "db/");
    ReleaseSnomedLiteManager();
  }
  void TearDown() override { ReleaseSnomedLiteManager(); }

  void WriteData(const std::vector<std::string>& segments) {
    std::ofstream out(dir_ + "data/concepts.rdt", std::ios::binary);
    out << "MSH|^~\\&|TEST|SITE|||20260101||MFN^M01|1|P|2.3\r";
    for (const std::string& s : segments) out << s << "\r";
  }
  void Build() {
    WriteData(Concepts());
    Ref<ISnomedLiteManager> manager;
    GetSnomedLiteManager(manager);
    manager->BuildDatabase(DataFolder());
  }
  std::string DataFolder() const { return dir_ + "data"; }

  std::string dir_;
};

}  // namespace snomeduitest
