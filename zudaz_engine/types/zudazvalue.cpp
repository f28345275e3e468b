// The JSON and XML forms every value gets from the properties of its type.
#include <cassert>
#include <cstdint>
#include <typeinfo>

#include "framework/json/json.h"
#include "framework/xml/xmldoc.h"
#include "zudaz_engine/types/registry.h"
#include "zudaz_engine/types/zudaztypes.h"

namespace ZudazTypes {

namespace {
// Properties of the value's own type (not its parents'), in table order.
std::vector<Ref<IZudazProperty>> OwnProperties(const Ref<IZudazType>& type) {
  // A value without a type, such as the root class itself, gets an empty list here, so callers
  // treat it like a type that declares no properties.
  std::vector<Ref<IZudazProperty>> result;
  if (!type) return result;
  Ref<ISymbolTable> table = type->GetProperties();
  for (int i = 0; i < table->Count(); ++i)
    if (Ref<IZudazProperty> p = Supports<IZudazProperty>(table->GetItem(i))) result.push_back(p);
  return result;
}

// Shared by all guards on the thread. Each guard that finishes construction adds one and takes it
// off again in its destructor, so the count returns to its old value even when a read fails.
thread_local int tReadDepth = 0;
}  // namespace

TZudazNestingGuard::TZudazNestingGuard() {
  if (++tReadDepth > kMaxValueNesting) {
    // The destructor does not run for an object whose constructor throws, so the increment is
    // undone here. With the limit at 256, the 257th nested guard raises and leaves the count at
    // 256.
    --tReadDepth;
    throw EZudazException("ReadFromXML: values nested deeper than " + IntToStr(kMaxValueNesting));
  }
}

TZudazNestingGuard::~TZudazNestingGuard() { --tReadDepth; }

std::string TZudazValue::GetTypeName() {
  Ref<IZudazType> t = GetZudazType();
  return t ? t->GetName() : std::string();
}

// One code for the class: the values' Equals (same type and class, then
// the properties) decides among them.
uint32_t TZudazValue::HashCode() {
  // typeid sees the dynamic class, so a derived class gets its own code unless it overrides this.
  // The name's text is implementation-defined, which makes the code unfit for storing or
  // exchanging.
  uint32_t h = 2166136261u;  // FNV-1a over the class's name
  for (const char* c = typeid(*this).name(); *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 16777619u;
  return h;
}

Ref<IZudazValue> TZudazValue::ReadProperty(const Ref<IZudazProperty>& property) {
  Ref<IZudazValue> value;
  if (TZudazReadBody read = property->GetReader()) read(Ref<IZudazValue>(static_cast<IZudazValue*>(this)), value);
  return value;
}

void TZudazValue::WriteProperty(const Ref<IZudazProperty>& property, const Ref<IZudazValue>& value) {
  // Without a writer the value is dropped silently.
  if (TZudazWriteBody write = property->GetWriter()) write(Ref<IZudazValue>(static_cast<IZudazValue*>(this)), value);
}

Ref<IJSONValue> TZudazValue::AsJSONValue() {
  const std::vector<Ref<IZudazProperty>> props = OwnProperties(GetZudazType());
  if (props.empty()) return Ref<IJSONValue>(new TJSONNull);
  Ref<IJSONObject> object(new TJSONObject);
  object->Add("#type", Ref<IJSONValue>(new TJSONString(GetTypeName())));
  for (const Ref<IZudazProperty>& p : props) {
    // A property without a reader is left out entirely, while one that is undefined or fails
    // appears as null.
    if (!p->GetReader()) continue;
    Ref<IJSONValue> member;
    try {
      Ref<IZudazValue> v = ReadProperty(p);
      if (v && !v->IsUndefined()) member = v->AsJSONValue();
    } catch (const std::exception&) {
      // One property that cannot be read becomes null; the others still show.
      member = nullptr;
    }
    object->Add(p->GetName(), member ? member : Ref<IJSONValue>(new TJSONNull));
  }
  return object;
}

std::string TZudazValue::AsJSON() {
  TJSONEncoder encoder;
  // Goes through the virtual call, so a class that overrides WriteJSON changes this text too, but
  // not AsJSONValue.
  WriteJSON(encoder, "");
  return encoder.GetText();
}

void TZudazValue::WriteJSON(TJSONEncoder& encoder, const std::string& memberName) {
  const std::vector<Ref<IZudazProperty>> props = OwnProperties(GetZudazType());
  if (props.empty()) {
    encoder.WriteNull(memberName);
    return;
  }
  auto writeObject = [&](TJSONEncoder& e) {
    e.BeginObject();
    for (const Ref<IZudazProperty>& p : props) {
      if (!p->GetReader()) continue;
      Ref<IZudazValue> v;
      try {
        // Only the read is guarded. An exception from the member's own WriteJSON passes to the
        // caller, as output may already have been written by then.
        v = ReadProperty(p);
      } catch (const std::exception&) {
        v = nullptr;
      }
      if (v)
        v->WriteJSON(e, p->GetName());
      else
        e.WriteNull(p->GetName());
    }
    e.EndObject();
  };
  // An empty name means the value stands alone; otherwise the name must go out on the outer
  // encoder before the object opens.
  if (memberName.empty()) {
    writeObject(encoder);
    return;
  }
  encoder.WriteName(memberName);
  TJSONEncoder nested(&encoder);
  writeObject(nested);
}

void TZudazValue::WriteToXML(TXMLNode* element) {
  assert(element);
  element->AddAttribute("zudazType", GetTypeName());
  bool written = false;
  for (const Ref<IZudazProperty>& p : OwnProperties(GetZudazType())) {
    if (!p->GetReader() && !p->GetBinding()) continue;
    Ref<IZudazValue> v = ReadProperty(p);
    // No value to ask for its type: nothing to write.
    if (!v) continue;
    Ref<IZudazType> vt = v->GetZudazType();
    // The attribute form has no room for a type name, so it is used only when the reader can
    // rebuild the value from the declared type. A property declared Real that holds an Integer
    // becomes a child element carrying its own zudazType.
    const bool plain = vt && vt->PropertyCount() == 0 && !vt->IsCollection() && vt.get() == p->GetType().get();
    if (plain)
      element->AddAttribute(p->GetName(), v->AsString());
    else
      v->WriteToXML(element->AddChild(p->GetName()));
    written = true;
  }
  if (!written) element->AddAttribute("zudazValue", AsString());
}

void TZudazValue::ReadFromXML(TXMLNode* element) {
  assert(element);
  // Child elements come back through this method, so the guard, held until return, bounds the
  // recursion.
  TZudazNestingGuard guard;
  bool read = false;
  for (const Ref<IZudazProperty>& p : OwnProperties(GetZudazType())) {
    // A property with a reader but no writer or binding is skipped, even though WriteToXML puts it
    // out.
    if (!(p->GetReader() && p->GetWriter()) && !p->GetBinding()) continue;
    Ref<IZudazType> declared = p->GetType();
    Ref<IZudazValue> v;
    if (TXMLNode* child = element->FindChild(p->GetName())) {
      Ref<IZudazType> found = ZudazRegistration::GetZudazRegistry()->Find(child->GetAttribute("zudazType"));
      // Checked before anything is created: the named type may be a descendant of the declared
      // one, but not an unrelated type.
      if (!found->InheritsFrom(declared))
        throw EZudazException("ReadFromXML: data types do not match for property " + p->GetName() +
                              ". Expected: " + (declared ? declared->GetName() : std::string()) + ", got " +
                              found->GetName());
      v = found->CreateInstance();
      v->ReadFromXML(child);
    } else {
      if (!element->HasAttribute(p->GetName()))
        throw EZudazException("ReadFromXML: data missing for property " + p->GetName() + ".");
      if (!declared) throw EZudazException("ReadFromXML: data missing for property " + p->GetName() + ".");
      v = declared->CreateInstance();
      v->SetAsString(element->GetAttribute(p->GetName()));
    }
    // Properties are set one at a time, so an exception at a later one leaves the earlier ones
    // changed.
    WriteProperty(p, v);
    read = true;
  }
  // Reached with nothing read only when no property qualified, since a missing one raises above.
  if (!read) SetAsString(element->GetAttribute("zudazValue"));
}

}  // namespace ZudazTypes
