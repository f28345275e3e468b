// The framework ZUDAZ engine's compiler against its grammar alone, in the
// same run: a generated 5 000-line program (let statements over operators,
// literals and if expressions, then a result) compiled by a new parser
// object, as every module run does, against the same text parsed by a
// parser class without actions over the same tables, in the same
// iteration. The counter "vs_parse" is the compile time over the parse time
// (target: at most 5).
//
// BM_SelectSize runs a rule compiled once over 100 000 Integers handed in
// as Parameter, every iteration, against the same rule as a C++ loop
// calling the engine's Integer mod and Equals on the same values, and
// against subsystem 2's virtual machine running select(e | e mod 2 = 0)
// ->size() over 100 000 of its own Integers (the tree bench/zudaz_vm.cpp
// builds). The counters are the engine's time over the loop's ("vs_plain",
// target: at most 3) and over the machine's ("vs_vm", target: at most 2),
// all measured in the same run; the three results are checked equal.
//
// BM_LookupFactor runs 10 000 analyte factor lookups over the built-in
// conversion table's built index (each row keyed by its own code, forward
// and reverse unit pairs) against a std::unordered_map of the same keys;
// the counter "vs_map" is the table's time over the map's (target: at most 3).
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include <chrono>
#include <stdexcept>
#include <string>

#include "framework/core/register.h"
#include "framework/grammar/sharedtables.h"
#include "framework/json/register.h"
#include "framework/xml/register.h"
#include "platform/register.h"
#include "zudaz_engine/compiler/tokens.h"
#include "zudaz_engine/compiler/zudazparser.h"
#include "zudaz_engine/datatypes/classregistry.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/engine/register.h"
#include "zudaz_engine/terminology/pqconversions.h"
// Subsystem 2's compiler, machine and values.
#include "framework/app/register.h"
#include "platform/dialogs.h"
#include "zudaz/compiler/codegen.h"
#include "zudaz/compiler/register.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/register.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/nodes.h"
#include "zudaz/symbols/register.h"
#include "zudaz/vm/register.h"

namespace {

constexpr int kLines = 5000;

std::string Program() {
  std::string text;
  for (int i = 0; i < kLines; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 4) {
      case 0: text += "let a" + n + " = " + n + " * 2 + 1 - 3 div 2\n"; break;
      case 1: text += "let b" + n + " : Real = " + n + " / 4 + 2.5\n"; break;
      case 2: text += "let c" + n + " = if " + n + " > 10 and true then 'x' + 'y' else 'z' endif\n"; break;
      default: text += "let d" + n + " = not false or 3 <> 4.5 -- line " + n + "\n"; break;
    }
  }
  return text + "42\n";
}

void Register() {
  static bool done = [] {
    RegisterPlatform();
    RegisterFrameworkCore();
    RegisterFrameworkJson();
    RegisterFrameworkXml();
    RegisterZudazEngineDatatypes();
    RegisterZudazEngine();
    return true;
  }();
  (void)done;
}

constinit TSharedGrammarTables gTables("ZUDAZLEX", "ZUDAZYACC");

// The program parsed by the grammar alone: no actions, no tree.
bool ParseWithoutActions(const std::string& text) {
  ZudazParser::ZudazLexClass lexer(*gTables.Get().Lex);
  TLexStringConsumer input(text);
  lexer.SetConsumer(&input);
  TYaccParser parser(&lexer, *gTables.Get().Yacc);
  return parser.Parse();
}

void BM_CompileProgram(benchmark::State& state) {
  Register();
  const std::string text = Program();
  using Clock = std::chrono::steady_clock;
  double compileSeconds = 0, parseSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    {
      Ref<ZudazParser::IZudazParser> parser = ZudazParser::CreateZudazParser();
      benchmark::DoNotOptimize(parser->Parse(text));
    }
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(ParseWithoutActions(text));
    const auto t2 = Clock::now();
    const double seconds = std::chrono::duration<double>(t1 - t0).count();
    compileSeconds += seconds;
    parseSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(seconds);
  }
  state.counters["vs_parse"] = parseSeconds > 0 ? compileSeconds / parseSeconds : 0;
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_ParseProgramWithoutActions(benchmark::State& state) {
  Register();
  const std::string text = Program();
  for (auto _ : state) benchmark::DoNotOptimize(ParseWithoutActions(text));
  state.SetItemsProcessed(state.iterations() * kLines);
}

constexpr int kCount = 100000;

// Subsystem 2's machine compiled for Self->select(e | e mod 2 = 0)->size()
// over a Sequence(Integer) of 0 .. kCount - 1, as bench/zudaz_vm.cpp builds it.
struct TMachineSelectSize {
  TMachineSelectSize() {
    SetDiagnosticHook([](const std::string&) {});
    RegisterFramework();
    RegisterZudazSymbols();
    RegisterZudazRuntime();
    RegisterZudazVM();
    RegisterZudazCompiler();
    InitOCLClassRegistry();
    Ref<IRTTIClass> integer = OCLSystemClass(scInteger);
    Ref<IRTTIClass> seq = OCLClassRegistry().Globals()->FindGenericClass("Sequence", "Integer");
    Ref<IOCLCollection> list = As<IOCLCollection>(NewOCLValue(OCLValueClasses().sequence, seq, true));
    for (int i = 0; i < kCount; ++i) list->Add(::TOCLInteger::Create(i));
    items = list;
    auto I = [&](int64_t v) { return Ref<IRTTIValue>(new TRTTIIntegerLiteral(integer, v)); };
    auto List = [](std::initializer_list<Ref<IRTTIValue>> nodes) {
      Ref<IRTTIElementList> list(new TRTTIElementList);
      for (const auto& n : nodes) list->Add(n);
      return list;
    };
    auto Op = [&](const Ref<IRTTIValue>& receiver, const std::string& name, const Ref<IRTTIValue>& arg) {
      Ref<IRTTIElementList> args = arg ? List({arg}) : List({});
      Ref<IRTTIMethod> method = receiver->GetValueType()->ResolveMember(name, args);
      return Ref<IRTTIValue>(new TRTTIMethodCall(name, method->GetResultType(), receiver, args, method));
    };
    Ref<IRTTIValue> self(new TRTTIPropertyRef("Self", seq, nullptr));
    Ref<IRTTIValue> e(new TRTTIPropertyRef("e", integer, nullptr));
    Ref<IRTTIValue> body = Op(Op(e, "mod", I(2)), "=", I(0));
    Ref<IRTTIValue> select(new TRTTICollectionMethod("select", seq, self, Ref<IRTTIProperty>(new TRTTIProperty("e", integer)),
                                                    nullptr, List({body})));
    OCLClassRegistry().Globals()->GetMainPackage()->SetMainBlock(List({Op(select, "size", nullptr)}));
    vm = Ref<TZudazVM>(new TZudazVM);
    vm->Compile(OCLClassRegistry().Globals(), nullptr);
  }
  int64_t Run() {
    Ref<::IOCLInteger> result = Supports<::IOCLInteger>(vm->Execute(items, nullptr));
    return result ? result->GetasInt64() : -1;
  }

  Ref<::IOCLAny> items;
  Ref<TZudazVM> vm;
};

void BM_SelectSize(benchmark::State& state) {
  Register();
  using ZudazDatatypes::TOCLInteger;
  Ref<ZudazTypes::IOCLSequence> items = ZudazCollection::TOCLSequence::Create();
  for (int i = 0; i < kCount; ++i) items->Add(TOCLInteger::CreateWithValue(i));
  Ref<ZudazParser::IZudazParser> parser = ZudazParser::CreateZudazParser();
  parser->SetParameter(items);
  parser->Parse("let s : Sequence(Integer) = Parameter s->select(e | e mod 2 = 0)->size()");
  const Ref<ZudazTypes::IOCLInteger> two = TOCLInteger::CreateWithValue(2);
  const Ref<ZudazTypes::IOCLAny> zero = TOCLInteger::CreateWithValue(0);
  auto plain = [&] {
    int64_t n = 0;
    for (int i = 0; i < items->Count(); ++i)
      if (As<ZudazTypes::IOCLInteger>(items->GetItem(i))->Mod(two)->Equals(zero)->ToBoolean()) ++n;
    return n;
  };
  TMachineSelectSize machine;
  using Clock = std::chrono::steady_clock;
  double engineSeconds = 0, plainSeconds = 0, machineSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Ref<ZudazTypes::IOCLAny> result;
    parser->Execute(result);
    const auto t1 = Clock::now();
    const int64_t expected = plain();
    const auto t2 = Clock::now();
    const int64_t viaMachine = machine.Run();
    const auto t3 = Clock::now();
    if (!result || As<ZudazTypes::IOCLInteger>(result)->AsInt64() != expected)
      throw std::runtime_error("select size differs from the plain loop");
    if (viaMachine != expected) throw std::runtime_error("select size differs from the machine's");
    const double engine = std::chrono::duration<double>(t1 - t0).count();
    engineSeconds += engine;
    plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    machineSeconds += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(engine);
  }
  state.counters["vs_plain"] = plainSeconds > 0 ? engineSeconds / plainSeconds : 0;
  state.counters["vs_vm"] = machineSeconds > 0 ? engineSeconds / machineSeconds : 0;
  state.SetItemsProcessed(state.iterations() * kCount);
}

constexpr int kLookups = 10000;

void BM_LookupFactor(benchmark::State& state) {
  Register();
  using ZudazPQConversions::TPQConversionfactorManager;
  TPQConversionfactorManager table{TPQConversionfactorManager::TEmpty{}};
  table.AddBuiltInConversions();
  struct TKey {
    std::string code, from, to;
  };
  std::vector<TKey> keys;
  std::unordered_map<std::string, double> map;
  for (size_t i = 0; i < table.ConversionCount(); ++i) {
    ZudazPQConversions::TPQConversion* row = table.GetConversionAt(i);
    // Its own code only: the index is built without the terminology.
    row->AddCode(row->Snomedcode);
    row->CodesLoaded = true;
    keys.push_back({row->Snomedcode, row->Fromunit, row->ToUnit});
    keys.push_back({row->Snomedcode, row->ToUnit, row->Fromunit});
    map.emplace(row->Snomedcode + "|" + row->Fromunit + "|" + row->ToUnit, row->Factor);
    map.emplace(row->Snomedcode + "|" + row->ToUnit + "|" + row->Fromunit, 1 / row->Factor);
  }
  table.BuildIndex();
  std::vector<std::string> texts;
  for (const TKey& k : keys) texts.push_back(k.code + "|" + k.from + "|" + k.to);
  using Clock = std::chrono::steady_clock;
  double tableSeconds = 0, mapSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    double a = 0;
    for (int i = 0; i < kLookups; ++i) {
      const TKey& k = keys[i % keys.size()];
      a += table.LookupFactor(k.code, k.from, k.to);
    }
    const auto t1 = Clock::now();
    double b = 0;
    for (int i = 0; i < kLookups; ++i) {
      auto found = map.find(texts[i % texts.size()]);
      b += found == map.end() ? -1 : found->second;
    }
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    const double seconds = std::chrono::duration<double>(t1 - t0).count();
    tableSeconds += seconds;
    mapSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(seconds);
  }
  state.counters["vs_map"] = mapSeconds > 0 ? tableSeconds / mapSeconds : 0;
  state.SetItemsProcessed(state.iterations() * kLookups);
}

}  // namespace

BENCHMARK(BM_LookupFactor)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_SelectSize)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CompileProgram)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ParseProgramWithoutActions)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
