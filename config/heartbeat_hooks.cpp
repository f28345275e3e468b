// The heartbeat's whole-section and two-key operations, and the named
// monitors, each a heartbeat in a section of its own.
#include <string>

#include "config/gen/heartbeat.h"

namespace {

const char* const kMonitors = "HEARTBEAT-MONITORS";

// Making a named heartbeat writes its KEY_NAME, listed or not.
Ref<IHeartbeat> NamedHeartbeat(const Ref<IFramework>& framework, const std::string& name) {
  Ref<IHeartbeat> heartbeat(new THeartBeat(framework, name.empty() ? "HEARTBEAT" : "HEARTBEAT-" + name));
  heartbeat->SetKeyName(name);
  return heartbeat;
}

}  // namespace

void THeartBeat::ClearSettings() {
  TConfigWriteGuard guard(Framework().get());
  Storage(TConfigStore::Global)->EraseSection(Section());
  guard.Commit();
}

// The last e-mail time is the same moment one calendar month earlier, the
// day clamped to the end of a shorter month.
void THeartBeat::SetLastConnection(TDateTime value) {
  TConfigWriteGuard guard(Framework().get());
  Ref<IebStorage> global = Storage(TConfigStore::Global);
  global->WriteDateTime(Section(), "LAST_CONNECTION", value);
  global->WriteDateTime(Section(), "LAST_EMAIL_TIME", IncMonth(value, -1));
  guard.Commit();
}

std::string THeartBeat::GetSectionName() { return Section(); }

int32_t THeartbeatMonitors::GetCount() {
  TStringList names;
  GetMonitorNames(names);
  return names.Count();
}

Ref<IHeartbeat> THeartbeatMonitors::AddMonitor(const std::string& name) {
  TConfigWriteGuard guard(Framework().get());
  Storage(TConfigStore::Global)->WriteString(kMonitors, name, "");
  guard.Commit();
  return NamedHeartbeat(Framework(), name);
}

Ref<IHeartbeat> THeartbeatMonitors::GetMonitor(const std::string& name) { return NamedHeartbeat(Framework(), name); }

Ref<IHeartbeat> THeartbeatMonitors::GetList(int32_t index) {
  TStringList names;
  GetMonitorNames(names);
  return NamedHeartbeat(Framework(), names[index]);
}

void THeartbeatMonitors::DeleteMonitor(const std::string& name) {
  TConfigWriteGuard guard(Framework().get());
  Storage(TConfigStore::Global)->DeleteKey(kMonitors, name);
  guard.Commit();
}
