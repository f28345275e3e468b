#include "framework/ui/register.h"

#include <mutex>

#include "framework/core/registrar.h"
#include "framework/ui/closethreads.h"
#include "framework/ui/messagebox.h"
#include "framework/ui/resource.h"
#include "platform/dialogs.h"

void RegisterFrameworkUi() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TdmResource>();
    Registrar()->RegisterService("IebResource", "TdmResource", "ANY", kindComponent);
    SetMessageBoxHook(QtMessageBox);
    InstallCloseThreadsWindow();
  });
}
