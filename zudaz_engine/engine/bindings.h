#pragma once
// The predefined variables an environment binds (IZudaz::Bind), in the
// order they are added: Factory, Parameter, Model, Observation,
// ObservationManager, Patient, Lib, ProblemList, FamilyHistory, Procedures,
// Allergies, Medications. A variable whose type is not declared yet is not
// made, nor are the model's parts without a model. RegisterZudazEngine
// installs it as the environment's hook (runtime/hooks.h).
#include "zudaz_engine/runtime/hooks.h"

namespace Zudaz {

void BindPredefinedVariables(IZudaz& environment, const TZudazBindParts& parts);

}  // namespace Zudaz
