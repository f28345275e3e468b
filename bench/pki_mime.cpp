// An S/MIME message of a 1 MB part, signed and enveloped with BuildMimeMessage
// and read back with DecodeMime through the PKI interface and the toolkit
// module, against the same OpenSSL CMS calls made directly (sign, write
// S/MIME, envelope, write S/MIME; read, decrypt, read, verify); prints the
// ratio of the thread CPU times at the end (target <= 1.5).
#include <benchmark/benchmark.h>
#include <openssl/cms.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "bench/support/ratioreporter.h"
#include "bench/support/threadclock.h"
#include "framework/net/tests/testpki.h"
#include "security/pki/toolkit/pkiinterface.h"

namespace {

// Holds one set of keys and certificates for both benchmarks: the interface gets them through its
// key ring, the direct calls use the OpenSSL objects themselves.
struct TKit {
  std::string dir;
  tsltest::KeyPtr caKey, signerKey, recipientKey;
  tsltest::X509Ptr ca, signer, recipient;
  Ref<TPKIInterface> pki;
  std::string part;

  TKit() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zudaz_bench_mime_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    // Three different keys: the root's, which issues the other two certificates, then the signer's
    // and the recipient's.
    caKey = tsltest::TestKey("ec", 0, dir);
    signerKey = tsltest::TestKey("ec", 1, dir);
    recipientKey = tsltest::TestKey("ec", 2, dir);
    ca = tsltest::MakeCertificate({.subject = {{"CN", "Bench Root"}}, .ca = true}, caKey.get());
    signer = tsltest::MakeCertificate({.subject = {{"CN", "Bench Signer"}}, .keyUsage = "digitalSignature"},
                                      signerKey.get(), ca.get(), caKey.get());
    recipient = tsltest::MakeCertificate({.subject = {{"CN", "Bench Ward"}}, .keyUsage = "keyEncipherment"},
                                         recipientKey.get(), ca.get(), caKey.get());
    pki = new TPKIInterface(PSICORE_MODULE);
    pki->CreateKeyRing(dir + "/bench.psi", "bench pass");
    // Imported with their private keys, because this one ring both signs and envelopes a message
    // and later opens it.
    pki->ImportP12(tsltest::MakeP12(signer.get(), signerKey.get(), "p12"), "p12");
    pki->ImportP12(tsltest::MakeP12(recipient.get(), recipientKey.get(), "p12"), "p12");
    part.resize(1024 * 1024);
    // Lines of ten bytes ending in CR LF, repeated to 1 MiB; the last one is cut short, as
    // 1,048,576 is not a multiple of ten.
    for (size_t i = 0; i < part.size(); ++i) part[i] = static_cast<char>("MSH|OBX|\r\n"[i % 10]);
  }
  ~TKit() {
    // Lets go of the interface first, as its key ring file lies in the folder removed next.
    pki = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

TKit& Kit() {
  static TKit kit;
  return kit;
}

void BM_InterfaceBuildAndDecode(benchmark::State& state) {
  TKit& k = Kit();
  Ref<IPKICertificate> signer, recipient;
  // The certificates are looked up once, before the loop, so the search for them is not part of
  // the measured time.
  if (!k.pki->FindCertificate("Bench Signer", pkiSigningCertificates, signer) ||
      !k.pki->FindCertificate("Bench Ward", pkiEncryptionCertificates, recipient)) {
    state.SkipWithError("the kit's certificates are missing");
    return;
  }
  for (auto _ : state) {
    const auto start = ThreadClock::now();
    Ref<IPKIMimeMessage> message = k.pki->NewMimeMessage();
    message->SetTo("ward@example.org");
    message->AddCertificate(recipient);
    message->SetSigningCertificate(signer);
    message->AddPart(k.part, "result.hl7", "");
    std::string text;
    k.pki->BuildMimeMessage(message, text);
    Ref<IPKIMimeResult> decoded = k.pki->DecodeMime(text);
    // Compares the number of parts and the length, not the bytes.
    if (decoded->PartCount() != 1 || decoded->GetPart(0).content.size() != k.part.size())
      state.SkipWithError("the part did not come back");
    state.SetIterationTime(std::chrono::duration<double>(ThreadClock::now() - start).count());
  }
}

// Copies the memory BIO's contents without consuming them. The pointer leads into the BIO's own
// buffer and is good only while that lives, hence the copy.
std::string Drain(BIO* bio) {
  char* bytes = nullptr;
  const long length = BIO_get_mem_data(bio, &bytes);
  return std::string(bytes, static_cast<size_t>(length));
}

void BM_OpenSSLDirect(benchmark::State& state) {
  TKit& k = Kit();
  for (auto _ : state) {
    const auto start = ThreadClock::now();
    // Reads the part in place, without copying it.
    BIO* in = BIO_new_mem_buf(k.part.data(), static_cast<int>(k.part.size()));
    // The content is embedded in the signed data, since CMS_DETACHED is not given, and CMS_BINARY
    // keeps OpenSSL from converting line ends. That is why the write below passes no separate
    // data.
    CMS_ContentInfo* signedData = CMS_sign(k.signer.get(), k.signerKey.get(), nullptr, in, CMS_BINARY);
    BIO* signedText = BIO_new(BIO_s_mem());
    SMIME_write_CMS(signedText, signedData, nullptr, CMS_BINARY | SMIME_CRLFEOL);
    STACK_OF(X509)* recipients = sk_X509_new_null();
    // The push takes no reference of its own: the certificate still belongs to the kit. The
    // clean-up therefore frees only the stack; freeing its elements as well would leave the kit
    // with a dangling certificate.
    sk_X509_push(recipients, k.recipient.get());
    // The whole signed S/MIME text becomes the content of the envelope, so reading has to undo the
    // layers in the opposite order.
    CMS_ContentInfo* enveloped = CMS_encrypt(recipients, signedText, EVP_aes_256_cbc(), CMS_BINARY);
    BIO* text = BIO_new(BIO_s_mem());
    SMIME_write_CMS(text, enveloped, nullptr, CMS_BINARY | SMIME_CRLFEOL);

    // Read as received: from the bytes, as the toolkit does.
    const std::string mail = Drain(text);
    // This BIO points into the string, which must outlive it; the same holds for the signed text
    // further down.
    BIO* received = BIO_new_mem_buf(mail.data(), static_cast<int>(mail.size()));
    CMS_ContentInfo* readEnvelope = SMIME_read_CMS(received, nullptr);
    BIO* inner = BIO_new(BIO_s_mem());
    // The first call recovers the content key with the recipient's private key; the second can
    // then pass no key or certificate and just write the decrypted content.
    if (!readEnvelope || CMS_decrypt_set1_pkey(readEnvelope, k.recipientKey.get(), k.recipient.get()) != 1 ||
        CMS_decrypt(readEnvelope, nullptr, nullptr, nullptr, inner, CMS_BINARY) != 1) {
      state.SkipWithError("the envelope did not open");
      break;
    }
    const std::string signedMail = Drain(inner);
    BIO* signedIn = BIO_new_mem_buf(signedMail.data(), static_cast<int>(signedMail.size()));
    CMS_ContentInfo* readSigned = SMIME_read_CMS(signedIn, nullptr);
    BIO* content = BIO_new(BIO_s_mem());
    // Checks the signature and the content digest but not the signer's certificate chain, so no
    // certificate store is passed. A message that could not be parsed counts as not verified.
    const int verified = readSigned ? CMS_verify(readSigned, nullptr, nullptr, nullptr, content,
                                                 CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY)
                                    : 0;
    if (verified != 1 || Drain(content).size() != k.part.size()) state.SkipWithError("the part did not come back");
    // Freeing is inside the timed span. The free functions accept null, which readSigned may be
    // here.
    for (BIO* b : {in, signedText, text, received, inner, signedIn, content}) BIO_free(b);
    for (CMS_ContentInfo* c : {signedData, enveloped, readEnvelope, readSigned}) CMS_ContentInfo_free(c);
    sk_X509_free(recipients);
    // Sets the time the library reports for this iteration.
    state.SetIterationTime(std::chrono::duration<double>(ThreadClock::now() - start).count());
  }
}

// Timed on the thread's CPU clock: the other load of a shared machine does not count.
BENCHMARK(BM_InterfaceBuildAndDecode)->UseManualTime()->Unit(benchmark::kMillisecond);
// UseManualTime makes the library use the times set in the loop and adds "/manual_time" to the
// reported name.
BENCHMARK(BM_OpenSSLDirect)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The keys are the full reported names, suffix included. Renaming a benchmark or changing its
  // options without changing the key here means that no ratio is printed.
  const auto ours = reporter.times.find("BM_InterfaceBuildAndDecode/manual_time");
  const auto direct = reporter.times.find("BM_OpenSSLDirect/manual_time");
  if (ours != reporter.times.end() && direct != reporter.times.end() && direct->second > 0)
    std::printf("BuildMimeMessage + DecodeMime / direct OpenSSL time ratio: %.2f (target <= 1.5)\n",
                ours->second / direct->second);
  benchmark::Shutdown();
  return 0;
}
