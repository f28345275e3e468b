#include "models/patient_record/plugin.h"

#include <mutex>

#include "emr_service/StavrelIntf.h"
#include "iso21090/iso21090.h"
#include "kzvmr/kzvmr.h"
#include "models/patient_record/cache/dorvexcache.h"
#include "models/patient_record/cache/dorvexvmr.h"
#include "models/patient_record/cache/vmrcache.h"
#include "models/patient_record/vmr/nhintermmap.h"
#include "nhin/nhin.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/units/unitsparser.h"

void LoadKZUnits() {
  // The units stay for the process, and the units language refuses a name
  // defined twice: a second start keeps the first load.
  static std::mutex lock;
  static bool loaded = false;
  std::lock_guard<std::mutex> hold(lock);
  if (loaded) return;
  LoadZudazUnitsResource("KZ_UNITS");
  loaded = true;
}

void RegisterVMRPluginClasses() {
  RegisterDorvexVMRCache();
  LoadKZUnits();
  kzvmr::RegisterNhinTermMapLookup();
  stavrel::RegisterStavrelClasses();
  nhin::RegisterNHINClasses();
  RegisterDorvexCacheClasses();
  kzvmr::RegisterKZVMRClasses();
}

void UnregisterVMRPluginClasses() {
  UnregisterDorvexVMRCache();
  kzvmr::UnregisterNhinTermMapLookup();
}

// Both wait for running loads and conversions and hold off new ones, so no
// record work sees the registry, the class symbols or the shared values
// while they are replaced.
void RegisterVMRPlugin() {
  TVMRPluginChange change;
  InitOCLClassRegistry();
  RegisterIsoDatatypeClasses();
  RegisterVMRPluginClasses();
}

void UnregisterVMRPlugin() {
  TVMRPluginChange change;
  // The cache goes first: a later load finds none, one that took it
  // before runs once the stop is done.
  UnregisterDorvexVMRCache();
  InitOCLClassRegistry();
  UnregisterVMRPluginClasses();
}
