#pragma once
// Method information of the ZUDAZ value interfaces, the runtime class
// descriptors and the declaration macros that hand-written and generated
// interfaces and classes use (docs/object-model.md, "ZUDAZ-visible
// interfaces").
//
// One static TRTTIInterfaceInfo per interface lists its method records in
// declaration order. A record's slot is the interface's slot base plus its
// position; the base counts IInterface's three methods and every ancestor's
// records. Uniform records carry an invoker, a plain function that calls the
// method on the interface, so a slot call is a table look-up, never a
// vtable offset.
#include <cstdint>
#include <iterator>
#include <string>
#include <type_traits>

#include "platform/interface.h"

struct IOCLAny;
struct IRTTIClass;
class TOCLAny;

enum TRTTIMethodKind : uint8_t {
  mkProcedure,
  mkFunction,
  mkAccessor,  // an indexed accessor: no receiver, no slot; listed last
  mkOther,     // takes a slot, never a ZUDAZ member
};

// Uniform: receiver, value arguments, value result, callable by slot.
// Native: an ordinary method for native code.
enum TRTTICallForm : uint8_t { cfUniform, cfNative };

// What a type description stands for: a value or other interface, or the
// plain native kinds a native property may have.
enum TRTTITypeKind : uint8_t { tkInterface, tkInteger, tkInt64, tkFloat, tkString, tkEnumeration, tkClass, tkOther };

// Calls a uniform method on self (the declaring interface): args holds the
// arguments in declaration order (absent allowed), result takes the result.
using TRTTIInvoker = void (*)(void* self, const Ref<IOCLAny>* args, Ref<IOCLAny>& result);

// The one argument or result of a native-form getter or setter, by kind:
// a 32-bit integer, an extended number, a Boolean, a text or an interface.
struct TRTTINativeValue {
  int32_t integer = 0;
  long double number = 0;
  bool boolean = false;
  std::string text;
  Ref<IInterface> intf;
};

// Calls a native getter (fills value) or setter (reads value) on self, the
// declaring interface.
using TRTTINativeInvoker = void (*)(void* self, TRTTINativeValue& value);

struct TRTTIMethodInfo {
  const char* name;    // the record's (ZUDAZ side) name; may differ from the C++ identifier
  TRTTIMethodKind kind;
  TRTTICallForm form;
  // The parameters after the receiver: "rhs: IOCLReal; var element: IOCLAny".
  const char* params;
  const char* result;  // the result's type name; "" for a procedure
  TRTTIInvoker invoke;  // uniform records with value arguments and result only
  TRTTINativeInvoker native = nullptr;  // native getters and setters of plain types only
};

struct TRTTIInterfaceInfo {
  const char* name;
  const TRTTIInterfaceInfo* parent;
  TGUID guid;
  int32_t slotBase;     // the first own slot
  int32_t methodCount;  // the slots this interface adds
  const TRTTIMethodInfo* methods;  // null: no method information
  int32_t recordCount;
  TRTTITypeKind typeKind;

  bool HasMethodInfo() const { return methods != nullptr; }
  // This very interface or one of its ancestors.
  bool DescendsFrom(const TRTTIInterfaceInfo* ancestor) const {
    for (const TRTTIInterfaceInfo* i = this; i; i = i->parent)
      if (i == ancestor) return true;
    return false;
  }
  // The record at slot, searched up the parent chain; null outside the tables.
  const TRTTIMethodInfo* SlotRecord(int32_t slot) const {
    const TRTTIInterfaceInfo* i = this;
    while (i && slot < i->slotBase) i = i->parent;
    if (!i || !i->methods || slot >= i->slotBase + i->methodCount) return nullptr;
    return &i->methods[slot - i->slotBase];
  }
};

// A runtime value class: its name, the class it derives from, and its
// creator, which runs the parameterless constructor and then the class's
// CreateOfClass step.
struct TRTTIRuntimeClass {
  const char* name;
  const TRTTIRuntimeClass* parent;
  Ref<IOCLAny> (*create)(const Ref<IRTTIClass>& cls, bool withList);

  bool InheritsFrom(const TRTTIRuntimeClass* ancestor) const {
    for (const TRTTIRuntimeClass* c = this; c; c = c->parent)
      if (c == ancestor) return true;
    return false;
  }
};

// A native property of a runtime class, read and written directly.
struct TRTTIPropInfo {
  Ref<IOCLAny> (*get)(TOCLAny* self);
  void (*set)(TOCLAny* self, const Ref<IOCLAny>& value);
};

namespace rtti_detail {
template <class T>
Ref<T> Arg(const Ref<IOCLAny>& value) {
  if constexpr (std::is_same_v<T, IOCLAny>) {
    return value;
  } else {
    return value ? Supports<T>(value) : Ref<T>();
  }
}

inline void StoreNative(TRTTINativeValue& v, int32_t x) { v.integer = x; }
inline void StoreNative(TRTTINativeValue& v, long double x) { v.number = x; }
inline void StoreNative(TRTTINativeValue& v, double x) { v.number = x; }
inline void StoreNative(TRTTINativeValue& v, bool x) { v.boolean = x; }
inline void StoreNative(TRTTINativeValue& v, const std::string& x) { v.text = x; }
template <class T>
void StoreNative(TRTTINativeValue& v, const Ref<T>& x) {
  v.intf = x ? Supports<IInterface>(x) : Ref<IInterface>();
}

template <class T>
T LoadNative(const TRTTINativeValue& v) {
  if constexpr (std::is_same_v<T, int32_t>) return v.integer;
  else if constexpr (std::is_floating_point_v<T>) return static_cast<T>(v.number);
  else if constexpr (std::is_same_v<T, bool>) return v.boolean;
  else if constexpr (std::is_same_v<T, std::string>) return v.text;
  else return v.intf ? Supports<typename T::element_type>(v.intf) : T();
}

template <class C, class A>
void CallNativeSetter(C* self, void (C::*setter)(A), const TRTTINativeValue& v) {
  (self->*setter)(LoadNative<std::decay_t<A>>(v));
}

template <size_t N>
constexpr int32_t CountSlots(const TRTTIMethodInfo (&records)[N]) {
  int32_t n = 0;
  for (const TRTTIMethodInfo& r : records)
    if (r.kind != mkAccessor) ++n;
  return n;
}

// Accessors take no slot, so they must follow every method.
template <size_t N>
constexpr bool AccessorsLast(const TRTTIMethodInfo (&records)[N]) {
  bool accessor = false;
  for (const TRTTIMethodInfo& r : records) {
    if (r.kind == mkAccessor) accessor = true;
    else if (accessor) return false;
  }
  return true;
}
}  // namespace rtti_detail

// Calls slot on self, an interface of a value, walking up from I to the
// interface whose table holds the slot.
template <class I>
void DispatchSlot(I* self, int32_t slot, const Ref<IOCLAny>* args, Ref<IOCLAny>& result);

// --- Declaring an interface (in its struct, after IID and Parent) ---------
// n: the slots the interface adds (its records before any accessor).
#define ZUDAZ_SLOTS(n)                                              \
  static constexpr int32_t kSlotBase = Parent::kSlotEnd;            \
  static constexpr int32_t kSlotEnd = kSlotBase + (n);              \
  static const TRTTIInterfaceInfo TypeInfo

// --- Its method records (in one .cpp, at namespace scope) -----------------
// ZUDAZ_TYPEINFO(IFoo, records...) with one record macro per method, in
// declaration order. The _AS forms give a record name other than the C++
// identifier (keywords, overloads that differ only in result type).
#define ZUDAZ_TYPEINFO(I, ...)                                                                       \
  namespace zudaz_typeinfo_##I {                                                                     \
  using Self = I;                                                                                    \
  constexpr TRTTIMethodInfo kRecords[] = {__VA_ARGS__};                                              \
  static_assert(rtti_detail::CountSlots(kRecords) == I::kSlotEnd - I::kSlotBase,                     \
                #I ": ZUDAZ_SLOTS differs from the number of records");                              \
  static_assert(rtti_detail::AccessorsLast(kRecords), #I ": accessors must follow the methods");    \
  }                                                                                                  \
  const TRTTIInterfaceInfo I::TypeInfo{#I, &I::Parent::TypeInfo, I::IID, I::kSlotBase,               \
                                       I::kSlotEnd - I::kSlotBase, zudaz_typeinfo_##I::kRecords,     \
                                       static_cast<int32_t>(std::size(zudaz_typeinfo_##I::kRecords)), \
                                       tkInterface}

// The same under an interface name of its own: a model in a C++ namespace
// names its interfaces, in its records too, with the namespace
// ("nhin::Ivisit"), so they resolve apart from another model's.
#define ZUDAZ_TYPEINFO_AS(Name, I, ...)                                                              \
  namespace zudaz_typeinfo_##I {                                                                     \
  using Self = I;                                                                                    \
  constexpr TRTTIMethodInfo kRecords[] = {__VA_ARGS__};                                              \
  static_assert(rtti_detail::CountSlots(kRecords) == I::kSlotEnd - I::kSlotBase,                     \
                #I ": ZUDAZ_SLOTS differs from the number of records");                              \
  static_assert(rtti_detail::AccessorsLast(kRecords), #I ": accessors must follow the methods");    \
  }                                                                                                  \
  const TRTTIInterfaceInfo I::TypeInfo{Name, &I::Parent::TypeInfo, I::IID, I::kSlotBase,             \
                                       I::kSlotEnd - I::kSlotBase, zudaz_typeinfo_##I::kRecords,     \
                                       static_cast<int32_t>(std::size(zudaz_typeinfo_##I::kRecords)), \
                                       tkInterface}

// An interface with method information but no methods of its own.
#define ZUDAZ_TYPEINFO_EMPTY(I)                                                                     \
  static_assert(I::kSlotEnd == I::kSlotBase, #I ": declares no methods");                           \
  const TRTTIInterfaceInfo I::TypeInfo{#I, &I::Parent::TypeInfo, I::IID, I::kSlotBase, 0, nullptr, 0, \
                                       tkInterface}

#define ZUDAZ_RTTI_ARG_(T, i) rtti_detail::Arg<T>(a[i])
#define ZUDAZ_RTTI_INVOKER_(expr) \
  [](void* s, const Ref<IOCLAny>* a, Ref<IOCLAny>& r) { expr; }

// Uniform functions of 0 to 4 value parameters: (name, C++ identifier, result, type, parameter ...).
#define ZUDAZ_FN0_AS(Name, Id, R) \
  {Name, mkFunction, cfUniform, "", #R, ZUDAZ_RTTI_INVOKER_(r = static_cast<Self*>(s)->Id())}
#define ZUDAZ_FN1_AS(Name, Id, R, T1, P1)                    \
  {Name, mkFunction, cfUniform, #P1 ": " #T1, #R,            \
   ZUDAZ_RTTI_INVOKER_(r = static_cast<Self*>(s)->Id(ZUDAZ_RTTI_ARG_(T1, 0)))}
#define ZUDAZ_FN2_AS(Name, Id, R, T1, P1, T2, P2)            \
  {Name, mkFunction, cfUniform, #P1 ": " #T1 "; " #P2 ": " #T2, #R, \
   ZUDAZ_RTTI_INVOKER_(r = static_cast<Self*>(s)->Id(ZUDAZ_RTTI_ARG_(T1, 0), ZUDAZ_RTTI_ARG_(T2, 1)))}
#define ZUDAZ_FN3_AS(Name, Id, R, T1, P1, T2, P2, T3, P3)                                  \
  {Name, mkFunction, cfUniform, #P1 ": " #T1 "; " #P2 ": " #T2 "; " #P3 ": " #T3, #R,     \
   ZUDAZ_RTTI_INVOKER_(r = static_cast<Self*>(s)->Id(ZUDAZ_RTTI_ARG_(T1, 0), ZUDAZ_RTTI_ARG_(T2, 1), \
                                                     ZUDAZ_RTTI_ARG_(T3, 2)))}
#define ZUDAZ_FN4_AS(Name, Id, R, T1, P1, T2, P2, T3, P3, T4, P4)                                     \
  {Name, mkFunction, cfUniform, #P1 ": " #T1 "; " #P2 ": " #T2 "; " #P3 ": " #T3 "; " #P4 ": " #T4, #R, \
   ZUDAZ_RTTI_INVOKER_(r = static_cast<Self*>(s)->Id(ZUDAZ_RTTI_ARG_(T1, 0), ZUDAZ_RTTI_ARG_(T2, 1),    \
                                                     ZUDAZ_RTTI_ARG_(T3, 2), ZUDAZ_RTTI_ARG_(T4, 3)))}
#define ZUDAZ_FN0(Id, R) ZUDAZ_FN0_AS(#Id, Id, R)
#define ZUDAZ_FN1(Id, R, T1, P1) ZUDAZ_FN1_AS(#Id, Id, R, T1, P1)
#define ZUDAZ_FN2(Id, R, T1, P1, T2, P2) ZUDAZ_FN2_AS(#Id, Id, R, T1, P1, T2, P2)
#define ZUDAZ_FN3(Id, R, T1, P1, T2, P2, T3, P3) ZUDAZ_FN3_AS(#Id, Id, R, T1, P1, T2, P2, T3, P3)
#define ZUDAZ_FN4(Id, R, T1, P1, T2, P2, T3, P3, T4, P4) ZUDAZ_FN4_AS(#Id, Id, R, T1, P1, T2, P2, T3, P3, T4, P4)

// Uniform procedures (property setters): one value parameter.
#define ZUDAZ_PROC1_AS(Name, Id, T1, P1) \
  {Name, mkProcedure, cfUniform, #P1 ": " #T1, "", ZUDAZ_RTTI_INVOKER_(static_cast<Self*>(s)->Id(ZUDAZ_RTTI_ARG_(T1, 0)); (void)r)}
#define ZUDAZ_PROC1(Id, T1, P1) ZUDAZ_PROC1_AS(#Id, Id, T1, P1)

// Records without an invoker: native-form methods, uniform ones whose
// parameters or result are not values, and indexed accessors. Params and
// result are written as in the record ("Index: Integer", "Boolean").
#define ZUDAZ_NATIVE_FN(Name, Params, Result) {Name, mkFunction, cfNative, Params, Result, nullptr}
#define ZUDAZ_NATIVE_PROC(Name, Params) {Name, mkProcedure, cfNative, Params, "", nullptr}
#define ZUDAZ_UNIFORM_PLAIN_FN(Name, Params, Result) {Name, mkFunction, cfUniform, Params, Result, nullptr}
#define ZUDAZ_ACCESSOR(Name, Params, Result) {Name, mkAccessor, cfNative, Params, Result, nullptr}

// Native getters and setters of plain types (32-bit integer, extended,
// text, Boolean, an interface), which the native interface value reads and
// writes: (C++ identifier, type name as in the record).
#define ZUDAZ_NATIVE_GETTER(Id, Result)                                  \
  {#Id, mkFunction, cfNative, "", Result, nullptr,                       \
   [](void* s, TRTTINativeValue& v) { rtti_detail::StoreNative(v, static_cast<Self*>(s)->Id()); }}
#define ZUDAZ_NATIVE_SETTER(Id, Type)                                    \
  {#Id, mkProcedure, cfNative, "Value: " Type, "", nullptr,              \
   [](void* s, TRTTINativeValue& v) { rtti_detail::CallNativeSetter(static_cast<Self*>(s), &Self::Id, v); }}

// An interface outside the value hierarchy, directly on IInterface, whose
// getters and setters a native interface value calls by slot: in its
// struct ZUDAZ_NATIVE_SLOTS(n), in one .cpp ZUDAZ_NATIVE_TYPEINFO(I, records...).
#define ZUDAZ_NATIVE_SLOTS(n)                          \
  static constexpr int32_t kSlotBase = 3;              \
  static constexpr int32_t kSlotEnd = kSlotBase + (n); \
  static const TRTTIInterfaceInfo TypeInfo
#define ZUDAZ_NATIVE_TYPEINFO(I, ...)                                                                   \
  namespace zudaz_typeinfo_##I {                                                                        \
  using Self = I;                                                                                       \
  const TRTTIMethodInfo kRecords[] = {__VA_ARGS__};                                                     \
  }                                                                                                     \
  const TRTTIInterfaceInfo I::TypeInfo{#I, &kIInterfaceInfo, I::IID, I::kSlotBase,                      \
                                       I::kSlotEnd - I::kSlotBase, zudaz_typeinfo_##I::kRecords,        \
                                       static_cast<int32_t>(std::size(zudaz_typeinfo_##I::kRecords)),   \
                                       tkInterface}

// --- Declaring a runtime value class (in its class body) ------------------
// I: the interface whose table serves the class's slot calls (the one it
// adds; its ancestors' slots come with it).
#define ZUDAZ_VALUE_CLASS(T, I)                                                             \
 public:                                                                                    \
  static const TRTTIRuntimeClass kRuntimeClass;                                             \
  const TRTTIRuntimeClass* RuntimeClass() const override { return &kRuntimeClass; }        \
  void InvokeSlot(int32_t slot, const Ref<IOCLAny>* args, Ref<IOCLAny>& result) override { \
    DispatchSlot<I>(static_cast<I*>(this), slot, args, result);                             \
  }

// In the class's .cpp: its descriptor, with the class it derives from.
#define ZUDAZ_DEFINE_VALUE_CLASS(T, Base) \
  const TRTTIRuntimeClass T::kRuntimeClass{#T, &Base::kRuntimeClass, &TOCLAny::Construct<T>}
