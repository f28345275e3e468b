// A generated 20 MB patient-record extract (10,000 labs in panels, meds with
// doses, vitals with measurements; scalars as attributes, as "value"
// attributes and as text) read from its file into the extract model,
// against a bare libxml2 walk of the same file (xmlTextReaderRead to the
// end, touching each node's name and value). BM_Figures reports, from the
// same run, the ratio of the two times (to stay at or below 5) and the
// peak memory of one read over the file's size (at or below 8).
#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "framework/app/register.h"
#include "models/patient_record/extract/extractreader.h"
#include "platform/dialogs.h"
#include "platform/register.h"
#include "zudaz/runtime/registry.h"

namespace {

// Appends to one string in three sections. The panel section has a fixed count, while the meds and
// vitals sections grow until the whole text passes a size mark, so the finished file is just over
// 20 MiB however long a single entry is.
std::string Generate() {
  std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<results version=\"1.13\" timeZone=\"-0500\">\n";
  t += "<panels total=\"1000\">\n";
  for (int p = 0; p < 1000; ++p) {
    t += "<panel id=\"PN" + std::to_string(p) + "\" type=\"CH\" status=\"completed\"><collected value=\"3121002.07\"/>"
         "<order name=\"BASIC METABOLIC PANEL\" code=\"80048\"/><specimen><name>SERUM</name><code>0X500</code></specimen>"
         "<facility code=\"818\" name=\"SAMPLE VAMC\"/><values>\n";
    // Value ids run on across panels: panel 12, value 3 gets L123, and the last one is L9999. The
    // results within a panel go from 130 to 139.
    for (int v = 0; v < 10; ++v)
      t += "<value id=\"L" + std::to_string(p * 10 + v) + "\" test=\"SODIUM\" result=\"" + std::to_string(130 + v) +
           "\" units=\"mmol/L\" low=\"135\" high=\"145\" interpretation=\"L\" loinc=\"2951-2\"><collected>3121002.07"
           "</collected><resulted value=\"3121002.13\"/><kzuid>6001</kzuid><comment>Specimen slightly hemolyzed, "
           "repeat advised.</comment></value>\n";
    t += "</values></panel>\n";
  }
  t += "</panels>\n<meds total=\"6000\">\n";
  // The size is tested before each append, so the section ends with the entry that reaches 12 MiB.
  // Each med gives one dose as attributes and one as child elements, to take the reader through
  // both forms.
  for (int m = 0; t.size() < 12u * 1024 * 1024; ++m)
    t += "<med type=\"Prescription\" status=\"ACTIVE\" name=\"METFORMIN 500MG TAB\" id=\"MED" + std::to_string(m) +
         "\"><start>3120101</start><quantity value=\"180\"/><daysSupply>90</daysSupply><IMO value=\"false\"/>"
         "<sig>TAKE ONE TABLET BY MOUTH TWICE A DAY WITH MEALS</sig><orderingProvider name=\"SAMPLE,DOCTOR\" "
         "code=\"9001\"/><doses><dose dose=\"500\" units=\"MG\" route=\"PO\" schedule=\"BID\"/><dose><dose>1000</dose>"
         "<units value=\"MG\"/><schedule>QPM</schedule><unitsPerDose value=\"2\"/></dose></doses>"
         "<fills><fill fillDate=\"3120101\" fillQuantity=\"180\"/></fills></med>\n";
  t += "</meds>\n<vitals>\n";
  for (int v = 0; t.size() < 20u * 1024 * 1024; ++v)
    t += "<vital taken=\"3121001.08\"><entered value=\"3121001.0815\"/><facility code=\"818\" name=\"SAMPLE VAMC\"/>"
         "<measurements><measurement name=\"BLOOD PRESSURE\" value=\"128/82\" units=\"mm[Hg]\"/><measurement>"
         "<name>PULSE</name><value>" + std::to_string(60 + v % 40) + "</value><units value=\"/min\"/></measurement>"
         "</measurements></vital>\n";
  return t + "</vitals>\n</results>\n";
}

// The file is made on the first call, wherever that comes, and later calls only return its name.
// The name is relative, so the file lands in the working directory. The temporary stream closes at
// the end of its statement, so the text is fully written before a caller opens it.
const std::string& ExtractFile() {
  static const std::string path = [] {
    const std::string p = "bench_patient_extract.xml";
    std::ofstream(p, std::ios::binary) << Generate();
    return p;
  }();
  return path;
}

// Opened at its end, so the position is the size in bytes; a file that can't be opened gives -1.
int64_t FileSize() {
  std::ifstream in(ExtractFile(), std::ios::binary | std::ios::ate);
  return static_cast<int64_t>(in.tellg());
}

struct TModel {
  TModel() {
    quiet = SetDiagnosticHook([](const std::string&) {});
    InitOCLClassRegistry();
    nhin::RegisterNHINClasses();
  }
  ~TModel() { SetDiagnosticHook(quiet); }
  // Holds what SetDiagnosticHook returned when the silent hook went in; the destructor hands it
  // back.
  TDiagnosticHook quiet;
};

// Fastest iteration of each timing benchmark, in seconds, left here for BM_Figures. Zero means
// that the benchmark has not run.
double gModelSeconds = 0, gBareSeconds = 0;

void BM_ExtractIntoModel(benchmark::State& state) {
  static TModel model;
  int32_t labs = 0;
  double best = 1e9;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Ref<nhin::Tresults> root = ReadExtractFile(ExtractFile());
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // Multiplies the values of one panel by the panel count, 10 * 1000 = 10,000, rather than
    // walking them all. It comes after the time is taken, as does the release of the tree at the
    // end of the body.
    labs = root->Getpanels()->Getpanel()->GetItem(999)->Getvalues()->Getvalue()->GetCount() * 1000;
  }
  // The library may call this function several times while it settles the iteration count; the
  // last call's figure stands.
  gModelSeconds = best;
  state.counters["labs"] = labs;
  state.SetBytesProcessed(state.iterations() * FileSize());
}
BENCHMARK(BM_ExtractIntoModel)->Unit(benchmark::kMillisecond);

void BM_BareLibxml2Walk(benchmark::State& state) {
  int64_t nodes = 0;
  double best = 1e9;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // XML_PARSE_HUGE lifts libxml2's built-in size limits and XML_PARSE_NONET keeps it off the
    // network.
    xmlTextReaderPtr reader = xmlReaderForFile(ExtractFile().c_str(), nullptr, XML_PARSE_HUGE | XML_PARSE_NONET);
    nodes = 0;
    while (xmlTextReaderRead(reader) == 1) {
      // Both strings belong to the reader and must not be freed here.
      benchmark::DoNotOptimize(xmlTextReaderConstName(reader));
      benchmark::DoNotOptimize(xmlTextReaderConstValue(reader));
      ++nodes;
    }
    xmlFreeTextReader(reader);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  gBareSeconds = best;
  state.counters["nodes"] = static_cast<double>(nodes);
  state.SetBytesProcessed(state.iterations() * FileSize());
}
BENCHMARK(BM_BareLibxml2Walk)->Unit(benchmark::kMillisecond);

// Resident kilobytes: "VmRSS" now or "VmHWM", the peak since the last reset.
int64_t StatusKB(const char* key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(line.find(':') + 1));
  return -1;
}

// Registered last, so that both times are set and the file is already written.
void BM_Figures(benchmark::State& state) {
  static TModel model;
  double peakRatio = 0;
  for (auto _ : state) {
    malloc_trim(0);  // free heap back to the system, so the read's growth shows
    std::ofstream("/proc/self/clear_refs") << "5";  // resets VmHWM to the current size
    const int64_t before = StatusKB("VmRSS:");
    {
      Ref<nhin::Tresults> root = ReadExtractFile(ExtractFile());
      // Growth over the starting size, in bytes per file byte: from 50,000 kB to a peak of 152,400
      // kB on a 20,480 kB file gives 5.
      peakRatio = static_cast<double>(StatusKB("VmHWM:") - before) * 1024 / static_cast<double>(FileSize());
    }
  }
  state.counters["time_ratio"] = gBareSeconds > 0 ? gModelSeconds / gBareSeconds : 0;
  state.counters["peak_memory_per_file_byte"] = peakRatio;
  state.counters["file_MB"] = static_cast<double>(FileSize()) / (1024 * 1024);
}
BENCHMARK(BM_Figures)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  RegisterPlatform();
  RegisterFramework();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Runs after the last benchmark, since they all read the same file.
  std::remove(ExtractFile().c_str());
  return 0;
}
