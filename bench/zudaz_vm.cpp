// The virtual machine against its peers on three programs over the same
// 100 000 Integers:
//   iterate:  items->iterate(e; acc : Integer = 0 | acc + e * 3)
//   pipeline: items->select(e | e mod 2 = 0)->collect(e | e * 3)->iterate(e; acc = 0 | acc + e)
//   size:     items->select(e | e mod 2 = 0)->size()
// Each iteration runs the program on the machine, the same program in
// Lua 5.4 (where its headers are installed: scripts/install-deps bench)
// written plainly (ipairs, r[#r + 1]) and tuned (numeric for, locals,
// appends by a counter; vs_tuned_lua, target <= 2), a
// plain C++ loop over int64_t and a C++ loop calling the runtime's methods
// on the boxed values; the time shown is the machine's and the counters
// are its CPU time over each peer's, measured in the same run. "instructions"
// is the machine's rate.
#include <benchmark/benchmark.h>

#include <time.h>

#include <string>
#include <vector>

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

#ifdef ZUDAZ_BENCH_LUA
#include <lua.hpp>
#endif

namespace {

// The source holds 0 to 99999. The iterate program then gives 3 * 4999950000 = 14999850000, past
// 32 bits, so the peers sum in int64_t. The pipeline gives 7499850000 and size gives 50000.
constexpr int kCount = 100000;

Ref<IRTTIElementList> List(std::initializer_list<Ref<IRTTIValue>> nodes) {
  Ref<IRTTIElementList> list(new TRTTIElementList);
  for (const auto& n : nodes) list->Add(n);
  return list;
}

// Builds a call node bottom-up. The method is looked up on the receiver's static type, and its
// result type becomes the type of the new node, so the result can be the receiver of another Op. A
// null arg means a call with no arguments, as for "size". The name must resolve for those
// arguments, since the method is used without a check.
Ref<IRTTIValue> Op(const Ref<IRTTIValue>& receiver, const std::string& name, const Ref<IRTTIValue>& arg) {
  Ref<IRTTIElementList> args = arg ? List({arg}) : List({});
  Ref<IRTTIMethod> method = receiver->GetValueType()->ResolveMember(name, args);
  return Ref<IRTTIValue>(new TRTTIMethodCall(name, method->GetResultType(), receiver, args, method));
}

// The process-wide fixture: it brings up the runtime, holds the source numbers in boxed and plain
// form, and offers small builders for the syntax trees the benchmarks compile.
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
    // The class lookups need the registry, so they come after the registrations and
    // InitOCLClassRegistry.
    integer = OCLSystemClass(scInteger);
    seq = OCLClassRegistry().Globals()->FindGenericClass("Sequence", "Integer");
    Ref<IOCLCollection> list = As<IOCLCollection>(NewOCLValue(OCLValueClasses().sequence, seq, true));
    for (int i = 0; i < kCount; ++i) {
      // Both containers get the same number at the same position, which is what lets RunProgram
      // compare the results of the machine and the peers.
      list->Add(TOCLInteger::Create(i));
      plain.push_back(i);
    }
    items = list;
  }
  // Compiles program over Self (the source) into a new machine.
  Ref<TZudazVM> Compile(const Ref<IRTTIValue>& program) {
    // The program becomes the main block of the one shared package, replacing the block set
    // before. Setting the block and compiling therefore belong together and must not be
    // interleaved with another Compile.
    OCLClassRegistry().Globals()->GetMainPackage()->SetMainBlock(List({program}));
    Ref<TZudazVM> vm(new TZudazVM);
    vm->Compile(OCLClassRegistry().Globals(), nullptr);
    return vm;
  }
  // Typed as the Sequence, so that members such as "size" and the collection methods work on the
  // source's type.
  Ref<IRTTIValue> Self() { return Ref<IRTTIValue>(new TRTTIPropertyRef("Self", seq, nullptr)); }
  // A reference by name only: "e" and "acc" must match the variables that Iterate and SelectEven
  // declare around the body.
  Ref<IRTTIValue> Ref_(const char* name) { return Ref<IRTTIValue>(new TRTTIPropertyRef(name, integer, nullptr)); }
  Ref<IRTTIValue> I(int64_t v) { return Ref<IRTTIValue>(new TRTTIIntegerLiteral(integer, v)); }
  Ref<IRTTIProperty> Var(const char* name) { return Ref<IRTTIProperty>(new TRTTIProperty(name, integer)); }
  Ref<IRTTIProperty> Acc() {
    Ref<IRTTIProperty> acc = Var("acc");
    acc->SetPropertyValue(I(0));
    return acc;
  }
  // source->iterate(e; acc : Integer = 0 | body)
  Ref<IRTTIValue> Iterate(const Ref<IRTTIValue>& source, const Ref<IRTTIValue>& body) {
    // The body may use "e" and "acc"; its value is the accumulator for the next element.
    return Ref<IRTTIValue>(new TRTTICollectionMethod("iterate", integer, source, Var("e"), Acc(), List({body})));
  }
  // source->select(e | e mod 2 = 0)
  Ref<IRTTIValue> SelectEven(const Ref<IRTTIValue>& source) {
    // The inner Op comes first: "=" is resolved on the result type of "mod", not on the type of e.
    Ref<IRTTIValue> body = Op(Op(Ref_("e"), "mod", I(2)), "=", I(0));
    return Ref<IRTTIValue>(new TRTTICollectionMethod("select", seq, source, Var("e"), nullptr, List({body})));
  }

  Ref<IRTTIClass> integer, seq;
  Ref<IOCLAny> items;
  std::vector<int64_t> plain;
};

// Built on the first call and then shared by all benchmarks, so its cost falls outside the
// measured loops. TSetup's constructor must not call this, directly or through TBoxed::SelectEven,
// as the static would still be under construction.
TSetup& Setup() {
  static TSetup setup;
  return setup;
}

// ---- Peers: plain C++ over int64_t, and the runtime's methods over the boxed values ----

int64_t PlainIterate(const std::vector<int64_t>& v) {
  int64_t acc = 0;
  for (int64_t e : v) acc += e * 3;
  return acc;
}

// Each stage fills its own vector, as the Lua and boxed versions do, instead of folding everything
// into one loop.
int64_t PlainPipeline(const std::vector<int64_t>& v) {
  std::vector<int64_t> selected, collected;
  for (int64_t e : v)
    if (e % 2 == 0) selected.push_back(e);
  for (int64_t e : selected) collected.push_back(e * 3);
  int64_t acc = 0;
  for (int64_t e : collected) acc += e;
  return acc;
}

// The even numbers are gathered and then counted, so the time includes building the intermediate
// list, as it does for the other peers.
int64_t PlainSize(const std::vector<int64_t>& v) {
  std::vector<int64_t> selected;
  for (int64_t e : v)
    if (e % 2 == 0) selected.push_back(e);
  return static_cast<int64_t>(selected.size());
}

// The constants are boxed once per run of a peer function, not once per element.
struct TBoxed {
  Ref<IOCLInteger> two = TOCLInteger::Create(2), three = TOCLInteger::Create(3), zero = TOCLInteger::Create(0);
  bool Even(const Ref<IOCLInteger>& e) const {
    // _EQ_ takes a Real, hence the converted zero. Its answer is an extended Boolean, so only a
    // definite rtti_true counts as even.
    return e->_MOD_(two)->_EQ_(Ref<IOCLReal>(zero))->GetasExtendedBoolean() == rtti_true;
  }
  Ref<IOCLCollection> SelectEven(const Ref<IOCLCollection>& items) const {
    // A new sequence is filled and the source is left as it is, so each iteration starts from the
    // same items.
    Ref<IOCLCollection> result = As<IOCLCollection>(NewOCLValue(OCLValueClasses().sequence, Setup().seq, true));
    for (int32_t i = 0, n = items->GetCount(); i < n; ++i) {
      Ref<IOCLInteger> e = As<IOCLInteger>(items->GetItems(i));
      if (Even(e)) result->Add(e);
    }
    return result;
  }
};

int64_t BoxedIterate(const Ref<IOCLCollection>& items) {
  TBoxed b;
  // Only the reference moves on in the loop: acc is pointed at each sum in turn.
  Ref<IOCLInteger> acc = b.zero;
  for (int32_t i = 0, n = items->GetCount(); i < n; ++i)
    acc = acc->_ADD_Int(As<IOCLInteger>(items->GetItems(i))->_MULTIPLY_Int(b.three));
  return acc->GetasInt64();
}

// The same three stages as PlainPipeline, with both intermediate sequences built in full before
// the sum.
int64_t BoxedPipeline(const Ref<IOCLCollection>& items) {
  TBoxed b;
  Ref<IOCLCollection> selected = b.SelectEven(items);
  Ref<IOCLCollection> collected = As<IOCLCollection>(NewOCLValue(OCLValueClasses().sequence, Setup().seq, true));
  for (int32_t i = 0, n = selected->GetCount(); i < n; ++i)
    collected->Add(As<IOCLInteger>(selected->GetItems(i))->_MULTIPLY_Int(b.three));
  Ref<IOCLInteger> acc = b.zero;
  for (int32_t i = 0, n = collected->GetCount(); i < n; ++i) acc = acc->_ADD_Int(As<IOCLInteger>(collected->GetItems(i)));
  return acc->GetasInt64();
}

int64_t BoxedSize(const Ref<IOCLCollection>& items) { return TBoxed().SelectEven(items)->GetCount(); }

#ifdef ZUDAZ_BENCH_LUA
// One Lua state holding the numbers as a table "items" and the three
// programs as global functions.
class TLua {
 public:
  explicit TLua(const std::vector<int64_t>& numbers) : state_(luaL_newstate()) {
    luaL_openlibs(state_);
    // The array part is sized up front, so filling it does not grow the table step by step.
    lua_createtable(state_, static_cast<int>(numbers.size()), 0);
    for (size_t i = 0; i < numbers.size(); ++i) {
      lua_pushinteger(state_, numbers[i]);
      // The number lies on top of the stack and the table below it, at -2. Lua counts from 1, so
      // numbers[0] becomes items[1]; the call pops the number and leaves the table on top for the
      // next round.
      lua_rawseti(state_, -2, static_cast<lua_Integer>(i + 1));
    }
    // Takes the table off the stack, which is empty again before the programs are loaded.
    lua_setglobal(state_, "items");
    static const char* const kPrograms = R"(
      function iterate()
        local acc = 0
        for _, e in ipairs(items) do acc = acc + e * 3 end
        return acc
      end
      local function select_even(t)
        local r = {}
        for _, e in ipairs(t) do if e % 2 == 0 then r[#r + 1] = e end end
        return r
      end
      function pipeline()
        local c = {}
        for _, e in ipairs(select_even(items)) do c[#c + 1] = e * 3 end
        local acc = 0
        for _, e in ipairs(c) do acc = acc + e end
        return acc
      end
      function size() return #select_even(items) end

      -- The same programs as one who knows Lua writes them: a numeric for,
      -- the source in a local, appends by a counter.
      function iterate_tuned()
        local t, acc = items, 0
        for i = 1, #t do acc = acc + t[i] * 3 end
        return acc
      end
      local function select_even_tuned(t)
        local r, n = {}, 0
        for i = 1, #t do
          local e = t[i]
          if e % 2 == 0 then n = n + 1; r[n] = e end
        end
        return r, n
      end
      function pipeline_tuned()
        local s, n = select_even_tuned(items)
        local c = {}
        for i = 1, n do c[i] = s[i] * 3 end
        local acc = 0
        for i = 1, n do acc = acc + c[i] end
        return acc
      end
      function size_tuned()
        local _, n = select_even_tuned(items)
        return n
      end
    )";
    if (luaL_dostring(state_, kPrograms) != LUA_OK) throw std::runtime_error(lua_tostring(state_, -1));
  }
  ~TLua() { lua_close(state_); }
  // Calls a global function with no arguments and one result. The result is read before it is
  // popped, so a successful call leaves the stack as it found it. A Lua error is raised as a C++
  // exception with Lua's message.
  int64_t Run(const char* function) {
    lua_getglobal(state_, function);
    if (lua_pcall(state_, 0, 1, 0) != LUA_OK) throw std::runtime_error(lua_tostring(state_, -1));
    const int64_t result = lua_tointeger(state_, -1);
    lua_pop(state_, 1);
    return result;
  }

 private:
  lua_State* state_;
};
#endif

// The thread's CPU time: a core shared with other work does not count
// against either side.
struct TClock {
  static double now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
};

// Runs program on the machine and beside its peers; the machine's time is
// the iteration time.
void RunProgram(benchmark::State& state, const Ref<IRTTIValue>& program, const char* luaFunction,
                int64_t (*plain)(const std::vector<int64_t>&), int64_t (*boxed)(const Ref<IOCLCollection>&)) {
  TSetup& s = Setup();
  // Compiled before the loop, so the measured time covers execution only.
  Ref<TZudazVM> vm = s.Compile(program);
  Ref<IOCLCollection> items = As<IOCLCollection>(s.items);
#ifdef ZUDAZ_BENCH_LUA
  // Creating the state, copying the numbers and loading the programs also stay outside the clock
  // readings.
  TLua lua(s.plain);
  // Relies on the naming in TLua: "iterate" has its tuned twin in "iterate_tuned".
  const std::string tunedLua = std::string(luaFunction) + "_tuned";
#endif
  double vmSeconds = 0, luaSeconds = 0, tunedLuaSeconds = 0, plainSeconds = 0, boxedSeconds = 0;
  // Steps is a running count, so the start value is subtracted at the end to leave only the steps
  // of this loop.
  const uint64_t before = vm->Steps();
  for (auto _ : state) {
    // Each reading ends one contender's span and starts the next one's, so nothing but the
    // contenders' own work may stand between two readings.
    auto t0 = TClock::now();
    Ref<IOCLAny> result = vm->Execute(s.items, nullptr);
    auto t1 = TClock::now();
    // The plain loop's result is the reference that every other result is checked against.
    const int64_t expected = plain(s.plain);
    auto t2 = TClock::now();
    const int64_t viaBoxes = boxed(items);
    auto t3 = TClock::now();
#ifdef ZUDAZ_BENCH_LUA
    const int64_t viaLua = lua.Run(luaFunction);
    auto t4 = TClock::now();
    const int64_t viaTunedLua = lua.Run(tunedLua.c_str());
    auto t5 = TClock::now();
    luaSeconds += t4 - t3;
    tunedLuaSeconds += t5 - t4;
    if (viaLua != expected || viaTunedLua != expected) state.SkipWithError("Lua's result differs");
#else
    (void)luaFunction;
#endif
    Ref<IOCLInteger> integer = Supports<IOCLInteger>(result);
    // A result that is not an Integer leaves the reference null, which must be tested before its
    // value is read. Any difference marks the run as failed, so a wrong program does not pass as a
    // fast one.
    if (!integer || integer->GetasInt64() != expected || viaBoxes != expected) state.SkipWithError("results differ");
    const double vmTime = t1 - t0;
    vmSeconds += vmTime;
    plainSeconds += t2 - t1;
    boxedSeconds += t3 - t2;
    // Only the machine's span is reported; the peers run inside the same iteration but must not
    // count towards its time.
    state.SetIterationTime(vmTime);
  }
  // Above 1 the machine is slower: 0.4 s against a peer's 0.2 s gives 2. A peer that never ran has
  // 0 seconds and shows 0, as both Lua counters do when built without Lua.
  auto ratio = [&](double peer) { return peer > 0 ? vmSeconds / peer : 0; };
  state.counters["vs_lua"] = ratio(luaSeconds);
  state.counters["vs_tuned_lua"] = ratio(tunedLuaSeconds);
  state.counters["vs_cpp"] = ratio(plainSeconds);
  state.counters["vs_boxed"] = ratio(boxedSeconds);
  // Steps per second of the machine's CPU time, summed over all iterations.
  state.counters["instructions"] = vmSeconds > 0 ? static_cast<double>(vm->Steps() - before) / vmSeconds : 0;
}

void BM_Iterate(benchmark::State& state) {
  TSetup& s = Setup();
  // The product is built first, so "+" is resolved with an argument of the product's type: acc +
  // (e * 3).
  Ref<IRTTIValue> body = Op(s.Ref_("acc"), "+", Op(s.Ref_("e"), "*", s.I(3)));
  RunProgram(state, s.Iterate(s.Self(), body), "iterate", PlainIterate, BoxedIterate);
}
// UseManualTime makes the library take the time from SetIterationTime instead of its own clock
// around the whole loop body.
BENCHMARK(BM_Iterate)->Unit(benchmark::kMillisecond)->UseManualTime();

// The tree nests from the inside out: select is the source of collect, and collect is the source
// of iterate. Each collection method declares its own "e", so the same name serves all three
// bodies.
void BM_Pipeline(benchmark::State& state) {
  TSetup& s = Setup();
  Ref<IRTTIValue> tripled = Op(s.Ref_("e"), "*", s.I(3));
  Ref<IRTTIValue> collect(
      new TRTTICollectionMethod("collect", s.seq, s.SelectEven(s.Self()), s.Var("e"), nullptr, List({tripled})));
  Ref<IRTTIValue> sum = Op(s.Ref_("acc"), "+", s.Ref_("e"));
  RunProgram(state, s.Iterate(collect, sum), "pipeline", PlainPipeline, BoxedPipeline);
}
BENCHMARK(BM_Pipeline)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_SelectSize(benchmark::State& state) {
  TSetup& s = Setup();
  // The null argument gives "size" an empty argument list.
  RunProgram(state, Op(s.SelectEven(s.Self()), "size", nullptr), "size", PlainSize, BoxedSize);
}
BENCHMARK(BM_SelectSize)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
