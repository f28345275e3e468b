#pragma once
// Folders for tests under the temporary folder the environment names
// ($TMPDIR, else /tmp), never under a path of the test's own, so a run's
// files stay where the runner looks for what is left behind.
//
//   testing_files::TTempFolder folder("zudaz_rules_");  // removed with the object
//   SaveStringToFile(folder.Path() + "a.mlm", text);
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testing_files {

// A new, empty folder whose name starts with prefix; its path without a
// trailing "/". Raises when none can be made.
inline std::string MakeTempFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder like " + pattern);
  return pattern;
}

// A folder made for one test and removed, with all it holds, when the
// object goes: also when an assertion ends the test early.
class TTempFolder {
 public:
  explicit TTempFolder(const std::string& prefix) : dir_(MakeTempFolder(prefix)), path_(dir_ + "/") {}
  ~TTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  // Ends in "/".
  const std::string& Path() const { return path_; }
  // The same folder without the "/".
  const std::string& Dir() const { return dir_; }

 private:
  std::string dir_;
  std::string path_;
};

}  // namespace testing_files
