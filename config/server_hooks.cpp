// The operations of the server areas that are not one key each.
#include <cmath>
#include <cstdint>

#include "config/gen/server.h"

bool TServerParameters::IsMessageDirSet() { return !ReadString(TConfigStore::Global, "SERVER", "MESSAGEDIR", "").empty(); }

bool TServerParameters::IsHalvostOutputSet() {
  return !ReadString(TConfigStore::Global, "SERVER", "HALVOST_OUTPUT", "").empty();
}

// A once-per-interval gate for a named task. A task never recorded is
// granted at once and recorded, so the first run is not held back for ever.
bool TServerParameters::CheckTaskLimit(const std::string& taskName, int32_t minutes) {
  TConfigWriteGuard guard(Framework().get());
  Ref<IebStorage> global = Storage(TConfigStore::Global);
  const TDateTime now = Now();
  bool granted = true;
  if (global->ValueExists("TASKLIMIT", taskName)) {
    const TDateTime last = global->ReadDateTime("TASKLIMIT", taskName, now);
    const int64_t milliseconds = std::llround((now - last) * 86400000.0);
    granted = static_cast<int64_t>(minutes) <= milliseconds / 60000;
  }
  if (!granted) return false;
  global->WriteDateTime("TASKLIMIT", taskName, now);
  guard.Commit();
  return true;
}
