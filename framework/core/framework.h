#pragma once
// The framework locator: IFramework, the one entry to the shared services,
// the default framework that the program starts and stops, and the
// start-up/shutdown registry whose routines it runs. Every library may call
// GetFramework(); the default framework itself (TClientFramework,
// framework/app/framework.h) is made by the factory that RegisterFramework()
// installs, so the libraries below it need not link it.
//
//   GetFrameworkReg().Register(20, "PGPIntf", StartPGP, StopPGP);  // before the start
//   StartDefaultFramework();                       // runs the start-up routines
//   GetFramework()->GetLog()->Log(2, "Started", "ide");  // with framework/core/ieblog.h
//   StopDefaultFramework();                        // runs the shutdown routines
//
// The getters' result types are declared by the libraries that build them;
// include their headers to use a result.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/classes.h"
#include "platform/interface.h"

struct IebFileFinder;
struct IebStorage;
struct IebPopup;
struct IebResource;
struct IebLogin;
struct IStatusManager;
struct IebStore;
struct ISync;
struct IebLoginSecurity;
struct IebFormStorage;
struct IebLog;
struct IEditConfig;
struct IProvideHelp;
struct IThreadManager;
struct IebSharedStorage;
struct IFrameworkHL7Registrar;
struct IPostCode;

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
  // The HL7 core's site registrar as the framework sees it; may be empty
  // (no HL7 core in the program).
  virtual Ref<IFrameworkHL7Registrar> GetHL7Registrar() = 0;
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

// ---- The default framework ---------------------------------------------

// Makes the default framework; RegisterFramework() installs it.
using TFrameworkFactory = std::function<Ref<IFramework>()>;
void SetDefaultFrameworkFactory(TFrameworkFactory factory);

// With an empty name the default framework, created on first use while the
// framework runs; EFrameworkShutdown "Framework is shutdown" when there is
// none. A named framework: empty (this system has none).
Ref<IFramework> GetFramework(const std::string& name = "");

// A line or an exception to the default framework's log; lost, and nothing
// else, when no framework is left to log to (start-up, shut-down).
void LogToFramework(int32_t level, const std::string& caption, const std::string& text);
void LogExceptionToFramework(const std::exception& e, const std::string& location);
// EFrameworkAlreadyRunning "Application default framework already running"
// when started; else marks it running, creates it and runs its start-up.
void StartDefaultFramework();
// Runs the shutdown and marks it stopped. The stopped framework stays
// (GetFramework answers it) unless a debugger is attached, which frees it.
void StopDefaultFramework();
// Drops the default framework and marks it stopped.
void ReleaseDefaultFramework();
bool DefaultFrameworkRunning();

// ---- The "target=" option ----------------------------------------------

// Walks args from the first: one leading "-" or "/" is dropped, and the first
// argument that begins with "target=" or "t=" (in any case) gives the text
// after its first "=", trimmed and as typed. False when there is none. The
// path names the global settings file; its folder is the data directory.
bool GetTargetOption(const std::vector<std::string>& args, std::string& path);
// The same over the process's command line.
bool GetTargetOption(std::string& path);
