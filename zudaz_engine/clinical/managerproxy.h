#pragma once
// The ZUDAZ type "ObservationManager": the value bound to the variable of
// that name, a proxy that forwards each manager operation to the manager it
// wraps, so the manager behind the variable can be swapped without binding
// it again. A proxy without a manager raises EZudazException
// "no observation manager" for every forwarded operation.
//
//   Ref<IOCLObservationManager> p = TOCLObservationManagerProxy::CreateForManager(manager);
//   p->SetManager(other);   // every later call reaches other
#include "zudaz_engine/clinical/observationmanager.h"
#include "zudaz_engine/datatypes/oclany.h"

namespace Zudaz {

using ZudazTypes::IOCLObservationManager;
using ZudazTypes::IOCLObservationSequence;
using ZudazTypes::IOCLSequence;

class TOCLObservationManagerProxy : public ImplementsValue<TOCLAny, IOCLObservationManager> {
 public:
  static Ref<IOCLObservationManager> CreateForManager(const Ref<IOCLObservationManager>& manager);
  static Ref<IZudazType> RegisterType(const Ref<IZudazRegistry>& registry);

  std::string AsString() override { return "Singleton"; }
  std::string GetTypeName() override { return "ObservationManager"; }
  // "LOADOBSERVATIONSFROMFILE" with a String argument; other names raise
  // the clinical classes' unknown-method error.
  Ref<IOCLAny> CallMethod(const std::string& name, const Ref<IZudazList>& arguments) override;

  void AddMessageText(const std::string& text, bool sortOBX) override { Target()->AddMessageText(text, sortOBX); }
  void AddMessage(THL7ComboBase* container, bool sortOBX) override { Target()->AddMessage(container, sortOBX); }
  Ref<IOCLSequence> GetAllergies() override { return Target()->GetAllergies(); }
  Ref<IOCLObservationSequence> GetArchetypes() override { return Target()->GetArchetypes(); }
  Ref<IOCLSequence> GetMedications() override { return Target()->GetMedications(); }
  Ref<IOCLObservationSequence> GetObservations() override { return Target()->GetObservations(); }
  Ref<IPID> GetPID() override;
  Ref<IOCLSequence> GetReports() override { return Target()->GetReports(); }
  // The wrapped manager itself.
  Ref<IOCLObservationManager> GetManager() override { return Target(); }
  std::string LoadFromText(const std::string& text) override { return Target()->LoadFromText(text); }
  std::string LoadFromCombo(THL7ComboBase* container, bool owns, int32_t start) override;
  std::string LoadFromFile(const std::string& fileName) override { return Target()->LoadFromFile(fileName); }
  Ref<IOCLAny> LoadObservationsFromFile(const Ref<IOCLString>& fileName) override {
    return Target()->LoadObservationsFromFile(fileName);
  }
  // Replaces the wrapped manager (releasing the one before).
  void SetManager(const Ref<IOCLObservationManager>& manager) override { manager_ = manager; }

 private:
  const Ref<IOCLObservationManager>& Target();

  Ref<IOCLObservationManager> manager_;
};

inline const TZudazValueClass kOCLObservationManagerProxyClass{"TOCLObservationManagerProxy",
                                                               &TOCLAny::New<TOCLObservationManagerProxy>};

}  // namespace Zudaz
