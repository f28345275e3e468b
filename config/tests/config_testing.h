#pragma once
// What the configuration tests share: the running framework's global
// storage emptied before each test, a second connection to its database to
// see what was really written, and a named framework over real storages of
// its own in a folder of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "config/frameworkconfig.h"
#include "framework/settings/inistore.h"
#include "framework/settings/tests/fakeframework.h"
#include "framework/settings/tests/sqlitefixture.h"
#include "framework/settings/tests/temp_store.h"
#include "hl7/core/identifiers.h"
#include "platform/classes.h"

namespace configtest {

// The lines of a string list, for comparing.
inline std::vector<std::string> Items(const TStringList& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

// A provider number of six digits (serial, zero-padded) and location "1"
// with its check letter.
inline std::string ProviderNumber(int serial) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%06d", serial);
  for (char check = 'A'; check <= 'Z'; ++check) {
    const std::string number = std::string(digits) + "1" + check;
    if (IsProviderIdentifier(number)) return number;
  }
  return {};
}

inline Ref<IebStorage> Global() { return GetFramework()->GetGlobalStorage(); }

// Every key of a storage database, "SECTION/KEY=value", in order.
inline std::vector<std::string> StoredKeys(const std::string& fileName) {
  SecondConnection db(fileName);
  std::vector<std::string> rows = db.Rows(
      "SELECT upper(SectionName) || '/' || upper(KeyName) || '=' || KeyValue FROM Keys JOIN Sections USING "
      "(SectionID) ORDER BY 1");
  return rows;
}

inline std::vector<std::string> GlobalKeys() { return StoredKeys(Global()->GetFileName()); }

// Empties the default framework's global storage, written through.
inline void ClearGlobal() {
  Ref<IebStorage> g = Global();
  TStringList sections;
  g->ReadSections(sections);
  for (int32_t i = 0; i < sections.Count(); ++i) g->EraseSection(sections[i]);
  g->UpdateFile();
}

// Each test starts on an empty global storage and a fresh configuration.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReleaseFrameworkConfig();
    ClearGlobal();
  }
  void TearDown() override { ReleaseFrameworkConfig(); }
};

// A framework with a name, over a real store in a folder of its own.
class TNamedFramework {
 public:
  explicit TNamedFramework(const std::string& name) {
    dir_ = testing_settings::TempDataDirectory() + "named_" + name + "/";
    std::filesystem::create_directories(dir_);
    store_ = new TebIniStore(TIniStorePlace{{}, dir_ + "named", dir_, "RUNTIME", "tester"});
    framework_ = new testing_settings::TFakeFramework(Ref<IebStore>(static_cast<IebStore*>(store_.get())), dir_, name);
  }
  IFramework* get() const { return framework_.get(); }
  std::string GlobalFile() const { return framework_->GetGlobalStorage()->GetFileName(); }

 private:
  std::string dir_;
  Ref<TebIniStore> store_;
  Ref<IFramework> framework_;
};

}  // namespace configtest
