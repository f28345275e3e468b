#pragma once
// A fresh folder per test and a second, raw connection to look at what the
// ini files committed and to inject failures.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = std::filesystem::temp_directory_path() / ("settings_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
};

// Rows of a query, columns joined by "|", NULL as "NULL".
class SecondConnection {
 public:
  explicit SecondConnection(const std::string& fileName) {
    if (sqlite3_open_v2(fileName.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      ADD_FAILURE() << "cannot open " << fileName;
    sqlite3_busy_timeout(db_, 5000);
  }
  ~SecondConnection() { sqlite3_close_v2(db_); }

  std::vector<std::string> Rows(const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    while (s && sqlite3_step(s) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        if (c) row += "|";
        const auto* t = sqlite3_column_text(s, c);
        row += t ? reinterpret_cast<const char*>(t) : "NULL";
      }
      rows.push_back(row);
    }
    sqlite3_finalize(s);
    return rows;
  }
  void Exec(const std::string& sql) {
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
  }
  // Any insert or update of a key of that name fails with "injected".
  void FailOnKey(const std::string& key) {
    Exec("CREATE TRIGGER failins BEFORE INSERT ON Keys WHEN new.KeyName='" + key +
         "' BEGIN SELECT RAISE(ABORT,'injected'); END;");
    Exec("CREATE TRIGGER failupd BEFORE UPDATE ON Keys WHEN new.KeyName='" + key +
         "' BEGIN SELECT RAISE(ABORT,'injected'); END;");
  }

 private:
  sqlite3* db_ = nullptr;
};
