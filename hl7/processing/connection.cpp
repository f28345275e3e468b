#include "hl7/processing/connection.h"

#include <atomic>
#include <mutex>

#include "framework/core/creationlock.h"
#include "framework/core/exceptions.h"
#include "framework/core/registrar.h"

namespace {

// Holds one reference while set.
std::atomic<IConnectionManager*> gManager{nullptr};

TebCreationLock& ManagerCreationLock() {
  // Never destroyed: a sender may ask for the manager while the process ends.
  static TebCreationLock* lock = new TebCreationLock;
  return *lock;
}

}  // namespace

Ref<IConnectionManager> GetConnectionManager() {
  if (IConnectionManager* held = gManager.load(std::memory_order_acquire)) return Ref<IConnectionManager>(held);
  std::lock_guard<TebCreationLock> guard(ManagerCreationLock());
  if (IConnectionManager* held = gManager.load(std::memory_order_acquire)) return Ref<IConnectionManager>(held);
  // Not cached by the service registrar, so ReleaseConnectionManager frees it.
  Ref<IConnectionManager> created =
      Supports<IConnectionManager>(Registrar()->GetService("IConnectionManager", Registrar()->GetMode(), false));
  if (!created) E_Factory()->RaiseError<EHL7FailedMethod>(nullptr, "Nothing to implement IConnectionManager with");
  created->_AddRef();  // the reference gManager holds
  gManager.store(created.get(), std::memory_order_release);
  return created;
}

Ref<IConnectionManager> ExistingConnectionManager() {
  std::lock_guard<TebCreationLock> guard(ManagerCreationLock());
  return Ref<IConnectionManager>(gManager.load(std::memory_order_acquire));
}

void ReleaseConnectionManager() {
  IConnectionManager* held = nullptr;
  {
    std::lock_guard<TebCreationLock> guard(ManagerCreationLock());
    held = gManager.exchange(nullptr, std::memory_order_acq_rel);
  }
  // Outside the lock: the manager's destructor closes sockets.
  if (held) held->_Release();
}
