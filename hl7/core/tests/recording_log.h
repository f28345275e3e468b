#pragma once
// A log that keeps what it is told, registered as the framework's log ahead
// of the framework's own services (the first registration of an interface
// wins), so tests can read back what the typed objects logged.
#include <string>
#include <vector>

namespace recording_log {
// "<level> <caption>: <text>" per Log call, oldest first.
std::vector<std::string> Entries();
void Clear();
}  // namespace recording_log
