/*
 * Stands in for framework services in tests. The log, thread manager, storages and store note
 * selected calls as text lines in one process-wide journal, while the remaining service fakes give
 * fixed answers and note nothing. A test registers the fakes it needs by class name, clears the
 * journal, runs the code and compares the lines in order. For checks that need a fresh process, a
 * macro runs a body in a child and matches what Report wrote to its stderr.
 */
#pragma once
// Recording fakes of the services the framework hands out. Every call lands
// in one journal (Journal()), so a test can compare what happened, in order.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "framework/app/framework.h"
#include "framework/core/exceptions.h"
#include "framework/core/registrar.h"
#include "framework/core/tests/nulllog.h"
#include "framework/settings/tests/memorystorage.h"

namespace fakes {

// As a static inside an inline function, the mutex is one object for the whole program, however
// many test sources include this header, and it exists from its first use.
inline std::mutex& JournalLock() {
  static std::mutex m;
  return m;
}
// Returns the bare list, so the caller must hold JournalLock for as long as it uses the reference.
inline std::vector<std::string>& JournalStore() {
  static std::vector<std::string> j;
  return j;
}
// Takes the lock because worker threads write here as well as the test's own thread; entries stand
// in the order in which the lock was gained.
inline void Note(const std::string& entry) {
  std::lock_guard<std::mutex> g(JournalLock());
  JournalStore().push_back(entry);
}
// Returns a copy, so a test can compare it without holding the lock. Entries added later do not
// show in it.
inline std::vector<std::string> Journal() {
  std::lock_guard<std::mutex> g(JournalLock());
  return JournalStore();
}
// Call it after the set-up steps, since seeding a fake storage is journalled like any other write.
inline void ClearJournal() {
  std::lock_guard<std::mutex> g(JournalLock());
  JournalStore().clear();
}

// Turns log calls into journal lines such as "Log 4 Starting Thread: TWorkThread". Level, caption
// and text are all kept, so a change in any of them fails a comparison.
class TFakeLog : public testing_log::TNullLog {
 public:
  TFakeLog() : TNullLog(2) {}
  void LogInteger(int32_t level, const std::string& caption, int32_t value) override {
    Note("LogInteger " + std::to_string(level) + " " + caption + " " + std::to_string(value));
  }
  void Log(int32_t level, const std::string& caption, const std::string& text) override {
    Note("Log " + std::to_string(level) + " " + caption + ": " + text);
  }
  void LogException(const std::exception* e, const std::string& location) override {
    // A null exception is written as "nil"; otherwise the class name comes before the message,
    // which may be empty and then leaves a trailing blank.
    Note("LogException " + location + ": " + (e ? ExceptionClassName(*e) + " " + ExceptionMessage(*e) : "nil"));
  }
};

// Refuses every task (EAbort, as while closing) when Refuse() is set.
class TFakeThreadManager : public Implements<TebInterfacedObject, IThreadManager> {
 public:
  // Static, so a test can set it without holding the instance that the framework creates. The flag
  // is not locked: set it before starting the thread that will read it.
  static bool& Refuse() {
    static bool refuse = false;
    return refuse;
  }
  int32_t GetTaskCount() override { return 0; }
  void TerminateAll() override {}
  bool CloseAll() override { return true; }
  void AddTask(TThread*, const std::string& description) override {
    // Thrown before the note, so a refused task leaves no trace in the journal.
    if (Refuse()) throw EAbort();
    Note("AddTask " + description);
  }
  void EndTask(TThread*, bool success, const std::string& message) override {
    // The outcome is part of the line, as in "EndTask ok 3 refreshed" or "EndTask failed
    // Unspecified Thread Error".
    Note(std::string("EndTask ") + (success ? "ok " : "failed ") + message);
  }
  void UpdateTask(TThread*, const std::string&, uint8_t) override {}
  std::string GetStatusMessage() override { return ""; }
  void AddStatusToMessage(TdmTBR&) override {}
  bool CloseAllAndReset() override { return true; }
  void ResetClosing() override {}
};

// The settings fakes journal their writes.
template <class I>
class TFakeStorageOf : public testing_settings::TMemoryStorageOf<I> {
 protected:
  // Section, key and value join into one line, for example "Write GENERAL/Country=AUS". The names
  // appear as the writer passed them here.
  void OnWrite(const std::string& s, const std::string& k, const std::string& v) override {
    Note("Write " + s + "/" + k + "=" + v);
  }
  // Noted separately from the writes, so a test can tell whether the file update came inside the
  // write bracket.
  void OnUpdateFile() override { Note("UpdateFile"); }
};
using TFakeGlobalStorage = TFakeStorageOf<IebGlobalStorage>;

class TFakeSharedStorage : public TFakeStorageOf<IebSharedStorage> {
 public:
  // Leaves the caller's list untouched, so whatever it held before remains.
  void ReadSubSections(const std::string&, TStringList&) override {}
};

// A store whose brackets are journalled; one global storage.
class TFakeStore : public Implements<TebInterfacedObject, IebStore, ISync> {
 public:
  // The global storage is created with the store and never replaced, so GetGlobalStorage always
  // has something to return.
  TFakeStore() : global_(new TFakeGlobalStorage) {}
  // The downcast holds because the constructor is the only place that sets global_. Tests use this
  // to seed and read values without going through the brackets.
  TFakeGlobalStorage& Global() { return *static_cast<TFakeGlobalStorage*>(global_.get()); }

  void SetScope(uint8_t) override {}
  // Stays 1 whatever SetScope was given.
  uint8_t GetScope() override { return 1; }
  // The form, user and counter storages are empty references; code under test that needs one of
  // them cannot use this store.
  Ref<IebFormStorage> GetFormStorage() override { return {}; }
  std::string GetGlobalFileName() override { return ""; }
  std::string GetUserFileName() override { return ""; }
  Ref<iebUserStorage> GetUserStorage() override { return {}; }
  Ref<IebGlobalStorage> GetGlobalStorage() override { return global_; }
  Ref<IebCounterStorage> GetCounterStorage() override { return {}; }
  // The brackets take no lock and check no nesting. A missing or misplaced one shows only when the
  // journal is compared.
  void BeginRead() override { Note("BeginRead"); }
  void EndRead() override { Note("EndRead"); }
  void BeginWrite() override { Note("BeginWrite"); }
  void EndWrite() override { Note("EndWrite"); }
  void Reset() override {}

 private:
  Ref<IebGlobalStorage> global_;
};

// Swallows every status call and journals nothing, so registering it does not disturb an expected
// journal. Listeners are not kept and are never called.
class TFakeStatusManager : public Implements<TebInterfacedObject, IStatusManager> {
 public:
  void SetText(const std::string&) override {}
  void SetGlyph(const std::string&, int32_t, int32_t) override {}
  void SetTextEx(const std::string&, int32_t) override {}
  void AddListener(const Ref<IStatusListener>&) override {}
  void RemoveListener(const Ref<IStatusListener>&) override {}
  void SendEvent(int32_t, const std::string&, int32_t, int32_t) override {}
  void SetSenderText(const std::string&, TObject*) override {}
};

// A search that finds nothing and never asks the user; what the setters receive is dropped.
class TFakeFileFinder : public Implements<TebInterfacedObject, IebFileFinder> {
 public:
  bool Execute(const std::string&) override { return false; }
  bool GetAskUser() override { return false; }
  std::string GetDialogCaption() override { return ""; }
  // Refers to a member, so the list lives only as long as the finder itself.
  const TStringList& GetFileMatches() override { return matches_; }
  std::string GetFilename() override { return ""; }
  bool GetFound() override { return false; }
  std::string GetSelectedFile() override { return ""; }
  void SetAskUser(bool) override {}
  void SetDialogCaption(const std::string&) override {}
  void SetFilename(const std::string&) override {}

 private:
  TStringList matches_;
};

class TFakePopup : public Implements<TebInterfacedObject, IebPopup> {
 public:
  // No index of a list is negative, so this answer selects none of the entries offered.
  int32_t SelectFromTStrings(const TStringList&, const std::string&) override { return -1; }
};

class TFakeResource : public Implements<TebInterfacedObject, IebResource> {
 public:
  // The bitmap is left as the caller passed it.
  void GetBitmap(TBitmap&, int32_t) override {}
  std::string GetString(int32_t) override { return ""; }
};

// A session that is already logged in as "ann" with level 0, so code that asks for a user needs no
// login step.
class TFakeLogin : public Implements<TebInterfacedObject, IebLogin> {
 public:
  std::string GetUserName() override { return "ann"; }
  std::string GetPassword() override { return ""; }
  bool GetLoggedIn() override { return true; }
  uint32_t GetUserLevel() override { return 0; }
};

// Editing reports false, and AddItem answers 0 for each item, so the results do not tell items
// apart.
class TFakeEditConfig : public Implements<TebInterfacedObject, IEditConfig> {
 public:
  bool EditAll() override { return false; }
  int32_t AddItem(const std::string&, const std::string&, uint32_t, TObject*) override { return 0; }
  bool EditItem(const std::string&) override { return false; }
};

class TFakeHelp : public Implements<TebInterfacedObject, IProvideHelp> {
 public:
  void ShowHelp(const std::string&) override {}
  // The callback is never called, so a test cannot rely on what it would write to the stream.
  void ShowHelpStream(const std::function<void(TStream&)>&) override {}
  void LoadDocument(const std::string&, TStream&) override {}
};

class TFakePostCode : public Implements<TebInterfacedObject, IPostCode> {};

// The constructor needs the encryption answer, so this fake is not among the classes registered by
// name below; a test creates it with the value it wants.
class TFakeHL7Registrar : public Implements<TebInterfacedObject, IFrameworkHL7Registrar> {
 public:
  explicit TFakeHL7Registrar(bool unencrypted) : unencrypted_(unencrypted) {}
  bool IsConnectionUnencrypted() override { return unencrypted_; }
  std::string GetSiteNameSpaceID() override { return {}; }
  std::string GetApplicationNameSpaceID() override { return {}; }

 private:
  bool unencrypted_;
};

// Makes the fakes known by class name ("TFakeLog", ...); registering them
// for an interface is each test's own step.
inline void RegisterFakeClasses() {
  // Keeps repeated calls harmless, so RegisterFake can call this each time without registering a
  // class twice.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TFakeLog>("TFakeLog");
    RegisterClass<TFakeThreadManager>("TFakeThreadManager");
    RegisterClass<TFakeStore>("TFakeStore");
    RegisterClass<TFakeSharedStorage>("TFakeSharedStorage");
    RegisterClass<TFakeStatusManager>("TFakeStatusManager");
    RegisterClass<TFakeFileFinder>("TFakeFileFinder");
    RegisterClass<TFakePopup>("TFakePopup");
    RegisterClass<TFakeResource>("TFakeResource");
    RegisterClass<TFakeLogin>("TFakeLogin");
    RegisterClass<TFakeEditConfig>("TFakeEditConfig");
    RegisterClass<TFakeHelp>("TFakeHelp");
    RegisterClass<TFakePostCode>("TFakePostCode");
  });
}

// Makes the class names known first, then adds the service entry. The entry itself is not guarded
// against repetition, so a caller that may run more than once needs its own guard, as UseFakes in
// the thread tests has.
inline void RegisterFake(const std::string& interfaceName, const std::string& className, const std::string& mode) {
  RegisterFakeClasses();
  Registrar()->RegisterService(interfaceName, className, mode, kindInterfacedObject);
}

// The text as a regular expression that matches only itself.
inline std::string Literally(const std::string& text) {
  // Compiled once, on first use. The class in brackets lists the characters with a special meaning
  // in a pattern, the backslash included.
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  // In the replacement "$&" stands for the matched character and the backslash before it is
  // literal, so "a.b" becomes "a\.b".
  return std::regex_replace(text, special, R"(\$&)");
}

// Runs body in a child process: the test binary started again by its own
// main, so the child begins from a fresh registrar and a started framework.
// body writes what it saw to stderr; the parent matches that text.
#define EXPECT_CHILD_REPORTS(body, expected)                                                      \
  do {                                                                                           \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                                              \
    EXPECT_EXIT(                                                                                 \
        {                                                                                        \
          body;                                                                                  \
          std::fflush(stderr);                                                                   \
          std::_Exit(0);                                                                         \
        },                                                                                       \
        ::testing::ExitedWithCode(0), "REPORT\\[" + ::fakes::Literally(expected) + "\\]");       \
  } while (0)

// The brackets mark both ends of the text. The parent's pattern includes them, so a report of "ab"
// does not pass where "a" is expected, although other output may surround the report.
inline void Report(const std::string& text) { std::fprintf(stderr, "REPORT[%s]\n", text.c_str()); }

}  // namespace fakes
