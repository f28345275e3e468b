#pragma once
// The ZUDAZ type "MLM": a value naming a rule-module file that runs the
// file's first module as a program of its own. Names are looked up in the
// host's rule-module folder only.
//
//   ZudazMLM::SetRuleModuleFolder("/srv/rules");
//   Ref<ZudazMLM::IOCLMLM> mlm = As<ZudazMLM::IOCLMLM>(environment->CreateObject("MLM"));
//   mlm->SetMLMName(ZudazDatatypes::TOCLString::CreateWithText("k_check"));
//   Ref<IOCLBoolean> fired;
//   mlm->Execute(fired);                    // runs /srv/rules/k_check.mlm
#include <cstdint>
#include <string>

#include "zudaz_engine/datatypes/oclany.h"
#include "zudaz_engine/runtime/environment.h"
#include "zudaz_engine/runtime/mlmwrapper.h"

namespace ZudazMLM {

using ZudazTypes::IOCLAny;
using ZudazTypes::IOCLBoolean;
using ZudazTypes::IOCLSequence;
using ZudazTypes::IOCLString;
using Zudaz::IZudaz;

// The most module and rule-module runs one thread nests.
constexpr int32_t kMaxZudazRunNesting = 64;

// Counts one module or rule-module run on this thread while it lives;
// raises EZudazException past kMaxZudazRunNesting, so a module that runs
// itself stops instead of overflowing the stack.
class TZudazRunNesting {
 public:
  TZudazRunNesting();
  ~TZudazRunNesting();
  TZudazRunNesting(const TZudazRunNesting&) = delete;
  TZudazRunNesting& operator=(const TZudazRunNesting&) = delete;
  // This thread's runs now.
  static int32_t Depth();
};

// The folder rule-module names resolve in; empty (the default) is the
// current directory.
void SetRuleModuleFolder(const std::string& folder);
std::string GetRuleModuleFolder();
// The file of a rule-module name: folder + name + ".mlm". A name that is
// empty, holds "/", "\", ".." or NUL raises EZudazException naming it.
std::string RuleModuleFileName(const std::string& name);

struct IOCLMLM : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{38B219D8-E16A-4FC0-9A43-1ED3A58641BF}");
  using Parent = IOCLAny;
  virtual Ref<IOCLString> GetMLMName() = 0;
  virtual void SetMLMName(const Ref<IOCLString>& name) = 0;
  virtual void GetCode(std::string& text) = 0;
  virtual Ref<ZudazMLMWrapper::IMLMList> GetModuleList() = 0;
  virtual void SetCode(const std::string& text) = 0;
  virtual void SetModuleList(const Ref<ZudazMLMWrapper::IMLMList>& list) = 0;
  // The program's result as a Boolean; another result raises EIntfCastError.
  virtual void Execute(Ref<IOCLBoolean>& result) = 0;
  virtual void Execute(const Ref<IOCLString>& parameters, Ref<IOCLBoolean>& result) = 0;
  virtual void Execute(const Ref<IOCLSequence>& parameters, Ref<IOCLBoolean>& result) = 0;
  // Runs the file's first module; the parameters do not reach the program.
  virtual void ExecuteAsAny(const Ref<IOCLAny>& parameters, Ref<IOCLAny>& result) = 0;
  virtual Ref<IZudaz> GetEnvironment() = 0;
  virtual void SetEnvironment(const Ref<IZudaz>& environment) = 0;
};

class TOCLMLM : public ImplementsValue<Zudaz::TOCLAny, IOCLMLM> {
 public:
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  std::string AsString() override;
  // "MLM", while the run-time type stays "Any".
  std::string GetTypeName() override { return "MLM"; }

  Ref<IOCLString> GetMLMName() override { return name_; }
  void SetMLMName(const Ref<IOCLString>& name) override { name_ = name; }
  void GetCode(std::string& text) override { text = code_; }
  Ref<ZudazMLMWrapper::IMLMList> GetModuleList() override { return moduleList_; }
  void SetCode(const std::string& text) override { code_ = text; }
  void SetModuleList(const Ref<ZudazMLMWrapper::IMLMList>& list) override { moduleList_ = list; }
  void Execute(Ref<IOCLBoolean>& result) override;
  void Execute(const Ref<IOCLString>& parameters, Ref<IOCLBoolean>& result) override;
  void Execute(const Ref<IOCLSequence>& parameters, Ref<IOCLBoolean>& result) override;
  void ExecuteAsAny(const Ref<IOCLAny>& parameters, Ref<IOCLAny>& result) override;
  Ref<IZudaz> GetEnvironment() override { return environment_; }
  void SetEnvironment(const Ref<IZudaz>& environment) override { environment_ = environment; }

 private:
  // Reads and parses the file; false, with the code "/* no MLM found */",
  // when it holds no module.
  bool Load(const std::string& fileName);

  Ref<IZudaz> environment_;
  std::string code_;
  Ref<ZudazMLMWrapper::IMLMList> moduleList_;
  Ref<IOCLString> name_;
};

inline const ZudazTypes::TZudazValueClass kOCLMLMClass{"TOCLMLM", &Zudaz::TOCLAny::New<TOCLMLM>};

}  // namespace ZudazMLM
