// The XML form of values: the instance document a value writes, and the
// reader that fills a value from such a document (record extracts and
// web-service replies). Text is single-byte inside, UTF-8 in the XML.
#include <unordered_map>

#include "framework/xml/xmlcodec.h"
#include "platform/dialogs.h"
#include "platform/sysutils.h"
#include "zudaz/runtime/oclcollection.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/runtime/valueforms.h"

namespace {

constexpr char kXMLSchemaInstance[] = "http://www.w3.org/2001/XMLSchema-instance";

std::string ClassNameOf(IRTTIClassInstance& value) {
  Ref<IRTTIClass> type = value.GetInstanceType();
  return type ? type->GetName() : std::string();
}

// The document root's element name: the class name, with each character an
// XML name cannot hold ("Bag(AD)") as "." and none at the end ("Bag.AD"),
// so that a collection's document reads back. xsi:type keeps the name.
std::string RootNameOf(const std::string& className) {
  std::string name;
  for (const char c : className) {
    const bool nameChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                          c == '-' || c == '.' || c == ':';
    name += nameChar ? c : '.';
  }
  while (!name.empty() && name.back() == '.') name.pop_back();
  return name;
}

// A value's text in the document: a real's reads back as exactly its
// value (its display text keeps 15 digits); every other value's is its text.
std::string FormText(IRTTIClassInstance& value) {
  TOCLAny* any = TOCLAny::Of(&value);
  auto* real = dynamic_cast<TOCLReal*>(any);
  if (real && !dynamic_cast<TOCLInteger*>(any) && !real->GetunDefined())
    return FloatToExactText(real->GetasExtended(), '.');
  return value.GetasString();
}

bool IsScalarKind(const Ref<IRTTIClass>& cls) {
  const TRTTIClassKind kind = cls ? cls->GetClassKind() : ckClass;
  return kind == ckString || kind == ckInteger || kind == ckReal || kind == ckBoolean;
}

// --- Writing ----------------------------------------------------------------

class TValueWriter {
 public:
  explicit TValueWriter(IXMLTextWriter& writer) : w_(writer) {}

  void Root(TOCLAny& value, const Ref<IOCLAny>& self) {
    Ref<IRTTIClass> type = value.GetInstanceType();
    const std::string className = type ? type->GetName() : std::string();
    const std::string name = RootNameOf(className);
    w_.StartElement(name);
    w_.WriteAttribute("xmlns:xsi", kXMLSchemaInstance);
    w_.WriteAttribute("xsi:type", className);
    if (Ref<IOCLCollection> collection = Supports<IOCLCollection>(self)) {
      Elements(collection, name, type ? type->GetElementType() : nullptr);
    } else {
      std::vector<TValueProperty> properties = ValueProperties(value);
      // A scalar at the root keeps its text, or the document would lose it.
      if (properties.empty() && IsScalarKind(type)) w_.WriteAttribute("value", Latin1ToUtf8(FormText(value)));
      for (const TValueProperty& p : properties)
        if (p.value) Value(p.value, p.name, p.declared);
    }
    w_.EndElement();
  }

 private:
  void Elements(const Ref<IOCLCollection>& collection, const std::string& name, const Ref<IRTTIClass>& elementType) {
    for (const Ref<IOCLAny>& e : TOCLCollection::ElementsOf(collection)) Value(e, name, elementType);
  }

  // A collection as one element per member without a wrapper; any other
  // value as one element, typed where its class is not the declared one.
  void Value(const Ref<IRTTIClassInstance>& value, const std::string& name, const Ref<IRTTIClass>& declared) {
    Ref<IRTTIClass> type = value ? value->GetInstanceType() : nullptr;
    if (value) {
      if (Ref<IOCLCollection> collection = Supports<IOCLCollection>(value)) {
        Ref<IRTTIClass> elementType = type ? type->GetElementType() : nullptr;
        Elements(collection, name, elementType ? elementType : declared ? declared->GetElementType() : nullptr);
        return;
      }
    }
    w_.StartElement(name);
    if (value) {
      if (type.get() != declared.get()) w_.WriteAttribute("xsi:type", type ? type->GetName() : std::string());
      std::vector<TValueProperty> properties = ValueProperties(*value);
      if (properties.empty()) w_.WriteAttribute("value", Latin1ToUtf8(FormText(*value)));
      for (const TValueProperty& p : properties)
        if (IsAttribute(p)) w_.WriteAttribute(p.name, Latin1ToUtf8(FormText(*p.value)));
      for (const TValueProperty& p : properties)
        if (p.value && !IsAttribute(p)) Value(p.value, p.name, p.declared);
    }
    w_.EndElement();
  }

  // Present, without properties, not a collection and of exactly its declared class.
  static bool IsAttribute(const TValueProperty& p) {
    if (!p.value || p.value->GetPropertyCount() > 0) return false;
    Ref<IRTTIClass> type = p.value->GetInstanceType();
    return type && type.get() == p.declared.get() && !type->IsCollection();
  }

  IXMLTextWriter& w_;
};

// --- Reading ----------------------------------------------------------------

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

class TValueReader {
 public:
  TValueReader(const Ref<IRTTIClassInstance>& target, IXMLTextReader& reader) : target_(target), reader_(reader) {}

  void Run() {
    try {
      while (reader_.Read() == 1) {
        switch (reader_.NodeType()) {
          case 1:
            if (StartElement()) return;
            break;
          case 3:
          case 4:
            Text();
            break;
          case 15:
            if (EndElement()) return;
            break;
          default:  // whitespace, comments, processing instructions
            break;
        }
      }
    } catch (const Exception& e) {
      DiagnosticLog("XML reader exception " + e.ClassName() + ": " + e.Message() + ", path " + reader_.Path());
      throw;
    }
  }

 private:
  // What an element or attribute name of a class stands for.
  struct TPropertyEntry {
    Ref<IRTTIProperty> property;  // none: nothing of that name
    Ref<IRTTIClass> type;         // its declared class
    // For a plain scalar, the runtime class its new values are made of.
    const TRTTIRuntimeClass* scalar = nullptr;
  };

  // Where a new scalar goes once its element ends: made new, filled, then
  // stored through the owner's setter, never written into a held value
  // (a shared Boolean, or a copy a setter keeps).
  struct TPendingStore {
    Ref<IRTTIClassInstance> owner;
    Ref<IRTTIProperty> property;
    Ref<IOCLAny> value;
    bool form = false;  // a read-only property: to the owner's form hook
  };

  // True when the element was the root written as one empty tag.
  bool StartElement() {
    const std::string name = reader_.Name();
    const bool empty = reader_.IsEmptyElement();
    if (!rootSeen_) {
      rootSeen_ = true;
      current_ = target_;
      const std::string className = ClassNameOf(*target_);
      if (RootNameOf(className) != name) {
        DiagnosticLog("Root XML node name does not match class  " + className + " root=" + name);
        throw Exception("Root XML node does not match class " + className + " (root = " + name + ")");
      }
      rootName_ = name;
      // A collection's root holds its elements, each under the root's name:
      // the root itself is no element.
      Ref<IRTTIClass> type = target_->GetInstanceType();
      rootCollection_ = type && type->IsCollection() && Supports<IRTTICollectionInstance>(target_);
      BeginContent(!rootCollection_);
      return empty;
    }
    // The reader keeps its own stack, but the tree it builds is as deep as
    // the input, and releasing or writing that tree recurses per level.
    if (stores_.size() >= static_cast<size_t>(kMaxModelNesting)) throw EValueNesting("XML");
    Ref<IRTTIClassInstance> parent = item_ ? item_ : current_;
    Ref<IRTTIClassInstance> child;
    TPendingStore store;
    if (rootCollection_ && stack_.IsEmpty() && name == rootName_) {
      child = target_;  // one element of the collection at the root
    } else if (parent && name.find("xml:") == std::string::npos) {
      child = ChildFor(parent, name, store);
      if (!child) Missing(*parent, name, reader_.Path());
    }
    stack_.Push(item_);
    stack_.Push(current_);
    stores_.push_back(std::move(store_));
    current_ = std::move(child);
    store_ = std::move(store);
    BeginContent();
    if (empty) EndElement();
    return false;
  }

  // True at the root's end.
  bool EndElement() {
    if (stack_.IsEmpty()) return true;
    if (store_.owner && store_.form)
      TOCLAny::Of(store_.owner.get())->ReadFormProperty(store_.property, store_.value);
    else if (store_.owner)
      TOCLAny::Of(store_.owner.get())->SetProperty(store_.property, store_.value);
    current_ = stack_.Pop();
    item_ = stack_.Pop();
    store_ = std::move(stores_.back());
    stores_.pop_back();
    return false;
  }

  // A collection gets a new element for this occurrence (unless it is the
  // root's own); then the attributes.
  void BeginContent(bool newElement = true) {
    item_ = nullptr;
    if (current_ && newElement) {
      Ref<IRTTIClass> type = current_->GetInstanceType();
      if (type && type->IsCollection())
        if (Ref<IRTTICollectionInstance> collection = Supports<IRTTICollectionInstance>(current_))
          item_ = collection->AddNewElement();
    }
    Ref<IRTTIClassInstance> target = item_ ? item_ : current_;
    if (!target) return;
    while (reader_.MoveToNextAttribute() == 1) {
      const std::string name = reader_.Name();
      if (name.find("xml:") == std::string::npos) Attribute(target, name, reader_.Value());
    }
  }

  // The held value, or a new one stored first (as CreateProperty does).
  static Ref<IRTTIClassInstance> HeldOrNew(const Ref<IRTTIClassInstance>& owner, const TPropertyEntry& entry) {
    TOCLAny* object = TOCLAny::Of(owner.get());
    if (Ref<IOCLAny> held = object->GetProperty(entry.property)) return held;
    Ref<IOCLAny> made = TOCLAny::CreateInstance(entry.type);
    object->SetProperty(entry.property, made);
    return made;
  }

  Ref<IRTTIClassInstance> ChildFor(const Ref<IRTTIClassInstance>& parent, const std::string& name,
                                   TPendingStore& store) {
    const TPropertyEntry& entry = PropertyFor(parent->GetInstanceType(), name);
    if (!entry.property) return {};
    const bool readOnly = IsReadOnlyProperty(entry.property);
    if (entry.scalar) {
      Ref<IOCLAny> fresh = NewOCLValue(entry.scalar, entry.type, true);
      store = {parent, entry.property, fresh, readOnly};
      return fresh;
    }
    if (readOnly) {
      Ref<IOCLAny> held = TOCLAny::Of(parent.get())->GetProperty(entry.property);
      return held ? Ref<IRTTIClassInstance>(held) : Ref<IRTTIClassInstance>(TOCLAny::CreateInstance(entry.type));
    }
    // Stored back at the element's end: a getter may answer a value it does
    // not keep (an interval's derived bound).
    Ref<IRTTIClassInstance> held = HeldOrNew(parent, entry);
    store = {parent, entry.property, Supports<IOCLAny>(held)};
    return held;
  }

  void Attribute(const Ref<IRTTIClassInstance>& target, const std::string& name, const std::string& text) {
    const TPropertyEntry& entry = PropertyFor(target->GetInstanceType(), name);
    if (!entry.property) {
      if (name == "value")  // the value itself, for classes without a property "value"
        SetText(*target, text, name);
      else
        Missing(*target, name, reader_.Path() + "/" + name);
      return;
    }
    if (IsReadOnlyProperty(entry.property)) {
      if (!entry.scalar) return;
      Ref<IOCLAny> fresh = NewOCLValue(entry.scalar, entry.type, true);
      if (SetText(*fresh, text, name)) TOCLAny::Of(target.get())->ReadFormProperty(entry.property, fresh);
      return;
    }
    if (entry.scalar) {
      Ref<IOCLAny> fresh = NewOCLValue(entry.scalar, entry.type, true);
      if (SetText(*fresh, text, name)) TOCLAny::Of(target.get())->SetProperty(entry.property, fresh);
      return;
    }
    Ref<IRTTIClassInstance> held = HeldOrNew(target, entry);
    if (SetText(*held, text, name)) TOCLAny::Of(target.get())->SetProperty(entry.property, Supports<IOCLAny>(held));
  }

  void Text() {
    if (!current_) return;
    const std::string text = reader_.Value();
    if (IsBlank(text)) return;
    SetText(item_ ? *item_ : *current_, text, {});
  }

  // attribute: its name, empty for element text (for the log's path).
  bool SetText(IRTTIClassInstance& value, const std::string& text, const std::string& attribute) {
    try {
      value.SetasString(Utf8ToLatin1(text));
      return true;
    } catch (const Exception& e) {
      DiagnosticLog("XML read exception " + e.ClassName() + ": " + e.Message() + ", path " + reader_.Path() +
                    (attribute.empty() ? std::string() : "/" + attribute));
      return false;
    }
  }

  void Missing(IRTTIClassInstance& owner, const std::string& name, const std::string& path) {
    DiagnosticLog(ClassNameOf(owner) + "." + name + " missing, path " + path);
  }

  static const TRTTIRuntimeClass* ScalarClass(const Ref<IRTTIClass>& type) {
    if (!IsPlainScalarClass(type)) return nullptr;
    const TOCLValueClasses& values = OCLValueClasses();
    switch (type->GetClassKind()) {
      case ckString:
        return values.string;
      case ckInteger:
        return values.integer;
      case ckReal:
        return values.real;
      default:
        return values.booleanValue;
    }
  }

  // Names repeat on every record of a reply: each class's answers are kept
  // for the read (classes do not change while a document is read).
  const TPropertyEntry& PropertyFor(const Ref<IRTTIClass>& cls, const std::string& name) {
    static const TPropertyEntry kNone;
    if (!cls) return kNone;
    TClassNames& names = cache_[cls.get()];
    if (!names.cls) names.cls = cls;
    auto [at, added] = names.properties.try_emplace(name);
    if (added) {
      TPropertyEntry& entry = at->second;
      entry.property = PropertyForXMLName(cls, name);
      entry.type = entry.property ? entry.property->GetPropertyType() : nullptr;
      entry.scalar = ScalarClass(entry.type);
    }
    return at->second;
  }

  struct TClassNames {
    Ref<IRTTIClass> cls;  // keeps the key alive
    std::unordered_map<std::string, TPropertyEntry> properties;
  };

  Ref<IRTTIClassInstance> target_;
  IXMLTextReader& reader_;
  bool rootSeen_ = false;
  bool rootCollection_ = false;  // the target is a collection
  std::string rootName_;
  Ref<IRTTIClassInstance> current_, item_;
  TPendingStore store_;
  TRTTIInstanceStack stack_;
  std::vector<TPendingStore> stores_;
  std::unordered_map<IRTTIClass*, TClassNames> cache_;
};

}  // namespace

void TOCLAny::WriteToXML(const Ref<IXMLTextWriter>& writer) {
  TValueWriter(*writer).Root(*this, Self());
  writer->EndDocument();
}

std::string TOCLAny::GetasXML() {
  std::string text;
  {
    Ref<IXMLTextWriter> writer(new TXMLTextWriter(text, true));
    WriteToXML(writer);
  }
  return text;
}

void TOCLAny::ReadFromXML(const Ref<IRTTIClassInstance>& target, const Ref<IXMLTextReader>& reader) {
  if (!target) throw EOCLException("Internal Error: Zudaz Class is nil - has class registry been initialized?");
  TValueReader(target, *reader).Run();
}

Ref<IOCLAny> TOCLAny::CreateFromXML(const Ref<IRTTIClass>& cls, const Ref<IXMLTextReader>& reader) {
  Ref<IOCLAny> value = CreateInstance(cls);
  ReadFromXML(value, reader);
  return value;
}
