/*
 * Records messages in a bounded list and matches each later response to its message by handle.
 * AddMessage hands out the handle and SetResponse looks it up again, so a transport keeps one
 * number between sending and receiving. The list is guarded by the monitor's lock, while each set
 * has its own lock for its fields. Both calls announce the entry's index through the status
 * manager once the monitor's lock is released.
 */
#include "framework/app/hl7monitor.h"

#include <atomic>
#include <mutex>

#include "framework/app/services.h"
#include "framework/core/creationlock.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/strutils.h"
#include "platform/nodestructor.h"
#include "platform/sysutils.h"

namespace {

constexpr int32_t kMonitorEvent = 9;
// On reaching kPurgeAt + 1 entries the oldest go, leaving kKept.
constexpr size_t kPurgeAt = 50;
constexpr size_t kKept = 25;

// Handles stay distinct while a set lives and are never -1 (nothing recorded).
int32_t NextHandle() {
  static std::atomic<uint32_t> gNext{0};
  // The remainder is 0 to 0x7FFFFFFE, so adding 1 cannot overflow: counter 0 gives 1, 0x7FFFFFFE
  // gives 0x7FFFFFFF, and 0x7FFFFFFF starts again at 1.
  return static_cast<int32_t>(gNext.fetch_add(1) % 0x7FFFFFFF) + 1;
}

void Announce(int32_t index) { GetFramework()->GetStatusManager()->SendEvent(kMonitorEvent, "", 0, index); }

}  // namespace

// ---- THL7MessageSet ----------------------------------------------------

THL7MessageSet::THL7MessageSet(int32_t id, std::string message, std::string response)
    : id_(id), message_(std::move(message)), response_(std::move(response)) {}

int32_t THL7MessageSet::GetId() {
  std::lock_guard<std::mutex> g(lock_);
  return id_;
}
std::string THL7MessageSet::GetMessage() {
  std::lock_guard<std::mutex> g(lock_);
  return message_;
}
std::string THL7MessageSet::GetResponse() {
  std::lock_guard<std::mutex> g(lock_);
  return response_;
}
void THL7MessageSet::SetId(int32_t value) {
  std::lock_guard<std::mutex> g(lock_);
  id_ = value;
}
void THL7MessageSet::SetMessage(const std::string& text) {
  std::lock_guard<std::mutex> g(lock_);
  message_ = text;
}
// Changes the text silently; listeners hear of a response only when it comes through
// THL7Monitor::SetResponse.
void THL7MessageSet::SetResponse(const std::string& text) {
  std::lock_guard<std::mutex> g(lock_);
  response_ = text;
}

// ---- THL7Monitor -------------------------------------------------------

THL7Monitor::THL7Monitor()
    : placeholder_(new THL7MessageSet(-1, "Message Expired from cache", "Response expired from Cache")) {}

int32_t THL7Monitor::AddMessage(const std::string& text) {
  int32_t handle = -1;
  int32_t index = 0;
  {
    Ref<IInterface> guard = AutoLock(lock_);
    if (!enabled_) return -1;
    handle = NextHandle();
    sets_.push_back(Ref<IHL7MessageSet>(new THL7MessageSet(handle, text, "")));
    // The 51st entry makes this erase the first 26, so 25 remain and the new one has index 24; the
    // list then grows again one by one.
    if (sets_.size() > kPurgeAt) sets_.erase(sets_.begin(), sets_.end() - kKept);
    // Taken after the purge, so the index names the new entry.
    index = static_cast<int32_t>(sets_.size()) - 1;
  }
  // Outside the lock: a listener may read the monitor back.
  Announce(index);
  return handle;
}

// The stream is read before AddMessage checks enabled_, so it is consumed even while the monitor
// is off.
int32_t THL7Monitor::AddMessageFromStream(TStream& stream) { return AddMessage(StreamToString(stream)); }

void THL7Monitor::SetResponse(int32_t handle, const std::string& response, const std::exception* error) {
  int32_t index = -1;
  {
    Ref<IInterface> guard = AutoLock(lock_);
    if (!enabled_) return;
    for (size_t i = 0; i < sets_.size(); ++i) {
      // The search goes by handle because a purge shifts the indexes. GetId takes the set's lock
      // while the monitor's is held, so code holding a set's lock must not call into the monitor.
      if (sets_[i]->GetId() != handle) continue;
      std::string stored = response;
      if (error) {
        stored = "Exception Raised\r\nException Classname:   " + ExceptionClassName(*error) +
                 "\r\nException Message:   " + ExceptionMessage(*error) + "\r\n\r\nResponse: \r\n\r\n" + response;
      }
      sets_[i]->SetResponse(stored);
      index = static_cast<int32_t>(i);
      break;
    }
  }
  // index is still -1 when the handle was purged or cleared, or is the -1 of a message added while
  // switched off; no event is sent then.
  if (index >= 0) Announce(index);
}

void THL7Monitor::SetResponseFromStream(int32_t handle, TStream& stream, const std::exception* error) {
  SetResponse(handle, StreamToString(stream), error);
}

bool THL7Monitor::GetEnabled() {
  Ref<IInterface> guard = AutoLock(lock_);
  return enabled_;
}

void THL7Monitor::SetEnabled(bool value) {
  Ref<IInterface> guard = AutoLock(lock_);
  // Entries stay when recording is switched off, so their handles can still take a response once
  // it is on again.
  enabled_ = value;
}

int32_t THL7Monitor::GetCount() {
  Ref<IInterface> guard = AutoLock(lock_);
  return static_cast<int32_t>(sets_.size());
}

void THL7Monitor::Clear() {
  Ref<IInterface> guard = AutoLock(lock_);
  // Sends no event; handles given out earlier match nothing from here on.
  sets_.clear();
}

Ref<IHL7MessageSet> THL7Monitor::GetMessageSet(int32_t index) {
  Ref<IInterface> guard = AutoLock(lock_);
  // An announced index can be out of date by the time a listener asks, after a purge or Clear, so
  // a bad index is answered rather than raised. The sign is tested first because -1 cast to size_t
  // would be huge.
  if (index < 0 || static_cast<size_t>(index) >= sets_.size()) return placeholder_;
  return sets_[static_cast<size_t>(index)];
}

// ---- The process's monitor ---------------------------------------------

Ref<IHL7Monitor> GetHL7Monitor() {
  // Never destroyed: transports may record while the process ends.
  static TNoDestructor<std::mutex> gLock;
  static TNoDestructor<Ref<IHL7Monitor>> gMonitor;
  static TNoDestructor<TebCreationLock> gCreation;
  {
    std::lock_guard<std::mutex> g(*gLock);
    if (*gMonitor) return *gMonitor;
  }
  std::lock_guard<TebCreationLock> creating(*gCreation);
  std::lock_guard<std::mutex> g(*gLock);
  // Tested again because another thread may have made the monitor between the first check and this
  // one. gCreation is taken before gLock; keep that order.
  if (!*gMonitor) *gMonitor = Ref<IHL7Monitor>(new THL7Monitor);
  return *gMonitor;
}
