// The registrar accessor, its framework view and the LOINC name cache, over
// registrar classes of this test registered in modes of their own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/hl7registrar.h"
#include "framework/core/registrar.h"
#include "hl7/core/defaultvalues.h"
#include "hl7/core/hl7reg.h"
#include "hl7/core/tests/registrar_testing.h"

namespace {

using testing_hl7::ExpectEachUnavailable;
using testing_hl7::TTestCE;

// Counts its constructions; slow to make, so racing callers overlap.
class TCountingRegistrar : public THL7RegistrarBase {
 public:
  // The counter belongs to the class and outlives its instances, so a test that checks it stores 0
  // through the returned reference first.
  static std::atomic<int>& Created() {
    static std::atomic<int> created{0};
    return created;
  }
  TCountingRegistrar() {
    ++Created();
    // The sleep holds the first construction open long enough for other threads to arrive while it
    // is unfinished. A second construction started then would raise the counter to 2.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    site_->SetNameSpaceID("NORTH");
    application_->SetNameSpaceID("ZUDAZ_IDE_TESTS");
  }
  Ref<IHL7HD> GetSiteHD() override { return site_; }
  Ref<IHL7HD> GetApplicationHD() override { return application_; }
  bool IsConnectionUnencrypted() override { return false; }

 private:
  // Both values are made by the member initialisers, before the constructor body writes their
  // names, and the getters hand out these same two objects.
  Ref<IHL7HD> site_{new TDefaultHD};
  Ref<IHL7HD> application_{new TDefaultHD};
};

// Fails its first construction only.
class TFailingOnceRegistrar : public THL7RegistrarBase {
 public:
  static std::atomic<int>& Attempts() {
    static std::atomic<int> attempts{0};
    return attempts;
  }
  TFailingOnceRegistrar() {
    // The attempt is counted before the throw, so a failed construction still counts. The throw
    // depends on the counter having been set to 0: the first construction then sees 1 and fails,
    // the second sees 2 and passes.
    if (++Attempts() == 1) throw Exception("no site configured");
  }
};

// SetUp calls this before each test of the fixture, and call_once keeps the classes and services
// from being registered again. Each service has its own mode, so SetMode decides which class
// GetHL7Registrar creates.
void RegisterTestRegistrars() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TCountingRegistrar>("TCountingRegistrar");
    RegisterClass<TFailingOnceRegistrar>("TFailingOnceRegistrar");
    Registrar()->RegisterService("IHL7Registrar", "TCountingRegistrar", "HL7REG_COUNTING", kindInterfacedObject);
    Registrar()->RegisterService("IHL7Registrar", "TFailingOnceRegistrar", "HL7REG_FAILING", kindInterfacedObject);
  });
}

// Runs in a mode of its own and leaves no registrar behind.
class HL7RegistrarAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestRegistrars();
    mode_ = Registrar()->GetMode();
    // Drops a registrar that earlier code in the process may have left, which would otherwise be
    // returned without regard to the mode the test sets next.
    ReleaseHL7Registrar();
  }
  void TearDown() override {
    // The release comes before the mode is restored, so a registrar made in the test's mode is not
    // handed to a later caller in the old one.
    ReleaseHL7Registrar();
    Registrar()->SetMode(mode_);
  }
  std::string mode_;
};

TEST_F(HL7RegistrarAccess, RacingThreadsShareOneRegistrarCreatedOnce) {
  Registrar()->SetMode("HL7REG_COUNTING");
  TCountingRegistrar::Created() = 0;
  std::vector<IHL7Registrar*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    // Each thread writes only its own element and the vector is not resized meanwhile, so the
    // writes need no lock. The Ref is a temporary, so the raw pointer relies on the accessor's
    // reference to keep the object alive.
    threads.emplace_back([&seen, i] { seen[i] = GetHL7Registrar().get(); });
  }
  // All threads must have finished before the counter and the pointers are read.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(TCountingRegistrar::Created(), 1);
  // Eight equal pointers collapse to one set element; a second registrar would make the size 2.
  EXPECT_EQ(std::set<IHL7Registrar*>(seen.begin(), seen.end()).size(), 1u);
  EXPECT_EQ(GetHL7Registrar().get(), seen[0]);
  // The accessor's own reference keeps it: the count is that one plus ours.
  Ref<IHL7Registrar> held = GetHL7Registrar();
  EXPECT_EQ(static_cast<TCountingRegistrar*>(held.get())->GetRefCount(), 2);
}

TEST_F(HL7RegistrarAccess, AFailedCreationHoldsNothingAndTheNextCallTriesAgain) {
  Registrar()->SetMode("HL7REG_FAILING");
  TFailingOnceRegistrar::Attempts() = 0;
  try {
    GetHL7Registrar();
    FAIL() << "the failing creation passed";
  } catch (const Exception& e) {
    // Only the constructor's own text is searched for, so the message may carry other words around
    // it.
    EXPECT_NE(e.Message().find("no site configured"), std::string::npos) << e.Message();
  }
  // Had the failed attempt been remembered, this call could not succeed. It constructs again, the
  // counter reaches 2 and the constructor returns normally.
  Ref<IHL7Registrar> second = GetHL7Registrar();
  EXPECT_TRUE(second);
  EXPECT_EQ(TFailingOnceRegistrar::Attempts(), 2);
}

TEST_F(HL7RegistrarAccess, NothingRegisteredNamesTheInterface) {
  // RegisterTestRegistrars registers no service for this mode, so the lookup has no class to
  // create.
  Registrar()->SetMode("HL7REG_NOTHING");
  try {
    GetHL7Registrar();
    FAIL() << "a registrar without a registered class";
  } catch (const EHL7FailedMethod& e) {
    EXPECT_EQ(e.Message(), "Nothing to implement IHL7Registrar with");
  }
}

TEST_F(HL7RegistrarAccess, TheShutdownRoutineReleasesItAndTheFrameworkSeesTheSameRegistrar) {
  Registrar()->SetMode("HL7REG_COUNTING");
  TCountingRegistrar::Created() = 0;
  // Holding the first registrar past the shutdown routine keeps its address in use. The later
  // comparison of pointers therefore cannot be misled by a new object placed at the same address.
  const Ref<IHL7Registrar> first = GetHL7Registrar();

  Ref<IFrameworkHL7Registrar> view = GetFramework()->GetHL7Registrar();
  ASSERT_TRUE(view);
  EXPECT_EQ(view->GetSiteNameSpaceID(), "NORTH");
  EXPECT_EQ(view->GetApplicationNameSpaceID(), "ZUDAZ_IDE_TESTS");
  EXPECT_FALSE(view->IsConnectionUnencrypted());
  EXPECT_EQ(GetFramework()->GetHL7Registrar().get(), view.get());  // one view of the one registrar
  // Released here so that the count of 1 checked below cannot include a reference held through the
  // view.
  view = nullptr;

  bool found = false;
  // The entry is found by its key and its Proc is called directly, so the other shutdown routines
  // do not run in the middle of the test process.
  for (const TFrameworkEntry& entry : GetFrameworkReg().ShutdownList()) {
    if (entry.Key != "00001-HL7Reg") continue;
    found = true;
    entry.Proc();
  }
  ASSERT_TRUE(found);
  // The key must be absent from the startup list: the registrar is made by the first call that
  // asks for it.
  for (const TFrameworkEntry& entry : GetFrameworkReg().StartupList()) EXPECT_NE(entry.Key, "00001-HL7Reg");
  EXPECT_EQ(static_cast<TCountingRegistrar*>(first.get())->GetRefCount(), 1);  // only ours is left
  EXPECT_NE(GetHL7Registrar().get(), first.get());
  // One construction came from the call at the top of the test, the other from the call just
  // above, after the release.
  EXPECT_EQ(TCountingRegistrar::Created(), 2);
}

TEST(HL7RegistrarBase, EveryOperationNotOfferedNamesItself) {
  // The base class itself is created, with nothing overridden, so each call below reaches the
  // base's own answer.
  Ref<IHL7Registrar> r(new THL7RegistrarBase);
  TStringList list;
  std::string a, b;
  // The key is the operation name expected in the error text, so it must match the method called
  // beside it. The arguments are mere placeholders.
  const std::map<std::string, std::function<void()>> calls = {
      {"CheckSendingFacility", [&] { r->CheckSendingFacility(nullptr); }},
      {"NewMessageID", [&] { r->NewMessageID(); }},
      {"LookupResultService", [&] { r->LookupResultService(nullptr, a, b); }},
      {"GetCXDefaults", [&] { r->GetCXDefaults(); }},
      {"GetBatchSize", [&] { r->GetBatchSize(); }},
      {"ListItems", [&] { r->ListItems("DOCTORS", 0, list); }},
      {"Unlock", [&] { r->Unlock(); }},
      {"IsConnectionUnencrypted", [&] { r->IsConnectionUnencrypted(); }},
  };
  ExpectEachUnavailable(calls);
}

// ---- TLOINCNameManager -------------------------------------------------------

// Answers from tables and journals every question it is asked.
class TLOINCRegistrar : public THL7RegistrarBase {
 public:
  // Questions are kept in call order with their arguments, so a test can check both what was asked
  // and what was not.
  std::vector<std::string> asked;
  std::set<std::string> comments;
  std::map<std::string, std::string> names;
  bool serverAvailable = true;
  bool failing = false;

  bool IsLOINCComment(const std::string& code) override {
    asked.push_back("IsLOINCComment " + code);
    // Thrown after the question is journalled, so a failed question still appears in the list.
    if (failing) throw Exception("server gone");
    return comments.count(code) > 0;
  }
  bool ServerAvailable() override {
    asked.push_back("ServerAvailable");
    return serverAvailable;
  }
  std::string LookupLOINCName(const std::string& code, const std::string& defaultName) override {
    asked.push_back("LookupLOINCName " + code + " " + defaultName);
    auto found = names.find(code);
    // An unknown code returns the default passed in by the manager, which is how a value's own
    // text comes back as its name.
    return found == names.end() ? defaultName : found->second;
  }
};

class LOINCNameManager : public ::testing::Test {
 protected:
  // Must stay declared before the manager, whose initialiser uses it. Test and manager share this
  // one object, so changing its tables or flags affects the manager's next question.
  Ref<TLOINCRegistrar> registrar{new TLOINCRegistrar};
  Ref<ILOINCNameManager> manager{new TLOINCNameManager(registrar)};
};

TEST_F(LOINCNameManager, NamesByCodingSystem) {
  registrar->names = {{"2345-7", "Glucose"}, {"718-7", "Haemoglobin"}};
  struct Row {
    const char* what;
    Ref<IHL7CE> value;
    std::string name;
  };
  // In the second row the first system is L, so the alternate code 718-7 is looked up. In the last
  // row "ln" does not match "LN": the text GLU is expected although 2345-7 has a name and was
  // already looked up by the first row.
  const Row rows[] = {
      {"LN: the identifier's name", new TTestCE("2345-7", "GLU", "LN"), "Glucose"},
      {"alternate LN", new TTestCE("GLU", "Sugar", "L", "718-7", "Hb", "LN"), "Haemoglobin"},
      {"LN unknown to the server: its text", new TTestCE("9999-9", "Odd", "LN"), "Odd"},
      {"alternate LN unknown: the alternate text", new TTestCE("X", "T", "L", "8888-8", "Alt", "LN"), "Alt"},
      {"neither: the text", new TTestCE("GLU", "Sugar", "L"), "Sugar"},
      {"neither and no text: the identifier", new TTestCE("GLU", "", "L", "", "", "SNM"), "GLU"},
      {"system compared exactly", new TTestCE("2345-7", "GLU", "ln"), "GLU"},
  };
  for (const Row& row : rows) EXPECT_EQ(manager->GetLOINCName(row.value.get()), row.name) << row.what;
}

TEST_F(LOINCNameManager, EachUpperCasedCodeIsAskedOnceAndCommentsCacheEmpty) {
  registrar->names = {{"ABC-1", "Named"}};
  registrar->comments = {"COM-1"};
  Ref<IHL7CE> lower(new TTestCE("abc-1", "t", "LN"));
  // Differs from the first value in letter case and text but gives the same upper-cased code, so
  // it shares its cache line and its text never reaches the registrar.
  Ref<IHL7CE> upper(new TTestCE("ABC-1", "other text", "LN"));
  Ref<IHL7CE> comment(new TTestCE("com-1", "Comment", "LN"));
  EXPECT_EQ(manager->GetLOINCName(lower.get()), "Named");
  EXPECT_EQ(manager->GetLOINCName(upper.get()), "Named");  // from the cache
  EXPECT_EQ(manager->GetLOINCName(comment.get()), "");
  // An empty name is a valid cached answer and must not be taken for a missing line, or the
  // comment question would be asked twice.
  EXPECT_EQ(manager->GetLOINCName(comment.get()), "");
  // Four calls lead to four questions: three for ABC-1 and one for COM-1. A comment ends the
  // lookup before the server is asked about.
  EXPECT_EQ(registrar->asked, (std::vector<std::string>{"IsLOINCComment ABC-1", "ServerAvailable",
                                                         "LookupLOINCName ABC-1 t", "IsLOINCComment COM-1"}));
  manager->Clear();
  registrar->asked.clear();
  EXPECT_EQ(manager->GetLOINCName(upper.get()), "Named");
  EXPECT_EQ(registrar->asked.size(), 3u);  // asked again after Clear
}

TEST_F(LOINCNameManager, WithoutTheServerTheDefaultAndAnErrorCachesNothing) {
  registrar->serverAvailable = false;
  Ref<IHL7CE> value(new TTestCE("1-1", "Default", "LN"));
  EXPECT_EQ(manager->GetLOINCName(value.get()), "Default");
  // The comment question comes first even with the server down; only the name lookup is skipped.
  EXPECT_EQ(registrar->asked, (std::vector<std::string>{"IsLOINCComment 1-1", "ServerAvailable"}));

  Ref<IHL7CE> other(new TTestCE("2-2", "Other", "LN"));
  registrar->failing = true;
  // The error from IsLOINCComment passes through the manager to the caller.
  EXPECT_THROW(manager->GetLOINCName(other.get()), Exception);
  registrar->failing = false;
  registrar->asked.clear();
  EXPECT_EQ(manager->GetLOINCName(other.get()), "Other");
  // The two are IsLOINCComment and ServerAvailable; the server is still marked unavailable, so no
  // name lookup follows.
  EXPECT_EQ(registrar->asked.size(), 2u);  // looked up again: the failure left no line
}

}  // namespace
