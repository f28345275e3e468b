// The engine's observation manager over any HL7 text: a text that parses
// loads or raises an engine, message or platform error; every list is
// walked (each observation tree with its values, display texts and paths),
// and every property of the patient over the message is read. The trees
// nest no deeper than the engine's one limit.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "framework/core/registrar.h"
#include "framework/core/register.h"
#include "fuzz/check.h"
#include "hl7/core/editingdefaults.h"
#include "hl7/core/identifiertests/site_registrar.h"
#include "hl7/core/register.h"
#include "hl7/segments/register.h"
#include "platform/classes.h"
#include "platform/register.h"
#include "zudaz_engine/clinical/combotocollection.h"
#include "zudaz_engine/clinical/patient.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/classregistry.h"
#include "zudaz_engine/engine/register.h"
#include "zudaz_engine/engine/registertypes.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterHL7Core();
  RegisterHL7Segments();
  RegisterZudazEngineDatatypes();
  RegisterZudazEngine();
  // The identifier kinds ask a site; the default phone codes a setting.
  RegisterClass<testing_site::TSiteRegistrar>("TSiteRegistrar");
  Registrar()->RegisterService("IHL7Registrar", "TSiteRegistrar", "ANY", kindInterfacedObject);
  SetEditingDefaultsSource([] { return TEditingDefaults{"07", "61"}; });
  Zudaz::RegisterZudazTypes();
  return 0;
}

namespace {

using ZudazTypes::IOCLObservation;

// Each read may raise what the value conversions raise for bad content.
template <class F>
void Tolerant(F&& read) {
  try {
    read();
  } catch (const Exception&) {
  }
}

void WalkTree(const Ref<IOCLObservation>& root) {
  std::vector<std::pair<Ref<IOCLObservation>, int>> pending{{root, 0}};
  std::unordered_set<IOCLObservation*> seen;
  while (!pending.empty()) {
    Ref<IOCLObservation> node = std::move(pending.back().first);
    const int depth = pending.back().second;
    pending.pop_back();
    FUZZ_CHECK(depth <= ZudazTypes::kMaxValueNesting + 2, "an observation tree nests too deep");
    if (!seen.insert(node.get()).second) continue;
    Tolerant([&] { node->GetValue(); });
    Tolerant([&] { node->GetDisplayString(Zudaz::GetZudazGlobals()->GetTrue())->AsString(); });
    Tolerant([&] { node->AsString(); });
    Tolerant([&] { node->GetArchetypeId(); });
    Ref<ZudazTypes::IOCLObservationSequence> components = node->GetComponents();
    if (!components) continue;
    for (int i = 0; i < components->Count(); ++i) {
      Ref<IOCLObservation> child = components->GetObservation(i);
      FUZZ_CHECK(child.get() != node.get(), "an observation holds itself");
      pending.emplace_back(child, depth + 1);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Ref<Zudaz::TOCLComboToCollection> manager(new Zudaz::TOCLComboToCollection);
  try {
    manager->LoadFromText(text);
  } catch (const Exception&) {
    return 0;
  }
  for (int i = 0; i < manager->GetObservations()->Count(); ++i) WalkTree(manager->GetObservations()->GetObservation(i));
  for (int i = 0; i < manager->GetReports()->Count(); ++i) WalkTree(As<IOCLObservation>(manager->GetReports()->GetItem(i)));
  for (int i = 0; i < manager->GetArchetypes()->Count(); ++i) WalkTree(manager->GetArchetypes()->GetObservation(i));
  for (int i = 0; i < manager->GetMedications()->Count(); ++i) Tolerant([&] { manager->GetMedications()->GetItem(i)->AsString(); });
  for (int i = 0; i < manager->GetAllergies()->Count(); ++i) Tolerant([&] { manager->GetAllergies()->GetItem(i)->AsString(); });
  Ref<ZudazTypes::IOCLPatient> patient = Zudaz::TOCLPatient::CreateForManager(manager);
  Ref<ZudazTypes::IZudazType> type = ZudazTypes::ZudazTypeVariables().Patient;
  Ref<ZudazTypes::ISymbolTable> properties = type->GetProperties();
  for (int i = 0; i < properties->Count(); ++i) {
    Tolerant([&] {
      Ref<ZudazTypes::IZudazValue> value;
      As<ZudazTypes::IZudazProperty>(properties->GetItem(i))->GetReader()(patient, value);
      if (value) value->AsString();
    });
  }
  return 0;
}
