#pragma once
// The framework: IFramework, the one entry to the shared services, the
// default framework that the program starts and stops (TClientFramework),
// and the start-up/shutdown registry whose routines it runs.
//
//   GetFrameworkReg().Register(20, "PGPIntf", StartPGP, StopPGP);  // before the start
//   StartDefaultFramework();                       // runs the start-up routines
//   GetFramework()->GetLog()->Log(2, "Started", "ide");
//   StopDefaultFramework();                        // runs the shutdown routines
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
#include "framework/log/ieblog.h"
#include "framework/settings/storeintf.h"
#include "framework/threads/threadmanagerintf.h"
#include "platform/classes.h"

// The product number of this program and its name.
constexpr uint8_t kProductZudazIde = 1;
// "ZUDAZ IDE" for kProductZudazIde, "" for any other number.
std::string ProductNumberToName(uint8_t number);

struct IFramework : IInterface {
  static constexpr TGUID IID = MakeGUID("{F8AC5100-68A6-11D5-88D7-009A4FC1010B}");
  using Parent = IInterface;
  virtual Ref<IebFileFinder> GetFileFinder() = 0;
  virtual Ref<IebStorage> GetGlobalStorage() = 0;
  virtual std::string GetMode() = 0;
  virtual Ref<IebPopup> GetPopup() = 0;
  virtual Ref<IebResource> GetResource() = 0;
  virtual Ref<IebLogin> GetLogin() = 0;
  virtual Ref<IStatusManager> GetStatusManager() = 0;
  // May be empty: nothing registered and not in mode "DESIGN".
  virtual Ref<IebStore> GetStore() = 0;
  virtual Ref<IebStorage> GetUserStorage() = 0;
  virtual void SetMode(const std::string& mode) = 0;
  virtual std::string GetCountry() = 0;
  virtual void SetCountry(const std::string& code) = 0;
  virtual Ref<ISync> GetSync() = 0;
  virtual Ref<IebLoginSecurity> GetLoginSecurity() = 0;
  virtual Ref<IebFormStorage> GetFormStorage() = 0;
  virtual Ref<IebLog> GetLog() = 0;
  virtual Ref<IEditConfig> GetEditConfig() = 0;
  // May be empty.
  virtual Ref<IProvideHelp> GetHelp() = 0;
  virtual void LogSecurity(const std::string& text) = 0;
  virtual Ref<IThreadManager> GetThreadManager() = 0;
  // The framework's own list; the caller does not own it.
  virtual TStringList* GetStrings() = 0;
  virtual void SetStrings(const TStringList& strings) = 0;
  virtual void ReleaseModel() = 0;
  virtual Ref<IebSharedStorage> GetSharedStorage() = 0;
  // The data directory, ending in "/".
  virtual std::string GetMainDir() = 0;
  virtual std::string GetProcessID() = 0;
  virtual std::string GetContext() = 0;
  // 0 to 4; FrameworkTypeName (framework/core/exceptions.h) names it.
  virtual uint8_t GetFrameworkType() = 0;
  virtual bool GetEnabled() = 0;
  // May be empty (no HL7 core in the program).
  virtual Ref<IHL7Registrar> GetHL7Registrar() = 0;
  virtual std::string GetName() = 0;
  virtual uint8_t GetProduct() = 0;
  // Kept for the slot order; always empty.
  virtual Ref<IInterface> GetReserved() = 0;
  virtual Ref<IPostCode> GetPostCode() = 0;
  virtual void Shutdown() = 0;
  virtual void Startup() = 0;
  virtual void SetContext(const std::string& text) = 0;
};

// Answered by the default framework besides IFramework.
struct IebReferenceCount : IInterface {
  static constexpr TGUID IID = MakeGUID("{0A529690-3CF4-4FAC-B5ED-A594453503BA}");
  using Parent = IInterface;
  virtual int32_t GetReferenceCount() = 0;
};

// What IFramework::ReleaseModel asks of the model reference.
struct IebModelRelease : IInterface {
  static constexpr TGUID IID = MakeGUID("{BE6BAB38-BFF7-42D0-BCC9-5B7E5F852F4D}");
  using Parent = IInterface;
  virtual void ReleaseModel() = 0;
};

// ---- Start-up and shutdown registry ------------------------------------

using TFrameworkProc = std::function<void()>;

// One routine of the registry, keyed "00020-PGPIntf" (priority in five
// digits, "-", the name).
struct TFrameworkEntry {
  std::string Key;
  TFrameworkProc Proc;
};

class TFrameworkReg {
 public:
  // priority is 0..99999; a routine may be empty and is then not entered.
  // While the default framework runs it raises EFrameworkAlreadyRunning.
  void Register(int32_t priority, const std::string& name, TFrameworkProc startup, TFrameworkProc shutdown);
  // Copies of both lists in registration order; read under ProcessCriticalSection.
  std::vector<TFrameworkEntry> StartupList() const;
  std::vector<TFrameworkEntry> ShutdownList() const;

 private:
  std::vector<TFrameworkEntry> startup_;
  std::vector<TFrameworkEntry> shutdown_;
};

// The process's registry (never destroyed: the shutdown runs at process end).
TFrameworkReg& GetFrameworkReg();
// "00002-ebEncrypt" for (2, "ebEncrypt").
std::string FrameworkKey(int32_t priority, const std::string& name);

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
  Ref<IHL7Registrar> GetHL7Registrar() override;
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

// With an empty name the default framework, created on first use while the
// framework runs; EFrameworkShutdown "Framework is shutdown" when there is
// none. A named framework: empty (this system has none).
Ref<IFramework> GetFramework(const std::string& name = "");
// EFrameworkAlreadyRunning "Application default framework already running"
// when started; else marks it running, creates it and runs its start-up.
void StartDefaultFramework();
// Runs the shutdown and marks it stopped. The stopped framework stays
// (GetFramework answers it) unless a debugger is attached, which frees it.
void StopDefaultFramework();
// Drops the default framework and marks it stopped.
void ReleaseDefaultFramework();
bool DefaultFrameworkRunning();

// ---- Hooks the subsystems above install ---------------------------------

// The HL7 core's site registrar; without one, GetHL7Registrar is empty.
void SetHL7RegistrarProvider(std::function<Ref<IHL7Registrar>()> provider);
// The transport's registration of the application's configuration frames.
void SetConfigFramesRegistration(std::function<void(const Ref<IFramework>&)> registration);
// Hands the default framework to the installed registration (nothing without one).
void RegisterApplicationConfigFrames();
