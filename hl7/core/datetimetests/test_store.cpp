// The settings store of these tests: the real ini store over a data
// directory made for this run and removed when the process ends. Named in
// the REGISTER list before RegisterFrameworkLibraries, since the first
// registration of an interface wins.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "framework/core/registrar.h"
#include "framework/settings/inistore.h"
#include "platform/classes.h"

namespace {

class TDataDirectory {
 public:
  TDataDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zudaz_hl7dt_XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern + "/";
  }
  ~TDataDirectory() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

const std::string& DataDirectory() {
  static TDataDirectory directory;
  return directory.Path();
}

class THL7TestStore : public TebIniStore {
 public:
  THL7TestStore()
      : TebIniStore(TIniStorePlace{{}, "/opt/zudaz/hl7_datetime_tests", DataDirectory(), "RUNTIME", "tester"}) {}
};

}  // namespace

void RegisterHL7TestStore() {
  RegisterClass<THL7TestStore>("THL7TestStore");
  Registrar()->RegisterService("IebStore", "THL7TestStore", "ANY", kindInterfacedObject);
}
