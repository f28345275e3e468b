#pragma once
// The ZUDAZ types "Module" and "Lib": a module holds a name and a ZUDAZ
// text that every run compiles again with a fresh parser object; the
// library holds the modules a program reaches through Lib. Both answer the
// type name "Any", and runs nest as far as TZudazRunNesting lets them, so a
// module that runs itself stops with an error instead of the stack.
//
//   Ref<IOCLModule> m(new TOCLModule);
//   m->SetModuleName(TOCLString::CreateWithText("double"));
//   m->SetZudazCode(TOCLString::CreateWithText("2 * 21"));
//   lib->GetModules()->Add(m);
//   lib->Run(TOCLString::CreateWithText("double"), model, nullptr);   // 42
#include "zudaz_engine/datatypes/oclany.h"
#include "zudaz_engine/runtime/lib.h"

namespace ZudazLib {

class TOCLModule : public ImplementsValue<Zudaz::TOCLAny, IOCLModule> {
 public:
  TOCLModule();
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  std::string AsString() override { return "<Module>"; }
  Ref<ZudazTypes::IZudazType> GetZudazType() override;
  // By module name; anything but a module raises EIntfCastError.
  int CompareTo(const Ref<IOCLAny>& other) override;

  Ref<IOCLString> GetZudazCode() override { return code_; }
  Ref<IOCLString> GetModuleName() override { return name_; }
  Ref<IOCLAny> Run(const Ref<Zudaz::IOCLModel>& model, const Ref<IOCLSequence>& parameters) override;
  void SetZudazCode(const Ref<IOCLString>& code) override { code_ = code; }
  void SetModuleName(const Ref<IOCLString>& name) override { name_ = name; }

 private:
  Ref<IOCLString> code_;
  Ref<IOCLString> name_;
};

class TOCLLib : public ImplementsValue<Zudaz::TOCLAny, IOCLLib> {
 public:
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  std::string AsString() override { return "<Lib>"; }
  Ref<ZudazTypes::IZudazType> GetZudazType() override;

  Ref<IOCLModule> FindModule(const Ref<IOCLString>& name) override;
  Ref<IOCLSequence> GetModules() override;
  Ref<IOCLAny> Run(const Ref<IOCLString>& name, const Ref<Zudaz::IOCLModel>& model,
                   const Ref<IOCLSequence>& parameters) override;
  void SetModules(const Ref<IOCLSequence>& modules) override { modules_ = modules; }
  void SortModules() override { GetModules()->Sort(); }

 private:
  Ref<IOCLSequence> modules_;
};

inline const ZudazTypes::TZudazValueClass kOCLModuleClass{"TOCLModule", &Zudaz::TOCLAny::New<TOCLModule>};
inline const ZudazTypes::TZudazValueClass kOCLLibClass{"TOCLLib", &Zudaz::TOCLAny::New<TOCLLib>};

}  // namespace ZudazLib
