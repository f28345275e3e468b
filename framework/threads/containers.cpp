/*
 * Queues and linked lists shared between threads, storing plain pointers, objects or counted
 * interfaces as void*. Changes to a pack happen under lock_, and Inserted, Removed and Emptied
 * keep count_ and the notEmpty_ event in step with it. Takers go through DoTake, which waits on
 * the event and lets TakeHeld fetch the first element under the lock. Retain and Discard decide
 * what holding and dropping mean for each kind. An attached list iterator keeps the lock until it
 * is finished or destroyed, so its thread alone can use the list meanwhile.
 */
#include "framework/threads/containers.h"

#include <cassert>
#include <chrono>
#include <iterator>
#include <mutex>

namespace {

// Runs while the container is being initialised, so a bad kind raises before any element can be
// stored, and the switch in Discard meets known kinds only.
TDataKind CheckedKind(int kind) {
  if (kind < dkPointer || kind > dkInterface) throw Exception("Unknown Data type");
  return static_cast<TDataKind>(kind);
}

// The argument types fix which address is stored. AsInterface and AsObject cast straight back, so
// an element must go in as exactly IInterface* or TObject*; a void* made from a derived class
// pointer could be a different address.
void* Raw(IInterface* p) { return static_cast<void*>(p); }
void* Raw(TObject* p) { return static_cast<void*>(p); }
IInterface* AsInterface(void* p) { return static_cast<IInterface*>(p); }
TObject* AsObject(void* p) { return static_cast<TObject*>(p); }

// A raw element that already carries a reference for the caller.
Ref<IInterface> Adopted(void* p) { return Ref<IInterface>::adopt(AsInterface(p)); }

using Guard = std::lock_guard<TCriticalSection>;

}  // namespace

// ---- The common part ----------------------------------------------------

TThreadSafeContainer::TThreadSafeContainer(int kind, bool owner, TDisposeProc dispose)
    : notEmpty_(true, false, ""), kind_(CheckedKind(kind)), owner_(owner), dispose_(std::move(dispose)) {}

// A base destructor can no longer reach a descendant's DiscardAll, so each descendant with a pack
// has to discard its elements and call Emptied in its own destructor.
TThreadSafeContainer::~TThreadSafeContainer() { assert(count_ == 0 && "a descendant empties its pack"); }

// Called once for the reference the container keeps, and again by a peek for the reference the
// caller gets. Pointers, objects and null pass through uncounted.
void TThreadSafeContainer::Retain(void* item) const {
  if (kind_ == dkInterface && item) AsInterface(item)->_AddRef();
}

// Drops an element that nobody takes over. Interfaces are released whatever owner_ says, because
// the container always counts them; objects and pointers are left alone unless the container owns
// them.
void TThreadSafeContainer::Discard(void* item) const {
  switch (kind_) {
    case dkInterface:
      if (item) AsInterface(item)->_Release();
      break;
    case dkObject:
      if (owner_) delete AsObject(item);
      break;
    case dkPointer:
      if (owner_ && dispose_) dispose_(item);
      break;
  }
}

// The signal follows the count under the lock: set exactly while elements are held.
void TThreadSafeContainer::Inserted() {
  // fetch_add answers the old count, so the event is set on the step from 0 to 1 only. Relaxed
  // order is enough because the callers hold lock_.
  if (count_.fetch_add(1, std::memory_order_relaxed) == 0) notEmpty_.SetEvent();
}

void TThreadSafeContainer::Removed() {
  assert(count_ > 0);
  // An old count of 1 means that the last element has left: going from 2 to 1 leaves the event
  // set, going from 1 to 0 resets it.
  if (count_.fetch_sub(1, std::memory_order_relaxed) == 1) notEmpty_.ResetEvent();
}

// Follows DiscardAll, which drops elements without calling Removed for each. Both belong under one
// hold of the lock, or a taker could see a set event over an empty pack.
void TThreadSafeContainer::Emptied() {
  count_.store(0, std::memory_order_relaxed);
  notEmpty_.ResetEvent();
}

void TThreadSafeContainer::DoClear() {
  // The lock stays held while elements are released or disposed of, so other threads wait until
  // that is done.
  Guard g(lock_.Section());
  DiscardAll();
  Emptied();
}

bool TThreadSafeContainer::DoIsEmpty() {
  Guard g(lock_.Section());
  return DoCount() == 0;
}

bool TThreadSafeContainer::TakeHeld(bool remove, void*& item) {
  Guard g(lock_.Section());
  void* found = nullptr;
  // The event was seen before the lock was taken, so another taker may have emptied the pack in
  // between; false sends DoTake back to waiting.
  if (!TakeFirst(remove, found)) return false;
  if (remove) {
    // The container's reference leaves with the element and becomes the caller's, so nothing is
    // retained or released on this path.
    Removed();
  } else {
    Retain(found);  // under the lock: a Pop elsewhere may drop the container's reference next
  }
  item = found;
  return true;
}

// Answers false when the time runs out, the stop event is seen or a wait fails, and leaves item
// untouched then. A negative timeout waits without limit, and 0 takes only what is there now.
bool TThreadSafeContainer::DoTake(bool remove, void*& item, int32_t timeout, TMclEvent* stop) {
  // Held elements mean a set signal: take one at once. With a stop event the
  // quick look is the same wait-any as below with no time, so a set stop
  // wins whatever its reset kind (a zero wait of its own would take an
  // auto-reset stop and lose it).
  if (DoCount() > 0) {
    if (!stop) {
      if (TakeHeld(remove, item)) return true;
    } else {
      // Stop is listed first, so WAIT_OBJECT_0 means stop and WAIT_OBJECT_0 + 1 means that
      // elements are held.
      const int32_t seen = WaitForObjectOrEvent(*stop, notEmpty_, false, 0);
      if (seen == WAIT_OBJECT_0 + 1 && TakeHeld(remove, item)) return true;
      // A stop or a failed wait ends the call. A timeout, or an element lost to another taker,
      // goes on to the full wait below.
      if (seen != WAIT_OBJECT_0 + 1 && seen != WAIT_TIMEOUT) return false;
    }
  }
  using Clock = std::chrono::steady_clock;
  // Fixed once, so that repeated lost races cannot stretch the total time. For a negative timeout
  // the value is never read.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout < 0 ? 0 : timeout);
  uint32_t wait = timeout < 0 ? INFINITE : static_cast<uint32_t>(timeout);
  for (;;) {
    if (stop) {
      if (WaitForObjectOrEvent(*stop, notEmpty_, false, wait) != WAIT_OBJECT_0 + 1) return false;
    } else if (notEmpty_.WaitFor(wait) != WAIT_OBJECT_0) {
      return false;
    }
    if (TakeHeld(remove, item)) return true;
    // Another taker was faster: wait again, for what is left of the time.
    if (timeout >= 0) {
      // Rounded up, so that 0.4 ms left becomes a wait of 1 ms instead of 0 and an early give-up.
      // With a timeout of 500, a taker that loses a race after 120 ms waits 380 more.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      wait = static_cast<uint32_t>(left);
    }
  }
}

// ---- Queues ---------------------------------------------------------------

TThreadSafeQueue::TThreadSafeQueue(int kind, bool owner, TDisposeProc dispose)
    : Implements(kind, owner, std::move(dispose)) {}

TThreadSafeQueue::TThreadSafeQueue(int kind, bool owner, TDisposeProc dispose, const TQueuePack& source,
                                   const TDuplicateProc& duplicate)
    : TThreadSafeQueue(kind, owner, std::move(dispose)) {
  // The delegated constructor has finished by now, so if duplicate throws, the destructor runs and
  // discards the elements copied so far. Only the new queue's lock is taken; the source must not
  // change meanwhile.
  Guard g(lock_.Section());
  for (void* element : source.items) {
    void* copy = duplicate(element);
    // Gives the copy a reference of this queue's own, so duplicate may answer the same interface
    // pointer it was given.
    Retain(copy);
    pack_.items.push_back(copy);
    Inserted();
  }
}

TThreadSafeQueue::~TThreadSafeQueue() {
  Guard g(lock_.Section());
  DiscardAll();
  Emptied();
}

bool TThreadSafeQueue::GetInterface(const TGUID& iid, void** obj) {
  // Only the form of the queue's element kind.
  if (iid == IInterfacedQueue::IID && Kind() != dkInterface) return false;
  // Object queues are served through the pointer form too; interface elements alone are barred
  // from it, since that form does no reference counting on append.
  if (iid == IPointerQueue::IID && Kind() == dkInterface) return false;
  return Implements::GetInterface(iid, obj);
}

// Only looks at or unlinks the element. The caller holds the lock and settles count, event and
// references, as TakeHeld does.
bool TThreadSafeQueue::TakeFirst(bool remove, void*& item) {
  if (pack_.items.empty()) return false;
  item = pack_.items.front();
  if (remove) pack_.items.pop_front();
  return true;
}

void TThreadSafeQueue::DiscardAll() {
  // The pack is emptied before the first element is dropped, so a destructor or dispose procedure
  // that looks at this queue does not meet a half-discarded pack.
  std::deque<void*> gone;
  gone.swap(pack_.items);
  for (void* element : gone) Discard(element);
}

// Adds no reference; the interface form of Push does that itself.
void TThreadSafeQueue::PushFront(void* item) {
  Guard g(lock_.Section());
  pack_.items.push_front(item);
  Inserted();
}

bool TThreadSafeQueue::Peek(void*& item, int32_t timeout, TMclEvent* stop) { return DoTake(false, item, timeout, stop); }

bool TThreadSafeQueue::Pop(void*& item, int32_t timeout, TMclEvent* stop) { return DoTake(true, item, timeout, stop); }

bool TThreadSafeQueue::Append(void* item) {
  Guard g(lock_.Section());
  pack_.items.push_back(item);
  Inserted();
  return true;
}

bool TThreadSafeQueue::Peek(Ref<IInterface>& item, int32_t timeout, TMclEvent* stop) {
  void* p = nullptr;
  if (!DoTake(false, p, timeout, stop)) return false;
  // The peek has already retained the element for the caller, so the reference is adopted;
  // counting it again would leak it.
  item = Adopted(p);
  return true;
}

bool TThreadSafeQueue::Pop(Ref<IInterface>& item, int32_t timeout, TMclEvent* stop) {
  void* p = nullptr;
  if (!DoTake(true, p, timeout, stop)) return false;
  // Here the adopted reference is the one the queue held.
  item = Adopted(p);
  return true;
}

bool TThreadSafeQueue::Append(IInterface* item) {
  // Null is refused before the lock is taken, and nothing is counted.
  if (!item) return false;
  Guard g(lock_.Section());
  // Counted before the element can be seen by others; the queue now shares ownership with the
  // caller.
  Retain(Raw(item));
  pack_.items.push_back(Raw(item));
  Inserted();
  return true;
}

bool TThreadsafeDeQueue::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IInterfacedDeque::IID && Kind() != dkInterface) return false;
  if (iid == IPointerDeque::IID && Kind() == dkInterface) return false;
  return Implements::GetInterface(iid, obj);
}

// Taking and appending are the queue's own in each form below; what the deque adds is Push, which
// puts an element at the head, where the next Pop finds it.
bool TThreadsafeDeQueue::Peek(void*& item, int32_t timeout, TMclEvent* stop) {
  return TThreadSafeQueue::Peek(item, timeout, stop);
}
bool TThreadsafeDeQueue::Pop(void*& item, int32_t timeout, TMclEvent* stop) {
  return TThreadSafeQueue::Pop(item, timeout, stop);
}
bool TThreadsafeDeQueue::Append(void* item) { return TThreadSafeQueue::Append(item); }
bool TThreadsafeDeQueue::Peek(Ref<IInterface>& item, int32_t timeout, TMclEvent* stop) {
  return TThreadSafeQueue::Peek(item, timeout, stop);
}
bool TThreadsafeDeQueue::Pop(Ref<IInterface>& item, int32_t timeout, TMclEvent* stop) {
  return TThreadSafeQueue::Pop(item, timeout, stop);
}
bool TThreadsafeDeQueue::Append(IInterface* item) { return TThreadSafeQueue::Append(item); }

void TThreadsafeDeQueue::Push(void* item) { PushFront(item); }

void TThreadsafeDeQueue::Push(IInterface* item) {
  // Held across both steps although PushFront locks again on the same thread: otherwise a Pop
  // could come between them and hand out a reference not yet counted.
  Guard g(lock_.Section());
  PushFront(Raw(item));
  Retain(Raw(item));
}

TThreadSafePriorityQueue::TThreadSafePriorityQueue(int kind, bool owner, TDisposeProc dispose, TCompareProc compare)
    : Implements(kind, owner, std::move(dispose)), compare_(std::move(compare)) {}

TThreadSafePriorityQueue::TThreadSafePriorityQueue(int kind, bool owner, TDisposeProc dispose, TCompareProc compare,
                                                   const TListPack& source, const TDuplicateProc& duplicate)
    : TThreadSafePriorityQueue(kind, owner, std::move(dispose), std::move(compare)) {
  Guard g(lock_.Section());
  for (void* element : source.items) {
    void* copy = duplicate(element);
    Retain(copy);
    // Copies are placed by this queue's own compare procedure, so the source's order matters only
    // among equal elements or when there is no procedure.
    InsertInOrder(copy);
  }
}

TThreadSafePriorityQueue::~TThreadSafePriorityQueue() {
  Guard g(lock_.Section());
  DiscardAll();
  Emptied();
}

void TThreadSafePriorityQueue::InsertInOrder(void* item) {
  auto at = pack_.items.end();
  // Without a procedure the end position stands and the queue is first in, first out. With one
  // that subtracts, inserting 3 into 1, 3, 3, 5 compares as 2, 0, 0, -2 and lands just before the
  // 5.
  if (compare_) {
    // After every element that does not order after it: equal ones keep their order.
    at = pack_.items.begin();
    while (at != pack_.items.end() && compare_(item, *at) >= 0) ++at;
  }
  pack_.items.insert(at, item);
  Inserted();
}

bool TThreadSafePriorityQueue::Append(void* item) {
  Guard g(lock_.Section());
  InsertInOrder(item);
  return true;
}

bool TThreadSafePriorityQueue::TakeFirst(bool remove, void*& item) {
  if (pack_.items.empty()) return false;
  item = pack_.items.front();
  if (remove) pack_.items.pop_front();
  return true;
}

void TThreadSafePriorityQueue::DiscardAll() {
  std::list<void*> gone;
  gone.swap(pack_.items);
  for (void* element : gone) Discard(element);
}

// ---- Lists ----------------------------------------------------------------

TThreadSafeLinkedList::TThreadSafeLinkedList(int kind, bool owner, TDisposeProc dispose, bool sorted,
                                             TCompareProc compare)
    : TThreadSafeContainer(kind, owner, std::move(dispose)), sorted_(sorted), compare_(std::move(compare)) {
  // An unsorted list may have a compare procedure as well; DoRemove then uses it to match keys.
  if (sorted_ && !compare_) throw EEZAssertionError("A sorted list needs a compare procedure");
}

TThreadSafeLinkedList::TThreadSafeLinkedList(int kind, bool owner, TDisposeProc dispose, bool sorted,
                                             TCompareProc compare, const TListPack& source,
                                             const TDuplicateProc& duplicate)
    : TThreadSafeLinkedList(kind, owner, std::move(dispose), sorted, std::move(compare)) {
  Guard g(lock_.Section());
  for (void* element : source.items) {
    void* copy = duplicate(element);
    Retain(copy);
    if (sorted_) {
      PlaceSorted(copy);
    } else {
      pack_.items.push_back(copy);
    }
    Inserted();
  }
}

TThreadSafeLinkedList::~TThreadSafeLinkedList() {
  // This hold comes on top of one per live iterator. With two iterators the thread is three levels
  // deep; the loop leaves twice and the last Leave frees the lock.
  lock_.Enter();
  // Only iterators of this thread can be live here (others would hold the
  // lock): give back the holds they took and make them refuse further use.
  for (TListIterator* it : iterators_) {
    // Done here rather than through Release, which would erase from iterators_ while this loop
    // walks it. The null also stops the iterator's destructor from touching the dead list.
    it->list_ = nullptr;
    lock_.Leave();
  }
  iterators_.clear();
  DiscardAll();
  Emptied();
  lock_.Leave();
}

bool TThreadSafeLinkedList::TakeFirst(bool remove, void*& item) {
  if (pack_.items.empty()) return false;
  item = pack_.items.front();
  if (remove) pack_.items.pop_front();
  return true;
}

void TThreadSafeLinkedList::DiscardAll() {
  std::list<void*> gone;
  gone.swap(pack_.items);
  for (void* element : gone) Discard(element);
}

// Walks past smaller and equal elements, so equal ones keep their order of arrival. Needs compare_
// and the lock, and leaves counting to the caller.
void TThreadSafeLinkedList::PlaceSorted(void* item) {
  auto at = pack_.items.begin();
  while (at != pack_.items.end() && compare_(item, *at) >= 0) ++at;
  pack_.items.insert(at, item);
}

void TThreadSafeLinkedList::DoInsertSorted(void* item) {
  if (!sorted_) throw EEZAssertionError("InsertSorted needs a sorted list");
  Guard g(lock_.Section());
  Retain(item);
  PlaceSorted(item);
  Inserted();
}

void TThreadSafeLinkedList::DoInsertAt(bool front, void* item) {
  // A freely placed element would break the ascending order on which PlaceSorted relies when it
  // stops at the first greater element.
  if (sorted_) throw EEZAssertionError("A sorted list takes elements only through InsertSorted");
  Guard g(lock_.Section());
  Retain(item);
  if (front) {
    pack_.items.push_front(item);
  } else {
    pack_.items.push_back(item);
  }
  Inserted();
}

// Takes out the first match only. Nothing is discarded: the list's reference or ownership passes
// to the caller through item.
bool TThreadSafeLinkedList::DoRemove(void* key, void*& item) {
  Guard g(lock_.Section());
  for (auto it = pack_.items.begin(); it != pack_.items.end(); ++it) {
    // With a procedure the key need not be in the list itself, it only has to compare as 0;
    // without one the pointers must be identical.
    if (compare_ ? compare_(key, *it) != 0 : key != *it) continue;
    item = *it;
    pack_.items.erase(it);
    Removed();
    return true;
  }
  return false;
}

// ---- Iterators -------------------------------------------------------------

TListIterator::TListIterator(TThreadSafeLinkedList* list, bool backwards)
    : list_(list), backwards_(backwards), kind_(list->Kind()) {
  // Entered before the list is touched and left only in Release or when the list dies. An iterator
  // must therefore be made, used and ended on one thread.
  list_->lock_.Enter();
  list_->iterators_.insert(this);
  DoFirst();
}

TListIterator::~TListIterator() {
  if (list_) Release();
}

void TListIterator::Release() {
  // Clearing list_ first means that the hold is given back once, whether Finish, the destructor or
  // both are called. Leave comes last because iterators_ is guarded by the same lock.
  TThreadSafeLinkedList* list = std::exchange(list_, nullptr);
  list->iterators_.erase(this);
  list->lock_.Leave();
}

void TListIterator::CheckAlive() const {
  if (!list_) throw EIteratorError("Data No Longer Exists");
}

void TListIterator::DoFirst() {
  CheckAlive();
  auto& items = list_->pack_.items;
  // std::prev needs an element to step back to, so an empty list starts at end() in both
  // directions and is at Eof at once.
  pos_ = backwards_ && !items.empty() ? std::prev(items.end()) : items.begin();
}

bool TListIterator::DoEof() {
  CheckAlive();
  return pos_ == list_->pack_.items.end();
}

// Answers whether the walk is over, not whether it moved; at the end it stays there and answers
// true again.
bool TListIterator::DoNext() {
  if (DoEof()) return true;
  auto& items = list_->pack_.items;
  if (!backwards_) {
    ++pos_;
  } else {
    // Nothing lies before begin(), so a backward walk uses end() as its finish too. Over A, B it
    // visits B, A, then end(), and DoEof needs no case for the direction.
    pos_ = pos_ == items.begin() ? items.end() : std::prev(pos_);
  }
  return pos_ == items.end();
}

// A stored null reads the same as the end; Eof tells them apart.
void* TListIterator::RawCurrent() { return DoEof() ? nullptr : *pos_; }

void TListIterator::DoDeleteCurrent() {
  if (DoEof()) throw EIteratorError("No Item Selected");
  auto& items = list_->pack_.items;
  void* gone = *pos_;
  // Found before the erase, which makes pos_ invalid but leaves the other list positions good. The
  // iterator then already stands on the next element, so a deleting loop must not call Next as
  // well: forward over A, B, C, deleting B leaves it on C.
  Position next = !backwards_ ? std::next(pos_) : (pos_ == items.begin() ? items.end() : std::prev(pos_));
  items.erase(pos_);
  pos_ = next;
  list_->Removed();
  // Dropped only once it is unlinked and uncounted. Unlike Remove, this does not hand the element
  // to the caller.
  list_->Discard(gone);
}

void TListIterator::DoInsert(bool after, void* item) {
  CheckAlive();
  if (list_->sorted_) throw EEZAssertionError("A sorted list takes elements only through InsertSorted");
  auto& items = list_->pack_.items;
  const bool atEnd = pos_ == items.end();
  if (after && atEnd) throw EEZAssertionError("Cannot insert after the end of the list");
  // Before and after follow the walk, not the list. Standing on B in A, B, C and walking
  // backwards, inserting X after gives A, X, B, C and before gives A, B, X, C. std::list inserts
  // ahead of the position given, hence the std::next for the latter.
  Position at;
  if (!backwards_) {
    at = after ? std::next(pos_) : pos_;
  } else if (after) {
    at = pos_;  // nearer the head
  } else {
    // At the end of a backward walk the new element becomes the head, the last place of that walk.
    // pos_ stays at end(), so the iterator does not visit it.
    at = atEnd ? items.begin() : std::next(pos_);
  }
  list_->Retain(item);
  items.insert(at, item);
  list_->Inserted();
}

// Gives the lock back before the iterator is destroyed. Each later call, a second Finish included,
// raises through CheckAlive.
void TListIterator::DoFinish() {
  CheckAlive();
  Release();
}

namespace {

// The three iterator classes only convert between void* and the element type; position, lock and
// references are handled in TListIterator.
class TPointerIterator : public Implements<TListIterator, IPointerIterator> {
 public:
  using Implements::Implements;
  void* Current() override { return RawCurrent(); }
  void First() override { DoFirst(); }
  bool Eof() override { return DoEof(); }
  bool Next() override { return DoNext(); }
  void DeleteCurrent() override { DoDeleteCurrent(); }
  void InsertAfter(void* item) override { DoInsert(true, item); }
  void InsertBefore(void* item) override { DoInsert(false, item); }
  void Finish() override { DoFinish(); }
};

class TObjectIterator : public Implements<TListIterator, IObjectIterator> {
 public:
  using Implements::Implements;
  TObject* Current() override { return AsObject(RawCurrent()); }
  void DeleteCurrent() override { DoDeleteCurrent(); }
  void First() override { DoFirst(); }
  void InsertAfter(TObject* item) override { DoInsert(true, Raw(item)); }
  void InsertBefore(TObject* item) override { DoInsert(false, Raw(item)); }
  bool Eof() override { return DoEof(); }
  bool Next() override { return DoNext(); }
  void Finish() override { DoFinish(); }
};

class TInterfacedIterator : public Implements<TListIterator, IInterfacedIterator> {
 public:
  using Implements::Implements;
  // Takes a reference of its own rather than adopting one, as the list keeps its element; at the
  // end the result is empty.
  Ref<IInterface> Current() override { return Ref<IInterface>(AsInterface(RawCurrent())); }
  void DeleteCurrent() override { DoDeleteCurrent(); }
  void First() override { DoFirst(); }
  void InsertAfter(IInterface* item) override { DoInsert(true, Raw(item)); }
  void InsertBefore(IInterface* item) override { DoInsert(false, Raw(item)); }
  bool Eof() override { return DoEof(); }
  bool Next() override { return DoNext(); }
  void Finish() override { DoFinish(); }
};

// The list answers its sorted or its unsorted interface, not both.
template <class Unsorted, class SortedI>
bool AnswerListInterface(bool sorted, const TGUID& iid) {
  // One class implements both interfaces, so the query has to choose. A sorted list denies the
  // unsorted one, which keeps Append and Prepend out of reach; other ids pass on to the normal
  // lookup.
  if (iid == Unsorted::IID) return !sorted;
  if (iid == SortedI::IID) return sorted;
  return true;
}

class TThreadSafePointerList : public Implements<TThreadSafeLinkedList, IPointerList, ISortedPointerList> {
 public:
  using Implements::Implements;
  size_t Count() override { return DoCount(); }
  void Clear() override { DoClear(); }
  void InsertSorted(void* item) override { DoInsertSorted(item); }
  bool IsEmpty() override { return DoIsEmpty(); }
  Ref<IPointerIterator> GetIterator(bool backwards) override {
    return Ref<IPointerIterator>(new TPointerIterator(this, backwards));
  }
  bool Peek(void*& item, int32_t timeout, TMclEvent* stop) override { return DoTake(false, item, timeout, stop); }
  bool Pop(void*& item, int32_t timeout, TMclEvent* stop) override { return DoTake(true, item, timeout, stop); }
  bool Prepend(void* item) override {
    DoInsertAt(true, item);
    return true;
  }
  bool Append(void* item) override {
    DoInsertAt(false, item);
    return true;
  }
  bool Remove(void* key, void*& item) override { return DoRemove(key, item); }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    return AnswerListInterface<IPointerList, ISortedPointerList>(Sorted(), iid) &&
           Implements::GetInterface(iid, obj);
  }
};

class TThreadSafeObjectList : public Implements<TThreadSafeLinkedList, IObjectList, ISortedObjectList> {
 public:
  using Implements::Implements;
  size_t Count() override { return DoCount(); }
  void Clear() override { DoClear(); }
  bool IsEmpty() override { return DoIsEmpty(); }
  // The result is a bare pointer with no hold on the object: in an owning list it lasts only until
  // the element is deleted or taken and freed elsewhere.
  bool Peek(TObject*& item, int32_t timeout, TMclEvent* stop) override { return Take(false, item, timeout, stop); }
  // Even an owning list gives the object away here; from then on the caller has to delete it.
  bool Pop(TObject*& item, int32_t timeout, TMclEvent* stop) override { return Take(true, item, timeout, stop); }
  bool Prepend(TObject* item) override {
    DoInsertAt(true, Raw(item));
    return true;
  }
  bool Append(TObject* item) override {
    DoInsertAt(false, Raw(item));
    return true;
  }
  bool Remove(TObject* key, TObject*& item) override {
    void* p = nullptr;
    if (!DoRemove(Raw(key), p)) return false;
    item = AsObject(p);
    return true;
  }
  Ref<IObjectIterator> GetIterator(bool backwards) override {
    return Ref<IObjectIterator>(new TObjectIterator(this, backwards));
  }
  void InsertSorted(TObject* item) override { DoInsertSorted(Raw(item)); }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    return AnswerListInterface<IObjectList, ISortedObjectList>(Sorted(), iid) &&
           Implements::GetInterface(iid, obj);
  }

 private:
  bool Take(bool remove, TObject*& item, int32_t timeout, TMclEvent* stop) {
    // A TObject* cannot bind to the void*& of DoTake, so the value passes through a local, and
    // item changes only on success.
    void* p = nullptr;
    if (!DoTake(remove, p, timeout, stop)) return false;
    item = AsObject(p);
    return true;
  }
};

class TThreadSafeInterfacedList
    : public Implements<TThreadSafeLinkedList, IInterfacedList, ISortedInterfacedList> {
 public:
  using Implements::Implements;
  size_t Count() override { return DoCount(); }
  void Clear() override { DoClear(); }
  bool IsEmpty() override { return DoIsEmpty(); }
  Ref<IInterfacedIterator> GetIterator(bool backwards) override {
    return Ref<IInterfacedIterator>(new TInterfacedIterator(this, backwards));
  }
  bool Peek(Ref<IInterface>& item, int32_t timeout, TMclEvent* stop) override {
    return Take(false, item, timeout, stop);
  }
  bool Pop(Ref<IInterface>& item, int32_t timeout, TMclEvent* stop) override { return Take(true, item, timeout, stop); }
  bool Prepend(IInterface* item) override {
    if (!item) return false;
    DoInsertAt(true, Raw(item));
    return true;
  }
  bool Append(IInterface* item) override {
    if (!item) return false;
    DoInsertAt(false, Raw(item));
    return true;
  }
  bool Remove(IInterface* key, Ref<IInterface>& item) override {
    void* p = nullptr;
    if (!DoRemove(Raw(key), p)) return false;
    // DoRemove released nothing, so the list's reference is adopted as the caller's.
    item = Adopted(p);
    return true;
  }
  void InsertSorted(IInterface* item) override { DoInsertSorted(Raw(item)); }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    return AnswerListInterface<IInterfacedList, ISortedInterfacedList>(Sorted(), iid) &&
           Implements::GetInterface(iid, obj);
  }

 private:
  bool Take(bool remove, Ref<IInterface>& item, int32_t timeout, TMclEvent* stop) {
    void* p = nullptr;
    if (!DoTake(remove, p, timeout, stop)) return false;
    // Right for both cases: a peek has added a reference, and a pop passes on the list's.
    item = Adopted(p);
    return true;
  }
};

// The casts are valid because the object list stores its elements through Raw(TObject*).
TCompareProc ObjectCompare(TObjectCompare compare) {
  return [compare = std::move(compare)](void* a, void* b) { return compare(AsObject(a), AsObject(b)); };
}

TCompareProc InterfaceCompare(TInterfaceCompare compare) {
  return [compare = std::move(compare)](void* a, void* b) { return compare(AsInterface(a), AsInterface(b)); };
}

// The sorted lists need their procedure before it is wrapped.
template <class F>
TCompareProc Required(F compare, TCompareProc (*wrap)(F)) {
  // A wrapper round an empty procedure is not empty itself, so the check in the list's constructor
  // would let it through.
  if (!compare) throw EEZAssertionError("A sorted list needs a compare procedure");
  return wrap(std::move(compare));
}

// Chooses the element kind and the sorted flag to suit the interface it returns, so that
// GetInterface agrees with what the caller was given.
class TStructureFactory : public Implements<TebInterfacedObject, IStructureFactory> {
 public:
  Ref<IPointerList> NewPointerList(bool owner, TDisposeProc dispose) override {
    // Without a dispose procedure Discard would skip owned pointers silently, so the mistake is
    // raised at creation.
    if (owner && !dispose) throw ELinkedListError("If you are the Dataowner you need a dispose procedure!");
    return Ref<IPointerList>(new TThreadSafePointerList(dkPointer, owner, std::move(dispose), false, nullptr));
  }
  Ref<IObjectList> NewObjectList(bool owner) override {
    return Ref<IObjectList>(new TThreadSafeObjectList(dkObject, owner, nullptr, false, nullptr));
  }
  Ref<IInterfacedList> NewInterfacedList() override {
    // The owner flag has no effect for interfaces, which Discard releases in either case.
    return Ref<IInterfacedList>(new TThreadSafeInterfacedList(dkInterface, true, nullptr, false, nullptr));
  }
  Ref<ISortedPointerList> NewSortedPointerList(TCompareProc compare, bool owner, TDisposeProc dispose) override {
    if (owner && !dispose) throw ELinkedListError("You must define a dispose proc if you are a dataowner");
    // The procedure already works on void* and needs no wrapper, so an empty one is caught by the
    // list's own constructor.
    return Ref<ISortedPointerList>(
        new TThreadSafePointerList(dkPointer, owner, std::move(dispose), true, std::move(compare)));
  }
  Ref<ISortedInterfacedList> NewSortedInterfacedList(TInterfaceCompare compare) override {
    return Ref<ISortedInterfacedList>(new TThreadSafeInterfacedList(
        dkInterface, true, nullptr, true, Required<TInterfaceCompare>(std::move(compare), InterfaceCompare)));
  }
  Ref<ISortedObjectList> NewSortedObjectList(TObjectCompare compare, bool owner) override {
    return Ref<ISortedObjectList>(new TThreadSafeObjectList(
        dkObject, owner, nullptr, true, Required<TObjectCompare>(std::move(compare), ObjectCompare)));
  }
  Ref<IPointerQueue> NewPointerQueue(bool owner, TDisposeProc dispose) override {
    if (owner && !dispose) throw EQueueError("You must have a dispose data procedure");
    // The class carries both the pointer and the interfaced form, so the cast picks the one that
    // matches dkPointer.
    return Ref<IPointerQueue>(static_cast<IPointerQueue*>(new TThreadSafeQueue(dkPointer, owner, std::move(dispose))));
  }
  Ref<IPointerQueue> NewPriorityQueue(bool owner, TDisposeProc dispose) override {
    if (owner && !dispose) throw EQueueError("You must have a dispose data procedure");
    return Ref<IPointerQueue>(new TThreadSafePriorityQueue(dkPointer, owner, std::move(dispose)));
  }
  Ref<IInterfacedDeque> NewInterfacedDeque() override {
    return Ref<IInterfacedDeque>(static_cast<IInterfacedDeque*>(new TThreadsafeDeQueue(dkInterface, true, nullptr)));
  }
  Ref<IInterfacedQueue> NewInterfacedQueue() override {
    return Ref<IInterfacedQueue>(static_cast<IInterfacedQueue*>(new TThreadSafeQueue(dkInterface, true, nullptr)));
  }
};

}  // namespace

Ref<IStructureFactory> NewStructureFactory() { return Ref<IStructureFactory>(new TStructureFactory); }
