#pragma once
// Containers that several threads share: a FIFO queue, a double-ended queue,
// a priority queue and doubly linked lists with iterators, holding raw
// pointers, objects or interfaces. Each has its own lock and a "not empty"
// signal; takes wait for an element and a stop event can cancel them. Made
// by the structure factory and handed out as interfaces.
//
//   Ref<IInterfacedQueue> queue = NewStructureFactory()->NewInterfacedQueue();
//   queue->Append(item);                        // the queue adds a reference
//   Ref<IInterface> got;
//   if (queue->Pop(got, 1000, &stop)) ...        // the queue's reference passes to `got`
//
// Element kinds: 0 raw pointers (a data owner frees them with its dispose
// procedure), 1 objects (a data owner deletes them), 2 interfaces (always
// owned: released when discarded). An iterator holds its list's lock from
// GetIterator to Finish: other threads wait on the list meanwhile.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <set>

#include "framework/core/ebobject.h"
#include "framework/threads/mclsync.h"
#include "platform/interface.h"
#include "platform/sysutils.h"

class EQueueError : public Exception {
 public:
  using Exception::Exception;
};

class EIteratorError : public Exception {
 public:
  using Exception::Exception;
};

// Misuse of a container's order: an unsorted insertion into a sorted list
// and the reverse, an insertion past either end of an iteration.
class EEZAssertionError : public Exception {
 public:
  using Exception::Exception;
};

enum TDataKind : uint8_t { dkPointer = 0, dkObject = 1, dkInterface = 2 };

// Frees a raw element the container discards.
using TDisposeProc = std::function<void(void*)>;
// <0, 0, >0 as a orders before, with or after b.
using TCompareProc = std::function<int(void* a, void* b)>;
using TObjectCompare = std::function<int(TObject* a, TObject* b)>;
using TInterfaceCompare = std::function<int(IInterface* a, IInterface* b)>;
// The element a copied container stores for an element of the source.
using TDuplicateProc = std::function<void*(void* element)>;

// The plain containers under the thread-safe ones.
template <class Sequence>
class TPack : public TObject {
 public:
  Sequence items;
};
using TQueuePack = TPack<std::deque<void*>>;
using TListPack = TPack<std::list<void*>>;

// In every interface below a time-out is in milliseconds (-1: no limit) and
// a take answers false on time-out, on a failed wait and when the stop
// event is set (it is looked at first, so it wins over queued elements).

struct IThreadSafeContainer : IInterface {
  static constexpr TGUID IID = MakeGUID("{01B9B482-2BE0-4431-B26D-4085F3B65B50}");
  using Parent = IInterface;
  // The TPack underneath; touch it only under the container's own rules.
  virtual TObject* GetContainer() = 0;
};

struct IInterfacedQueue : IInterface {
  static constexpr TGUID IID = MakeGUID("{B7976418-080A-48C2-A960-128E64E61B92}");
  using Parent = IInterface;
  virtual void Clear() = 0;
  virtual bool IsEmpty() = 0;
  // A further reference to the oldest element, which stays.
  virtual bool Peek(Ref<IInterface>& item, int32_t timeout = -1, TMclEvent* stop = nullptr) = 0;
  // The oldest element with the queue's reference.
  virtual bool Pop(Ref<IInterface>& item, int32_t timeout = -1, TMclEvent* stop = nullptr) = 0;
  // false for nil (nothing is added).
  virtual bool Append(IInterface* item) = 0;
  virtual size_t Count() = 0;
};

struct IPointerQueue : IInterface {
  static constexpr TGUID IID = MakeGUID("{460B2823-5E1F-4E7E-9194-1D5C462E73B0}");
  using Parent = IInterface;
  virtual void Clear() = 0;
  virtual bool IsEmpty() = 0;
  virtual bool Peek(void*& item, int32_t timeout = -1, TMclEvent* stop = nullptr) = 0;
  virtual bool Pop(void*& item, int32_t timeout = -1, TMclEvent* stop = nullptr) = 0;
  virtual bool Append(void* item) = 0;
  virtual size_t Count() = 0;
};

struct IInterfacedDeque : IInterface {
  static constexpr TGUID IID = MakeGUID("{CE3D445C-7D15-4F05-9A26-241A6B89E161}");
  using Parent = IInterface;
  virtual void Clear() = 0;
  virtual bool IsEmpty() = 0;
  virtual bool Peek(Ref<IInterface>& item, int32_t timeout = -1, TMclEvent* stop = nullptr) = 0;
  virtual bool Pop(Ref<IInterface>& item, int32_t timeout = -1, TMclEvent* stop = nullptr) = 0;
  virtual bool Append(IInterface* item) = 0;
  virtual size_t Count() = 0;
  // At the front: the next Peek or Pop answers it. Nil is stored as nil.
  virtual void Push(IInterface* item) = 0;
};

struct IPointerDeque : IInterface {
  static constexpr TGUID IID = MakeGUID("{E9F009E8-79F7-40B7-94EB-39957C5EA8AF}");
  using Parent = IInterface;
  virtual void Clear() = 0;
  virtual bool IsEmpty() = 0;
  virtual bool Peek(void*& item, int32_t timeout = -1, TMclEvent* stop = nullptr) = 0;
  virtual bool Pop(void*& item, int32_t timeout = -1, TMclEvent* stop = nullptr) = 0;
  virtual bool Append(void* item) = 0;
  virtual void Push(void* item) = 0;
  virtual size_t Count() = 0;
};

struct IPointerIterator : IInterface {
  static constexpr TGUID IID = MakeGUID("{C66AFBC4-81C8-4C17-B5A9-6229D7B64165}");
  using Parent = IInterface;
  // nullptr at the end.
  virtual void* Current() = 0;
  virtual void First() = 0;
  // Whether the iteration has passed its end (also for an empty list).
  virtual bool Eof() = 0;
  // One element on; answers Eof().
  virtual bool Next() = 0;
  // Removes (and disposes) the element and moves on; EIteratorError
  // "No Item Selected" at the end.
  virtual void DeleteCurrent() = 0;
  // Next to the position in the iteration's direction (after = further on).
  virtual void InsertAfter(void* item) = 0;
  virtual void InsertBefore(void* item) = 0;
  // Gives the list's lock back; every later call raises EIteratorError
  // "Data No Longer Exists".
  virtual void Finish() = 0;
};

struct IObjectIterator : IInterface {
  static constexpr TGUID IID = MakeGUID("{599FFA01-D28F-4F4A-841E-7649E0C91798}");
  using Parent = IInterface;
  virtual TObject* Current() = 0;
  virtual void DeleteCurrent() = 0;
  virtual void First() = 0;
  virtual void InsertAfter(TObject* item) = 0;
  virtual void InsertBefore(TObject* item) = 0;
  virtual bool Eof() = 0;
  virtual bool Next() = 0;
  virtual void Finish() = 0;
};

struct IInterfacedIterator : IInterface {
  static constexpr TGUID IID = MakeGUID("{291D0528-B128-4982-BB9B-F636792AACF7}");
  using Parent = IInterface;
  // A new reference; empty at the end.
  virtual Ref<IInterface> Current() = 0;
  virtual void DeleteCurrent() = 0;
  virtual void First() = 0;
  virtual void InsertAfter(IInterface* item) = 0;
  virtual void InsertBefore(IInterface* item) = 0;
  virtual bool Eof() = 0;
  virtual bool Next() = 0;
  virtual void Finish() = 0;
};

// Lists. Append and Prepend raise EEZAssertionError on a sorted list,
// InsertSorted on an unsorted one. Remove does not wait: it answers (and
// takes out, without disposing) the first element that compares equal to
// the key (the same pointer when the list has no compare procedure).

struct IPointerList : IInterface {
  static constexpr TGUID IID = MakeGUID("{D19AF48C-1C56-4BBF-B41C-1EEE622AD788}");
  using Parent = IInterface;
  virtual size_t Count() = 0;
  virtual void Clear() = 0;
  virtual void InsertSorted(void* item) = 0;
  virtual bool IsEmpty() = 0;
  virtual Ref<IPointerIterator> GetIterator(bool backwards = false) = 0;
  virtual bool Peek(void*& item, int32_t timeout = -1, TMclEvent* stop = nullptr) = 0;
  virtual bool Pop(void*& item, int32_t timeout = -1, TMclEvent* stop = nullptr) = 0;
  virtual bool Prepend(void* item) = 0;
  virtual bool Append(void* item) = 0;
  virtual bool Remove(void* key, void*& item) = 0;
};

struct ISortedPointerList : IInterface {
  static constexpr TGUID IID = MakeGUID("{9FA04478-552C-49AA-98D4-D772B81EDCB2}");
  using Parent = IInterface;
  virtual size_t Count() = 0;
  virtual void Clear() = 0;
  virtual void InsertSorted(void* item) = 0;
  virtual bool IsEmpty() = 0;
  virtual Ref<IPointerIterator> GetIterator(bool backwards = false) = 0;
  virtual bool Peek(void*& item, int32_t timeout = -1, TMclEvent* stop = nullptr) = 0;
  virtual bool Pop(void*& item, int32_t timeout = -1, TMclEvent* stop = nullptr) = 0;
  virtual bool Remove(void* key, void*& item) = 0;
};

struct IObjectList : IInterface {
  static constexpr TGUID IID = MakeGUID("{154F2C52-CA5F-4097-9D39-2EFB84DB522B}");
  using Parent = IInterface;
  virtual size_t Count() = 0;
  virtual void Clear() = 0;
  virtual bool IsEmpty() = 0;
  virtual bool Peek(TObject*& item, int32_t timeout = -1, TMclEvent* stop = nullptr) = 0;
  virtual bool Pop(TObject*& item, int32_t timeout = -1, TMclEvent* stop = nullptr) = 0;
  virtual bool Prepend(TObject* item) = 0;
  virtual bool Append(TObject* item) = 0;
  virtual bool Remove(TObject* key, TObject*& item) = 0;
  virtual Ref<IObjectIterator> GetIterator(bool backwards = false) = 0;
};

struct ISortedObjectList : IInterface {
  static constexpr TGUID IID = MakeGUID("{F38947BD-6DB7-4E2F-90D9-DC32E84D270C}");
  using Parent = IInterface;
  virtual size_t Count() = 0;
  virtual void Clear() = 0;
  virtual bool IsEmpty() = 0;
  virtual Ref<IObjectIterator> GetIterator(bool backwards = false) = 0;
  virtual bool Peek(TObject*& item, int32_t timeout = -1, TMclEvent* stop = nullptr) = 0;
  virtual bool Pop(TObject*& item, int32_t timeout = -1, TMclEvent* stop = nullptr) = 0;
  virtual bool Remove(TObject* key, TObject*& item) = 0;
  virtual void InsertSorted(TObject* item) = 0;
};

struct IInterfacedList : IInterface {
  static constexpr TGUID IID = MakeGUID("{C3826455-DED2-4867-90AB-0A4A72A7AC5E}");
  using Parent = IInterface;
  virtual size_t Count() = 0;
  virtual void Clear() = 0;
  virtual bool IsEmpty() = 0;
  virtual Ref<IInterfacedIterator> GetIterator(bool backwards = false) = 0;
  virtual bool Peek(Ref<IInterface>& item, int32_t timeout = -1, TMclEvent* stop = nullptr) = 0;
  virtual bool Pop(Ref<IInterface>& item, int32_t timeout = -1, TMclEvent* stop = nullptr) = 0;
  // false for nil.
  virtual bool Prepend(IInterface* item) = 0;
  virtual bool Append(IInterface* item) = 0;
  // The found element's reference passes to item.
  virtual bool Remove(IInterface* key, Ref<IInterface>& item) = 0;
};

struct ISortedInterfacedList : IInterface {
  static constexpr TGUID IID = MakeGUID("{1F9E87E6-806C-4653-A64B-461FD76F4424}");
  using Parent = IInterface;
  virtual size_t Count() = 0;
  virtual void Clear() = 0;
  virtual bool IsEmpty() = 0;
  virtual Ref<IInterfacedIterator> GetIterator(bool backwards = false) = 0;
  virtual bool Peek(Ref<IInterface>& item, int32_t timeout = -1, TMclEvent* stop = nullptr) = 0;
  virtual bool Pop(Ref<IInterface>& item, int32_t timeout = -1, TMclEvent* stop = nullptr) = 0;
  virtual bool Remove(IInterface* key, Ref<IInterface>& item) = 0;
  virtual void InsertSorted(IInterface* item) = 0;
};

struct IStructureFactory : IInterface {
  static constexpr TGUID IID = MakeGUID("{5931FFB8-B3C5-440B-90C2-7BA01382BE0A}");
  using Parent = IInterface;
  // A data owner must give a dispose procedure (ELinkedListError).
  virtual Ref<IPointerList> NewPointerList(bool owner, TDisposeProc dispose) = 0;
  virtual Ref<IObjectList> NewObjectList(bool owner) = 0;
  virtual Ref<IInterfacedList> NewInterfacedList() = 0;
  // Sorted lists need a compare procedure (EEZAssertionError); elements
  // that compare equal stay in the order they were inserted.
  virtual Ref<ISortedPointerList> NewSortedPointerList(TCompareProc compare, bool owner, TDisposeProc dispose) = 0;
  virtual Ref<ISortedInterfacedList> NewSortedInterfacedList(TInterfaceCompare compare) = 0;
  virtual Ref<ISortedObjectList> NewSortedObjectList(TObjectCompare compare, bool owner) = 0;
  // A data owner must give a dispose procedure (EQueueError).
  virtual Ref<IPointerQueue> NewPointerQueue(bool owner, TDisposeProc dispose) = 0;
  // Without a compare procedure elements come out in the order they went in.
  virtual Ref<IPointerQueue> NewPriorityQueue(bool owner, TDisposeProc dispose) = 0;
  virtual Ref<IInterfacedDeque> NewInterfacedDeque() = 0;
  virtual Ref<IInterfacedQueue> NewInterfacedQueue() = 0;
};

[[nodiscard]] Ref<IStructureFactory> NewStructureFactory();

// ---- The classes behind the interfaces ----------------------------------

// Lock, not-empty signal, element kind and ownership. Every operation but
// Count takes the lock; waits happen outside it.
class TThreadSafeContainer : public Implements<TebInterfacedObject, IThreadSafeContainer> {
 public:
  // kind outside TDataKind raises Exception "Unknown Data type".
  TThreadSafeContainer(int kind, bool owner, TDisposeProc dispose);
  ~TThreadSafeContainer() override;

  TDataKind Kind() const { return kind_; }
  bool DataOwner() const { return owner_; }

 protected:
  void DoClear();
  bool DoIsEmpty();
  size_t DoCount() const { return count_.load(std::memory_order_relaxed); }
  // The waiting take; remove false: the element stays (Peek). The
  // element comes out raw: the caller turns it into its own form.
  bool DoTake(bool remove, void*& item, int32_t timeout, TMclEvent* stop);
  // Under the lock: the first element as DoTake answers it; false when empty.
  bool TakeHeld(bool remove, void*& item);

  // Under the lock: the first element, removed when remove; false when empty.
  virtual bool TakeFirst(bool remove, void*& item) = 0;
  // Under the lock: every element out of the pack, each discarded.
  virtual void DiscardAll() = 0;

  // An interface element gets the container's reference.
  void Retain(void* item) const;
  // Frees, deletes or releases an element as kind and owner say.
  void Discard(void* item) const;
  // After an insertion / a removal, under the lock.
  void Inserted();
  void Removed();
  // After the destructor of a descendant emptied its pack.
  void Emptied();

  TMclCriticalSection lock_;
  TMclEvent notEmpty_;

 private:
  const TDataKind kind_;
  const bool owner_;
  const TDisposeProc dispose_;
  std::atomic<size_t> count_{0};
};

class TThreadSafeQueue : public Implements<TThreadSafeContainer, IPointerQueue, IInterfacedQueue> {
 public:
  TThreadSafeQueue(int kind, bool owner, TDisposeProc dispose);
  // A copy of source, each element through duplicate and taken as an inserted one.
  TThreadSafeQueue(int kind, bool owner, TDisposeProc dispose, const TQueuePack& source,
                   const TDuplicateProc& duplicate);
  ~TThreadSafeQueue() override;

  TObject* GetContainer() override { return &pack_; }
  void Clear() override { DoClear(); }
  bool IsEmpty() override { return DoIsEmpty(); }
  size_t Count() override { return DoCount(); }
  bool Peek(void*& item, int32_t timeout, TMclEvent* stop) override;
  bool Pop(void*& item, int32_t timeout, TMclEvent* stop) override;
  bool Append(void* item) override;
  bool Peek(Ref<IInterface>& item, int32_t timeout, TMclEvent* stop) override;
  bool Pop(Ref<IInterface>& item, int32_t timeout, TMclEvent* stop) override;
  bool Append(IInterface* item) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  bool TakeFirst(bool remove, void*& item) override;
  void DiscardAll() override;
  void PushFront(void* item);

  TQueuePack pack_;
};

class TThreadsafeDeQueue : public Implements<TThreadSafeQueue, IPointerDeque, IInterfacedDeque> {
 public:
  using Implements::Implements;
  void Clear() override { DoClear(); }
  bool IsEmpty() override { return DoIsEmpty(); }
  size_t Count() override { return DoCount(); }
  bool Peek(void*& item, int32_t timeout, TMclEvent* stop) override;
  bool Pop(void*& item, int32_t timeout, TMclEvent* stop) override;
  bool Append(void* item) override;
  bool Peek(Ref<IInterface>& item, int32_t timeout, TMclEvent* stop) override;
  bool Pop(Ref<IInterface>& item, int32_t timeout, TMclEvent* stop) override;
  bool Append(IInterface* item) override;
  void Push(void* item) override;
  void Push(IInterface* item) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// Pops the element that compare orders first; equal ones, and all of them
// without a compare procedure, in the order they came.
class TThreadSafePriorityQueue : public Implements<TThreadSafeContainer, IPointerQueue> {
 public:
  TThreadSafePriorityQueue(int kind, bool owner, TDisposeProc dispose, TCompareProc compare = nullptr);
  TThreadSafePriorityQueue(int kind, bool owner, TDisposeProc dispose, TCompareProc compare, const TListPack& source,
                           const TDuplicateProc& duplicate);
  ~TThreadSafePriorityQueue() override;

  TObject* GetContainer() override { return &pack_; }
  void Clear() override { DoClear(); }
  bool IsEmpty() override { return DoIsEmpty(); }
  size_t Count() override { return DoCount(); }
  bool Peek(void*& item, int32_t timeout, TMclEvent* stop) override { return DoTake(false, item, timeout, stop); }
  bool Pop(void*& item, int32_t timeout, TMclEvent* stop) override { return DoTake(true, item, timeout, stop); }
  bool Append(void* item) override;

 protected:
  bool TakeFirst(bool remove, void*& item) override;
  void DiscardAll() override;

 private:
  void InsertInOrder(void* item);
  TListPack pack_;
  const TCompareProc compare_;
};

class TListIterator;

// The list under the three element forms (TThreadSafePointerList,
// TThreadSafeObjectList, TThreadSafeInterfacedList).
class TThreadSafeLinkedList : public TThreadSafeContainer {
 public:
  // compare: a sorted list's order (required when sorted), else what
  // Remove compares with (identity without one).
  TThreadSafeLinkedList(int kind, bool owner, TDisposeProc dispose, bool sorted, TCompareProc compare);
  TThreadSafeLinkedList(int kind, bool owner, TDisposeProc dispose, bool sorted, TCompareProc compare,
                        const TListPack& source, const TDuplicateProc& duplicate);
  // Marks the live iterators: their later calls raise "Data No Longer Exists".
  ~TThreadSafeLinkedList() override;

  TObject* GetContainer() override { return &pack_; }
  bool Sorted() const { return sorted_; }

 protected:
  bool TakeFirst(bool remove, void*& item) override;
  void DiscardAll() override;

  // Raw forms; the element is already retained when it is an interface.
  void DoInsertSorted(void* item);
  void DoInsertAt(bool front, void* item);
  bool DoRemove(void* key, void*& item);

 private:
  friend class TListIterator;
  void PlaceSorted(void* item);
  TListPack pack_;
  const bool sorted_;
  const TCompareProc compare_;
  std::set<TListIterator*> iterators_;
};

class TListIterator : public TebInterfacedObject {
 public:
  // Takes the list's lock until Finish.
  TListIterator(TThreadSafeLinkedList* list, bool backwards);
  ~TListIterator() override;

 protected:
  void* RawCurrent();
  void DoFirst();
  bool DoEof();
  bool DoNext();
  void DoDeleteCurrent();
  // The element is already retained when it is an interface.
  void DoInsert(bool after, void* item);
  void DoFinish();
  void CheckAlive() const;
  TDataKind Kind() const { return kind_; }

 private:
  friend class TThreadSafeLinkedList;
  using Position = std::list<void*>::iterator;
  void Release();

  TThreadSafeLinkedList* list_;  // nullptr once finished or orphaned
  const bool backwards_;
  const TDataKind kind_;
  Position pos_;
};
