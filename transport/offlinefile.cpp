#include "transport/offlinefile.h"

namespace {
// The first line of every queued file: what follows is ours, in this form.
constexpr char kFileHeader[] = "ZUDAZ OUT_QUEUE 1\n";
}  // namespace

std::string OfflineFileText(const std::string& server, const std::string& text) {
  return kFileHeader + server + "\n" + text;
}

bool ReadOfflineFile(const std::string& file, std::string& server, std::string& text) {
  const size_t header = sizeof kFileHeader - 1;
  if (file.compare(0, header, kFileHeader) != 0) return false;
  const size_t end = file.find('\n', header);
  if (end == std::string::npos || end == header) return false;
  server = file.substr(header, end - header);
  if (server.find('\r') != std::string::npos) return false;
  text = file.substr(end + 1);
  return true;
}
