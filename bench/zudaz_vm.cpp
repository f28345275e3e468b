// The virtual machine against native code: select(e mod 2 = 0)->size()
// over 100 000 Integers, compiled and run, beside a C++ loop that calls the
// same mod and = methods (the "ratio" counter: machine time over native
// time, measured in the same run); and instructions per second on a tight
// arithmetic loop (iterate(e; acc = 0 | acc + e * 3)).
#include <benchmark/benchmark.h>

#include <chrono>

#include "framework/app/register.h"
#include "platform/dialogs.h"
#include "platform/register.h"
#include "zudaz/compiler/codegen.h"
#include "zudaz/compiler/register.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/register.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/nodes.h"
#include "zudaz/symbols/register.h"
#include "zudaz/vm/register.h"

namespace {

constexpr int kCount = 100000;

Ref<IRTTIElementList> List(std::initializer_list<Ref<IRTTIValue>> nodes) {
  Ref<IRTTIElementList> list(new TRTTIElementList);
  for (const auto& n : nodes) list->Add(n);
  return list;
}

Ref<IRTTIValue> Op(const Ref<IRTTIValue>& receiver, const std::string& name, const Ref<IRTTIValue>& arg) {
  Ref<IRTTIElementList> args = arg ? List({arg}) : List({});
  Ref<IRTTIMethod> method = receiver->GetValueType()->ResolveMember(name, args);
  return Ref<IRTTIValue>(new TRTTIMethodCall(name, method->GetResultType(), receiver, args, method));
}

struct TSetup {
  TSetup() {
    SetDiagnosticHook([](const std::string&) {});
    RegisterPlatform();
    RegisterFramework();
    RegisterZudazSymbols();
    RegisterZudazRuntime();
    RegisterZudazVM();
    RegisterZudazCompiler();
    InitOCLClassRegistry();
    integer = OCLSystemClass(scInteger);
    seq = OCLClassRegistry().Globals()->FindGenericClass("Sequence", "Integer");
    Ref<IOCLCollection> items = As<IOCLCollection>(NewOCLValue(OCLValueClasses().sequence, seq, true));
    for (int i = 0; i < kCount; ++i) items->Add(TOCLInteger::Create(i));
    source = items;
  }
  // Compiles body over Self (the source) into a new machine.
  Ref<TZudazVM> Compile(const Ref<IRTTIValue>& program) {
    OCLClassRegistry().Globals()->GetMainPackage()->SetMainBlock(List({program}));
    Ref<TZudazVM> vm(new TZudazVM);
    vm->Compile(OCLClassRegistry().Globals(), nullptr);
    return vm;
  }
  Ref<IRTTIValue> Self() { return Ref<IRTTIValue>(new TRTTIPropertyRef("Self", seq, nullptr)); }
  Ref<IRTTIValue> E() { return Ref<IRTTIValue>(new TRTTIPropertyRef("e", integer, nullptr)); }
  Ref<IRTTIValue> I(int64_t v) { return Ref<IRTTIValue>(new TRTTIIntegerLiteral(integer, v)); }

  Ref<IRTTIClass> integer, seq;
  Ref<IOCLAny> source;
};

TSetup& Setup() {
  static TSetup setup;
  return setup;
}

int64_t NativeEvenCount(const Ref<IOCLCollection>& items) {
  Ref<IOCLInteger> two = TOCLInteger::Create(2);
  Ref<IOCLInteger> zero = TOCLInteger::Create(0);
  int64_t count = 0;
  for (int32_t i = 0, n = items->GetCount(); i < n; ++i) {
    Ref<IOCLInteger> e = As<IOCLInteger>(items->GetItems(i));
    if (e->_MOD_(two)->_EQ_(Ref<IOCLReal>(zero))->GetasExtendedBoolean() == rtti_true) ++count;
  }
  return count;
}

void BM_SelectSize(benchmark::State& state) {
  TSetup& s = Setup();
  Ref<IRTTIProperty> e(new TRTTIProperty("e", s.integer));
  Ref<IRTTIValue> body = Op(Op(s.E(), "mod", s.I(2)), "=", s.I(0));
  Ref<IRTTIValue> select(new TRTTICollectionMethod("select", s.seq, s.Self(), e, nullptr, List({body})));
  Ref<TZudazVM> vm = s.Compile(Op(select, "size", nullptr));
  Ref<IOCLCollection> items = As<IOCLCollection>(s.source);
  double vmSeconds = 0, nativeSeconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    Ref<IOCLAny> result = vm->Execute(s.source, nullptr);
    auto t1 = std::chrono::steady_clock::now();
    int64_t native = NativeEvenCount(items);
    auto t2 = std::chrono::steady_clock::now();
    if (As<IOCLInteger>(result)->GetasInt64() != native) state.SkipWithError("results differ");
    vmSeconds += std::chrono::duration<double>(t1 - t0).count();
    nativeSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = nativeSeconds > 0 ? vmSeconds / nativeSeconds : 0;
}
BENCHMARK(BM_SelectSize)->Unit(benchmark::kMillisecond);

void BM_ArithmeticLoop(benchmark::State& state) {
  TSetup& s = Setup();
  Ref<IRTTIProperty> e(new TRTTIProperty("e", s.integer));
  Ref<IRTTIProperty> acc(new TRTTIProperty("acc", s.integer));
  acc->SetPropertyValue(s.I(0));
  Ref<IRTTIValue> accRef(new TRTTIPropertyRef("acc", s.integer, nullptr));
  Ref<IRTTIValue> body = Op(accRef, "+", Op(s.E(), "*", s.I(3)));
  Ref<TZudazVM> vm =
      s.Compile(Ref<IRTTIValue>(new TRTTICollectionMethod("iterate", s.integer, s.Self(), e, acc, List({body}))));
  const uint64_t before = vm->Steps();
  for (auto _ : state) benchmark::DoNotOptimize(vm->Execute(s.source, nullptr));
  state.counters["instructions"] =
      benchmark::Counter(static_cast<double>(vm->Steps() - before), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ArithmeticLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
