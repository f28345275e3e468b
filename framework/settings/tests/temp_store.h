#pragma once
// The real ini store over a data directory made for one test run and
// removed when the process ends, for tests of code that reads and writes
// settings. It is registered for the registrar's mode, which the framework
// asks for before "ANY" (where the framework's own store is registered), so
// test processes running side by side never share a settings database:
//
//   void RegisterMyTestStore() { testing_settings::RegisterTempIniStore("/opt/zudaz/my_tests"); }
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/core/registrar.h"
#include "framework/settings/inistore.h"
#include "platform/classes.h"

namespace testing_settings {

// A death test's child (the program started again for one test) ends with
// _exit, which skips this destructor: its folder is made inside the parent's,
// named to it in kParentVariable, and goes when the parent removes its own.
class TTempDataDirectory {
 public:
  static constexpr const char* kParentVariable = "ZUDAZ_TEST_STORE_PARENT";

  TTempDataDirectory() {
    const char* parent = std::getenv(kParentVariable);
    const bool child = parent && *parent && std::filesystem::is_directory(parent);
    std::string pattern =
        ((child ? std::filesystem::path(parent) : std::filesystem::temp_directory_path()) / "zudaz_store_XXXXXX")
            .string();
    if (!::mkdtemp(pattern.data())) return;
    path_ = pattern + "/";
    if (!child) ::setenv(kParentVariable, pattern.c_str(), 1);
  }
  ~TTempDataDirectory() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

inline const std::string& TempDataDirectory() {
  static TTempDataDirectory directory;
  return directory.Path();
}

// The executable path the store names its global ini file after.
inline std::string& TempStoreExePath() {
  static std::string path;
  return path;
}

class TTempIniStore : public TebIniStore {
 public:
  TTempIniStore() : TebIniStore(TIniStorePlace{{}, TempStoreExePath(), TempDataDirectory(), "RUNTIME", "tester"}) {}
};

inline void RegisterTempIniStore(const std::string& exePath) {
  TempStoreExePath() = exePath;
  RegisterClass<TTempIniStore>("TTempIniStore");
  Registrar()->RegisterService("IebStore", "TTempIniStore", Registrar()->GetMode(), kindInterfacedObject);
}

}  // namespace testing_settings
