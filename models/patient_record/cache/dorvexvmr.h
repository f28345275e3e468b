#pragma once
// The base of every loaded patient record, ZUDAZ class
// "Dorvex_Cache::Dorvex_VMR": the raw extract root and a lock of the
// record's own, separate from the cache's.
#include <mutex>

#include "models/patient_record/cache/vmrcache.h"
#include "nhin/nhin.h"

struct IDorvex_VMR : virtual IVMRBase {
  static constexpr TGUID IID = MakeGUID("{7C41D2A8-3E5B-4F96-8A0D-2B6C9E1F4A71}");
  using Parent = IVMRBase;
  ZUDAZ_SLOTS(2);
  virtual Ref<nhin::Iresults> Getraw() = 0;
  virtual void Setraw(const Ref<nhin::Iresults>& Value) = 0;
};

class TDorvex_VMR : public ImplementsValue<TOCLAny, IDorvex_VMR> {
  ZUDAZ_VALUE_CLASS(TDorvex_VMR, IDorvex_VMR)

 public:
  // Kept by RegisterDorvexCacheClasses; absent before.
  static Ref<IRTTIClass> ClassSymbol;

  Ref<IRTTIClass> GetInstanceType() override { return ClassSymbol; }
  // An extract root, or EIntfCastError "Interface not supported" with raw
  // left as it was.
  void load_raw(const Ref<IOCLAny>& value) override;
  void Lock() override { lock_.lock(); }
  void Unlock() override { lock_.unlock(); }
  Ref<nhin::Iresults> Getraw() override { return raw_; }
  void Setraw(const Ref<nhin::Iresults>& Value) override { raw_ = Value; }

 private:
  std::recursive_mutex lock_;
  Ref<nhin::Iresults> raw_;
};

// Declares "Dorvex_Cache::Dorvex_VMR" and "Dorvex_Cache::Dorvex_VMRCache",
// then binds each to its class and keeps its class symbol.
void RegisterDorvexCacheClasses();
