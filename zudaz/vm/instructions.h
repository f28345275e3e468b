#pragma once
// The instruction set of the ZUDAZ virtual machine: one class per kind,
// named T_ plus its mnemonic. Operands are fixed when an instruction is
// made, but for the jump targets and sizes the code generator patches
// afterwards (T_BRFL, T_BRUN, T_ENTER, T_CALL).
//
// Stack effects, in the notation "below -> after" (top on the right):
//   LDL k: -> local k          STL k: v ->             xCONST: -> value
//   LDG k: -> local k of the main program's frame (its lets, from a method)
//   NATIVE_METHOD: receiver, n arguments -> result
//   PROPERTY_GET: object -> value     PROPERTY_SET: object, value -> object
//   CONSTRUCTOR, FACTORY: -> instance  ADD_ELEMENT: collection, v -> collection
//   iterators: collection -> result    ASTYPE: value, type -> value
//   CALL: receiver, arguments -> result (through ENTER ... LEAVE)
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "zudaz/runtime/oclintf.h"
#include "zudaz/vm/vm.h"

// The registry's implementing class of cls or of its nearest ancestor that
// has one, and that class; null (rc untouched) when the chain has none.
Ref<IRTTIClass> NearestImplementedClass(const Ref<IRTTIClass>& cls, const TRTTIRuntimeClass*& rc);

// value when it provides iid, else null (null for the null GUID too).
Ref<IOCLAny> QueryValue(const Ref<IRTTIClassInstance>& value, const TGUID& iid);

class T_LDL final : public TZudazInstruction {
 public:
  explicit T_LDL(int32_t offset) : TZudazInstruction(TZudazOpcode::LoadLocal), Offset(offset) {}
  std::string Text() const override { return "LDL " + std::to_string(Offset); }
  void Execute(TZudazVM& vm) override { vm.PushLocal(Offset); }
  int32_t Offset;
};

class T_LDG final : public TZudazInstruction {
 public:
  explicit T_LDG(int32_t offset) : Offset(offset) {}
  std::string Text() const override { return "LDG " + std::to_string(Offset); }
  void Execute(TZudazVM& vm) override { vm.Push(vm.LoadProgramLocal(Offset)); }
  int32_t Offset;
};

class T_STL final : public TZudazInstruction {
 public:
  explicit T_STL(int32_t offset) : TZudazInstruction(TZudazOpcode::StoreLocal), Offset(offset) {}
  std::string Text() const override { return "STL " + std::to_string(Offset); }
  void Execute(TZudazVM& vm) override { vm.PopToLocal(Offset); }
  int32_t Offset;
};

// The literals push their number unboxed; the counted value, made once
// with the instruction, is what leaves the machine.
class T_ICONST final : public TZudazInstruction {
 public:
  explicit T_ICONST(int64_t value);
  std::string Text() const override { return "ICONST " + std::to_string(Value); }
  void Execute(TZudazVM& vm) override { vm.PushInteger(Value, Box.get()); }
  int64_t Value;
  Ref<IOCLAny> Box;
};

class T_RCONST final : public TZudazInstruction {
 public:
  explicit T_RCONST(long double value);
  // General format, 15 significant digits.
  std::string Text() const override;
  void Execute(TZudazVM& vm) override { vm.PushReal(Value, Box.get()); }
  long double Value;
  Ref<IOCLAny> Box;
};

class T_BCONST final : public TZudazInstruction {
 public:
  explicit T_BCONST(TRTTIExtendedBoolean value) : Value(value) {}
  std::string Text() const override;
  // The shared Boolean: no new value.
  void Execute(TZudazVM& vm) override;
  TRTTIExtendedBoolean Value;
};

class T_SCONST final : public TZudazInstruction {
 public:
  explicit T_SCONST(std::string text);
  std::string Text() const override { return "SCONST " + Value; }
  void Execute(TZudazVM& vm) override { vm.Push(Box); }
  std::string Value;
  Ref<IOCLAny> Box;  // made once
};

class T_CCONST final : public TZudazInstruction {
 public:
  explicit T_CCONST(const Ref<IRTTIClass>& cls);
  std::string Text() const override;
  void Execute(TZudazVM& vm) override { vm.Push(Box); }
  Ref<IRTTIClass> Class;
  Ref<IOCLAny> Box;  // made once
};

class T_NULL final : public TZudazInstruction {
 public:
  std::string Text() const override { return "NULL"; }
  void Execute(TZudazVM& vm) override { vm.Push(nullptr); }
};

// The interface whose own slots hold slot, found up the interfaces of cls
// and its ancestors; null when no class there has method information.
const TRTTIInterfaceInfo* SlotInterfaceOf(const Ref<IRTTIClass>& cls, int32_t slot);

// A call by interface slot. A null receiver or a slot of 0 gives null; an
// undefined receiver gives an undefined result unless CallOnUndefined. With
// the receiver's static class known, a receiver lacking the interface of
// that slot gives an undefined result instead of another class's method.
class T_NATIVE_METHOD final : public TZudazInstruction {
 public:
  T_NATIVE_METHOD(bool callOnUndefined, std::string methodName, int32_t argCount, const Ref<IRTTIClass>& resultClass,
                  int32_t slot, const Ref<IRTTIClass>& receiverClass = nullptr)
      : CallOnUndefined(callOnUndefined),
        MethodName(std::move(methodName)),
        ArgCount(argCount),
        ResultClass(resultClass),
        Slot(slot),
        SlotInterface(SlotInterfaceOf(receiverClass, slot)) {}
  std::string Text() const override {
    return "NATIVE_METHOD " + MethodName + " " + std::to_string(Slot) + " " + std::to_string(ArgCount);
  }
  void Execute(TZudazVM& vm) override;
  bool CallOnUndefined;
  std::string MethodName;
  int32_t ArgCount;
  Ref<IRTTIClass> ResultClass;
  int32_t Slot;
  const TRTTIInterfaceInfo* SlotInterface;
};

// The arithmetic and comparisons of Integer and Real, and the Boolean
// operations, that run without a call: the operands are read where all are
// defined values of the runtime's own Integer, Real or Boolean classes
// (unboxed or not) and the result is left unboxed. Any other case (a zero
// divisor, an overflow, a descendant class, an undefined value) is the slot
// call it stands for, with its results and errors. The listing shows that
// call.
enum class TZudazArithmetic : uint8_t {
  Add, Subtract, Multiply, Div, Mod,  // Integer
  RealAdd, RealSubtract, RealMultiply, RealDivide,
  Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual,  // as Reals
  And, Or, Xor, Implies, BooleanEqual, BooleanNotEqual, Not  // three-valued
};

class T_ARITHMETIC final : public TZudazInstruction {
 public:
  T_ARITHMETIC(TZudazArithmetic operation, std::unique_ptr<T_NATIVE_METHOD> call)
      : TZudazInstruction(TZudazOpcode::Arithmetic), Operation(operation), Call(std::move(call)) {}
  // The operation the slot call of (receiverClass, slot) stands for; false
  // when it is none of them.
  static bool OperationOf(const Ref<IRTTIClass>& receiverClass, int32_t slot, TZudazArithmetic& operation);
  // The arguments after the receiver: 0 for Not, else 1.
  static int32_t ArgumentsOf(TZudazArithmetic operation) { return operation == TZudazArithmetic::Not ? 0 : 1; }
  std::string Text() const override { return Call->Text(); }
  void Execute(TZudazVM& vm) override {
    if (!ExecuteOnIntegers(vm)) ExecuteAny(vm);
  }
  // The case of two unboxed Integers, in place; false, with the stack
  // untouched, for any other (and where the runtime raises).
  bool ExecuteOnIntegers(TZudazVM& vm) const {
    int64_t a = 0, b = 0, result = 0;
    if (Operation > TZudazArithmetic::GreaterEqual || !vm.TopIntegers(a, b)) return false;
    if (Operation >= TZudazArithmetic::Equal) {
      // A 64-bit integer is exact as a Real: its comparison is the Real one.
      static_assert(std::numeric_limits<long double>::digits >= 64);
      vm.ReplaceUnboxedPair(Compare(Operation, a, b) ? rtti_true : rtti_false);
      return true;
    }
    if (!IntegerResult(Operation, a, b, result)) return false;
    vm.ReplaceUnboxedPair(result);
    return true;
  }
  void ExecuteAny(TZudazVM& vm);
  // The Integer operation of a and b as the runtime computes it; false for
  // a Real operation and where the runtime raises (a zero divisor).
  static bool IntegerResult(TZudazArithmetic operation, int64_t a, int64_t b, int64_t& result) {
    const uint64_t x = static_cast<uint64_t>(a);
    const uint64_t y = static_cast<uint64_t>(b);
    switch (operation) {
      case TZudazArithmetic::Add:
        result = static_cast<int64_t>(x + y);
        return true;
      case TZudazArithmetic::Subtract:
        result = static_cast<int64_t>(x - y);
        return true;
      case TZudazArithmetic::Multiply:
        result = static_cast<int64_t>(x * y);
        return true;
      case TZudazArithmetic::Div:
        if (b == 0) return false;
        result = b == -1 ? static_cast<int64_t>(0 - x) : a / b;  // the lowest value wraps to itself
        return true;
      case TZudazArithmetic::Mod:
        if (b == 0) return false;
        result = b == -1 ? 0 : a % b;
        return true;
      default:
        return false;
    }
  }
  // The comparisons, Equal to GreaterEqual.
  template <class T>
  static bool Compare(TZudazArithmetic operation, T x, T y) {
    switch (operation) {
      case TZudazArithmetic::Equal:
        return x == y;
      case TZudazArithmetic::NotEqual:
        return x != y;
      case TZudazArithmetic::Less:
        return x < y;
      case TZudazArithmetic::LessEqual:
        return x <= y;
      case TZudazArithmetic::Greater:
        return x > y;
      default:
        return x >= y;
    }
  }
  TZudazArithmetic Operation;
  std::unique_ptr<T_NATIVE_METHOD> Call;
};

class T_PROPERTY_GET final : public TZudazInstruction {
 public:
  T_PROPERTY_GET(int32_t index, const TGUID& interfaceId) : Index(index), InterfaceId(interfaceId) {}
  // The interface's type name, "<unknown>" when no registered class has it.
  std::string Text() const override;
  void Execute(TZudazVM& vm) override;
  int32_t Index;
  TGUID InterfaceId;
};

class T_PROPERTY_SET final : public TZudazInstruction {
 public:
  explicit T_PROPERTY_SET(int32_t index) : Index(index) {}
  std::string Text() const override { return "PROPERTY_SET " + std::to_string(Index); }
  void Execute(TZudazVM& vm) override;
  int32_t Index;
};

// Records the top value on the results object; the stack stays.
class T_LOCALVAR final : public TZudazInstruction {
 public:
  explicit T_LOCALVAR(std::string name) : Name(std::move(name)) {}
  std::string Text() const override { return "LOCALVAR " + Name; }
  void Execute(TZudazVM& vm) override { vm.SetResult(Name, vm.Peek()); }
  std::string Name;
};

// A condition that is not a definite Boolean skips both parts and leaves an
// undefined value.
class T_BRFL final : public TZudazInstruction {
 public:
  T_BRFL(int32_t elseAddress = -1, int32_t endAddress = -1) : ElseAddress(elseAddress), EndAddress(endAddress) {}
  std::string Text() const override {
    return "BRFL " + std::to_string(ElseAddress) + " " + std::to_string(EndAddress);
  }
  void Execute(TZudazVM& vm) override;
  int32_t ElseAddress;
  int32_t EndAddress;
};

class T_BRUN final : public TZudazInstruction {
 public:
  explicit T_BRUN(int32_t target = -1) : Target(target) {}
  std::string Text() const override { return "BRUN " + std::to_string(Target); }
  void Execute(TZudazVM& vm) override { vm.SetPC(Target); }
  int32_t Target;
};

class T_CONSTRUCTOR final : public TZudazInstruction {
 public:
  // Works out the implementing class and the interface from cls: the
  // nearest registered implementation in its chain (the plain value base
  // becomes a tuple but for Any itself; a native-interface value is
  // answered as IOCLAny); without one a tuple, a collection or Any.
  explicit T_CONSTRUCTOR(const Ref<IRTTIClass>& cls);
  std::string Text() const override;
  void Execute(TZudazVM& vm) override;
  const TRTTIRuntimeClass* ImplementingClass = nullptr;
  TGUID InterfaceId;
  Ref<IRTTIClass> Class;
};

class T_ADD_ELEMENT final : public TZudazInstruction {
 public:
  std::string Text() const override { return "ADD_ELEMENT"; }
  void Execute(TZudazVM& vm) override;
};

// ---- Iterators: bodies run through CallAt in the enclosing frame ----------

class T_ITERATE final : public TZudazInstruction {
 public:
  T_ITERATE(int32_t accumulatorOffset, const TGUID& elementId, int32_t iteratorOffset, int32_t bodyAddress)
      : AccumulatorOffset(accumulatorOffset),
        ElementId(elementId),
        IteratorOffset(iteratorOffset),
        BodyAddress(bodyAddress) {}
  std::string Text() const override { return "ITERATE " + std::to_string(BodyAddress); }
  void Execute(TZudazVM& vm) override;
  int32_t AccumulatorOffset;
  TGUID ElementId;
  int32_t IteratorOffset;
  int32_t BodyAddress;
};

// select, reject and sortedBy share their operands.
class T_SelectLike : public TZudazInstruction {
 public:
  T_SelectLike(const Ref<IRTTIClass>& sourceClass, const TGUID& elementId, int32_t iteratorOffset,
               const TRTTIRuntimeClass* implementingClass, int32_t bodyAddress)
      : SourceClass(sourceClass),
        ElementId(elementId),
        IteratorOffset(iteratorOffset),
        ImplementingClass(implementingClass),
        BodyAddress(bodyAddress) {}
  Ref<IRTTIClass> SourceClass;
  TGUID ElementId;
  int32_t IteratorOffset;
  const TRTTIRuntimeClass* ImplementingClass;
  int32_t BodyAddress;

 protected:
  // A new collection of ImplementingClass for SourceClass.
  Ref<IOCLCollection> NewResult() const;
  // The result seen as SourceClass's interface, at the top.
  void Finish(TZudazVM& vm, const Ref<IOCLCollection>& result) const;
  // Keeps the elements providing ElementId whose body keep accepts.
  void Filter(TZudazVM& vm, bool (*keep)(TZudazVM& vm)) const;
};

// Keeps the elements whose body is true (unknown is not).
class T_SELECT final : public T_SelectLike {
 public:
  using T_SelectLike::T_SelectLike;
  std::string Text() const override { return "SELECT " + std::to_string(BodyAddress); }
  void Execute(TZudazVM& vm) override;
};

// Keeps the elements whose body is false as a two-valued Boolean: an
// unknown body raises and ends the run.
class T_REJECT final : public T_SelectLike {
 public:
  using T_SelectLike::T_SelectLike;
  std::string Text() const override { return "REJECT " + std::to_string(BodyAddress); }
  void Execute(TZudazVM& vm) override;
};

// Every element once, sorted by the body's value; keys are computed again
// at every comparison, and equal keys keep no particular order.
class T_SORTEDBY final : public T_SelectLike {
 public:
  using T_SelectLike::T_SelectLike;
  std::string Text() const override { return "SORTEDBY " + std::to_string(BodyAddress); }
  void Execute(TZudazVM& vm) override;

 private:
  void Sort(TZudazVM& vm, const Ref<IOCLCollection>& items, int32_t low, int32_t high) const;
  // The body's value for the element at index, as the machine holds it.
  TZudazSlot Key(TZudazVM& vm, const Ref<IOCLCollection>& items, int32_t index) const;
};

class T_ExistsLike : public TZudazInstruction {
 public:
  T_ExistsLike(const TGUID& elementId, int32_t iteratorOffset, int32_t bodyAddress)
      : ElementId(elementId), IteratorOffset(iteratorOffset), BodyAddress(bodyAddress) {}
  TGUID ElementId;
  int32_t IteratorOffset;
  int32_t BodyAddress;
};

// Stops at the first true body.
class T_EXISTS final : public T_ExistsLike {
 public:
  using T_ExistsLike::T_ExistsLike;
  std::string Text() const override { return "EXISTS " + std::to_string(BodyAddress); }
  void Execute(TZudazVM& vm) override;
};

// Stops at the first false body (two-valued: unknown raises).
class T_FORALL final : public T_ExistsLike {
 public:
  using T_ExistsLike::T_ExistsLike;
  std::string Text() const override { return "FORALL " + std::to_string(BodyAddress); }
  void Execute(TZudazVM& vm) override;
};

class T_COLLECT final : public TZudazInstruction {
 public:
  T_COLLECT(const Ref<IRTTIClass>& sourceClass, const TGUID& elementId, int32_t iteratorOffset,
            const TRTTIRuntimeClass* implementingClass, const Ref<IRTTIClass>& resultClass, int32_t bodyAddress)
      : SourceClass(sourceClass),
        ElementId(elementId),
        IteratorOffset(iteratorOffset),
        ImplementingClass(implementingClass),
        ResultClass(resultClass),
        BodyAddress(bodyAddress) {}
  std::string Text() const override { return "COLLECT " + std::to_string(BodyAddress); }
  void Execute(TZudazVM& vm) override;
  Ref<IRTTIClass> SourceClass;
  TGUID ElementId;
  int32_t IteratorOffset;
  const TRTTIRuntimeClass* ImplementingClass;
  Ref<IRTTIClass> ResultClass;
  int32_t BodyAddress;
};

// ---- Frames ------------------------------------------------------------------

// Saves the frame pointer, makes the new frame and reserves Size entries.
class T_ENTER final : public TZudazInstruction {
 public:
  explicit T_ENTER(int32_t size = 0) : Size(size) {}
  std::string Text() const override { return "ENTER " + std::to_string(Size); }
  void Execute(TZudazVM& vm) override;
  int32_t Size;
  bool ProgramFrame = false;  // the main program's frame, which LDG reads
};

// Leaves a frame: the result replaces Self and the DropCount - 1 parameters.
class T_EXIT final : public TZudazInstruction {
 public:
  explicit T_EXIT(int32_t dropCount) : DropCount(dropCount) {}
  std::string Text() const override { return "LEAVE"; }
  void Execute(TZudazVM& vm) override;
  int32_t DropCount;
};

// Leaves an iterator body, which has no frame of its own.
class T_RETURN final : public TZudazInstruction {
 public:
  explicit T_RETURN(int32_t dropCount) : TZudazInstruction(TZudazOpcode::Return), DropCount(dropCount) {}
  std::string Text() const override { return "RETURN " + std::to_string(DropCount); }
  void Execute(TZudazVM& vm) override {
    if (DropCount == 0) return vm.SetPC(vm.ReturnFromBody());
    ExecuteDropping(vm);
  }
  void ExecuteDropping(TZudazVM& vm);
  int32_t DropCount;
};

class T_CALL final : public TZudazInstruction {
 public:
  explicit T_CALL(int32_t target) : Target(target) {}
  std::string Text() const override { return "CALL " + std::to_string(Target); }
  void Execute(TZudazVM& vm) override {
    vm.PushInt(vm.PC());
    vm.SetPC(Target);
  }
  int32_t Target;
};

class T_FACTORY final : public TZudazInstruction {
 public:
  explicit T_FACTORY(const Ref<IRTTIClass>& cls) : Class(cls) {}
  std::string Text() const override;
  void Execute(TZudazVM& vm) override;
  Ref<IRTTIClass> Class;
};

// The whole body of a pragma method, without a frame: a "webservice"
// pragma calls the receiver's HttpGETMessage with the parameters as a tuple.
class T_EXTERNAL_METHOD final : public TZudazInstruction {
 public:
  T_EXTERNAL_METHOD(const Ref<IRTTIMethod>& method, int32_t paramCount, const Ref<IRTTIPragma>& pragma);
  std::string Text() const override;
  void Execute(TZudazVM& vm) override;
  Ref<IRTTIMethod> Method;
  int32_t ParamCount;
  Ref<IRTTIPragma> Pragma;

 private:
  Ref<IOCLAny> Call(TZudazVM& vm);
};

class T_ASTYPE final : public TZudazInstruction {
 public:
  std::string Text() const override { return "ASTYPE"; }
  void Execute(TZudazVM& vm) override;
};

class T_ISDEFINED final : public TZudazInstruction {
 public:
  std::string Text() const override { return "ISDEFINED"; }
  void Execute(TZudazVM& vm) override;
};
