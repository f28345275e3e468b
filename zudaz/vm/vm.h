#pragma once
// The ZUDAZ virtual machine: a program of instruction objects and the
// stack machine that runs it for one context object. The code generator
// (zudaz/compiler/codegen.h) fills it; this library does not link the
// compiler, so Compile reaches the generator through a hook that the
// compiler's registration installs.
//
//   RegisterZudazCompiler();                        // installs the generator
//   Ref<IZudazVM> vm = NewZudazVM();
//   vm->Compile(symbolTable, nullptr);              // the listing goes to the diagnostic log
//   Ref<IOCLAny> result = vm->Execute(context, resultsTuple);
//
// The stack is one index space over three slot arrays: entry i has a value
// slot, an integer slot and an unboxed slot, and each entry is used as one
// of them. The unboxed slot keeps an Integer, Real or Boolean without a
// counted value; the counted form is made only where the value leaves the
// machine's own instructions (Pop, Peek, LoadLocal, Entries). Value slots
// above Top, and those of unboxed entries, always hold null.
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "framework/core/ebobject.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/zudazvm.h"

class TZudazVM;

enum class TZudazEntryKind : uint8_t { Value, Integer, Real, Boolean };

// An entry's unboxed slot. Box, when set, is a counted value of the same
// number that the program owns (a constant's): boxing it makes nothing.
struct TZudazEntry {
  TZudazEntryKind Kind = TZudazEntryKind::Value;
  IOCLAny* Box = nullptr;
  union {
    int64_t Integer = 0;
    long double Real;
    TRTTIExtendedBoolean Boolean;
  };
};

// One entry taken off the stack with whatever slot it used.
struct TZudazSlot {
  Ref<IOCLAny> Value;
  TZudazEntry Raw;
};

// The kinds of instruction the run loop executes itself, without a
// virtual call: those every iterator body and expression runs. Each is
// the one final class that answers it; every other kind is Other.
enum class TZudazOpcode : uint8_t { Other, LoadLocal, StoreLocal, IntegerConstant, Arithmetic, Return };

class TZudazInstruction {
 public:
  TZudazInstruction() = default;
  virtual ~TZudazInstruction() = default;
  // The listing text ("ENTER 1").
  virtual std::string Text() const = 0;
  virtual void Execute(TZudazVM& vm) = 0;
  TZudazOpcode Opcode() const { return opcode_; }

 protected:
  explicit TZudazInstruction(TZudazOpcode opcode) : opcode_(opcode) {}

 private:
  TZudazOpcode opcode_ = TZudazOpcode::Other;
};

// One ZUDAZ method the program calls.
struct TMethodDetail {
  Ref<IRTTIMethod> Method;
  // Before generation: the latest CALL to the method (-1 for none), the
  // head of the chain of calls through their targets; after: the entry.
  int32_t Address = -1;
  Ref<IRTTIClass> SelfClass;  // the receiver's static class at the first call
  bool Generated = false;
};

// What the code generator keeps between nodes.
struct TZudazGenState {
  TZudazDebugList* DebugList = nullptr;
  int32_t MaxLocals = 0;
  int32_t LocalCount = 0;
  int32_t ScopeCounter = 0;
  std::vector<Ref<IRTTIProperty>> Scope;  // the names visible: Self, parameters, locals
  std::vector<std::unique_ptr<TMethodDetail>> MethodDetails;
  std::vector<TMethodDetail*> PendingMethods;  // called, not generated yet
};

// Fills vm's code from globals' Main package; raises on what it cannot generate.
using TZudazCodeGenHook = void (*)(TZudazVM& vm, const Ref<IRTTIGlobals>& globals);
// Installs the generator (nullptr removes it); answers the one it replaces.
TZudazCodeGenHook SetZudazCodeGenerator(TZudazCodeGenHook generator);

class TZudazVM : public Implements<TebInterfacedObject, IZudazVM> {
 public:
  // Entries the stack may hold; a run that needs more ends with "stack overflow".
  static constexpr int32_t kMaxStackEntries = 1000000;
  // Nested CallAt (iterator bodies inside iterator bodies, through
  // recursive methods) runs on the native stack: bounded apart.
  static constexpr int32_t kMaxCallDepth = 1000;

  TZudazVM();
  ~TZudazVM() override;

  // IZudazVM
  Ref<IOCLAny> CallAt(int32_t address) override;
  // CallAt leaving the result on the stack as it is held (null when the
  // machine is not running).
  void RunAt(int32_t address);
  Ref<IOCLAny> Execute(const Ref<IOCLAny>& context, const Ref<IOCLAny>& results) override;
  // Also after a failed generation, the listing goes to the diagnostic log.
  void Compile(const Ref<IRTTIGlobals>& globals, TZudazDebugList* debugList) override;
  Ref<IOCLAny> Pop() override;
  void Push(const Ref<IOCLAny>& value) override;

  // ---- Stack primitives ---------------------------------------------------
  void PushInt(int32_t value) {
    MakeRoom();
    const size_t i = static_cast<size_t>(++top_);
    intStack_[i] = value;
    raw_[i].Kind = TZudazEntryKind::Value;
  }
  int32_t PopInt() {
    assert(top_ >= 0);
    return intStack_[static_cast<size_t>(top_--)];
  }
  const Ref<IOCLAny>& Peek() const { return PeekAt(0); }
  const Ref<IOCLAny>& PeekAt(int32_t k) const {
    assert(top_ - k >= 0);
    return Boxed(static_cast<size_t>(top_ - k));
  }
  void SetTop(const Ref<IOCLAny>& value) {
    assert(top_ >= 0);
    const size_t i = static_cast<size_t>(top_);
    valueStack_[i] = value;
    raw_[i].Kind = TZudazEntryKind::Value;
  }
  void Drop(int32_t n) {
    assert(n >= 0 && top_ - n >= -1);
    for (int32_t k = 0; k < n; ++k) {
      const size_t i = static_cast<size_t>(top_--);
      valueStack_[i] = nullptr;
      raw_[i].Kind = TZudazEntryKind::Value;
    }
  }
  void Reserve(int32_t n);
  const Ref<IOCLAny>& LoadLocal(int32_t offset) const { return Boxed(Index(offset)); }
  // A local of the frame the main program opened; raises before it opened one.
  const Ref<IOCLAny>& LoadProgramLocal(int32_t offset) const;
  void SetProgramFrame(int32_t framePointer) { programFrame_ = framePointer; }
  void StoreLocal(int32_t offset, const Ref<IOCLAny>& value) {
    const size_t i = Index(offset);
    valueStack_[i] = value;
    raw_[i].Kind = TZudazEntryKind::Value;
  }
  // The n + 1 values from Top - n up to Top, in stack order.
  const Ref<IOCLAny>* Entries(int32_t n) const {
    assert(top_ - n >= 0);
    for (int32_t k = n; k >= 0; --k) Boxed(static_cast<size_t>(top_ - k));
    return &valueStack_[static_cast<size_t>(top_ - n)];
  }

  // ---- Unboxed entries ------------------------------------------------------
  // The entry k below Top as it is held: its unboxed slot, and its value
  // slot when that kind is Value.
  const TZudazEntry& RawAt(int32_t k) const {
    assert(top_ - k >= 0);
    return raw_[static_cast<size_t>(top_ - k)];
  }
  IOCLAny* ValueAt(int32_t k) const {
    assert(top_ - k >= 0);
    return valueStack_[static_cast<size_t>(top_ - k)].get();
  }
  // The Integer k below Top, when it is a defined Integer of the runtime's
  // own class (unboxed or not); false otherwise.
  bool IntegerAt(int32_t k, int64_t& value) const {
    const TZudazEntry& e = RawAt(k);
    if (e.Kind == TZudazEntryKind::Integer) {
      value = e.Integer;
      return true;
    }
    return e.Kind == TZudazEntryKind::Value && PlainInteger(ValueAt(k), value);
  }
  // The same for a Real or Integer, as a Real.
  bool RealAt(int32_t k, long double& value) const {
    const TZudazEntry& e = RawAt(k);
    switch (e.Kind) {
      case TZudazEntryKind::Real:
        value = e.Real;
        return true;
      case TZudazEntryKind::Integer:
        value = static_cast<long double>(e.Integer);
        return true;
      case TZudazEntryKind::Boolean:
        return false;
      case TZudazEntryKind::Value:
        break;
    }
    return PlainNumber(ValueAt(k), value);
  }
  // The same for a Boolean of the runtime's own class.
  bool BooleanAt(int32_t k, TRTTIExtendedBoolean& value) const;
  // value's object when it is a defined value of exactly the C++ class T:
  // a descendant (registered or not) may answer the operations
  // differently. The class is read off the interface itself, and whether
  // it is defined is T's own answer, both without a call.
  template <class T>
  static T* ExactlyOf(IOCLAny* value) {
    if (!value || typeid(*value) != typeid(T)) return nullptr;
    T* object = static_cast<T*>(dynamic_cast<void*>(value));
    return object->T::GetunDefined() ? nullptr : object;
  }
  void PushInteger(int64_t value, IOCLAny* box = nullptr) {
    TZudazEntry& e = PushRaw();
    e.Kind = TZudazEntryKind::Integer;
    e.Box = box;
    e.Integer = value;
  }
  void PushReal(long double value, IOCLAny* box = nullptr) {
    TZudazEntry& e = PushRaw();
    e.Kind = TZudazEntryKind::Real;
    e.Box = box;
    e.Real = value;
  }
  void PushBoolean(TRTTIExtendedBoolean value) {
    TZudazEntry& e = PushRaw();
    e.Kind = TZudazEntryKind::Boolean;
    e.Box = nullptr;
    e.Boolean = value;
  }
  void SetTopInteger(int64_t value) {
    TZudazEntry& e = TopRaw();
    e.Kind = TZudazEntryKind::Integer;
    e.Box = nullptr;
    e.Integer = value;
  }
  void SetTopReal(long double value) {
    TZudazEntry& e = TopRaw();
    e.Kind = TZudazEntryKind::Real;
    e.Box = nullptr;
    e.Real = value;
  }
  void SetTopBoolean(TRTTIExtendedBoolean value) {
    TZudazEntry& e = TopRaw();
    e.Kind = TZudazEntryKind::Boolean;
    e.Box = nullptr;
    e.Boolean = value;
  }
  // The two top entries when both are unboxed Integers (a below b).
  bool TopIntegers(int64_t& a, int64_t& b) const {
    if (top_ < 1) return false;
    const TZudazEntry& below = raw_[static_cast<size_t>(top_ - 1)];
    const TZudazEntry& above = raw_[static_cast<size_t>(top_)];
    if (below.Kind != TZudazEntryKind::Integer || above.Kind != TZudazEntryKind::Integer) return false;
    a = below.Integer;
    b = above.Integer;
    return true;
  }
  // Replaces the two top entries, both unboxed (their value slots are
  // null), with one unboxed Integer or Boolean.
  void ReplaceUnboxedPair(int64_t value) {
    TZudazEntry& e = PopUnboxedPair();
    e.Kind = TZudazEntryKind::Integer;
    e.Integer = value;
  }
  void ReplaceUnboxedPair(TRTTIExtendedBoolean value) {
    TZudazEntry& e = PopUnboxedPair();
    e.Kind = TZudazEntryKind::Boolean;
    e.Boolean = value;
  }
  // An iterator body's return: the return address below the result goes,
  // the result moves down into its place as it is held. Answers the
  // address, which the caller makes the program counter.
  int32_t ReturnFromBody() {
    assert(top_ >= 1);
    const size_t result = static_cast<size_t>(top_--);
    const size_t i = static_cast<size_t>(top_);
    const int32_t address = intStack_[i];
    assert(!valueStack_[i]);
    raw_[i] = raw_[result];
    valueStack_[i] = std::move(valueStack_[result]);
    raw_[result].Kind = TZudazEntryKind::Value;
    return address;
  }
  // value's number when it is a defined value of exactly the runtime's own
  // Integer (Real) class: a descendant may answer the operations differently.
  static bool PlainInteger(IOCLAny* value, int64_t& number) {
    TOCLInteger* integer = ExactlyOf<TOCLInteger>(value);
    if (!integer) return false;
    number = integer->Value();
    return true;
  }
  static bool PlainReal(IOCLAny* value, long double& number);
  // The same for either class, as a Real.
  static bool PlainNumber(IOCLAny* value, long double& number);
  void StoreLocalInteger(int32_t offset, int64_t value) {
    const size_t i = Index(offset);
    valueStack_[i] = nullptr;
    raw_[i].Kind = TZudazEntryKind::Integer;
    raw_[i].Box = nullptr;
    raw_[i].Integer = value;
  }
  void StoreLocalReal(int32_t offset, long double value) {
    const size_t i = Index(offset);
    valueStack_[i] = nullptr;
    raw_[i].Kind = TZudazEntryKind::Real;
    raw_[i].Box = nullptr;
    raw_[i].Real = value;
  }
  // Pushes a copy of a local as it is held (LDL): an unboxed local stays so.
  void PushLocal(int32_t offset) {
    MakeRoom();
    const size_t from = Index(offset);
    const size_t to = static_cast<size_t>(++top_);
    raw_[to] = raw_[from];
    if (raw_[from].Kind == TZudazEntryKind::Value) valueStack_[to] = valueStack_[from];
  }
  // Moves the top entry into a local (STL).
  void PopToLocal(int32_t offset) {
    assert(top_ >= 0);
    const size_t to = Index(offset);
    const size_t from = static_cast<size_t>(top_--);
    if (to == from) return;
    raw_[to] = raw_[from];
    valueStack_[to] = std::move(valueStack_[from]);
    raw_[from].Kind = TZudazEntryKind::Value;
  }
  // Takes the top entry off, as it is held; PushSlot puts one back.
  TZudazSlot TakeTop() {
    assert(top_ >= 0);
    const size_t i = static_cast<size_t>(top_--);
    TZudazSlot slot{std::move(valueStack_[i]), raw_[i]};
    raw_[i].Kind = TZudazEntryKind::Value;
    return slot;
  }
  void PushSlot(TZudazSlot&& slot) {
    MakeRoom();
    const size_t i = static_cast<size_t>(++top_);
    valueStack_[i] = std::move(slot.Value);
    raw_[i] = slot.Raw;
  }
  // slot's counted value, made first when it is unboxed.
  static const Ref<IOCLAny>& Boxed(TZudazSlot& slot);
  // The top entry as a condition, then dropped: its extended Boolean, or
  // false in isBoolean when it is no Boolean.
  TRTTIExtendedBoolean PopCondition(bool& isBoolean) {
    const TZudazEntry& e = RawAt(0);
    if (e.Kind != TZudazEntryKind::Boolean) return PopBoxedCondition(isBoolean);
    const TRTTIExtendedBoolean value = e.Boolean;
    Drop(1);
    isBoolean = true;
    return value;
  }

  int32_t Top() const { return top_; }
  int32_t FramePointer() const { return framePointer_; }
  void SetFramePointer(int32_t value) { framePointer_ = value; }
  int32_t PC() const { return pc_; }
  void SetPC(int32_t value) { pc_ = value; }
  bool Running() const { return running_; }
  // Instructions run since the machine was made.
  uint64_t Steps() const { return steps_; }

  // Records value under name on the results object (nothing without one).
  void SetResult(const std::string& name, const Ref<IOCLAny>& value);

  // ---- Code ---------------------------------------------------------------
  // Appends at CodeCount; answers the instruction, which the VM owns.
  template <class T, class... Args>
  T* Emit(Args&&... args) {
    auto instruction = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = instruction.get();
    Append(std::move(instruction));
    return raw;
  }
  void Append(std::unique_ptr<TZudazInstruction> instruction);
  int32_t CodeCount() const { return static_cast<int32_t>(code_.size()); }
  // Null outside 0 .. CodeCount - 1.
  TZudazInstruction* CodeAt(int32_t address) const;
  // "address: text", one line per instruction.
  std::string Listing() const;

  // ---- Generation ---------------------------------------------------------
  TZudazGenState& Gen() { return gen_; }
  // The next free local (then counted, MaxLocals raised with it).
  int32_t AllocLocal();
  void PushScope(const Ref<IRTTIProperty>& property) { gen_.Scope.push_back(property); }
  // The latest scope entry of exactly that name; null when none.
  Ref<IRTTIProperty> FindLocal(const std::string& name) const;

 private:
  // The value slot of entry i, the counted value made first when the entry is unboxed.
  const Ref<IOCLAny>& Boxed(size_t i) const {
    if (raw_[i].Kind != TZudazEntryKind::Value) MakeBox(i);
    return valueStack_[i];
  }
  void MakeBox(size_t i) const;
  TRTTIExtendedBoolean PopBoxedCondition(bool& isBoolean);
  TZudazEntry& PopUnboxedPair() {
    assert(top_ >= 1 && !valueStack_[static_cast<size_t>(top_)] && !valueStack_[static_cast<size_t>(top_ - 1)]);
    raw_[static_cast<size_t>(top_--)].Kind = TZudazEntryKind::Value;
    TZudazEntry& e = raw_[static_cast<size_t>(top_)];
    e.Box = nullptr;
    return e;
  }
  TZudazEntry& PushRaw() {
    MakeRoom();
    return raw_[static_cast<size_t>(++top_)];
  }
  // The top entry's unboxed slot, its value slot released.
  TZudazEntry& TopRaw() {
    assert(top_ >= 0);
    const size_t i = static_cast<size_t>(top_);
    valueStack_[i] = nullptr;
    return raw_[i];
  }
  size_t Index(int32_t offset) const {
    assert(framePointer_ + offset >= 0 && framePointer_ + offset <= top_);
    return static_cast<size_t>(framePointer_ + offset);
  }
  // Makes room for entries up to newTop, or raises "stack overflow".
  void Grow(int32_t newTop);
  // Room for one more entry.
  void MakeRoom() {
    if (top_ + 1 >= length_) Grow(top_ + 1);
  }
  // Back to where a run started: entries above top released.
  void Unwind(int32_t top, int32_t framePointer);

  std::vector<std::unique_ptr<TZudazInstruction>> code_;
  int32_t framePointer_ = -1;
  int32_t programFrame_ = -1;
  std::vector<int32_t> intStack_;
  TZudazGenState gen_;
  int32_t pc_ = -1;
  bool running_ = false;
  int32_t top_ = -1;
  // Boxing on a read changes how an entry is held, not its value: mutable.
  mutable std::vector<Ref<IOCLAny>> valueStack_;
  mutable std::vector<TZudazEntry> raw_;
  int32_t length_;  // the entries of each of the three arrays
  Ref<IOCLAny> results_;
  int32_t callDepth_ = 0;
  uint64_t steps_ = 0;
};

Ref<IZudazVM> NewZudazVM();
