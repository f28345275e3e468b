/*
 * Stands in for an observation manager and passes work on to whichever one it currently holds.
 * Each forwarded call fetches the manager afresh through Target, so a swap takes effect with the
 * next call. The load operation can be reached in two ways, by name through CallMethod and through
 * the registered method.
 */
#include "zudaz_engine/clinical/managerproxy.h"

#include "hl7/core/hl7combobase.h"
#include "hl7/typed/gen/patient.h"
#include "zudaz_engine/clinical/hl7rim.h"

namespace Zudaz {

// A null manager is accepted here; the error comes only with the first forwarded call.
Ref<IOCLObservationManager> TOCLObservationManagerProxy::CreateForManager(const Ref<IOCLObservationManager>& manager) {
  Ref<TOCLObservationManagerProxy> proxy(new TOCLObservationManagerProxy);
  proxy->manager_ = manager;
  return proxy;
}

const Ref<IOCLObservationManager>& TOCLObservationManagerProxy::Target() {
  if (!manager_) throw ZudazTypes::EZudazException("no observation manager");
  return manager_;
}

Ref<IPID> TOCLObservationManagerProxy::GetPID() { return Target()->GetPID(); }

std::string TOCLObservationManagerProxy::LoadFromCombo(THL7ComboBase* container, bool owns, int32_t start) {
  return Target()->LoadFromCombo(container, owns, start);
}

Ref<IOCLAny> TOCLObservationManagerProxy::CallMethod(const std::string& name, const Ref<IZudazList>& arguments) {
  const std::string upper = UpperCase(name);
  // The root class answers first, and a null result means it does not know the name.
  if (Ref<IOCLAny> result = TOCLAny::CallMethod(upper, arguments)) return result;
  if (!upper.empty() && upper[0] == 'L' && upper == "LOADOBSERVATIONSFROMFILE") {
    return LoadObservationsFromFile(As<IOCLString>(arguments->GetItem(0)));
  }
  RaiseUnknownMethod(upper);
}

Ref<IZudazType> TOCLObservationManagerProxy::RegisterType(const Ref<IZudazRegistry>& registry) {
  const ZudazTypes::TZudazTypeVariables& v = ZudazTypes::ZudazTypeVariables();
  Ref<IZudazType> t = registry->Register("ObservationManager", ZudazTypes::zkClass, v.Any,
                                         &kOCLObservationManagerProxyClass, IOCLObservationManager::IID);
  t->SetClassName("TOCLObservationManagerProxy");
  // The call goes through the manager interface, not this class, so it also serves a manager that
  // is no proxy.
  t->AddMethod("LoadObservationsFromFile", {"AFilename"}, {v.String}, v.String,
               [](const Ref<ZudazTypes::IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
                 r = As<IOCLObservationManager>(s)->LoadObservationsFromFile(As<IOCLString>(a->GetItem(0)));
               });
  return t;
}

}  // namespace Zudaz
