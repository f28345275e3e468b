// XML reading: the XML-lite grammar against libxml2's tree parser on the
// same 5 MB model-like text, and the streaming reader over a 50 MB file
// with its peak resident memory.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/app/register.h"
#include "framework/xml/xmldoc.h"
#include "framework/xml/xmltext.h"
#include "platform/register.h"
#include "platform/streams.h"

namespace {

// One package of a model file: classes with attributes, properties,
// methods with parameters, and documentation text.
std::string ModelPackage(int package) {
  std::string s;
  std::string p = std::to_string(package);
  s += "  <package name=\"pkg" + p + "\" uri=\"urn:zudaz:model:" + p + "\">\n";
  for (int c = 0; c < 20; ++c) {
    std::string cn = "Class" + p + "_" + std::to_string(c);
    s += "    <class name=\"" + cn + "\" parent=\"Base" + std::to_string(c % 5) + "\" abstract=\"false\">\n";
    s += "      <documentation>Observation values of " + cn + " &amp; their units, as the record keeps them.</documentation>\n";
    for (int f = 0; f < 6; ++f) {
      s += "      <property name=\"field" + std::to_string(f) + "\" type=\"iso_21090_datatypes::PQ\" lower=\"0\" upper=\"1\"/>\n";
    }
    s += "      <method name=\"value\" result=\"Real\">\n";
    s += "        <parameter name=\"at\" type=\"TS\"/>\n        <parameter name=\"unit\" type=\"String\"/>\n";
    s += "      </method>\n";
    s += "    </class>\n";
  }
  s += "  </package>\n";
  return s;
}

const std::string& ModelText() {
  static const std::string text = [] {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- generated model -->\n<model name=\"bench\">\n";
    for (int p = 0; s.size() < 5 * 1024 * 1024; ++p) s += ModelPackage(p);
    s += "</model>\n";
    return s;
  }();
  return text;
}

void BM_XMLLiteParse(benchmark::State& state) {
  const std::string& text = ModelText();
  for (auto _ : state) {
    TXMLDoc doc;
    doc.LoadFromString(text);
    benchmark::DoNotOptimize(doc.Root());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_XMLLiteParse)->Unit(benchmark::kMillisecond);

void BM_Libxml2ReadMemory(benchmark::State& state) {
  const std::string& text = ModelText();
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NONET);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Libxml2ReadMemory)->Unit(benchmark::kMillisecond);

// Both parsers in turn on the same bytes; "ratio" is XML-lite time over libxml2 time.
// Between the timed runs, untimed, malloc_trim sorts the heap: it defers
// sorting the small blocks a run freed to the next large request, which
// would otherwise charge one side's frees to the other.
void BM_XMLLiteOverLibxml2(benchmark::State& state) {
  const std::string& text = ModelText();
  using Clock = std::chrono::steady_clock;
  Clock::duration lite{}, libxml{};
  for (auto _ : state) {
    malloc_trim(0);
    auto t0 = Clock::now();
    {
      TXMLDoc doc;
      doc.LoadFromString(text);
      benchmark::DoNotOptimize(doc.Root());
    }
    lite += Clock::now() - t0;
    malloc_trim(0);
    auto t1 = Clock::now();
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NONET);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
    libxml += Clock::now() - t1;
  }
  state.counters["ratio"] = std::chrono::duration<double>(lite).count() / std::chrono::duration<double>(libxml).count();
  state.counters["MB"] = static_cast<double>(text.size()) / (1024 * 1024);
}
BENCHMARK(BM_XMLLiteOverLibxml2)->Unit(benchmark::kMillisecond)->Iterations(10);

// The peak resident set since the last reset, in MB.
double PeakRssMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return 0;
}
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::string streamFile;  // made by the first streaming run, removed at exit

const std::string& StreamFile() {
  if (streamFile.empty()) streamFile = [] {
    std::string path = (std::filesystem::temp_directory_path() / ("bench_xml_" + std::to_string(::getpid()) + ".xml")).string();
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\"?>\n<extract>\n";
    size_t written = 0;
    for (int p = 0; written < 50u * 1024 * 1024; ++p) {
      std::string chunk = ModelPackage(p);
      written += chunk.size();
      out << chunk;
    }
    out << "</extract>\n";
    return path;
  }();
  return streamFile;
}

void BM_StreamRead50MB(benchmark::State& state) {
  const std::string& file = StreamFile();
  double before = 0, peak = 0;
  int64_t nodes = 0;
  for (auto _ : state) {
    ResetPeakRss();
    before = PeakRssMB();
    TFileStream in(file, fmOpenRead);
    Ref<IXMLTextReader> reader = new TXMLTextReader(in);
    nodes = 0;
    while (reader->Read() == 1) {
      if (reader->NodeType() == 1) benchmark::DoNotOptimize(reader->Path());
      ++nodes;
    }
    peak = PeakRssMB();
  }
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["rss_before_MB"] = before;
  state.counters["peak_rss_MB"] = peak;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(file)));
}
BENCHMARK(BM_StreamRead50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// A reply whose text is one CDATA section of lab lines, MB megabytes, read
// node by node as the reply reader does: the time grows with the size, not
// its square (compare the 1 and 4 MB rows).
void BM_StreamReadCData(benchmark::State& state) {
  std::string lines;
  while (lines.size() < static_cast<size_t>(state.range(0)) << 20)
    lines += "SODIUM^140^mmol/L^135-145^N^20121002.1300 <serum> & more]\n";
  const std::string reply = "<TaggedText><text><![CDATA[" + lines + "]]></text></TaggedText>";
  size_t textBytes = 0;
  for (auto _ : state) {
    TStringStream in(reply);
    Ref<IXMLTextReader> reader(new TXMLTextReader(in));
    while (reader->Read() == 1)
      if (reader->NodeType() == 3) textBytes = reader->Value().size();
  }
  if (textBytes != lines.size()) state.SkipWithError("the text did not read whole");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_StreamReadCData)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  RegisterPlatform();
  RegisterFramework();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  if (!streamFile.empty()) std::filesystem::remove(streamFile, ec);
  return 0;
}
