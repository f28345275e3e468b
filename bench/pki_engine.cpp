// A 10 kB message encrypted and signed, then decrypted and verified, 1,000
// round trips through the PKI engine (EncryptAndSignWith, Decrypt: Base64
// both ways, the toolkit check) against the same key-manager calls made
// directly (PKIEncryptAndSign, PKIDecryptAndVerify), over the real toolkit
// module and a key store in the run's data directory; prints the ratio of
// the thread CPU times at the end (target <= 1.3).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/support/frameworkmain.h"
#include "bench/support/ratioreporter.h"
#include "bench/support/threadclock.h"
#include "framework/app/encryption.h"
#include "framework/net/tests/testpki.h"
#include "security/pki/key_manager/pki.h"
#include "security/pki/key_manager/register.h"
#include "security/pki/signing/register.h"
#include "security/pki/toolkit/register.h"

namespace {

constexpr int kRoundTrips = 1000;

// The site's signing and encryption keys under one name, both issued by a
// root the store holds with its revocation list, so every reply is checked
// in full.
struct TKit {
  std::string message;

  TKit() {
    const std::string dir = GetFramework()->GetMainDir();
    Ref<IebStorage> settings = GetFramework()->GetGlobalStorage();
    settings->WriteString("PKI", "TOOLKIT", PSICORE_MODULE);
    settings->WriteString("PKI", "IKEY MODULE", "");
    settings->WriteString("PKI", "AET MODULE", "");
    tsltest::KeyPtr caKey = tsltest::TestKey("ec", 0, dir);
    tsltest::KeyPtr signKey = tsltest::TestKey("ec", 1, dir);
    tsltest::KeyPtr encryptKey = tsltest::TestKey("ec", 2, dir);
    tsltest::X509Ptr ca = tsltest::MakeCertificate(
        {.subject = {{"CN", "Bench Root"}}, .ca = true, .keyUsage = "keyCertSign,cRLSign"}, caKey.get());
    auto issue = [&](const char* usage, EVP_PKEY* key) {
      return tsltest::MakeCertificate({.subject = {{"CN", "Bench Site"}}, .keyUsage = usage, .notAfter = 400L * 86400},
                                      key, ca.get(), caKey.get());
    };
    tsltest::X509Ptr sign = issue("digitalSignature", signKey.get());
    tsltest::X509Ptr encrypt = issue("keyEncipherment", encryptKey.get());
    Ref<IPKI> pki = GetPKI();
    pki->ImportCertificate(tsltest::ToDER(ca.get()));
    pki->ImportCRL(tsltest::ToDER(tsltest::MakeCRL(ca.get(), caKey.get(), {}).get()));
    pki->ImportP12(tsltest::MakeP12(sign.get(), signKey.get(), "p12"), "p12");
    pki->ImportP12(tsltest::MakeP12(encrypt.get(), encryptKey.get(), "p12"), "p12");
    pki->SetDefaultKey("Bench Site");
    message.resize(10 * 1024);
    for (size_t i = 0; i < message.size(); ++i) message[i] = "MSH|^~\\&|OBX|1|TX|||\r"[i % 21];
  }
};

TKit& Kit() {
  static TKit kit;
  return kit;
}

void BM_Engine(benchmark::State& state) {
  TKit& k = Kit();
  Ref<IEncryptionEngine> engine = GetEncryptionManager()->GetEngineByName("PKI");
  for (auto _ : state) {
    const auto start = ThreadClock::now();
    std::string wire, signer, extra, plain;
    engine->EncryptAndSignWith(k.message, "Bench Site", "Default", wire);
    engine->Decrypt(wire, signer, extra, true, plain);
    if (plain != k.message) state.SkipWithError("the message did not come back");
    state.SetIterationTime(std::chrono::duration<double>(ThreadClock::now() - start).count());
  }
}

void BM_KeyManagerDirect(benchmark::State& state) {
  TKit& k = Kit();
  for (auto _ : state) {
    const auto start = ThreadClock::now();
    std::string wire, signer, plain;
    PKIEncryptAndSign(k.message, "Bench Site", wire, "Default");
    PKIDecryptAndVerify(wire, true, signer, plain);
    if (plain != k.message) state.SkipWithError("the message did not come back");
    state.SetIterationTime(std::chrono::duration<double>(ThreadClock::now() - start).count());
  }
}

// Timed on the thread's CPU clock: the other load of a shared machine does not count.
BENCHMARK(BM_Engine)->Iterations(kRoundTrips)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyManagerDirect)->Iterations(kRoundTrips)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return RunBenchmarksInFramework(
      argc, argv, "bench_pki_engine",
      [] {
        RegisterSecurityPKI();
        RegisterSecurityPKIKeyManager();
        RegisterSecurityPKISigning();
      },
      [&] {
        const auto ours = reporter.times.find("BM_Engine/iterations:1000/manual_time");
        const auto direct = reporter.times.find("BM_KeyManagerDirect/iterations:1000/manual_time");
        if (ours != reporter.times.end() && direct != reporter.times.end() && direct->second > 0)
          std::printf("EncryptAndSignWith + Decrypt / key manager direct time ratio: %.2f (target <= 1.3)\n",
                      ours->second / direct->second);
        ReleasePKI();
      },
      &reporter);
}
