#include "terminology/snomed/register.h"

#include <mutex>

#include "framework/core/framework.h"
#include "terminology/snomed/smfilecache.h"

void RegisterTerminologySnomed() {
  static std::once_flag once;
  std::call_once(once, [] { GetFrameworkReg().Register(600, "ebSMFileCache", nullptr, [] { ReleaseSMFileCache(); }); });
}
