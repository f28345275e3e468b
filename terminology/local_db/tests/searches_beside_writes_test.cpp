// Searches of the local database beside its writers: a build importing a
// release file, another connection's commit. Each search waits out the
// write and answers, a connection's first statement as well as its later
// ones. And the type-ahead combo's text, whatever it holds, is searched.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "config/frameworkconfig.h"
#include "framework/core/framework.h"
#include "terminology/local_db/snomedlite.h"
#include "terminology/local_db/snomedliteresultset.h"

namespace {

namespace fs = std::filesystem;

std::string ZSN(int id, const std::string& description) {
  return "ZSN|" + std::to_string(id) + "||404684003||" + description + "|||||||||50";
}

class SearchesBesideWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = GetFramework()->GetMainDir() + "snomedlite/" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    fs::remove_all(dir_);
    fs::create_directories(dir_ + "db");
    fs::create_directories(dir_ + "data");
    GetFrameworkConfig()->GetSnomedConfig()->SetTablePath(dir_ + "db");
    ReleaseSnomedLiteManager();
  }
  void TearDown() override {
    ReleaseSnomedLiteManager();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // A data file of the concepts named, ids from first on.
  void WriteFile(const std::string& name, int first, const std::vector<std::string>& descriptions) {
    std::ofstream out(dir_ + "data/" + name, std::ios::binary);
    out << "MSH|^~\\&|TEST|SITE|||20260101||MFN^M01|1|P|2.3\r";
    for (size_t i = 0; i < descriptions.size(); ++i) out << ZSN(first + static_cast<int>(i), descriptions[i]) << "\r";
  }

  std::string dir_;
};

// Holds the database's write lock from a connection of its own until released.
class TWriteLockHolder {
 public:
  explicit TWriteLockHolder(const std::string& fileName) {
    EXPECT_EQ(sqlite3_open_v2(fileName.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE TRANSACTION;", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~TWriteLockHolder() {
    if (releaser_.joinable()) releaser_.join();
    sqlite3_close(db_);
  }
  TWriteLockHolder(const TWriteLockHolder&) = delete;
  TWriteLockHolder& operator=(const TWriteLockHolder&) = delete;
  // Commits on another thread after ms.
  void ReleaseAfter(int ms) {
    releaser_ = std::thread([this, ms] {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      sqlite3_exec(db_, "COMMIT TRANSACTION;", nullptr, nullptr, nullptr);
    });
  }

 private:
  sqlite3* db_ = nullptr;
  std::thread releaser_;
};

const char* const kOneResult = "{\"totalResultsAvailable\":1, \"results\":[";

// A manager whose pooled connections are not open yet (the program's first
// search, or the first after the database was closed) waits out another
// connection's commit as one that has searched before; so does a child-of
// search, which prepares its statement each time.
TEST_F(SearchesBesideWrites, AFirstSearchWaitsOutACommitAsLaterOnesDo) {
  WriteFile("a.rdt", 1, {"Heart attack", "Lung"});
  {
    Ref<ISnomedLiteManager> builder(new TSnomedLiteManager);
    builder->BuildDatabase(dir_ + "data");
  }
  for (const bool searchedBefore : {true, false}) {
    for (const bool childOf : {false, true}) {
      SCOPED_TRACE(std::string(searchedBefore ? "connection used before" : "first search of the manager") +
                   (childOf ? ", child-of search" : ""));
      auto* manager = new TSnomedLiteManager;
      Ref<ISnomedLiteManager> held(manager);
      Ref<ISnomedLiteProcessor> processor;
      manager->CreateProcessor(processor);
      auto search = [&] {
        return childOf ? processor->ChildOfSearch("heart", "50", "json") : processor->SimpleSearch("heart", "json", 0);
      };
      if (searchedBefore) {
        ASSERT_EQ(search().rfind(kOneResult, 0), 0u);
      }
      std::string answer;
      {
        TWriteLockHolder writer(manager->DatabaseFileName());
        writer.ReleaseAfter(200);
        try {
          answer = search();
        } catch (const std::exception& e) {
          answer = std::string("raised: ") + e.what();
        }
      }
      EXPECT_EQ(answer.rfind(kOneResult, 0), 0u) << answer;
    }
  }
}

// The combo searches on every pause in typing, from whatever thread, while
// a build imports a release file in one transaction.
TEST_F(SearchesBesideWrites, SearchesFromSeveralThreadsDuringAnImportDoNotFail) {
  WriteFile("a.rdt", 1, {"Heart attack"});
  Ref<ISnomedLiteManager> manager;
  GetSnomedLiteManager(manager);
  manager->BuildDatabase(dir_ + "data");
  std::vector<std::string> release;
  for (int i = 0; i < 60000; ++i) release.push_back("Finding of structure number " + std::to_string(i) + " of the heart");
  WriteFile("b.rdt", 1000, release);

  constexpr int kSearchers = 4;
  std::atomic<bool> done{false};
  std::atomic<int> searches{0}, failed{0};
  std::mutex failureLock;
  std::string firstFailure;
  std::vector<std::thread> searchers;
  for (int t = 0; t < kSearchers; ++t)
    searchers.emplace_back([&, t] {
      Ref<ISnomedLiteProcessor> processor;
      manager->CreateProcessor(processor);
      while (!done) {
        try {
          if (t % 2) {
            processor->ChildOfSearch("attack", "50", "xml");
          } else {
            processor->SimpleSearch("heart*", "xml", 0);
          }
        } catch (const std::exception& e) {
          ++failed;
          std::lock_guard<std::mutex> held(failureLock);
          if (firstFailure.empty()) firstFailure = e.what();
        }
        ++searches;
        // The combo searches at pauses in typing, not without end.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  std::string importError;
  try {
    manager->BuildDatabase(dir_ + "data");
  } catch (const std::exception& e) {
    importError = e.what();
  }
  done = true;
  for (std::thread& searcher : searchers) searcher.join();
  EXPECT_EQ(importError, "");
  EXPECT_GE(searches.load(), kSearchers);
  EXPECT_EQ(failed.load(), 0) << failed.load() << " of " << searches.load() << " searches failed, the first: "
                              << firstFailure;
  Ref<ISnomedLiteProcessor> processor;
  manager->CreateProcessor(processor);
  processor->SimpleSearch("structure", "", 0);
  EXPECT_EQ(processor->GetResultCount(), kSnomedLiteSearchLimit);
}

// Concept names carry their hierarchy in parentheses, so typing one passes
// through an open parenthesis; the combo's text is searched as words.
TEST_F(SearchesBesideWrites, TheCombosTextIsSearchedWhateverItHolds) {
  WriteFile("a.rdt", 22298006, {"Heart attack (disorder)"});
  Ref<ISnomedLiteManager> manager;
  GetSnomedLiteManager(manager);
  manager->BuildDatabase(dir_ + "data");
  const struct {
    const char* typed;
    int32_t count;
  } cases[] = {
      {"heart attack (disorder)", 1}, {"heart attack (dis", 1}, {"heart attack (", 1}, {"\"heart attack", 1},
      {"heart \"attack\"", 1},        {"heart OR", 0},          {"heart -attack", 1},  {"heart* attack", 1},
      {"**", 0},                      {"(\"", 0},               {"heart NEAR/2", 0},   {"attack AND (", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Ref<TSnomedLiteResultSet> results(new TSnomedLiteResultSet);
    try {
      results->SetSearchText(c.typed);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the search raised: " << e.what();
      continue;
    }
    EXPECT_EQ(results->GetCount(), c.count);
  }
}

}  // namespace
