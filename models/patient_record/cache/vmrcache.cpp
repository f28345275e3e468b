#include "models/patient_record/cache/vmrcache.h"

#include <time.h>

#include <algorithm>
#include <cassert>

// The record base's procedures are ZUDAZ operations too (the record
// classes' registration adds them): a call runs the procedure and yields
// the undefined value, so it can stand in an expression.
#define VMR_PROCEDURE_(Name, Params, call) \
  {Name, mkProcedure, cfUniform, Params, "",  \
   ZUDAZ_RTTI_INVOKER_(call; r = TOCLAny::CreateWithError(TOCLAny::kRuntimeClass, ""))}
ZUDAZ_TYPEINFO(IVMRBase,
               VMR_PROCEDURE_("load_raw", "value: IOCLAny",
                              static_cast<Self*>(s)->load_raw(ZUDAZ_RTTI_ARG_(IOCLAny, 0))),
               VMR_PROCEDURE_("Lock", "", static_cast<Self*>(s)->Lock()),
               VMR_PROCEDURE_("Unlock", "", static_cast<Self*>(s)->Unlock()));
#undef VMR_PROCEDURE_
ZUDAZ_TYPEINFO(IVMRCache, ZUDAZ_FN0(Getroot_dir, IOCLString), ZUDAZ_FN1(load, IVMRBase, IOCLString, PID),
               ZUDAZ_FN1(loadFromFile, IVMRBase, IOCLString, PID), ZUDAZ_PROC1(Setroot_dir, IOCLString, Value));
ZUDAZ_TYPEINFO(IVMRCacheElement, ZUDAZ_FN0(GetKey, IOCLString), ZUDAZ_NATIVE_FN("GetExpiry", "", "Cardinal"),
               ZUDAZ_FN0(GetValue, IVMRBase), ZUDAZ_PROC1(SetKey, IOCLString, value),
               ZUDAZ_PROC1(SetValue, IVMRBase, value));
ZUDAZ_DEFINE_VALUE_CLASS(TVMRCacheElement, TOCLAny);

uint32_t MonotonicTickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);  // wraps as the platform's tick count does
}

TVMRCacheElement::TVMRCacheElement(const std::string& key, const Ref<IVMRBase>& value, uint32_t now)
    : key_(TOCLString::Create(key)), expiry_(now + kLifetime), value_(value) {}

TVMRCacheSingleton::TVMRCacheSingleton(TVMRTickSource tick) : tick_(std::move(tick)) {}

std::string TVMRCacheSingleton::Getroot_dir() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return rootDir_;
}

void TVMRCacheSingleton::Setroot_dir(const std::string& Value) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  rootDir_ = Value;
}

Ref<IVMRBase> TVMRCacheSingleton::load(const Ref<IOCLString>& PID) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return Lookup(PID);
}

Ref<IVMRBase> TVMRCacheSingleton::loadFromFile(const Ref<IOCLString>& PID) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return Lookup(PID);
}

Ref<IVMRBase> TVMRCacheSingleton::Lookup(const Ref<IOCLString>& PID) {
  const uint32_t now = tick_();
  // Expired when expiry - now, read as signed 32 bits, is negative: the
  // difference stays right across the tick count's wrap.
  for (size_t i = entries_.size(); i-- > 0;)
    if (static_cast<int32_t>(entries_[i].element->GetExpiry() - now) < 0) Remove(i);
  if (!PID) return {};
  const std::string key = PID->GetasString();
  for (size_t n = 0; n < entries_.size(); ++n) {
    if (entries_[n].element->GetKey()->GetasString() != key) continue;
    // Entries 0 .. n-1 move back one place; the hit becomes entry 0.
    std::rotate(entries_.begin(), entries_.begin() + n, entries_.begin() + n + 1);
    return entries_.front().element->GetValue();
  }
  return {};
}

void TVMRCacheSingleton::Remove(size_t index) {
  heldBytes_ -= entries_[index].bytes;
  entries_.erase(entries_.begin() + index);
}

void TVMRCacheSingleton::Insert(const Ref<IOCLString>& PID, const Ref<IVMRBase>& record, int64_t bytes) {
  if (!PID) throw EOCLException("A patient record is stored under a patient id");
  assert(bytes >= 0);
  if (static_cast<int32_t>(entries_.size()) >= capacity_) Remove(entries_.size() - 1);
  // A record larger than the whole capacity is still kept, alone.
  while (!entries_.empty() && heldBytes_ + bytes > byteCapacity_) Remove(entries_.size() - 1);
  entries_.insert(entries_.begin(),
                  TEntry{Ref<IVMRCacheElement>(new TVMRCacheElement(PID->GetasString(), record, tick_())), bytes});
  heldBytes_ += bytes;
}

std::vector<std::string> TVMRCacheSingleton::Keys() {
  std::vector<std::string> keys;
  for (const TEntry& e : entries_) keys.push_back(e.element->GetKey()->GetasString());
  return keys;
}

namespace {
// Never destroyed: a record may be released while the process ends.
std::shared_mutex& RecordLock() {
  static auto* lock = new std::shared_mutex;
  return *lock;
}
thread_local int tRecordWork = 0;  // the holds of this thread
}  // namespace

TVMRRecordWork::TVMRRecordWork() {
  if (tRecordWork++ == 0) RecordLock().lock_shared();
  // Taken once no start or stop runs: the work sees the registry current
  // after it, and keeps it.
  registry_.emplace();
}

TVMRRecordWork::~TVMRRecordWork() {
  assert(tRecordWork > 0);
  registry_.reset();
  if (--tRecordWork == 0) RecordLock().unlock_shared();
}

TVMRPluginChange::TVMRPluginChange() {
  assert(tRecordWork == 0 && "record work starts or stops the plug-in");
  RecordLock().lock();
}

TVMRPluginChange::~TVMRPluginChange() { RecordLock().unlock(); }

namespace {
std::mutex gCacheLock;
Ref<IVMRCacheSingleton> gCache;
}  // namespace

Ref<IVMRCacheSingleton> GetVMRCache() {
  std::lock_guard<std::mutex> hold(gCacheLock);
  if (!gCache) throw Exception("No VMR cache registered.");
  return gCache;
}

void SetVMRCache(const Ref<IVMRCacheSingleton>& cache) {
  Ref<IVMRCacheSingleton> old;
  {
    std::lock_guard<std::mutex> hold(gCacheLock);
    old = std::exchange(gCache, cache);
  }
  // The old cache goes outside the lock: its records may take a while.
}

bool VMRCacheRegistered() {
  std::lock_guard<std::mutex> hold(gCacheLock);
  return static_cast<bool>(gCache);
}
