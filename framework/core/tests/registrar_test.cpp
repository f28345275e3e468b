#include "framework/core/registrar.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "framework/core/ebobject.h"
#include "platform/process.h"

namespace {

struct IebStore : IInterface {
  static constexpr TGUID IID = MakeGUID("{B7E1C0A2-1111-4000-8000-000000000001}");
  using Parent = IInterface;
  virtual std::string Kind() = 0;
};

struct IebLogin : IInterface {
  static constexpr TGUID IID = MakeGUID("{B7E1C0A2-1111-4000-8000-000000000002}");
  using Parent = IInterface;
};

std::atomic<int> gCreated{0};
std::atomic<int> gAlive{0};

class TebIniStore : public Implements<TebInterfacedObject, IebStore> {
 public:
  TebIniStore() {
    ++gCreated;
    ++gAlive;
  }
  ~TebIniStore() override { --gAlive; }
  std::string Kind() override { return "ini"; }
};

class TebSqlStore : public Implements<TebInterfacedObject, IebStore> {
 public:
  std::string Kind() override { return "sql"; }
};

// Slow to build, so that racing callers overlap inside GetService.
class TSlowStore : public Implements<TebInterfacedObject, IebStore> {
 public:
  TSlowStore() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ++gCreated;
  }
  std::string Kind() override { return "slow"; }
};

class TFailingLog : public TebInterfacedObject {
 public:
  TFailingLog() { throw Exception("log folder missing"); }
};

class TStdFailing : public TebInterfacedObject {
 public:
  TStdFailing() { throw std::runtime_error("bad_alloc-like"); }
};

class TLoginProvider : public Implements<TInterfacedComponent, IebLogin> {
 public:
  using Implements::Implements;
};

// A service whose constructor asks the registrar again on the same thread.
class TNestedStore : public Implements<TebInterfacedObject, IebStore> {
 public:
  TNestedStore() : inner_(Supports<IebStore>(Registrar()->GetService("IebIniOnly", "RUNTIME", false))) {}
  std::string Kind() override { return "nested:" + inner_->Kind(); }

 private:
  Ref<IebStore> inner_;
};

// A service whose constructor asks for its own interface: a programming
// error the registrar reports instead of recursing until the stack runs out.
class TSelfAskingStore : public Implements<TebInterfacedObject, IebStore> {
 public:
  TSelfAskingStore() : inner_(Supports<IebStore>(Registrar()->GetService("ISelfAsking", "RUNTIME", true))) {}
  std::string Kind() override { return "never"; }

 private:
  Ref<IebStore> inner_;
};

void RegisterTestClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TebIniStore>();
    RegisterClass<TebSqlStore>();
    RegisterClass<TSlowStore>();
    RegisterClass<TFailingLog>();
    RegisterClass<TStdFailing>();
    RegisterClass<TLoginProvider>();
    RegisterClass<TNestedStore>();
    RegisterClass<TSelfAskingStore>();
  });
}

class Registrar_ : public testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    Registrar()->ClearCache();
    Registrar()->SetMode("");
  }
  void TearDown() override { Registrar()->ClearCache(); }

  static std::string ClassOf(const Ref<IInterface>& intf) {
    Ref<IebObjectIdentity> id = Supports<IebObjectIdentity>(intf);
    return id ? id->GetClassName() : "";
  }
};

TEST_F(Registrar_, RegistrationSetsAgainstModes) {
  TebRegistrar* r = Registrar();
  // One interface name per registration set.
  r->RegisterService("ISetAny", "TebIniStore", "ANY", kindInterfacedObject);
  r->RegisterService("ISetPgp", "TebIniStore", "PGP", kindInterfacedObject);
  r->RegisterService("ISetBoth", "TebSqlStore", "RUNTIME", kindInterfacedObject);
  r->RegisterService("ISetBoth", "TebIniStore", "ANY", kindInterfacedObject);
  r->RegisterService("ISetTwo", "TebSqlStore", "RUNTIME", kindInterfacedObject);
  r->RegisterService("ISetTwo", "tebinistore", "RUNTIME", kindInterfacedObject);  // sorts first
  r->RegisterService("ISetKind", "TebIniStore", "ANY", 3);
  r->RegisterService("ISetDup", "TebIniStore", "RUNTIME", kindInterfacedObject);
  r->RegisterService("ISETDUP", "TEBINISTORE", "runtime", 3);  // same entry: ignored, the first kind stays
  r->RegisterService("ISetEmptyClass", "", "RUNTIME", kindInterfacedObject);
  r->RegisterService("IebLogin", "TLoginProvider", "PGP", kindComponent);

  struct Case {
    const char* intf;
    const char* mode;
    const char* created;  // class name, or "" for an empty interface
  };
  const Case cases[] = {
      {"ISetAny", "RUNTIME", "TebIniStore"},   {"ISetAny", "DESIGN", "TebIniStore"},
      {"isetany", "pgp", "TebIniStore"},       {"ISetPgp", "RUNTIME", ""},
      {"ISetPgp", "PGP", "TebIniStore"},       {"ISetPgp", "pgp", "TebIniStore"},
      {"ISetBoth", "RUNTIME", "TebSqlStore"},  {"ISetBoth", "DESIGN", "TebIniStore"},
      {"ISetTwo", "RUNTIME", "TebIniStore"},   {"ISetTwo", "DESIGN", ""},
      {"ISetKind", "RUNTIME", ""},             {"ISetDup", "RUNTIME", "TebIniStore"},
      {"ISetEmptyClass", "RUNTIME", ""},       {"INeverRegistered", "RUNTIME", ""},
      {"Ieblogin", "PGP", "TLoginProvider"},   {"IebLogin", "RUNTIME", ""},
  };
  // Components made by the registrar have no owner: this test frees them.
  std::set<TComponent*> components;
  for (const Case& c : cases) {
    for (bool cache : {false, true}) {
      Ref<IInterface> intf = r->GetService(c.intf, c.mode, cache);
      EXPECT_EQ(ClassOf(intf), c.created) << c.intf << " in " << c.mode;
      if (auto id = Supports<IebObjectIdentity>(intf))
        if (auto* comp = dynamic_cast<TComponent*>(id->GetObject())) components.insert(comp);
    }
  }
  r->ClearCache();
  for (TComponent* comp : components) delete comp;
}

TEST_F(Registrar_, CachedServiceIsOneInstanceUntilClearCache) {
  TebRegistrar* r = Registrar();
  r->RegisterService("IebStore", "TebIniStore", "ANY", kindInterfacedObject);
  gCreated = 0;
  gAlive = 0;
  Ref<IInterface> first = r->GetService("IebStore", "RUNTIME", true);
  ASSERT_TRUE(first);
  EXPECT_EQ(Supports<IebStore>(first)->Kind(), "ini");
  EXPECT_EQ(r->GetService("IebStore", "RUNTIME", true), first);
  EXPECT_EQ(r->GetService("IEBSTORE", "runtime", false), first);  // the key ignores case
  EXPECT_EQ(gCreated, 1);
  EXPECT_NE(r->GetService("IebStore", "DESIGN", false), first);  // another key: a new one, not kept
  EXPECT_EQ(gCreated, 2);
  EXPECT_EQ(gAlive, 1);

  r->ClearCache();
  EXPECT_EQ(gAlive, 1);  // still held here
  Ref<IInterface> second = r->GetService("IebStore", "RUNTIME", true);
  EXPECT_NE(second, first);
  EXPECT_EQ(r->GetService("IebStore", "RUNTIME", true), second);
  EXPECT_EQ(gCreated, 3);
  first = nullptr;
  second = nullptr;
  EXPECT_EQ(gAlive, 1);  // the cached one
  r->ClearCache();
  EXPECT_EQ(gAlive, 0);
}

TEST_F(Registrar_, CachedEmptyResultStaysEmptyUntilClearCache) {
  TebRegistrar* r = Registrar();
  // Registrations last as long as the process: a name no earlier run of this
  // test has registered.
  const std::string late = "ILateStore" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  EXPECT_FALSE(r->GetService(late, "RUNTIME", true));
  r->RegisterService(late, "TebIniStore", "ANY", kindInterfacedObject);
  EXPECT_FALSE(r->GetService(late, "RUNTIME", true));
  EXPECT_FALSE(r->GetService(late, "RUNTIME", false));  // a cached key answers every call
  EXPECT_TRUE(r->GetService(late, "DESIGN", false));
  r->ClearCache();
  EXPECT_TRUE(r->GetService(late, "RUNTIME", true));
}

TEST_F(Registrar_, ConstructorAskingForItsOwnServiceIsRefused) {
  TebRegistrar* r = Registrar();
  r->RegisterService("ISelfAsking", "TSelfAskingStore", "ANY", kindInterfacedObject);
  r->RegisterService("IebIniOnly", "TebIniStore", "ANY", kindInterfacedObject);
  for (bool cache : {true, false}) {
    try {
      r->GetService("ISelfAsking", "RUNTIME", cache);
      ADD_FAILURE() << "no error, cache " << cache;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(),
                " Error creating ISelfAsking: Service ISelfAsking in mode RUNTIME asked for itself while being created");
    }
    // Nothing of the failed construction stays behind on this thread.
    EXPECT_TRUE(r->GetService("IebIniOnly", "RUNTIME", false));
  }
  // Nesting other services, or the same one on another thread, stays allowed.
  r->RegisterService("INested", "TNestedStore", "ANY", kindInterfacedObject);
  EXPECT_EQ(Supports<IebStore>(r->GetService("INested", "RUNTIME", false))->Kind(), "nested:ini");
}

TEST_F(Registrar_, ConstructionFailuresNameTheInterface) {
  TebRegistrar* r = Registrar();
  r->RegisterService("IebLog", "TFailingLog", "ANY", kindInterfacedObject);
  r->RegisterService("IStdFail", "TStdFailing", "ANY", kindInterfacedObject);
  r->RegisterService("IUnknownClass", "TNoSuchClass", "ANY", kindInterfacedObject);
  r->RegisterService("IWrongKind", "TebIniStore", "ANY", kindComponent);
  r->RegisterService("INotComponentObject", "TLoginProvider", "ANY", kindInterfacedObject);
  struct Case {
    const char* intf;
    const char* message;
  };
  for (const Case& c : {Case{"IebLog", " Error creating IebLog: log folder missing"},
                        Case{"IStdFail", " Error creating IStdFail: bad_alloc-like"},
                        Case{"IUnknownClass", " Error creating IUnknownClass: Class TNoSuchClass not found"},
                        Case{"IWrongKind", " Error creating IWrongKind: Class TebIniStore is not a component class"},
                        Case{"INotComponentObject",
                             " Error creating INotComponentObject: Class TLoginProvider is not a TebInterfacedObject class"}}) {
    for (int attempt = 0; attempt < 2; ++attempt) {  // nothing cached: it fails again
      Ref<IInterface> out = Ref<IebStore>(new TebIniStore);
      try {
        r->GetService(c.intf, "RUNTIME", true, out);
        ADD_FAILURE() << c.intf;
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), c.message);
        EXPECT_EQ(e.ClassName(), "Exception");
      }
      EXPECT_FALSE(out) << "the out interface is cleared first";
    }
  }
}

TEST_F(Registrar_, ComponentServiceHasNoOwnerAndStartsCountedOnce) {
  TebRegistrar* r = Registrar();
  r->RegisterService("IComponentLogin", "TLoginProvider", "RUNTIME", kindComponent);
  Ref<IInterface> intf = r->GetService("IComponentLogin", "RUNTIME", false);
  ASSERT_TRUE(intf);
  auto* c = static_cast<TLoginProvider*>(Supports<IebObjectIdentity>(intf)->GetObject());
  EXPECT_EQ(c->Owner(), nullptr);
  EXPECT_EQ(c->GetRefCount(), 2);  // its own reference and ours
  intf = nullptr;
  EXPECT_EQ(c->GetRefCount(), 1);  // alive until freed
  delete c;
}

TEST_F(Registrar_, ServiceConstructorMayAskTheRegistrarAgain) {
  TebRegistrar* r = Registrar();
  r->RegisterService("IebIniOnly", "TebIniStore", "ANY", kindInterfacedObject);
  r->RegisterService("INested", "TNestedStore", "ANY", kindInterfacedObject);
  EXPECT_EQ(Supports<IebStore>(r->GetService("INested", "RUNTIME", true))->Kind(), "nested:ini");
}

TEST_F(Registrar_, RacingCallersWithCacheGetOneInstance) {
  TebRegistrar* r = Registrar();
  r->RegisterService("IRaceStore", "TSlowStore", "RUNTIME", kindInterfacedObject);
  gCreated = 0;
  constexpr int kThreads = 8;
  std::atomic<bool> go{false};
  std::vector<Ref<IInterface>> got(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      got[static_cast<size_t>(i)] = r->GetService("IRaceStore", "RUNTIME", true);
    });
  go = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(gCreated, 1);
  for (const auto& g : got) EXPECT_EQ(g, got[0]);
  EXPECT_TRUE(got[0]);
}

TEST_F(Registrar_, ModeCountryAndSecurityLevel) {
  TebRegistrar* r = Registrar();
  EXPECT_EQ(r->GetMode(), "RUNTIME");  // this executable is no design host
  r->SetMode("DESIGN");
  EXPECT_EQ(r->GetMode(), "DESIGN");
  r->SetMode("");
  EXPECT_EQ(r->GetMode(), "RUNTIME");

  EXPECT_EQ(r->GetCountry(), "AUS");
  r->SetCountry("NZL");
  EXPECT_EQ(r->GetCountry(), "NZL");
  r->SetCountry("AUS");

  r->Broadcast(2026, 0x15, 7);
  EXPECT_EQ(r->GetSecurityLevel(), 0x15);
  r->Broadcast(2026, 0, 0);
  EXPECT_EQ(r->GetSecurityLevel(), 0);
}

TEST_F(Registrar_, OnlyOneRegistrarPerProcess) {
  try {
    TebRegistrar second;
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Singleton Class TebRegistrar already created");
  }
  EXPECT_NE(Registrar(), nullptr);
  // Once the process registrar is gone, no other may take its place.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        delete Registrar();
        try {
          TebRegistrar again;
        } catch (const Exception& e) {
          std::fprintf(stderr, "%s\n", e.Message().c_str());
          std::fflush(stderr);
          std::_Exit(Registrar() == nullptr ? 0 : 1);
        }
        std::_Exit(2);
      },
      testing::ExitedWithCode(0), "Singleton Class TebRegistrar cannot be created this way - Call Registrar");
}

// Runs itself again under the design host's name; that run checks the mode.
TEST_F(Registrar_, DesignHostRunsInDesignMode) {
  if (SameText(ExecutableName(), kDesignHostExeName)) {
    EXPECT_EQ(Registrar()->GetMode(), "DESIGN");
    return;
  }
  EXPECT_EQ(Registrar()->GetMode(), "RUNTIME");
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / ("design_host_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path host = dir / "ZUDAZ_Design";  // the name compares ignoring case
  fs::copy_file(ExecutableFileName(), host, fs::copy_options::overwrite_existing);
  const std::string cmd = host.string() + " --gtest_filter=Registrar_.DesignHostRunsInDesignMode 2>&1";
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
  }
  fs::remove_all(dir);
  EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << out;
}

}  // namespace

namespace {
// Records the messages it is told; removes itself on message 99.
class TListener : public TObject {
 public:
  void Dispatch(void* message) override {
    const TMessage& m = *static_cast<TMessage*>(message);
    told.push_back({m.Msg, m.WParam, m.LParam});
    if (m.Msg == 99) Registrar()->RemoveListener(this);
  }
  std::vector<std::array<int64_t, 3>> told;
};
}  // namespace

TEST_F(Registrar_, BroadcastReachesListenersUntilRemoved) {
  TebRegistrar* r = Registrar();
  TListener a, b;
  r->AddListener(&a);
  r->AddListener(&a);  // told once
  r->AddListener(&b);
  r->Broadcast(2026, 3, 4);
  r->RemoveListener(&b);
  r->Broadcast(99, 5, 6);  // a leaves while being told
  r->Broadcast(2026, 0, 0);
  const std::vector<std::array<int64_t, 3>> toldA{{2026, 3, 4}, {99, 5, 6}};
  const std::vector<std::array<int64_t, 3>> toldB{{2026, 3, 4}};
  EXPECT_EQ(a.told, toldA);
  EXPECT_EQ(b.told, toldB);
  EXPECT_EQ(r->GetSecurityLevel(), 0);
}
