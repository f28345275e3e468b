/*
 * Registers the framework's Qt classes, services and images and puts the Qt versions of the
 * platform hooks in place, in one block that completes once per process.
 */
#include "framework/ui/register.h"

#include <mutex>

#include "framework/core/registrar.h"
#include "framework/ui/closethreads.h"
#include "framework/ui/ebpopup.h"
#include "framework/ui/errorhandler.h"
#include "framework/ui/filefinder.h"
#include "framework/ui/mainthreadpump.h"
#include "framework/ui/messagebox.h"
#include "framework/ui/resource.h"
#include "platform/dialogs.h"

void RegisterFrameworkUiResources();

void RegisterFrameworkUi() {
  static std::once_flag once;
  // A call made meanwhile on another thread waits here until the block is done.
  std::call_once(once, [] {
    RegisterClass<TebPopup2>();
    RegisterClass<TdmResource>();
    RegisterClass<Tebfilefinder>();
    Registrar()->RegisterService("IebPopup", "TebPopup2", "ANY", kindInterfacedObject);
    Registrar()->RegisterService("IebResource", "TdmResource", "ANY", kindComponent);
    // The class text differs in case from the class name: the lookup ignores case.
    Registrar()->RegisterService("IebFileFinder", "TebFileFinder", "ANY", kindComponent);
    RegisterClass<TebErrorHandler>();
    RegisterClass<TebErrorHandlerAlias>();
    RegisterFrameworkUiResources();
    // Can be set before a QApplication exists, as QtMessageBox then falls back to the console.
    SetMessageBoxHook(QtMessageBox);
    InstallCloseThreadsWindow();
    InstallMainThreadPump();
  });
}
