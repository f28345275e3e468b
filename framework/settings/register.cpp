/*
 * Registers the pooled database connection class with the class registry, once per process.
 */
#include "framework/settings/register.h"

#include <mutex>

#include "framework/settings/sqliteini.h"
#include "platform/classes.h"

void RegisterFrameworkSettings() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterClass<TSQLiteIniPooledItem>(); });
}
