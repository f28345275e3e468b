// A 20 MB record-like web-service reply read into values (the reader of
// the XML form: property lookups, new values, setters by slot) against a
// bare TXMLTextReader walk of the same bytes that touches every node's
// name, value and attributes. The ratio of the two times is the reader's
// cost over parsing; it should stay at or below 5.
#include <benchmark/benchmark.h>

#include <string>

#include "framework/app/register.h"
#include "framework/xml/xmltext.h"
#include "platform/dialogs.h"
#include "platform/register.h"
#include "platform/streams.h"
#include "zudaz/runtime/tests/recordmodel.h"

namespace {

// Patients of a record extract: scalars as elements with text and as
// attributes, a nested address and repeated visits.
const std::string& Reply() {
  static const std::string reply = [] {
    std::string text = "<?xml version=\"1.0\"?>\n<Patient>\n";
    const std::string visit = "  <visits date=\"2024-01-02\" cost=\"10.5\"/>\n";
    for (int i = 0; text.size() < 20u * 1024 * 1024; ++i) {
      text += "  <name>Patient number " + std::to_string(i) + "</name>\n  <age value=\"" + std::to_string(i % 90) +
              "\"/>\n  <active value=\"true\"/>\n  <address city=\"Bergen\" zip=\"5003\"/>\n";
      for (int v = 0; v < 8; ++v) text += visit;
      text += "  <notes>seen</notes>\n";
    }
    return text + "</Patient>\n";
  }();
  return reply;
}

void BM_ReplyIntoValues(benchmark::State& state) {
  TDiagnosticHook quiet = SetDiagnosticHook([](const std::string&) {});
  TRecordFixture model;
  int32_t visits = 0;
  for (auto _ : state) {
    TStringStream in(Reply());
    Ref<IXMLTextReader> reader(new TXMLTextReader(in));
    Ref<IRecPatient> patient = Supports<IRecPatient>(TOCLAny::CreateFromXML(gRec.patient, reader));
    visits = patient->Getvisits()->GetCount();
  }
  SetDiagnosticHook(quiet);
  state.counters["visits"] = visits;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Reply().size()));
}
BENCHMARK(BM_ReplyIntoValues)->Unit(benchmark::kMillisecond);

void BM_BareReaderWalk(benchmark::State& state) {
  int64_t nodes = 0;
  for (auto _ : state) {
    TStringStream in(Reply());
    Ref<IXMLTextReader> reader(new TXMLTextReader(in));
    nodes = 0;
    while (reader->Read() == 1) {
      benchmark::DoNotOptimize(reader->NodeType());
      benchmark::DoNotOptimize(reader->Name());
      benchmark::DoNotOptimize(reader->Value());
      while (reader->MoveToNextAttribute() == 1) {
        benchmark::DoNotOptimize(reader->Name());
        benchmark::DoNotOptimize(reader->Value());
      }
      ++nodes;
    }
  }
  state.counters["nodes"] = static_cast<double>(nodes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Reply().size()));
}
BENCHMARK(BM_BareReaderWalk)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  RegisterPlatform();
  RegisterFramework();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
