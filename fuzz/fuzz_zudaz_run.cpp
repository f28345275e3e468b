// ZUDAZ 1.1 source compiled and run on the machine against a small model: a
// tuple-backed Patient (name, age, vals : Sequence(Real), friends :
// Sequence(Patient)) whose context record is read from JSON with mixed
// kinds, as data from a peer arrives. A program that compiles without error
// runs to a value whose class conforms to the program's static type (or to
// an undefined or absent value, or to one of the record's own values);
// nothing crashes and nothing but a generator error is raised.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "framework/app/register.h"
#include "framework/json/jsonreader.h"
#include "fuzz/check.h"
#include "platform/classes.h"
#include "platform/dialogs.h"
#include "platform/register.h"
#include "zudaz/compiler/codegen.h"
#include "zudaz/compiler/register.h"
#include "zudaz/compiler/zudazparser.h"
#include "zudaz/runtime/register.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/runtime/slotcall.h"
#include "zudaz/symbols/register.h"
#include "zudaz/vm/register.h"

namespace {

Ref<TZudazV1_1Parser> gCompiler;
TStringList gMessages;
Ref<IRTTIPackage> gModel;
Ref<IRTTIClass> gPatient;

void MakeModel() {
  gModel = new TRTTIPackage("Model");
  OCLClassRegistry().Globals()->AddMember(gModel);
  gPatient = new TRTTIClass("Patient", OCLSystemClass(scTuple));
  gPatient->SetIsTuple(true);
  gPatient->SetResolved(true);
  gModel->AddMember(gPatient);
  Ref<IRTTIClass> reals(new TRTTIClass("Sequence(Real)", OCLSystemClass(scSequence), OCLSystemClass(scReal)));
  reals->SetResolved(true);
  gModel->AddMember(reals);
  Ref<IRTTIClass> patients(new TRTTIClass("Sequence(Patient)", OCLSystemClass(scSequence), gPatient));
  patients->SetResolved(true);
  gModel->AddMember(patients);
  gPatient->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("name", OCLSystemClass(scString))));
  gPatient->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("age", OCLSystemClass(scInteger))));
  gPatient->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("vals", reals)));
  gPatient->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("friends", patients)));
}

// A new record each run: a program may change its context.
Ref<IOCLAny> Context() {
  return TOCLAny::CreateFromJSON(
      JSONParseString(R"({"#type":"Patient","name":"Ann","age":40,"vals":[1.5,"x",2,null],)"
                      R"("friends":[{"#type":"Patient","name":"Bo","age":"41","vals":[[3]]},7]})"),
      nullptr, gModel);
}

// Every value held in the record. The reader keeps what the peer sent, so
// an element of "vals" may be a String: such a value reaches a program's
// result unchanged (element access does not convert) and answers for the
// peer's data, not for the type checks.
std::unordered_set<const IOCLAny*> RecordValues(const Ref<IOCLAny>& record) {
  std::unordered_set<const IOCLAny*> seen;
  std::vector<Ref<IOCLAny>> pending{record};
  while (!pending.empty()) {
    Ref<IOCLAny> value = pending.back();
    pending.pop_back();
    if (!value || !seen.insert(value.get()).second) continue;
    if (Ref<IOCLCollection> collection = Supports<IOCLCollection>(value)) {
      for (int32_t i = 0; i < collection->GetCount(); ++i) pending.push_back(collection->GetItems(i));
    } else if (Supports<IOCLTuple>(value)) {
      for (int32_t i = 0; i < value->GetPropertyCount(); ++i)
        pending.push_back(Supports<IOCLAny>(value->GetPropertyValue(i)));
    }
  }
  return seen;
}

// What the result of a program of the static type must support; empty
// when any value will do.
TGUID ExpectedInterface(const Ref<IRTTIClass>& type) {
  if (!type || type.get() == OCLSystemClass(scAny).get() || type.get() == OCLSystemClass(scT).get()) return {};
  try {
    return TZudazCodeGenerator::InterfaceIdOf(type);
  } catch (const Exception&) {
    return {};
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFramework();
  RegisterZudazSymbols();
  RegisterZudazRuntime();
  RegisterZudazVM();
  RegisterZudazCompiler();
  SetDiagnosticHook([](const std::string&) {});
  InitOCLClassRegistry();
  MakeModel();
  gCompiler = new TZudazV1_1Parser;
  Zudaz_rev2a_norwYaccClass& c = *gCompiler->GetCompiler();
  c.Messages = &gMessages;
  c.SearchPath = "/nonexistent";
  c.NoOutputFiles = true;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Zudaz_rev2a_norwYaccClass& c = *gCompiler->GetCompiler();
  try {
    gCompiler->ParseString(text);
  } catch (const EGrammarError&) {
    return 0;
  }
  if (c.ErrorCount > 0) return 0;
  Ref<IRTTIElementList> block = c.MainPackage ? c.MainPackage->GetMainBlock() : nullptr;
  Ref<IRTTIValue> program = block && block->Count() == 1 ? Supports<IRTTIValue>(block->Get(0)) : nullptr;
  const Ref<IRTTIClass> type = program ? program->GetValueType() : nullptr;
  const std::string typeName = type ? type->GetName() : "<none>";

  Ref<IZudazVM> vm;
  try {
    vm = c.CreateVM();
  } catch (const Exception&) {
    return 0;  // the generator refuses a tree it cannot compile
  }
  Ref<IRTTIClass> resultsClass(new TRTTIClass("ZUDAZ_Results", OCLSystemClass(scTuple)));
  resultsClass->SetIsTuple(true);
  Ref<IOCLAny> results = NewOCLValue(OCLValueClasses().tuple, resultsClass, true);
  Ref<IOCLAny> record = Context();
  const std::unordered_set<const IOCLAny*> recordValues = RecordValues(record);
  Ref<IOCLAny> value;
  try {
    value = vm->Execute(record, results);
  } catch (const std::exception& e) {
    FUZZ_CHECK(false, std::string("raised out of the run: ") + e.what() + "\n" + text);
  }
  resultsClass->Clear();
  if (!value || value->GetunDefined()) return 0;
  const TGUID expected = ExpectedInterface(type);
  if (expected == TGUID()) return 0;
  if (QueryInterfaceOf(value, expected) || recordValues.count(value.get())) return 0;
  // A class literal's node has the class it names for its type, and the
  // class value (a T) for its value.
  if (QueryInterfaceOf(value, IOCLT::IID)) {
    try {
      if (Ref<IRTTIClass> named = As<IOCLT>(value)->GetclassType(); named && named->ConformsToClass(type)) return 0;
    } catch (const Exception&) {
    }
  }
  Ref<IRTTIClass> actual = value->GetInstanceType();
  FUZZ_CHECK(false,
             "a " + (actual ? actual->GetName() : std::string("<nil>")) + " where the program's type is " + typeName +
                 "\n" + text);
  return 0;
}
