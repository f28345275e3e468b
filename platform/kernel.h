#pragma once
// Process-local kernel objects behind handles, with the waits the rest of the
// system was written against: events, semaphores, mutexes and thread ends,
// waited on singly or up to 64 at a time.
//
//   THandle stop = CreateEvent(true, false, "");
//   THandle items = CreateSemaphore(0, 100, "");
//   const THandle both[] = {stop, items};
//   switch (WaitForMultipleObjects(2, both, false, 1000)) {
//     case WAIT_OBJECT_0: ...      // stop came first
//     case WAIT_OBJECT_0 + 1: ...  // one item counted out for this thread
//     case WAIT_TIMEOUT: ...
//   }
//   CloseHandle(items);
//   CloseHandle(stop);
//
// Calls that fail return 0 / false / WAIT_FAILED and leave the reason in the
// calling thread's last error (GetLastError). Names live in one namespace for
// all kinds; an object and its name go when the last handle to it is closed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sysutils.h"

using THandle = uintptr_t;
constexpr THandle INVALID_HANDLE_VALUE = ~THandle(0);

// Milliseconds that never run out.
constexpr uint32_t INFINITE = 0xFFFFFFFF;
constexpr size_t MAXIMUM_WAIT_OBJECTS = 64;

// Wait results: WAIT_OBJECT_0 + i for the object at index i (the first one
// for a wait-all), WAIT_ABANDONED_0 + i when that object is a mutex whose
// owner thread ended without releasing it.
constexpr int32_t WAIT_OBJECT_0 = 0;
constexpr int32_t WAIT_ABANDONED_0 = 128;
constexpr int32_t WAIT_TIMEOUT = 258;
constexpr int32_t WAIT_FAILED = -1;

// Last-error codes the kernel layer sets.
constexpr uint32_t ERROR_SUCCESS = 0;
constexpr uint32_t ERROR_FILE_NOT_FOUND = 2;  // Open of a name nobody created
constexpr uint32_t ERROR_INVALID_HANDLE = 6;  // closed, unknown or wrong kind
constexpr uint32_t ERROR_INVALID_PARAMETER = 87;
constexpr uint32_t ERROR_ALREADY_EXISTS = 183;  // Create found the name: the handle is to that object
constexpr uint32_t ERROR_NOT_OWNER = 288;       // ReleaseMutex by a thread that does not own it
constexpr uint32_t ERROR_TOO_MANY_POSTS = 298;  // ReleaseSemaphore past the maximum

// The calling thread's last error; each thread has its own.
uint32_t GetLastError();
void SetLastError(uint32_t error);
// Text for one of the codes above ("The handle is invalid.").
std::string OSErrorMessage(uint32_t error);

// An operating-system call failed; ErrorCode is its last error.
class EOSError : public Exception {
 public:
  EOSError(std::string message, uint32_t errorCode) : Exception(std::move(message)), errorCode_(errorCode) {}
  uint32_t ErrorCode() const { return errorCode_; }

 private:
  uint32_t errorCode_;
};

// Raises EOSError for the calling thread's last error (or the given one):
// "System Error. Code: 6. The handle is invalid.".
[[noreturn]] void RaiseLastOSError();
[[noreturn]] void RaiseLastOSError(uint32_t error);

// An empty name makes an unnamed object. Create with a name that exists
// answers a new handle to that object (its own initial values ignored) and
// sets ERROR_ALREADY_EXISTS; a name held by another kind of object fails
// with ERROR_INVALID_HANDLE.
THandle CreateEvent(bool manualReset, bool initialState, const std::string& name);
THandle CreateSemaphore(int32_t initialCount, int32_t maximumCount, const std::string& name);
// initialOwner: the calling thread owns it at once.
THandle CreateMutex(bool initialOwner, const std::string& name);
// A new handle to an existing named object of that kind, else 0.
THandle OpenEvent(const std::string& name);
THandle OpenSemaphore(const std::string& name);
THandle OpenMutex(const std::string& name);

// A manual-reset event lets every waiter through until reset; an auto-reset
// one lets one waiter through and resets itself. SetEvent releases the
// threads waiting at that moment even when ResetEvent follows at once.
bool SetEvent(THandle event);
bool ResetEvent(THandle event);
// Adds releaseCount (> 0) unless that passes the maximum; previousCount,
// when given, receives the count before.
bool ReleaseSemaphore(THandle semaphore, int32_t releaseCount, int32_t* previousCount);
// The owner leaves one level of recursion; at 0 the mutex is free.
bool ReleaseMutex(THandle mutex);
bool CloseHandle(THandle handle);

// Waits for one object; a wait that is satisfied takes the object (resets an
// auto-reset event, counts a semaphore down, owns a mutex).
int32_t WaitForSingleObject(THandle handle, uint32_t milliseconds);
// count from 1 to MAXIMUM_WAIT_OBJECTS. Wait-any takes the first ready object
// by index; wait-all takes every object at once, so nothing is taken while
// any one of them is not ready. One object twice in a wait-all fails
// (ERROR_INVALID_PARAMETER).
int32_t WaitForMultipleObjects(size_t count, const THandle* handles, bool waitAll, uint32_t milliseconds);

// For the thread class: an object that waits see signalled for good once
// SignalThreadEnd was called on it. Other calls treat it as a thread handle.
THandle CreateThreadObject();
bool SignalThreadEnd(THandle thread);
