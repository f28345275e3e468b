/*
 * Ties interface descriptors to the class symbols of the language and turns their method records
 * into properties and methods that carry call slots. AddIntf finds or makes the class of an
 * interface, RegisterRTTIInterface adds ancestry, kind and members, and the Find methods look
 * entries up by symbol, descriptor, GUID or name. InitOCLClassRegistry fills a whole new state on
 * one thread and then publishes it in place of the old one. Threads read the published state, or
 * the one pinned by their outermost TOCLRegistryHold. The symbols of a registry that ends go to a
 * shared retired list with its own lock.
 */
#include "zudaz/runtime/registry.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cstring>
#include <mutex>

#include "platform/dialogs.h"
#include "zudaz/runtime/nativeintf.h"
#include "zudaz/runtime/oclcollection.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/webserviceintf.h"
#include "zudaz/symbols/package.h"
#include "zudaz/symbols/retiredsymbols.h"
#include "zudaz/symbols/rtticlass.h"

namespace {
// Made before the registry and freed after it: a registry going hands its
// symbols here, on whichever thread let it go last.
TRTTIRetiredSymbols gRetired;
std::recursive_mutex gRetiredLock;

// A registry with its System class symbols and shared Booleans: replaced
// as one, and freed once neither the process nor any thread's hold keeps it.
struct TOCLRegistryState {
  // Declared first and so destroyed last: the class and Boolean references below are gone before
  // the registry's destructor retires its symbols.
  std::unique_ptr<TOCLClassRegistry> registry;
  std::array<Ref<IRTTIClass>, kOCLSystemClassCount> systemClasses;
  Ref<IOCLBoolean> falseValue, trueValue, unknownValue, undefinedValue;
};
std::mutex gStateLock;  // guards gState
std::shared_ptr<TOCLRegistryState> gState;
// gState's object, read without the lock where no hold is taken.
std::atomic<TOCLRegistryState*> gCurrent{nullptr};
// The state this thread's holds keep, and how many holds it has.
thread_local std::shared_ptr<TOCLRegistryState> tPinned;
thread_local int tHolds = 0;

// A thread with a hold keeps reading its pinned state even after another thread publishes a new
// one. Without a hold the plain pointer keeps nothing alive, so a caller that must outlast a
// replacement takes a TOCLRegistryHold.
TOCLRegistryState* CurrentState() { return tHolds > 0 ? tPinned.get() : gCurrent.load(std::memory_order_acquire); }
// FillSystemClasses reads this table, so a change through SetOCLValueClasses shows in the next
// registry made, not in the current one.
TOCLValueClasses gValueClasses{&TOCLT::kRuntimeClass,          &TOCLBooleanValue::kRuntimeClass,
                               &TOCLReal::kRuntimeClass,       &TOCLInteger::kRuntimeClass,
                               &TOCLString::kRuntimeClass,     &TOCLStringDescendant::kRuntimeClass,
                               &TOCLCollection::kRuntimeClass, &TOCLBag::kRuntimeClass,
                               &TOCLSequence::kRuntimeClass,   &TOCLSet::kRuntimeClass,
                               &TOCLTuple::kRuntimeClass,      &TOCLIterator::kRuntimeClass};

// A shared Boolean refuses every setter from now on.
void MakeShared(const Ref<IOCLBoolean>& b) {
  if (auto* value = dynamic_cast<TOCLBooleanValue*>(TOCLAny::Of(b.get()))) value->MakeShared();
}

struct TOperatorName {
  const char* method;
  const char* zudaz;
};
constexpr TOperatorName kOperators[] = {
    {"_EQ_", "="},       {"_NE_", "<>"},      {"_LT_", "<"},         {"_LE_", "<="},     {"_GT_", ">"},
    {"_GE_", ">="},      {"_ADD_", "+"},      {"_PLUS_", "+"},       {"_SUBTRACT_", "-"}, {"_MINUS_", "-"},
    {"_NEGATE_", "-"},   {"_MULTIPLY_", "*"}, {"_DIVIDE_", "/"},     {"_MOD_", "mod"},   {"_DIV_", "div"},
    {"_AND_", "and"},    {"_OR_", "or"},      {"_XOR_", "xor"},      {"_NOT_", "not"},   {"_IMPLIES_", "implies"},
};

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// "_name_" loses both underscores.
std::string StripUnderscores(const std::string& name) {
  // Both ends must match: "_size_" gives "size", while "_COLLECTOP_select" stays whole, which
  // RegisterRecord relies on to spot iterators. A single "_" is left alone.
  if (name.size() >= 2 && name.front() == '_' && name.back() == '_') return name.substr(1, name.size() - 2);
  return name;
}

std::string ZudazMemberName(const std::string& name) {
  for (const TOperatorName& op : kOperators)
    if (name == op.method) return op.zudaz;
  return StripUnderscores(name);
}

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

struct TParam {
  std::string name, type;
};

// "rhs: IOCLReal; var element: IOCLAny" in declaration order.
std::vector<TParam> ParseParams(const char* text) {
  std::vector<TParam> params;
  std::string all(text);
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find(';', start);
    if (end == std::string::npos) end = all.size();
    std::string part = Trim(all.substr(start, end - start));
    start = end + 1;
    if (part.empty()) continue;
    for (const char* flag : {"var ", "out ", "const "})
      if (StartsWith(part, flag)) part = Trim(part.substr(std::strlen(flag)));
    const size_t colon = part.find(':');
    if (colon == std::string::npos) {
      params.push_back({part, ""});
    } else {
      params.push_back({Trim(part.substr(0, colon)), Trim(part.substr(colon + 1))});
    }
  }
  return params;
}

Ref<IRTTIProperty> OwnProperty(const Ref<IRTTIClass>& cls, const std::string& name) {
  Ref<IRTTIElementList> members = cls->GetMembers();
  for (int32_t i = 0, n = members->Count(); i < n; ++i) {
    Ref<IRTTIElement> member = members->Get(i);
    if (member && member->GetName() == name)
      if (Ref<IRTTIProperty> property = Supports<IRTTIProperty>(member)) return property;
  }
  return {};
}

// Found among the class's own members, else made and added there.
Ref<IRTTIProperty> AccessorProperty(const Ref<IRTTIClass>& cls, const std::string& name, const Ref<IRTTIClass>& type) {
  // Getter and setter records of one name meet here: the first makes the property and sets its
  // type, the second only adds its slot.
  if (Ref<IRTTIProperty> property = OwnProperty(cls, name)) return property;
  Ref<IRTTIProperty> property(new TRTTIProperty(name, type));
  cls->GetMembers()->Add(property);
  return property;
}
}  // namespace

size_t TOCLClassRegistry::GUIDHash::operator()(const TGUID& g) const {
  size_t h = g.D1 ^ (static_cast<size_t>(g.D2) << 16) ^ (static_cast<size_t>(g.D3) << 32);
  for (uint8_t b : g.D4) h = h * 131 + b;
  return h;
}

TOCLClassRegistry::TOCLClassRegistry() : globals_(TRTTIGlobals::Create()) {
  const Ref<IRTTIGlobals>& g = globals_;
  // These go in first, so that later AddIntf calls find the global symbols by GUID instead of
  // making second classes for them.
  AddEntry(&IOCLAny::TypeInfo, g->GetAnyClass());
  AddEntry(&IOCLReal::TypeInfo, g->GetRealClass());
  AddEntry(&IOCLBoolean::TypeInfo, g->GetBooleanClass());
  AddEntry(&IOCLInteger::TypeInfo, g->GetIntegerClass());
  AddEntry(&IOCLString::TypeInfo, g->GetStringClass());
  AddEntry(&IOCLCollection::TypeInfo, g->GetCollectionClass());
  AddEntry(&IOCLBag::TypeInfo, g->GetBagClass());
  AddEntry(&IOCLSet::TypeInfo, g->GetSetClass());
  AddEntry(&IOCLSequence::TypeInfo, g->GetSequenceClass());
  AddEntry(&IOCLTuple::TypeInfo, g->GetTupleClass());
  AddIntf("System::Iterator", &IOCLIterator::TypeInfo);
}

TOCLClassRegistry::~TOCLClassRegistry() {
  // Programs compiled against these classes and values read into them may
  // outlive the registry: their cycles are broken once nothing holds them.
  std::vector<Ref<IInterface>> symbols{Ref<IInterface>(globals_.get())};
  // The vector takes its own reference to every class before entries_ and globals_ let go, so none
  // is freed on the way.
  for (const TOCLRegistryEntry& entry : entries_)
    if (entry.Class) symbols.push_back(Ref<IInterface>(entry.Class.get()));
  entries_.clear();
  globals_ = nullptr;
  std::lock_guard<std::recursive_mutex> hold(gRetiredLock);
  gRetired.Add(symbols);
}

// Keeps each list ascending and free of duplicates, so FirstMatch meets the earliest entry first.
// With {2, 5}, index 7 is appended, 3 goes between to give {2, 3, 5}, and a repeated 5 changes
// nothing.
void TOCLClassRegistry::AddCandidate(TCandidates& list, size_t index) {
  if (list.empty() || list.back() < index) {
    list.push_back(index);
    return;
  }
  auto at = std::lower_bound(list.begin(), list.end(), index);
  if (at == list.end() || *at != index) list.insert(at, index);
}

void TOCLClassRegistry::AddEntry(const TRTTIInterfaceInfo* typeInfo, const Ref<IRTTIClass>& cls) {
  entries_.push_back({cls, nullptr});
  // An entry without a class is put in no index, so the lookups never reach it and can use
  // entry.Class without a null test.
  if (!cls) return;
  // The symbol holds one GUID and one descriptor, so registering the same class for a second
  // interface replaces those of the first.
  cls->SetGUID(typeInfo->guid);
  cls->SetTypeInfo(typeInfo);
  // Every entry of this class now answers to the new GUID and interface.
  TCandidates& own = byClass_[cls.get()];
  own.push_back(entries_.size() - 1);
  for (size_t index : own) {
    AddCandidate(byGUID_[typeInfo->guid], index);
    AddCandidate(byTypeInfo_[typeInfo], index);
    AddCandidate(byName_[typeInfo->name], index);
  }
}

// The index lists only propose entries; each is tested again against what its class holds now.
// That matters because AddEntry and SetImplementation can change a class's GUID or descriptor
// while the lists for the old keys still name it.
const TOCLRegistryEntry* TOCLClassRegistry::FirstMatch(const TCandidates* list, const TGUID* guid,
                                                       const TRTTIInterfaceInfo* info, const std::string* name) {
  if (!list) return nullptr;
  for (size_t index : *list) {
    const TOCLRegistryEntry& entry = entries_[index];
    if (guid && entry.Class->GetGUID() == *guid) return &entry;
    if (info && entry.Class->GetTypeInfo() == info) return &entry;
    if (name && entry.Class->GetTypeInfo() && *name == entry.Class->GetTypeInfo()->name) return &entry;
  }
  return nullptr;
}

const TOCLRegistryEntry* TOCLClassRegistry::FindEntryByClass(const Ref<IRTTIClass>& cls) {
  auto it = byClass_.find(cls.get());
  return it == byClass_.end() ? nullptr : &entries_[it->second.front()];
}

const TOCLRegistryEntry* TOCLClassRegistry::FindEntryByTypeInfo(const TRTTIInterfaceInfo* typeInfo) {
  auto it = byTypeInfo_.find(typeInfo);
  return FirstMatch(it == byTypeInfo_.end() ? nullptr : &it->second, nullptr, typeInfo, nullptr);
}

const TOCLRegistryEntry* TOCLClassRegistry::FindEntryByGUID(const TGUID& guid) {
  auto it = byGUID_.find(guid);
  return FirstMatch(it == byGUID_.end() ? nullptr : &it->second, &guid, nullptr, nullptr);
}

Ref<IRTTIClass> TOCLClassRegistry::FindClassByGUID(const TGUID& guid) {
  const TOCLRegistryEntry* entry = FindEntryByGUID(guid);
  return entry ? entry->Class : nullptr;
}

const TRTTIInterfaceInfo* TOCLClassRegistry::FindTypeInfo(const std::string& interfaceName) {
  auto it = byName_.find(interfaceName);
  const TOCLRegistryEntry* entry =
      FirstMatch(it == byName_.end() ? nullptr : &it->second, nullptr, nullptr, &interfaceName);
  return entry ? entry->Class->GetTypeInfo() : nullptr;
}

std::string TOCLClassRegistry::InterfaceNameOfGUID(const TGUID& guid) {
  const TOCLRegistryEntry* entry = FindEntryByGUID(guid);
  if (!entry || !entry->Class->GetTypeInfo()) return "<unknown>";
  return entry->Class->GetTypeInfo()->name;
}

// Answers only for a registered class whose implementing class descends from TOCLAny. Otherwise
// the result is null, which NewOCLValue turns into an exception when it is passed on.
const TRTTIRuntimeClass* TOCLClassRegistry::ImplementationOf(const Ref<IRTTIClass>& cls) {
  if (!cls || !FindEntryByClass(cls)) return nullptr;
  const TRTTIRuntimeClass* rc = cls->GetImplementingClass();
  return rc && rc->InheritsFrom(&TOCLAny::kRuntimeClass) ? rc : nullptr;
}

void TOCLClassRegistry::SetImplementation(const TRTTIInterfaceInfo* typeInfo, const TRTTIRuntimeClass* implementation) {
  auto it = byTypeInfo_.find(typeInfo);
  if (it == byTypeInfo_.end()) return;
  // Only the first entry whose class still carries this descriptor is changed. An unregistered
  // descriptor is ignored, so AddIntf has to run first, as it does in RegisterRTTIInterface.
  for (size_t index : it->second) {
    TOCLRegistryEntry& entry = entries_[index];
    if (entry.Class->GetTypeInfo() != typeInfo) continue;
    entry.NativeClass = nullptr;
    entry.Class->SetImplementingClass(implementation);
    // A wrapped native interface answers as a plain value.
    if (implementation == &TOCLNativeInterface::kRuntimeClass) entry.Class->SetGUID(IOCLAny::IID);
    return;
  }
}

// Finds the class of an interface or makes it, in the order GUID, then name, then a new symbol.
// "System::Bag(T)" splits into package "System" and class "Bag(T)". An empty name asks for the
// interface alone; a class made that way stays nameless until a later call gives the full name.
Ref<IRTTIClass> TOCLClassRegistry::AddIntf(const std::string& name, const TRTTIInterfaceInfo* typeInfo) {
  std::string packageName, className = name;
  if (const size_t sep = name.find("::"); sep != std::string::npos) {
    packageName = name.substr(0, sep);
    className = name.substr(sep + 2);
  }
  Ref<IRTTIPackage> package;
  if (!packageName.empty()) {
    package = Supports<IRTTIPackage>(globals_->FindMember(packageName, IRTTIPackage::IID));
    if (!package) {
      package = Ref<IRTTIPackage>(new TRTTIPackage(packageName));
      globals_->GetMembers()->Add(package);
    }
  }
  Ref<IRTTIClass> cls = FindClassByGUID(typeInfo->guid);
  if (!cls) {
    if (!className.empty()) {
      cls = package ? Supports<IRTTIClass>(package->FindMember(className, IRTTIClass::IID))
                    : Supports<IRTTIClass>(globals_->Lookup(className, IRTTIClass::IID));
    }
    if (!cls) cls = Ref<IRTTIClass>(new TRTTIClass(""));
    AddEntry(typeInfo, cls);
  }
  // Also reached by classes made earlier from a mere mention, as an ancestor or parameter type:
  // this call names them and puts them in their package. A class that has a name keeps it.
  if (cls->GetName().empty() && !className.empty()) {
    if (!package) throw EOCLException("Class Name in OCL Registry must specify Package Name (" + className + ")");
    cls->SetName(className);
    if (!package->FindMember(className, IRTTIClass::IID)) package->GetMembers()->Add(cls);
  }
  return cls;
}

const TRTTIInterfaceInfo* TOCLClassRegistry::ResolveType(const std::string& name) {
  if (name.empty()) return nullptr;
  if (const TRTTIInterfaceInfo* info = FindTypeInfo(name)) return info;
  return FindNativeTypeInfo(name);
}

// Enters the class first and its members last, since a record may refer to the class itself and
// ResolveType then finds it by name. An interface without method records still gets its ancestor,
// kind and element type.
Ref<IRTTIClass> TOCLClassRegistry::RegisterRTTIInterface(const std::string& name, const TRTTIInterfaceInfo* typeInfo,
                                                         const TRTTIInterfaceInfo* elementTypeInfo,
                                                         const TRTTIRuntimeClass* implementation) {
  Ref<IRTTIClass> cls = AddIntf(name, typeInfo);
  SetImplementation(typeInfo, implementation);
  if (typeInfo->parent && typeInfo->parent->DescendsFrom(&IOCLAny::TypeInfo)) {
    cls->SetAncestor(AddIntf("", typeInfo->parent));
    // The parent may not be registered yet: take the kind from the first
    // class up the interface chain that has one, so the order of
    // registration does not matter. The web-service client's interface is
    // never registered: the walk stops there, so what derives from it keeps
    // no kind and the factory cannot make one.
    for (const TRTTIInterfaceInfo* p = typeInfo->parent; p && cls->GetClassKind() == ckClass; p = p->parent) {
      if (p->guid == IOCLWebServiceClient::IID) break;
      if (p->DescendsFrom(&IOCLAny::TypeInfo)) cls->SetClassKind(AddIntf("", p)->GetClassKind());
    }
  }
  if (elementTypeInfo) cls->SetImmediateElementType(AddIntf("", elementTypeInfo));
  cls->SetResolved(true);
  // Slots count through the whole interface chain. If the ancestors have 3 and 10 methods, base is
  // 13, so record 0 gets slot 13 and record 2 slot 15.
  int32_t base = 0;
  for (const TRTTIInterfaceInfo* p = typeInfo->parent; p; p = p->parent) base += p->methodCount;
  if (!typeInfo->HasMethodInfo()) return cls;
  for (int32_t k = 0; k < typeInfo->recordCount; ++k) {
    if (typeInfo->methods[k].kind == mkAccessor) continue;  // no receiver, no slot
    RegisterRecord(typeInfo, typeInfo->methods[k], base + k, cls);
  }
  return cls;
}

// Sorts one method record by kind, name and parameters into a property getter, a property setter,
// a plain method or an iterator. Records that fit none of these leave no member. Types are entered
// through AddIntf with an empty name, so a native interface may get its class here.
void TOCLClassRegistry::RegisterRecord(const TRTTIInterfaceInfo* info, const TRTTIMethodInfo& record, int32_t slot,
                                       const Ref<IRTTIClass>& cls) {
  const std::string recordName = record.name;
  bool valid = record.kind == mkProcedure || record.kind == mkFunction;
  valid = valid && info->DescendsFrom(&IOCLAny::TypeInfo);  // the receiver
  Ref<IRTTIElementList> params(new TRTTIElementList);
  for (const TParam& param : ParseParams(record.params)) {
    const TRTTIInterfaceInfo* type = ResolveType(param.type);
    if (!type) continue;
    if (!type->DescendsFrom(&IOCLAny::TypeInfo)) valid = false;
    if (valid) params->Add(Ref<IRTTIProperty>(new TRTTIProperty(param.name, AddIntf("", type))));
  }
  // Called only where a member is about to be made, so a record that is skipped may use another
  // calling convention without an exception.
  const auto requireUniform = [&] {
    if (record.form != cfUniform)
      throw Exception("bad calling convention for method " + std::string(info->name) + "." + recordName);
  };
  if (record.kind == mkFunction) {
    const TRTTIInterfaceInfo* result = ResolveType(record.result);
    // An unknown result type drops the function without a word; a known one outside the IOCLAny
    // family is logged.
    if (!result) return;
    if (!valid || !result->DescendsFrom(&IOCLAny::TypeInfo)) {
      DiagnosticLog("Bad Return type for RTTI " + std::string(info->name) + "." + recordName + ":" + record.result);
      return;
    }
    requireUniform();
    Ref<IRTTIClass> resultClass = AddIntf("", result);
    const std::string member = ZudazMemberName(recordName);
    // A function GetName without parameters becomes the property Name, and Get_body_ becomes body.
    // A Get function with parameters stays a method under its full name.
    if (StartsWith(member, "Get") && params->Count() == 0) {
      AccessorProperty(cls, StripUnderscores(member.substr(3)), resultClass)->SetGetterIndex(slot);
      return;
    }
    const bool iterator = StartsWith(member, "_COLLECTOP_");
    Ref<IRTTIMethod> method(new TRTTIMethod(iterator ? member.substr(11) : member, params, resultClass));
    method->SetSlotIndex(slot);
    method->SetIsIterator(iterator);
    cls->GetMembers()->Add(method);
    return;
  }
  // Of the procedures only a one-parameter Set is used: SetName writes the property Name, typed by
  // its parameter if no getter made it before.
  if (record.kind == mkProcedure && valid && StartsWith(recordName, "Set") && params->Count() == 1) {
    requireUniform();
    Ref<IRTTIProperty> param = Supports<IRTTIProperty>(params->Get(0));
    AccessorProperty(cls, StripUnderscores(recordName.substr(3)), param->GetPropertyType())->SetSetterIndex(slot);
  }
}

TOCLClassRegistry& OCLClassRegistry() {
  TOCLRegistryState* state = CurrentState();
  // Throws where OCLSystemClass and the Boolean functions answer null, so those can be asked
  // before a registry exists and this cannot.
  if (!state || !state->registry) throw EOCLException("Internal Error: OCL Registry has not been initialized.");
  return *state->registry;
}

TOCLRegistryHold::TOCLRegistryHold() {
  // Only the outermost hold pins, so nested ones all see the state it took. A hold taken before
  // any registry exists pins none, and keeps the thread at none until it ends or this thread
  // publishes one itself.
  if (tHolds++ > 0) return;
  std::lock_guard<std::mutex> hold(gStateLock);
  tPinned = gState;
}

TOCLRegistryHold::~TOCLRegistryHold() {
  assert(tHolds > 0);
  // The count reaches zero before the state goes, so code run by its release that asks for the
  // registry gets the published one, not the emptied pin.
  if (--tHolds > 0) return;
  // The last holder of a replaced registry frees it here.
  std::shared_ptr<TOCLRegistryState> released = std::move(tPinned);
}

namespace {
// Publishes state (or none) as the process's registry, and answers the one
// it replaces for the caller to let go outside the lock. A thread that
// holds the registry while it replaces it goes on with the new one.
std::shared_ptr<TOCLRegistryState> Publish(std::shared_ptr<TOCLRegistryState> state) {
  std::shared_ptr<TOCLRegistryState> previous;
  {
    std::lock_guard<std::mutex> hold(gStateLock);
    previous = std::exchange(gState, state);
    // Changed under the same lock as gState so the two agree. The release store pairs with the
    // acquire load in CurrentState: a thread that sees the pointer also sees the filled state
    // behind it.
    gCurrent.store(state.get(), std::memory_order_release);
  }
  if (tHolds > 0) tPinned = std::move(state);
  return previous;
}
}  // namespace

namespace {
// While a new registry is filled, the filling thread alone sees it (the
// System classes' registration may ask for the registry); other threads
// go on with the one before until it is published whole.
class TFillingPin {
 public:
  // Raising tHolds makes CurrentState read the pin, and holds taken during filling only count up.
  // The destructor also runs when filling throws, so the thread gets back what it had pinned and
  // the unfinished state is never published.
  explicit TFillingPin(std::shared_ptr<TOCLRegistryState> state) : saved_(std::exchange(tPinned, std::move(state))) {
    ++tHolds;
  }
  ~TFillingPin() {
    --tHolds;
    tPinned = std::move(saved_);
  }
  TFillingPin(const TFillingPin&) = delete;
  TFillingPin& operator=(const TFillingPin&) = delete;

 private:
  std::shared_ptr<TOCLRegistryState> saved_;
};

void FillSystemClasses(TOCLRegistryState& state);
}  // namespace

void InitOCLClassRegistry() {
  auto state = std::make_shared<TOCLRegistryState>();
  state->registry = std::make_unique<TOCLClassRegistry>();
  {
    TFillingPin pin(state);
    FillSystemClasses(*state);
  }
  // The one before goes here unless a hold keeps it; then what nothing
  // holds of the classes of earlier ones.
  Publish(std::move(state));
  // The state Publish returned has been dropped by now, so if that was its last reference its
  // symbols are already in gRetired and this pass can consider them.
  std::lock_guard<std::recursive_mutex> hold(gRetiredLock);
  gRetired.ReleaseUnheld();
}

namespace {
void FillSystemClasses(TOCLRegistryState& filled) {
  TOCLRegistryState* state = &filled;
  TOCLClassRegistry& r = *state->registry;
  // Of these six only T still lacks an entry, as the constructor has made the others. It must
  // exist before the first method record is read, or a record naming it would not be found among
  // the registered interfaces.
  r.AddIntf("System::Any", &IOCLAny::TypeInfo);
  r.AddIntf("System::T", &IOCLT::TypeInfo);
  r.AddIntf("System::Boolean", &IOCLBoolean::TypeInfo);
  r.AddIntf("System::String", &IOCLString::TypeInfo);
  r.AddIntf("System::Real", &IOCLReal::TypeInfo);
  r.AddIntf("System::Integer", &IOCLInteger::TypeInfo);
  const TOCLValueClasses& v = gValueClasses;
  const struct {
    TOCLSystemClass which;
    const char* name;
    const TRTTIInterfaceInfo* info;
    const TRTTIInterfaceInfo* element;
    const TRTTIRuntimeClass* implementation;
  } system[] = {
      {scAny, "System::Any", &IOCLAny::TypeInfo, nullptr, &TOCLAny::kRuntimeClass},
      {scT, "System::T", &IOCLT::TypeInfo, nullptr, v.t},
      {scBoolean, "System::Boolean", &IOCLBoolean::TypeInfo, nullptr, v.booleanValue},
      {scReal, "System::Real", &IOCLReal::TypeInfo, nullptr, v.real},
      {scInteger, "System::Integer", &IOCLInteger::TypeInfo, nullptr, v.integer},
      {scString, "System::String", &IOCLString::TypeInfo, nullptr, v.string},
      {scCollection, "System::Collection(T)", &IOCLCollection::TypeInfo, &IOCLAny::TypeInfo, v.collection},
      {scBag, "System::Bag(T)", &IOCLBag::TypeInfo, nullptr, v.bag},
      {scSequence, "System::Sequence(T)", &IOCLSequence::TypeInfo, nullptr, v.sequence},
      {scSet, "System::Set(T)", &IOCLSet::TypeInfo, nullptr, v.set},
      {scTuple, "System::Tuple", &IOCLTuple::TypeInfo, nullptr, v.tuple},
      {scIterator, "System::Iterator", &IOCLIterator::TypeInfo, nullptr, v.iterator},
  };
  // The filling thread already sees this state, but OCLSystemClass answers null for each class
  // whose row has not run yet.
  for (const auto& s : system)
    state->systemClasses[s.which] = r.RegisterRTTIInterface(s.name, s.info, s.element, s.implementation);
  if (v.booleanValue) {
    Ref<IRTTIClass> boolean = state->systemClasses[scBoolean];
    const auto make = [&](TRTTIExtendedBoolean value) {
      Ref<IOCLBoolean> b = Supports<IOCLBoolean>(v.booleanValue->create(boolean, true));
      b->SetasExtendedBoolean(value);
      return b;
    };
    state->falseValue = make(rtti_false);
    state->trueValue = make(rtti_true);
    state->unknownValue = make(rtti_unknown);
    Ref<IOCLBoolean> undefined = Supports<IOCLBoolean>(TOCLAny::CreateWithError(*v.booleanValue, ""));
    undefined->SetasExtendedBoolean(rtti_unknown);
    state->undefinedValue = undefined;
    // Comes last, since the shared values refuse the setters used above once this is done.
    for (const Ref<IOCLBoolean>& b : {state->falseValue, state->trueValue, state->unknownValue, state->undefinedValue})
      MakeShared(b);
  }
}
}  // namespace

// Afterwards OCLClassRegistry throws on threads without a hold. A thread that still holds the old
// state keeps it, and its symbols are retired only when the last such hold ends.
void ReleaseOCLClassRegistry() {
  Publish(nullptr);
  std::lock_guard<std::recursive_mutex> hold(gRetiredLock);
  gRetired.ReleaseAll();
}

void ReleaseUnheldOCLClasses() {
  std::lock_guard<std::recursive_mutex> hold(gRetiredLock);
  gRetired.ReleaseUnheld();
}

size_t RetiredOCLSymbolCount() {
  std::lock_guard<std::recursive_mutex> hold(gRetiredLock);
  return gRetired.Count();
}

Ref<IRTTIClass> OCLSystemClass(TOCLSystemClass which) {
  TOCLRegistryState* state = CurrentState();
  return state ? state->systemClasses[which] : nullptr;
}

TOCLValueClasses SetOCLValueClasses(const TOCLValueClasses& classes) { return std::exchange(gValueClasses, classes); }
const TOCLValueClasses& OCLValueClasses() { return gValueClasses; }

Ref<IOCLAny> NewOCLValue(const TRTTIRuntimeClass* rc, const Ref<IRTTIClass>& cls, bool withList) {
  if (!rc) throw EOCLException("Internal error: no runtime class for Zudaz Class " + (cls ? cls->GetName() : ""));
  return rc->create(cls, withList);
}

Ref<IOCLBoolean> OCLBoolean(bool value) {
  TOCLRegistryState* state = CurrentState();
  return state ? (value ? state->trueValue : state->falseValue) : nullptr;
}
Ref<IOCLBoolean> OCLExtendedBoolean(TRTTIExtendedBoolean value) {
  TOCLRegistryState* state = CurrentState();
  if (!state) return nullptr;
  // Whatever is neither false nor true counts as unknown; the undefined Boolean has its own
  // function below.
  return value == rtti_false ? state->falseValue : value == rtti_true ? state->trueValue : state->unknownValue;
}
Ref<IOCLBoolean> OCLUndefinedBoolean() {
  TOCLRegistryState* state = CurrentState();
  return state ? state->undefinedValue : nullptr;
}
