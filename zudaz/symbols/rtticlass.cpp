/*
 * Implements the classes, methods and properties of the symbol model: member lookup along the
 * ancestor chain, type conformance, property numbering, and loading and saving as XML. A reference
 * to another class may start as a placeholder that has only a name; Resolve replaces it from a
 * scope, and a new ancestor passes AcceptAncestor, which refuses loops. PropertyIndex caches
 * inherited and own properties together and trusts the cache only while the member generation
 * stands still, so a change of ancestor has to move that generation.
 */
#include "zudaz/symbols/rtticlass.h"

#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/dialogs.h"
#include "zudaz/symbols/rttitext.h"

namespace {
// The pointer is borrowed and carries no reference of its own. An alias with no actual class gives
// null, which is why DependsOn tests the result before using it.
IRTTIClass* ActualOf(IRTTIClass* cls) {
  if (Ref<IRTTIClassAlias> alias = Supports<IRTTIClassAlias>(cls)) return alias->GetActualClass().get();
  return cls;
}

// Whether the chain from start (aliases standing for their classes) comes to target.
bool ChainReaches(IRTTIClass* start, IRTTIClass* target) {
  // The set ends the walk on a chain that loops without passing target; such a chain answers
  // false.
  std::unordered_set<IRTTIClass*> seen;
  for (Ref<IRTTIClass> c(start); c && seen.insert(c.get()).second; c = c->GetAncestor())
    if (c.get() == target || ActualOf(c.get()) == target) return true;
  return false;
}

// Converting through IRTTIClass gives the same element pointer for an object each time, so the
// lists used as visited sets can recognise it.
Ref<IRTTIElement> AsElement(IRTTIClass* cls) { return Ref<IRTTIElement>(cls); }
}  // namespace

TRTTIClass::TRTTIClass(const std::string& name, const Ref<IRTTIClass>& ancestor, const Ref<IRTTIClass>& elementType)
    : TRTTIScopeBase(name, true), elementType_(elementType), guid_(kIRTTIClassInstanceIID) {
  SetAncestor(ancestor);
}

void TRTTIClass::Clear() {
  enums_ = nullptr;
  ancestor_ = nullptr;
  // The cached index still holds the old ancestor's properties as bare pointers; moving the
  // generation keeps PropertyIndex from answering with them.
  rtti_detail::MembersChanged();
  elementType_ = nullptr;
  TRTTIScopeBase::Clear();
}

// A refusal returns false and leaves ancestor_ null, so a caller that wants the old ancestor back
// must have saved it, as Resolve does. A null ancestor is accepted and simply ends the chain here.
bool TRTTIClass::AcceptAncestor(const Ref<IRTTIClass>& ancestor) {
  rtti_detail::MembersChanged();
  IRTTIClass* self = this;
  if (ancestor.get() == self || ActualOf(ancestor.get()) == self) {
    DiagnosticLog("Warning: trying to set Class ancestor to Self (" + GetName() + "). resetting to nil");
    ancestor_ = nullptr;
    return false;
  }
  // If Derived already has Base as ancestor, giving Base the ancestor Derived walks Derived, then
  // Base, finds self and is refused. Recursive calls up the chain, such as GetElementType, rely on
  // there being no loop.
  if (ancestor && ChainReaches(ancestor.get(), self)) {
    DiagnosticLog("Warning: ancestors of " + ancestor->GetName() + " lead back to Class " + GetName() +
                  ". resetting to nil");
    ancestor_ = nullptr;
    return false;
  }
  ancestor_ = ancestor;
  return true;
}

void TRTTIClass::SetAncestor(const Ref<IRTTIClass>& ancestor) {
  AcceptAncestor(ancestor);
  // The kind is taken over only while it is still ckClass. Once a class has another kind, a later
  // change of ancestor does not alter it.
  if (classKind_ == ckClass && ancestor_) classKind_ = ancestor_->GetClassKind();
}

void TRTTIClass::Resolve(const Ref<IRTTIScope>& scope) {
  TRTTIScopeBase::Resolve(scope);
  // Resolving works on a copy, so that the class found goes through the loop check before it
  // becomes the ancestor.
  Ref<IRTTIClass> ancestor = ancestor_;
  ResolveClassRef(scope, ancestor);
  if (ancestor != ancestor_) {
    Ref<IRTTIClass> before = ancestor_;
    if (!AcceptAncestor(ancestor)) ancestor_ = before;  // the placeholder stays rather than a loop
  }
  if (classKind_ == ckClass && ancestor_) classKind_ = ancestor_->GetClassKind();
  ResolveClassRef(scope, elementType_);
}

// Searches from this class upwards and returns the first hit, so a member hides those an ancestor
// has under the same name. A loop is logged and ends the search as not found.
Ref<IRTTIElement> TRTTIClass::Lookup(const std::string& name, const TGUID& iid) {
  std::unordered_set<IRTTIClass*> seen;
  for (Ref<IRTTIClass> c(this); c; c = c->GetAncestor()) {
    if (Ref<IRTTIElement> found = c->FindMember(name, iid)) return found;
    seen.insert(c.get());
    if (Ref<IRTTIClass> next = c->GetAncestor(); next && seen.count(next.get())) {
      DiagnosticLog("TRTTIClass.Lookup: ancestor loops back to self \"" + c->GetName() + "\"");
      break;
    }
  }
  return {};
}

// Unlike Lookup this gathers the matches of the whole chain, the nearest class first.
// ResolveMember depends on that order.
Ref<IRTTIElementList> TRTTIClass::LookupAll(const std::string& name, const TGUID& iid) {
  Ref<IRTTIElementList> result(new TRTTIElementList);
  std::unordered_set<IRTTIClass*> seen;
  for (Ref<IRTTIClass> c(this); c; c = c->GetAncestor()) {
    result->AddAll(c->FindMembers(name, iid));
    seen.insert(c.get());
    if (Ref<IRTTIClass> next = c->GetAncestor(); next && seen.count(next.get())) {
      DiagnosticLog("TRTTIClass.Lookup: ancestor loops back to self \"" + c->GetName() + "\"");
      break;
    }
  }
  return result;
}

// Takes the first method that fits, not the closest match. If this class has a method taking Base
// and its ancestor one of the same name taking Derived, a Derived argument picks the one taking
// Base. A null argument list counts as no arguments.
Ref<IRTTIMethod> TRTTIClass::ResolveMember(const std::string& name, const Ref<IRTTIElementList>& arguments) {
  Ref<IRTTIElementList> candidates = LookupAll(name, IRTTIMethod::IID);
  const int32_t argCount = arguments ? arguments->Count() : 0;
  for (int32_t i = 0; i < candidates->Count(); ++i) {
    Ref<IRTTIMethod> method = Supports<IRTTIMethod>(candidates->Get(i));
    Ref<IRTTIElementList> params = method->GetParams();
    if ((params ? params->Count() : 0) != argCount) continue;
    bool fits = true;
    for (int32_t k = 0; k < argCount && fits; ++k) {
      Ref<IRTTIValue> argument = Supports<IRTTIValue>(arguments->Get(k));
      Ref<IRTTIProperty> param = Supports<IRTTIProperty>(params->Get(k));
      Ref<IRTTIClass> argType = argument ? argument->GetValueType() : nullptr;
      // An argument without a type, or a parameter that is not a property, rules the method out.
      fits = argType && param && argType->ConformsToClass(param->GetPropertyType());
    }
    if (fits) return method;
  }
  return {};
}

Ref<IRTTIClass> TRTTIClass::GetElementType() {
  if (elementType_) return elementType_;
  return ancestor_ ? ancestor_->GetElementType() : nullptr;
}

TGUID TRTTIClass::GetGUID() {
  if (guid_ == TGUID() && ancestor_) return ancestor_->GetGUID();
  return guid_;
}

const TRTTIRuntimeClass* TRTTIClass::GetImplementingClass() {
  if (implementingClass_) return implementingClass_;
  return ancestor_ ? ancestor_->GetImplementingClass() : nullptr;
}

// Inherited properties come first, then this class's own in member order. The pointers own
// nothing: they are good only while the member lists hold the properties. Null means an ancestor
// has no such index, and callers then count through the interfaces.
const std::vector<IRTTIProperty*>* TRTTIClass::PropertyIndex() {
  // Read before the lists are: a change made during the build leaves the index stamped with the
  // older generation, so the next call builds it again.
  const uint64_t now = rtti_detail::MemberGeneration();
  if (propertiesBuilt_.load(std::memory_order_acquire) == now) return &properties_;
  std::lock_guard<std::mutex> hold(propertiesLock_);
  // Another thread may have finished the build while this one waited for the lock.
  if (propertiesBuilt_.load(std::memory_order_relaxed) == now) return &properties_;
  // The ancestor's properties come from its own index: one whose class is
  // not of this kind may make its answers afresh, so nothing of it is kept.
  std::vector<IRTTIProperty*> list;
  if (ancestor_) {
    // The ancestor's lock is taken while this one is held, always from the derived class upwards.
    // A loop in the chain would lock the same mutex twice.
    auto* ancestor = dynamic_cast<TRTTIClass*>(ActualOf(ancestor_.get()));
    const std::vector<IRTTIProperty*>* inherited = ancestor ? ancestor->PropertyIndex() : nullptr;
    if (!inherited) return nullptr;
    list = *inherited;
  }
  Ref<IRTTIElementList> members = GetMembers();
  for (int32_t i = 0, n = members ? members->Count() : 0; i < n; ++i)
    if (Ref<IRTTIProperty> property = Supports<IRTTIProperty>(members->Get(i))) list.push_back(property.get());
  // A change elsewhere in the model (another thread's program or compile)
  // moves the generation too: an index that came out the same stays in
  // place, as readers of this class may be using it.
  if (list != properties_) properties_ = std::move(list);
  // Stored last, with release order, so that a thread which sees this generation without the lock
  // also sees the finished list.
  propertiesBuilt_.store(now, std::memory_order_release);
  return &properties_;
}

// The slow count for when PropertyIndex has no answer. It must count what GetPropertyByIndex can
// reach: inherited properties plus own members that are properties.
int32_t TRTTIClass::CountedPropertyCount() {
  Ref<IRTTIElementList> members = GetMembers();
  int32_t count = ancestor_ ? ancestor_->GetPropertyCount() : 0;
  for (int32_t i = 0, n = members ? members->Count() : 0; i < n; ++i)
    if (Supports<IRTTIProperty>(members->Get(i))) ++count;
  return count;
}

int32_t TRTTIClass::GetPropertyCount() {
  if (const std::vector<IRTTIProperty*>* index = PropertyIndex()) return static_cast<int32_t>(index->size());
  return CountedPropertyCount();
}

Ref<IRTTIProperty> TRTTIClass::GetPropertyByIndex(int32_t index) {
  if (index < 0) return {};
  if (const std::vector<IRTTIProperty*>* properties = PropertyIndex()) {
    if (static_cast<size_t>(index) >= properties->size()) return {};
    return Ref<IRTTIProperty>((*properties)[static_cast<size_t>(index)]);
  }
  const int32_t inherited = ancestor_ ? ancestor_->GetPropertyCount() : 0;
  if (index < inherited) return ancestor_->GetPropertyByIndex(index);
  // With 2 inherited properties, index 3 gives wanted 1: the first own property lowers it to 0 and
  // the second is returned. Members of other kinds do not lower it.
  int32_t wanted = index - inherited;
  Ref<IRTTIElementList> members = GetMembers();
  for (int32_t i = 0, n = members ? members->Count() : 0; i < n; ++i)
    if (Ref<IRTTIProperty> property = Supports<IRTTIProperty>(members->Get(i)); property && wanted-- == 0)
      return property;
  return {};
}

// Ancestors are numbered first, and the returned counter is the base from which a derived class
// continues.
int32_t TRTTIClass::NumberProperties() {
  const int32_t inherited = ancestor_ ? ancestor_->NumberProperties() : 0;
  Ref<IRTTIElementList> members = GetMembers();
  const int32_t count = members ? members->Count() : 0;
  int32_t from = numberedMembers_;
  // Members appended since (by AddMember or straight into the list, as the
  // registry does) continue the numbering: a class that gains properties
  // one by one, like the results of a run, stays linear. Anything else
  // numbers the class afresh.
  if (!numberingValid_ || inherited != numberedBase_ || count < numberedMembers_) {
    uniqueCounter_ = numberedBase_ = inherited;
    from = 0;
  }
  numberingValid_ = true;
  // With 5 members already numbered and a sixth appended, only that one is visited.
  for (int32_t i = from; i < count; ++i)
    if (Ref<IRTTIProperty> property = Supports<IRTTIProperty>(members->Get(i)))
      property->SetLocalOffset(NextUniqueID());
  numberedMembers_ = count;
  return uniqueCounter_;
}

bool TRTTIClass::IsCollection() { return elementType_ || (ancestor_ && ancestor_->IsCollection()); }

// A class inherits from itself in this sense, and an alias in the chain also matches the class it
// stands for.
bool TRTTIClass::InheritsFrom(const Ref<IRTTIClass>& cls) {
  if (!cls) return false;
  std::unordered_set<IRTTIClass*> seen;
  for (Ref<IRTTIClass> c(this); c && seen.insert(c.get()).second; c = c->GetAncestor())
    if (c.get() == cls.get() || ActualOf(c.get()) == cls.get()) return true;
  return false;
}

bool TRTTIClass::ConformsToClass(const Ref<IRTTIClass>& cls) {
  if (!cls) return false;
  if (InheritsFrom(cls) || IsGeneric()) return true;
  // An enumeration also accepts the class it directly derives from; more distant ancestors do not
  // conform.
  if (cls->GetEnums()) return cls->GetAncestor().get() == static_cast<IRTTIClass*>(this);
  if (IsCollection() && cls->IsCollection()) {
    Ref<IRTTIClass> es = GetElementType();
    Ref<IRTTIClass> ec = cls->GetElementType();
    DiagnosticLog("Testing Collection " + GetName() + ",ElementType=" + (es ? es->GetName() : "") + " with " +
                  cls->GetName() + ",ElementType=" + (ec ? ec->GetName() : ""));
    // Two collections are settled in this block: they need the same kind, and then the element
    // types decide, by inheritance or, for tuple elements, by structure.
    if (GetClassKind() != cls->GetClassKind()) return false;
    if (!es) return false;
    if (es->InheritsFrom(ec)) return true;
    if (es->GetIsTuple() && es->ConformsToClass(ec)) return true;
    return es->GetName() == "_Untyped_";
  }
  if (isTuple_) {
    const int32_t n = cls->GetPropertyCount();
    // Another tuple must have the same number of properties, while a plain class only needs some.
    // A tuple of a and b can thus conform to a class with a, b and c, but not to a tuple of those
    // three.
    bool result = cls->GetIsTuple() ? n == GetPropertyCount() : n > 0;
    Ref<IRTTIElementList> members = GetMembers();
    for (int32_t i = 0, count = members ? members->Count() : 0; i < count && result; ++i) {
      Ref<IRTTIProperty> own = Supports<IRTTIProperty>(members->Get(i));
      if (!own) continue;
      // Lookup searches the other class's ancestors too, so an inherited property can satisfy the
      // name.
      Ref<IRTTIProperty> other = Supports<IRTTIProperty>(cls->Lookup(own->GetName(), IRTTIProperty::IID));
      Ref<IRTTIClass> ownType = own->GetPropertyType();
      result = other && ownType && ownType->ConformsToClass(other->GetPropertyType());
    }
    return result;
  }
  return false;
}

// The visited list cuts cycles, as between a class and a property typed by it. A class already
// listed answers false, so a new question needs a fresh list.
bool TRTTIClass::DependsOn(const Ref<IRTTIClass>& cls, const Ref<IRTTIElementList>& visited) {
  Ref<IRTTIElement> self = AsElement(this);
  if (!visited || visited->Contains(self)) return false;
  visited->Add(self);
  if (ConformsToClass(cls)) return true;
  if (IsCollection())
    if (Ref<IRTTIClass> element = GetElementType(); element && element->DependsOn(cls, visited)) return true;
  std::unordered_set<IRTTIClass*> seen;
  for (Ref<IRTTIClass> c(this); c && seen.insert(c.get()).second; c = c->GetAncestor()) {
    Ref<IRTTIElementList> members = ActualOf(c.get()) ? Ref<IRTTIClass>(ActualOf(c.get()))->GetMembers() : nullptr;
    for (int32_t i = 0, n = members ? members->Count() : 0; i < n; ++i)
      if (Ref<IRTTIElement> member = members->Get(i); member && member->DependsOn(cls, visited)) return true;
  }
  return false;
}

// The list is both result and visited set. The class is added before its references are followed,
// so that cycles end.
void TRTTIClass::CollectClasses(const Ref<IRTTIElementList>& list) {
  Ref<IRTTIElement> self = AsElement(this);
  if (!list || list->Contains(self)) return;
  list->Add(self);
  if (elementType_) elementType_->CollectClasses(list);
  if (ancestor_) ancestor_->CollectClasses(list);
  TRTTIScopeBase::CollectClasses(list);
}

// Follows element types and ancestors only, leaving out the scope's own collecting that
// CollectClasses does last.
void TRTTIClass::CollectClassClosure(const Ref<IRTTIElementList>& list) {
  Ref<IRTTIElement> self = AsElement(this);
  if (!list || list->Contains(self)) return;
  list->Add(self);
  if (elementType_) elementType_->CollectClassClosure(list);
  if (ancestor_) ancestor_->CollectClassClosure(list);
}

void TRTTIClass::WriteProperties(TRTTIStreamWriter& writer) {
  TRTTIScopeBase::WriteProperties(writer);
  writer.ClassRef("Ancestor", ancestor_);
  writer.List("Enums", enums_);
  writer.ClassRef("ImmediateElementType", elementType_);
}

// Stands in for a class known only by name until Resolve finds the real one.
Ref<IRTTIClass> NewPlaceholderClass(const std::string& name) {
  if (name.empty()) return {};
  return Ref<IRTTIClass>(new TRTTIClass(name));
}

void TRTTIClass::LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) {
  TRTTIScopeBase::LoadFromXML(node, root);
  SetAncestor(FindModelClass(root, node->GetAttribute("ancestor")));
  // The attribute wins when present; otherwise the element type is derived from the class name, so
  // that name must be loaded by now.
  elementType_ = FindModelClass(root, node->HasAttribute("elementtype") ? node->GetAttribute("elementtype")
                                                                          : GenericParameterText(GetName()));
  // Null is passed where TRTTIMethod passes a new list, because ConformsToClass takes a non-null
  // enums_ as the sign of an enumeration.
  enums_ = LoadListFromXML(node->FindChild("enums"), nullptr, root);
  SetResolved(true);
}

void TRTTIClass::SaveToXML(TXMLNode* node) {
  TRTTIScopeBase::SaveToXML(node);
  // Other classes are written by name, so cycles between them cannot make saving recurse;
  // FindModelClass turns the names back into classes.
  if (ancestor_) node->AddAttribute("ancestor", ancestor_->GetName());
  if (elementType_) node->AddAttribute("elementtype", elementType_->GetName());
  SaveListToXML(node, "enums", enums_);
}

// Without a root, two calls with one name give two separate placeholders.
Ref<IRTTIClass> FindModelClass(const Ref<IRTTIGlobals>& root, const std::string& name) {
  if (name.empty()) return {};
  return root ? root->FindClass(name) : NewPlaceholderClass(name);
}

// ---- Method -----------------------------------------------------------------

TRTTIMethod::TRTTIMethod(const std::string& name, const Ref<IRTTIElementList>& params,
                         const Ref<IRTTIClass>& resultType)
    : TRTTIElementBase(name), resultType_(resultType) {
  SetParams(params);
}

// Keeps params_ from being null, since Clear, Resolve and CollectClasses use it untested.
void TRTTIMethod::SetParams(const Ref<IRTTIElementList>& params) {
  params_ = params ? params : Ref<IRTTIElementList>(new TRTTIElementList);
}

void TRTTIMethod::Clear() {
  resultType_ = nullptr;
  resultValue_ = nullptr;
  // This empties the list itself, so others holding it see it emptied too. SetParams(nullptr) puts
  // a new list in its place instead.
  params_->Clear();
}

void TRTTIMethod::Resolve(const Ref<IRTTIScope>& scope) {
  TRTTIElementBase::Resolve(scope);
  params_->ResolveAll(scope);
  ResolveClassRef(scope, resultType_);
  if (resultValue_) resultValue_->Resolve(scope);
}

void TRTTIMethod::CollectClasses(const Ref<IRTTIElementList>& list) {
  for (int32_t i = 0; i < params_->Count(); ++i)
    if (Ref<IRTTIElement> param = params_->Get(i)) param->CollectClasses(list);
  if (resultType_) resultType_->CollectClasses(list);
}

void TRTTIMethod::WriteProperties(TRTTIStreamWriter& writer) {
  TRTTIElementBase::WriteProperties(writer);
  writer.List("Params", params_);
  writer.ClassRef("ResultType", resultType_);
  writer.Element("ResultValue", resultValue_);
}

// ---- Property ---------------------------------------------------------------

void TRTTIMethod::LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) {
  TRTTIElementBase::LoadFromXML(node, root);
  params_ = LoadListFromXML(node->FindChild("parameters"), Ref<IRTTIElementList>(new TRTTIElementList), root);
  resultType_ = FindModelClass(root, node->GetAttribute("type"));
  // A node that yields something other than a value leaves resultValue_ null.
  if (TXMLNode* value = node->FindChild("value")) resultValue_ = Supports<IRTTIValue>(CreateFromXMLNode(value, root));
}

void TRTTIMethod::SaveToXML(TXMLNode* node) {
  TRTTIElementBase::SaveToXML(node);
  if (resultType_) node->AddAttribute("type", resultType_->GetName());
  SaveListToXML(node, "parameters", params_);
  if (resultValue_) SaveElementToXML(node, "value", resultValue_);
}

void TRTTIProperty::LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) {
  TRTTIElementBase::LoadFromXML(node, root);
  propertyType_ = FindModelClass(root, node->GetAttribute("type"));
  if (TXMLNode* value = node->FindChild("value"))
    propertyValue_ = Supports<IRTTIValue>(CreateFromXMLNode(value, root));
}

void TRTTIProperty::SaveToXML(TXMLNode* node) {
  TRTTIElementBase::SaveToXML(node);
  if (propertyType_) node->AddAttribute("type", propertyType_->GetName());
  if (propertyValue_) SaveElementToXML(node, "value", propertyValue_);
}

// Dropping the type breaks the cycle between a class and a property typed by it. Debug information
// stays and has to be dropped separately.
void TRTTIProperty::Clear() {
  propertyType_ = nullptr;
  propertyValue_ = nullptr;
}

void TRTTIProperty::Resolve(const Ref<IRTTIScope>& scope) {
  TRTTIElementBase::Resolve(scope);
  // Replaces a placeholder left by LoadFromXML when it ran without a root.
  ResolveClassRef(scope, propertyType_);
}

void TRTTIProperty::WriteProperties(TRTTIStreamWriter& writer) {
  TRTTIElementBase::WriteProperties(writer);
  writer.ClassRef("PropertyType", propertyType_);
  writer.Element("PropertyValue", propertyValue_);
}
