// Searches of the local database beside its writers: a build importing a
// release file, another connection's commit. Each search waits out the
// write and answers, a connection's first statement as well as its later
// ones. And the type-ahead combo's text, whatever it holds and however
// long, is searched.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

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
  // A statement within the held transaction.
  void Write(const std::string& sql) { EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK); }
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

// Another connection's write, committed soon or held longer than any busy
// wait (a build's import of a release file, or its commit), does not hold
// the searches: they read the last commit and answer while it writes,
// whichever statement of a search would meet its lock: a manager whose
// pooled connections are not open yet (the program's first search, or the
// first after the database was closed), one that has searched before, and
// a child-of search, which prepares its statement each time.
TEST_F(SearchesBesideWrites, ASearchAnswersBesideAnotherConnectionsWrite) {
  WriteFile("a.rdt", 1, {"Heart attack", "Lung"});
  {
    Ref<ISnomedLiteManager> builder(new TSnomedLiteManager);
    builder->BuildDatabase(dir_ + "data");
  }
  for (const bool heldLong : {false, true}) {
    for (const bool searchedBefore : {true, false}) {
      for (const bool childOf : {false, true}) {
        SCOPED_TRACE(std::string(heldLong ? "held until the search returned, " : "committed after 200 ms, ") +
                     (searchedBefore ? "connection used before" : "first search of the manager") +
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
          // Held, it is rolled back once the search has returned.
          if (heldLong)
            writer.Write("INSERT INTO CONCEPT_TEXT (Content) VALUES ('Heart murmur');");
          else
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
}

// Another program instance on the same data directory writes the database,
// once committed and once within a transaction that outgrew its cache, and
// is killed in that transaction: this instance, started beside the write,
// answers the last commit beside it and after the kill, and its next build
// writes.
TEST_F(SearchesBesideWrites, AnotherInstanceKilledWithinItsWriteLeavesTheLastCommit) {
  WriteFile("a.rdt", 1, {"Heart attack"});
  Ref<ISnomedLiteManager> manager;
  Ref<ISnomedLiteProcessor> processor;
  const auto found = [&] {
    try {
      if (!processor) {
        GetSnomedLiteManager(manager);
        manager->CreateProcessor(processor);
      }
      processor->SimpleSearch("heart", "json", 0);
      return std::to_string(processor->GetResultCount());
    } catch (const std::exception& e) {
      return std::string("raised: ") + e.what();
    }
  };
  std::string fileName;
  {
    auto* builder = new TSnomedLiteManager;
    Ref<ISnomedLiteManager> held(builder);
    builder->BuildDatabase(dir_ + "data");
    fileName = builder->DatabaseFileName();
  }
  // No connection of this process is open across the fork.

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    sqlite3* db = nullptr;
    auto run = [&](const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; };
    auto addConcept = [&](int id, const std::string& text) {
      const std::string key = std::to_string(id);
      return run("INSERT INTO CONCEPT_TEXT (Content) VALUES ('" + text + "');") &&
             run("INSERT INTO CONCEPTS (CONCEPT_KEY, CONCEPTID, TOP_LEVEL_CONCEPT, SEGMENT_STRING) VALUES "
                 "(last_insert_rowid(), " + key + ", 404684003, 'ZSN|" + key + "||404684003||" + text + "');");
    };
    // The commit stays in the write-ahead log alone: the kill leaves it there.
    bool ok = sqlite3_open_v2(fileName.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_busy_timeout(db, 5000) == SQLITE_OK && run("PRAGMA wal_autocheckpoint=0;") &&
              run("BEGIN IMMEDIATE TRANSACTION;") && addConcept(2, "Heart failure") && run("COMMIT TRANSACTION;") &&
              run("PRAGMA cache_size=10;") && run("BEGIN IMMEDIATE TRANSACTION;");
    for (int i = 0; ok && i < 2000; ++i) ok = addConcept(100 + i, "Heart murmur number " + std::to_string(i));
    const char state = ok ? 'w' : 'f';
    if (::write(ready[1], &state, 1) != 1) ::_exit(2);
    for (;;) ::pause();
  }
  ASSERT_GT(child, 0);
  ::close(ready[1]);
  char state = 0;
  const bool told = ::read(ready[0], &state, 1) == 1;
  ::close(ready[0]);
  EXPECT_EQ(found(), "2") << "beside the other instance's write";
  ::kill(child, SIGKILL);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  ASSERT_TRUE(told && state == 'w') << "the other instance did not write";

  EXPECT_EQ(found(), "2") << "after the other instance was killed within its write";
  WriteFile("b.rdt", 3, {"Heart valve"});
  fs::remove(dir_ + "data/a.rdt");
  EXPECT_NO_THROW(manager->BuildDatabase(dir_ + "data"));
  EXPECT_EQ(found(), "3");
  // Opened afresh, the file reads the same.
  processor = nullptr;
  manager = nullptr;
  ReleaseSnomedLiteManager();
  EXPECT_EQ(found(), "3");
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
// through an open parenthesis; the combo's text is searched as words,
// however many.
TEST_F(SearchesBesideWrites, TheCombosTextIsSearchedWhateverItHolds) {
  WriteFile("a.rdt", 22298006, {"Heart attack (disorder)"});
  Ref<ISnomedLiteManager> manager;
  GetSnomedLiteManager(manager);
  manager->BuildDatabase(dir_ + "data");
  // Pasted text may be thousands of words long, more than a full-text query
  // may hold: it is searched by its first words.
  const auto repeated = [](const std::string& word, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += " " + word;
    return text;
  };
  const struct {
    std::string typed;
    int32_t count;
  } cases[] = {
      {"heart attack (disorder)", 1}, {"heart attack (dis", 1}, {"heart attack (", 1}, {"\"heart attack", 1},
      {"heart \"attack\"", 1},        {"heart OR", 0},          {"heart -attack", 1},  {"heart* attack", 1},
      {"**", 0},                      {"(\"", 0},               {"heart NEAR/2", 0},   {"attack AND (", 0},
      {repeated("heart", 100), 1},    {repeated("heart", 5000), 1},
      // Thousands of words no concept holds after its own, and one first.
      {repeated("heart", 300) + repeated("lung", 5000), 1}, {"lung" + repeated("heart", 5000), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.size() > 60 ? c.typed.substr(0, 60) + "... (" + std::to_string(c.typed.size()) + " characters)"
                                     : c.typed);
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
