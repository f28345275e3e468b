/*
 * Keeps one process-wide list of providers and implements the typed view of a result list.
 * Registering and unregistering take turns on the registry's lock, while a lookup by name reads
 * the published pointer and holds only the list's own lock as it walks. The list is made once and
 * stays, even when its last provider goes, until the registry is destroyed, so the raw pointer
 * stays usable in between.
 */
#include "zudaz/wizardlookup.h"

#include <atomic>
#include <mutex>

namespace {
// Holds the list's own lock: another thread may delete between the count
// and an item.
class TListLock {
 public:
  explicit TListLock(IZudazWizardLookupList* list) : list_(list) { list_->Lock(); }
  ~TListLock() { list_->Unlock(); }
  TListLock(const TListLock&) = delete;
  TListLock& operator=(const TListLock&) = delete;

 private:
  IZudazWizardLookupList* list_;
};
}  // namespace

void TZudazWizardLookupList::FillValues(TStringList& strings, int32_t column) {
  TListLock guard(this);
  // With items (a, b) and (c, d), column 1 appends b, then d. An item too short for column raises,
  // leaving the earlier values in strings; the guard still unlocks.
  for (int32_t i = 0, n = Count(); i < n; ++i) strings.Add(GetItems(i)->GetValue(column));
}

Ref<IZudazWizardLookupItem> TZudazWizardLookupList::GetItems(int32_t index) {
  return As<IZudazWizardLookupItem>(Get(index));
}

void TZudazWizardLookupList::SetItems(int32_t index, const Ref<IZudazWizardLookupItem>& item) {
  Put(index, Ref<IInterface>(item));
}

namespace {
// The provider list is made on the first registration and published to
// lookups, which do not take the registry's lock.
struct TLookupRegistry {
  TCriticalSection lock;
  Ref<IZudazWizardLookupList> list;
  std::atomic<IZudazWizardLookupList*> published{nullptr};

  ~TLookupRegistry() {
    // Cleared first, so that the pointer never names a list the registry has let go.
    published.store(nullptr);
    list = nullptr;
  }
};

TLookupRegistry& Registry() {
  static TLookupRegistry registry;
  return registry;
}

}  // namespace

void RegisterZudazWizardLookup(const Ref<IZudazWizardLookup>& lookup) {
  TLookupRegistry& registry = Registry();
  std::lock_guard<TCriticalSection> guard(registry.lock);
  if (!registry.list) {
    registry.list = Ref<IZudazWizardLookupList>(new TZudazWizardLookupList);
    // Published only once registry.list owns it: a lookup sees either null or a complete list, at
    // worst still empty.
    registry.published.store(registry.list.get());
  }
  registry.list->Add(Ref<IInterface>(lookup));
}

void UnregisterZudazWizardLookup(const Ref<IZudazWizardLookup>& lookup) {
  TLookupRegistry& registry = Registry();
  std::lock_guard<TCriticalSection> guard(registry.lock);
  if (registry.list) registry.list->Remove(Ref<IInterface>(lookup));
}

void RegisterZudazWizard() { Registry(); }

Ref<IZudazWizardLookup> FindZudazWizardLookup(const std::string& name) {
  IZudazWizardLookupList* list = Registry().published.load();
  if (!list) return {};
  TListLock guard(list);
  for (int32_t i = 0, n = list->Count(); i < n; ++i) {
    Ref<IZudazWizardLookup> lookup = As<IZudazWizardLookup>(list->Get(i));
    // Of two providers with the same name the lower index wins, and removing it uncovers the
    // other. The returned reference is taken under the lock and keeps the provider alive after it.
    if (lookup && lookup->GetName() == name) return lookup;
  }
  return {};
}
