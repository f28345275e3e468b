#include "platform/drives.h"

#include <stdlib.h>

#include <fstream>
#include <mutex>
#include <sstream>

namespace {

std::mutex gLock;
TRemovablePathProvider gProvider;

// mountinfo writes blanks, tabs, line ends and backslashes as \ooo.
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size()) {
      const std::string digits = text.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string::npos) {
        out += static_cast<char>(std::stoi(digits, nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// The canonical form of path or, when it does not exist yet, of its
// nearest existing parent.
std::string ExistingCanonical(std::string path) {
  while (!path.empty()) {
    if (char* real = realpath(path.c_str(), nullptr)) {
      std::string result(real);
      free(real);
      return result;
    }
    const size_t slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
    if (slash == std::string::npos) break;
    path = slash == 0 ? "/" : path.substr(0, slash);
  }
  return "/";
}

bool Contains(const std::string& mountPoint, const std::string& path) {
  if (mountPoint == "/") return true;
  return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
         (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

bool ReadFlag(const std::string& file) {
  std::ifstream in(file);
  int flag = 0;
  return in && (in >> flag) && flag == 1;
}

bool SystemAnswer(const std::string& path) {
  const std::string canonical = ExistingCanonical(path);
  std::ifstream mounts("/proc/self/mountinfo");
  std::string line, device;
  size_t best = 0;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string id, parent, majorMinor, root, mountPoint;
    if (!(fields >> id >> parent >> majorMinor >> root >> mountPoint)) continue;
    mountPoint = Unescape(mountPoint);
    // The last, longest match wins: later mounts cover earlier ones.
    if (Contains(mountPoint, canonical) && mountPoint.size() >= best) {
      best = mountPoint.size();
      device = majorMinor;
    }
  }
  if (device.empty()) return false;
  const std::string base = "/sys/dev/block/" + device;
  return ReadFlag(base + "/removable") || ReadFlag(base + "/../removable");
}

}  // namespace

bool IsRemovablePath(const std::string& path) {
  TRemovablePathProvider provider;
  {
    std::lock_guard<std::mutex> g(gLock);
    provider = gProvider;
  }
  return provider ? provider(path) : SystemAnswer(path);
}

void SetRemovablePathProvider(TRemovablePathProvider provider) {
  std::lock_guard<std::mutex> g(gLock);
  gProvider = std::move(provider);
}
