// The framework of these tests: the real one, with its data directory (and
// so its log files) in a folder made for this run and removed when the
// process ends. Named in the REGISTER list after RegisterFrameworkLibraries,
// whose framework factory it replaces.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/app/framework.h"
#include "hl7/core/translatortests/fixtures.h"

namespace {

class TDataDirectory {
 public:
  TDataDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zudaz_hl7tr_XXXXXX").string();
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

}  // namespace

namespace hl7test {

const std::string& DataDirectory() {
  static TDataDirectory directory;
  return directory.Path();
}

}  // namespace hl7test

void RegisterHL7TranslatorTestFramework() {
  const std::string target = "target=" + hl7test::DataDirectory() + "zudaz.ini";
  SetDefaultFrameworkFactory([target] {
    return Ref<IFramework>(new TClientFramework(&GetFrameworkReg(), std::vector<std::string>{target},
                                                hl7test::DataDirectory() + "zudaz_tests"));
  });
  hl7test::RegisterTestSegments();
  hl7test::RegisterTestRegistrar();
}
