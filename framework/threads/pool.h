#pragma once
// Fixed pools of reusable items (typically database connections): a pool
// manager that hands out free items and makes new ones up to its maximum,
// and the semaphore queue that bounds how many callers hold an item at once
// and makes the others wait with a time-out.
//
//   TSemaphoreQueue queue(PooledItemClass<TMyConnection>(), 10, 360000);
//   {
//     TPoolLease lease = queue.Lease();          // waits; raises EHL7PoolOverflow
//     lease.As<TMyConnection>().Run("...");
//   }                                            // given back, even on an exception
//
// Errors are raised through E_Factory() with the pool as sender.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/threads/semaphore.h"
#include "platform/datetime.h"
#include "platform/interface.h"
#include "platform/syncobjs.h"

// Base of pool items. A descendant sets Discard when the item must not be
// used again; the pool then renews its items.
class TPooledItem : public TObject {
 public:
  TPooledItem();
  // Marks the item taken or free and stamps the time of the change.
  virtual void SetInUse(bool value);

  bool InUse() const { return inUse_; }
  int32_t Generation() const { return generation_; }
  void SetGeneration(int32_t generation) { generation_ = generation; }
  bool Discard() const { return discard_; }
  void SetDiscard(bool discard) { discard_ = discard; }
  // Set at creation and at every change of InUse.
  TDateTime TimeStamp() const { return timeStamp_; }

 private:
  bool inUse_ = false;
  int32_t generation_ = 0;
  bool discard_ = false;
  TDateTime timeStamp_;
};

// Makes a new item of the pool's item class.
using TPooledItemClass = std::function<std::unique_ptr<TPooledItem>()>;

template <class T>
TPooledItemClass PooledItemClass() {
  return [] { return std::make_unique<T>(); };
}

// The items of one pool. Items of an older generation are replaced when
// next taken; a discarded item makes the next Acquire start a new generation.
class TFixedPoolMgr : public TObject {
 public:
  // With populate, maxSize free items are made at once.
  TFixedPoolMgr(TPooledItemClass itemClass, bool populate, size_t maxSize);
  // Shuts down, then frees every item.
  ~TFixedPoolMgr() override;

  // A free item, now in use. Raises EHL7PoolUnableToLockConnectionShuttingDown
  // "Database pool shutting down, cannot lock pool item" after Shutdown and
  // EHL7PoolOverflow "Pool is at maximum size" when every item is taken.
  TPooledItem* Acquire();
  // Marks the item free; nothing after Shutdown.
  void Release(TPooledItem* item);
  // Refuses Acquire from now on and frees the free items; items in use stay
  // until the manager goes.
  void Shutdown();

  size_t Count() const;
  size_t InUseCount() const;
  int32_t Generation() const;

 private:
  std::unique_ptr<TPooledItem> NewItem() const;
  void Purge();

  mutable TCriticalSection lock_;
  std::vector<std::unique_ptr<TPooledItem>> items_;
  const size_t maxSize_;
  const TPooledItemClass itemClass_;
  int32_t generation_ = 1;
  std::atomic<bool> shuttingDown_{false};
  bool purgeNeeded_ = false;
};

class TSemaphoreQueue;

// An item taken from a TSemaphoreQueue, given back when the lease goes. It
// keeps the queue's shared state alive, so a lease may outlive the queue
// (its item is then freed, not pooled).
class TPoolLease {
 public:
  TPoolLease() = default;
  TPoolLease(TPoolLease&& other) noexcept;
  TPoolLease& operator=(TPoolLease&& other) noexcept;
  ~TPoolLease() { Reset(); }

  TPooledItem* get() const { return item_; }
  TPooledItem* operator->() const { return item_; }
  template <class T>
  T& As() const {
    return static_cast<T&>(*item_);
  }
  explicit operator bool() const { return item_ != nullptr; }
  // Gives the item back now.
  void Reset();

 private:
  friend class TSemaphoreQueue;
  struct TState;
  TPoolLease(std::shared_ptr<TState> state, TPooledItem* item) : state_(std::move(state)), item_(item) {}

  std::shared_ptr<TState> state_;
  TPooledItem* item_ = nullptr;
};

// At most poolSize callers hold an item; the others wait up to timeoutMs.
class TSemaphoreQueue : public TObject {
 public:
  // A manager of that class and maximum, not populated.
  TSemaphoreQueue(TPooledItemClass itemClass, size_t poolSize, uint32_t timeoutMs);
  // Shuts down first.
  ~TSemaphoreQueue() override;

  // Raises EHL7PoolShutdownError "Server shutting down! - no new connections
  // available" after Shutdown (callers waiting then get it at once), and
  // EHL7PoolOverflow with the semaphore's or the manager's text when the
  // wait times out or no item can be had.
  virtual TPooledItem* Acquire();
  // Gives back an item from Acquire; after Shutdown only its count.
  virtual void Release(TPooledItem* item);
  // Acquire wrapped in a lease.
  TPoolLease Lease();

  // Refuses new callers and lets waiting ones go; holders finish with their
  // items, whose later Release is ignored by the manager.
  void Shutdown();
  bool ShuttingDown() const;
  size_t InUseCount() const;

 private:
  std::shared_ptr<TPoolLease::TState> state_;
};
