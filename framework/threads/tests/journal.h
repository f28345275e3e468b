#pragma once
// Recording stand-ins for the services above the thread library: a log and
// the status line, writing into one journal; installed for one test by
// TJournalScope and removed again at its end.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/core/tests/nulllog.h"
#include "framework/threads/logcaught.h"
#include "framework/threads/statusline.h"

namespace journal {

class TJournal {
 public:
  void Note(const std::string& entry) {
    std::lock_guard<std::mutex> g(lock_);
    entries_.push_back(entry);
  }
  std::vector<std::string> Entries() {
    std::lock_guard<std::mutex> g(lock_);
    return entries_;
  }
  bool Holds(const std::string& entry) {
    std::lock_guard<std::mutex> g(lock_);
    for (const std::string& e : entries_) {
      if (e == entry) return true;
    }
    return false;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> entries_;
};

class TJournalLog : public testing_log::TNullLog {
 public:
  explicit TJournalLog(TJournal& journal) : TNullLog(4), journal_(journal) {}
  void LogInteger(int32_t level, const std::string& caption, int32_t value) override {
    journal_.Note("LogInteger " + std::to_string(level) + " " + caption + " " + std::to_string(value));
  }
  void Log(int32_t level, const std::string& caption, const std::string& text) override {
    journal_.Note("Log " + std::to_string(level) + " " + caption + ": " + text);
  }
  void LogException(const std::exception* e, const std::string& location) override {
    journal_.Note("LogException " + location + ": " + (e ? e->what() : ""));
  }

 private:
  TJournal& journal_;
};

// The log and the status line of one test.
class TJournalScope {
 public:
  TJournalScope() : log_(new TJournalLog(journal)) {
    SetCaughtExceptionLog([log = log_] { return log; });
    SetStatusTextHook([this](const std::string& text, int32_t tag) {
      journal.Note("Text " + text + " " + std::to_string(tag));
    });
  }
  ~TJournalScope() {
    SetStatusTextHook(nullptr);
    SetCaughtExceptionLog(nullptr);
  }
  TJournalScope(const TJournalScope&) = delete;
  TJournalScope& operator=(const TJournalScope&) = delete;

  TJournal journal;

 private:
  Ref<IebLog> log_;
};

}  // namespace journal
