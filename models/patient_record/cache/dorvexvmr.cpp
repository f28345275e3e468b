#include "models/patient_record/cache/dorvexvmr.h"

#include <cassert>
#include <iterator>
#include <string>

#include "models/patient_record/cache/dorvexcache.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/rtticlass.h"

ZUDAZ_TYPEINFO(IDorvex_VMR, ZUDAZ_FN0(Getraw, nhin::Iresults), ZUDAZ_PROC1(Setraw, nhin::Iresults, Value));
ZUDAZ_DEFINE_VALUE_CLASS(TDorvex_VMR, TOCLAny);

Ref<IRTTIClass> TDorvex_VMR::ClassSymbol;

void TDorvex_VMR::load_raw(const Ref<IOCLAny>& value) {
  Ref<nhin::Iresults> root = As<nhin::Iresults>(value);  // raises before raw changes
  raw_ = root;
}

void RegisterDorvexCacheClasses() {
  TOCLClassRegistry& r = OCLClassRegistry();
  r.AddIntf("Dorvex_Cache::Dorvex_VMR", &IDorvex_VMR::TypeInfo);
  r.AddIntf("Dorvex_Cache::Dorvex_VMRCache", &IDorvex_VMRCache::TypeInfo);
  // The interfaces both derive from are no classes of their own, but their
  // members are the classes' too: the record folder and the two loads.
  Ref<IRTTIClass> base = r.RegisterRTTIInterface("", &IVMRBase::TypeInfo, nullptr, nullptr);
  // The registry makes members of setters only; the record base's three
  // procedures are operations of their own, answering Any.
  const Ref<IRTTIClass> any = OCLSystemClass(scAny);
  const struct {
    const char* name;
    const char* param;
  } procedures[] = {{"load_raw", "value"}, {"Lock", nullptr}, {"Unlock", nullptr}};
  for (int32_t k = 0; k < static_cast<int32_t>(std::size(procedures)); ++k) {
    assert(std::string(IVMRBase::TypeInfo.methods[k].name) == procedures[k].name);
    Ref<IRTTIElementList> params(new TRTTIElementList);
    if (procedures[k].param) params->Add(Ref<IRTTIProperty>(new TRTTIProperty(procedures[k].param, any)));
    Ref<IRTTIMethod> method(new TRTTIMethod(procedures[k].name, params, any));
    method->SetSlotIndex(IVMRBase::TypeInfo.slotBase + k);
    base->GetMembers()->Add(method);
  }
  r.RegisterRTTIInterface("", &IVMRCache::TypeInfo, nullptr, nullptr);
  TDorvex_VMR::ClassSymbol =
      r.RegisterRTTIInterface("Dorvex_Cache::Dorvex_VMR", &IDorvex_VMR::TypeInfo, nullptr, &TDorvex_VMR::kRuntimeClass);
  TDorvex_VMRCache::ClassSymbol = r.RegisterRTTIInterface("Dorvex_Cache::Dorvex_VMRCache", &IDorvex_VMRCache::TypeInfo,
                                                          nullptr, &TDorvex_VMRCache::kRuntimeClass);
}
