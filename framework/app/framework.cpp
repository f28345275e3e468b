/*
 * Resolves the application's services through the registrar on demand, keeps a number of them in
 * fields, and runs the registered start-up and shutdown routines. A getter with a field goes
 * through ResolveOnce, which fills it under that service's own creation lock, while syncLock_
 * guards just the access to the field. Where a service is required, an empty result becomes an
 * exception in the getter. The storage getters and GetSync build on the store. Two process-wide
 * hooks, guarded by one mutex, let other subsystems supply the HL7 registrar and the registration
 * of configuration frames.
 */
#include "framework/app/framework.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <mutex>

#include "framework/app/datadir.h"
#include "framework/core/exceptions.h"
#include "framework/core/registrar.h"
#include "platform/nodestructor.h"
#include "platform/process.h"

namespace {
// The sort is stable and ignores case, so entries with equal keys keep their order in the list.
// Keys "b", "A", "a" become "A", "a", "b"; Startup runs them in that order and Shutdown, which
// takes from the back, runs "b", "a", "A".
void SortByKey(std::vector<TFrameworkEntry>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const TFrameworkEntry& a, const TFrameworkEntry& b) { return CompareText(a.Key, b.Key) < 0; });
}

// A function-local static is built on first use, so hooks can be installed from static
// initializers elsewhere without relying on their order. The two hook slots below work the same
// way.
std::mutex& HookLock() {
  static TNoDestructor<std::mutex> lock;
  return *lock;
}
std::function<Ref<IFrameworkHL7Registrar>()>& HL7RegistrarProvider() {
  static TNoDestructor<std::function<Ref<IFrameworkHL7Registrar>()>> provider;
  return *provider;
}
std::function<void(const Ref<IFramework>&)>& ConfigFramesRegistration() {
  static TNoDestructor<std::function<void(const Ref<IFramework>&)>> registration;
  return *registration;
}

// The result can be empty; each caller decides whether that is an error.
template <class I>
Ref<I> Service(const std::string& interfaceName, const std::string& mode, bool cache) {
  return Supports<I>(Registrar()->GetService(interfaceName, mode, cache));
}

}  // namespace

std::string ProductNumberToName(uint8_t number) { return number == kProductZudazIde ? "ZUDAZ IDE" : ""; }

// ---- TFrameworkBase ----------------------------------------------------

TFrameworkBase::TFrameworkBase(const TFrameworkReg* reg) {
  if (!reg) return;
  // One hold of the lock covers both copies. Routines added to reg afterwards do not reach this
  // framework.
  std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
  shutdown_ = reg->ShutdownList();
  startup_ = reg->StartupList();
}

void TFrameworkBase::Startup() {
  std::vector<TFrameworkEntry> list;
  // Swapping before the loop also means that a routine calling Startup again finds nothing left to
  // run.
  list.swap(startup_);  // start-up runs once
  SortByKey(list);
  for (const TFrameworkEntry& entry : list) {
    try {
      entry.Proc();
    } catch (const Exception& e) {
      const std::string location = "Error in Startup of \"" + entry.Key + "\"";
      try {
        GetLog()->LogException(&e, location);
      } catch (const std::exception& noLog) {
        // Without a log the failure must not vanish, nor stop the other routines.
        std::fprintf(stderr, "%s: %s: %s (%s)\n", location.c_str(), e.ClassName().c_str(), e.Message().c_str(),
                     noLog.what());
      }
    }
  }
}

void TFrameworkBase::Shutdown() {
  SortByKey(shutdown_);
  while (!shutdown_.empty()) {
    TFrameworkEntry entry = std::move(shutdown_.back());
    // The entry leaves the list before its routine runs, so if it raises, another call to Shutdown
    // goes on with the next entry and does not repeat the failed one.
    shutdown_.pop_back();
    entry.Proc();
  }
  // Cleared last, so the routines above still run with the registrar's cache in place.
  Registrar()->ClearCache();
}

// ---- TClientFramework --------------------------------------------------

TClientFramework::TClientFramework(const TFrameworkReg* reg)
    : TClientFramework(reg, CommandLineArguments(), ExecutableFileName()) {}

TClientFramework::TClientFramework(const TFrameworkReg* reg, std::vector<std::string> args, std::string exePath)
    : Implements(reg), args_(std::move(args)), exePath_(std::move(exePath)) {}

// Releases the store ahead of the other members. Left to member destruction it would go near the
// end, because members are destroyed in reverse order of declaration.
TClientFramework::~TClientFramework() { store_ = nullptr; }

// Two threads asking together get the same service: the first resolves while the second waits on
// lock, then finds field filled at the second look. An empty result leaves field empty, and an
// exception from resolve leaves it untouched, so in both cases the next call tries again.
template <class I>
Ref<I> TClientFramework::ResolveOnce(Ref<I>& field, TebCreationLock& lock, const std::function<Ref<I>()>& resolve) {
  {
    std::lock_guard<std::mutex> g(syncLock_);
    if (field) return field;
  }
  std::lock_guard<TebCreationLock> guard(lock);
  {
    std::lock_guard<std::mutex> g(syncLock_);
    if (field) return field;
  }
  // Runs without syncLock_, which is not recursive: resolve may construct a service that calls
  // other getters, and those take syncLock_ themselves.
  Ref<I> found = resolve();
  std::lock_guard<std::mutex> g(syncLock_);
  field = found;
  return found;
}

Ref<IebFileFinder> TClientFramework::GetFileFinder() {
  Ref<IebFileFinder> finder = ResolveOnce<IebFileFinder>(
      fileFinder_, fileFinderLock_, [this] { return Service<IebFileFinder>("IebFileFinder", GetMode(), false); });
  if (!finder) throw Exception("Nothing to implement IFileFinder With");
  return finder;
}

namespace {
// Shared by the member RequireStore and the free RequiredStore, so both raise the same text.
Ref<IebStore> Required(Ref<IebStore> store) {
  if (!store) throw Exception("Nothing to implement IebStore with");
  return store;
}
}  // namespace

Ref<IebStore> TClientFramework::RequireStore() { return Required(GetStore()); }

Ref<IebStorage> TClientFramework::GetGlobalStorage() { return RequireStore()->GetGlobalStorage(); }

std::string TClientFramework::GetMode() { return Registrar()->GetMode(); }

// No field is kept here: each call asks the registrar with the mode of that moment.
Ref<IebPopup> TClientFramework::GetPopup() {
  Ref<IebPopup> popup = Service<IebPopup>("IebPopup", GetMode(), false);
  if (!popup) throw Exception("Nothing to implement Popup with");
  return popup;
}

Ref<IebResource> TClientFramework::GetResource() {
  Ref<IebResource> resource = ResolveOnce<IebResource>(
      resource_, resourceLock_, [this] { return Service<IebResource>("IebResource", GetMode(), true); });
  if (!resource) throw Exception("Nothing to implement Resource with");
  return resource;
}

// The choice between the two logins is made anew on each call, so a change in the connection's
// encryption takes effect at the next call. An unencrypted connection takes the login of the
// current mode, an encrypted one the login registered for "PGP".
Ref<IebLogin> TClientFramework::GetLogin() {
  std::lock_guard<TebCreationLock> guard(loginLock_);
  // Without the HL7 core nothing is connected, so nothing is encrypted.
  Ref<IFrameworkHL7Registrar> hl7 = GetHL7Registrar();
  const bool unencrypted = !hl7 || hl7->IsConnectionUnencrypted();
  Ref<IebLogin> login =
      unencrypted ? Service<IebLogin>("IebLogin", GetMode(), true) : Service<IebLogin>("Ieblogin", "PGP", true);
  if (!login) throw Exception("Nothing to implement Security with");
  return login;
}

Ref<IStatusManager> TClientFramework::GetStatusManager() {
  Ref<IStatusManager> manager = ResolveOnce<IStatusManager>(
      statusManager_, statusLock_, [this] { return Service<IStatusManager>("IStatusManager", GetMode(), true); });
  if (!manager) throw Exception("Nothing to implement IStatusManager with");
  return manager;
}

Ref<IebStore> TClientFramework::GetStore() {
  {
    std::lock_guard<std::mutex> g(syncLock_);
    if (store_) return store_;
  }
  // Taken before storeLock_, and this order matters. If a thread held storeLock_ and then needed
  // the process section, it could deadlock with one that holds the section and asks for the store.
  // The check above spares callers this lock once the store exists.
  std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
  return ResolveOnce<IebStore>(store_, storeLock_, [this] {
    Ref<IebStore> store = Service<IebStore>("IebStore", GetMode(), true);
    if (!store && SameText(GetMode(), "DESIGN")) {
      // The design host works without registrations: the ini store by class name.
      if (std::optional<TClassInfo> info = GetClass("TebIniStore"); info && info->NewObject) {
        TObject* obj = info->NewObject();
        if (auto* eb = dynamic_cast<TebInterfacedObject*>(obj)) {
          // A reference obtained here owns the new object. Without one nobody does, so it is
          // deleted by hand, as is an object of another class below.
          store = Supports<IebStore>(eb);
          if (!store) delete obj;
        } else {
          delete obj;
        }
      }
    }
    // May be empty; RequireStore is the variant that raises.
    return store;
  });
}

Ref<IebStorage> TClientFramework::GetUserStorage() { return RequireStore()->GetUserStorage(); }

// Services already kept in fields stay those found under the former mode. Getters without a field,
// such as GetPopup and GetPostCode, pass the new one from their next call.
void TClientFramework::SetMode(const std::string& mode) { Registrar()->SetMode(mode); }
std::string TClientFramework::GetCountry() { return Registrar()->GetCountry(); }
void TClientFramework::SetCountry(const std::string& code) { Registrar()->SetCountry(code); }

Ref<ISync> TClientFramework::GetSync() {
  {
    std::lock_guard<std::mutex> g(syncLock_);
    if (sync_) return sync_;
  }
  // GetStore locks syncLock_ itself, so it is called with the lock free. If two threads get this
  // far, the test below keeps the first result and both return it. The answer is empty when the
  // store does not offer ISync.
  Ref<ISync> sync = Supports<ISync>(GetStore());
  std::lock_guard<std::mutex> g(syncLock_);
  if (!sync_) sync_ = sync;
  return sync_;
}

Ref<IebLoginSecurity> TClientFramework::GetLoginSecurity() {
  Ref<IebLoginSecurity> security = Supports<IebLoginSecurity>(GetLogin());
  if (!security) throw EIntfCastError("Interface not supported");
  return security;
}

Ref<IebFormStorage> TClientFramework::GetFormStorage() { return RequireStore()->GetFormStorage(); }

Ref<IebLog> TClientFramework::GetLog() {
  // Asks for mode "ANY", so the log does not depend on the current mode. Startup relies on this
  // getter to report failed routines.
  Ref<IebLog> log = ResolveOnce<IebLog>(log_, logLock_, [] { return Service<IebLog>("IebLog", "ANY", false); });
  if (!log) throw Exception("Nothing to implement logging with");
  return log;
}

Ref<IEditConfig> TClientFramework::GetEditConfig() {
  Ref<IEditConfig> editor = ResolveOnce<IEditConfig>(
      editConfig_, editConfigLock_, [] { return Service<IEditConfig>("IEditConfig", "ANY", false); });
  if (!editor) throw Exception("Nothing to implement IEditconfig with");
  return editor;
}

// Unlike the neighbouring getters this one passes an empty result on, so callers have to test it.
Ref<IProvideHelp> TClientFramework::GetHelp() { return Service<IProvideHelp>("IProvideHelp", "ANY", false); }

void TClientFramework::LogSecurity(const std::string& text) { GetLog()->Log(1, "Security", text); }

Ref<IThreadManager> TClientFramework::GetThreadManager() {
  Ref<IThreadManager> manager = ResolveOnce<IThreadManager>(
      threadManager_, threadManagerLock_, [] { return Service<IThreadManager>("IThreadManager", "ANY", true); });
  if (!manager) throw Exception("No threadmanager!");
  return manager;
}

TStringList* TClientFramework::GetStrings() {
  std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
  return &strings_;
}

void TClientFramework::SetStrings(const TStringList& strings) {
  std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
  // Refills the existing list instead of replacing it, so a pointer handed out by GetStrings still
  // points to the list.
  strings_.Assign(&strings);
}

void TClientFramework::ReleaseModel() {
  std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
  if (Ref<IebModelRelease> release = Supports<IebModelRelease>(model_)) release->ReleaseModel();
}

Ref<IebSharedStorage> TClientFramework::GetSharedStorage() {
  Ref<IebSharedStorage> shared;
  {
    // Same order as in GetStore: the process section first, then the service's own lock.
    std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
    shared = ResolveOnce<IebSharedStorage>(sharedStorage_, sharedStorageLock_, [] {
      return Service<IebSharedStorage>("IebSharedStorage", "ANY", true);
    });
  }
  if (!shared) throw Exception("Nothing to implement Shared Storage");
  return shared;
}

std::string TClientFramework::GetMainDir() {
  // The directory is worked out at the first call and fixed from then on. If the resolution
  // throws, the flag stays unset and the next call tries again.
  std::call_once(mainDirOnce_, [this] { mainDir_ = ResolveDataDirectory(args_, exePath_, perUser_); });
  return mainDir_;
}

std::string TClientFramework::GetProcessID() { return IntToStr(GetCurrentProcessId()); }

std::string TClientFramework::GetContext() {
  std::lock_guard<std::mutex> g(contextLock_);
  return context_;
}

void TClientFramework::SetContext(const std::string& text) {
  std::lock_guard<std::mutex> g(contextLock_);
  context_ = text;
}

Ref<IFrameworkHL7Registrar> TClientFramework::GetHL7Registrar() {
  std::function<Ref<IFrameworkHL7Registrar>()> provider;
  {
    std::lock_guard<std::mutex> g(HookLock());
    // The provider is copied under the lock and called after its release, so it may use the hook
    // functions itself without blocking on the non-recursive mutex.
    provider = HL7RegistrarProvider();
  }
  return provider ? provider() : Ref<IFrameworkHL7Registrar>();
}

Ref<IPostCode> TClientFramework::GetPostCode() {
  Ref<IPostCode> postCode = Service<IPostCode>("IPostCode", GetMode(), true);
  if (!postCode) throw Exception("Nothing to implement IPOSTCODES with");
  return postCode;
}

Ref<IebStore> RequiredStore() { return Required(GetFramework()->GetStore()); }

void SetHL7RegistrarProvider(std::function<Ref<IFrameworkHL7Registrar>()> provider) {
  std::lock_guard<std::mutex> g(HookLock());
  // Replaces any earlier provider; an empty function removes it.
  HL7RegistrarProvider() = std::move(provider);
}

void SetConfigFramesRegistration(std::function<void(const Ref<IFramework>&)> registration) {
  std::lock_guard<std::mutex> g(HookLock());
  ConfigFramesRegistration() = std::move(registration);
}

void RegisterApplicationConfigFrames() {
  std::function<void(const Ref<IFramework>&)> registration;
  {
    std::lock_guard<std::mutex> g(HookLock());
    registration = ConfigFramesRegistration();
  }
  // Obtained before the test below, so GetFramework is called even when no registration is
  // installed. As with the provider, the registration runs outside the hook lock.
  Ref<IFramework> fw = GetFramework();
  if (registration) registration(fw);
}
