#pragma once
// The process-wide patient-record cache: up to 100 records, each kept for
// 300000 ms from when it was stored, in most-recently-used order, keyed by
// patient id. The base cache loads nothing: its load operations answer
// from the entries only; the web-service cache derives from it.
//
//   SetVMRCache(Ref<IVMRCacheSingleton>(new TVMRCacheSingleton));
//   Ref<IVMRBase> record = GetVMRCache()->loadFromFile(TOCLString::Create("8"));  // nil on a miss
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "zudaz/runtime/oclany.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/registry.h"

// Every cached patient record (ZUDAZ-visible).
struct IVMRBase : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{2B8E6A14-5C3F-4D71-9E20-7A1B3C4D5E61}");
  using Parent = IOCLAny;
  ZUDAZ_SLOTS(3);
  // Gives the record its parsed extract root.
  virtual void load_raw(const Ref<IOCLAny>& value) = 0;
  // The record's own re-entrant lock.
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

// The cache as ZUDAZ programs see it; the view class forwards to the
// registered cache.
struct IVMRCache : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{2B8E6A14-5C3F-4D71-9E20-7A1B3C4D5E62}");
  using Parent = IOCLAny;
  ZUDAZ_SLOTS(4);
  virtual Ref<IOCLString> Getroot_dir() = 0;
  virtual Ref<IVMRBase> load(const Ref<IOCLString>& PID) = 0;
  virtual Ref<IVMRBase> loadFromFile(const Ref<IOCLString>& PID) = 0;
  virtual void Setroot_dir(const Ref<IOCLString>& Value) = 0;
};

// The cache as native code sees it; no ZUDAZ class.
struct IVMRCacheSingleton : IInterface {
  static constexpr TGUID IID = MakeGUID("{2B8E6A14-5C3F-4D71-9E20-7A1B3C4D5E63}");
  using Parent = IInterface;
  virtual std::string Getroot_dir() = 0;
  // The record, or nil.
  virtual Ref<IVMRBase> load(const Ref<IOCLString>& PID) = 0;
  virtual Ref<IVMRBase> loadFromFile(const Ref<IOCLString>& PID) = 0;
  virtual void Setroot_dir(const std::string& Value) = 0;
};

// One cache entry.
struct IVMRCacheElement : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{2B8E6A14-5C3F-4D71-9E20-7A1B3C4D5E64}");
  using Parent = IOCLAny;
  ZUDAZ_SLOTS(5);
  virtual Ref<IOCLString> GetKey() = 0;
  virtual uint32_t GetExpiry() = 0;
  virtual Ref<IVMRBase> GetValue() = 0;
  virtual void SetKey(const Ref<IOCLString>& value) = 0;
  virtual void SetValue(const Ref<IVMRBase>& value) = 0;
};

// The 32-bit millisecond tick count of CLOCK_MONOTONIC; it wraps after
// about 49.7 days.
uint32_t MonotonicTickCount();
using TVMRTickSource = std::function<uint32_t()>;

class TVMRCacheElement : public ImplementsValue<TOCLAny, IVMRCacheElement> {
  ZUDAZ_VALUE_CLASS(TVMRCacheElement, IVMRCacheElement)

 public:
  static constexpr uint32_t kLifetime = 300000;  // ms

  TVMRCacheElement() = default;
  // The key is the element's own string of PID's text; the expiry is set
  // once, now + kLifetime.
  TVMRCacheElement(const std::string& key, const Ref<IVMRBase>& value, uint32_t now);

  Ref<IOCLString> GetKey() override { return key_; }
  uint32_t GetExpiry() override { return expiry_; }
  Ref<IVMRBase> GetValue() override { return value_; }
  void SetKey(const Ref<IOCLString>& value) override { key_ = value; }
  void SetValue(const Ref<IVMRBase>& value) override { value_ = value; }

 private:
  Ref<IOCLString> key_;
  uint32_t expiry_ = 0;
  Ref<IVMRBase> value_;
};

class TVMRCacheSingleton : public Implements<TebInterfacedObject, IVMRCacheSingleton> {
 public:
  static constexpr int32_t kCapacity = 100;
  // The extract bytes the entries may hold together: a record holds about
  // seven times its extract, so 100 large extracts would otherwise hold
  // many gigabytes.
  static constexpr int64_t kDefaultByteCapacity = int64_t{256} << 20;

  // tick: the clock of the expiries (tests give their own).
  explicit TVMRCacheSingleton(TVMRTickSource tick = MonotonicTickCount);

  std::string Getroot_dir() override;
  void Setroot_dir(const std::string& Value) override;
  // Base versions: the cached record or nil; nothing is loaded.
  Ref<IVMRBase> load(const Ref<IOCLString>& PID) override;
  Ref<IVMRBase> loadFromFile(const Ref<IOCLString>& PID) override;

  // Both need the lock held. Lookup purges expired entries (last to first)
  // and moves a hit to the front, keeping its expiry; a nil PID finds
  // nothing. Insert drops the last entry at capacity, and the last ones
  // while the entries' bytes and the new record's (its extract's size)
  // pass the byte capacity, then stores PID's text in front; it raises
  // EOCLException for a nil PID.
  Ref<IVMRBase> Lookup(const Ref<IOCLString>& PID);
  void Insert(const Ref<IOCLString>& PID, const Ref<IVMRBase>& record, int64_t bytes = 0);
  // Needs the lock held; takes effect at the next Insert.
  void SetByteCapacity(int64_t bytes) { byteCapacity_ = bytes; }
  int64_t HeldBytes() const { return heldBytes_; }
  // Re-entrant; derived caches bracket a whole load.
  void Lock() { lock_.lock(); }
  void Unlock() { lock_.unlock(); }

  // The keys in entry order, most recent first (needs the lock).
  std::vector<std::string> Keys();

 private:
  struct TEntry {
    Ref<IVMRCacheElement> element;
    int64_t bytes;
  };
  void Remove(size_t index);

  TVMRTickSource tick_;
  std::vector<TEntry> entries_;  // entry 0: most recently used or stored
  std::recursive_mutex lock_;
  int32_t capacity_ = kCapacity;
  int64_t byteCapacity_ = kDefaultByteCapacity;
  int64_t heldBytes_ = 0;  // the entries' bytes together
  std::string rootDir_;
};

// Record work and the plug-in's start and stop exclude each other. A load
// or a record conversion holds TVMRRecordWork for its run (nested holds on
// one thread count once); the plug-in's start and stop hold
// TVMRPluginChange, which waits for the running record work and holds off
// new work, so the class registry, the class symbols and the shared values
// a load or conversion uses are never replaced under it. Record work must
// not start or stop the plug-in (a progress callback, say).
class TVMRRecordWork {
 public:
  TVMRRecordWork();
  ~TVMRRecordWork();
  TVMRRecordWork(const TVMRRecordWork&) = delete;
  TVMRRecordWork& operator=(const TVMRRecordWork&) = delete;

 private:
  std::optional<TOCLRegistryHold> registry_;
};

class TVMRPluginChange {
 public:
  TVMRPluginChange();
  ~TVMRPluginChange();
  TVMRPluginChange(const TVMRPluginChange&) = delete;
  TVMRPluginChange& operator=(const TVMRPluginChange&) = delete;
};

// The registered cache; Exception "No VMR cache registered." without one.
Ref<IVMRCacheSingleton> GetVMRCache();
// Replaces the registered cache (nil clears it) and releases the old one.
void SetVMRCache(const Ref<IVMRCacheSingleton>& cache);
bool VMRCacheRegistered();
