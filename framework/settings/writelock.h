#pragma once
// The settings' write bracket across threads and program instances: an
// exclusive lock on a file of the data directory, so that a
// read-modify-write of one instance never interleaves with another's.
//
//   TSettingsWriteLock::Acquire(dataDir + "Settings.lock");   // waits its turn
//   ... read, change, write the storages ...
//   TSettingsWriteLock::Release(dataDir + "Settings.lock");
//
// Brackets nest on one thread; the lock file is held from the outermost
// Acquire to the matching Release, and other threads of the process wait as
// other processes do. The file is opened for each outermost bracket, never
// kept, so a child made by fork never shares the parent's lock.
#include <string>

namespace TSettingsWriteLock {

// Raises EInOutError when the lock file cannot be made or locked; the
// bracket is not held then.
void Acquire(const std::string& lockFile);
// Ends one Acquire of this thread on the same file.
void Release(const std::string& lockFile);
// Whether this thread is inside a bracket on the file, for asserts.
bool HeldByThisThread(const std::string& lockFile);

}  // namespace TSettingsWriteLock
