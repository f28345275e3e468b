/*
 * Stores the types in one symbol table, which sorts them by name, refuses a second entry of an
 * equal name and ignores ASCII case unless told otherwise. Registration builds a type, fills in
 * its GUID and adds it. Lookups by name, GUID or index take a symbol from the table and ask it for
 * its type interface.
 */
#include "zudaz_engine/types/registry.h"

#include <mutex>

#include "platform/nodestructor.h"

namespace ZudazRegistration {

using ZudazTypes::EZudazClassError;
using ZudazTypes::TZudazType;

TZudazRegistry::TZudazRegistry() : types_(new ZudazTypes::TSymbolTable) {}

// Breaks the cycles through parameter and result types.
TZudazRegistry::~TZudazRegistry() { types_->Clear(); }

Ref<IZudazType> TZudazRegistry::RegisterCollection(const std::string& name, const Ref<IZudazType>& base,
                                                   const Ref<IZudazType>& elementType, const TGUID& guid) {
  // The base is dereferenced for its kind and class, so it must not be null. With Sequence as
  // base, "Observations" becomes a zkSequence type whose parent is Sequence.
  Ref<IZudazType> t(new TZudazType(name, elementType, base, base->GetKind(), base->GetImplementingClass()));
  t->SetGUID(guid);
  types_->Add(t);
  return t;
}

Ref<IZudazType> TZudazRegistry::Register(const std::string& name, TZudazKind kind, const Ref<IZudazType>& parent,
                                         const TZudazValueClass* implementingClass, const TGUID& guid) {
  // A null class and a class with a null name both give an empty class name.
  const std::string className = implementingClass && implementingClass->name ? implementingClass->name : "";
  Ref<IZudazType> t = Supports<IZudazType>(types_->Find(name));
  // Updated in place, so references handed out earlier see the new kind and parent too.
  if (t) {
    t->SetKind(kind);
    t->SetParent(parent);
    t->SetImplementingClass(implementingClass);
    t->SetGUID(guid);
    t->SetClassName(className);
    return t;
  }
  t = Ref<IZudazType>(new TZudazType(name, nullptr, parent, kind, implementingClass));
  t->SetGUID(guid);
  t->SetClassName(className);
  types_->Add(t);
  return t;
}

bool TZudazRegistry::Contains(const std::string& name) { return types_->Contains(UpperCase(name)); }

Ref<IZudazType> TZudazRegistry::Find(const std::string& name) {
  Ref<IZudazType> t = Supports<IZudazType>(types_->Find(name));
  if (!t) throw EZudazClassError("Unknown zudaz class \"" + name + "\"");
  return t;
}

Ref<IZudazType> TZudazRegistry::FindByGUID(const TGUID& guid) {
  for (int i = 0; i < types_->Count(); ++i) {
    Ref<IZudazType> t = Supports<IZudazType>(types_->GetItem(i));
    if (t && t->GetGUID() == guid) return t;
  }
  return nullptr;
}

Ref<IZudazType> TZudazRegistry::GetType(int index) { return Supports<IZudazType>(types_->GetItem(index)); }

Ref<IZudazRegistry> GetZudazRegistry() {
  static TNoDestructor<Ref<IZudazRegistry>> registry;
  static std::once_flag once;
  // The static holds an empty reference until this runs. Threads arriving meanwhile wait, and if
  // construction throws, the next caller tries again.
  std::call_once(once, [] { *registry = Ref<IZudazRegistry>(new TZudazRegistry); });
  return *registry;
}

}  // namespace ZudazRegistration
