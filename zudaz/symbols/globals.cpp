/*
 * Builds the root of a symbol table, hands out shallow copies of it, and answers searches that
 * span its packages. Create fills a fresh root with Main, System and the built-in classes and only
 * then resolves it. The copies share those same objects and are marked as not owning their
 * members, a flag that Clear reads before it lets go of System and the built-ins. FindClass
 * answers unknown names with a placeholder, and FindGenericClass builds on that to produce
 * instances of parameterised classes.
 */
#include "zudaz/symbols/globals.h"

Ref<IRTTIGlobals> TRTTIGlobals::Create() {
  TRTTIGlobals* root = new TRTTIGlobals;
  Ref<IRTTIGlobals> result(root);  // counted before Resolve hands it around
  root->MakeBuiltIns();
  result->Resolve(result);
  return result;
}

// currentPackage_ is not carried over, so a copy starts without a current package until
// SetCurrentPackage is called on it.
Ref<IRTTIGlobals> TRTTIGlobals::CreateCopy(const Ref<IRTTIGlobals>& source) {
  TRTTIGlobals* copy = new TRTTIGlobals;
  Ref<IRTTIGlobals> result(copy);
  // Clear looks at this flag: without it, clearing the copy would also empty the System package
  // that the source still uses.
  copy->SetOwnsMembers(false);
  copy->GetMembers()->AddAll(source->GetMembers());
  copy->any_ = source->GetAnyClass();
  copy->bag_ = source->GetBagClass();
  copy->boolean_ = source->GetBooleanClass();
  copy->collection_ = source->GetCollectionClass();
  copy->integer_ = source->GetIntegerClass();
  copy->main_ = source->GetMainPackage();
  copy->real_ = source->GetRealClass();
  copy->sequence_ = source->GetSequenceClass();
  copy->set_ = source->GetSetClass();
  copy->string_ = source->GetStringClass();
  copy->system_ = source->GetSystemPackage();
  copy->t_ = source->GetTClass();
  copy->tuple_ = source->GetTupleClass();
  copy->undefined_ = source->GetUndefinedClass();
  copy->untyped_ = source->GetUntypedClass();
  return result;
}

Ref<IRTTIGlobals> TRTTIGlobals::CreateCopyWithMain(const Ref<IRTTIGlobals>& source, const Ref<IRTTIPackage>& main) {
  Ref<IRTTIGlobals> result = CreateCopy(source);
  // The cast holds because CreateCopy constructs its result as a TRTTIGlobals.
  auto* copy = static_cast<TRTTIGlobals*>(result.get());
  Ref<IRTTIElementList> members = copy->GetMembers();
  // copy->main_ is still the source's Main here, so the index has to be taken before main_ is
  // replaced below. Putting the new package at the same index keeps the search order of Lookup:
  // with Main at 0 and System at 1, the new Main is still asked before System.
  const int32_t at = members->IndexOf(copy->main_);
  if (at >= 0)
    members->SetItem(at, main);
  else
    members->Add(main);
  copy->main_ = main;
  return result;
}

void TRTTIGlobals::MakeBuiltIns() {
  main_ = Ref<IRTTIPackage>(new TRTTIPackage("Main"));
  system_ = Ref<IRTTIPackage>(new TRTTIPackage("System"));
  // Gives the class its runtime name and enters it in System, so system_ must be set before the
  // first call.
  const auto make = [this](const std::string& name, const Ref<IRTTIClass>& ancestor, const std::string& runtime,
                           const Ref<IRTTIClass>& elementType = nullptr) {
    Ref<IRTTIClass> cls(new TRTTIClass(name, ancestor, elementType));
    cls->SetRuntimeName(runtime);
    system_->GetMembers()->Add(cls);
    return cls;
  };
  // T comes first because the four collection classes take it as their element type. The order
  // below matters in the same way: an ancestor is passed by its current value, so Real must exist
  // before Integer, and Any before Real, to give the chain Integer, Real, Any.
  t_ = Ref<IRTTIClass>(new TRTTIGeneric("T"));
  system_->GetMembers()->Add(t_);
  undefined_ = make("_Undefined_", nullptr, "OCLUndefined");
  untyped_ = make("_Untyped_", nullptr, "OCLUndefined");
  any_ = make("Any", nullptr, "OCLAny");
  any_->SetClassKind(ckAny);
  real_ = make("Real", any_, "OCLReal");
  real_->SetClassKind(ckReal);
  string_ = make("String", any_, "OCLString");
  string_->SetClassKind(ckString);
  boolean_ = make("Boolean", any_, "OCLBoolean");
  boolean_->SetClassKind(ckBoolean);
  integer_ = make("Integer", real_, "OCLInteger");
  integer_->SetClassKind(ckInteger);
  // The "(T)" is part of the name, so a search for plain "Set" does not match "Set(T)";
  // FindGenericClass tries both spellings.
  collection_ = make("Collection(T)", any_, "OCLCollection", t_);
  set_ = make("Set(T)", collection_, "OCLSet", t_);
  set_->SetClassKind(ckSet);
  bag_ = make("Bag(T)", collection_, "OCLBag", t_);
  bag_->SetClassKind(ckBag);
  sequence_ = make("Sequence(T)", collection_, "OCLSequence", t_);
  sequence_->SetClassKind(ckSequence);
  tuple_ = make("Tuple", any_, "OCLTuple");
  tuple_->SetIsTuple(true);
  GetMembers()->Add(main_);
  GetMembers()->Add(system_);
}

// Lets go of this object's references only; main_, system_ and currentPackage_ stay as they are.
void TRTTIGlobals::DropBuiltIns() {
  any_ = bag_ = boolean_ = collection_ = integer_ = nullptr;
  real_ = sequence_ = set_ = string_ = nullptr;
  t_ = tuple_ = undefined_ = untyped_ = nullptr;
}

void TRTTIGlobals::Clear() {
  TRTTIPackageBase::Clear();
  // Main is emptied whether or not the members are owned. A copy made by CreateCopy holds the same
  // Main object as its source, so the source's Main is emptied with it; CreateCopyWithMain keeps
  // the two apart.
  if (main_) main_->Clear();
  if (!GetOwnsMembers()) return;
  DropBuiltIns();
  if (system_) system_->Clear();
  system_ = nullptr;
}

Ref<IRTTIClass> TRTTIGlobals::FindClass(const std::string& name) {
  if (name.empty()) return {};
  if (Ref<IRTTIClass> found = TRTTIPackageBase::FindClass(name)) return found;
  // Two searches for the same unknown name give two separate objects. Code that must know whether
  // a class really exists asks the base class's FindClass instead, as FindGenericClass does for
  // the ancestor.
  return NewPlaceholderClass(name);
}

Ref<IRTTIElement> TRTTIGlobals::Lookup(const std::string& name, const TGUID& iid) {
  if (Ref<IRTTIElement> found = FindMember(name, iid)) return found;
  Ref<IRTTIElementList> members = GetMembers();
  IRTTIScope* self = this;
  for (int32_t i = 0, n = members ? members->Count() : 0; i < n; ++i) {
    Ref<IRTTIScope> scope = Supports<IRTTIScope>(members->Get(i));
    // Members that are no scope hold nothing to search, and this object's own members were already
    // tried above. The first hit wins, so a name present in both Main and System is answered from
    // Main.
    if (!scope || scope.get() == self) continue;
    if (Ref<IRTTIElement> found = scope->FindMember(name, iid)) return found;
  }
  return {};
}

// For ("Set", "Integer") the class is "Set(Integer)", a placeholder if no such class is known.
// "Set" is not found, so "Set(T)" becomes its ancestor, and Integer its element type.
Ref<IRTTIClass> TRTTIGlobals::FindGenericClass(const std::string& name, const std::string& parameter) {
  Ref<IRTTIClass> cls = FindClass(name + "(" + parameter + ")");
  // "Sequence" names no class; the generic "Sequence(T)" is the one meant,
  // and a placeholder ancestor would leave the instance without its kind.
  Ref<IRTTIClass> ancestor = TRTTIPackageBase::FindClass(name);
  if (!ancestor) ancestor = TRTTIPackageBase::FindClass(name + "(T)");
  // Only when neither spelling exists does the ancestor become a placeholder bearing the plain
  // name.
  cls->SetAncestor(ancestor ? ancestor : FindClass(name));
  cls->SetImmediateElementType(FindClass(parameter));
  return cls;
}
