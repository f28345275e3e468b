/*
 * Lets callers through two gates: a semaphore bounds how many hold an item, then the manager picks
 * a free item or makes a new one. The manager owns the items and gives out bare pointers, which
 * holders give back and do not delete. Its lock guards the item list, the generation and the purge
 * flag; the shutdown flags are atomic because they are also read without that lock. A discarded
 * item leads to a new generation at the next Acquire, which renews the other items as well.
 */
#include "framework/threads/pool.h"

#include <algorithm>
#include <cassert>
#include <mutex>

#include "framework/core/exceptions.h"

// ---- TPooledItem -----------------------------------------------------------

TPooledItem::TPooledItem() : timeStamp_(Now()) {}

void TPooledItem::SetInUse(bool value) {
  inUse_ = value;
  timeStamp_ = Now();
}

// ---- TFixedPoolMgr ---------------------------------------------------------

TFixedPoolMgr::TFixedPoolMgr(TPooledItemClass itemClass, bool populate, size_t maxSize)
    : maxSize_(maxSize), itemClass_(std::move(itemClass)) {
  assert(itemClass_ && maxSize_ > 0);
  if (populate)
    for (size_t i = 0; i < maxSize_; ++i) items_.push_back(NewItem());
}

// Shutdown leaves items in use alone, but they are freed here, so holders must be done with their
// pointers by now.
TFixedPoolMgr::~TFixedPoolMgr() {
  Shutdown();
  std::lock_guard guard(lock_);
  items_.clear();
}

// The stamp lets Acquire tell this item from one made before a Purge. Apart from the constructor,
// callers hold the lock.
std::unique_ptr<TPooledItem> TFixedPoolMgr::NewItem() const {
  std::unique_ptr<TPooledItem> item = itemClass_();
  item->SetGeneration(generation_);
  return item;
}

// Runs under Acquire's lock. At generation 1 with A in use and B free, it moves to 2 and drops B
// at once. The walk goes from the back, so an erase does not shift slots still to be visited.
void TFixedPoolMgr::Purge() {
  purgeNeeded_ = false;
  ++generation_;
  // Items in use stay: their generation is old now, so they are replaced when next taken.
  for (size_t i = items_.size(); i-- > 0;)
    if (!items_[i]->InUse()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
}

TPooledItem* TFixedPoolMgr::Acquire() {
  if (shuttingDown_)
    E_Factory()->RaiseError<EHL7PoolUnableToLockConnectionShuttingDown>(
        this, "Database pool shutting down, cannot lock pool item");
  std::lock_guard guard(lock_);
  if (purgeNeeded_) Purge();
  for (auto& slot : items_) {
    if (slot->Discard() || slot->InUse()) continue;
    // Made before the old one goes, so a failing item class leaves the pool as it was.
    if (slot->Generation() != generation_) slot = NewItem();
    slot->SetInUse(true);
    return slot.get();
  }
  if (purgeNeeded_) Purge();
  if (items_.size() >= maxSize_) E_Factory()->RaiseError<EHL7PoolOverflow>(this, "Pool is at maximum size");
  items_.push_back(NewItem());
  items_.back()->SetInUse(true);
  return items_.back().get();
}

void TFixedPoolMgr::Release(TPooledItem* item) {
  if (shuttingDown_) return;
  std::lock_guard guard(lock_);
  // Shutdown may have set the flag while this thread waited for the lock.
  if (shuttingDown_) return;
  const auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == item; });
  assert(it != items_.end() && "Release of an item this pool did not hand out");
  // Where asserts are compiled out, an item of another pool is ignored.
  if (it == items_.end()) return;
  item->SetInUse(false);
  if (item->Discard()) purgeNeeded_ = true;
}

void TFixedPoolMgr::Shutdown() {
  shuttingDown_ = true;
  std::lock_guard guard(lock_);
  // Holders still have bare pointers to the items in use, so those must stay alive.
  std::erase_if(items_, [](const auto& p) { return !p->InUse(); });
}

size_t TFixedPoolMgr::Count() const {
  std::lock_guard guard(lock_);
  return items_.size();
}

size_t TFixedPoolMgr::InUseCount() const {
  std::lock_guard guard(lock_);
  return static_cast<size_t>(std::count_if(items_.begin(), items_.end(), [](const auto& p) { return p->InUse(); }));
}

int32_t TFixedPoolMgr::Generation() const {
  std::lock_guard guard(lock_);
  return generation_;
}

// ---- TSemaphoreQueue -------------------------------------------------------

// Shared by the queue and its leases: the last of them frees it, so a holder
// that gives its item back after the queue went touches only live memory.
struct TPoolLease::TState {
  // Semaphore and manager get the same size, so a caller with a count finds a free item or room
  // for a new one.
  TState(TPooledItemClass itemClass, size_t poolSize, uint32_t timeoutMs)
      : semaphore(poolSize, timeoutMs), manager(std::move(itemClass), false, poolSize) {}

  // The item goes back before its count. The other way round, a waiter let in by the count could
  // find every item still in use and get an overflow error.
  void Release(TPooledItem* item) {
    if (!shuttingDown) manager.Release(item);
    semaphore.Release();
  }

  TebSemaphore semaphore;
  TFixedPoolMgr manager;
  TEvent stop{true, false};
  std::atomic<bool> shuttingDown{false};
};

// Emptying the source keeps its destructor from giving the same item back twice.
TPoolLease::TPoolLease(TPoolLease&& other) noexcept
    : state_(std::move(other.state_)), item_(std::exchange(other.item_, nullptr)) {}

TPoolLease& TPoolLease::operator=(TPoolLease&& other) noexcept {
  if (this != &other) {
    // Gives back the item held so far, which would otherwise keep its count. On a self-move this
    // would lose the item, hence the test above.
    Reset();
    state_ = std::move(other.state_);
    item_ = std::exchange(other.item_, nullptr);
  }
  return *this;
}

// The item is cleared before the call, so a second Reset gives nothing back. The state goes last,
// as this lease may be its last owner.
void TPoolLease::Reset() {
  if (item_) state_->Release(std::exchange(item_, nullptr));
  state_.reset();
}

TSemaphoreQueue::TSemaphoreQueue(TPooledItemClass itemClass, size_t poolSize, uint32_t timeoutMs)
    : state_(std::make_shared<TPoolLease::TState>(std::move(itemClass), poolSize, timeoutMs)) {}

TSemaphoreQueue::~TSemaphoreQueue() { Shutdown(); }

namespace {

[[noreturn]] void ShuttingDownError(const TObject* sender) {
  E_Factory()->RaiseError<EHL7PoolShutdownError>(sender, "Server shutting down! - no new connections available");
}

}  // namespace

TPooledItem* TSemaphoreQueue::Acquire() {
  TPoolLease::TState& s = *state_;
  if (s.shuttingDown) ShuttingDownError(this);
  bool counted;
  try {
    counted = s.semaphore.AcquireOrCancel(s.stop.Handle());
  } catch (const Exception& e) {
    E_Factory()->RaiseError<EHL7PoolOverflow>(this, e.Message());
  }
  // The stop event ended the wait and no count was taken, so there is none to give back.
  if (!counted) ShuttingDownError(this);
  try {
    return s.manager.Acquire();
  } catch (const Exception& e) {
    // No item came with the count: give it back, or the pool would shrink for good.
    s.semaphore.Release();
    E_Factory()->RaiseError<EHL7PoolOverflow>(this, e.Message());
  }
}

void TSemaphoreQueue::Release(TPooledItem* item) {
  // A null item came with no count; releasing one for it would raise the semaphore above what was
  // taken.
  if (item) state_->Release(item);
}

TPoolLease TSemaphoreQueue::Lease() {
  TPooledItem* item = Acquire();
  return TPoolLease(state_, item);
}

// The flag turns new callers away, the event wakes those already waiting, and the manager then
// drops its free items. The destructor may repeat this without harm.
void TSemaphoreQueue::Shutdown() {
  state_->shuttingDown = true;
  state_->stop.SetEvent();
  state_->manager.Shutdown();
}

bool TSemaphoreQueue::ShuttingDown() const { return state_->shuttingDown; }

size_t TSemaphoreQueue::InUseCount() const { return state_->manager.InUseCount(); }
