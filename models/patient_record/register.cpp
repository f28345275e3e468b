#include "models/patient_record/register.h"

#include <mutex>

#include "framework/core/framework.h"
#include "models/patient_record/cache/vmrcache.h"

void RegisterPatientRecordResources();

void RegisterPatientRecord() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterPatientRecordResources();
    // Shutdown runs in descending priority: above the runtime's 90, so the
    // records go while their classes still exist.
    GetFrameworkReg().Register(95, "PatientRecordCache", nullptr, [] { SetVMRCache(nullptr); });
  });
}
