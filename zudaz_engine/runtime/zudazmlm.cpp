/*
 * Turns a rule-module name into a running program: the name is checked and joined to the folder,
 * the file is read and parsed, the first module becomes source text, and the engine's runText hook
 * runs that text. The name must be set before a run, and each run reads the file again. The folder
 * is shared by the whole process under a lock, while the nesting depth is counted for each thread
 * separately.
 */
#include "zudaz_engine/runtime/zudazmlm.h"

#include <cassert>
#include <mutex>

#include "framework/core/strutils.h"
#include "platform/interface.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/runtime/hooks.h"
#include "zudaz_engine/types/registry.h"

namespace ZudazMLM {

namespace {

thread_local int32_t tRunDepth = 0;

std::mutex& FolderLock() {
  static std::mutex* lock = new std::mutex;  // never destroyed: runs may end while the process does
  return *lock;
}
// Callers hold FolderLock for as long as they use the reference.
std::string& Folder() {
  static std::string* folder = new std::string;
  return *folder;
}

const char kNoModule[] = "/* no MLM found */";

}  // namespace

// The check comes before the increment because a constructor that throws gets no destructor call:
// counting first would leave the depth one too high for good. At depth 63 a run is admitted and
// makes 64; the next one is refused.
TZudazRunNesting::TZudazRunNesting() {
  if (tRunDepth >= kMaxZudazRunNesting)
    throw ZudazTypes::EZudazException("modules and rule modules nest deeper than " +
                                      std::to_string(kMaxZudazRunNesting) + " runs");
  ++tRunDepth;
}

TZudazRunNesting::~TZudazRunNesting() {
  assert(tRunDepth > 0 && "run nesting released more often than taken");
  --tRunDepth;
}

int32_t TZudazRunNesting::Depth() { return tRunDepth; }

void SetRuleModuleFolder(const std::string& folder) {
  std::lock_guard<std::mutex> guard(FolderLock());
  Folder() = folder;
}

// Returns a copy made under the lock, so the caller's text stays whole when another thread sets
// the folder.
std::string GetRuleModuleFolder() {
  std::lock_guard<std::mutex> guard(FolderLock());
  return Folder();
}

// Folder "/srv/rules" and name "k_check" give "/srv/rules/k_check.mlm"; with an empty folder the
// result is the relative "k_check.mlm". The explicit length 3 keeps the NUL in the set of refused
// characters. Two dots are refused anywhere, so "a..b" fails as well.
std::string RuleModuleFileName(const std::string& name) {
  // The name comes from ZUDAZ text: it names a file in the folder, never a path.
  if (name.empty() || name.find_first_of(std::string("/\\\0", 3)) != std::string::npos ||
      name.find("..") != std::string::npos)
    throw ZudazTypes::EZudazException("rule module name refused: " + name);
  std::string folder = GetRuleModuleFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + name + ".mlm";
}

std::string TOCLMLM::AsString() { return name_ ? name_->AsString() : std::string(); }

bool TOCLMLM::Load(const std::string& fileName) {
  Ref<ZudazMLMWrapper::IArdenWrapperParser> parser = ZudazMLMWrapper::CreateArdenWrapperParser();
  // A syntax error raises from the parse; false without one cannot be taken as a module list.
  if (!parser->Parse(LoadFileToString(fileName)))
    throw ZudazTypes::EZudazException("rule module file does not parse: " + fileName);
  // A plain pointer into the parser's result: the parser must stay alive until BuildZudazSource
  // has read the module.
  ZudazMLMWrapper::IMLMList* list = parser->GetYacc()->Modules.get();
  if (list->Count() == 0) {
    code_ = kNoModule;
    return false;
  }
  ZudazMLMWrapper::BuildZudazSource(*list->GetItem(0), code_);
  return true;
}

// The name is checked before the file is touched. The nesting counter lives until runText returns,
// so a module that runs another through this method holds its own level meanwhile. A file without
// modules gives false, not an error.
void TOCLMLM::ExecuteAsAny(const Ref<IOCLAny>& parameters, Ref<IOCLAny>& result) {
  if (!name_ || name_->AsString().empty()) throw ZudazTypes::EZudazException("rule module has no name");
  const std::string fileName = RuleModuleFileName(name_->AsString());
  TZudazRunNesting nesting;
  if (!Load(fileName)) {
    result = ZudazDatatypes::TOCLBoolean::CreateFromFlag(false);
    return;
  }
  Zudaz::ZudazEngineHooks().runText(code_, result);
}

// A program that leaves no result raises the same error type as one whose result is not a Boolean.
// The caller's result is assigned only on success.
void TOCLMLM::Execute(Ref<IOCLBoolean>& result) {
  Ref<IOCLAny> any;
  ExecuteAsAny(nullptr, any);
  if (!any) throw EIntfCastError("Interface not supported");
  result = As<IOCLBoolean>(any);
}

void TOCLMLM::Execute(const Ref<IOCLString>& parameters, Ref<IOCLBoolean>& result) { Execute(result); }

void TOCLMLM::Execute(const Ref<IOCLSequence>& parameters, Ref<IOCLBoolean>& result) { Execute(result); }

Ref<ZudazTypes::IZudazType> TOCLMLM::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  const ZudazTypes::TZudazTypeVariables& v = ZudazTypes::ZudazTypeVariables();
  Ref<ZudazTypes::IZudazType> t = registry->Register("MLM", ZudazTypes::zkClass, v.Any, &kOCLMLMClass, IOCLMLM::IID);
  t->SetClassName("TOCLMLM");
  using ZudazTypes::IZudazList;
  using ZudazTypes::IZudazValue;
  // One function serves all three Execute overloads, since none of them passes its parameters on.
  // The local is needed because Execute fills a Boolean reference, which cannot bind to the
  // general result.
  const auto boolean = [](const Ref<IZudazValue>& self, const Ref<IZudazList>&, Ref<IOCLAny>& result) {
    Ref<IOCLBoolean> b;
    As<IOCLMLM>(self)->Execute(b);
    result = b;
  };
  t->AddMethod("Execute", {}, {}, v.Boolean, boolean);
  t->AddMethod("Execute", {"Parameters"}, {v.String}, v.Boolean, boolean);
  t->AddMethod("Execute", {"Parameters"}, {v.Sequence}, v.Boolean, boolean);
  t->AddMethod("ExecuteAsAny", {"Parameters"}, {v.Any}, v.Any,
               [](const Ref<IZudazValue>& self, const Ref<IZudazList>&, Ref<IOCLAny>& result) {
                 As<IOCLMLM>(self)->ExecuteAsAny(nullptr, result);
               });
  t->AddProperty(
      "MLMName", v.String, [](const Ref<IZudazValue>& self, Ref<IZudazValue>& value) { value = As<IOCLMLM>(self)->GetMLMName(); },
      [](const Ref<IZudazValue>& self, const Ref<IZudazValue>& value) {
        As<IOCLMLM>(self)->SetMLMName(As<IOCLString>(value));
      });
  return t;
}

}  // namespace ZudazMLM
