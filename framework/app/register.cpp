/*
 * Calls the registration functions of the libraries in turn, then that of the log service. The
 * libraries half also installs two callbacks, one that builds the default framework and one that
 * finds its log, so the order of calls here decides what is in place when they first run.
 */
#include "framework/app/register.h"

#include "framework/app/encryption.h"
#include "framework/app/framework.h"
#include "framework/app/poolsettings.h"
#include "framework/app/statusmanager.h"
#include "framework/app/threadmanager.h"
#include "framework/core/register.h"
#include "framework/json/register.h"
#include "framework/log/register.h"
#include "framework/net/register.h"
#include "framework/settings/register.h"
#include "framework/threads/logcaught.h"
#include "framework/threads/register.h"
#include "framework/xml/register.h"

void RegisterFramework() {
  RegisterFrameworkLibraries();
  RegisterFrameworkServices();
}

void RegisterFrameworkServices() { RegisterFrameworkLog(); }

void RegisterFrameworkLibraries() {
  RegisterFrameworkCore();
  RegisterFrameworkJson();
  RegisterFrameworkXml();
  RegisterFrameworkNet();
  RegisterFrameworkThreads();
  RegisterFrameworkSettings();
  RegisterStatusManager();
  RegisterThreadManager();
  RegisterPoolSettings();
  RegisterEncryptionManager();
  // Only the factory is handed over here; the framework is built when the lambda is called, with
  // the entries of GetFrameworkReg.
  SetDefaultFrameworkFactory([] { return Ref<IFramework>(new TClientFramework(&GetFrameworkReg())); });
  // The threads library sits below the framework and reaches its log through this.
  SetCaughtExceptionLog([] { return GetFramework()->GetLog(); });
}
