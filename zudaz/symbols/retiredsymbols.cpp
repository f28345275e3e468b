#include "zudaz/symbols/retiredsymbols.h"

#include <typeinfo>

#include "zudaz/symbols/globals.h"

namespace {
using TOut = std::vector<IInterface*>;

template <class T>
void Put(TOut& out, const Ref<T>& ref) {
  if (ref) out.push_back(ref.get());
}

template <class T>
T* Exactly(TebInterfacedObject* object) {
  return typeid(*object) == typeid(T) ? dynamic_cast<T*>(object) : nullptr;
}

template <class S>
void ScopeReferences(S* scope, TOut& out) {
  Put(out, scope->GetDebugInfo());
  Put(out, scope->GetMembers());
  Put(out, scope->GetStatements());
}

template <class P>
void PackageReferences(P* package, TOut& out) {
  ScopeReferences(package, out);
  Put(out, package->GetImports());
  Put(out, package->GetMainBlock());
}

// What the object holds, for the kinds whose every reference is known; an
// object of another kind answers nothing and so keeps what it holds.
void References(TebInterfacedObject* object, TOut& out) {
  TRTTIClass* cls = Exactly<TRTTIClass>(object);
  if (!cls) cls = Exactly<TRTTIGeneric>(object);
  if (cls) {
    ScopeReferences(cls, out);
    Put(out, cls->GetAncestor());
    Put(out, cls->GetImmediateElementType());
    Put(out, cls->GetEnums());
  } else if (auto* property = Exactly<TRTTIProperty>(object)) {
    Put(out, property->GetDebugInfo());
    Put(out, property->GetPropertyType());
    Put(out, property->GetPropertyValue());
  } else if (auto* method = Exactly<TRTTIMethod>(object)) {
    Put(out, method->GetDebugInfo());
    Put(out, method->GetParams());
    Put(out, method->GetResultType());
    Put(out, method->GetResultValue());
  } else if (IRTTIElementList* list = Exactly<TRTTIElementList>(object)) {
    for (int32_t i = 0, n = list->Count(); i < n; ++i) Put(out, list->Get(i));
  } else if (auto* package = Exactly<TRTTIPackage>(object)) {
    PackageReferences(package, out);
  } else if (auto* globals = Exactly<TRTTIGlobals>(object)) {
    PackageReferences(globals, out);
    Put(out, globals->GetCurrentPackage());
    Put(out, globals->GetMainPackage());
    Put(out, globals->GetSystemPackage());
    for (const Ref<IRTTIClass>& builtIn :
         {globals->GetAnyClass(), globals->GetBagClass(), globals->GetBooleanClass(), globals->GetCollectionClass(),
          globals->GetIntegerClass(), globals->GetRealClass(), globals->GetSequenceClass(), globals->GetSetClass(),
          globals->GetStringClass(), globals->GetTClass(), globals->GetTupleClass(), globals->GetUndefinedClass(),
          globals->GetUntypedClass()})
      Put(out, builtIn);
  } else if (auto* alias = Exactly<TRTTIClassAlias>(object)) {
    ScopeReferences(alias, out);
    Put(out, alias->GetActualClass());
  } else if (auto* scope = Exactly<TRTTIScope>(object)) {
    ScopeReferences(scope, out);
  } else if (auto* element = Exactly<TRTTIElement>(object)) {
    Put(out, element->GetDebugInfo());
  }
}

template <class S>
void DropScopeReferences(S* scope) {
  // First of all: a scope that owns its members clears them when it goes,
  // and they may be held elsewhere.
  scope->SetMembers(nullptr);
  scope->SetStatements(nullptr);
  scope->SetDebugInfo(nullptr);
}
}  // namespace

void TRTTIRetiredSymbols::Enter(IInterface* object) {
  auto* counted = dynamic_cast<TebInterfacedObject*>(object);
  // An aggregated object's count is its controller's: not one to read here.
  if (!counted || counted->Controller() || index_.count(counted)) return;
  index_.emplace(counted, nodes_.size());
  nodes_.push_back({counted, Ref<IInterface>(object), {}});
}

void TRTTIRetiredSymbols::Add(const std::vector<Ref<IInterface>>& roots) {
  for (const Ref<IInterface>& root : roots)
    if (root) Enter(root.get());
}

void TRTTIRetiredSymbols::Expand() {
  // The references are read afresh: a held symbol may have changed since.
  TOut out;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    out.clear();
    References(nodes_[i].object, out);
    std::vector<size_t> targets;
    for (IInterface* target : out) {
      Enter(target);
      auto found = index_.find(dynamic_cast<TebInterfacedObject*>(target));
      if (found != index_.end()) targets.push_back(found->second);
    }
    nodes_[i].targets = std::move(targets);
  }
}

bool TRTTIRetiredSymbols::DropReferences(TebInterfacedObject* object) {
  TRTTIClass* cls = Exactly<TRTTIClass>(object);
  if (!cls) cls = Exactly<TRTTIGeneric>(object);
  if (cls) {
    DropScopeReferences(cls);
    cls->Clear();  // ancestor, element type, enumeration; the members are gone already
  } else if (auto* property = Exactly<TRTTIProperty>(object)) {
    property->SetDebugInfo(nullptr);
    property->Clear();
  } else if (auto* method = Exactly<TRTTIMethod>(object)) {
    method->SetDebugInfo(nullptr);
    method->SetParams(nullptr);  // an empty list of its own: the old one may be held
    method->SetResultType(nullptr);
    method->SetResultValue(nullptr);
  } else if (IRTTIElementList* list = Exactly<TRTTIElementList>(object)) {
    list->ReleaseAll();
  } else if (auto* package = Exactly<TRTTIPackage>(object)) {
    DropScopeReferences(package);
    package->SetImports(nullptr);
    package->SetMainBlock(nullptr);
  } else if (auto* globals = Exactly<TRTTIGlobals>(object)) {
    // The built-ins and its two packages go with it: its Clear would empty
    // them, and they may be held.
    DropScopeReferences(globals);
    globals->SetImports(nullptr);
    globals->SetMainBlock(nullptr);
    globals->SetCurrentPackage(nullptr);
  } else if (auto* alias = Exactly<TRTTIClassAlias>(object)) {
    DropScopeReferences(alias);
    alias->Clear();
  } else if (auto* scope = Exactly<TRTTIScope>(object)) {
    DropScopeReferences(scope);
  } else if (auto* element = Exactly<TRTTIElement>(object)) {
    element->SetDebugInfo(nullptr);
  } else {
    return false;
  }
  return true;
}

void TRTTIRetiredSymbols::ReleaseUnheld() {
  // Each pass may free holders of others (a dropped root package lets its
  // built-ins go); it ends when one frees nothing.
  for (bool freed = true; freed && !nodes_.empty();) {
    Expand();
    // Whatever of a count the nodes do not account for is held from
    // outside; a node counted beyond its count is held by what this does
    // not see through, and stays too.
    std::vector<int64_t> outside(nodes_.size());
    for (size_t i = 0; i < nodes_.size(); ++i) outside[i] = nodes_[i].object->GetRefCount() - 1;
    for (const TNode& node : nodes_)
      for (size_t target : node.targets) --outside[target];
    std::vector<bool> held(nodes_.size(), false);
    std::vector<size_t> pending;
    for (size_t i = 0; i < nodes_.size(); ++i)
      if (outside[i] != 0) {
        held[i] = true;
        pending.push_back(i);
      }
    while (!pending.empty()) {
      const size_t at = pending.back();
      pending.pop_back();
      for (size_t target : nodes_[at].targets)
        if (!held[target]) {
          held[target] = true;
          pending.push_back(target);
        }
    }
    std::vector<TNode> kept, unheld;
    for (size_t i = 0; i < nodes_.size(); ++i) (held[i] ? kept : unheld).push_back(std::move(nodes_[i]));
    freed = !unheld.empty();
    nodes_ = std::move(kept);
    index_.clear();
    for (size_t i = 0; i < nodes_.size(); ++i) index_.emplace(nodes_[i].object, i);
    // Every unheld node is still held here while their references go.
    for (const TNode& node : unheld) DropReferences(node.object);
    unheld.clear();
  }
}

void TRTTIRetiredSymbols::ReleaseAll() {
  Expand();
  std::vector<TNode> all = std::move(nodes_);
  nodes_.clear();
  index_.clear();
  // Other kinds empty themselves as they know how, as a cleared model would.
  for (const TNode& node : all)
    if (!DropReferences(node.object))
      if (auto* element = dynamic_cast<IRTTIElement*>(node.object)) element->Clear();
}
