/*
 * Claims a new file name by creating the file itself: a registrar's sequence number and the
 * process id make up a candidate, and an exclusive open decides whether it was free. The
 * temp-folder helpers pick the folder and hand over to the same routine.
 */
#include "hl7/core/uniquefiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "framework/core/strutils.h"
#include "hl7/core/hl7reg.h"
#include "platform/process.h"
#include "platform/sysutils.h"

namespace {

// Each attempt takes a new sequence number; a folder that refuses this many
// in a row is full of names or under attack.
constexpr int kMaxAttempts = 10000;

}  // namespace

std::string MakeUniqueFileName(const std::string& folder, const std::string& suffix) {
  const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  const std::string tail = "-" + std::to_string(GetCurrentProcessId()) + suffix;
  Ref<IHL7Registrar> registrar = GetHL7Registrar();
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    const std::string path = dir + PadLeftChar(std::to_string(registrar->NextSequenceNo()), 8, '0') + tail;
    // O_EXCL makes the existence test and the creation one step, so two callers that reach the
    // same name cannot both get it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    // Another number helps only when the name is taken; other errors end the search at once.
    if (errno != EEXIST) throw EInOutError("Cannot create " + path + ": " + std::strerror(errno));
  }
  throw EInOutError("No unique file name left in " + folder);
}

std::string GetTempFolder() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? std::string(dir) : std::string("/tmp");
}

std::string GetUniqueTempFileName(const std::string& suffix) { return MakeUniqueFileName(GetTempFolder(), suffix); }
