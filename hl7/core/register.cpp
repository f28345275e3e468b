/*
 * Runs the core's registrations once per process under a once_flag, so later or concurrent calls
 * return without registering anything twice.
 */
#include "hl7/core/register.h"

#include <mutex>

#include "framework/app/framework.h"
#include "framework/core/framework.h"
#include "hl7/core/hl7reg.h"

void RegisterHL7CoreResources();

void RegisterHL7Core() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterHL7Message();
    RegisterHL7CoreResources();
    GetFrameworkReg().Register(1, "HL7Reg", nullptr, ReleaseHL7Registrar);
    SetHL7RegistrarProvider(FrameworkHL7RegistrarView);
  });
}
