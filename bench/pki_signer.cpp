// 1,000 kind-5 result messages signed and verified through the result
// signer (signing data, the detached signature in its ED value, the text
// read back, the check) against making and checking the same detached
// signatures over the same signing data with the key manager directly
// (SignClear, VerifyClearSigned), over the real toolkit module and a key
// store in the run's data directory; prints the ratio of the thread CPU
// times at the end (target <= 2).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/support/frameworkmain.h"
#include "bench/support/ratioreporter.h"
#include "bench/support/threadclock.h"
#include "framework/net/tests/testpki.h"
#include "hl7/core/register.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/segments/register.h"
#include "security/pki/key_manager/pki.h"
#include "security/pki/key_manager/register.h"
#include "security/pki/signing/pkisigner.h"
#include "security/pki/signing/register.h"
#include "security/pki/toolkit/register.h"

namespace {

constexpr int kMessages = 1000;

const char* const kResult =
    "MSH|^~\\&|LAB|BAY|PRAC|ANN|20260101120000||ORU^R01|M1|P|2.3.1\r"
    "PID|1||123||Citizen^Jane||19700203|F\r"
    "OBR|1||F1|FBC^Full blood count^L|||202601011130\r"
    "OBX|1|NM|HB^Haemoglobin^LN||135||g/L|115-165||||F\r"
    "OBX|2|NM|WCC^White cells^LN||7.2||x10\\S\\9/L|4.0-11.0||||F\r"
    "OBX|3|NM|PLT^Platelets^LN||250||x10\\S\\9/L|150-400||||F\r"
    "OBX|4|FT|COM^Comment^L||Normal film.\\.br\\No abnormal cells seen.||||||F\r";

// A signing key issued by a root the store holds with its revocation
// list, so every check runs in full.
struct TKit {
  Ref<IPKICertificate> key;
  std::string data;  // the signing data of the result's observations

  TKit() {
    const std::string dir = GetFramework()->GetMainDir();
    Ref<IebStorage> settings = GetFramework()->GetGlobalStorage();
    settings->WriteString("PKI", "TOOLKIT", PSICORE_MODULE);
    settings->WriteString("PKI", "IKEY MODULE", "");
    settings->WriteString("PKI", "AET MODULE", "");
    tsltest::KeyPtr caKey = tsltest::TestKey("ec", 0, dir);
    tsltest::KeyPtr signKey = tsltest::TestKey("ec", 1, dir);
    tsltest::X509Ptr ca = tsltest::MakeCertificate(
        {.subject = {{"CN", "Bench Root"}}, .ca = true, .keyUsage = "keyCertSign,cRLSign"}, caKey.get());
    tsltest::X509Ptr sign = tsltest::MakeCertificate(
        {.subject = {{"CN", "Bench Lab"}}, .keyUsage = "digitalSignature", .notAfter = 400L * 86400}, signKey.get(),
        ca.get(), caKey.get());
    Ref<IPKI> pki = GetPKI();
    pki->ImportCertificate(tsltest::ToDER(ca.get()));
    pki->ImportCRL(tsltest::ToDER(tsltest::MakeCRL(ca.get(), caKey.get(), {}).get()));
    pki->ImportP12(tsltest::MakeP12(sign.get(), signKey.get(), "p12"), "p12");
    pki->FindCertificate("Bench Lab", pkiSigningCertificates, key);
    // The lines the signer signs: the four observations and its header, as
    // the receiver rebuilds them from a signed copy.
    THL7ComboBase in(nullptr), combo(nullptr);
    in.SetMessageText(kResult);
    bool isSigned = false;
    std::string text;
    GetPKISigner()->SignORUMessage(in, isSigned, 5, key, text);
    combo.SetMessageText(text);
    TPKISigner writer;
    writer.SelectStrategy(5);
    THL7MsgTranslator& t = *combo.GetHL7Decoder();
    TStringBuffer buffer(4096, 4096);
    combo.GetHL7Message()->SetRawValues(true);
    for (int32_t i = 3; i < 8; ++i) writer.AppendOBXSigningData(As<IOBX>(t.GetSegment(i)).get(), buffer);
    data = buffer.GetText();
  }
};

TKit& Kit() {
  static TKit kit;
  return kit;
}

void BM_Signer(benchmark::State& state) {
  TKit& k = Kit();
  Ref<IPKISigner> signer = GetPKISigner();
  for (auto _ : state) {
    const auto start = ThreadClock::now();
    THL7ComboBase in(nullptr);
    in.SetMessageText(kResult);
    bool isSigned = false;
    std::string text, who;
    signer->SignORUMessage(in, isSigned, 5, k.key, text);
    THL7ComboBase back(nullptr);
    back.SetMessageText(text);
    if (!isSigned || !signer->VerifyComboMessage(back, who)) state.SkipWithError("the signature did not verify");
    state.SetIterationTime(std::chrono::duration<double>(ThreadClock::now() - start).count());
  }
}

void BM_KeyManagerDirect(benchmark::State& state) {
  TKit& k = Kit();
  TPKI pki;
  for (auto _ : state) {
    const auto start = ThreadClock::now();
    std::string signature, signer, detail;
    pki.SignClear(k.data, k.key, signature);
    if (!pki.VerifyClearSigned(k.data, signature, signer, detail)) state.SkipWithError("the signature did not verify");
    state.SetIterationTime(std::chrono::duration<double>(ThreadClock::now() - start).count());
  }
}

// Timed on the thread's CPU clock: the other load of a shared machine does not count.
BENCHMARK(BM_Signer)->Iterations(kMessages)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyManagerDirect)->Iterations(kMessages)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return RunBenchmarksInFramework(
      argc, argv, "bench_pki_signer",
      [] {
        RegisterHL7Core();
        RegisterHL7Segments();
        RegisterSecurityPKI();
        RegisterSecurityPKIKeyManager();
        RegisterSecurityPKISigning();
      },
      [&] {
        const auto ours = reporter.times.find("BM_Signer/iterations:1000/manual_time");
        const auto direct = reporter.times.find("BM_KeyManagerDirect/iterations:1000/manual_time");
        if (ours != reporter.times.end() && direct != reporter.times.end() && direct->second > 0)
          std::printf("signer sign + verify / key manager direct time ratio: %.2f (target <= 2)\n",
                      ours->second / direct->second);
        ReleasePKI();
      },
      &reporter);
}
