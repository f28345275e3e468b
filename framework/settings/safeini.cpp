#include "framework/settings/safeini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/streams.h"

namespace {

// Makes the rename itself survive a crash; a failure here loses nothing
// already in place, so it is not reported.
void SyncFolderOf(const std::string& fileName) {
  std::string folder = ExtractFilePath(fileName);
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void TSafeMemIniFile::UpdateFile() {
  TStringList list;
  GetStrings(list);
  const std::string text = list.Text();
  const std::string temp = FileName() + ".tmp";

  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw EFCreateError("Cannot create file \"" + temp + "\". " + SysErrorMessage(errno));
  auto fail = [&](int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw EWriteError("Cannot write file \"" + temp + "\". " + SysErrorMessage(error));
  };
  struct stat st {};
  if (::stat(FileName().c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(n < 0 ? errno : EIO);
    done += static_cast<size_t>(n);
  }
  // On the disk before it takes the old file's place.
  if (::fsync(fd) != 0) fail(errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    throw EWriteError("Cannot write file \"" + temp + "\". " + SysErrorMessage(error));
  }
  // rename replaces the old file in one step: there is never a moment
  // without it, and the data never lies only in the ".tmp" file.
  if (::rename(temp.c_str(), FileName().c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    throw ESafeIniFileException_RenameFailed("Unable to rename temporary ini \"" + temp +
                                             "\" file to real ini file " + FileName() +
                                             " - ini file update failed. errno=" + IntToStr(error));
  }
  SyncFolderOf(FileName());
}
