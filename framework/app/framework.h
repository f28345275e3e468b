#pragma once
// The default framework (TClientFramework): IFramework's getters resolved
// through the registrar and kept, the data directory, and the hooks the
// subsystems above install. The locator itself (GetFramework, the start-up
// registry) is framework/core/framework.h.
//
// A getter whose service nobody registered raises Exception with the
// getter's own text ("Nothing to implement logging with", "No threadmanager!").
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/app/services.h"
#include "framework/core/creationlock.h"
#include "framework/core/ebobject.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/settings/storeintf.h"
#include "framework/app/threadmanagerintf.h"
#include "platform/classes.h"

// The product number of this program and its name.
constexpr uint8_t kProductZudazIde = 1;
// "ZUDAZ IDE" for kProductZudazIde, "" for any other number.
std::string ProductNumberToName(uint8_t number);

// ---- The framework -----------------------------------------------------

class TFrameworkBase : public Implements<TebInterfacedObject, IFramework> {
 public:
  // Copies both lists of reg when given.
  explicit TFrameworkBase(const TFrameworkReg* reg);

  virtual std::string GetDescription() = 0;
  std::string GetName() override { return name_; }
  // Runs the start-up routines in ascending key order (without regard to
  // case), once: a routine raising Exception is logged with the location
  // "Error in Startup of "<key>"" and the next one runs.
  void Startup() override;
  // Runs the shutdown routines in descending key order, once; a raise stops
  // the rest and reaches the caller. Then empties the registrar's cache.
  void Shutdown() override;

 private:
  std::vector<TFrameworkEntry> shutdown_;
  std::vector<TFrameworkEntry> startup_;
  std::string name_;
};

class TClientFramework : public Implements<TFrameworkBase, IebReferenceCount> {
 public:
  // args and exePath feed the data directory (tests pass their own); the
  // default takes the process's command line and executable.
  explicit TClientFramework(const TFrameworkReg* reg);
  TClientFramework(const TFrameworkReg* reg, std::vector<std::string> args, std::string exePath);
  ~TClientFramework() override;

  std::string GetDescription() override { return "Client Framework"; }
  int32_t GetReferenceCount() override { return GetRefCount(); }

  Ref<IebFileFinder> GetFileFinder() override;
  Ref<IebStorage> GetGlobalStorage() override;
  std::string GetMode() override;
  Ref<IebPopup> GetPopup() override;
  Ref<IebResource> GetResource() override;
  Ref<IebLogin> GetLogin() override;
  Ref<IStatusManager> GetStatusManager() override;
  Ref<IebStore> GetStore() override;
  Ref<IebStorage> GetUserStorage() override;
  void SetMode(const std::string& mode) override;
  std::string GetCountry() override;
  void SetCountry(const std::string& code) override;
  Ref<ISync> GetSync() override;
  Ref<IebLoginSecurity> GetLoginSecurity() override;
  Ref<IebFormStorage> GetFormStorage() override;
  Ref<IebLog> GetLog() override;
  Ref<IEditConfig> GetEditConfig() override;
  Ref<IProvideHelp> GetHelp() override;
  void LogSecurity(const std::string& text) override;
  Ref<IThreadManager> GetThreadManager() override;
  TStringList* GetStrings() override;
  void SetStrings(const TStringList& strings) override;
  void ReleaseModel() override;
  Ref<IebSharedStorage> GetSharedStorage() override;
  std::string GetMainDir() override;
  std::string GetProcessID() override;
  std::string GetContext() override;
  uint8_t GetFrameworkType() override { return 1; }  // "Client"
  bool GetEnabled() override { return enabled_; }
  Ref<IFrameworkHL7Registrar> GetHL7Registrar() override;
  uint8_t GetProduct() override { return kProductZudazIde; }
  Ref<IInterface> GetReserved() override { return {}; }
  Ref<IPostCode> GetPostCode() override;
  void SetContext(const std::string& text) override;

 private:
  // Resolves field once under lock (double check) through resolve.
  template <class I>
  Ref<I> ResolveOnce(Ref<I>& field, TebCreationLock& lock, const std::function<Ref<I>()>& resolve);
  Ref<IebStore> RequireStore();

  Ref<IInterface> model_;  // nothing in the system sets it
  Ref<IebStore> store_;
  Ref<IebResource> resource_;
  Ref<IStatusManager> statusManager_;
  Ref<ISync> sync_;
  Ref<IebFileFinder> fileFinder_;
  Ref<IebLog> log_;
  Ref<IEditConfig> editConfig_;
  std::string context_;
  std::mutex contextLock_;
  bool enabled_ = true;
  Ref<IThreadManager> threadManager_;
  TStringList strings_;
  Ref<IebSharedStorage> sharedStorage_;
  std::vector<std::string> args_;
  std::string exePath_;
  std::string mainDir_;
  std::once_flag mainDirOnce_;
  bool perUser_ = false;  // nothing in the system sets it
  // One lock per lazily resolved service, so that a service whose
  // construction asks the framework for another one does not re-enter.
  TebCreationLock storeLock_, resourceLock_, statusLock_, fileFinderLock_, logLock_, editConfigLock_,
      threadManagerLock_, sharedStorageLock_, loginLock_;
  std::mutex syncLock_;
};

// The default framework's store; Exception "Nothing to implement IebStore
// with" when there is none.
Ref<IebStore> RequiredStore();

// ---- Hooks the subsystems above install ---------------------------------

// The HL7 core's site registrar; without one, GetHL7Registrar is empty.
void SetHL7RegistrarProvider(std::function<Ref<IFrameworkHL7Registrar>()> provider);
// The transport's registration of the application's configuration frames.
void SetConfigFramesRegistration(std::function<void(const Ref<IFramework>&)> registration);
// Hands the default framework to the installed registration (nothing without one).
void RegisterApplicationConfigFrames();
