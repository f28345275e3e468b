// The parts of the database location "DATABASE"/"PATH": an optional server
// ("server:path", told from a drive letter by the colon's position) and
// the path's folder and file, "\" and "/" both separating.
#include <string>

#include "config/gen/database.h"

namespace {

struct TDatabaseLocation {
  std::string server, dir, file;
};

TDatabaseLocation SplitLocation(const std::string& text) {
  TDatabaseLocation where;
  std::string path = text;
  const size_t colon = text.find(':');
  // A colon at the first or second character is a drive's, not a server's.
  if (colon != std::string::npos && colon >= 2) {
    where.server = text.substr(0, colon);
    path = text.substr(colon + 1);
  }
  const size_t sep = path.find_last_of("\\/:");
  if (sep == std::string::npos) {
    where.file = path;
    return where;
  }
  where.file = path.substr(sep + 1);
  // The separator stays after a drive ("C:\") and a drive's colon is its own.
  const bool keep = path[sep] == ':' || (sep > 0 && path[sep - 1] == ':');
  where.dir = path.substr(0, keep ? sep + 1 : sep);
  return where;
}

}  // namespace

std::string TDBMaintenanceConfig::GetDatabaseFileName() {
  return SplitLocation(ReadString(TConfigStore::Global, "DATABASE", "PATH", "")).file;
}

std::string TDBMaintenanceConfig::GetDatabaseDir() {
  return SplitLocation(ReadString(TConfigStore::Global, "DATABASE", "PATH", "")).dir;
}

std::string TDBMaintenanceConfig::GetDatabaseServer() {
  return SplitLocation(ReadString(TConfigStore::Global, "DATABASE", "PATH", "")).server;
}
