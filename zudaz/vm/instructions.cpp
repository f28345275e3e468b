/*
 * Carries out the instructions of a stack machine: operands come off the machine's stack and the
 * result takes their place. Iterators keep the source collection on the stack, put an element in a
 * frame local, run the body at its address and take the body's value off before the next element.
 * Calls lay down a return address and a saved frame pointer that the leaving instructions unwind
 * in reverse order. Failures of native and web-service calls become undefined values, while
 * malformed operands raise EOCLException. Arithmetic tries unboxed operands first and leaves the
 * stack whole for the slot call it falls back on.
 */
#include "zudaz/vm/instructions.h"

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/sysutils.h"
#include "zudaz/runtime/nativeintf.h"
#include "zudaz/runtime/oclany.h"
#include "zudaz/runtime/oclcollection.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/runtime/slotcall.h"
#include "zudaz/runtime/webserviceintf.h"
#include "zudaz/symbols/rtticlass.h"

namespace {
// An undefined value of the class that implements cls (the value base
// when it has none).
Ref<IOCLAny> Undefined(const Ref<IRTTIClass>& cls, const std::string& message) {
  const TRTTIRuntimeClass* rc = cls ? cls->GetImplementingClass() : nullptr;
  return TOCLAny::CreateWithError(rc ? *rc : TOCLAny::kRuntimeClass, message);
}

// The tests of a body's result, which they take off the stack.
bool IsTrue(TZudazVM& vm) {
  bool isBoolean = false;
  return vm.PopCondition(isBoolean) == rtti_true;
}

// The two-valued test of reject and forAll: GetasBoolean raises on unknown.
bool IsFalse(TZudazVM& vm) {
  // Only a known Boolean takes the short way. An unboxed unknown goes on to Pop and GetasBoolean
  // below, so that it raises as a boxed one does.
  if (vm.RawAt(0).Kind == TZudazEntryKind::Boolean && vm.RawAt(0).Boolean != rtti_unknown) {
    bool isBoolean = false;
    return vm.PopCondition(isBoolean) == rtti_false;
  }
  // A null or a value without IOCLBoolean is not false: reject leaves such an element out, and
  // forAll goes on as if the body had held.
  Ref<IOCLBoolean> b = Supports<IOCLBoolean>(vm.Pop());
  return b && !b->GetasBoolean();
}

Ref<IOCLCollection> NewCollection(const TRTTIRuntimeClass* rc, const Ref<IRTTIClass>& cls) {
  return As<IOCLCollection>(NewOCLValue(rc, cls, true));
}

// Calls visit for each element of source in order until it answers false.
// The element passed may go with a change the visit makes to source. A
// runtime collection with its own list is read in place (its count read
// again at every step, as its iterator does).
template <class Visit>
void ForEachElement(const Ref<IOCLCollection>& source, Visit visit) {
  // A collection that is not the runtime's own, or that gives no list of its own, leaves values
  // null and is read through its iterator below.
  TOCLCollection* own = dynamic_cast<TOCLCollection*>(TOCLAny::Of(source.get()));
  if (const std::vector<Ref<IOCLAny>>* values = own ? own->OwnElements() : nullptr) {
    // Read by index, not by vector iterator: an Add made by the visit may reallocate the list,
    // which would leave an iterator dangling.
    for (size_t i = 0; i < values->size(); ++i)
      if (!visit((*values)[i])) break;
    return;
  }
  Ref<IFastIterator> it = source->FastIterator();
  while (!it->AtEnd()) {
    // A true answer from Next ends the walk before Current is read.
    if (it->Next()) break;
    if (!visit(it->Current())) break;
  }
}

// Sets an iterator's local to each element as viewId sees it: a plain
// Integer or Real unboxed (it answers every number view by itself),
// anything else through QueryValue. The view is worked out once per run,
// not per element.
class TElementBinder {
 public:
  TElementBinder(int32_t offset, const TGUID& viewId, bool skipNull)
      : offset_(offset),
        viewId_(viewId),
        realView_(viewId == IOCLAny::IID || viewId == IOCLReal::IID),
        integerView_(realView_ || viewId == IOCLInteger::IID),
        skipNull_(skipNull) {}

  // False, with the local untouched, where skipNull and the element's view
  // is null; item, when given, receives the view. Inline in each iterator's
  // loop: it runs once an element.
  [[gnu::always_inline]] bool Bind(TZudazVM& vm, const Ref<IOCLAny>& element, Ref<IOCLAny>* item = nullptr) const {
    // The short way is taken only for views that a plain number provides. For any other interface
    // even an Integer must go through QueryValue, which may answer null.
    if (integerView_) {
      int64_t integer = 0;
      long double real = 0;
      // Integer is tried before Real, so an Integer seen as IOCLReal stays an Integer in the local
      // and is not widened.
      if (TZudazVM::PlainInteger(element.get(), integer)) {
        vm.StoreLocalInteger(offset_, integer);
        if (item) *item = element;
        return true;
      }
      if (realView_ && TZudazVM::PlainReal(element.get(), real)) {
        vm.StoreLocalReal(offset_, real);
        if (item) *item = element;
        return true;
      }
    }
    Ref<IOCLAny> view = QueryValue(element, viewId_);
    // Tested before the store, so a skipped element leaves the previous element's value in the
    // local.
    if (!view && skipNull_) return false;
    vm.StoreLocal(offset_, view);
    // Moved only after StoreLocal has used the view; the other way round the local would receive
    // null.
    if (item) *item = std::move(view);
    return true;
  }

 private:
  int32_t offset_;
  // A reference, not a copy: the GUID must outlive the binder. The iterators pass their own
  // ElementId, which lasts as long as the instruction.
  const TGUID& viewId_;
  // Must stay declared before integerView_, whose initializer reads it: members are initialized in
  // declaration order.
  bool realView_;
  bool integerView_;
  bool skipNull_;
};

std::string ClassNameOf(const Ref<IRTTIClass>& cls) { return cls ? cls->GetName() : "<nil>"; }
std::string RuntimeNameOf(const TRTTIRuntimeClass* rc) { return rc ? rc->name : "<none>"; }
}  // namespace

Ref<IRTTIClass> NearestImplementedClass(const Ref<IRTTIClass>& cls, const TRTTIRuntimeClass*& rc) {
  TOCLClassRegistry& registry = OCLClassRegistry();
  // Starts at cls itself, so a class with its own implementation is its own nearest one. A null
  // cls skips the loop and gives null.
  for (Ref<IRTTIClass> c = cls; c; c = c->GetAncestor()) {
    if (const TRTTIRuntimeClass* found = registry.ImplementationOf(c)) {
      rc = found;
      return c;
    }
  }
  return {};
}

Ref<IOCLAny> QueryValue(const Ref<IRTTIClassInstance>& value, const TGUID& iid) {
  // The null GUID is turned away before the query, so callers without a class can pass TGUID() and
  // get null.
  if (!value || iid == TGUID()) return {};
  if (!QueryInterfaceOf(value, iid)) return {};
  return Supports<IOCLAny>(value);
}

// ---- Constants ------------------------------------------------------------------

T_ICONST::T_ICONST(int64_t value)
    : TZudazInstruction(TZudazOpcode::IntegerConstant), Value(value), Box(TOCLInteger::Create(value)) {}

T_RCONST::T_RCONST(long double value) : Value(value), Box(TOCLReal::Create(value)) {}
std::string T_RCONST::Text() const { return "RCONST " + FloatToGeneralText(Value, 15, -4, '.'); }

std::string T_BCONST::Text() const {
  // Value indexes this table directly, so its order has to follow the numeric values of
  // TRTTIExtendedBoolean.
  static const char* const kNames[] = {"false", "true", "unknown"};
  return std::string("BCONST ") + kNames[Value];
}
void T_BCONST::Execute(TZudazVM& vm) { vm.PushBoolean(Value); }

T_SCONST::T_SCONST(std::string text) : Value(std::move(text)), Box(TOCLString::Create(Value)) {}

T_CCONST::T_CCONST(const Ref<IRTTIClass>& cls) : Class(cls), Box(TOCLT::CreateForClass(cls)) {}
std::string T_CCONST::Text() const { return "CCONST " + ClassNameOf(Class); }

// ---- Calls and properties -----------------------------------------------------------

const TRTTIInterfaceInfo* SlotInterfaceOf(const Ref<IRTTIClass>& cls, int32_t slot) {
  const TRTTIInterfaceInfo* info = nullptr;
  // Stops at the nearest class with type information; from there the search goes up the
  // interface's parents, not the class chain.
  for (Ref<IRTTIClass> c = cls; c && !info; c = c->GetAncestor()) info = c->GetTypeInfo();
  while (info && slot < info->slotBase) info = info->parent;
  // An interface holds the slots from slotBase up to, not including, slotBase + methodCount. With
  // base 10 and 4 methods, slot 13 is found, slot 14 gives null, and slot 8 has already moved the
  // loop on to the parent.
  return info && info->HasMethodInfo() && slot < info->slotBase + info->methodCount ? info : nullptr;
}

void T_NATIVE_METHOD::Execute(TZudazVM& vm) {
  // The receiver lies beneath its arguments, so it is ArgCount entries below the top. The Ref
  // keeps it alive whatever the call does to the stack.
  Ref<IOCLAny> receiver = vm.PeekAt(ArgCount);
  Ref<IOCLAny> result;
  if (receiver && Slot > 0) {
    if (!receiver->GetunDefined() || CallOnUndefined) {
      // The arguments are copied off the stack: the method may run ZUDAZ
      // code on this machine, which can move the stack.
      std::array<Ref<IOCLAny>, 8> fixed;
      std::vector<Ref<IOCLAny>> more;
      Ref<IOCLAny>* args = fixed.data();
      // The fixed array holds the receiver and seven arguments. ArgCount 7 needs 8 places and
      // fits; ArgCount 8 needs 9 and takes the vector, sparing ordinary calls an allocation.
      if (static_cast<size_t>(ArgCount) + 1 > fixed.size()) {
        more.resize(static_cast<size_t>(ArgCount) + 1);
        args = more.data();
      }
      const Ref<IOCLAny>* entries = vm.Entries(ArgCount);
      for (int32_t i = 0; i <= ArgCount; ++i) args[i] = entries[i];
      try {
        // A slot number has a meaning only within its interface, so the receiver must provide that
        // interface before the call. The throw is inside the try and so ends as an undefined
        // result.
        if (SlotInterface && !QueryInterfaceOf(receiver, SlotInterface->guid))
          throw EOCLException(MethodName + " of " + SlotInterface->name + " called on a value of " +
                              ClassNameOf(receiver->GetInstanceType()));
        CallSlotMethod(args, ArgCount, Slot, result);
      } catch (const Exception& e) {
        result = Undefined(ResultClass, "Native method exception: " + e.Message());
      } catch (const std::exception& e) {
        // Native code may use the standard library: its failures are values too.
        result = Undefined(ResultClass, "Native method exception: " + std::string(e.what()));
      }
    } else {
      // The receiver's own message goes into the new one, so the first cause can still be read
      // after a chain of calls.
      result = Undefined(ResultClass, "Null method or property reference (" + receiver->GetExceptionMessage() + ")");
    }
  }
  // Dropping the arguments brings the receiver to the top, where the result replaces it. Each path
  // ends here, so the stack shrinks by ArgCount even when a null receiver or slot 0 left result
  // null.
  vm.Drop(ArgCount);
  vm.SetTop(result);
}

std::string T_PROPERTY_GET::Text() const {
  return "PROPERTY_GET " + std::to_string(Index) + " " + InterfaceId.ToString() + " " +
         OCLClassRegistry().InterfaceNameOfGUID(InterfaceId);
}

void T_PROPERTY_GET::Execute(TZudazVM& vm) {
  Ref<IOCLAny> object = vm.Peek();
  // The null object stays on top and serves as the property's value, so a path through a null
  // gives null.
  if (!object) return;
  Ref<IRTTIClassInstance> value = object->GetPropertyValue(Index);
  // Without an interface the value is taken as it is; QueryValue would answer null for the null
  // GUID.
  if (InterfaceId == TGUID())
    vm.SetTop(As<IOCLAny>(value));
  else
    vm.SetTop(QueryValue(value, InterfaceId));
}

void T_PROPERTY_SET::Execute(TZudazVM& vm) {
  // The value is popped and the object stays on top, so several PROPERTY_SET can follow one
  // CONSTRUCTOR.
  Ref<IOCLAny> value = vm.Pop();
  const Ref<IOCLAny>& object = vm.Peek();
  if (!object) throw EOCLException("PROPERTY_SET " + std::to_string(Index) + " without an object");
  object->SetPropertyValue(Index, value);
}

// ---- Branches ---------------------------------------------------------------------

void T_BRFL::Execute(TZudazVM& vm) {
  bool isBoolean = false;
  const TRTTIExtendedBoolean condition = vm.PopCondition(isBoolean);
  if (isBoolean) {
    switch (condition) {
      case rtti_false:
        vm.SetPC(ElseAddress);
        return;
      case rtti_true:
        // The then part is the code that follows, so a true condition leaves the PC alone.
        return;
      case rtti_unknown:
        break;
    }
    // Neither part runs, so the value one of them would have left is pushed here; code at
    // EndAddress finds the same stack depth on every path.
    vm.SetPC(EndAddress);
    vm.Push(TOCLAny::CreateWithError(TOCLAny::kRuntimeClass, "unknown value in IF expression"));
    return;
  }
  vm.SetPC(EndAddress);
  vm.Push(TOCLAny::CreateWithError(TOCLAny::kRuntimeClass, "undefined value in IF expression"));
}

// ---- Instances -------------------------------------------------------------------

T_CONSTRUCTOR::T_CONSTRUCTOR(const Ref<IRTTIClass>& cls) : Class(cls) {
  const TOCLValueClasses& values = OCLValueClasses();
  if (Ref<IRTTIClass> implemented = NearestImplementedClass(cls, ImplementingClass)) {
    // The GUID is that of the class where the implementation was found, which may be an ancestor,
    // not that of cls.
    InterfaceId = implemented->GetGUID();
    // An implementation found only at the value base has no place for the properties of a class of
    // its own, hence the tuple. The name test keeps Any itself a plain value.
    if (ImplementingClass == &TOCLAny::kRuntimeClass && cls->GetName() != "Any") {
      ImplementingClass = values.tuple;
      InterfaceId = IOCLTuple::IID;
    } else if (ImplementingClass == &TOCLNativeInterface::kRuntimeClass) {
      InterfaceId = IOCLAny::IID;
    }
  } else if (cls && cls->GetIsTuple()) {
    ImplementingClass = values.tuple;
    InterfaceId = IOCLTuple::IID;
  } else if (cls && cls->GetElementType()) {
    ImplementingClass = values.collection;
    InterfaceId = IOCLCollection::IID;
  } else {
    ImplementingClass = &TOCLAny::kRuntimeClass;
    InterfaceId = IOCLAny::IID;
  }
}

std::string T_CONSTRUCTOR::Text() const {
  return "CONSTRUCTOR " + ClassNameOf(Class) + " " + RuntimeNameOf(ImplementingClass);
}

void T_CONSTRUCTOR::Execute(TZudazVM& vm) {
  // Pushes null if the new instance does not provide InterfaceId; the stack grows by one either
  // way.
  vm.Push(QueryValue(NewOCLValue(ImplementingClass, Class, true), InterfaceId));
}

void T_ADD_ELEMENT::Execute(TZudazVM& vm) {
  // The collection stays on the stack beneath the value, ready for the next element of the
  // literal.
  Ref<IOCLAny> value = vm.Pop();
  Ref<IOCLCollection> collection = As<IOCLCollection>(vm.Peek());
  if (!collection) throw EOCLException("ADD_ELEMENT without a collection");
  // A Set literal names a value once however often it is written.
  if (Supports<IOCLSet>(collection) && collection->includes(value)->GetasBoolean()) return;
  collection->Add(value);
}

std::string T_FACTORY::Text() const {
  return "FACTORY " + RuntimeNameOf(Class ? Class->GetImplementingClass() : nullptr);
}

void T_FACTORY::Execute(TZudazVM& vm) {
  // Unlike CONSTRUCTOR, this asks only the class itself for its implementation, with no walk up
  // the ancestors, and asks at every run.
  Ref<IOCLAny> instance = NewOCLValue(Class ? Class->GetImplementingClass() : nullptr, Class, true);
  Ref<IRTTIClass> type = instance->GetInstanceType();
  // The instance is seen through the type it reports, not through Class; without a type null is
  // pushed.
  vm.Push(type ? QueryValue(instance, type->GetGUID()) : Ref<IOCLAny>());
}

void T_ASTYPE::Execute(TZudazVM& vm) {
  Ref<IOCLAny> type = vm.Pop();
  if (!type) {
    vm.SetTop(nullptr);
    return;
  }
  // A value that lacks the interface of the type becomes null; the failed conversion does not
  // raise.
  Ref<IRTTIClass> cls = As<IOCLT>(type)->GetclassType();
  vm.SetTop(cls ? QueryValue(vm.Peek(), cls->GetGUID()) : Ref<IOCLAny>());
}

// Null has no object to ask, so it is answered here as not defined.
void T_ISDEFINED::Execute(TZudazVM& vm) {
  const Ref<IOCLAny>& value = vm.Peek();
  if (!value)
    vm.SetTopBoolean(rtti_false);  // the shared false where it leaves
  else
    vm.SetTop(value->oclIsDefined());
}

// ---- Frames ------------------------------------------------------------------------

void T_ENTER::Execute(TZudazVM& vm) {
  // The old frame pointer goes under the new frame, directly above the return address CALL pushed.
  // SetFramePointer must come after this push and before Reserve, because T_EXIT drops back to
  // that mark and expects the saved pointer there.
  vm.PushInt(vm.FramePointer());
  vm.SetFramePointer(vm.Top());
  if (ProgramFrame) vm.SetProgramFrame(vm.Top());
  vm.Reserve(Size);
}

void T_EXIT::Execute(TZudazVM& vm) {
  // The result comes off first because everything under it goes: locals, saved frame pointer,
  // return address, then Self and parameters. With the frame pointer at 11 and Top() at 14 after
  // this, 3 entries are dropped and the saved pointer is next. Another order would read a local as
  // an address.
  TZudazSlot result = vm.TakeTop();
  vm.Drop(vm.Top() - vm.FramePointer());
  vm.SetFramePointer(vm.PopInt());
  vm.SetPC(vm.PopInt());
  if (DropCount > 0) vm.Drop(DropCount);
  vm.PushSlot(std::move(result));
}

void T_RETURN::ExecuteDropping(TZudazVM& vm) {
  TZudazSlot result = vm.TakeTop();
  // A body has no ENTER, so the return address lies directly under the result and the frame
  // pointer is left alone.
  vm.SetPC(vm.PopInt());
  if (DropCount > 0) vm.Drop(DropCount);
  vm.PushSlot(std::move(result));
}

// ---- Web-service methods -------------------------------------------------------------

T_EXTERNAL_METHOD::T_EXTERNAL_METHOD(const Ref<IRTTIMethod>& method, int32_t paramCount,
                                     const Ref<IRTTIPragma>& pragma)
    : Method(method), ParamCount(paramCount), Pragma(pragma) {}

std::string T_EXTERNAL_METHOD::Text() const {
  std::string arguments;
  if (Ref<IRTTIElementList> pragmas = Pragma ? Pragma->GetPragmas() : nullptr)
    pragmas->GetSourceText(txZudaz, false, arguments, ", ", 0);
  return "EXTERNAL_METHOD " + (Method ? Method->GetName() : std::string()) + " [" +
         (Pragma ? Pragma->GetDirective() : std::string()) + " " + arguments + "]";
}

Ref<IOCLAny> T_EXTERNAL_METHOD::Call(TZudazVM& vm) {
  // No frame is made, so the return address is still on top at depth 0, with the parameters under
  // it and the receiver under them. For two parameters the client is at depth 3.
  Ref<IOCLWebServiceClient> client = As<IOCLWebServiceClient>(vm.PeekAt(ParamCount + 1));
  if (!client) throw EOCLException("no web-service client to call " + Method->GetName());
  Ref<IRTTIElementList> pragmas = Pragma->GetPragmas();
  Ref<IRTTILiteral> url = pragmas ? As<IRTTILiteral>(pragmas->Get(1)) : nullptr;
  if (!url) throw EOCLException("webservice pragma of " + Method->GetName() + " without an address");

  // A class made for this one call, with a property per parameter, so the tuple can carry the
  // arguments by name.
  Ref<IRTTIClass> tupleClass(new TRTTIClass("Tuple"));
  Ref<IRTTIElementList> params = Method->GetParams();
  for (int32_t j = 0; j < params->Count(); ++j) {
    Ref<IRTTIProperty> param = As<IRTTIProperty>(params->Get(j));
    tupleClass->AddMember(Ref<IRTTIElement>(new TRTTIProperty(param->GetName(), param->GetPropertyType())));
  }
  // Has to follow the last AddMember and come before the tuple is made from the class.
  tupleClass->NumberProperties();
  Ref<IOCLTuple> tuple = As<IOCLTuple>(NewOCLValue(OCLValueClasses().tuple, tupleClass, true));
  // The first parameter lies deepest: with ParamCount 2, j = 0 reads depth 2 and j = 1 reads depth
  // 1. Depth 0 is the return address, which the bound j < ParamCount keeps out.
  for (int32_t j = 0; j < params->Count() && j < ParamCount; ++j)
    tuple->SetPropertyByName(params->Get(j)->GetName(), vm.PeekAt(ParamCount - j));
  Ref<IOCLAny> result = client->HttpGETMessage(url->GetValueText(), tuple, Method->GetResultType());
  // The members name the parameters' classes; the class goes with the call.
  tupleClass->Clear();
  return result;
}

void T_EXTERNAL_METHOD::Execute(TZudazVM& vm) {
  Ref<IOCLAny> result;
  if (Pragma && Pragma->GetDirective() == "webservice") {
    try {
      result = Call(vm);
    } catch (const Exception& e) {
      result = Undefined(Method->GetResultType(), "External method exception: " + e.Message());
    } catch (const std::exception& e) {
      result = Undefined(Method->GetResultType(), "External method exception: " + std::string(e.what()));
    }
  }
  // Does the work of the missing LEAVE: the return address comes off first, then the parameters,
  // and the result replaces the receiver.
  vm.SetPC(vm.PopInt());
  vm.Drop(ParamCount);
  vm.SetTop(result);
}

// ---- Iterators -----------------------------------------------------------------------

Ref<IOCLCollection> T_SelectLike::NewResult() const { return NewCollection(ImplementingClass, SourceClass); }

void T_SelectLike::Finish(TZudazVM& vm, const Ref<IOCLCollection>& result) const {
  // Overwrites the source collection, which the iterator left on the stack until now. Without a
  // SourceClass the result is null.
  vm.SetTop(QueryValue(result, SourceClass ? SourceClass->GetGUID() : TGUID()));
}

void T_SelectLike::Filter(TZudazVM& vm, bool (*keep)(TZudazVM& vm)) const {
  Ref<IOCLCollection> source = As<IOCLCollection>(vm.Peek());
  if (!source) return vm.SetTop(nullptr);
  Ref<IOCLCollection> result = NewResult();
  // With skipNull, elements that do not provide ElementId are passed over and their body does not
  // run.
  const TElementBinder binder(IteratorOffset, ElementId, true);
  ForEachElement(source, [&](const Ref<IOCLAny>& element) {
    Ref<IOCLAny> item;  // held: the body may change the source
    if (!binder.Bind(vm, element, &item)) return true;
    vm.RunAt(BodyAddress);
    // keep also takes the body's value off the stack, so it must be called once for each RunAt;
    // otherwise the source would no longer be on top for Finish.
    if (keep(vm)) result->Add(item);
    return true;
  });
  Finish(vm, result);
}

void T_SELECT::Execute(TZudazVM& vm) { Filter(vm, IsTrue); }

void T_REJECT::Execute(TZudazVM& vm) { Filter(vm, IsFalse); }

void T_EXISTS::Execute(TZudazVM& vm) {
  Ref<IOCLCollection> source = As<IOCLCollection>(vm.Peek());
  if (!source) return vm.SetTop(nullptr);
  // An empty source, or one whose elements are all skipped, answers false; forAll answers true in
  // the same case.
  bool found = false;
  const TElementBinder binder(IteratorOffset, ElementId, true);
  ForEachElement(source, [&](const Ref<IOCLAny>& element) {
    if (!binder.Bind(vm, element)) return true;
    vm.RunAt(BodyAddress);
    found = IsTrue(vm);
    return !found;
  });
  vm.SetTopBoolean(found ? rtti_true : rtti_false);
}

void T_FORALL::Execute(TZudazVM& vm) {
  Ref<IOCLCollection> source = As<IOCLCollection>(vm.Peek());
  if (!source) return vm.SetTop(nullptr);
  bool all = true;
  const TElementBinder binder(IteratorOffset, ElementId, true);
  ForEachElement(source, [&](const Ref<IOCLAny>& element) {
    if (!binder.Bind(vm, element)) return true;
    vm.RunAt(BodyAddress);
    // Asks for "not false" rather than "true", so a null body value does not stop the loop.
    all = !IsFalse(vm);
    return all;
  });
  vm.SetTopBoolean(all ? rtti_true : rtti_false);
}

void T_COLLECT::Execute(TZudazVM& vm) {
  Ref<IOCLCollection> source = As<IOCLCollection>(vm.Peek());
  if (!source) return vm.SetTop(nullptr);
  Ref<IOCLCollection> result = NewCollection(ImplementingClass, ResultClass);
  // No element is skipped here: one that lacks the view is bound as null and its body still runs,
  // so the result gets one entry per element.
  const TElementBinder binder(IteratorOffset, ElementId, false);
  ForEachElement(source, [&](const Ref<IOCLAny>& element) {
    binder.Bind(vm, element);
    result->Add(vm.CallAt(BodyAddress));
    return true;
  });
  vm.SetTop(QueryValue(result, ResultClass ? ResultClass->GetGUID() : TGUID()));
}

void T_ITERATE::Execute(TZudazVM& vm) {
  Ref<IOCLCollection> source = As<IOCLCollection>(vm.Peek());
  if (!source) return vm.SetTop(nullptr);
  const TElementBinder binder(IteratorOffset, ElementId, false);
  ForEachElement(source, [&](const Ref<IOCLAny>& element) {
    binder.Bind(vm, element);
    vm.RunAt(BodyAddress);
    // The body's value becomes the accumulator the next body reads. The local must hold the
    // initial value before this instruction runs; an empty source returns it unchanged.
    vm.PopToLocal(AccumulatorOffset);
    return true;
  });
  // The source is dropped only now, then the accumulator takes its place, so the depth is
  // unchanged.
  vm.Drop(1);
  vm.PushLocal(AccumulatorOffset);
}

void T_SORTEDBY::Execute(TZudazVM& vm) {
  Ref<IOCLCollection> source = As<IOCLCollection>(vm.Peek());
  if (!source) return vm.SetTop(nullptr);
  Ref<IOCLCollection> result = NewResult();
  // The elements are copied as they are, with no view or skipping, and the sorting is done on the
  // copy, so the source keeps its order.
  ForEachElement(source, [&](const Ref<IOCLAny>& element) {
    result->Add(element);
    return true;
  });
  if (result->GetCount() > 0) Sort(vm, result, 0, result->GetCount() - 1);
  Finish(vm, result);
}

TZudazSlot T_SORTEDBY::Key(TZudazVM& vm, const Ref<IOCLCollection>& items, int32_t index) const {
  Ref<IOCLAny> item = items->GetItems(index);
  int64_t integer = 0;
  long double real = 0;
  // Fills the same local at every call, so nothing may rely on it between two keys; this is why
  // Sort keeps the keys as slots and not the local.
  if (TZudazVM::PlainInteger(item.get(), integer))
    vm.StoreLocalInteger(IteratorOffset, integer);
  else if (TZudazVM::PlainReal(item.get(), real))
    vm.StoreLocalReal(IteratorOffset, real);
  else
    vm.StoreLocal(IteratorOffset, item);
  vm.RunAt(BodyAddress);
  // Takes the key off the stack, so a sort of any length leaves the source on top.
  return vm.TakeTop();
}

namespace {
// The number of a key that is an Integer or Real of the runtime's own classes.
bool NumberOf(const TZudazSlot& key, long double& number) {
  switch (key.Raw.Kind) {
    case TZudazEntryKind::Integer:
      number = static_cast<long double>(key.Raw.Integer);
      return true;
    case TZudazEntryKind::Real:
      number = key.Raw.Real;
      return true;
    case TZudazEntryKind::Boolean:
      // A Boolean key is no number; Less then compares it boxed.
      return false;
    case TZudazEntryKind::Value:
      break;
  }
  int64_t integer = 0;
  if (TZudazVM::PlainInteger(key.Value.get(), integer)) {
    number = static_cast<long double>(integer);
    return true;
  }
  return TZudazVM::PlainReal(key.Value.get(), number);
}

// A missing key orders before nothing and nothing orders before it. Two
// numbers compare as the Real's _LessThan compares them; other keys are
// asked, boxed.
bool Less(TZudazSlot& a, TZudazSlot& b) {
  long double x = 0, y = 0;
  // Mixed numbers compare too: Integer 2 comes before Real 2.5. If only one key is a number, both
  // go to _LessThan.
  if (NumberOf(a, x) && NumberOf(b, y)) return x < y;
  const Ref<IOCLAny>& left = TZudazVM::Boxed(a);
  const Ref<IOCLAny>& right = TZudazVM::Boxed(b);
  return left && right && left->_LessThan(right);
}
}  // namespace

void T_SORTEDBY::Sort(TZudazVM& vm, const Ref<IOCLCollection>& items, int32_t low, int32_t high) const {
  while (low < high) {
    // The key of the middle element is kept by value because the element may be moved by the
    // swaps. For keys 3, 1, 2 the pivot is 1: 3 and 1 change places, giving 1, 3, 2 with i = 1 and
    // j = 0. The loop goes on with low = 1, pivot 3, and a second swap gives 1, 2, 3.
    TZudazSlot pivot = Key(vm, items, (low + high) / 2);
    int32_t i = low;
    int32_t j = high;
    do {
      // The bounds are needed because keys are computed anew each time: a body whose value
      // changes, or an inconsistent _LessThan, could otherwise carry i or j out of the range.
      while (i < high) {
        TZudazSlot key = Key(vm, items, i);
        if (!Less(key, pivot)) break;
        ++i;
      }
      while (j > low) {
        TZudazSlot key = Key(vm, items, j);
        if (!Less(pivot, key)) break;
        --j;
      }
      // Equality counts as well: with i == j the element is swapped with itself, but both indexes
      // move past each other and the outer loop ends.
      if (i <= j) {
        Ref<IOCLAny> swap = items->GetItems(i);
        items->SetItems(i, items->GetItems(j));
        items->SetItems(j, swap);
        ++i;
        --j;
      }
    } while (i <= j);
    // Only the left part recurses; the right part is the next turn of the while loop.
    if (low < j) Sort(vm, items, low, j);
    low = i;
  }
}

// ---- Arithmetic ----------------------------------------------------------------------

bool T_ARITHMETIC::OperationOf(const Ref<IRTTIClass>& receiverClass, int32_t slot, TZudazArithmetic& operation) {
  // The interface found is the one that declares the slot. A comparison slot declared by IOCLReal
  // therefore matches the Real table even when the receiver's class is a descendant.
  const TRTTIInterfaceInfo* info = slot > 0 ? SlotInterfaceOf(receiverClass, slot) : nullptr;
  const TRTTIMethodInfo* record = info ? info->SlotRecord(slot) : nullptr;
  if (!record) return false;
  struct TRow {
    std::string_view name;
    TZudazArithmetic operation;
  };
  static constexpr TRow kInteger[] = {
      {"_ADD_", TZudazArithmetic::Add}, {"_SUBTRACT_", TZudazArithmetic::Subtract},
      {"_MULTIPLY_", TZudazArithmetic::Multiply}, {"_DIV_", TZudazArithmetic::Div},
      {"_MOD_", TZudazArithmetic::Mod}};
  static constexpr TRow kReal[] = {
      {"_ADD_", TZudazArithmetic::RealAdd},         {"_SUBTRACT_", TZudazArithmetic::RealSubtract},
      {"_MULTIPLY_", TZudazArithmetic::RealMultiply}, {"_DIVIDE_", TZudazArithmetic::RealDivide},
      {"_EQ_", TZudazArithmetic::Equal},             {"_NE_", TZudazArithmetic::NotEqual},
      {"_LT_", TZudazArithmetic::Less},              {"_LE_", TZudazArithmetic::LessEqual},
      {"_GT_", TZudazArithmetic::Greater},           {"_GE_", TZudazArithmetic::GreaterEqual}};
  // Writes operation only on a match, so the caller's variable is untouched when the answer is
  // false.
  auto find = [&](const auto& rows) {
    for (const TRow& row : rows) {
      if (row.name == record->name) {
        operation = row.operation;
        return true;
      }
    }
    return false;
  };
  static constexpr TRow kBoolean[] = {
      {"_AND_", TZudazArithmetic::And},   {"_OR_", TZudazArithmetic::Or},
      {"_XOR_", TZudazArithmetic::Xor},   {"implies", TZudazArithmetic::Implies},
      {"_EQ_", TZudazArithmetic::BooleanEqual}, {"_NE_", TZudazArithmetic::BooleanNotEqual},
      {"_NOT_", TZudazArithmetic::Not}};
  // The interface picks the table because the names repeat: _ADD_ is Add for Integer but RealAdd
  // for Real, and _EQ_ is Equal for Real but BooleanEqual for Boolean.
  if (info->guid == IOCLInteger::IID) return find(kInteger);
  if (info->guid == IOCLReal::IID) return find(kReal);
  if (info->guid == IOCLBoolean::IID) return find(kBoolean);
  return false;
}

namespace {
// The Real operation of finite x and y; false where the runtime's result is
// not a finite number (it raises, or the caller leaves it to the runtime).
bool RealResult(TZudazArithmetic operation, long double x, long double y, long double& result) {
  switch (operation) {
    case TZudazArithmetic::RealAdd:
      result = x + y;
      break;
    case TZudazArithmetic::RealSubtract:
      result = x - y;
      break;
    case TZudazArithmetic::RealMultiply:
      result = x * y;
      break;
    case TZudazArithmetic::RealDivide:
      // Left to the slot call, which decides what a zero divisor gives.
      if (y == 0) return false;
      result = x / y;
      break;
    default:
      return false;
  }
  // Finite operands can still overflow to infinity, and that case too is left to the slot call.
  return std::isfinite(result);
}

// The three-valued operations as TOCLBoolean answers them.
TRTTIExtendedBoolean BooleanResult(TZudazArithmetic operation, TRTTIExtendedBoolean a, TRTTIExtendedBoolean b) {
  const auto of = [](bool v) { return v ? rtti_true : rtti_false; };
  switch (operation) {
    case TZudazArithmetic::And:
      // A false on either side settles it, even beside an unknown; true and unknown stay unknown.
      if (a == rtti_false || b == rtti_false) return rtti_false;
      return a == rtti_true && b == rtti_true ? rtti_true : rtti_unknown;
    case TZudazArithmetic::Or:
      if (a == rtti_true || b == rtti_true) return rtti_true;
      return a == rtti_false && b == rtti_false ? rtti_false : rtti_unknown;
    case TZudazArithmetic::Xor:
      return a == rtti_unknown || b == rtti_unknown ? rtti_unknown : of(a != b);
    case TZudazArithmetic::Implies:
      if (a == rtti_false || b == rtti_true) return rtti_true;
      // A true premise passes on the conclusion, unknown included. An unknown premise with a false
      // or unknown conclusion is unknown.
      return a == rtti_true ? b : rtti_unknown;
    case TZudazArithmetic::BooleanEqual:
      // Compares the three states as plain values: unknown equals unknown is true, not unknown.
      return of(a == b);
    case TZudazArithmetic::BooleanNotEqual:
      return of(a != b);
    default:  // Not
      return a == rtti_unknown ? rtti_unknown : of(a != rtti_true);
  }
}

}  // namespace

void T_ARITHMETIC::ExecuteAny(TZudazVM& vm) {
  // The tests rely on the order of TZudazArithmetic: Integer operations up to Mod, then the Real
  // ones and comparisons, then Boolean from And on. Not is tested first because it lies in the
  // Boolean range but has one operand.
  if (Operation == TZudazArithmetic::Not) {
    TRTTIExtendedBoolean a = rtti_unknown;
    if (vm.BooleanAt(0, a)) return vm.SetTopBoolean(BooleanResult(Operation, a, a));
  } else if (Operation >= TZudazArithmetic::And) {
    TRTTIExtendedBoolean a = rtti_unknown, b = rtti_unknown;
    if (vm.BooleanAt(1, a) && vm.BooleanAt(0, b)) {
      // Dropped only once both operands are read and a result is certain. The slot call at the end
      // needs the receiver and argument still in place.
      vm.Drop(1);
      return vm.SetTopBoolean(BooleanResult(Operation, a, b));
    }
  } else if (Operation <= TZudazArithmetic::Mod) {
    int64_t a = 0, b = 0, result = 0;
    // The left operand is at depth 1, the right one at 0. For 7 _DIV_ 0 IntegerResult answers
    // false, nothing has been dropped, and the slot call meets the zero divisor.
    if (vm.IntegerAt(1, a) && vm.IntegerAt(0, b) && IntegerResult(Operation, a, b, result)) {
      vm.Drop(1);
      vm.SetTopInteger(result);
      return;
    }
  } else {
    long double x = 0, y = 0;
    if (vm.RealAt(1, x) && vm.RealAt(0, y)) {
      // Comparisons skip the finite test below, as their result is a Boolean and cannot overflow.
      if (Operation >= TZudazArithmetic::Equal) {
        vm.Drop(1);
        vm.SetTopBoolean(Compare(Operation, x, y) ? rtti_true : rtti_false);
        return;
      }
      long double result = 0;
      if (std::isfinite(x) && std::isfinite(y) && RealResult(Operation, x, y, result)) {
        vm.Drop(1);
        vm.SetTopReal(result);
        return;
      }
    }
  }
  // Reached with the stack as it was on entry, whichever test failed above.
  Call->Execute(vm);
}
