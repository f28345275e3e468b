#include "models/patient_record/register.h"

#include <mutex>

#include "framework/core/framework.h"
#include "kzvmr/kzvmr.h"
#include "models/patient_record/cache/dorvexcache.h"
#include "models/patient_record/cache/vmrcache.h"

void RegisterPatientRecordResources();

void RegisterPatientRecord() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterPatientRecordResources();
    // Every record the web-service cache loads is a patient record.
    SetVMRRecordFactory([]() -> Ref<IVMRBase> { return kzvmr::TSinglePatient::Create(); });
    // Shutdown runs in descending priority: above the runtime's 90, so the
    // records go while their classes still exist.
    GetFrameworkReg().Register(95, "PatientRecordCache", nullptr, [] { SetVMRCache(nullptr); });
  });
}
