/*
 * Registers, once per process even under concurrent calls, the callbacks that reset the SQL
 * performance log and release the shared SNOMED manager.
 */
#include "terminology/local_db/register.h"

#include <mutex>

#include "framework/core/framework.h"
#include "terminology/local_db/snomedlite.h"
#include "terminology/local_db/sqlquery.h"

void RegisterTerminologyLocalDb() {
  static std::once_flag once;
  std::call_once(once, [] {
    GetFrameworkReg().Register(598, "ebSQLiteQuery", nullptr, [] { ResetSQLPerformanceLog(); });
    GetFrameworkReg().Register(599, "ebSnomedLite", nullptr, [] { ReleaseSnomedLiteManager(); });
  });
}
