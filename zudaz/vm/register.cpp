/*
 * Registers the machine's class and the collections' callback under one once flag; the callback
 * answers null for a null machine.
 */
#include "zudaz/vm/register.h"

#include <mutex>

#include "platform/classes.h"
#include "zudaz/runtime/oclcollection.h"
#include "zudaz/vm/vm.h"

void RegisterZudazVM() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TZudazVM>();
    SetOCLCallAt([](const Ref<IZudazVM>& vm, int32_t address) { return vm ? vm->CallAt(address) : Ref<IOCLAny>(); });
  });
}
