#include "zudaz/vm/vm.h"

#include <typeinfo>

#include "platform/dialogs.h"
#include "zudaz/runtime/oclany.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/rtticlass.h"
#include "zudaz/vm/instructions.h"

namespace {
TZudazCodeGenHook gCodeGenerator = nullptr;
constexpr size_t kInitialLength = 16;

// Keeps the nesting of CallAt counted whichever way the call ends.
class TCallDepth {
 public:
  explicit TCallDepth(int32_t& depth) : depth_(depth) { ++depth_; }
  ~TCallDepth() { --depth_; }

 private:
  int32_t& depth_;
};

// The steps a run loop counts in a register, added to the machine's count
// before an instruction that may run a loop of its own and whichever way
// the loop ends.
class TStepCount {
 public:
  explicit TStepCount(uint64_t& total) : total_(total) {}
  ~TStepCount() { Flush(); }
  void Count() { ++count_; }
  void Flush() {
    total_ += count_;
    count_ = 0;
  }

 private:
  uint64_t& total_;
  uint64_t count_ = 0;
};
}  // namespace

TZudazCodeGenHook SetZudazCodeGenerator(TZudazCodeGenHook generator) {
  TZudazCodeGenHook previous = gCodeGenerator;
  gCodeGenerator = generator;
  return previous;
}

TZudazVM::TZudazVM()
    : intStack_(kInitialLength),
      valueStack_(kInitialLength),
      raw_(kInitialLength),
      length_(static_cast<int32_t>(kInitialLength)) {
  code_.reserve(kInitialLength);
}

TZudazVM::~TZudazVM() = default;

Ref<IZudazVM> NewZudazVM() { return Ref<IZudazVM>(new TZudazVM); }

// ---- Stack ------------------------------------------------------------------

void TZudazVM::Grow(int32_t newTop) {
  if (newTop >= kMaxStackEntries) throw EOCLException("stack overflow");
  size_t length = valueStack_.size();
  while (static_cast<size_t>(newTop) >= length) length *= 2;
  if (length != valueStack_.size()) {
    valueStack_.resize(length);
    intStack_.resize(length);
    raw_.resize(length);
    length_ = static_cast<int32_t>(length);
  }
}

void TZudazVM::Push(const Ref<IOCLAny>& value) {
  if (top_ + 1 >= length_) {
    // value may be an entry of the stack itself (LDL), which growing moves.
    Ref<IOCLAny> held = value;
    Grow(top_ + 1);
    const size_t i = static_cast<size_t>(++top_);
    valueStack_[i] = std::move(held);
    raw_[i].Kind = TZudazEntryKind::Value;
    return;
  }
  const size_t i = static_cast<size_t>(++top_);
  valueStack_[i] = value;
  raw_[i].Kind = TZudazEntryKind::Value;
}

Ref<IOCLAny> TZudazVM::Pop() {
  assert(top_ >= 0);
  const size_t i = static_cast<size_t>(top_--);
  Boxed(i);
  return std::move(valueStack_[i]);
}

const Ref<IOCLAny>& TZudazVM::LoadProgramLocal(int32_t offset) const {
  const int32_t index = programFrame_ + offset;
  if (programFrame_ < 0 || index < 0 || index > top_)
    throw EOCLException("no program frame holds local " + std::to_string(offset));
  return Boxed(static_cast<size_t>(index));
}

void TZudazVM::Reserve(int32_t n) {
  assert(n >= 0);
  Grow(top_ + n);
  for (int32_t k = 1; k <= n; ++k) raw_[static_cast<size_t>(top_ + k)].Kind = TZudazEntryKind::Value;
  top_ += n;
}

// ---- Unboxed entries ----------------------------------------------------------

namespace {
// The counted value of an unboxed entry.
Ref<IOCLAny> BoxOf(const TZudazEntry& e) {
  if (e.Box) return Ref<IOCLAny>(e.Box);
  switch (e.Kind) {
    case TZudazEntryKind::Integer:
      return TOCLInteger::Create(e.Integer);
    case TZudazEntryKind::Real:
      return TOCLReal::Create(e.Real);
    case TZudazEntryKind::Boolean:
      return TOCLBoolean::FromExtendedBoolean(e.Boolean);
    case TZudazEntryKind::Value:
      break;
  }
  return {};
}
}  // namespace

void TZudazVM::MakeBox(size_t i) const {
  valueStack_[i] = BoxOf(raw_[i]);
  raw_[i].Kind = TZudazEntryKind::Value;
}

const Ref<IOCLAny>& TZudazVM::Boxed(TZudazSlot& slot) {
  if (slot.Raw.Kind != TZudazEntryKind::Value) {
    slot.Value = BoxOf(slot.Raw);
    slot.Raw.Kind = TZudazEntryKind::Value;
  }
  return slot.Value;
}

bool TZudazVM::PlainReal(IOCLAny* value, long double& number) {
  TOCLReal* real = ExactlyOf<TOCLReal>(value);
  if (!real) return false;
  number = real->TOCLReal::GetasExtended();
  return true;
}

bool TZudazVM::PlainNumber(IOCLAny* value, long double& number) {
  TOCLReal* real = ExactlyOf<TOCLReal>(value);
  if (!real) real = ExactlyOf<TOCLInteger>(value);
  if (!real) return false;
  number = real->TOCLReal::GetasExtended();
  return true;
}

bool TZudazVM::BooleanAt(int32_t k, TRTTIExtendedBoolean& value) const {
  const TZudazEntry& e = RawAt(k);
  if (e.Kind == TZudazEntryKind::Boolean) {
    value = e.Boolean;
    return true;
  }
  if (e.Kind != TZudazEntryKind::Value) return false;
  TOCLBooleanValue* boolean = ExactlyOf<TOCLBooleanValue>(ValueAt(k));
  if (!boolean) return false;
  value = boolean->TOCLBooleanValue::GetasExtendedBoolean();
  return true;
}

TRTTIExtendedBoolean TZudazVM::PopBoxedCondition(bool& isBoolean) {
  Ref<IOCLBoolean> condition = Supports<IOCLBoolean>(Pop());
  isBoolean = condition != nullptr;
  return condition ? condition->GetasExtendedBoolean() : rtti_unknown;
}

void TZudazVM::Unwind(int32_t top, int32_t framePointer) {
  if (top_ > top) Drop(top_ - top);
  top_ = top;
  framePointer_ = framePointer;
  pc_ = -1;
}

// ---- Running ----------------------------------------------------------------

Ref<IOCLAny> TZudazVM::CallAt(int32_t address) {
  if (!running_) return {};
  RunAt(address);
  return Pop();
}

void TZudazVM::RunAt(int32_t address) {
  if (!running_) return Push(nullptr);
  if (callDepth_ >= kMaxCallDepth) throw EOCLException("stack overflow");
  TCallDepth depth(callDepth_);
  const int32_t returnAddress = pc_;
  PushInt(returnAddress);
  // The program counter, the code and the step count live in locals: the
  // instructions run here store through the stack's arrays, after which
  // members would be read again. pc_ and steps_ are brought up to date
  // around every instruction that may read or set them (a jump, a call, a
  // re-entry of the machine), and on every way out.
  const std::unique_ptr<TZudazInstruction>* const code = code_.data();
  const uint32_t count = static_cast<uint32_t>(code_.size());
  TStepCount steps(steps_);
  int32_t pc = address;
  // Nothing clears running_ once a run has set it: the loop need not look again.
  while (pc != returnAddress) {
    if (static_cast<uint32_t>(pc) >= count) {
      pc_ = pc;
      throw EOCLException("code address out of range: " + std::to_string(pc));
    }
    TZudazInstruction* instruction = code[pc].get();
    ++pc;
    steps.Count();
    // The kinds of every body run here, called directly: their classes are final.
    switch (instruction->Opcode()) {
      case TZudazOpcode::LoadLocal:
        static_cast<T_LDL*>(instruction)->T_LDL::Execute(*this);
        break;
      case TZudazOpcode::StoreLocal:
        static_cast<T_STL*>(instruction)->T_STL::Execute(*this);
        break;
      case TZudazOpcode::IntegerConstant:
        static_cast<T_ICONST*>(instruction)->T_ICONST::Execute(*this);
        break;
      case TZudazOpcode::Arithmetic: {
        T_ARITHMETIC* arithmetic = static_cast<T_ARITHMETIC*>(instruction);
        if (arithmetic->ExecuteOnIntegers(*this)) break;
        // The slot call may run a body of this machine.
        pc_ = pc;
        steps.Flush();
        arithmetic->ExecuteAny(*this);
        pc = pc_;
        break;
      }
      case TZudazOpcode::Return: {
        T_RETURN* ret = static_cast<T_RETURN*>(instruction);
        if (ret->DropCount == 0) {
          pc = ReturnFromBody();
          break;
        }
        ret->ExecuteDropping(*this);
        pc = pc_;
        break;
      }
      case TZudazOpcode::Other:
        pc_ = pc;
        steps.Flush();
        instruction->Execute(*this);
        pc = pc_;
        break;
    }
  }
  pc_ = pc;
}

Ref<IOCLAny> TZudazVM::Execute(const Ref<IOCLAny>& context, const Ref<IOCLAny>& results) {
  // A run on another thread keeps the registry it started with through a
  // plug-in's stop and start.
  TOCLRegistryHold registry;
  results_ = results;
  pc_ = -1;
  // An aborted run leaves nothing behind: the next one starts on a clean stack.
  const int32_t top = top_;
  const int32_t framePointer = framePointer_;
  try {
    Push(context);
    running_ = true;
    Ref<IOCLAny> value = CallAt(0);
    SetResult("_Result_", value);
    return value;
  } catch (const Exception& e) {
    Unwind(top, framePointer);
    Ref<IOCLAny> value = TOCLAny::CreateWithError(TOCLAny::kRuntimeClass, e.Message());
    SetResult("_Result_", value);
    return value;
  } catch (...) {
    Unwind(top, framePointer);
    throw;
  }
}

void TZudazVM::SetResult(const std::string& name, const Ref<IOCLAny>& value) {
  if (!results_) return;
  Ref<IRTTIProperty> property(new TRTTIProperty(name, value ? value->GetInstanceType() : nullptr));
  if (Ref<IRTTIClass> cls = results_->GetInstanceType()) cls->AddMember(property);
  results_->SetPropertyByName(name, value);
}

// ---- Code ---------------------------------------------------------------------

void TZudazVM::Append(std::unique_ptr<TZudazInstruction> instruction) {
  assert(instruction);
  code_.push_back(std::move(instruction));  // grows geometrically: long programs stay linear
}

TZudazInstruction* TZudazVM::CodeAt(int32_t address) const {
  if (address < 0 || address >= CodeCount()) return nullptr;
  return code_[static_cast<size_t>(address)].get();
}

std::string TZudazVM::Listing() const {
  std::string text;
  for (size_t i = 0; i < code_.size(); ++i) {
    if (i) text += '\n';
    text += std::to_string(i) + ": " + code_[i]->Text();
  }
  return text;
}

void TZudazVM::Compile(const Ref<IRTTIGlobals>& globals, TZudazDebugList* debugList) {
  code_.clear();
  gen_ = TZudazGenState();
  gen_.DebugList = debugList;
  try {
    if (!gCodeGenerator) throw Exception("Nothing to implement: no ZUDAZ code generator is registered");
    gCodeGenerator(*this, globals);
  } catch (...) {
    DiagnosticLog(Listing());
    throw;
  }
  DiagnosticLog(Listing());
}

// ---- Generation -------------------------------------------------------------------

int32_t TZudazVM::AllocLocal() {
  const int32_t local = gen_.LocalCount++;
  if (gen_.LocalCount > gen_.MaxLocals) gen_.MaxLocals = gen_.LocalCount;
  return local;
}

Ref<IRTTIProperty> TZudazVM::FindLocal(const std::string& name) const {
  for (auto it = gen_.Scope.rbegin(); it != gen_.Scope.rend(); ++it)
    if ((*it)->GetName() == name) return *it;
  return {};
}
