// PsiFindCertificates by name over a store of 500 certificates, through the
// binding and the toolkit module, against a direct OpenSSL scan of the same
// certificates for the same common name; prints the time ratio at the end
// (target <= 3).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <strings.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/support/ratioreporter.h"
#include "framework/net/tests/testpki.h"
#include "security/pki/toolkit/pkiapi.h"

namespace {

// Size of the store and also the modulus that wraps the searches round, so a name asked for is one
// that exists.
constexpr int kCertificates = 500;

// Padding to four digits keeps one name from being part of another. Unpadded, a wildcard search
// for "Clinician 1" would also find "Clinician 10", and the check for one match per search would
// fail.
std::string Name(int i) {
  char text[32];
  std::snprintf(text, sizeof text, "Clinician %04d", i);
  return text;
}

struct TStore {
  TPKIAPI api{true, PSICORE_MODULE};
  std::string dir;
  TPKIHandle creation = 0, session = 0, store = 0;
  std::vector<tsltest::X509Ptr> certs;

  TStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zudaz_bench_pki_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    creation = api.PsiCreateSession();
    session = api.PsiGetSession(creation);
    const TPKIHandle created = api.PsiCreateStore(session, dir + "/bench.psi", "bench pass");
    store = api.PsiGetStore(created);
    // The result handle is finished with once the store has been taken from it. The other three
    // are kept for the destructor, which releases them in the reverse order before it removes the
    // folder.
    api.Release(created, "PsiCreateStore");
    tsltest::KeyPtr rootKey = tsltest::TestKey("ec", 0, dir);
    tsltest::KeyPtr key = tsltest::TestKey("ec", 1, dir);
    tsltest::X509Ptr root =
        tsltest::MakeCertificate({.subject = {{"CN", "Bench Root"}}, .ca = true}, rootKey.get());
    // One key serves all the certificates, so no time goes into making 500 of them. Each
    // certificate is kept for the OpenSSL scan and its DER form imported, so both searches cover
    // the same set.
    for (int i = 0; i < kCertificates; ++i) {
      certs.push_back(tsltest::MakeCertificate(
          {.subject = {{"C", "AU"}, {"O", "Harbour Clinic"}, {"CN", Name(i)}}, .keyUsage = "digitalSignature"},
          key.get(), root.get(), rootKey.get()));
      api.Release(api.PsiImportCertificate(store, tsltest::ToDER(certs.back().get())), "Import");
    }
  }
  ~TStore() {
    api.Release(store, "PsiStore");
    api.Release(session, "PsiSession");
    api.Release(creation, "PsiCreateSession");
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

TStore& Store() {
  static TStore store;
  return store;
}

void BM_PsiFindCertificates(benchmark::State& state) {
  TStore& s = Store();
  TPKIAPI& api = s.api;
  int i = 0;
  size_t found = 0;
  for (auto _ : state) {
    const TPKIHandle criteria = api.PsiNewList();
    // Search 42 looks for "*CN=Clinician 0042*" within the subject.
    const TPKIHandle subject = api.PsiNewAttribute("Subject", "*CN=" + Name(i++ % kCertificates) + "*");
    api.PsiAdd(criteria, subject);
    const TPKIHandle search = api.PsiFindCertificates(s.store, criteria);
    const TPKIHandle list = api.PsiGetCertificates(search);
    const TPKIHandle it = api.PsiGetIterator(list);
    while (api.PsiHasNext(it)) {
      api.Release(api.PsiNext(it), "PsiNext");
      ++found;
    }
    // Five handles are opened per search, besides one for each certificate found, and all are
    // released within the timed loop.
    for (TPKIHandle h : {it, list, search, subject, criteria}) api.Release(h, "Bench");
  }
  // Exactly one match per search is expected, so the totals must agree.
  if (found != static_cast<size_t>(state.iterations())) state.SkipWithError("a name was not found once");
}

void BM_OpenSSLScan(benchmark::State& state) {
  TStore& s = Store();
  int i = 0;
  size_t found = 0;
  for (auto _ : state) {
    const std::string name = Name(i++ % kCertificates);
    for (const auto& cert : s.certs) {
      char cn[256];
      const int length = X509_NAME_get_text_by_NID(X509_get_subject_name(cert.get()), NID_commonName, cn, sizeof cn);
      // An absent common name gives a length of -1, which equals no name's length. The scan does
      // not stop at a match, so each search visits the whole set.
      if (length == static_cast<int>(name.size()) && strncasecmp(cn, name.c_str(), name.size()) == 0) ++found;
    }
  }
  if (found != static_cast<size_t>(state.iterations())) state.SkipWithError("a name was not found once");
}

BENCHMARK(BM_PsiFindCertificates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenSSLScan)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto ours = reporter.times.find("BM_PsiFindCertificates");
  const auto scan = reporter.times.find("BM_OpenSSLScan");
  // Printed only when both benchmarks ran; a filter may leave one out.
  if (ours != reporter.times.end() && scan != reporter.times.end() && scan->second > 0)
    std::printf("PsiFindCertificates / OpenSSL scan time ratio: %.2f (target <= 3)\n", ours->second / scan->second);
  benchmark::Shutdown();
  return 0;
}
