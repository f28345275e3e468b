/*
 * Keeps a chain of variable scopes, from an outermost one up to the current one, and turns what
 * the current scope and the result hold into text, JSON or XML. Binding fills the current scope
 * with the predefined variables, marks it as the globals scope and opens a fresh scope above it
 * for the program. Lookups walk from the current scope outwards, while listings, clearing and
 * adding touch the current scope alone. Reset unwinds the chain and binds again, so it depends on
 * the hooks that binding fetches.
 */
#include "zudaz_engine/runtime/environment.h"

#include "framework/json/json.h"
#include "framework/xml/xmlcodec.h"
#include "framework/xml/xmldoc.h"
#include "platform/classes.h"
#include "zudaz_engine/datatypes/classregistry.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/runtime/hooks.h"

namespace Zudaz {

using ZudazTypes::IOCLSequence;
using ZudazTypes::ZudazTypeVariables;

void TZudazVariable::WriteToXML(TXMLNode* node) {
  if (value_) value_->WriteToXML(node);
}

Ref<IZudazVariable> TZudazVarList::FindVariable(const std::string& name) const {
  return Supports<IZudazVariable>(Find(name));
}

Ref<IZudazVariable> TZudazVarList::VariableAt(int32_t index) const { return Supports<IZudazVariable>(GetItem(index)); }

// Keys are stored upper-cased here, so "x" is held and listed as "X".
void TZudazVarList::AddVariable(const std::string& name, const Ref<IZudazVariable>& variable) {
  Add(UpperCase(name), variable.get());
}

bool TZudazVarList::RemoveVariable(const std::string& name) {
  Ref<IInterface> removed;
  return Extract(name, removed);
}

namespace {

// A new value of the class registered under the name in the engine's class
// registry, or nothing while the engine has no such class.
Ref<IOCLAny> NewByClassName(const char* className) {
  const ZudazTypes::TZudazValueClass* cls = GetZudazClass(className);
  return cls ? Supports<IOCLAny>(cls->create()) : Ref<IOCLAny>();
}

Ref<IOCLAny> SharedUndefined() { return GetZudazGlobals()->GetUndefined(); }

}  // namespace

// The outermost scope is the last member declared and so the last one built; current_ can point at
// it only from the constructor's body.
TZudazEnvironment::TZudazEnvironment()
    : result_(SharedUndefined()), outermost_(std::make_unique<TZudazVarList>()) {
  current_ = outermost_.get();
}

// Pushed scopes are held by raw pointers and freed by popping, whereas the outermost belongs to
// its unique_ptr. The loop therefore stops there, or that scope would be deleted twice.
TZudazEnvironment::~TZudazEnvironment() {
  while (current_ != outermost_.get()) PopScope();
  globals_ = nullptr;
}

void TZudazEnvironment::Bind(const Ref<IOCLSequence>& parameters, const Ref<IOCLModel>& model,
                             const Ref<ZudazLib::IOCLLib>& lib) {
  // Raises before anything changes while the engine is not registered.
  const TZudazEngineHooks& hooks = ZudazEngineHooks();
  parameters_ = parameters ? parameters : ZudazCollection::TOCLSequence::Create();
  // The library stays empty when none is passed and no "TOCLLib" class is registered.
  library_ = lib ? lib : Supports<ZudazLib::IOCLLib>(NewByClassName("TOCLLib"));
  // Without a host's model, the default one over the environment's message
  // and history texts, once the model's type is declared.
  if (model) {
    model_ = model;
    defaultModel_ = false;
  }
  // For example, after binding without a model over message "A", setting "B" and binding without a
  // model again makes a new one; with "A" unchanged the old one is kept.
  const bool stale = defaultModel_ && (defaultMessageText_ != messageText_ || defaultHistoryText_ != historyText_);
  if ((!model_ || stale) && ZudazTypeVariables().Model) {
    // The texts are recorded only after the model is made, so if making it raises, the earlier
    // record still matches the model held.
    model_ = hooks.newDefaultModel(messageText_, historyText_);
    defaultModel_ = true;
    defaultMessageText_ = messageText_;
    defaultHistoryText_ = historyText_;
  }
  hooks.bindPredefined(*this, TZudazBindParts{parameters_, model_, library_});
  // The scope is marked before the push: the predefined variables lie in it, and the program's own
  // start in an empty scope that can shadow them.
  globals_ = current_;
  PushScope();
}

// If binding raises because no hooks are installed, the environment is left unbound, with an empty
// outermost scope and no globals.
void TZudazEnvironment::Reset() {
  while (current_ != outermost_.get()) PopScope();
  outermost_->Clear();
  globals_ = nullptr;
  Bind(parameters_, model_, library_);
}

void TZudazEnvironment::ListLines(TStringList& lines, int32_t maxLength, bool json) {
  for (int32_t i = 0; i < current_->Count(); ++i) {
    const std::string& name = current_->GetName(i);
    Ref<IZudazVariable> variable = current_->VariableAt(i);
    Ref<IOCLAny> value = variable ? variable->GetValue() : Ref<IOCLAny>();
    // Only an empty reference lands here, giving for instance "X: Integer is <undefined>". A
    // variable cleared by ClearValues holds the shared undefined value and takes the last line of
    // the loop instead.
    if (!value) {
      Ref<IZudazType> type = variable ? variable->GetType() : Ref<IZudazType>();
      lines.Add(name + ": " + (type ? type->GetName() : std::string()) + " is <undefined>");
      continue;
    }
    std::string text = json ? value->AsJSON() : value->AsString();
    // With a limit of 10, a 12-character text keeps 7 characters plus "...". Limits of 1 to 3
    // leave just the dots, and 0 means no limit.
    if (maxLength > 0 && static_cast<int32_t>(text.size()) > maxLength)
      text = text.substr(0, static_cast<size_t>(maxLength > 3 ? maxLength - 3 : 0)) + "...";
    lines.Add(name + ": " + value->GetTypeName() + " = " + text);
  }
}

void TZudazEnvironment::ListVariablesLimited(TStringList& lines, int32_t maxLength) {
  ListLines(lines, maxLength, false);
}

void TZudazEnvironment::ListVariablesJSON(TStringList& lines, int32_t maxLength) { ListLines(lines, maxLength, true); }

namespace {
std::string JoinLines(const TStringList& lines, const std::string& last) {
  std::string text;
  for (int32_t i = 0; i < lines.Count(); ++i) text += lines.Strings(i) + "\r\n";
  return text + last + "\r\n";
}
}  // namespace

std::string TZudazEnvironment::GetResultText() {
  TStringList lines;
  ListVariables(lines);
  // The literal covers an empty result given to SetResult; a new or cleared environment prints the
  // shared undefined value's own text.
  return JoinLines(lines, "Result is " + (result_ ? result_->AsString() : std::string("<undefined>")));
}

std::string TZudazEnvironment::GetResultJSONText() {
  TStringList lines;
  ListVariablesJSON(lines, 0);
  // Text is single-byte inside; the listing leaves as UTF-8.
  return Latin1ToUtf8(JoinLines(lines, "Result is " + (result_ ? result_->AsJSON() : std::string("<undefined>"))));
}

Ref<IJSONObject> TZudazEnvironment::GetVariablesJSON() {
  Ref<IJSONObject> object(new TJSONObject);
  for (int32_t i = 0; i < current_->Count(); ++i) {
    const std::string& name = current_->GetName(i);
    // A name added again is a second entry no lookup reaches; a JSON object
    // holds one member per name, the first.
    if (current_->IndexOf(name) != i) continue;
    Ref<IZudazVariable> variable = current_->VariableAt(i);
    Ref<IOCLAny> value = variable ? variable->GetValue() : Ref<IOCLAny>();
    object->Add(name, value ? value->AsJSONValue() : Ref<IJSONValue>(new TJSONNull));
  }
  return object;
}

std::string TZudazEnvironment::GetResultsXML() {
  TXMLDoc doc("ZudazResults");
  doc.UTF8 = true;  // the values' single-byte text is written as UTF-8
  TXMLNode* root = doc.GetRoot();
  for (int32_t i = 0; i < current_->Count(); ++i) {
    // Unlike the JSON object, the document gets a node for every entry, repeated names included.
    TXMLNode* node = root->AddChild(current_->GetName(i));
    Ref<IZudazVariable> variable = current_->VariableAt(i);
    Ref<IOCLAny> value = variable ? variable->GetValue() : Ref<IOCLAny>();
    (value ? value : SharedUndefined())->WriteToXML(node);
  }
  TXMLNode* result = root->AddChild("_Result_");
  (result_ ? result_ : SharedUndefined())->WriteToXML(result);
  return doc.AsXML();
}

Ref<IZudazVariable> TZudazEnvironment::FindGlobal(const std::string& name) {
  return globals_ ? globals_->FindVariable(name) : Ref<IZudazVariable>();
}

Ref<IZudazVariable> TZudazEnvironment::GetGlobal(int32_t index, std::string& name) {
  // An unbound environment acts as an empty list, in line with a GlobalCount of 0.
  if (!globals_) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  name = globals_->GetName(index);
  return globals_->VariableAt(index);
}

// The answer can still be empty, when the model's type was not declared at binding.
Ref<IOCLModel> TZudazEnvironment::GetModel() {
  // Binding makes the default model, so only an unbound environment needs
  // it; binding a bound one again would add a second set of predefined
  // variables.
  if (!model_ && !globals_) Bind(parameters_, nullptr, library_);
  return model_;
}

Ref<IZudazVariable> TZudazEnvironment::FindVariable(const std::string& name) {
  // Inner scopes shadow outer ones; within a scope the name's first entry answers.
  for (TZudazVarList* scope = current_; scope; scope = scope->PreviousScope) {
    // The test is on the index, not the variable, so an entry holding an empty reference would
    // still hide an outer one.
    const int32_t index = scope->IndexOf(name);
    if (index >= 0) return scope->VariableAt(index);
  }
  return {};
}

Ref<IZudazVariable> TZudazEnvironment::GetLocalAt(int32_t index, std::string& name) {
  name = current_->GetName(index);
  return current_->VariableAt(index);
}

Ref<IOCLAny> TZudazEnvironment::CreateValue(const Ref<IZudazType>& type) {
  if (!type) throw ZudazTypes::EZudazClassError("No zudaz type to create a value of");
  return As<IOCLAny>(type->CreateInstance());
}

// "Sequence" is looked up as "TOCLSequence".
Ref<IOCLAny> TZudazEnvironment::CreateObject(const std::string& name) {
  const std::string className = "TOCL" + name;
  const ZudazTypes::TZudazValueClass* cls = GetZudazClass(className);
  if (!cls) throw EClassNotFound("Class " + className + " not found");
  return As<IOCLAny>(cls->create());
}

void TZudazEnvironment::PopScope() {
  TZudazVarList* previous = current_->PreviousScope;
  if (!previous) return;
  // Binding inside a nested scope makes that scope the globals; dropping the pointer before the
  // delete keeps it from dangling.
  if (globals_ == current_) globals_ = nullptr;
  delete current_;
  current_ = previous;
}

// The returned scope remains the environment's and is valid until popped.
TZudazVarList* TZudazEnvironment::PushScope() {
  current_ = new TZudazVarList(current_);
  return current_;
}

// Values are replaced inside the existing variable objects, so compiled nodes holding those
// objects see the change. Enclosing scopes, the globals among them, keep their values.
void TZudazEnvironment::ClearValues() {
  const Ref<IOCLAny> undefined = SharedUndefined();
  for (int32_t i = 0; i < current_->Count(); ++i)
    if (Ref<IZudazVariable> variable = current_->VariableAt(i)) variable->SetValue(undefined);
  result_ = undefined;
}

// Adding appends even when the name exists. If "X" was added twice, the first stays the one found,
// and removing it brings the second into reach.
void TZudazEnvironment::AddVariable(const std::string& name, const Ref<IZudazVariable>& variable) {
  if (variable)
    current_->AddVariable(name, variable);
  else
    current_->RemoveVariable(name);
}

}  // namespace Zudaz
