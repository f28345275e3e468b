#pragma once
// The declaration form of generated model types (tools/modelgen.cpp,
// docs/object-model.md "Generated ZUDAZ model types"): each model type is
// one concrete value class in single inheritance that mirrors the model's
// one ancestor, carries its own IID, Parent, slot count and records, and
// answers its GUID in GetInterface. Unlike ZUDAZ_VALUE_CLASS, the class
// body only declares; the descriptor, the slot entry and the class's key
// function are defined in the generated source, so a file that includes or
// constructs a model type compiles no vtable of it.
//
//   class TCD : public TANY {
//    public:
//     static constexpr TGUID IID = MakeGUID("{...}");
//     using Parent = TANY;           // IOCLAny (or a System interface) for a root
//     ZUDAZ_SLOTS(5);
//     ZUDAZ_MODEL_CLASS(TCD);
//     ...
//   };
//   ZUDAZ_TYPEINFO(ICD, ...);          // in the generated source, by the I-name
//   ZUDAZ_DEFINE_MODEL_CLASS(TCD, TANY);
#include <cstdint>

#include "zudaz/runtime/oclany.h"

// In the class body, after ZUDAZ_SLOTS.
#define ZUDAZ_MODEL_CLASS(T)                                                       \
  static const TRTTIRuntimeClass kRuntimeClass;                                    \
  const TRTTIRuntimeClass* RuntimeClass() const override;                          \
  void InvokeSlot(int32_t slot, const Ref<IOCLAny>* args, Ref<IOCLAny>& result) override

// In the generated source: the descriptor (with the class it derives from),
// the class descriptor's accessor and the slot entry through T's records.
#define ZUDAZ_DEFINE_MODEL_CLASS(T, Base)                                                       \
  const TRTTIRuntimeClass T::kRuntimeClass{#T, &Base::kRuntimeClass, &TOCLAny::Construct<T>};   \
  const TRTTIRuntimeClass* T::RuntimeClass() const { return &kRuntimeClass; }                   \
  void T::InvokeSlot(int32_t slot, const Ref<IOCLAny>* args, Ref<IOCLAny>& result) {            \
    DispatchSlot<T>(this, slot, args, result);                                                  \
  }                                                                                             \
  static_assert(true)

// Selects a model class's constructor for CreateValued: the parent's default
// construction without the class's own defaults.
struct TModelValued {};

// One model type as its registration takes it: "package::name", its method
// information, its element type (typed collections), its runtime class and
// where the class symbol goes.
struct TModelEntry {
  const char* name;
  const TRTTIInterfaceInfo* info;
  const TRTTIInterfaceInfo* element;
  const TRTTIRuntimeClass* implementation;
  Ref<IRTTIClass>* symbol;
};

// One operation of a generated service proxy as its body hands it to the
// proxy's Call: the operation's name, the names its parameters go out
// under (in order, as many as values), and where the result class's symbol
// is kept (null for a System result).
struct TServiceCall {
  const char* operation;
  const char* const* names;
  size_t count;
  Ref<IRTTIClass>* result;
};
