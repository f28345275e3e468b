#include "terminology/snomed/register.h"

#include <mutex>

#include "framework/core/framework.h"
#include "terminology/snomed/icdobjects.h"
#include "terminology/snomed/smfilecache.h"
#include "terminology/snomed/smobjects.h"

void RegisterTerminologySnomed() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Shutdown runs from the highest priority down: the concept cache before the files under it.
    GetFrameworkReg().Register(602, "ebICDObjects", nullptr, [] { ReleaseICDCache(); });
    GetFrameworkReg().Register(601, "ebSMObjects", nullptr, [] { ReleaseSMCache(); });
    GetFrameworkReg().Register(600, "ebSMFileCache", nullptr, [] { ReleaseSMFileCache(); });
  });
}
