#pragma once
// The small model of the compiler benchmarks: the libraries a compile needs
// registered, and a tuple-backed Patient (name, age) in a package "Model".
#include <string>

#include "framework/app/register.h"
#include "platform/dialogs.h"
#include "platform/register.h"
#include "zudaz/compiler/register.h"
#include "zudaz/runtime/register.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/register.h"
#include "zudaz/vm/register.h"

// Registers the libraries and makes the model; the diagnostic lines
// (the listing, the symbol log) are dropped. Answers the Patient class.
inline Ref<IRTTIClass> RegisterPatientModel() {
  SetDiagnosticHook([](const std::string&) {});
  RegisterPlatform();
  RegisterFramework();
  RegisterZudazSymbols();
  RegisterZudazRuntime();
  RegisterZudazVM();
  RegisterZudazCompiler();
  InitOCLClassRegistry();
  Ref<IRTTIPackage> model(new TRTTIPackage("Model"));
  OCLClassRegistry().Globals()->AddMember(model);
  Ref<IRTTIClass> patient(new TRTTIClass("Patient", OCLSystemClass(scTuple)));
  patient->SetIsTuple(true);
  patient->SetResolved(true);
  model->AddMember(patient);
  patient->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("name", OCLSystemClass(scString))));
  patient->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("age", OCLSystemClass(scInteger))));
  return patient;
}
