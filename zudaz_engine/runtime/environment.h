#pragma once
// The run-time context of one compiled ZUDAZ program: its variables in
// nested scopes (TZudazVarList), the predefined variables through which a
// program reaches the patient model, the factory, the module library and its
// parameters, the program's result, and the listings of variables and result
// as text, JSON and the "ZudazResults" XML document.
//
// The compiler resolves names with FindVariable while it pushes and pops
// scopes; statements assign through the TZudazVariable objects the compiled
// nodes hold:
//
//   Ref<IZudaz> env(new TZudazEnvironment);
//   env->Bind(nullptr, nullptr, nullptr);           // predefined variables
//   env->AddVariable("x", Ref<IZudazVariable>(new TZudazVariable(ZudazTypeVariables().Integer, nullptr)));
//   env->FindVariable("X")->SetValue(seven);
//   env->GetResultText();                           // "X: Integer = 7\r\nResult is <undefined>\r\n"
//
// An environment belongs to one parser object and one thread at a time.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/ebobject.h"
#include "framework/core/interfacemap.h"
#include "zudaz_engine/runtime/lib.h"
#include "zudaz_engine/runtime/model.h"
#include "zudaz_engine/types/oclintf.h"

class TStringList;
struct IJSONObject;

namespace Zudaz {

using ZudazTypes::IOCLAny;
using ZudazTypes::IZudazType;

// One named storage place; the name is the key its scope holds it under.
struct IZudazVariable : IInterface {
  static constexpr TGUID IID = MakeGUID("{103D4BEF-1DC3-4FA7-AA24-3D06D7B123F7}");
  using Parent = IInterface;
  // 0 for every variable the environment makes; the compiler refuses to
  // declare a name again over mode 0 and to read a variable of mode 2.
  virtual uint8_t GetMode() = 0;
  virtual Ref<IZudazType> GetType() = 0;
  // Empty while the variable is not set.
  virtual Ref<IOCLAny> GetValue() = 0;
  virtual void ReadFromXML(TXMLNode* node) = 0;
  virtual void SetMode(uint8_t mode) = 0;
  virtual void SetType(const Ref<IZudazType>& type) = 0;
  virtual void SetValue(const Ref<IOCLAny>& value) = 0;
  virtual void WriteToXML(TXMLNode* node) = 0;
};

inline constexpr uint8_t kVariableOutputOnly = 2;

class TZudazVariable : public Implements<TebInterfacedObject, IZudazVariable> {
 public:
  TZudazVariable(Ref<IZudazType> type, Ref<IOCLAny> value) : type_(std::move(type)), value_(std::move(value)) {}
  uint8_t GetMode() override { return mode_; }
  Ref<IZudazType> GetType() override { return type_; }
  Ref<IOCLAny> GetValue() override { return value_; }
  // Variables are not read back from XML.
  void ReadFromXML(TXMLNode*) override {}
  void SetMode(uint8_t mode) override { mode_ = mode; }
  void SetType(const Ref<IZudazType>& type) override { type_ = type; }
  void SetValue(const Ref<IOCLAny>& value) override { value_ = value; }
  // The current value without a count of its own, valid until it changes.
  const Ref<IOCLAny>& ValueRef() const { return value_; }
  // SetValue taking the caller's reference over.
  void TakeValue(Ref<IOCLAny>&& value) { value_ = std::move(value); }
  // The value's XML form into node; nothing without a value.
  void WriteToXML(TXMLNode* node) override;

 private:
  uint8_t mode_ = 0;
  Ref<IZudazType> type_;
  Ref<IOCLAny> value_;
};

// One scope: upper-cased names to variables in the order added, and the
// enclosing scope. A name added again is appended as a second entry, which
// lookups never reach (they answer the first).
class TZudazVarList : public TInterfaceMap {
 public:
  explicit TZudazVarList(TZudazVarList* previous = nullptr) : PreviousScope(previous) {}
  // Empty when the scope does not hold the name.
  Ref<IZudazVariable> FindVariable(const std::string& name) const;
  Ref<IZudazVariable> VariableAt(int32_t index) const;
  void AddVariable(const std::string& name, const Ref<IZudazVariable>& variable);
  // Removes the first entry of the name; false when there is none.
  bool RemoveVariable(const std::string& name);

  TZudazVarList* PreviousScope;  // not owned
};

struct IZudaz : IInterface {
  static constexpr TGUID IID = MakeGUID("{6AE6A588-A4DA-4640-8AA7-6A7D03DC0F1E}");
  using Parent = IInterface;
  // Makes the predefined variables in the current scope, which becomes the
  // globals scope, and opens the program's scope inside it. Empty
  // parameters become a new empty Sequence.
  virtual void Bind(const Ref<ZudazTypes::IOCLSequence>& parameters, const Ref<IOCLModel>& model,
                    const Ref<ZudazLib::IOCLLib>& lib) = 0;
  // Back to the outermost scope, emptied, and bound again with the stored
  // parameters, model and library.
  virtual void Reset() = 0;
  // The listing of the current scope, then "Result is " and the result's
  // text; each line ends in CR LF.
  virtual std::string GetResultText() = 0;
  virtual std::string GetResultJSONText() = 0;
  // The "ZudazResults" document as text with its declaration.
  virtual std::string GetResultsXML() = 0;
  virtual Ref<IOCLAny> GetResult() = 0;
  virtual Ref<IZudazVariable> FindGlobal(const std::string& name) = 0;
  virtual int32_t GlobalCount() = 0;
  virtual Ref<IZudazVariable> GetGlobal(int32_t index, std::string& name) = 0;
  // The current scope only.
  virtual Ref<IZudazVariable> GetLocal(const std::string& name) = 0;
  // Binds an unbound environment first, which makes the default model.
  virtual Ref<IOCLModel> GetModel() = 0;
  // The current scope, then each enclosing one outwards; empty when none has it.
  virtual Ref<IZudazVariable> FindVariable(const std::string& name) = 0;
  virtual Ref<IZudazVariable> GetLocalAt(int32_t index, std::string& name) = 0;
  virtual int32_t LocalCount() = 0;
  virtual void ListVariables(TStringList& lines) = 0;
  // Value texts longer than a maxLength above 0 keep maxLength - 3
  // characters and end in "...".
  virtual void ListVariablesLimited(TStringList& lines, int32_t maxLength) = 0;
  virtual Ref<IJSONObject> GetVariablesJSON() = 0;
  virtual void ListVariablesJSON(TStringList& lines, int32_t maxLength) = 0;
  // The HL7 v2 message the default model is built from.
  virtual void SetMessageText(const std::string& text) = 0;
  // The past-history document the default model loads.
  virtual void SetHistoryText(const std::string& text) = 0;
  // A new value of the type's implementing class, typed by it.
  virtual Ref<IOCLAny> CreateValue(const Ref<IZudazType>& type) = 0;
  // A new value of the class registered as "TOCL" + name; EClassNotFound
  // for an unknown one.
  virtual Ref<IOCLAny> CreateObject(const std::string& name) = 0;
  // Never pops the outermost scope.
  virtual void PopScope() = 0;
  virtual TZudazVarList* PushScope() = 0;
  // Every variable of the current scope and the result become the shared undefined value.
  virtual void ClearValues() = 0;
  virtual void SetResult(const Ref<IOCLAny>& value) = 0;
  virtual void SetVariable(const std::string& name, const Ref<IZudazVariable>& variable) = 0;
  virtual void SetModel(const Ref<IOCLModel>& model) = 0;
  // Adds to the current scope; without a variable, removes the name's first entry there.
  virtual void AddVariable(const std::string& name, const Ref<IZudazVariable>& variable) = 0;
};

class TZudazEnvironment : public Implements<TebInterfacedObject, IZudaz> {
 public:
  TZudazEnvironment();
  ~TZudazEnvironment() override;

  void Bind(const Ref<ZudazTypes::IOCLSequence>& parameters, const Ref<IOCLModel>& model,
            const Ref<ZudazLib::IOCLLib>& lib) override;
  void Reset() override;
  std::string GetResultText() override;
  std::string GetResultJSONText() override;
  std::string GetResultsXML() override;
  Ref<IOCLAny> GetResult() override { return result_; }
  Ref<IZudazVariable> FindGlobal(const std::string& name) override;
  int32_t GlobalCount() override { return globals_ ? globals_->Count() : 0; }
  Ref<IZudazVariable> GetGlobal(int32_t index, std::string& name) override;
  Ref<IZudazVariable> GetLocal(const std::string& name) override { return current_->FindVariable(name); }
  Ref<IOCLModel> GetModel() override;
  Ref<IZudazVariable> FindVariable(const std::string& name) override;
  Ref<IZudazVariable> GetLocalAt(int32_t index, std::string& name) override;
  int32_t LocalCount() override { return current_->Count(); }
  void ListVariables(TStringList& lines) override { ListVariablesLimited(lines, 0); }
  void ListVariablesLimited(TStringList& lines, int32_t maxLength) override;
  Ref<IJSONObject> GetVariablesJSON() override;
  void ListVariablesJSON(TStringList& lines, int32_t maxLength) override;
  void SetMessageText(const std::string& text) override { messageText_ = text; }
  void SetHistoryText(const std::string& text) override { historyText_ = text; }
  Ref<IOCLAny> CreateValue(const Ref<IZudazType>& type) override;
  Ref<IOCLAny> CreateObject(const std::string& name) override;
  void PopScope() override;
  TZudazVarList* PushScope() override;
  void ClearValues() override;
  void SetResult(const Ref<IOCLAny>& value) override { result_ = value; }
  void SetVariable(const std::string& name, const Ref<IZudazVariable>& variable) override {
    AddVariable(name, variable);
  }
  void SetModel(const Ref<IOCLModel>& model) override {
    model_ = model;
    defaultModel_ = false;
  }
  void AddVariable(const std::string& name, const Ref<IZudazVariable>& variable) override;

 private:
  void ListLines(TStringList& lines, int32_t maxLength, bool json);

  Ref<ZudazTypes::IOCLCollection> observationSource_;
  Ref<IOCLAny> result_;
  TZudazVarList* globals_ = nullptr;
  Ref<ZudazLib::IOCLLib> library_;
  TZudazVarList* current_;
  Ref<IOCLModel> model_;
  // Whether model_ is the default one and the texts it was made from: a
  // binding after the texts changed makes it anew.
  bool defaultModel_ = false;
  std::string defaultMessageText_, defaultHistoryText_;
  Ref<ZudazTypes::IOCLSequence> parameters_;
  std::string historyText_;
  std::string messageText_;
  std::unique_ptr<TZudazVarList> outermost_;
};

}  // namespace Zudaz
