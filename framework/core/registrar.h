#pragma once
// The process-wide service registrar: units register the class that
// implements an interface (by interface name, class name, mode and kind);
// callers ask for the interface by name and get a new or cached instance.
//
//   RegisterClass<TebIniStore>();                                // platform class registry
//   Registrar()->RegisterService("IebStore", "TebIniStore", "ANY", kindInterfacedObject);
//   Ref<IebStore> store = Supports<IebStore>(Registrar()->GetService("IebStore", "RUNTIME", true));
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/classes.h"
#include "platform/interface.h"
#include "platform/syncobjs.h"

// Kinds of registration: how the registrar constructs the class.
enum : uint8_t {
  kindComponent = 1,         // a TComponent class, created without an owner
  kindInterfacedObject = 2,  // a TebInterfacedObject class, parameterless constructor
};

// File name (without folder, compared ignoring case) of the design host:
// a process of that name runs in mode "DESIGN" unless a mode is set.
constexpr const char* kDesignHostExeName = "zudaz_design";

// The one critical section that guards the registrar.
TCriticalSection& ProcessCriticalSection();

// The registrations of one interface: "MODE=ClassName" entries, sorted and
// ignoring case, each with its kind.
class TebKnownObject : public TObject {
 public:
  TebKnownObject();
  // An entry equal (ignoring case) to one present is ignored; the first kind stays.
  void Add(const std::string& mode, const std::string& className, uint8_t kind);
  // The class registered for the mode (upper-cased here); with several, the
  // class name that sorts first. False when there is none.
  bool Find(const std::string& mode, std::string& className, uint8_t& kind) const;
  const TStringList& Entries() const { return entries_; }

 private:
  TStringList entries_;
};

// The registrar's table of interface names (upper-cased) to their known
// objects. The caller holds ProcessCriticalSection around every call.
class TebCOMFactory : public TObject {
 public:
  TebCOMFactory();
  void RegisterService(const std::string& interfaceName, const std::string& className, const std::string& mode,
                       uint8_t kind);
  // A new instance of the class registered for the interface in mode, else
  // in "ANY"; empty when none is. A failing construction raises Exception
  // " Error creating <interfaceName>: <message>".
  Ref<IInterface> CreateService(const std::string& interfaceName, const std::string& mode) const;
  const TStringList& Interfaces() const { return interfaces_; }

 private:
  TStringList interfaces_{true};  // owns its TebKnownObject instances
};

class TebRegistrar : public TComponent {
 public:
  // Only the registrar's own start makes one: another raises Exception
  // "Singleton Class TebRegistrar already created" (or, once the process
  // registrar is gone, "... cannot be created this way - Call Registrar").
  explicit TebRegistrar(TComponent* owner = nullptr);
  ~TebRegistrar() override;

  void RegisterService(const std::string& interfaceName, const std::string& className, const std::string& mode,
                       uint8_t kind);
  // The service for interfaceName in mode (else "ANY"), or an empty
  // interface when nothing is registered. With cache true the result (even
  // an empty one) is kept under "INTERFACENAME:mode" until ClearCache.
  // Construction runs inside the process critical section; a service's
  // constructor may ask the registrar again on the same thread, but not for
  // the interface and mode it is being made for: that raises Exception
  // "Service <interfaceName> in mode <mode> asked for itself while being
  // created" instead of recursing without end.
  void GetService(const std::string& interfaceName, const std::string& mode, bool cache, Ref<IInterface>& intf);
  Ref<IInterface> GetService(const std::string& interfaceName, const std::string& mode, bool cache);

  // The mode set, else "DESIGN" in the design host and "RUNTIME" elsewhere.
  std::string GetMode();
  void SetMode(const std::string& mode);
  std::string GetCountry() const;  // "AUS" until set
  void SetCountry(const std::string& code);
  // Empties the singleton cache, releasing the cached services.
  void ClearCache();
  // Remembers wparam (the security level) and lparam, then hands the
  // message (TMessage) to every listener's Dispatch, inside the process
  // critical section: a listener must not wait there for another thread
  // that needs the registrar.
  void Broadcast(uint32_t msg, int32_t wparam, int32_t lparam);
  // A listener added twice is told once; one removed is never told again,
  // so its owner may free it right after RemoveListener returns.
  void AddListener(TObject* listener);
  void RemoveListener(TObject* listener);
  int32_t GetSecurityLevel();

 private:
  std::string country_ = "AUS";
  mutable std::mutex countryLock_;  // the country is read without the process lock
  TebCOMFactory factory_;
  std::vector<TObject*> listeners_;
  std::string mode_;
  std::unordered_map<std::string, Ref<IInterface>> cache_;  // by "INTERFACENAME:MODE"
  int32_t lastWParam_ = 0;
  int32_t lastLParam_ = 0;
};

// The process's registrar, created on first use (or by RegisterFramework).
TebRegistrar* Registrar();
