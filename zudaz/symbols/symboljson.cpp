// The JSON form of scopes, classes, methods, properties and packages. It is
// lighter than the model-file form: annotations, enumeration lists, aliases'
// actual classes and the main block are not written. Class references are
// plain names, read back as placeholders for a later Resolve.
#include <string>

#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/rttitext.h"

namespace {
// Gives null for a value that is not a JSON object; the loaders below take that as the sign to
// stop after their base part.
Ref<IJSONObject> ObjectOf(const Ref<IJSONValue>& value) { return Supports<IJSONObject>(value); }

void AddClassName(const Ref<IJSONObject>& object, const char* name, const Ref<IRTTIClass>& cls) {
  // A missing class leaves the key out, so the text does not mix it up with a class of empty name.
  if (cls) object->AddString(name, cls->GetName());
}

// An element list's array; an empty array for no list.
Ref<IJSONValue> ListJSON(const Ref<IRTTIElementList>& list) {
  if (Ref<IRTTIJSONAdapter> adapter = Supports<IRTTIJSONAdapter>(list)) return adapter->GetAsJSON();
  return Ref<IJSONArray>(new TJSONArray);
}

void AddElementJSON(const Ref<IJSONObject>& object, const char* name, const Ref<IRTTIElement>& element) {
  if (Ref<IRTTIJSONAdapter> adapter = Supports<IRTTIJSONAdapter>(element)) object->Add(name, adapter->GetAsJSON());
}

void LoadList(const Ref<IRTTIElementList>& list, const Ref<IJSONValue>& value) {
  // With the key absent the list keeps what it had; nothing is cleared.
  if (value) As<IRTTIJSONAdapter>(list)->LoadFromJSON(value);
}

Ref<IRTTIClass> PlaceholderOf(const Ref<IJSONObject>& object, const char* name) {
  // A missing key reads as "", and that empty name is passed on to NewPlaceholderClass.
  return NewPlaceholderClass(object->GetStringDef(name, ""));
}
}  // namespace

// ---- Scope ------------------------------------------------------------------

template <class I>
Ref<IJSONValue> TRTTIScopeBase<I>::GetAsJSON() {
  // The base builds the object and the derived levels add their keys to that same one, so the
  // result stays a single flat object. The classes, methods, properties and packages below work
  // the same way.
  Ref<IJSONObject> object = As<IJSONObject>(TRTTIElementBase<I>::GetAsJSON());
  object->AddBoolean("ownsMembers", ownsMembers_);
  object->Add("members", ListJSON(members_));
  return object;
}

template <class I>
void TRTTIScopeBase<I>::LoadFromJSON(const Ref<IJSONValue>& value) {
  // The base part is loaded first and even for a value that is not an object; the scope's own
  // fields are then left alone.
  TRTTIElementBase<I>::LoadFromJSON(value);
  Ref<IJSONObject> object = ObjectOf(value);
  if (!object) return;
  // Held until the function returns, because a member can be a scope itself and come back here
  // while its list is loading.
  TModelNestingGuard guard;
  ownsMembers_ = object->GetBooleanDef("ownsMembers", false);
  LoadList(EnsureMembers(), object->Find("members"));
}

// The template bodies are seen in this file alone, so other files link to the instantiations made
// through this macro. An interface newly used with TRTTIScopeBase needs a line in the list below.
#define ZUDAZ_SCOPE_JSON(I)                                        \
  template Ref<IJSONValue> TRTTIScopeBase<I>::GetAsJSON();         \
  template void TRTTIScopeBase<I>::LoadFromJSON(const Ref<IJSONValue>&);
ZUDAZ_SCOPE_JSON(IRTTIScope)
ZUDAZ_SCOPE_JSON(IRTTIClass)
ZUDAZ_SCOPE_JSON(IRTTIClassAlias)
ZUDAZ_SCOPE_JSON(IRTTIPackage)
ZUDAZ_SCOPE_JSON(IRTTIGlobals)
ZUDAZ_SCOPE_JSON(IRTTIPackageList)
#undef ZUDAZ_SCOPE_JSON

// ---- Class ------------------------------------------------------------------

Ref<IJSONValue> TRTTIClass::GetAsJSON() {
  Ref<IJSONObject> object = As<IJSONObject>(TRTTIScopeBase::GetAsJSON());
  AddClassName(object, "ancestor", ancestor_);
  AddClassName(object, "elementtype", elementType_);
  return object;
}

void TRTTIClass::LoadFromJSON(const Ref<IJSONValue>& value) {
  TRTTIScopeBase::LoadFromJSON(value);
  Ref<IJSONObject> object = ObjectOf(value);
  if (!object) return;
  // A fresh placeholder cannot lead back here, so it is stored as it is.
  ancestor_ = PlaceholderOf(object, "ancestor");
  // The ancestor was assigned directly to the field, so the change is announced here by hand.
  rtti_detail::MembersChanged();
  // Without the key the element type is taken from the name: "Sequence(Sample)" gives a
  // placeholder for "Sample". That reads GetName, so it has to come after the base part is loaded.
  elementType_ = object->Find("elementtype") ? PlaceholderOf(object, "elementtype")
                                             : NewPlaceholderClass(GenericParameterText(GetName()));
  // Members and ancestor have been replaced, so a numbering worked out earlier no longer holds.
  numberingValid_ = false;
  // The class itself counts as resolved although its ancestor and element type are still
  // placeholders. References to it are therefore written without the "unresolved" mark.
  SetResolved(true);
}

// ---- Method and property ----------------------------------------------------

Ref<IJSONValue> TRTTIMethod::GetAsJSON() {
  Ref<IJSONObject> object = As<IJSONObject>(TRTTIElementBase::GetAsJSON());
  // The key "type" holds the result type here and the property type in TRTTIProperty.
  AddClassName(object, "type", resultType_);
  object->Add("params", ListJSON(params_));
  AddElementJSON(object, "value", resultValue_);
  return object;
}

void TRTTIMethod::LoadFromJSON(const Ref<IJSONValue>& value) {
  TRTTIElementBase::LoadFromJSON(value);
  Ref<IJSONObject> object = ObjectOf(value);
  if (!object) return;
  TModelNestingGuard guard;
  // Parameters go into the list the method already has, whereas the package loader below makes new
  // lists.
  LoadList(params_, object->Find("params"));
  resultType_ = PlaceholderOf(object, "type");
}

Ref<IJSONValue> TRTTIProperty::GetAsJSON() {
  Ref<IJSONObject> object = As<IJSONObject>(TRTTIElementBase::GetAsJSON());
  AddClassName(object, "type", propertyType_);
  AddElementJSON(object, "value", propertyValue_);
  return object;
}

void TRTTIProperty::LoadFromJSON(const Ref<IJSONValue>& value) {
  TRTTIElementBase::LoadFromJSON(value);
  Ref<IJSONObject> object = ObjectOf(value);
  if (!object) return;
  TModelNestingGuard guard;
  propertyType_ = PlaceholderOf(object, "type");
  // A value that turns out not to be an IRTTIValue leaves the field null, so whatever the property
  // held before is gone in either case.
  propertyValue_ = Supports<IRTTIValue>(CreateFromJSON(object->Find("value")));
}

// ---- Package ----------------------------------------------------------------

template <class I>
Ref<IJSONValue> TRTTIPackageBase<I>::GetAsJSON() {
  Ref<IJSONObject> object = As<IJSONObject>(TRTTIScopeBase<I>::GetAsJSON());
  // No list and an empty list stay distinct: the first writes no key, the second an empty array.
  if (imports_) object->Add("imports", ListJSON(imports_));
  if (Ref<IRTTIElementList> statements = this->GetStatements()) object->Add("statements", ListJSON(statements));
  return object;
}

template <class I>
void TRTTIPackageBase<I>::LoadFromJSON(const Ref<IJSONValue>& value) {
  TRTTIScopeBase<I>::LoadFromJSON(value);
  Ref<IJSONObject> object = ObjectOf(value);
  if (!object) return;
  TModelNestingGuard guard;
  if (Ref<IJSONValue> imports = object->Find("imports")) {
    // A new list replaces the old one, so earlier imports do not remain beside the loaded ones.
    // Without the key the present list is kept.
    imports_ = Ref<IRTTIElementList>(new TRTTIElementList);
    LoadList(imports_, imports);
  }
  if (Ref<IJSONValue> statements = object->Find("statements")) {
    Ref<IRTTIElementList> list(new TRTTIElementList);
    LoadList(list, statements);
    // The list is handed over once it is filled, so if loading throws the package still has its
    // former statements. The imports above are replaced before they load.
    this->SetStatements(list);
  }
}

// Serves the same purpose as the scope macro above, for the two package interfaces.
#define ZUDAZ_PACKAGE_JSON(I)                                      \
  template Ref<IJSONValue> TRTTIPackageBase<I>::GetAsJSON();       \
  template void TRTTIPackageBase<I>::LoadFromJSON(const Ref<IJSONValue>&);
ZUDAZ_PACKAGE_JSON(IRTTIPackage)
ZUDAZ_PACKAGE_JSON(IRTTIGlobals)
#undef ZUDAZ_PACKAGE_JSON
