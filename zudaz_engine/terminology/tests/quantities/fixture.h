#pragma once
// What the quantity and conversion-table tests share: the terminology
// fixture (the scripted server as the default server, fresh caches), a data
// directory without "PQConversions.xml" and no process table at the start
// and end of each test, the built-in types declared, and concept rows for
// every built-in row's code so that an index build finds them all.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "terminology/snomed/tests/fixture.h"
#include "zudaz_engine/engine/registertypes.h"
#include "zudaz_engine/terminology/pqconversions.h"

namespace pqtest {

using snomedtest::ConceptRow;
using snomedtest::Raised;
using snomedtest::Server;
using ZudazPQConversions::TPQConversionfactorManager;

// The built-in rows as a table of their own, apart from the process's.
inline std::unique_ptr<TPQConversionfactorManager> BuiltInTable() {
  auto table = std::make_unique<TPQConversionfactorManager>(TPQConversionfactorManager::TEmpty{});
  table->AddBuiltInConversions();
  return table;
}

class QuantityTest : public snomedtest::TerminologyTest {
 protected:
  void SetUp() override {
    TerminologyTest::SetUp();
    ZudazPQConversions::ReleasePQConversionfactorManager();
    std::error_code ignored;
    std::filesystem::remove(TPQConversionfactorManager::FileName(), ignored);
    Zudaz::RegisterZudazTypes();
  }
  void TearDown() override {
    ZudazPQConversions::ReleasePQConversionfactorManager();
    std::error_code ignored;
    std::filesystem::remove(TPQConversionfactorManager::FileName(), ignored);
    TerminologyTest::TearDown();
  }

  // Every built-in row's concept, each without children.
  static void ScriptBuiltInConcepts() {
    std::unique_ptr<TPQConversionfactorManager> table = BuiltInTable();
    std::set<std::string> done;
    for (size_t i = 0; i < table->ConversionCount(); ++i) {
      const auto* row = table->GetConversionAt(i);
      if (done.insert(row->Snomedcode).second)
        Server().Script("CONCEPT_BY_ID", row->Snomedcode, {ConceptRow(row->Snomedcode, row->Displayname)});
    }
  }
};

}  // namespace pqtest
