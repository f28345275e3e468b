#pragma once
// The module library's interfaces: a module is a named ZUDAZ text a program
// runs as a sub-program against a model and parameters; the library, bound
// as the predefined variable Lib, finds modules by name and runs them. The
// classes are in modules.h.
//
//   Ref<IOCLAny> r = lib->Run(TOCLString::CreateWithText("check"), model, parameters);
#include "zudaz_engine/runtime/model.h"
#include "zudaz_engine/types/oclintf.h"

namespace ZudazLib {

using ZudazTypes::IOCLAny;
using ZudazTypes::IOCLSequence;
using ZudazTypes::IOCLString;

struct IOCLModule : virtual ZudazTypes::IOCLAny {
  static constexpr TGUID IID = MakeGUID("{F08CCC0C-3384-49C7-93AC-0F8C6266E2A2}");
  using Parent = ZudazTypes::IOCLAny;
  virtual Ref<IOCLString> GetZudazCode() = 0;
  virtual Ref<IOCLString> GetModuleName() = 0;
  // Compiles the code with a fresh parser and runs it under version 2; the
  // shared undefined value when the program delivers none.
  virtual Ref<IOCLAny> Run(const Ref<Zudaz::IOCLModel>& model, const Ref<IOCLSequence>& parameters) = 0;
  virtual void SetZudazCode(const Ref<IOCLString>& code) = 0;
  virtual void SetModuleName(const Ref<IOCLString>& name) = 0;
};

struct IOCLLib : virtual ZudazTypes::IOCLAny {
  static constexpr TGUID IID = MakeGUID("{00F6F080-AA68-469C-BAB2-4DF18FA1F171}");
  using Parent = ZudazTypes::IOCLAny;
  // The first module whose name equals name (case-sensitive); none when no
  // module carries it. An undefined name raises "unknown boolean result".
  virtual Ref<IOCLModule> FindModule(const Ref<IOCLString>& name) = 0;
  // Made on first read, as the type "Modules".
  virtual Ref<IOCLSequence> GetModules() = 0;
  // The module's result, or the shared undefined value for an unknown name.
  virtual Ref<IOCLAny> Run(const Ref<IOCLString>& name, const Ref<Zudaz::IOCLModel>& model,
                           const Ref<IOCLSequence>& parameters) = 0;
  virtual void SetModules(const Ref<IOCLSequence>& modules) = 0;
  // By module name, case-sensitive: "A", "a", "b".
  virtual void SortModules() = 0;
};

}  // namespace ZudazLib
