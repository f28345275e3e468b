#pragma once
// A folder for a harness's files under the temporary folder the environment
// names ($TMPDIR), removed when the run ends (libFuzzer ends a timed run with
// exit, so handlers registered with atexit run).
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The folder's path, ending in "/"; the run stops when none can be made.
inline std::string FuzzTempFolder(const std::string& prefix) {
  static std::string folder;
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  if (!folder.empty() || !::mkdtemp(pattern.data())) std::abort();  // one folder a harness
  folder = pattern + "/";
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  return folder;
}
