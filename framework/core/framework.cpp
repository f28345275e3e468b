/*
 * Creates, hands out and stops the process's one default framework, and collects the routines
 * registered to run at its start and shutdown. The factory has to be set before
 * StartDefaultFramework, which turns the running flag on and then lets GetFramework build the
 * object. The flag, the published pointer and the owning reference are changed together under
 * ProcessCriticalSection when the framework is released. The logging helpers go through
 * GetFramework too, and the last functions pick the target path out of the command line.
 */
#include "framework/core/framework.h"

#include <atomic>
#include <cassert>
#include <cstdio>
#include <mutex>

#include "framework/core/exceptions.h"
#include "framework/core/ieblog.h"
#include "framework/core/registrar.h"
#include "platform/nodestructor.h"
#include "platform/process.h"

namespace {
// On before the object exists, because GetFramework builds one only while this is true.
std::atomic<bool> gRunning{false};
// The default framework as IFramework, for readers outside the critical
// section; its reference lives in DefaultFrameworkReference() and is dropped
// only by ReleaseDefaultFramework.
std::atomic<IFramework*> gDefault{nullptr};

// Never destroyed: code running while the process ends may still ask for it.
// Hold ProcessCriticalSection while reading or changing it.
Ref<IInterface>& DefaultFrameworkReference() {
  static TNoDestructor<Ref<IInterface>> ref;
  return *ref;
}

// Set once by RegisterFramework(); read under ProcessCriticalSection.
TFrameworkFactory& DefaultFrameworkFactory() {
  static TNoDestructor<TFrameworkFactory> factory;
  return *factory;
}
}  // namespace

// ---- TFrameworkReg -----------------------------------------------------

std::string FrameworkKey(int32_t priority, const std::string& name) {
  // Five digits keep the keys in priority order when compared as text: "00020-" sorts before
  // "00100-", while "100-" would sort before "20-".
  assert(priority >= 0 && priority <= 99999);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%05d", static_cast<int>(priority));
  return std::string(digits) + "-" + name;
}

void TFrameworkReg::Register(int32_t priority, const std::string& name, TFrameworkProc startup,
                             TFrameworkProc shutdown) {
  std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
  const std::string key = FrameworkKey(priority, name);
  // Tested under the lock that StartDefaultFramework holds to set the flag, so a routine is either
  // entered before the start or refused.
  if (gRunning) {
    throw EFrameworkAlreadyRunning("Cannot register \"" + key +
                                   "\": the framework is already running. The framework start unit "
                                   "(ebFrameInit) must be the last unit of the program");
  }
  // The two lists are filled independently, so they may differ in length, and registering a key
  // twice gives two entries.
  if (startup) startup_.push_back({key, std::move(startup)});
  if (shutdown) shutdown_.push_back({key, std::move(shutdown)});
}

std::vector<TFrameworkEntry> TFrameworkReg::StartupList() const { return startup_; }
std::vector<TFrameworkEntry> TFrameworkReg::ShutdownList() const { return shutdown_; }

TFrameworkReg& GetFrameworkReg() {
  std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
  static TNoDestructor<TFrameworkReg> reg;
  return *reg;
}

// ---- The default framework ---------------------------------------------

void SetDefaultFrameworkFactory(TFrameworkFactory factory) {
  std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
  DefaultFrameworkFactory() = std::move(factory);
}

Ref<IFramework> GetFramework(const std::string& name) {
  if (!name.empty()) return {};  // no named frameworks in this system
  // Once the framework exists, this path answers without the lock, also after a stop that kept the
  // object.
  if (IFramework* fw = gDefault.load()) return Ref<IFramework>(fw);
  std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
  // Tested again under the lock, since another thread may have built the framework in between;
  // otherwise two could be made.
  if (!gDefault && gRunning && DefaultFrameworkFactory()) {
    Ref<IFramework> fw = DefaultFrameworkFactory()();
    // The owning reference is stored before the pointer is published, so a reader that skips the
    // lock does not find an object nobody holds.
    DefaultFrameworkReference() = fw;
    gDefault = fw.get();
  }
  if (IFramework* fw = gDefault.load()) return Ref<IFramework>(fw);
  throw EFrameworkShutdown("Framework is shutdown");
}

void LogToFramework(int32_t level, const std::string& caption, const std::string& text) {
  try {
    if (Ref<IFramework> framework = GetFramework())
      if (Ref<IebLog> log = framework->GetLog()) log->Log(level, caption, text);
  } catch (const std::exception&) {
  }
}

void LogExceptionToFramework(const std::exception& e, const std::string& location) {
  try {
    if (Ref<IFramework> framework = GetFramework())
      if (Ref<IebLog> log = framework->GetLog()) log->LogException(&e, location);
  } catch (const std::exception&) {
  }
}

void StartDefaultFramework() {
  {
    std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
    if (gRunning) throw EFrameworkAlreadyRunning("Application default framework already running");
    // Tested before the flag is set, so a start without a factory leaves the state as it was.
    if (!DefaultFrameworkFactory()) throw Exception("No default framework to start: call RegisterFramework() first");
    gRunning = true;
  }
  // Called after the lock is released, so the start-up routines do not run inside this function's
  // critical section.
  GetFramework()->Startup();
}

void StopDefaultFramework() {
  GetFramework()->Shutdown();
  if (DebuggerPresent()) ReleaseDefaultFramework();
  // Cleared after Shutdown, so Register still refuses new routines while the shutdown runs.
  gRunning = false;
}

void ReleaseDefaultFramework() {
  Ref<IInterface> old;
  {
    std::lock_guard<TCriticalSection> g(ProcessCriticalSection());
    // With the pointer null and the flag off, a later GetFramework throws EFrameworkShutdown
    // instead of building a second framework.
    gDefault = nullptr;
    old.swap(DefaultFrameworkReference());
    gRunning = false;
  }
  // Freed outside the critical section: its services may need it as they go.
}

bool DefaultFrameworkRunning() { return gRunning; }


bool GetTargetOption(const std::vector<std::string>& args, std::string& path) {
  for (const std::string& arg : args) {
    std::string option = arg;
    // "-T=/data/Main.ini" becomes "T=/data/Main.ini", matches "t=" in lower case and yields
    // "/data/Main.ini"; "--target=x" keeps one dash and does not match.
    if (!option.empty() && (option[0] == '-' || option[0] == '/')) option.erase(0, 1);
    // The option name compares without case; the path stays as typed, since
    // Linux file names are case-sensitive.
    const std::string lower = LowerCase(option);
    if (lower.rfind("target=", 0) == 0 || lower.rfind("t=", 0) == 0) {
      // A bare "target=" counts as found and gives an empty path; when nothing matches, path is
      // left untouched.
      path = Trim(option.substr(option.find('=') + 1));
      return true;
    }
  }
  return false;
}

bool GetTargetOption(std::string& path) { return GetTargetOption(CommandLineArguments(), path); }
