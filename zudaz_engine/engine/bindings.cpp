#include "zudaz_engine/engine/bindings.h"

#include "zudaz_engine/clinical/factory.h"
#include "zudaz_engine/clinical/history.h"
#include "zudaz_engine/clinical/managerproxy.h"
#include "zudaz_engine/clinical/patient.h"
#include "zudaz_engine/runtime/environment.h"
#include "zudaz_engine/types/registry.h"

namespace Zudaz {

using ZudazTypes::IOCLSequence;
using ZudazTypes::TZudazTypeVariables;
using ZudazTypes::ZudazTypeVariables;

namespace {

// A predefined variable: its name, its declared type (a registered name or a
// kept type) and its value. The value maker answers false when there is
// nothing to take the value from (the variable is then not made); a source
// that delivers nothing gives a variable without a value.
struct TPredefined {
  const char* name;
  const char* typeName;
  Ref<IZudazType> TZudazTypeVariables::*kept;
  bool (*value)(const TZudazBindParts& parts, Ref<IOCLAny>& value);
};

bool FactoryValue(const TZudazBindParts&, Ref<IOCLAny>& value) {
  value = Supports<IOCLAny>(kOCLFactoryClass.create());
  return true;
}
bool ParameterValue(const TZudazBindParts& parts, Ref<IOCLAny>& value) {
  value = parts.parameters;
  return true;
}
bool ModelValue(const TZudazBindParts& parts, Ref<IOCLAny>& value) {
  value = parts.model;
  return static_cast<bool>(value);
}
bool LibValue(const TZudazBindParts& parts, Ref<IOCLAny>& value) {
  value = parts.lib;
  return static_cast<bool>(value);
}
// The model's parts; a part the model has none of gives a variable
// without a value.
template <class R, R (IOCLModel::*Part)()>
bool ModelPart(const TZudazBindParts& parts, Ref<IOCLAny>& value) {
  if (!parts.model) return false;
  value = As<IOCLAny>((parts.model.get()->*Part)());
  return true;
}
bool ObservationsValue(const TZudazBindParts& parts, Ref<IOCLAny>& value) {
  if (!parts.model) return false;
  value = As<IOCLAny>(parts.model->GetObservations());
  return true;
}
bool ManagerValue(const TZudazBindParts& parts, Ref<IOCLAny>& value) {
  if (!parts.model) return false;
  value = TOCLObservationManagerProxy::CreateForManager(parts.model->GetObservations());
  return true;
}

using V = TZudazTypeVariables;

// In the order they are added.
const TPredefined kPredefined[] = {
    {"Factory", "Factory", nullptr, &FactoryValue},
    {"Parameter", "Sequence", nullptr, &ParameterValue},
    {"Model", "Model", nullptr, &ModelValue},
    {"Observation", nullptr, &V::Observations, &ObservationsValue},
    {"ObservationManager", "ObservationManager", nullptr, &ManagerValue},
    {"Patient", "Patient", nullptr, &ModelPart<Ref<ZudazTypes::IOCLPatient>, &IOCLModel::GetPatient>},
    {"Lib", nullptr, &V::Lib, &LibValue},
    {"ProblemList", nullptr, &V::ProblemList, &ModelPart<Ref<IOCLSequence>, &IOCLModel::GetProblemList>},
    {"FamilyHistory", nullptr, &V::FamilyHistory,
     &ModelPart<Ref<ZudazTypes::IOCLFamilyHistory>, &IOCLModel::GetFamilyHistory>},
    {"Procedures", nullptr, &V::Procedures, &ModelPart<Ref<IOCLSequence>, &IOCLModel::GetProcedures>},
    {"Allergies", nullptr, &V::Allergies, &ModelPart<Ref<IOCLSequence>, &IOCLModel::GetAllergies>},
    {"Medications", nullptr, &V::Medications, &ModelPart<Ref<IOCLSequence>, &IOCLModel::GetMedications>},
};

Ref<IZudazType> PredefinedType(const TPredefined& p) {
  if (p.kept) return ZudazTypeVariables().*p.kept;
  Ref<ZudazRegistration::IZudazRegistry> registry = ZudazRegistration::GetZudazRegistry();
  return registry->Contains(p.typeName) ? registry->Find(p.typeName) : Ref<IZudazType>();
}

}  // namespace

void BindPredefinedVariables(IZudaz& environment, const TZudazBindParts& parts) {
  for (const TPredefined& p : kPredefined) {
    Ref<IZudazType> type = PredefinedType(p);
    if (!type) continue;
    Ref<IOCLAny> value;
    if (!p.value(parts, value)) continue;
    environment.AddVariable(p.name, Ref<IZudazVariable>(new TZudazVariable(type, value)));
  }
}

}  // namespace Zudaz
