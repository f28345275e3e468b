// The record service's getNhinData with a 20 MB patient-record extract
// through the GET proxy (request, reply held whole, read into the result
// classes) against TtslHTTPClient::Get of the same reply bytes from the same
// loopback server, in the same run. The ratio of the two times is the
// proxy's cost over the transfer; it should stay at or below 3. The peak
// resident memory of the proxy's call is reported beside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

#include "emr_service/StavrelIntf.h"
#include "framework/app/register.h"
#include "framework/core/framework.h"
#include "framework/net/tests/tsl_test_server.h"
#include "framework/net/tsl_http.h"
#include "framework/settings/storeintf.h"
#include "framework/settings/tests/temp_store.h"
#include "platform/dialogs.h"
#include "platform/register.h"
#include "platform/streams.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/register.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/register.h"

namespace {

// An extract of patients as the record service sends it: one tagged text
// whose text is the whole record document, escaped as text (as the service's
// serializer writes a string) or in CDATA.
std::string ReplyBody(size_t megabytes, bool cdata) {
  std::string extract = "<extract>";
  for (int i = 0; extract.size() < megabytes * 1024 * 1024; ++i)
    extract += "<patient id=\"" + std::to_string(i) + "\"><name>Patient " + std::to_string(i) +
               "</name><meds><med code=\"123\">aspirin 100 mg</med></meds></patient>\n";
  extract += "</extract>";
  std::string text;
  if (cdata) {
    text = "<![CDATA[" + extract + "]]>";
  } else {
    text.reserve(extract.size() * 5 / 4);
    for (char c : extract) text += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
  }
  return "<TaggedTextArray><count>1</count><results><TaggedText><tag>extract</tag><text>" + text +
         "</text></TaggedText></results></TaggedTextArray>";
}

double PeakRssMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return 0;
}
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Arguments: the extract's size in MB, and 1 for CDATA.
void BM_ProxyOverHTTPGet(benchmark::State& state) {
  const std::string body = ReplyBody(static_cast<size_t>(state.range(0)), state.range(1) != 0);
  tsltest::TestServer server(std::vector<tsltest::Step>{
      {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body}});
  GetFramework()->GetGlobalStorage()->WriteString("STAVREL", "BASEADDRESS", server.Url("/Stavrel.asmx"));
  Ref<stavrel::TStavrelHttpGet> proxy(new stavrel::TStavrelHttpGet);
  Ref<IOCLString> types = Supports<IOCLString>(TOCLString::Create("meds;labs"));
  TtslHTTPClient http;
  using Clock = std::chrono::steady_clock;
  Clock::duration viaProxy{}, viaHTTP{};
  double before = 0, peak = 0;
  size_t extract = 0;
  for (auto _ : state) {
    ResetPeakRss();
    before = PeakRssMB();
    const auto t0 = Clock::now();
    Ref<stavrel::TTaggedTextArray> data = proxy->getNhinData(types);
    extract = data->Getresults()->GetTaggedText()->GetItem(0)->Gettext()->GetasString().size();
    data = nullptr;
    const auto t1 = Clock::now();
    peak = PeakRssMB();
    TMemoryStream reply;
    http.Get(server.Url("/Stavrel.asmx/getNhinData?types=meds%3Blabs"), reply);
    benchmark::DoNotOptimize(reply.Size());
    viaHTTP += Clock::now() - t1;
    viaProxy += t1 - t0;
  }
  state.counters["ratio"] =
      std::chrono::duration<double>(viaProxy).count() / std::chrono::duration<double>(viaHTTP).count();
  state.counters["extract_MB"] = static_cast<double>(extract) / (1024 * 1024);
  state.counters["rss_before_MB"] = before;
  state.counters["peak_rss_MB"] = peak;
}
BENCHMARK(BM_ProxyOverHTTPGet)->Args({20, 0})->Unit(benchmark::kMillisecond)->Iterations(5);
// libxml2's push parser (2.9) rescans a CDATA section's pending bytes for
// its end at every ">" inside it, so the time grows with the square of the
// section's size: kept small here to show the growth.
BENCHMARK(BM_ProxyOverHTTPGet)->Args({1, 1})->Args({2, 1})->Args({4, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  RegisterPlatform();
  testing_settings::RegisterTempIniStore("/opt/zudaz/bench_stavrel_proxy");
  RegisterFramework();
  RegisterZudazSymbols();
  RegisterZudazRuntime();
  StartDefaultFramework();
  SetDiagnosticHook([](const std::string&) {});
  InitOCLClassRegistry();
  stavrel::RegisterStavrelClasses();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ReleaseOCLClassRegistry();
  StopDefaultFramework();
  return 0;
}
