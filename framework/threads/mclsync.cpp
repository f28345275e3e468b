/*
 * Wraps kernel handles in owning objects and builds scoped locks, multi-handle waits, a blocking
 * FIFO and a handler-running thread on them. The FIFO keeps its nodes under a critical section and
 * wakes consumers through an event that changes only while that section is held. Consumers wait
 * without the section and then try to take an item under it, so waking is a hint and not a
 * promise. Errors that must not leave a producer or a thread body go to LogCaughtException.
 */
#include "framework/threads/mclsync.h"

#include <cassert>
#include <chrono>
#include <mutex>

#include "framework/threads/logcaught.h"
#include "platform/process.h"

// ---- Kernel objects -----------------------------------------------------

TMclKernel::~TMclKernel() {
  // Also runs when TakeCreated or TakeOpened raises inside a derived constructor; the handle is
  // then still INVALID_HANDLE_VALUE if nothing was created.
  if (handle_ != INVALID_HANDLE_VALUE && handle_ != 0) CloseHandle(handle_);
}

int32_t TMclKernel::WaitFor(uint32_t milliseconds) { return WaitForSingleObject(handle_, milliseconds); }

void TMclKernel::CheckError() const {
  if (lastError_ != ERROR_SUCCESS && lastError_ != ERROR_ALREADY_EXISTS) RaiseLastOSError(lastError_);
}

void TMclKernel::TakeCreated(THandle handle, const std::string& name) {
  if (handle == 0) {
    lastError_ = ::GetLastError();
  } else {
    handle_ = handle;
    // Must be read before any other platform call can overwrite it. An unnamed object skips it,
    // because a value left by some earlier call would look like a failure.
    lastError_ = name.empty() ? ERROR_SUCCESS : ::GetLastError();
  }
  CheckError();
}

void TMclKernel::TakeOpened(THandle handle) {
  if (handle == 0) {
    lastError_ = ::GetLastError();
  } else {
    handle_ = handle;
    lastError_ = ERROR_SUCCESS;
  }
  CheckError();
}

TMclSemaphore::TMclSemaphore(int32_t initialCount, int32_t maximumCount, const std::string& name,
                             const TSecurityAttributes*) {
  TakeCreated(CreateSemaphore(initialCount, maximumCount, name), name);
}

std::unique_ptr<TMclSemaphore> TMclSemaphore::CreateOpen(const std::string& name, uint32_t, bool) {
  // Owned from the start, so the object is freed when TakeOpened raises.
  std::unique_ptr<TMclSemaphore> s(new TMclSemaphore);
  s->TakeOpened(OpenSemaphore(name));
  return s;
}

bool TMclSemaphore::Release(int32_t count) {
  int32_t previous = 0;
  return Release(count, previous);
}

bool TMclSemaphore::Release(int32_t count, int32_t& previousCount) {
  int32_t previous = 0;
  // With maximum 3 and count 1, Release(2) succeeds and records 1; a further Release(1) is refused
  // and the recorded 1 stays.
  if (!ReleaseSemaphore(GetHandle(), count, &previous)) return false;
  count_.store(previous, std::memory_order_relaxed);
  previousCount = previous;
  return true;
}

TMclEvent::TMclEvent(bool manualReset, bool initialState, const std::string& name, const TSecurityAttributes*) {
  TakeCreated(CreateEvent(manualReset, initialState, name), name);
}

std::unique_ptr<TMclEvent> TMclEvent::CreateOpen(const std::string& name, uint32_t, bool) {
  std::unique_ptr<TMclEvent> e(new TMclEvent);
  e->TakeOpened(OpenEvent(name));
  return e;
}

bool TMclEvent::SetEvent() { return ::SetEvent(GetHandle()); }

bool TMclEvent::ResetEvent() { return ::ResetEvent(GetHandle()); }

// ---- Scoped locks -------------------------------------------------------

TMclAutoLock::TMclAutoLock(TMclWaitableObject& object)
    : kind_(dynamic_cast<TMclSemaphore*>(&object) ? lkSemaphore : lkMutex), handle_(object.GetHandle()) {
  // A semaphore taken here would never be counted back by a mutex release.
  if (kind_ == lkSemaphore) lockObject_ = &object;
  // The object must outlive this lock: the destructor releases through its handle or, for a
  // semaphore, calls the object itself.
  WaitForSingleObject(handle_, INFINITE);
}

TMclAutoLock::TMclAutoLock(TCriticalSection& section) : kind_(lkCriticalSection), lockObject_(&section) {
  section.Enter();
}

TMclAutoLock::TMclAutoLock(TMclCriticalSection& section) : TMclAutoLock(section.Section()) {}

// When this raises, the destructor does not run, so the caller still holds the lock and has to
// release it.
TMclAutoLock::TMclAutoLock(uint8_t kind, THandle handle, void* lockObject)
    : kind_(kind), handle_(handle), lockObject_(lockObject) {
  // Refused here rather than at release: a destructor must not raise.
  if (kind > lkSemaphore) throw EWaitableException("Unknown locking Primitive");
}

// Critical sections and mutexes belong to the thread that took them, so the last reference has to
// go on that thread.
TMclAutoLock::~TMclAutoLock() {
  switch (kind_) {
    case lkCriticalSection:
      static_cast<TCriticalSection*>(lockObject_)->Leave();
      break;
    case lkMutex:
    case lkMutexHandle:
      ReleaseMutex(handle_);
      break;
    case lkSemaphore:
      static_cast<TMclSemaphore*>(lockObject_)->Release(1);
      break;
  }
}

Ref<IInterface> AutoLock(TMclCriticalSection& section) {
  // Keep the answer in a named variable; a temporary would leave the section at the end of its
  // statement.
  return Ref<IInterface>(static_cast<IebObjectIdentity*>(new TMclAutoLock(section)));
}

Ref<IInterface> AutoLockSection(TCriticalSection& section) {
  return Ref<IInterface>(static_cast<IebObjectIdentity*>(new TMclAutoLock(section)));
}

// ---- Multi-object waits -------------------------------------------------

int32_t WaitForObjectOrEvent(const TMclWaitableObject& object, const TMclWaitableObject& event, bool waitAll,
                             uint32_t milliseconds) {
  // The order sets the priority: when both are signalled and waitAll is false, the lower index is
  // reported. GetFromHead passes its stop object first for this reason.
  const THandle handles[2] = {object.GetHandle(), event.GetHandle()};
  return WaitForMultipleObjects(2, handles, waitAll, milliseconds);
}

TMclWaitResultKind WaitResultOf(int32_t result, size_t count) {
  // With count 3, result 2 is signalled and 3 is failed; WAIT_ABANDONED_0 + 2 is abandoned and
  // WAIT_ABANDONED_0 + 3 is failed.
  const int64_t r = result;
  const int64_t n = static_cast<int64_t>(count);
  // WAIT_FAILED (-1) lies below every count: test the lower bound too.
  if (r >= WAIT_OBJECT_0 && r < WAIT_OBJECT_0 + n) return wrkSignalled;
  if (r == WAIT_TIMEOUT) return wrkTimedOut;
  if (r >= WAIT_ABANDONED_0 && r < WAIT_ABANDONED_0 + n) return wrkAbandoned;
  return wrkFailed;
}

void TMclWaitableCollection::Assign(const TMclWaitableCollection& other) {
  count_ = other.count_;
  std::copy(other.handles_, other.handles_ + other.count_, handles_);
}

bool TMclWaitableCollection::Add(THandle handle) {
  if (count_ == MAXIMUM_WAIT_OBJECTS) return false;
  handles_[count_++] = handle;
  return true;
}

THandle TMclWaitableCollection::Handle(size_t index) const {
  assert(index < count_);
  return handles_[index];
}

int32_t TMclWaitableCollection::WaitFor(bool waitAll, uint32_t milliseconds) {
  // LastResult keeps its earlier value here.
  if (count_ == 0) return WAIT_FAILED;
  lastResult_ = WaitForMultipleObjects(count_, handles_, waitAll, milliseconds);
  // Called on the waiting thread, after the result is stored. If Signalled waits on this
  // collection again, the caller gets the later result, since the member is read again below.
  if (owned_ && WaitResultOf(lastResult_, count_) == wrkSignalled) owned_->Signalled(*this, lastResult_);
  return lastResult_;
}

TMclWaitResultKind TMclWaitableCollection::WaitResultKind() const {
  // -2 is the initial value of lastResult_ and stands for "no wait yet".
  if (count_ == 0 || lastResult_ == -2) return wrkNothing;
  const int64_t r = lastResult_;
  const int64_t n = static_cast<int64_t>(count_);
  if (r >= WAIT_OBJECT_0 && r < n) return wrkSignalled;
  if (r == WAIT_TIMEOUT) return wrkTimedOut;
  if (r == WAIT_FAILED) return wrkFailed;
  if (r >= WAIT_ABANDONED_0 && r < WAIT_ABANDONED_0 + n) return wrkAbandoned;
  // Reached, for example, when a wait on three handles gave 2 and Assign then copied in a
  // collection of two.
  throw EWaitableException("Invalid Call to Collection WaitResult - no waits have occurred");
}

// ---- The linked list ----------------------------------------------------

TMclData TMclSentinalNode::GetData() const { throw ELinkedListError("Should not happen on sentinal node"); }

void TMclSentinalNode::SetData(TMclData) { throw ELinkedListError("Should not happen on sentinal node"); }

// Manual reset, because one set event must wake consumers for as long as items remain; it starts
// clear, like the empty list.
TMclLinkedList::TMclLinkedList() : notEmpty_(true, false, "") {}

TMclLinkedList::~TMclLinkedList() { Clear(); }

void TMclLinkedList::Unlink(TMclLinkedListBaseNode* node) {
  // The sentinel closes the ring, so the first and last nodes have neighbours too and no null
  // tests are needed.
  node->previous->next = node->next;
  node->next->previous = node->previous;
  node->next = node->previous = nullptr;
}

// Caller holds the lock.
TMclLinkedListBaseNode* TMclLinkedList::TakeNode() {
  // An allocation failure raises before the list has changed, so PutOnTailOfList can answer false
  // with the list intact.
  if (free_.next == &free_) return new TMclDataNode;
  TMclLinkedListBaseNode* node = free_.next;
  Unlink(node);
  return node;
}

// Caller holds the lock; the node is already unlinked.
void TMclLinkedList::Release(TMclLinkedListBaseNode* node) {
  // Clears the old value so that no stale pointer stays in a spare node. Spare nodes are deleted
  // only by Clear, so their number follows the longest the list has been.
  node->SetData(0);
  node->next = free_.next;
  node->previous = &free_;
  free_.next->previous = node;
  free_.next = node;
}

bool TMclLinkedList::PutOnTailOfList(TMclData data) {
  try {
    std::lock_guard<TCriticalSection> guard(lock_);
    TMclLinkedListBaseNode* node = TakeNode();
    node->SetData(data);
    // Read before linking; afterwards head_.next is the new node.
    const bool wasEmpty = head_.next == &head_;
    node->next = &head_;
    node->previous = head_.previous;
    head_.previous->next = node;
    head_.previous = node;
    // The event is set exactly while the list holds items (both change
    // under the lock), so only the first item needs the kernel call.
    count_.fetch_add(1, std::memory_order_relaxed);
    if (wasEmpty) notEmpty_.SetEvent();
    return true;
  } catch (const std::exception& e) {
    // The guard has already been released here, so logging does not hold up other users of the
    // list.
    LogCaughtException(e, "TMclLinkedList.PutonTailofList");
    return false;
  }
}

bool TMclLinkedList::TakeHead(TMclData& data) {
  std::lock_guard<TCriticalSection> guard(lock_);
  if (head_.next == &head_) return false;  // and the event is not set
  TMclLinkedListBaseNode* node = head_.next;
  Unlink(node);
  data = node->GetData();
  // Only after the value is copied out, since Release zeroes the node.
  Release(node);
  count_.fetch_sub(1, std::memory_order_relaxed);
  if (head_.next == &head_) notEmpty_.ResetEvent();
  return true;
}

bool TMclLinkedList::GetFromHead(TMclData& data, uint32_t milliseconds, const TMclWaitableObject* stopObject) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  uint32_t wait = milliseconds;
  for (;;) {
    if (!stopObject && TakeHead(data)) return true;  // no wait for an item that is there
    if (stopObject) {
      // Index 1 is the list's event. The stop object, a time-out and a failed wait all end the
      // call without an item.
      if (WaitForObjectOrEvent(*stopObject, notEmpty_, false, wait) != WAIT_OBJECT_0 + 1) return false;
    } else if (notEmpty_.WaitFor(wait) != WAIT_OBJECT_0) {
      return false;
    }
    if (TakeHead(data)) return true;  // else another consumer took the item this one woke for
    if (milliseconds != INFINITE) {
      // Rounded up so that a remainder below one millisecond still waits. Of 1000 ms, waking in
      // vain after 300.4 leaves 699.6, so the next wait is 700.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      wait = static_cast<uint32_t>(left);
    }
  }
}

bool TMclLinkedList::RemoveMatching(TMclData value, TMclData& data, const TMatch& match, void* context) {
  std::lock_guard<TCriticalSection> guard(lock_);
  for (TMclLinkedListBaseNode* node = head_.next; node != &head_; node = node->next) {
    // match runs with the lock held and must not change this list: the lock is re-entrant and
    // would not stop it, yet the walk still needs this node's links.
    if (!match(context, value, node->GetData())) continue;
    data = node->GetData();
    Unlink(node);
    Release(node);
    // fetch_sub answers the count before the subtraction, so 1 means the last item has just gone.
    if (count_.fetch_sub(1, std::memory_order_relaxed) == 1) notEmpty_.ResetEvent();
    return true;
  }
  return false;
}

void TMclLinkedList::Clear() {
  std::lock_guard<TCriticalSection> guard(lock_);
  // Deletes nodes only; whatever the values point to remains the caller's to free beforehand.
  for (TMclSentinalNode* ring : {&head_, &free_}) {
    TMclLinkedListBaseNode* node = ring->next;
    while (node != ring) {
      TMclLinkedListBaseNode* next = node->next;
      delete node;
      node = next;
    }
    ring->next = ring->previous = ring;
  }
  // The items are gone: a count or a set event left behind would send
  // consumers after nothing.
  count_.store(0, std::memory_order_relaxed);
  notEmpty_.ResetEvent();
}

size_t TMclLinkedList::FreeCount() {
  std::lock_guard<TCriticalSection> guard(lock_);
  size_t n = 0;
  for (TMclLinkedListBaseNode* node = free_.next; node != &free_; node = node->next) ++n;
  return n;
}

// ---- The handler thread -------------------------------------------------

TMclThread::TMclThread(Ref<IMclThreadHandler> handler, bool createSuspended) : handler_(std::move(handler)) {
  // The handler is already in place, so the new thread finds it.
  if (!createSuspended) Start();
}

TMclThread::~TMclThread() {
  // The handler and the termination handler must outlive the running body.
  if (!FreeOnTerminate() && ThreadID() != 0 && ThreadID() != GetCurrentThreadId()) {
    // Only asks the body to end: a handler that does not watch Terminated() keeps the destructor
    // waiting until it returns. A thread destroying itself is excluded above, as it would wait for
    // its own end.
    Terminate();
    WaitFor();
  }
  OnTerminate = nullptr;
  handler_.reset();
}

void TMclThread::SetHandler(Ref<IMclThreadHandler> handler) {
  // The running thread reads handler_ without a lock, so a later change would race with it.
  assert(ThreadID() == 0 && "the handler is set before the thread starts");
  handler_ = std::move(handler);
}

void TMclThread::Execute() {
  try {
    // Without a handler the thread ends at once. The reference is kept after the run, until the
    // destructor drops it.
    if (handler_) handler_->Execute(*this);
  } catch (const std::exception& e) {
    LogCaughtException(e, "TMclThread.Execute");
  }
}
