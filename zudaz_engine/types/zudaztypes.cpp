/*
 * Implements three-valued logic, the type descriptors and the value list. A type holds methods and
 * properties in symbol tables; lookups start there and climb the parent references until a name is
 * found or no parent is left. Conformance starts from identity and then compares by kind: classes
 * through their ancestors, collections through their element types, tuples member by member. A
 * type's implementing class supplies a function that creates values, and CreateInstance stamps the
 * new value with the type.
 */
#include "zudaz_engine/types/zudaztypes.h"

#include <cassert>

#include "zudaz_engine/types/oclintf.h"
#include "zudaz_engine/types/registry.h"
#include "zudaz_engine/types/trace.h"

namespace ZudazTypes {

namespace {
// The position in this array is the TOCLBool value, so the order must follow the enumeration.
constexpr const char* kBoolNames[] = {"Unknown", "False", "True"};
// IsTempClass recognises temporary types by this prefix alone, so no ordinary type name may begin
// with it.
constexpr const char* kTempPrefix = "$TempClass$";

IZudazType* TypeOf(const Ref<IZudazType>& t) { return t.get(); }

std::string UnknownMember(const char* what, IZudazType* root, const std::string& name) {
  return std::string("Unknown zudaz ") + what + " \"" + root->GetName() + "." + name + "\"";
}
}  // namespace

std::string OCLBoolToStr(TOCLBool value) {
  assert(value >= oclUnknown && value <= oclTrue);
  return kBoolNames[value];
}

// Returns an int so that -1 can report a text that matches nothing. "True" gives 2; "oclTrue"
// gives -1, since the prefix is added here and would stand twice.
int StrToOCLBool(const std::string& text) {
  for (int i = 0; i < 3; ++i)
    if (CompareText("ocl" + text, std::string("ocl") + kBoolNames[i]) == 0) return i;
  return -1;
}

// One False settles the result even beside Unknown: False with Unknown is False, True with Unknown
// is Unknown.
TOCLBool OCLAnd(TOCLBool a, TOCLBool b) {
  if (a == oclFalse || b == oclFalse) return oclFalse;
  if (a == oclTrue && b == oclTrue) return oclTrue;
  return oclUnknown;
}

TOCLBool OCLOr(TOCLBool a, TOCLBool b) {
  if (a == oclTrue || b == oclTrue) return oclTrue;
  if (a == oclFalse && b == oclFalse) return oclFalse;
  return oclUnknown;
}

TOCLBool OCLXor(TOCLBool a, TOCLBool b) {
  if (a == oclUnknown || b == oclUnknown) return oclUnknown;
  return a != b ? oclTrue : oclFalse;
}

// False implies Unknown gives True, because Not turns False into True and one True settles Or;
// Unknown implies False stays Unknown.
TOCLBool OCLImplies(TOCLBool a, TOCLBool b) { return OCLOr(OCLNot(a), b); }

TOCLBool OCLNot(TOCLBool a) {
  if (a == oclUnknown) return oclUnknown;
  return a == oclTrue ? oclFalse : oclTrue;
}

// ---- descriptors ----

TZudazMethod::TZudazMethod(const std::string& name, Ref<IZudazType> resultType)
    : parameters_(new TSymbolList), resultType_(std::move(resultType)) {
  SetName(name);
}

TZudazProperty::TZudazProperty(const std::string& name, Ref<IZudazType> type, TZudazReadBody reader,
                               TZudazWriteBody writer)
    : type_(std::move(type)), reader_(reader), writer_(writer) {
  SetName(name);
}

TZudazType::TZudazType(const std::string& name, Ref<IZudazType> elementType, Ref<IZudazType> parent,
                       TZudazKind kind, const TZudazValueClass* implementingClass)
    : parent_(std::move(parent)),
      elementType_(std::move(elementType)),
      methods_(new TSymbolTable),
      properties_(new TSymbolTable),
      kind_(kind),
      class_(implementingClass) {
  SetName(name);
  // Overloads share a name, so the method table has to keep entries with equal names.
  methods_->SetDuplicates(dupAccept);
}

TZudazType::~TZudazType() { Clear(); }

// The source, which must not be null, becomes the parent and lends its name. Its own members are
// also entered in the new tables, while those of its ancestors are reached through the parent;
// FindMethods therefore lists a source method from both levels.
Ref<IZudazType> TZudazType::CreateDerived(const Ref<IZudazType>& source, const Ref<IZudazType>& elementType) {
  Ref<IZudazType> t(new TZudazType(source->GetName(), elementType, source, source->GetKind(),
                                   source->GetImplementingClass()));
  t->GetProperties()->AddAll(source->GetProperties());
  t->GetMethods()->AddAll(source->GetMethods());
  return t;
}

void TZudazType::Clear() {
  if (methods_) methods_->Clear();
  if (properties_) properties_->Clear();
}

Ref<IZudazMethod> TZudazType::AddMethod(const std::string& name, const std::vector<std::string>& parameterNames,
                                        const std::vector<Ref<IZudazType>>& parameterTypes,
                                        const Ref<IZudazType>& resultType, TZudazMethodBody body) {
  if (parameterNames.size() != parameterTypes.size())
    throw EZudazClassError("parameter names and types count don't match.");
  Ref<IZudazMethod> m(new TZudazMethod(name, resultType));
  for (size_t i = 0; i < parameterNames.size(); ++i)
    m->GetParameters()->Add(Ref<IZudazVar>(new TZudazVar(parameterNames[i], parameterTypes[i])));
  m->SetBody(body);
  methods_->Add(m);
  return m;
}

Ref<IZudazMethod> TZudazType::AddMethodWithParameters(const std::string& name, const Ref<ISymbolList>& parameters,
                                                      const Ref<IZudazType>& resultType, TZudazMethodBody body) {
  Ref<IZudazMethod> m(new TZudazMethod(name, resultType));
  m->SetParameters(parameters);
  m->SetBody(body);
  methods_->Add(m);
  return m;
}

Ref<IZudazProperty> TZudazType::AddProperty(const std::string& name, const Ref<IZudazType>& type,
                                            TZudazReadBody reader, TZudazWriteBody writer) {
  Ref<IZudazProperty> p(new TZudazProperty(name, type, reader, writer));
  properties_->Add(p);
  return p;
}

Ref<IZudazProperty> TZudazType::DeclareProperty(const std::string& name, const Ref<IZudazType>& type) {
  return AddProperty(name, type, nullptr, nullptr);
}

// Null for a type that is not a collection, but an exception for a collection without an element
// type, so callers that allow the latter ask HasElementType first.
Ref<IZudazType> TZudazType::GetElementType() {
  if (!IsCollection()) return nullptr;
  if (!elementType_) throw EZudazClassError("Collection defined without an element type.");
  return elementType_;
}

std::string TZudazType::GetDisplayName() {
  switch (kind_) {
    case zkClass:
      return GetName();
    case zkSet:
    case zkBag:
    case zkSequence: {
      // Indexed by kind, which relies on zkSet, zkBag and zkSequence having the values 1 to 3. A
      // set of TestText becomes "Set(TestText)", and nested collections recurse.
      static constexpr const char* kNames[] = {"", "Set(", "Bag(", "Sequence("};
      return kNames[kind_] + GetElementType()->GetDisplayName() + ")";
    }
    case zkTuple: {
      std::string text = "Tuple{";
      for (int i = 0; i < properties_->Count(); ++i) {
        Ref<IZudazVar> member = Supports<IZudazVar>(properties_->GetItem(i));
        if (i > 0) text += ",";
        if (!member) {
          text += "nil?";
          continue;
        }
        Ref<IZudazType> t = member->GetType();
        text += member->GetName() + ":" + (t ? t->GetDisplayName() : std::string("nil?"));
      }
      return text + "}";
    }
  }
  return "unknown type";
}

Ref<IZudazValue> TZudazType::CreateInstance() {
  if (!class_ || !class_->create) throw EZudazClassError("No implementing class for zudaz class \"" + GetName() + "\"");
  Ref<IZudazValue> v = class_->create();
  v->SetType(Self());
  return v;
}

// Returns the first match by name, the nearest type winning, and raises instead of returning null.
// Overloads are not told apart here; FindUnaryMethod looks at the parameters.
Ref<IZudazMethod> TZudazType::FindMethod(const std::string& name) {
  IZudazType* t = this;
  // t is a plain pointer, so hold keeps the ancestor it points to alive once the local parent
  // reference goes out of scope.
  Ref<IZudazType> hold;
  for (;;) {
    Ref<IZudazMethod> m = Supports<IZudazMethod>(t->GetMethods()->Find(name));
    if (m) return m;
    Ref<IZudazType> parent = t->GetParent();
    // By now t is the topmost ancestor, so the message names that type and not the one the search
    // began with.
    if (!parent) throw EZudazClassError(UnknownMember("method", t, name));
    hold = parent;
    t = TypeOf(hold);
  }
}

// Own methods come first, then those of each ancestor, without dropping overridden ones. Unlike
// FindMethod, this raises no error of its own for an unknown name.
Ref<ISymbolList> TZudazType::FindMethods(const std::string& name) {
  Ref<ISymbolList> result = methods_->FindAll(name);
  if (parent_) result->AddAll(parent_->FindMethods(name));
  return result;
}

Ref<IZudazProperty> TZudazType::FindProperty(const std::string& name) {
  IZudazType* t = this;
  Ref<IZudazType> hold;
  for (;;) {
    Ref<IZudazProperty> p = Supports<IZudazProperty>(t->GetProperties()->Find(name));
    if (p) return p;
    Ref<IZudazType> parent = t->GetParent();
    if (!parent) throw EZudazClassError(UnknownMember("property", t, name));
    hold = parent;
    t = TypeOf(hold);
  }
}

// A null argumentType asks for a method without parameters. Otherwise the single parameter must
// have the identical type: a method taking TestText is not found for TestSubText. The nearest type
// wins because FindMethods lists it first.
bool TZudazType::FindUnaryMethod(const std::string& name, const Ref<IZudazType>& argumentType,
                                 Ref<IZudazMethod>& method) {
  Ref<ISymbolList> all = FindMethods(name);
  for (int i = 0; i < all->Count(); ++i) {
    Ref<IZudazMethod> m = Supports<IZudazMethod>(all->GetItem(i));
    if (!m) continue;
    const int n = m->ParameterCount();
    if (n == 0 && !argumentType) {
      method = m;
      return true;
    }
    if (n == 1 && argumentType) {
      Ref<IZudazVar> p = Supports<IZudazVar>(m->GetParameters()->GetItem(0));
      if (p && p->GetType().get() == argumentType.get()) {
        method = m;
        return true;
      }
    }
  }
  method = nullptr;
  return false;
}

bool TZudazType::InheritsFrom(const Ref<IZudazType>& other) {
  if (!other) return false;
  if (static_cast<IZudazType*>(this) == other.get()) return true;
  for (Ref<IZudazType> t = parent_; t; t = t->GetParent())
    if (t.get() == other.get()) return true;
  return false;
}

bool TZudazType::ConformsTo(const Ref<IZudazType>& other) {
  if (static_cast<IZudazType*>(this) == other.get()) return true;
  if (!other) return false;
  if (kind_ != other->GetKind()) return false;
  switch (kind_) {
    case zkClass:
      return InheritsFrom(other);
    case zkSet:
    case zkBag:
    case zkSequence:
      // A missing element type on either side matches anything. With both present the elements
      // decide, so Set(TestSubText) conforms to Set(TestText) but not the reverse.
      if (elementType_ && other->HasElementType()) return elementType_->ConformsTo(other->GetElementType());
      return true;
    case zkTuple: {
      Ref<ISymbolTable> theirs = other->GetProperties();
      // Counts must be equal and each member is then looked up by name, so order plays no part. A
      // tuple with a:TestSubText conforms to one with a:TestText, while one with a and b does not
      // conform to one with a alone.
      if (properties_->Count() != theirs->Count()) return false;
      for (int i = 0; i < properties_->Count(); ++i) {
        Ref<IZudazProperty> mine = Supports<IZudazProperty>(properties_->GetItem(i));
        if (!mine) return false;
        if (!other->HasProperty(mine->GetName())) return false;
        Ref<IZudazType> myType = mine->GetType();
        Ref<IZudazType> theirType = other->FindProperty(mine->GetName())->GetType();
        if (!myType || !myType->ConformsTo(theirType)) return false;
      }
      return true;
    }
  }
  return false;
}

// Also accepts types that match once layers of the given kind are peeled off, first from this
// side, then from the other. With zkSet, Set(A) against Set(Set(A)) fails directly, becomes A
// against Set(Set(A)), then A against Set(A), then A against A, which holds. Layers of another
// kind are not peeled.
bool TZudazType::ConformsToWithin(const Ref<IZudazType>& other, TZudazKind kind) {
  if (ConformsTo(other)) return true;
  if (IsCollection() && kind_ == kind) return !elementType_ || elementType_->ConformsToWithin(other, kind);
  if (other && other->IsCollection() && other->GetKind() == kind) {
    if (!other->HasElementType()) return true;
    return ConformsToWithin(other->GetElementType(), kind);
  }
  return false;
}

bool TZudazType::IsTempClass() { return GetName().rfind(kTempPrefix, 0) == 0; }

bool TZudazType::HasMethod(const std::string& name) {
  for (Ref<IZudazType> t = Self(); t; t = t->GetParent())
    if (t->GetMethods()->Contains(name)) return true;
  return false;
}

bool TZudazType::HasProperty(const std::string& name) {
  for (Ref<IZudazType> t = Self(); t; t = t->GetParent())
    if (t->GetProperties()->Contains(name)) return true;
  return false;
}

// Unlike CreateDerived, this leaves the member tables empty, so inherited members are found only
// through base, which must not be null. The first name handed out is "$TempClass$1"; the atomic
// counter keeps names distinct across threads.
Ref<IZudazType> CreateTempZudazType(const Ref<IZudazType>& base, const Ref<IZudazType>& elementType) {
  static std::atomic<int64_t> counter{0};
  const int64_t n = ++counter;
  return Ref<IZudazType>(new TZudazType(kTempPrefix + IntToStr(n), elementType, base, base->GetKind(),
                                        base->GetImplementingClass()));
}

TZudazScope::TZudazScope(const std::string& name) : types_(new TSymbolTable), symbols_(new TSymbolTable) {
  SetName(name);
}

TZudazScope::~TZudazScope() {
  if (types_) types_->Clear();
  if (symbols_) symbols_->Clear();
}

Ref<IOCLAny> TZudazList::GetItem(int index) {
  if (index < 0 || static_cast<size_t>(index) >= items_.size())
    throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return As<IOCLAny>(items_[static_cast<size_t>(index)]);
}

void TZudazList::AddAll(const Ref<IZudazList>& other) {
  // Another list of ours hands its elements over as they are, without the cast.
  if (auto* mine = dynamic_cast<TZudazList*>(other.get())) {
    // The copy matters when other is this same list: insert may not take its range from the vector
    // it grows.
    const std::vector<Ref<IZudazValue>> copy = mine->items_;
    items_.insert(items_.end(), copy.begin(), copy.end());
    return;
  }
  const int n = other->Count();
  for (int i = 0; i < n; ++i) items_.push_back(other->GetItem(i));
}

TZudazTypeVariables& ZudazTypeVariables() {
  // Never destroyed: values may ask for their type while the process ends.
  static TZudazTypeVariables* variables = new TZudazTypeVariables;
  return *variables;
}

void TZudazList::LogContents(const std::string& caption) {
  if (!Zudaz::ZudazTraceOn()) return;
  // Each entry carries the list's class name and the element's hash code, 0 for a null element,
  // not the element's text.
  for (const Ref<IZudazValue>& v : items_)
    Zudaz::ZudazTrace(caption, ClassName() + ":" + IntToStr(v ? static_cast<int64_t>(v->HashCode()) : 0));
}

}  // namespace ZudazTypes
