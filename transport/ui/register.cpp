/*
 * Registers the help service and configuration pages once per process; the frames themselves are
 * added later, when the registration callback is run.
 */
#include "transport/ui/register.h"

#include <mutex>

#include "framework/app/framework.h"
#include "framework/core/registrar.h"
#include "platform/classes.h"
#include "transport/ui/configframes.h"
#include "transport/ui/helpservice.h"

void RegisterTransportUi() {
  static std::once_flag once;
  // If a step throws, the flag stays unset and the next call runs them all again.
  std::call_once(once, [] {
    RegisterClass<TProvideHelp>();
    Registrar()->RegisterService("IProvideHelp", "TProvideHelp", "ANY", kindInterfacedObject);
    RegisterConfigFrameClasses();
    SetConfigFramesRegistration([](const Ref<IFramework>& framework) { RegisterConfigFrames(framework); });
  });
}
