#pragma once
// Object wrappers over the platform's critical sections and kernel objects
// (platform/kernel.h): events, semaphores, multi-handle waits, a lock held
// by an interface reference, a FIFO list with a free-node pool and a
// "not empty" event, and a thread that runs a handler object.
//
//   TMclCriticalSection section;
//   {
//     Ref<IInterface> lock = AutoLock(section);  // left when `lock` goes, also by an exception
//     ...
//   }
//
//   TMclQueue queue;
//   TMclEvent stop(true, false, "");
//   queue.Push(data);
//   if (queue.Pop(data, 1000, &stop)) ...  // false on time-out or when `stop` is set
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/core/ebobject.h"
#include "platform/interface.h"
#include "platform/kernel.h"
#include "platform/syncobjs.h"
#include "platform/sysutils.h"
#include "platform/thread.h"

class EWaitableException : public Exception {
 public:
  using Exception::Exception;
};

class ELinkedListError : public Exception {
 public:
  using Exception::Exception;
};

// Root of the synchronisation classes.
class TMclSyncClass : public TObject {
 public:
  TMclSyncClass() = default;
  TMclSyncClass(const TMclSyncClass&) = delete;
  TMclSyncClass& operator=(const TMclSyncClass&) = delete;
};

class TMclCriticalSection : public TMclSyncClass {
 public:
  // Re-entrant for the thread that holds it.
  void Enter() { section_.Enter(); }
  void Leave() { section_.Leave(); }
  TCriticalSection& Section() { return section_; }

 private:
  TCriticalSection section_;
};

class TMclWaitableObject : public TMclSyncClass {
 public:
  virtual THandle GetHandle() const = 0;
  // The platform error recorded when the object was made or opened.
  virtual uint32_t GetLastError() const = 0;
};

// Owns one kernel handle, closed with the object.
class TMclKernel : public TMclWaitableObject {
 public:
  ~TMclKernel() override;
  THandle GetHandle() const override { return handle_; }
  uint32_t GetLastError() const override { return lastError_; }
  // WaitForSingleObject's result: WAIT_OBJECT_0, WAIT_ABANDONED_0, WAIT_TIMEOUT or WAIT_FAILED.
  int32_t WaitFor(uint32_t milliseconds);
  // Raises EOSError for the recorded error unless it is 0 or
  // ERROR_ALREADY_EXISTS (a named object that was there already is fine).
  void CheckError() const;

 protected:
  // Takes the result of a platform create call: a failure records the last
  // error; a named object records it too (ERROR_ALREADY_EXISTS or 0); an
  // unnamed one records 0. Then CheckError.
  void TakeCreated(THandle handle, const std::string& name);
  // Takes the result of a platform open call: 0 on success, else the last error.
  void TakeOpened(THandle handle);

 private:
  THandle handle_ = INVALID_HANDLE_VALUE;
  uint32_t lastError_ = ERROR_INVALID_HANDLE;
};

// Security attributes, desired access and handle inheritance have no
// meaning for process-local objects: they are accepted and ignored.
struct TSecurityAttributes;

class TMclSemaphore : public TMclKernel {
 public:
  TMclSemaphore(int32_t initialCount, int32_t maximumCount, const std::string& name,
                const TSecurityAttributes* securityAttributes = nullptr);
  // Opens the semaphore of that name; EOSError when there is none.
  static std::unique_ptr<TMclSemaphore> CreateOpen(const std::string& name, uint32_t desiredAccess = 0,
                                                   bool inheritHandle = false);
  // Adds count; false when that would pass the maximum (nothing changes).
  bool Release(int32_t count = 1);
  // previousCount is set only on success.
  bool Release(int32_t count, int32_t& previousCount);
  // The count before the last successful Release; -1 before the first.
  int32_t LastPreviousCount() const { return count_.load(std::memory_order_relaxed); }

 private:
  TMclSemaphore() = default;
  // Written by every releasing thread; informational, so relaxed.
  std::atomic<int32_t> count_{-1};
};

class TMclEvent : public TMclKernel {
 public:
  TMclEvent(bool manualReset, bool initialState, const std::string& name,
            const TSecurityAttributes* securityAttributes = nullptr);
  // Opens the event of that name; EOSError when there is none.
  static std::unique_ptr<TMclEvent> CreateOpen(const std::string& name, uint32_t desiredAccess = 0,
                                               bool inheritHandle = false);
  bool SetEvent();
  bool ResetEvent();

 private:
  TMclEvent() = default;
};

// What a TMclAutoLock gives back when it goes.
enum TMclLockKind : uint8_t {
  lkCriticalSection = 0,
  lkMutex = 1,
  lkMutexHandle = 2,
  lkSemaphore = 3,
};

// A held lock; releasing the last reference gives it back.
class TMclAutoLock : public TebInterfacedObject {
 public:
  // Waits without limit on the object and holds it: a semaphore is counted
  // back with one release, anything else is released as a mutex.
  explicit TMclAutoLock(TMclWaitableObject& object);
  explicit TMclAutoLock(TCriticalSection& section);
  explicit TMclAutoLock(TMclCriticalSection& section);
  // Takes over a lock the caller already holds: a critical section
  // (TCriticalSection*), a mutex handle or a TMclSemaphore* by kind. Any
  // other kind raises EWaitableException "Unknown locking Primitive" and
  // takes nothing.
  TMclAutoLock(uint8_t kind, THandle handle, void* lockObject);
  ~TMclAutoLock() override;

  uint8_t Kind() const { return kind_; }

 private:
  uint8_t kind_;
  THandle handle_ = 0;
  void* lockObject_ = nullptr;
};

// Enters the section; the answer's last release leaves it.
[[nodiscard]] Ref<IInterface> AutoLock(TMclCriticalSection& section);
[[nodiscard]] Ref<IInterface> AutoLockSection(TCriticalSection& section);

// One multi-object wait on the object (index 0) and the event (index 1).
int32_t WaitForObjectOrEvent(const TMclWaitableObject& object, const TMclWaitableObject& event, bool waitAll,
                             uint32_t milliseconds);

// Kinds of a wait result.
enum TMclWaitResultKind : uint8_t {
  wrkSignalled = 0,
  wrkTimedOut = 1,
  wrkAbandoned = 2,
  wrkFailed = 3,
  wrkNothing = 4,
};

// A multi-object result for count handles: 0 .. count-1 signalled,
// WAIT_TIMEOUT timed out, WAIT_ABANDONED_0 .. +count-1 abandoned, else failed.
TMclWaitResultKind WaitResultOf(int32_t result, size_t count);

class TMclWaitableCollection;

// An object a collection may own; told of every wait that ended signalled.
class TMclCollectionOwned : public TMclSyncClass {
 public:
  virtual void Signalled(TMclWaitableCollection& collection, int32_t result) = 0;
};

// Up to MAXIMUM_WAIT_OBJECTS handles waited on together. The handles stay
// their owners'; the collection closes none.
class TMclWaitableCollection : public TMclSyncClass {
 public:
  TMclWaitableCollection() = default;
  // Copies the count and the handles (not the last result nor the owned object).
  void Assign(const TMclWaitableCollection& other);

  // false when the collection is full (nothing changes).
  bool Add(THandle handle);
  bool AddObject(const TMclWaitableObject& object) { return Add(object.GetHandle()); }
  bool AddThread(const TThread& thread) { return Add(thread.Handle()); }
  size_t Count() const { return count_; }
  THandle Handle(size_t index) const;

  // WaitForMultipleObjects over the held handles, kept as LastResult; -1
  // without a wait when the collection is empty.
  int32_t WaitFor(bool waitAll, uint32_t milliseconds);
  int32_t LastResult() const { return lastResult_; }
  // wrkNothing when the collection is empty or has not waited yet; a result
  // that fits none of the kinds for the present count raises
  // EWaitableException.
  TMclWaitResultKind WaitResultKind() const;

  void SetOwnedObject(std::unique_ptr<TMclCollectionOwned> owned) { owned_ = std::move(owned); }
  TMclCollectionOwned* OwnedObject() const { return owned_.get(); }

 private:
  size_t count_ = 0;
  THandle handles_[MAXIMUM_WAIT_OBJECTS] = {};
  int32_t lastResult_ = -2;
  std::unique_ptr<TMclCollectionOwned> owned_;
};

// The list's value: a pointer or a number the caller gives meaning to.
using TMclData = uintptr_t;

class TMclLinkedListBaseNode {
 public:
  TMclLinkedListBaseNode() = default;
  virtual ~TMclLinkedListBaseNode() = default;
  TMclLinkedListBaseNode(const TMclLinkedListBaseNode&) = delete;
  TMclLinkedListBaseNode& operator=(const TMclLinkedListBaseNode&) = delete;
  virtual TMclData GetData() const = 0;
  virtual void SetData(TMclData data) = 0;

  TMclLinkedListBaseNode* next = nullptr;
  TMclLinkedListBaseNode* previous = nullptr;
};

class TMclDataNode : public TMclLinkedListBaseNode {
 public:
  TMclData GetData() const override { return data_; }
  void SetData(TMclData data) override { data_ = data; }

 private:
  TMclData data_ = 0;
};

// Marks both ends of a ring; it carries no data.
class TMclSentinalNode : public TMclLinkedListBaseNode {
 public:
  TMclSentinalNode() { next = previous = this; }
  TMclData GetData() const override;
  void SetData(TMclData data) override;
};

// A FIFO for any number of producers and consumers. Taken nodes go to a
// free list and carry later items. The "not empty" event is set while the
// list holds items, so consumers wait without polling.
class TMclLinkedList : public TMclSyncClass {
 public:
  // Answers whether an item matches; context is the caller's.
  using TMatch = std::function<bool(void* context, TMclData value, TMclData itemData)>;

  TMclLinkedList();
  ~TMclLinkedList() override;

  // false only when the item could not be stored (the error is logged).
  bool PutOnTailOfList(TMclData data);
  // Waits up to milliseconds (INFINITE: no limit) for an item; false on
  // time-out and when the stop object ends the wait first (it is waited on
  // before the list, so it wins over queued items). A consumer that wakes
  // for an item another one took waits again for the rest of its time.
  bool GetFromHead(TMclData& data, uint32_t milliseconds, const TMclWaitableObject* stopObject = nullptr);
  // Takes the first item that match accepts; does not wait.
  bool RemoveMatching(TMclData value, TMclData& data, const TMatch& match, void* context);
  size_t Count() const { return count_.load(std::memory_order_relaxed); }
  // Drops every item (and the free nodes).
  void Clear();
  // Nodes kept for reuse.
  size_t FreeCount();

 private:
  // Takes the first item under the lock; on an empty list resets the event.
  bool TakeHead(TMclData& data);
  TMclLinkedListBaseNode* TakeNode();
  void Unlink(TMclLinkedListBaseNode* node);
  void Release(TMclLinkedListBaseNode* node);

  TMclSentinalNode head_;
  TMclSentinalNode free_;
  TCriticalSection lock_;
  TMclEvent notEmpty_;
  std::atomic<size_t> count_{0};
};

class TMclQueue : public TMclSyncClass {
 public:
  bool Push(TMclData data) { return list_.PutOnTailOfList(data); }
  bool Pop(TMclData& data, uint32_t milliseconds, const TMclWaitableObject* stopObject = nullptr) {
    return list_.GetFromHead(data, milliseconds, stopObject);
  }
  size_t Count() const { return list_.Count(); }
  TMclLinkedList& List() { return list_; }

 private:
  TMclLinkedList list_;
};

// A job run on a thread: the thread passes itself, so the job can watch
// thread.Terminated().
struct IMclThreadHandler : IInterface {
  static constexpr TGUID IID = MakeGUID("{84D087B2-437E-49AA-9817-601A15C4ECA6}");
  using Parent = IInterface;
  virtual void Execute(TThread& thread) = 0;
  virtual std::string GetClassName() = 0;
};

class TMclThreadHandler : public Implements<TebInterfacedObject, IMclThreadHandler> {
 public:
  std::string GetClassName() override { return ClassName(); }
};

// Runs its handler's Execute once on its own thread. An exception that
// escapes the handler is logged as "TMclThread.Execute" and ends the
// thread quietly.
class TMclThread : public TThread {
 public:
  TMclThread(Ref<IMclThreadHandler> handler, bool createSuspended);
  ~TMclThread() override;
  IMclThreadHandler* Handler() const { return handler_.get(); }
  // Gives a thread made without a handler its handler; before Start only.
  void SetHandler(Ref<IMclThreadHandler> handler);

 protected:
  void Execute() final;

 private:
  Ref<IMclThreadHandler> handler_;
};
