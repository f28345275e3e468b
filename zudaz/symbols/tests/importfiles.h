#pragma once
// A fresh folder of fixture files for the importer tests, made the current
// folder for the test's life (importers write ".zudaz_model" files there);
// both are undone afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "framework/core/strutils.h"
#include "platform/sysutils.h"

class TImportFolder {
 public:
  TImportFolder() {
    std::string pattern = testing::TempDir() + "import_XXXXXX";
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    path_ = IncludeTrailingPathDelimiter(pattern);
    previous_ = std::filesystem::current_path();
    std::filesystem::create_directory(path_ + "work");
    std::filesystem::current_path(path_ + "work");
  }
  ~TImportFolder() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TImportFolder(const TImportFolder&) = delete;
  TImportFolder& operator=(const TImportFolder&) = delete;

  // The folder's own path ends in "/"; the current folder is its "work".
  const std::string& Path() const { return path_; }
  std::string Work() const { return path_ + "work/"; }
  // Writes text to name under the folder (making sub-folders); answers the full path.
  std::string Write(const std::string& name, const std::string& text) const {
    const std::string file = path_ + name;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    SaveStringToFile(file, text);
    return file;
  }

 private:
  std::string path_;
  std::filesystem::path previous_;
};
