/*
 * Runs stored ZUDAZ texts and describes the module and library classes to the type registry. A
 * library run looks the module up by name, the module passes its text to the engine's runVersioned
 * hook, and the result comes back along the same path; a missing module or an empty result turns
 * into the shared undefined value. The lambdas given to the registry just cast receiver and
 * arguments and call the C++ methods, so programs and C++ callers share one implementation. Both
 * registrations read the shared type variables at the moment they run, so the types they refer to
 * have to be filled in before.
 */
#include "zudaz_engine/runtime/modules.h"

#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/languageversion.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/runtime/hooks.h"
#include "zudaz_engine/runtime/zudazmlm.h"

namespace ZudazLib {

using ZudazDatatypes::TOCLString;
using ZudazTypes::IZudazList;
using ZudazTypes::IZudazType;
using ZudazTypes::IZudazValue;
using ZudazTypes::ZudazTypeVariables;

// Both fields start as empty string objects, not null, because CompareTo and FindModule call
// straight through the name and have no null check for a module that was not named yet.
TOCLModule::TOCLModule() : code_(TOCLString::CreateWithText("")), name_(TOCLString::CreateWithText("")) {}

Ref<IZudazType> TOCLModule::GetZudazType() { return ZudazTypeVariables().Module; }

int TOCLModule::CompareTo(const Ref<IOCLAny>& other) { return name_->CompareTo(As<IOCLModule>(other)->GetModuleName()); }

// The whole run, compile included, is under version 2: the text is read
// as the language it was written in, whatever the calling thread runs.
Ref<IOCLAny> TOCLModule::Run(const Ref<Zudaz::IOCLModel>& model, const Ref<IOCLSequence>& parameters) {
  // Declared first and so destroyed last: the nesting level is still held while restore puts the
  // caller's version back.
  ZudazMLM::TZudazRunNesting nesting;
  // Has to be read before the switch below. A caller under version 1 leaves 1 here, runs the
  // module under 2 and gets 1 back.
  const uint8_t previous = Zudaz::GetLanguageState().version;
  // The restoring sits in a destructor so that an exception leaving the hook also gives the thread
  // its version back.
  struct TRestore {
    uint8_t version;
    // A thread that had no version yet gets none back: its next use starts it anew.
    ~TRestore() {
      if (version != 0) Zudaz::SetLanguageVersion(version);
    }
  } restore{previous};
  Zudaz::SetLanguageVersion(2);
  Ref<IOCLAny> result;
  // The setter accepts a null code, which is compiled as an empty text. The hook hands its answer
  // back through result.
  Zudaz::ZudazEngineHooks().runVersioned(code_ ? code_->AsString() : std::string(), model, parameters, 2, result);
  // A run that leaves result null is reported as undefined, so callers can use the answer without
  // a null check.
  return result ? result : Zudaz::GetZudazGlobals()->GetUndefined();
}

Ref<IZudazType> TOCLModule::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  const ZudazTypes::TZudazTypeVariables& v = ZudazTypeVariables();
  Ref<IZudazType> t = registry->Register("Module", ZudazTypes::zkClass, v.Any, &kOCLModuleClass, IOCLModule::IID);
  t->SetClassName("TOCLModule");
  // Arguments are fetched by position: item 0 is the model, item 1 the sequence. The order of
  // names and types here must match the indexes in the lambda.
  t->AddMethod("run", {"model", "params"}, {v.Model, v.Sequence}, v.Any,
               [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
                 r = As<IOCLModule>(s)->Run(As<Zudaz::IOCLModel>(a->GetItem(0)), As<IOCLSequence>(a->GetItem(1)));
               });
  t->AddProperty(
      "module_name", v.String,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLModule>(s)->GetModuleName(); },
      [](const Ref<IZudazValue>& s, const Ref<IZudazValue>& value) {
        As<IOCLModule>(s)->SetModuleName(As<IOCLString>(value));
      });
  t->AddProperty(
      "zudaz_code", v.String, [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLModule>(s)->GetZudazCode(); },
      [](const Ref<IZudazValue>& s, const Ref<IZudazValue>& value) {
        As<IOCLModule>(s)->SetZudazCode(As<IOCLString>(value));
      });
  return t;
}

Ref<IZudazType> TOCLLib::GetZudazType() { return ZudazTypeVariables().Lib; }

// The list is made on the first request and then kept. Callers get the library's own list, so
// adding to it changes the library, and after SetModules(nullptr) the next call starts a new empty
// one.
Ref<IOCLSequence> TOCLLib::GetModules() {
  if (!modules_) {
    modules_ = As<IOCLSequence>(ZudazTypeVariables().Modules->CreateInstance());
  }
  return modules_;
}

// Searches from the front, so of two modules with equal names the earlier one is found. No match
// gives a null reference, which Run relies on.
Ref<IOCLModule> TOCLLib::FindModule(const Ref<IOCLString>& name) {
  Ref<IOCLSequence> modules = GetModules();
  for (int i = 0; i < modules->Count(); ++i) {
    Ref<IOCLModule> module = As<IOCLModule>(modules->GetItem(i));
    if (module->GetModuleName()->Equals(name)->ToBoolean()) return module;
  }
  return {};
}

Ref<IOCLAny> TOCLLib::Run(const Ref<IOCLString>& name, const Ref<Zudaz::IOCLModel>& model,
                          const Ref<IOCLSequence>& parameters) {
  // An unknown name is no error here: the caller gets undefined and nothing is compiled.
  if (Ref<IOCLModule> module = FindModule(name)) return module->Run(model, parameters);
  return Zudaz::GetZudazGlobals()->GetUndefined();
}

Ref<IZudazType> TOCLLib::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  const ZudazTypes::TZudazTypeVariables& v = ZudazTypeVariables();
  Ref<IZudazType> t = registry->Register("Lib", ZudazTypes::zkClass, v.Any, &kOCLLibClass, IOCLLib::IID);
  t->SetClassName("TOCLLib");
  t->AddMethod("run", {"name", "model", "params"}, {v.String, v.Model, v.Sequence}, v.Any,
               [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
                 r = As<IOCLLib>(s)->Run(As<IOCLString>(a->GetItem(0)), As<Zudaz::IOCLModel>(a->GetItem(1)),
                                         As<IOCLSequence>(a->GetItem(2)));
               });
  // Unlike run, this lambda passes a null result on as it is when no module has the name.
  t->AddMethod("find_module", {"name"}, {v.String}, v.Module,
               [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
                 r = As<IOCLLib>(s)->FindModule(As<IOCLString>(a->GetItem(0)));
               });
  // Reading goes through GetModules, so a library without modules shows an empty list; writing
  // replaces the whole list.
  t->AddProperty(
      "Modules", v.Modules, [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLLib>(s)->GetModules(); },
      [](const Ref<IZudazValue>& s, const Ref<IZudazValue>& value) {
        As<IOCLLib>(s)->SetModules(As<IOCLSequence>(value));
      });
  return t;
}

}  // namespace ZudazLib
