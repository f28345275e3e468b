// Message protection through the interface against the openssl command
// both ways: our signatures and envelopes read by `openssl cms`, its
// output read by us, CR LF kept byte for byte; tampered, truncated and
// misaddressed data, a signer claiming another's name and an untrusted
// signer; the decrypt-and-verify layers and options.
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include <thread>

#include "platform/dialogs.h"
#include "platform/process.h"
#include "security/pki/toolkit/interfacetests/interfacefixture.h"

namespace pkiintf {
namespace {

// Carries CR LF pairs, an empty line, a control byte and a byte above 0x7F, and ends without a
// line break. A step that treated it as text and normalised line ends would change it, so the
// equality checks below catch that. It is also why the openssl calls that sign, encrypt or verify
// it use -binary.
const std::string kMessage = "MSH|^~\\&|LAB|HARBOUR|||20260101||ORU^R01|1|P|2.3\r\nPID|1||907\r\n\r\nOBX|1|TX|||a\x01\xff";

// Flips the byte at a position of text.
std::string Flipped(std::string text, size_t at) {
  // XOR with 1 changes the byte whatever it was and keeps the length, so a DER length before it
  // still fits. Position 3 of kMessage, '|' (0x7C), becomes '}' (0x7D). The position must lie
  // inside the text.
  text[at] = static_cast<char>(text[at] ^ 0x01);
  return text;
}

// Binary mode keeps CR LF and high bytes as given. An existing file is replaced, which the loops
// below rely on when they write the same name each round, and the stream closes on return, so
// openssl then finds the bytes complete.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A store holding one authority, its empty revocation list and two key holders, with the same
// certificates and keys written as PEM files. A test can therefore make a message on one side,
// through pki_ or the openssl command, and read it on the other. Files in the test's folder carry
// the data between them.
class Messages : public Interface {
 protected:
  // The base set-up runs first because it makes the folder behind Path and the interface in pki_.
  // After it the order matters too: keys before the certificates they sign, the store before the
  // imports that fill it.
  void SetUp() override {
    Interface::SetUp();
    caKey_ = Key(40);
    loKey_ = Key(41);
    wardKey_ = Key(42);
    strangerKey_ = Key(43);
    ca_ = tsltest::MakeCertificate(
        {.subject = {{"C", "AU"}, {"CN", "Message Root"}}, .ca = true, .keyUsage = "keyCertSign,cRLSign"}, caKey_.get());
    // Each holder has one usage: Dr Lo can only sign and Ward Box can only receive. The tests for
    // missing keys and wrong usage depend on that split, so giving either certificate both usages
    // would make their expected errors disappear.
    lo_ = Issued("Dr Lo", "digitalSignature", loKey_.get());
    ward_ = Issued("Ward Box", "keyEncipherment", wardKey_.get());
    CreateStore();
    // The lookup adds no certificates, so a name the store does not hold gets nothing from a
    // directory and the results depend on the store alone.
    pki_->SetDirectoryLookup([](const std::string&, std::vector<std::string>&) {});
    pki_->ImportCertificate(tsltest::ToDER(ca_.get()));
    // An empty list signed by the authority: the issued certificates have a revocation list to be
    // held against, and none of them is on it.
    pki_->ImportCRL(tsltest::ToDER(tsltest::MakeCRL(ca_.get(), caKey_.get(), {}).get()));
    pki_->ImportP12(tsltest::MakeP12(lo_.get(), loKey_.get(), "p12"), "p12");
    pki_->ImportP12(tsltest::MakeP12(ward_.get(), wardKey_.get(), "p12"), "p12");
    // openssl gets the authority as its trust anchor, both holders' certificates and keys, and the
    // message itself. data.bin must stay equal to kMessage, as it is both the input openssl signs
    // and the content it checks a clear signature against.
    WriteFile(Path("ca.pem"), tsltest::ToPEM(ca_.get()));
    WriteFile(Path("lo.pem"), tsltest::ToPEM(lo_.get()));
    WriteFile(Path("lokey.pem"), tsltest::KeyPEM(loKey_.get()));
    WriteFile(Path("ward.pem"), tsltest::ToPEM(ward_.get()));
    WriteFile(Path("wardkey.pem"), tsltest::KeyPEM(wardKey_.get()));
    WriteFile(Path("data.bin"), kMessage);
  }

  // Needs ca_ and caKey_ in place, as both go into the signature. The result is not put in the
  // store: the caller decides whether to import it, and the tests with strangers make use of that.
  X509Ptr Issued(const std::string& cn, const std::string& usage, EVP_PKEY* key) {
    // Beyond a month, so signing shows no expiry warning.
    return tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"CN", cn}}, .keyUsage = usage, .notAfter = 400L * 86400},
                                    key, ca_.get(),
                                    caKey_.get());
  }

  // Runs openssl; true when it ends with 0. Its output lands in output.
  bool OpenSSL(const std::vector<std::string>& args, std::string* output = nullptr) {
    // One log serves each run and is truncated when opened, so it holds the output of the latest
    // command only.
    const std::string log = Path("openssl.log");
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    TProcessOptions options;
    options.outputFd = fd;
    TChildProcess child("openssl", args, options);
    // A wait that ends in another way than wrSignaled makes the whole call false, and the exit
    // code is then not asked for.
    const bool ended = child.Wait(60000) == wrSignaled;
    ::close(fd);
    // Read before the result is worked out, so a failed command's own words reach the caller's
    // assertion message as well.
    if (output) *output = LoadFileToString(log);
    return ended && child.ExitCode() == 0;
  }
  std::string Read(const std::string& name) { return LoadFileToString(Path(name)); }

  // Uses EXPECT because a fatal ASSERT needs a function returning void. When nothing is found the
  // failure is recorded under the name and the test goes on with whatever the search left in c.
  Ref<IPKICertificate> Find(const std::string& name, uint8_t kind) {
    Ref<IPKICertificate> c;
    EXPECT_TRUE(pki_->FindCertificate(name, kind, c)) << name;
    return c;
  }

  // strangerKey_ gets no certificate during set-up. The tests that need an outsider issue one for
  // it, under the name and issuer the case calls for.
  KeyPtr caKey_, loKey_, wardKey_, strangerKey_;
  X509Ptr ca_, lo_, ward_;
};

// Goes through three forms: content inside the signature, content beside it, and an envelope
// inside a signature. In each, openssl checks the signer against ca.pem, so a wrong chain fails as
// well as a wrong signature.
TEST_F(Messages, OurSignaturesAndEnvelopesReadByOpenssl) {
  std::string log;
  std::string opaque;
  pki_->SignOpaque(kMessage, Find("Dr Lo", pkiSigningCertificates), opaque);
  WriteFile(Path("opaque.der"), opaque);
  ASSERT_TRUE(OpenSSL({"cms", "-verify", "-binary", "-inform", "DER", "-in", Path("opaque.der"), "-CAfile",
                       Path("ca.pem"), "-out", Path("opaque.out")},
                      &log))
      << log;
  EXPECT_EQ(Read("opaque.out"), kMessage);

  std::string clear;
  // This signature does not hold the message, so openssl has to be given it through -content. The
  // check succeeds only if the signed bytes equal data.bin.
  pki_->SignClear(kMessage, Find("Dr Lo", pkiSigningCertificates), clear);
  WriteFile(Path("clear.der"), clear);
  ASSERT_TRUE(OpenSSL({"cms", "-verify", "-binary", "-inform", "DER", "-in", Path("clear.der"), "-content",
                       Path("data.bin"), "-CAfile", Path("ca.pem"), "-out", Path("clear.out")},
                      &log))
      << log;

  // The protected form: an opaque signature whose content is the envelope.
  std::string protectedData;
  // The signature is the outer layer, so it is verified first and its content, the envelope, is
  // saved for the decryption that follows. Swapping the two openssl calls would hand a signature
  // to -decrypt.
  pki_->EncryptString(kMessage, "Ward Box", "Dr Lo", protectedData);
  WriteFile(Path("protected.der"), protectedData);
  ASSERT_TRUE(OpenSSL({"cms", "-verify", "-binary", "-inform", "DER", "-in", Path("protected.der"), "-CAfile",
                       Path("ca.pem"), "-out", Path("envelope.der")},
                      &log))
      << log;
  ASSERT_TRUE(OpenSSL({"cms", "-decrypt", "-binary", "-inform", "DER", "-in", Path("envelope.der"), "-recip",
                       Path("ward.pem"), "-inkey", Path("wardkey.pem"), "-out", Path("plain.out")},
                      &log))
      << log;
  EXPECT_EQ(Read("plain.out"), kMessage);
}

// The opposite direction: openssl makes an opaque signature, a detached one, an envelope and a
// signed envelope, and the interface must name Dr Lo as signer and return the same bytes.
TEST_F(Messages, OpensslSignaturesAndEnvelopesReadByUs) {
  std::string log;
  ASSERT_TRUE(OpenSSL({"cms", "-sign", "-binary", "-nodetach", "-outform", "DER", "-md", "sha256", "-signer",
                       Path("lo.pem"), "-inkey", Path("lokey.pem"), "-in", Path("data.bin"), "-out",
                       Path("signed.der")},
                      &log))
      << log;
  std::string signer, content;
  pki_->DecodeSigned(Read("signed.der"), signer, content);
  EXPECT_EQ(signer, "Dr Lo");
  EXPECT_EQ(content, kMessage);

  TStringList lines;
  pki_->DecodeOpaqueDetails(Read("signed.der"), lines, content);
  // A fatal check, because the lines below are read by index up to 5.
  ASSERT_GE(lines.Count(), 6);
  EXPECT_EQ(lines[0], "Encoding:Signed");
  // The time differs from run to run, so only the label is compared; rfind from position 0 gives 0
  // exactly when the line begins with it.
  EXPECT_EQ(lines[1].rfind("Signing Time:", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2], "Digest Algorithm:SHA256");
  EXPECT_EQ(lines[3], "Signer:C=AU, CN=Dr Lo");
  EXPECT_EQ(lines[4], "SUBJECT:Dr Lo");
  // The certificate follows its label as raw DER, not as hex or base64, so this entry of the list
  // can hold any byte.
  EXPECT_EQ(lines[5], "CERTIFICATE:" + tsltest::ToDER(lo_.get()));

  ASSERT_TRUE(OpenSSL({"cms", "-sign", "-binary", "-outform", "DER", "-signer", Path("lo.pem"), "-inkey",
                       Path("lokey.pem"), "-in", Path("data.bin"), "-out", Path("detached.der")},
                      &log))
      << log;
  std::string detail;
  EXPECT_TRUE(pki_->VerifyClearSigned(kMessage, Read("detached.der"), signer, detail)) << signer;
  EXPECT_EQ(signer, "Dr Lo");
  EXPECT_NE(detail.find("GMT"), std::string::npos) << "the signing time: " << detail;

  ASSERT_TRUE(OpenSSL({"cms", "-encrypt", "-binary", "-aes256", "-outform", "DER", "-in", Path("data.bin"), "-out",
                       Path("envelope.der"), Path("ward.pem")},
                      &log))
      << log;
  ASSERT_TRUE(OpenSSL({"cms", "-sign", "-binary", "-nodetach", "-outform", "DER", "-signer", Path("lo.pem"),
                       "-inkey", Path("lokey.pem"), "-in", Path("envelope.der"), "-out", Path("both.der")},
                      &log))
      << log;
  std::string plain;
  // The third argument demands a signature. With true, an envelope nobody signed is refused with
  // code 100, as DecryptAndVerifyByLayer shows.
  pki_->DecryptAndVerify(Read("both.der"), signer, true, 0, plain);
  EXPECT_EQ(plain, kMessage);
  EXPECT_EQ(signer, "Dr Lo");
  // The assignment empties the list within the call, so that index 0 is the first line about the
  // envelope and not one left from the signature listed earlier.
  pki_->DecodeOpaqueDetails(Read("envelope.der"), lines = TStringList(), plain);
  EXPECT_EQ(lines[0], "Encoding:Enveloped");
  EXPECT_EQ(lines[1], "Cipher:AES-256-CBC");
}

TEST_F(Messages, TheConfiguredCipherAndDigestAreWhatMessagesCarry) {
  struct TCase {
    std::string cipher, digest;             // the settings
    std::string cipherLine, digestLine;     // our listing
    std::string cipherPrint, digestPrint;   // openssl's
  };
  // The rows cover the defaults, a digest written with a hyphen, and names in lower case, which
  // are still listed in upper case. The openssl texts end in " (" to fix where the name stops:
  // "aes-128-cbc (" does not match a longer name such as aes-128-cbc-hmac-sha1.
  const std::vector<TCase> cases = {
      {"", "", "AES-256-CBC", "SHA256", "aes-256-cbc (", "sha256 ("},
      {"AES-128-CBC", "SHA-384", "AES-128-CBC", "SHA384", "aes-128-cbc (", "sha384 ("},
      {"camellia-256-cbc", "sha512", "CAMELLIA-256-CBC", "SHA512", "camellia-256-cbc (", "sha512 ("},
      // Back to the defaults on the same store once the settings are cleared.
      {"", "", "AES-256-CBC", "SHA256", "aes-256-cbc (", "sha256 ("},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.cipherLine + " " + c.digestLine);
    // The settings change while pki_ and its store stay open, so a value remembered from an
    // earlier round would show up as a wrong name in the next one.
    Settings()->WriteString("PKI", "CIPHER", c.cipher);
    Settings()->WriteString("PKI", "DIGEST", c.digest);
    std::string log, protectedData, printed;
    pki_->EncryptString(kMessage, "Ward Box", "Dr Lo", protectedData);
    WriteFile(Path("protected.der"), protectedData);
    ASSERT_TRUE(OpenSSL({"cms", "-verify", "-binary", "-inform", "DER", "-in", Path("protected.der"), "-CAfile",
                         Path("ca.pem"), "-out", Path("envelope.der")},
                        &log))
        << log;
    ASSERT_TRUE(OpenSSL({"cms", "-decrypt", "-binary", "-inform", "DER", "-in", Path("envelope.der"), "-recip",
                         Path("ward.pem"), "-inkey", Path("wardkey.pem"), "-out", Path("plain.out")},
                        &log))
        << log;
    EXPECT_EQ(Read("plain.out"), kMessage);
    // -cmsout -print lists the structure without decrypting or verifying. It shows the algorithms
    // written in the message itself, independently of the interface's own listing.
    ASSERT_TRUE(OpenSSL({"cms", "-cmsout", "-print", "-inform", "DER", "-in", Path("envelope.der")}, &printed));
    EXPECT_NE(printed.find("algorithm: " + c.cipherPrint), std::string::npos) << printed;
    ASSERT_TRUE(OpenSSL({"cms", "-cmsout", "-print", "-inform", "DER", "-in", Path("protected.der")}, &printed));
    EXPECT_NE(printed.find("algorithm: " + c.digestPrint), std::string::npos) << printed;

    TStringList lines;
    std::string content;
    pki_->DecodeOpaqueDetails(protectedData, lines, content);
    ASSERT_GE(lines.Count(), 3);
    EXPECT_EQ(lines[2], "Digest Algorithm:" + c.digestLine);
    pki_->DecodeOpaqueDetails(Read("envelope.der"), lines = TStringList(), content);
    ASSERT_GE(lines.Count(), 2);
    EXPECT_EQ(lines[1], "Cipher:" + c.cipherLine);

    // A clear signature and an S/MIME message of the same store use the same ones.
    std::string clear;
    pki_->SignClear(kMessage, Find("Dr Lo", pkiSigningCertificates), clear);
    pki_->DecodeClear(kMessage, clear, lines = TStringList());
    ASSERT_GE(lines.Count(), 3);
    EXPECT_EQ(lines[2], "Digest Algorithm:" + c.digestLine);

    // This message is signed and then enveloped. The cipher can be read from the outer layer at
    // once, but the digest shows only after openssl has decrypted the mail into signed.txt.
    Ref<IPKIMimeMessage> message = pki_->NewMimeMessage();
    message->SetTo("ward@example.org");
    message->AddCertificate(Find("Ward Box", pkiEncryptionCertificates));
    message->SetSigningCertificate(Find("Dr Lo", pkiSigningCertificates));
    message->AddPart(kMessage, "result.hl7", "");
    std::string text;
    pki_->BuildMimeMessage(message, text);
    WriteFile(Path("mail.txt"), text);
    ASSERT_TRUE(OpenSSL({"cms", "-cmsout", "-print", "-inform", "SMIME", "-in", Path("mail.txt")}, &printed));
    EXPECT_NE(printed.find("algorithm: " + c.cipherPrint), std::string::npos) << printed;
    ASSERT_TRUE(OpenSSL({"cms", "-decrypt", "-in", Path("mail.txt"), "-recip", Path("ward.pem"), "-inkey",
                         Path("wardkey.pem"), "-out", Path("signed.txt")},
                        &log))
        << log;
    ASSERT_TRUE(OpenSSL({"cms", "-cmsout", "-print", "-inform", "SMIME", "-in", Path("signed.txt")}, &printed));
    EXPECT_NE(printed.find("algorithm: " + c.digestPrint), std::string::npos) << printed;
  }
}

TEST_F(Messages, AnUnknownCipherOrDigestIsRefusedByName) {
  struct TCase {
    std::string key, value, text;
  };
  // Each setting has one name that does not exist and one that exists but does not suit: GCM is an
  // authenticated mode, which a plain CMS envelope has no place for, and SHAKE256 has no fixed
  // output length. The messages tell the two apart, though the code is 2 for both.
  const std::vector<TCase> cases = {
      {"CIPHER", "BOGUS-1", "Unknown cipher: BOGUS-1"},
      {"CIPHER", "AES-256-GCM", "The cipher AES-256-GCM cannot protect an envelope"},
      {"DIGEST", "NOPE", "Unknown digest: NOPE"},
      {"DIGEST", "SHAKE256", "The digest SHAKE256 cannot sign a message"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.key + " " + c.value);
    // Both settings are cleared first so that the one bad value is the sole cause of the error;
    // otherwise the bad cipher would still be there in the digest rows.
    Settings()->WriteString("PKI", "CIPHER", "");
    Settings()->WriteString("PKI", "DIGEST", "");
    Settings()->WriteString("PKI", c.key, c.value);
    std::string result;
    const TRaised raised = Raised([&] { pki_->EncryptString(kMessage, "Ward Box", "Dr Lo", result); });
    EXPECT_NE(raised.className, "none");
    EXPECT_EQ(raised.code, 2);
    EXPECT_EQ(raised.message.rfind(c.text, 0), 0u) << raised.message;
    // result is new in each round, so its being empty shows that the refused call handed back no
    // partial message.
    EXPECT_TRUE(result.empty());
  }
  // A corrected setting works on the same store.
  Settings()->WriteString("PKI", "DIGEST", "SHA-384");
  std::string signedData, content;
  pki_->SignOpaque(kMessage, Find("Dr Lo", pkiSigningCertificates), signedData);
  TStringList lines;
  pki_->DecodeOpaqueDetails(signedData, lines, content);
  ASSERT_GE(lines.Count(), 3);
  EXPECT_EQ(lines[2], "Digest Algorithm:SHA384");
}

// Builds three messages, with an envelope only, a signature only, and both, and reads them with
// and without the demand for a signature.
TEST_F(Messages, DecryptAndVerifyByLayer) {
  std::string enveloped, signedOnly, both;
  Ref<IPKIFreeCertificates> recipients(new TPKIFreeCertificates);
  ASSERT_TRUE(pki_->FindCertificates("Ward Box", pkiEncryptionCertificates, recipients));
  // A null signer leaves out the signature, which makes the bare envelope the first checks need.
  pki_->EnvelopeAndSign(kMessage, recipients, nullptr, enveloped);
  pki_->SignOpaque(kMessage, Find("Dr Lo", pkiSigningCertificates), signedOnly);
  pki_->EncryptString(kMessage, "Ward Box", "Dr Lo", both);

  // The old text shows that the call clears the signer when there is none; otherwise a caller
  // could take an earlier signer for this message's.
  std::string signer = "left over", plain;
  pki_->DecryptAndVerify(enveloped, signer, false, 0, plain);
  EXPECT_EQ(plain, kMessage);
  EXPECT_EQ(signer, "");
  EXPECT_EQ(Raised([&] { pki_->DecryptAndVerify(enveloped, signer, true, 0, plain); }).code, 100);
  const TRaised notEncrypted = Raised([&] { pki_->DecryptAndVerify(signedOnly, signer, true, 0, plain); });
  EXPECT_EQ(notEncrypted.code, 101);
  EXPECT_EQ(notEncrypted.message, "Message is not encrypted");
  pki_->DecryptAndVerify(both, signer, true, 0, plain);
  EXPECT_EQ(plain, kMessage);
  EXPECT_EQ(signer, "Dr Lo");

  // 2 MB of any bytes, CR LF among them, come back unchanged.
  std::string large(2 * 1024 * 1024, '\0');
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (char& c : large) c = static_cast<char>(random());
  // Puts a CR LF at 0, 997, 1994 and so on, 2104 pairs in 2097152 bytes. Two bytes replace two, so
  // the size stays, and the test i + 1 < size keeps the last pair inside the string.
  for (size_t i = 0; i + 1 < large.size(); i += 997) large.replace(i, 2, "\r\n");
  std::string sealed, opened;
  pki_->EncryptString(large, "Ward Box", "Dr Lo", sealed);
  pki_->DecryptAndVerify(sealed, signer, true, 0, opened);
  // Compared inside EXPECT_TRUE so that a failure does not print both 2 MB strings.
  EXPECT_TRUE(opened == large);
}

TEST_F(Messages, KeyNamesResolveAndMissingKeysAreNamed) {
  std::string result;
  // The missing name stands between two that resolve, one of them a repeat, so the error must pick
  // it out of the list.
  TStringList recipients;
  recipients.Add("Ward Box");
  recipients.Add("Nobody Here");
  recipients.Add("Ward Box");
  struct Case {
    const char* name;
    std::function<void()> call;
    int32_t code;
    std::string message;
  };
  pki_->SetDefaultKey("Dr Gone");
  // The two forms report a missing default key differently: EncryptString repeats the word it was
  // given, EncryptStringMulti gives the name it stands for. Dr Lo as recipient fails because that
  // certificate is for signing only. The lambdas hold references, so result and recipients must
  // outlive the table.
  const std::vector<Case> cases = {
      {"Default names itself", [&] { pki_->EncryptString(kMessage, "Ward Box", "Default", result); }, 103,
       "Signing key not found:Default"},
      {"the resolved name in the list form", [&] {
         TStringList one;
         one.Add("Ward Box");
         pki_->EncryptStringMulti(kMessage, one, "Default", result);
       }, 103, "Signing key not found:Dr Gone"},
      {"the first recipient missing", [&] { pki_->EncryptStringMulti(kMessage, recipients, "Dr Lo", result); }, 104,
       "Encryption key not found:Nobody Here"},
      {"a recipient without an encryption key", [&] { pki_->EncryptString(kMessage, "Dr Lo", "Dr Lo", result); },
       104, "Encryption key not found:Dr Lo"},
  };
  for (const Case& c : cases) {
    const TRaised r = Raised(c.call);
    EXPECT_EQ(r.code, c.code) << c.name;
    EXPECT_EQ(r.message, c.message) << c.name;
  }
  // Once the default names a key the store has, the same word works in EncryptString, and the
  // signer reported is the resolved name.
  pki_->SetDefaultKey("Dr Lo");
  pki_->EncryptString(kMessage, "Ward Box", "Default", result);
  std::string signer, plain;
  pki_->DecryptAndVerify(result, signer, true, 0, plain);
  EXPECT_EQ(signer, "Dr Lo");
}

TEST_F(Messages, TamperedOrForeignDataIsRefused) {
  std::string opaque, clear, toStranger;
  pki_->SignOpaque(kMessage, Find("Dr Lo", pkiSigningCertificates), opaque);
  pki_->SignClear(kMessage, Find("Dr Lo", pkiSigningCertificates), clear);
  // An opaque signature holds the message unencrypted, so its bytes can be found in the DER and
  // changed there. The assertion keeps a failed search from being used as a position.
  const size_t contentAt = opaque.find(kMessage);
  ASSERT_NE(contentAt, std::string::npos);

  // A stranger's certificate, from the same authority, not in the store.
  X509Ptr stranger = Issued("Someone Else", "keyEncipherment", strangerKey_.get());
  // A second interface with its own store makes the envelope, so neither the stranger's
  // certificate nor its key enters the store under test.
  Ref<TPKIInterface> other(new TPKIInterface(PSICORE_MODULE));
  other->CreateKeyRing(Path("other.psi"), "other pass");
  other->ImportCertificate(tsltest::ToDER(stranger.get()));
  Ref<IPKIFreeCertificates> foreign(new TPKIFreeCertificates);
  ASSERT_TRUE(other->FindCertificates("Someone Else", pkiEncryptionCertificates, foreign));
  other->EnvelopeAndSign(kMessage, foreign, nullptr, toStranger);
  foreign = nullptr;
  other = nullptr;

  // A signer claiming Dr Lo's name with a key of its own, chained to the same authority.
  X509Ptr spoof = Issued("Dr Lo", "digitalSignature", strangerKey_.get());
  WriteFile(Path("spoof.pem"), tsltest::ToPEM(spoof.get()));
  WriteFile(Path("spoofkey.pem"), tsltest::KeyPEM(strangerKey_.get()));
  std::string log;
  ASSERT_TRUE(OpenSSL({"cms", "-sign", "-binary", "-nodetach", "-outform", "DER", "-signer", Path("spoof.pem"),
                       "-inkey", Path("spoofkey.pem"), "-in", Path("data.bin"), "-out", Path("spoof.der")},
                      &log))
      << log;
  // A signer the store holds whose certificate no authority of the store issued.
  X509Ptr loner = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"CN", "Lone Signer"}}, .keyUsage = "digitalSignature", .notAfter = 400L * 86400},
                                           strangerKey_.get());
  // Imported with its key so that this store can sign as Lone Signer. Holding the key does not
  // make the self-signed certificate trusted.
  pki_->ImportP12(tsltest::MakeP12(loner.get(), strangerKey_.get(), "p12"), "p12");
  std::string lonely;
  pki_->SignOpaque(kMessage, Find("Lone Signer", pkiSigningCertificates), lonely);

  struct Case {
    const char* name;
    std::string data;
    int32_t code;
    std::string className;
  };
  // The rows separate damage from refusal. A flipped byte leaves the structure readable and fails
  // the signature; the last but one byte falls in the signature value that ends the DER. Half a
  // message, or plain text, cannot be parsed at all and gives another class and code.
  const std::vector<Case> cases = {
      {"a flipped content byte", Flipped(opaque, contentAt + 3), 0x21071065, "EPKISignatureVerificationFailed"},
      {"a flipped signature byte", Flipped(opaque, opaque.size() - 2), 0x21071065, "EPKISignatureVerificationFailed"},
      {"truncated", opaque.substr(0, opaque.size() / 2), 0x0D0680A8, "EPKIInvalidSignatureFile"},
      {"not a message at all", kMessage, 0x0D0680A8, "EPKIInvalidSignatureFile"},
      {"another recipient's envelope", toStranger, 16, "EPKINoPrivateKey"},
      {"a spoofed common name", Read("spoof.der"), 105, "EPKIException"},
      {"an untrusted signer", lonely, 22, "EPKIVerificationFailed"},
  };
  for (const Case& c : cases) {
    std::string signer, plain;
    // No signature is demanded, so the stranger's unsigned envelope gets as far as its missing
    // key. Signatures that are present are still checked, as the other rows show.
    const TRaised r = Raised([&] { pki_->DecryptAndVerify(c.data, signer, false, 0, plain); });
    EXPECT_EQ(r.code, c.code) << c.name << ": " << r.message;
    EXPECT_EQ(r.className, c.className) << c.name;
  }
  // Without the trust test, the untrusted signer's layer opens (and then is no envelope).
  std::string signer, plain;
  // The option lifts the chain test only. The content then turns out to be kMessage and not an
  // envelope, hence 101, and the signer has been filled in even though the call raises.
  EXPECT_EQ(Raised([&] { pki_->DecryptAndVerify(lonely, signer, false, pkiDisableChainChecking, plain); }).code, 101);
  EXPECT_EQ(signer, "Lone Signer");

  std::string detail;
  // VerifyClearSigned returns false here instead of raising, and puts the reason where the
  // signer's name would be. The text is therefore a name only after true.
  EXPECT_FALSE(pki_->VerifyClearSigned(Flipped(kMessage, 5), clear, signer, detail));
  EXPECT_EQ(signer, "Signature verification failed");
  EXPECT_FALSE(pki_->VerifyClearSigned(kMessage, clear.substr(0, 40), signer, detail));
  EXPECT_EQ(signer.rfind("Corrupt Signature: ", 0), 0u) << signer;
  // The control: the unchanged pair passes, so the two refusals before it come from the changes
  // made.
  EXPECT_TRUE(pki_->VerifyClearSigned(kMessage, clear, signer, detail)) << signer;
  // A digest no one knows in the message's digest set (a fuzzer's find).
  std::string unknownDigest = clear;
  const std::string sha256Oid("\x06\x09\x60\x86\x48\x01\x65\x03\x04\x02\x01", 11);
  const size_t oidAt = unknownDigest.find(sha256Oid);
  ASSERT_NE(oidAt, std::string::npos);
  // The first match is in the digest set near the start. Offset 8 is the arc 4 of
  // 2.16.840.1.101.3.4.2.1; 0x2E makes it 46, an identifier of the same length, so the DER stays
  // well formed and only the algorithm is unknown.
  unknownDigest[oidAt + 8] = '\x2e';
  EXPECT_FALSE(pki_->VerifyClearSigned(kMessage, unknownDigest, signer, detail));
  EXPECT_EQ(signer.rfind("Corrupt Signature: ", 0), 0u) << signer;
  std::string lonelyClear;
  pki_->SignClear(kMessage, Find("Lone Signer", pkiSigningCertificates), lonelyClear);
  EXPECT_FALSE(pki_->VerifyClearSigned(kMessage, lonelyClear, signer, detail));
  EXPECT_EQ(signer.rfind("Signing Certificate failed verification: ", 0), 0u) << signer;
}

TEST_F(Messages, KeysWithTheWrongUsageAreRefusedByTheToolkit) {
  std::string out;
  // Ward Box has a private key in the store, so the refusal with code 9 comes from the
  // certificate's usage, not from a missing key.
  EXPECT_EQ(Raised([&] { pki_->SignOpaque(kMessage, Find("Ward Box", pkiEncryptionCertificates), out); }).code, 9);
  Ref<IPKIFreeCertificates> recipients(new TPKIFreeCertificates);
  // Adding the certificate by hand bypasses the search by kind, which would not offer Dr Lo for
  // encryption. The usage must therefore be checked again when the envelope is made.
  recipients->Add(Find("Dr Lo", pkiSigningCertificates));
  EXPECT_EQ(Raised([&] { pki_->EnvelopeAndSign(kMessage, recipients, nullptr, out); }).code, 9);
}

TEST_F(Messages, AClearSignatureWarnsOfExpiryOncePerNameOnTheMainThreadOnly) {
  std::vector<std::string> boxes;
  // The hook answers in place of a real dialog and keeps each text. It refers to boxes, so it is
  // taken off at the end, before that vector is gone.
  SetMessageBoxHook([&](const std::string& text, const std::string&, uint32_t) {
    boxes.push_back(text);
    return IDOK;
  });
  KeyPtr soonKey = Key(44), laterKey = Key(45);
  // Both certificates have 10 days left, inside the month that brings a warning, while Dr Lo's 400
  // days are outside it. They have different names because the warning is counted by name.
  for (const auto& [cn, days, key] : {std::tuple{"Soon Signer", 10L, soonKey.get()},
                                      std::tuple{"Worker Signer", 10L, laterKey.get()}}) {
    X509Ptr c = tsltest::MakeCertificate(
        {.subject = {{"C", "AU"}, {"CN", cn}}, .keyUsage = "digitalSignature", .notAfter = days * 86400}, key,
        ca_.get(), caKey_.get());
    pki_->ImportP12(tsltest::MakeP12(c.get(), key, "p12"), "p12");
  }
  std::string signature;
  pki_->SignClear(kMessage, Find("Dr Lo", pkiSigningCertificates), signature);
  EXPECT_TRUE(boxes.empty()) << "a year left: no warning";
  Ref<IPKICertificate> soon = Find("Soon Signer", pkiSigningCertificates);
  pki_->SignClear(kMessage, soon, signature);
  pki_->SignClear(kMessage, soon, signature);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Your PKI certificate will expire soon or has expired, please obtain a new one.");

  Ref<IPKICertificate> worker = Find("Worker Signer", pkiSigningCertificates);
  // The join comes before boxes is read, so the count is final and the two threads do not touch
  // the vector at the same time.
  std::thread([&] { pki_->SignClear(kMessage, worker, signature); }).join();
  EXPECT_EQ(boxes.size(), 1u) << "never on a worker thread";
  // The same certificate signed on the main thread now does warn. Had the worker's silent call
  // marked the name as warned, the user would not have been told at all.
  pki_->SignClear(kMessage, worker, signature);
  EXPECT_EQ(boxes.size(), 2u) << "the worker's call recorded nothing";
  SetMessageBoxHook(nullptr);
}


// ---- S/MIME --------------------------------------------------------------------

TEST_F(Messages, OurSMIMEMessageReadByOpensslAndByUs) {
  const std::string second = "second part\r\nwith CR LF\x00\xff";
  Ref<IPKIMimeMessage> message = pki_->NewMimeMessage();
  message->SetTo("ward@example.org");
  message->SetFrom("lab@example.org");
  message->SetSubject("Results");
  message->AddCertificate(Find("Ward Box", pkiEncryptionCertificates));
  message->SetSigningCertificate(Find("Dr Lo", pkiSigningCertificates));
  message->AddPart(kMessage, "result.hl7", "");
  message->AddPart(second, "note.bin", "0");
  std::string text;
  pki_->BuildMimeMessage(message, text);
  // Compares the start of the text, so the three headers must come first and in this order.
  EXPECT_EQ(text.rfind("To: ward@example.org\r\nFrom: lab@example.org\r\nSubject: Results\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("smime-type=enveloped-data"), std::string::npos);

  WriteFile(Path("mail.txt"), text);
  std::string log;
  // openssl's smime command is PKCS #7, which cannot envelope to EC keys: cms reads S/MIME too.
  ASSERT_TRUE(OpenSSL({"cms", "-decrypt", "-in", Path("mail.txt"), "-recip", Path("ward.pem"), "-inkey",
                       Path("wardkey.pem"), "-out", Path("signed.txt")},
                      &log))
      << log;
  // The envelope's content is itself an S/MIME entity, so the second openssl call can read the
  // decrypted file directly.
  EXPECT_NE(Read("signed.txt").find("smime-type=signed-data"), std::string::npos);
  ASSERT_TRUE(OpenSSL({"cms", "-verify", "-binary", "-in", Path("signed.txt"), "-CAfile", Path("ca.pem"), "-out",
                       Path("inner.txt")},
                      &log))
      << log;
  const std::string inner = Read("inner.txt");
  EXPECT_NE(inner.find("multipart/mixed"), std::string::npos) << inner;
  EXPECT_NE(inner.find("filename=\"result.hl7\""), std::string::npos) << inner;

  // One call opens both layers and splits the parts, which must come back in the order they were
  // added. GetSigners gives the common name, the signer's FullName the whole subject, and the
  // certificate is the one carried in the message.
  Ref<IPKIMimeResult> decoded = pki_->DecodeMime(text);
  ASSERT_EQ(decoded->PartCount(), 2);
  EXPECT_EQ(decoded->GetPart(0).content, kMessage);
  EXPECT_EQ(decoded->GetPart(0).name, "result.hl7");
  EXPECT_TRUE(decoded->GetPart(1).content == second);
  EXPECT_EQ(decoded->GetPart(1).name, "note.bin");
  ASSERT_EQ(decoded->SignerCount(), 1);
  EXPECT_EQ(decoded->GetSigners()[0], "Dr Lo");
  EXPECT_EQ(decoded->GetSigner(0).FullName(), "C=AU, CN=Dr Lo");
  ASSERT_EQ(decoded->CertificateCount(), 1);
  EXPECT_EQ(decoded->GetCertificate(0)->GetValue(), tsltest::ToDER(lo_.get()));
  decoded = nullptr;

  EXPECT_EQ(Raised([&] { pki_->DecodeMime(""); }).code, 2) << "an empty text is no message";
  // A folded header line of blanks only (a fuzzer's find) folds nothing.
  decoded = pki_->DecodeMime("Subject: x\r\n \r\nContent-Type: text/plain\r\n\r\nbody");
  ASSERT_EQ(decoded->PartCount(), 1);
  EXPECT_EQ(decoded->GetPart(0).content, "body");
  decoded = nullptr;
  EXPECT_EQ(Raised([&] { pki_->DecodeMime(Flipped(text, text.size() / 2)); }).className, "EPKIInvalidSignatureFile");
}

TEST_F(Messages, OpensslSMIMEInEachLayeringReadByUs) {
  // The body is base64 in the file, while the checks below expect the decoded bytes with their CR
  // LF, so the transfer encoding must be undone after the last layer is opened.
  WriteFile(Path("entity.txt"),
            "Content-Type: application/octet-stream; name=\"lab.txt\"\r\nContent-Transfer-Encoding: base64\r\n"
            "Content-Disposition: attachment; filename=\"lab.txt\"\r\n\r\nTVNIfFJFU1VMVA0K\r\n");
  std::string log;
  // The action stays at index 1 in these argument lists, because the loop looks there to see
  // whether a recipient is needed.
  const std::vector<std::string> sign = {"cms", "-sign", "-binary", "-nodetach", "-outform", "SMIME", "-signer",
                                         Path("lo.pem"), "-inkey", Path("lokey.pem")};
  const std::vector<std::string> signDetached = {"cms", "-sign", "-binary", "-outform", "SMIME", "-signer",
                                                 Path("lo.pem"), "-inkey", Path("lokey.pem")};
  const std::vector<std::string> encrypt = {"cms", "-encrypt", "-binary", "-aes256", "-outform", "SMIME"};
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> steps;  // applied in order, each over the last one's output
    int32_t signers;
  };
  const std::vector<Case> cases = {
      {"signed, then enveloped", {sign, encrypt}, 1},
      {"enveloped, then signed", {encrypt, sign}, 1},
      {"multipart/signed", {signDetached}, 1},
      {"enveloped only", {encrypt}, 0},
  };
  for (const Case& c : cases) {
    std::string in = Path("entity.txt");
    int n = 0;
    // Taken by value, since the file names are appended to it and the shared lists must stay as
    // they are for the next case.
    for (std::vector<std::string> args : c.steps) {
      // The number gives each step its own output file, so a command does not write over the file
      // it is reading: step0.txt feeds step1.txt.
      const std::string out = Path(std::string("step") + std::to_string(n++) + ".txt");
      args.insert(args.end(), {"-in", in, "-out", out});
      // openssl takes recipient certificates as operands after the options, so this has to be
      // added last.
      if (args[1] == "-encrypt") args.push_back(Path("ward.pem"));
      ASSERT_TRUE(OpenSSL(args, &log)) << c.name << ": " << log;
      in = out;
    }
    Ref<IPKIMimeResult> decoded = pki_->DecodeMime(LoadFileToString(in));
    ASSERT_EQ(decoded->PartCount(), 1) << c.name;
    EXPECT_EQ(decoded->GetPart(0).content, "MSH|RESULT\r\n") << c.name;
    EXPECT_EQ(decoded->GetPart(0).name, "lab.txt") << c.name;
    EXPECT_EQ(decoded->SignerCount(), c.signers) << c.name;
    if (c.signers) EXPECT_EQ(decoded->GetSigners()[0], "Dr Lo") << c.name;
  }
}

TEST_F(Messages, TheHeaderListKeepsTheTextsItWasBuiltWith) {
  Ref<IPKIMimeMessage> message = pki_->NewMimeMessage();
  message->SetTo("first@example.org");
  message->SetSubject("Before");
  // Asking for the list builds it from the values set so far. The later SetTo and SetSubject
  // change neither the handle nor the headers of the finished text, so headers must be set before
  // this call.
  const TPKIHandle headers = message->GetHeaderList();
  message->SetTo("second@example.org");
  message->SetSubject("After");
  EXPECT_EQ(message->GetHeaderList(), headers);
  message->AddPart("plain", "", "");
  std::string text;
  pki_->BuildMimeMessage(message, text);
  // No From was set, so no such line appears between To and Subject. With neither certificates nor
  // a signer the message is plain MIME, which is why it decodes with no signers.
  EXPECT_EQ(text.rfind("To: first@example.org\r\nSubject: Before\r\nMIME-Version: 1.0\r\n", 0), 0u) << text;
  Ref<IPKIMimeResult> decoded = pki_->DecodeMime(text);
  ASSERT_EQ(decoded->PartCount(), 1);
  EXPECT_EQ(decoded->GetPart(0).content, "plain");
  EXPECT_EQ(decoded->SignerCount(), 0);
}

TEST_F(Messages, ASignedSMIMEMessageInsideAnOpaqueSignature) {
  // The message gets no signing certificate of its own; its signature comes from SignOpaque over
  // the finished text. DecodeSignedMime has to take off that DER layer before it can read the MIME
  // inside.
  Ref<IPKIMimeMessage> message = pki_->NewMimeMessage();
  message->AddPart(kMessage, "result.hl7", "");
  std::string text, wrapped;
  pki_->BuildMimeMessage(message, text);
  pki_->SignOpaque(text, Find("Dr Lo", pkiSigningCertificates), wrapped);
  Ref<IPKIMimeResult> decoded = pki_->DecodeSignedMime(wrapped);
  ASSERT_EQ(decoded->PartCount(), 1);
  EXPECT_EQ(decoded->GetPart(0).content, kMessage);
}

}  // namespace
}  // namespace pkiintf
