/*
 * Keeps a registry of encryption engines and answers each request with a newly made, initialised
 * one; the engine "None" hands data through unchanged. Lookups walk the records in registration
 * order under the manager's lock and end in CreateEngine. The process-wide manager sits in one
 * state object: start-up clears its shutdown flag, the first request makes the manager, and
 * shutdown sets the flag and lets the manager go. RegisterEncryptionManager must have run and the
 * framework have started before that manager can be had.
 */
#include "framework/app/encryption.h"

#include <mutex>

#include "framework/app/services.h"
#include "framework/core/creationlock.h"
#include "framework/core/exceptions.h"
#include "framework/threads/logcaught.h"
#include "platform/dialogs.h"
#include "platform/nodestructor.h"

namespace {

// Indexed by the type's value, so the order must stay that of the enumeration.
constexpr const char* kTypeNames[kEncryptionTypeCount] = {"etPGP", "etLockBox", "etPKI",
                                                          "etGNUPG", "etNone", "etUnknown"};

std::string NotAvailable(const std::string& name) { return name + " Encryption not available"; }

// The process-wide manager and whether it may be made. Never destroyed: the
// process may end without the framework's shutdown.
struct TManagerState {
  std::mutex lock;  // guards manager and shutdown
  Ref<IEncryptionManager> manager;
  bool shutdown = true;  // until the framework's start-up
  // Lets one thread at a time make the manager, so that lock need not be held meanwhile.
  TebCreationLock creation;
};
TManagerState& State() {
  static TNoDestructor<TManagerState> state;
  return *state;
}

[[noreturn]] void RaiseShutdown() { throw EEncryptionManagerShutdown("Encryption manager is in shutdown state"); }

Ref<IEncryptionManager> NewManager(Ref<IFramework> framework) {
  Ref<IEncryptionManager> manager(new TEncryptionManager(std::move(framework)));
  manager->RegisterEngine(etNone, "None", EngineClassOf<TNullEncryptionEngine>());
  return manager;
}

void StartEncryption() {
  TManagerState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  s.shutdown = false;
}

void StopEncryption() {
  TManagerState& s = State();
  Ref<IEncryptionManager> released;
  {
    std::lock_guard<std::mutex> g(s.lock);
    s.shutdown = true;
    // Moving the reference out leaves the state empty under the lock; the release itself comes
    // when the function returns.
    released = std::move(s.manager);
  }
  // Released outside the lock: engines may hold the last framework reference.
}

}  // namespace

// A stored or remote type byte can be any number: one outside the
// enumeration is named by its number.
std::string EncryptionTypeName(TEncryptionType type) {
  if (type >= kEncryptionTypeCount) return std::to_string(static_cast<unsigned>(type));
  return kTypeNames[type];
}

TEncryptionType EncryptionTypeOfEntry(const TStringList& engines, int32_t index) {
  // The object pointer carries the type's number and is never dereferenced. Use it on lists filled
  // by ListEngines: a null object would read as 0, which is etPGP.
  return static_cast<TEncryptionType>(reinterpret_cast<uintptr_t>(engines.Objects(index)));
}

// ---- TEncryptionManager ------------------------------------------------

TEncryptionManager::TEncryptionManager(Ref<IFramework> framework) : framework_(std::move(framework)) {}

int32_t TEncryptionManager::GetEngineCount() {
  Ref<IInterface> guard = AutoLock(lock_);
  return static_cast<int32_t>(records_.size());
}

Ref<IEncryptionEngine> TEncryptionManager::CreateEngine(const TEncryptionRecord& record) {
  Ref<IEncryptionEngine> engine = record.EngineClass();
  if (!engine) throw EIntfCastError("Interface not supported");
  // GetFramework takes lock_ again while the caller holds it, so the lock must let its own thread
  // re-enter. A record made while the manager had no framework takes this path.
  engine->Initialize(record.Framework ? record.Framework : GetFramework());
  return engine;
}

const TEncryptionRecord* TEncryptionManager::FindRecord(TEncryptionType type) const {
  for (const TEncryptionRecord& r : records_) {
    if (r.Type == type) return &r;
  }
  return nullptr;
}

void TEncryptionManager::AllRegisteredPublicKeys(TStringList& keys) {
  Ref<IInterface> guard = AutoLock(lock_);
  for (const TEncryptionRecord& record : records_) {
    TStringList work;
    try {
      CreateEngine(record)->ListKeys(0, work);
    } catch (const Exception& e) {
      LogCaughtException(e, "TEncryptionManager.AllRegisteredPublicKeys");
      // Showing it must not stop the other engines either.
      try {
        GetFramework()->GetStatusManager()->SetText(e.Message());
      } catch (const Exception& shown) {
        LogCaughtException(shown, "TEncryptionManager.AllRegisteredPublicKeys");
      }
    }
    // Stands after the try, so names an engine listed before it raised are still appended.
    keys.AddStrings(work);
  }
}

Ref<IEncryptionEngine> TEncryptionManager::GetEngineByName(const std::string& name) {
  Ref<IInterface> guard = AutoLock(lock_);
  // "etPKI" and "ETpki" both find an engine registered as "PKI". The prefix is dropped from the
  // request only, so engines must be registered without it.
  const std::string wanted = SameText(name.substr(0, 2), "et") ? name.substr(2) : name;
  for (const TEncryptionRecord& record : records_) {
    if (SameText(record.Name, wanted)) return CreateEngine(record);
  }
  E_Factory()->RaiseError<EHL7EncryptionError>(this, NotAvailable(name));
}

void TEncryptionManager::ListEngines(TStringList& engines) {
  Ref<IInterface> guard = AutoLock(lock_);
  for (const TEncryptionRecord& record : records_) {
    engines.AddObject(record.Name, reinterpret_cast<TObject*>(static_cast<uintptr_t>(record.Type)));
  }
}

TEncryptionType TEncryptionManager::EncryptionTypeFor(const std::string& recipient) {
  Ref<IInterface> guard = AutoLock(lock_);
  // The order is the preference: a recipient with both a PGP and a PKI key gets etPGP. Each probe
  // makes an engine just for the question and then drops it.
  for (const TEncryptionType type : {etPGP, etGNUPG, etPKI}) {
    // No engine of a type is no key of it: a missing GNUPG engine must not
    // keep a PKI recipient from being found.
    const TEncryptionRecord* record = FindRecord(type);
    if (record && CreateEngine(*record)->KeyExists(recipient)) return type;
  }
  return etNone;
}

Ref<IEncryptionEngine> TEncryptionManager::GetEngine(TEncryptionType type) {
  Ref<IInterface> guard = AutoLock(lock_);
  if (const TEncryptionRecord* record = FindRecord(type)) return CreateEngine(*record);
  E_Factory()->RaiseError<EHL7EncryptionError>(this, NotAvailable(::EncryptionTypeName(type)));
}

Ref<IFramework> TEncryptionManager::GetFramework() {
  Ref<IInterface> guard = AutoLock(lock_);
  // Fetched late, so a manager can be made before the default framework is needed; the result is
  // kept for later calls.
  if (!framework_) framework_ = ::GetFramework();
  return framework_;
}

void TEncryptionManager::RegisterEngine(TEncryptionType type, const std::string& name,
                                        TEncryptionEngineClass engineClass) {
  // AvailableTypes relies on this range check: setting a bit of 6 or more in its set would throw.
  if (type >= kEncryptionTypeCount)
    E_Factory()->RaiseError<EHL7EncryptionError>(this, "Unknown encryption type " + ::EncryptionTypeName(type));
  if (!engineClass) E_Factory()->RaiseError<EHL7EncryptionError>(this, "No engine class for " + name);
  Ref<IInterface> guard = AutoLock(lock_);
  // Duplicates are accepted, but lookups stop at the first match, so a second engine of the same
  // type or name does not replace the first.
  records_.push_back({type, framework_, name, std::move(engineClass)});
}

// Searches the fixed type names, not the registry, so the type returned may have no engine. "none"
// matches in the second pass as "etnone"; an unknown name also gives etNone, so callers cannot
// tell the two apart.
TEncryptionType TEncryptionManager::EncryptionTypeOf(const std::string& name) {
  for (size_t t = 0; t < kEncryptionTypeCount; ++t) {
    if (SameText(kTypeNames[t], name)) return static_cast<TEncryptionType>(t);
  }
  for (size_t t = 0; t < kEncryptionTypeCount; ++t) {
    if (SameText(kTypeNames[t], "et" + name)) return static_cast<TEncryptionType>(t);
  }
  return etNone;
}

TEncryptionTypes TEncryptionManager::AvailableTypes() {
  Ref<IInterface> guard = AutoLock(lock_);
  TEncryptionTypes types;
  for (const TEncryptionRecord& record : records_) types.set(record.Type);
  return types;
}

bool TEncryptionManager::IsAvailable(TEncryptionType type) {
  // The range test must come first, since testing a bit outside the set throws.
  return type < kEncryptionTypeCount && AvailableTypes().test(type);
}

// ---- TNullEncryptionEngine ---------------------------------------------

Ref<IFramework> TNullEncryptionEngine::Framework() { return framework_ ? framework_ : ::GetFramework(); }

// Only plain is written; signer and extra keep whatever the caller had in them.
void TNullEncryptionEngine::Decrypt(const std::string& data, std::string&, std::string&, bool, std::string& plain) {
  plain = data;
}

void TNullEncryptionEngine::LoadPublicKey(const std::string&) {
  E_Factory()->RaiseError<EHL7EncryptionError>(this, "Null encryption cannot load a public key");
}

void TNullEncryptionEngine::ConvertText(const std::string& data, std::string&, std::string&, bool,
                                        std::string& result) {
  result = data;
}

// Goes through Framework(), so it also works on an engine that was never initialised, where
// GetFramework would return an empty reference.
std::string TNullEncryptionEngine::GetDefaultKeyName() { return Framework()->GetLogin()->GetUserName(); }

void TNullEncryptionEngine::ShowSetup() { MessageBox("No setup required", "Information", MB_OK | MB_ICONINFORMATION); }

void TNullEncryptionEngine::EncryptAndSign(const std::string& data, const Ref<IInterface>&, const std::string&,
                                           std::string& output) {
  output = data;
}

void TNullEncryptionEngine::EncryptAndSignWith(const std::string& data, const std::string&, const std::string&,
                                               std::string& output) {
  output = data;
}

void TNullEncryptionEngine::EncryptAndSignMulti(const std::string& data, const TStringList&, const std::string&,
                                                std::string& output) {
  output = data;
}

std::string TNullEncryptionEngine::GetKeyPassword() { return Framework()->GetLogin()->GetPassword(); }

// ---- The process-wide manager ------------------------------------------

Ref<IEncryptionManager> GetEncryptionManager() {
  TManagerState& s = State();
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (s.manager) return s.manager;
    if (s.shutdown) RaiseShutdown();
  }
  std::lock_guard<TebCreationLock> creating(s.creation);
  {
    std::lock_guard<std::mutex> g(s.lock);
    // A thread that waited for the creation lock finds here the manager made by the one before it.
    if (s.manager) return s.manager;
  }
  // Made without holding s.lock, so a shutdown or another reader is not kept waiting. The empty
  // framework means the default one is fetched on first use.
  Ref<IEncryptionManager> manager = NewManager({});
  std::lock_guard<std::mutex> g(s.lock);
  // The framework may have stopped while the manager was being made.
  if (s.shutdown) RaiseShutdown();
  // Published only after the shutdown test under the same lock, so a manager cannot be stored
  // after StopEncryption has cleared the state.
  s.manager = manager;
  return manager;
}

Ref<IEncryptionManager> GetEncryptionManagerFor(const Ref<IFramework>& framework) {
  // Compares identity, not content. Another framework gets a new manager on each call, so the
  // caller must keep it: engines registered on one are unknown to the next.
  if (!framework || framework.get() == ::GetFramework().get()) return GetEncryptionManager();
  return NewManager(framework);
}

void RegisterEncryptionManager() {
  static std::once_flag once;
  // If Register throws, the flag stays unset and a later call tries again.
  std::call_once(once, [] { GetFrameworkReg().Register(2, "ebEncrypt", StartEncryption, StopEncryption); });
}
