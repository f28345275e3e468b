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
// The stack is one index space over two slot arrays: entry i has a value
// slot and an integer slot, and each entry is used as one or the other.
// Value slots above Top always hold null.
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/ebobject.h"
#include "zudaz/runtime/zudazvm.h"

class TZudazVM;

class TZudazInstruction {
 public:
  virtual ~TZudazInstruction() = default;
  // The listing text ("ENTER 1").
  virtual std::string Text() const = 0;
  virtual void Execute(TZudazVM& vm) = 0;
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
  Ref<IOCLAny> Execute(const Ref<IOCLAny>& context, const Ref<IOCLAny>& results) override;
  // Also after a failed generation, the listing goes to the diagnostic log.
  void Compile(const Ref<IRTTIGlobals>& globals, TZudazDebugList* debugList) override;
  Ref<IOCLAny> Pop() override;
  void Push(const Ref<IOCLAny>& value) override;

  // ---- Stack primitives ---------------------------------------------------
  void PushInt(int32_t value);
  int32_t PopInt() {
    assert(top_ >= 0);
    return intStack_[static_cast<size_t>(top_--)];
  }
  const Ref<IOCLAny>& Peek() const { return PeekAt(0); }
  const Ref<IOCLAny>& PeekAt(int32_t k) const {
    assert(top_ - k >= 0);
    return valueStack_[static_cast<size_t>(top_ - k)];
  }
  void SetTop(const Ref<IOCLAny>& value) {
    assert(top_ >= 0);
    valueStack_[static_cast<size_t>(top_)] = value;
  }
  void Drop(int32_t n);
  void Reserve(int32_t n);
  const Ref<IOCLAny>& LoadLocal(int32_t offset) const { return valueStack_[Index(offset)]; }
  // A local of the frame the main program opened; raises before it opened one.
  const Ref<IOCLAny>& LoadProgramLocal(int32_t offset) const;
  void SetProgramFrame(int32_t framePointer) { programFrame_ = framePointer; }
  void StoreLocal(int32_t offset, const Ref<IOCLAny>& value) { valueStack_[Index(offset)] = value; }
  // The n + 1 values from Top - n up to Top, in stack order.
  const Ref<IOCLAny>* Entries(int32_t n) const {
    assert(top_ - n >= 0);
    return &valueStack_[static_cast<size_t>(top_ - n)];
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
  size_t Index(int32_t offset) const {
    assert(framePointer_ + offset >= 0 && framePointer_ + offset <= top_);
    return static_cast<size_t>(framePointer_ + offset);
  }
  // Makes room for entries up to newTop, or raises "stack overflow".
  void Grow(int32_t newTop);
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
  std::vector<Ref<IOCLAny>> valueStack_;
  Ref<IOCLAny> results_;
  int32_t callDepth_ = 0;
  uint64_t steps_ = 0;
};

Ref<IZudazVM> NewZudazVM();
