/*
 * Hands out services by interface name and mode: a request tries the cache first, then the
 * factory's table, constructs the registered class and may keep the result. One process registrar
 * is made on first use and a second is refused. A single process-wide critical section guards the
 * registrations, cache, listeners, mode and last broadcast values, and the factory expects its
 * caller to hold it already. The country has a mutex of its own, so reading it does not wait for a
 * service under construction. Class names are looked up when a service is created, not when it is
 * registered.
 */
#include "framework/core/registrar.h"

#include <algorithm>
#include <cassert>
#include <mutex>

#include "framework/core/ebobject.h"
#include "platform/nodestructor.h"
#include "platform/process.h"

namespace {
TebRegistrar* gRegistrar = nullptr;
bool gForbidCreate = false;  // set once the process registrar exists
// Kept per thread, so the constructor can tell the creation made by StartRegistrar from one that
// another thread tries at the same moment.
thread_local bool tStartingRegistrar = false;
// The cache keys whose service this thread is constructing, innermost last.
thread_local std::vector<std::string> tConstructing;

// Creates the process registrar exactly once; other threads wait for it.
void StartRegistrar() {
  static const bool started = [] {
    ProcessCriticalSection();
    tStartingRegistrar = true;
    new TebRegistrar(nullptr);
    tStartingRegistrar = false;
    gForbidCreate = true;
    return true;
  }();
  (void)started;
}
}  // namespace

TCriticalSection& ProcessCriticalSection() {
  // Never destroyed: services may take it while the process ends.
  static TNoDestructor<TCriticalSection> cs;
  return *cs;
}

// The start runs only once, so after the process registrar has been deleted this gives null; no
// new one is made.
TebRegistrar* Registrar() {
  StartRegistrar();
  return gRegistrar;
}

// ---- TebKnownObject ----------------------------------------------------

TebKnownObject::TebKnownObject() {
  // The order decides which class Find gives when a mode has several: with "ANY=TebA" and
  // "ANY=TebB" it is TebA.
  entries_.SetSorted(true);
  entries_.SetDuplicates(dupIgnore);
}

void TebKnownObject::Add(const std::string& mode, const std::string& className, uint8_t kind) {
  // The kind travels in the object slot of the entry.
  entries_.AddObject(UpperCase(mode) + "=" + className, reinterpret_cast<TObject*>(static_cast<uintptr_t>(kind)));
}

// After Add("Runtime", "TebIniStore", 2) the entry reads "RUNTIME=TebIniStore", and a search for
// "runtime" gives "TebIniStore" and 2. An entry with an empty class name counts as not found.
bool TebKnownObject::Find(const std::string& mode, std::string& className, uint8_t& kind) const {
  const int32_t i = entries_.IndexOfName(UpperCase(mode));
  if (i < 0) return false;
  className = entries_.ValueFromIndex(i);
  kind = static_cast<uint8_t>(reinterpret_cast<uintptr_t>(entries_.Objects(i)));
  return !className.empty();
}

// ---- TebCOMFactory -----------------------------------------------------

TebCOMFactory::TebCOMFactory() = default;

// All modes of one interface share one TebKnownObject, made at the first registration and owned by
// interfaces_.
void TebCOMFactory::RegisterService(const std::string& interfaceName, const std::string& className,
                                    const std::string& mode, uint8_t kind) {
  assert(ProcessCriticalSection().HeldByThisThread());
  const std::string name = UpperCase(interfaceName);
  int32_t i = interfaces_.IndexOf(name);
  if (i < 0) i = interfaces_.AddObject(name, new TebKnownObject);
  static_cast<TebKnownObject*>(interfaces_.Objects(i))->Add(mode, className, kind);
}

namespace {
// A kind other than the two known ones gives an empty interface, not an exception.
Ref<IInterface> Construct(const std::string& className, uint8_t kind) {
  const TClassInfo info = FindClass(className);
  if (kind == kindComponent) {
    if (!info.NewComponent) throw Exception("Class " + className + " is not a component class");
    return Supports<IInterface>(info.NewComponent(nullptr));
  }
  if (kind == kindInterfacedObject) {
    if (!info.NewObject) throw Exception("Class " + className + " is not a TebInterfacedObject class");
    TObject* obj = info.NewObject();
    auto* eb = dynamic_cast<TebInterfacedObject*>(obj);
    if (!eb) {
      // No reference holds the object yet, so it has to be freed by hand before raising.
      delete obj;
      throw Exception("Class " + className + " is not a TebInterfacedObject class");
    }
    return Supports<IInterface>(static_cast<IebObjectIdentity*>(eb));
  }
  return {};
}
}  // namespace

Ref<IInterface> TebCOMFactory::CreateService(const std::string& interfaceName, const std::string& mode) const {
  assert(ProcessCriticalSection().HeldByThisThread());
  const int32_t i = interfaces_.IndexOf(UpperCase(interfaceName));
  if (i < 0) return {};
  const auto* known = static_cast<const TebKnownObject*>(interfaces_.Objects(i));
  std::string className;
  uint8_t kind = 0;
  if (!known->Find(mode, className, kind) && !known->Find("ANY", className, kind)) return {};
  // Prefixes add up when constructors nest: if A's constructor asks for B and lets its failure "x"
  // through, the text is " Error creating A:  Error creating B: x". Callers get a plain Exception,
  // whatever type was raised inside.
  try {
    return Construct(className, kind);
  } catch (const Exception& e) {
    throw Exception(" Error creating " + interfaceName + ": " + e.Message());
  } catch (const std::exception& e) {
    throw Exception(" Error creating " + interfaceName + ": " + e.what());
  }
}

// ---- TebRegistrar ------------------------------------------------------

TebRegistrar::TebRegistrar(TComponent* owner) : TComponent(owner) {
  // Any creation from outside first brings up the process registrar, so the check for an existing
  // one below refuses it even when it is the first use. The starting thread must skip this call,
  // as it is already inside the initialization of the static there.
  if (!tStartingRegistrar) StartRegistrar();
  std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
  if (gRegistrar) throw Exception("Singleton Class TebRegistrar already created");
  if (gForbidCreate) throw Exception("Singleton Class TebRegistrar cannot be created this way - Call Registrar");
  // Room for 50 listeners without reallocating, not a limit.
  listeners_.reserve(50);
  gRegistrar = this;
}

TebRegistrar::~TebRegistrar() {
  // Runs while gRegistrar is still set, so a service released here can still reach the registrar.
  ClearCache();
  std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
  if (gRegistrar == this) gRegistrar = nullptr;
}

void TebRegistrar::RegisterService(const std::string& interfaceName, const std::string& className,
                                   const std::string& mode, uint8_t kind) {
  std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
  factory_.RegisterService(interfaceName, className, mode, kind);
}

void TebRegistrar::GetService(const std::string& interfaceName, const std::string& mode, bool cache,
                              Ref<IInterface>& intf) {
  std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
  // The key holds the mode asked for, not the one matched: a class registered only under "ANY" and
  // requested with cache in "RUNTIME" and "DESIGN" gives two instances.
  const std::string key = UpperCase(interfaceName + ":" + mode);
  // A cached service is returned even when cache is false; the flag only decides whether a new one
  // is kept. A cached empty result also hides a class registered later, until ClearCache.
  if (const auto found = cache_.find(key); found != cache_.end()) {
    intf = found->second;
    return;
  }
  if (std::find(tConstructing.begin(), tConstructing.end(), key) != tConstructing.end())
    throw Exception("Service " + interfaceName + " in mode " + mode + " asked for itself while being created");
  intf = nullptr;
  tConstructing.push_back(key);
  // Removes the key on an exception too; left behind, it would make the next request on this
  // thread look like recursion.
  struct Done {
    ~Done() { tConstructing.pop_back(); }
  } done;
  intf = factory_.CreateService(interfaceName, mode);
  if (cache) cache_.emplace(key, intf);
}

Ref<IInterface> TebRegistrar::GetService(const std::string& interfaceName, const std::string& mode, bool cache) {
  Ref<IInterface> intf;
  GetService(interfaceName, mode, cache, intf);
  return intf;
}

// Worked out anew on each call while no mode is set. GetService does not consult it: callers pass
// their mode themselves.
std::string TebRegistrar::GetMode() {
  std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
  if (!mode_.empty()) return mode_;
  return SameText(ExecutableName(), kDesignHostExeName) ? "DESIGN" : "RUNTIME";
}

// An empty text brings back the mode derived from the executable's name. Cached services are kept.
void TebRegistrar::SetMode(const std::string& mode) {
  std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
  mode_ = mode;
}

std::string TebRegistrar::GetCountry() const {
  std::lock_guard<std::mutex> g(countryLock_);
  return country_;
}

void TebRegistrar::SetCountry(const std::string& code) {
  // The process lock is taken before the country lock; GetCountry takes only the latter, so the
  // two are not locked in opposite orders here.
  std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
  std::lock_guard<std::mutex> c(countryLock_);
  country_ = code;
}

void TebRegistrar::ClearCache() {
  std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
  // Empty the cache first: a service freed here may ask the registrar again.
  std::unordered_map<std::string, Ref<IInterface>> old;
  old.swap(cache_);
  old.clear();
}

void TebRegistrar::Broadcast(uint32_t msg, int32_t wparam, int32_t lparam) {
  std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
  // Stored before the listeners run, so one that calls GetSecurityLevel already gets the new
  // value.
  lastWParam_ = wparam;
  lastLParam_ = lparam;
  // A listener may add or remove listeners while it is told: go over a copy
  // and skip those removed meanwhile.
  const std::vector<TObject*> listeners = listeners_;
  for (TObject* listener : listeners) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) continue;
    // Each listener gets a fresh message, so changes one makes to it do not reach the next. A
    // listener added during the loop misses this broadcast.
    TMessage m{msg, wparam, lparam, 0};
    listener->Dispatch(&m);
  }
}

void TebRegistrar::AddListener(TObject* listener) {
  assert(listener);
  std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void TebRegistrar::RemoveListener(TObject* listener) {
  std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

// The wparam of the latest Broadcast, whatever its msg was; 0 before the first.
int32_t TebRegistrar::GetSecurityLevel() {
  std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
  return lastWParam_;
}
