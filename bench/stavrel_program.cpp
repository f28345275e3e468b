// A ZUDAZ program over the record service's typed sequence against a C++
// loop calling the getters directly, on one PatientArray reply of 10 000
// patients (every other one an inpatient), in the same run:
//   patients.PatientTO->select(p | p.inpatient)->size()
// The time shown is the program's; "ratio" is its time over the loop's (the
// target: at most 10).
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

#include "emr_service/StavrelIntf.h"
#include "framework/app/register.h"
#include "framework/xml/xmltext.h"
#include "platform/dialogs.h"
#include "platform/register.h"
#include "platform/streams.h"
#include "zudaz/compiler/register.h"
#include "zudaz/compiler/zudazparser.h"
#include "zudaz/runtime/oclcollection.h"
#include "zudaz/runtime/ocltuple.h"
#include "zudaz/runtime/register.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/runtime/zudazvm.h"
#include "zudaz/symbols/register.h"
#include "zudaz/vm/register.h"

namespace {

// The count element of the XML in TSetup repeats this number as text, so a change here needs one
// there too.
constexpr int kPatients = 10000;

// Holds what both ways of counting share: one parsed reply and one compiled program. Parsing and
// compiling happen once, in the constructor, so neither enters the measured intervals.
struct TSetup {
  TSetup() {
    // Diagnostics are silenced for the rest of the process; the earlier hook is not put back.
    SetDiagnosticHook([](const std::string&) {});
    RegisterPlatform();
    RegisterFramework();
    RegisterZudazSymbols();
    RegisterZudazRuntime();
    RegisterZudazVM();
    RegisterZudazCompiler();
    InitOCLClassRegistry();
    stavrel::RegisterStavrelClasses();
    std::string xml = "<PatientArray><count>10000</count><patients>";
    // Odd numbers are inpatients, so P1, P3 and so on up to P9999 give the expected count of
    // 5,000.
    for (int i = 0; i < kPatients; ++i)
      xml += "<PatientTO><name>P" + std::to_string(i) + "</name><inpatient>" + (i % 2 ? "true" : "false") +
             "</inpatient></PatientTO>";
    xml += "</patients></PatientArray>";
    TStringStream in(xml);
    Ref<IXMLTextReader> reader(new TXMLTextReader(in));
    reply = As<stavrel::TPatientArray>(TOCLAny::CreateFromXML(stavrel::TPatientArray::ClassSymbol, reader));
    parser = new TZudazV1_1Parser;
    Zudaz_rev2a_norwYaccClass& c = *parser->GetCompiler();
    // Set before the parse so that the compiler's messages are at hand for the exception text.
    c.Messages = &messages;
    c.NoOutputFiles = true;
    c.SearchPath = "/nonexistent";
    // A false return and a non-zero error count both stop the setup, so no VM is made from a
    // program that failed to compile.
    if (!parser->ParseString("context Stavrel::PatientArray\n"
                             "let n : Integer = patients.PatientTO->select(p | p.inpatient)->size()\nn") ||
        c.ErrorCount > 0)
      throw std::runtime_error("the program does not compile: " + messages.Text());
    // The VM is made once and executed again by every call of Program.
    vm = c.CreateVM();
    resultsClass = new TRTTIClass("ZUDAZ_Results", OCLSystemClass(scTuple));
    resultsClass->SetIsTuple(true);
  }
  // Each run gets a new results tuple, so no count from an earlier run can be read by mistake. The
  // program's n is read back by name; if it is missing the method returns -1, which the
  // benchmark's check rejects.
  int64_t Program() {
    Ref<IOCLAny> results = NewOCLValue(OCLValueClasses().tuple, resultsClass, true);
    vm->Execute(reply, results);
    Ref<IOCLInteger> n = As<IOCLInteger>(As<IOCLAny>(results->GetPropertyByName("n")));
    return n ? n->GetasInt64() : -1;
  }
  // Reads through the typed getters the same property the program selects on. A patient without an
  // inpatient value is not counted, and the null test must come before the value is read.
  int64_t Loop() {
    Ref<stavrel::TSequence_PatientTO_> patients = reply->Getpatients()->GetPatientTO();
    int64_t n = 0;
    for (int32_t i = 0, count = patients->GetCount(); i < count; ++i)
      if (Ref<IOCLBoolean> in = patients->GetItem(i)->Getinpatient(); in && in->GetasBoolean()) ++n;
    return n;
  }

  Ref<stavrel::TPatientArray> reply;
  Ref<TZudazV1_1Parser> parser;  // made once the compiler is registered
  TStringList messages;
  Ref<IZudazVM> vm;
  Ref<IRTTIClass> resultsClass;
};

// Built on the first call, which the benchmark makes before its loop.
TSetup& Setup() {
  static TSetup setup;
  return setup;
}

void BM_InpatientsSelected(benchmark::State& state) {
  TSetup& s = Setup();
  using Clock = std::chrono::steady_clock;
  Clock::duration program{}, loop{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const int64_t a = s.Program();
    // This one reading ends the program's interval and starts the loop's, so nothing falls between
    // the two.
    const auto t1 = Clock::now();
    const int64_t b = s.Loop();
    const auto t2 = Clock::now();
    // Both counts must be 5,000, or the ratio would compare different work. The check comes after
    // the last clock reading, so it adds to neither sum, and the return leaves before a ratio is
    // set.
    if (a != kPatients / 2 || b != kPatients / 2) {
      state.SkipWithError("wrong count");
      return;
    }
    program += t1 - t0;
    loop += t2 - t1;
  }
  // Both sums are ticks of the same clock, so the unit cancels: 50 ms against 10 ms gives 5.
  state.counters["ratio"] = static_cast<double>(program.count()) / static_cast<double>(loop.count());
}
BENCHMARK(BM_InpatientsSelected)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
