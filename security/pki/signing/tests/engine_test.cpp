// The PKI engine over two sites' real key stores: the road of one HL7
// request to a server of engine "PKI" and back, the directory entry's
// choice between the toolkit's form and S/MIME (read back by site B and by
// openssl), the S/MIME replies of one, two and three parts, the key
// operations against a slapd of the tests' own, and what the engine does
// without the toolkit module.
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "hl7/core/hl7combobase.h"
#include "hl7/core/hl7reg.h"
#include "hl7/processing/connection.h"
#include "hl7/typed/gen/composites-more.h"
#include "hl7/typed/gen/user-directory.h"
#include "platform/process.h"
#include "security/pgp/radix.h"
#include "security/pki/signing/pkiengine.h"
#include "security/pki/signing/tests/enginefixture.h"
#include "security/pki/toolkit/pkierrors.h"
#include "transport/serverdefs.h"

namespace enginetest {
namespace {

// The last field holds the bytes 01 and FF, so a text conversion anywhere on the road would show
// up in the byte-for-byte comparisons of the tests. Neither is a zero byte, so the literal is
// taken over whole.
const std::string kMessage = "MSH|^~\\&|ANN|CLINIC|BAY|LAB|20260101||ORU^R01|77|P|2.3\rPID|1||907\rOBX|1|TX|||a\x01\xff\r";

// The section is erased first, so a KEY_NAME from an earlier definition cannot survive. An empty
// keyName leaves the entry out altogether, which is how a test gets a server without a key.
void DefineServer(const std::string& name, int port, const std::string& keyName) {
  const std::string section = kServerSectionPrefix + name;
  Settings()->EraseSection(section);
  Settings()->WriteString(section, "HOST", "127.0.0.1");
  Settings()->WriteInteger(section, "PORT", port);
  Settings()->WriteString(section, "ENCRYPTION", "PKI");
  if (!keyName.empty()) Settings()->WriteString(section, "KEY_NAME", keyName);
}

// Goes through the connection manager like any other request, so the ENCRYPTION value in the
// server's section decides that the PKI engine handles it. The reply comes back already decrypted
// and checked, or an exception leaves this function.
std::string Send(const std::string& server, const std::string& text) {
  std::string reply;
  GetConnectionManager()->GetConnection(server)->SendMessage(text, 0, reply);
  return reply;
}

// A directory entry of a recipient.
struct TEntry {
  // The defaults describe an HL7 server that wants attachments and whose two key names both lead
  // to Bay Lab. Tests override single members with designated initializers, which must follow the
  // order of declaration here.
  std::string serverType = "HL7";
  std::string keyName = "Bay Lab";
  std::string publicKeyName = "Bay Lab";
  std::string asAttachment = "Y";
  std::string envelope;
  std::string dataFormat;
};
// Builds the ZDL segment without a message around it. The two key names go to different places,
// KeyName to the segment itself and PublicKeyName to its e-mail settings, so a test can set them
// apart and see which one the engine reads.
Ref<IZDL> Entry(const TEntry& e) {
  Ref<IZDL> entry = Supports<IZDL>(CreateHL7Segment("ZDL", nullptr));
  entry->GetServer_Type()->SetIdentifier(e.serverType);
  entry->SetKey_name(e.keyName);
  Ref<IHL7EMD> email = entry->GetEmail_Config();
  email->SetEmail_Address("lab@bay.example.org");
  email->SetPublic_Key_Name(e.publicKeyName);
  email->SetAsAttachment(e.asAttachment);
  entry->GetEMAIL_Enveloping_Format()->SetText(e.envelope);
  entry->GetData_Format()->SetText(e.dataFormat);
  return entry;
}

// The value of a header line of an RFC 5322 text; "" when it has none.
std::string Header(const std::string& text, const std::string& name) {
  // The text gets a CR LF in front so that a header on its very first line matches too. For
  // "Subject: Hi" and its line end the key is 11 characters long and found at 0, and the value
  // runs from 11 up to the CR LF at 13. The name is matched with regard to case, and a folded
  // header yields its first line only.
  const std::string key = "\r\n" + name + ": ";
  const std::string padded = "\r\n" + text;
  const size_t at = padded.find(key);
  if (at == std::string::npos) return "";
  const size_t from = at + key.size();
  return padded.substr(from, padded.find("\r\n", from) - from);
}

// The decoded bodies of a multipart text's parts, each in base64, in order.
std::vector<std::string> PartBodies(std::string mime) {
  // With the CRs gone one set of markers fits both line-end styles, which matters because openssl
  // may rewrite them.
  std::erase(mime, '\r');
  std::vector<std::string> bodies;
  const std::string marker = "Content-Transfer-Encoding: base64\n";
  for (size_t at = mime.find(marker); at != std::string::npos; at = mime.find(marker, at)) {
    const size_t start = mime.find("\n\n", at);
    if (start == std::string::npos) break;
    // A hyphen is not in the Base64 alphabet, so "\n--" cannot occur inside a body and must be the
    // next boundary. The slice begins with the blank line itself, so the decoder has to pass over
    // line ends.
    const size_t end = mime.find("\n--", start);
    bodies.push_back(Base64DecodeStr(mime.substr(start, end - start)));
    // Continuing from the end of this body keeps the same marker from being found again. Without a
    // closing boundary end is npos, the body takes the rest of the text and the next search ends
    // the loop.
    at = end;
  }
  return bodies;
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Runs openssl; true when it ends with 0.
bool OpenSSL(const std::string& folder, const std::vector<std::string>& args, std::string& log) {
  // The log file is truncated on each run, so it only speaks of the latest command.
  const std::string file = folder + "openssl.log";
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  TProcessOptions options;
  options.outputFd = fd;
  TChildProcess child("openssl", args, options);
  // After 60 seconds the run counts as failed. The exit code is asked for only if the child has
  // ended.
  const bool ended = child.Wait(60000) == wrSignaled;
  ::close(fd);
  // Read on success and failure alike, since the callers print it when their assertion fails.
  log = LoadFileToString(file);
  return ended && child.ExitCode() == 0;
}

// ---- The road ---------------------------------------------------------------------------

TEST_F(EngineTest, ARequestReachesTheServerReadableOnlyWithItsKeyAndItsSignedReplyComesBackPlain) {
  // Site B has to exist before the server is defined, because its port goes into the settings.
  TSiteB bay(folder_);
  DefineServer("BAY", bay.Port(), "Bay Lab");
  EXPECT_EQ(Send("BAY", kMessage), "REPLY TO " + kMessage);
  // An assertion that stops the test, since the wire check below takes the first recorded request.
  // B's own errors are printed with it, as a failure on that side would otherwise look like a
  // missing message.
  ASSERT_EQ(bay.Received(), std::vector<std::string>{kMessage}) << ::testing::PrintToString(bay.Errors());
  EXPECT_EQ(bay.Signers(), std::vector<std::string>{"Ann Clinic"});

  // On the wire: Base64 of the protected form, which A's own store cannot open.
  const std::string wire = bay.Requests().at(0);
  EXPECT_EQ(wire.find("MSH"), std::string::npos);
  const std::string binary = Base64DecodeStr(wire);
  // Encoding the decoded bytes again must give the same text, which shows that the wire carries
  // plain Base64 with no line breaks, headings or stray characters.
  EXPECT_EQ(Base64EncodeStr(binary), wire);
  std::string signer, plain;
  // The request is encrypted for Bay Lab alone, so even its sender cannot open it. The failed call
  // must also leave no partial text in plain.
  EXPECT_THROW(GetPKI()->DecryptAndVerify(binary, signer, true, 0, plain), EPKIException);
  EXPECT_TRUE(plain.empty());
}

TEST_F(EngineTest, AReplySignedByAThirdKeyIsRefused) {
  // B decrypts as usual but signs its reply as Cy Rogue.
  TSiteB bay(folder_, "Cy Rogue");
  // A knows the third party's certificate, and the CA vouches for it: only the key name refuses it.
  GetPKI()->ImportCertificate(tsltest::ToDER(Kit().rogue.sign.get()));
  DefineServer("BAY", bay.Port(), "Bay Lab");
  const TRaised raised = Raised([] { Send("BAY", kMessage); });
  EXPECT_EQ(raised.className, "EHL7EncryptionError");
  EXPECT_EQ(raised.message, "Reply from BAY (127.0.0.1:" + std::to_string(bay.Port()) +
                                ") is signed by \"Cy Rogue\", not by its key \"Bay Lab\"");
  // The refusal concerns the reply only: by then the request has been delivered and read. A caller
  // that sees this error must not conclude that the server never received the message.
  EXPECT_EQ(bay.Received(), std::vector<std::string>{kMessage});
}

// A store without the signing key: every way out raises the toolkit's
// error, and its message names the page where the user imports or picks one.
TEST_F(EngineTest, AMissingSigningKeyNamesThePageThatProvidesOne) {
  // The server is defined with Bay Lab's key although nothing is expected to arrive there; the
  // last check of the test depends on it being ready to receive.
  TSiteB bay(folder_);
  DefineServer("BAY", bay.Port(), "Bay Lab");
  // A new store holding Bay Lab's certificates and no key of this site.
  ReleasePKI();
  // The store is released before its file is removed, so the next GetPKI starts with an empty one
  // instead of the store still held in memory.
  std::remove((DataDir() + "PKIKeyring.psi").c_str());
  // Both of Bay Lab's certificates are imported so that finding the recipient succeeds. The
  // signing key is then the one thing lacking, and the error can have no other cause.
  GetPKI()->ImportCertificate(tsltest::ToDER(Kit().bay.sign.get()));
  GetPKI()->ImportCertificate(tsltest::ToDER(Kit().bay.encrypt.get()));
  const std::string hint =
      ". Import a signing key or choose the default one in the key store view: Tools > Server Configuration > "
      "PKI Setup > Edit Keyring";
  std::string out;
  struct Row {
    const char* road;
    std::function<void()> send;
    std::string signer;
  };
  // The error repeats the signer's name as the road passed it on: "Default" stays "Default" for
  // three of them, while the form for several recipients was asked for Ann Clinic by name. The key
  // names are not resolved first.
  const Row rows[] = {
      {"a request to the server", [] { Send("BAY", kMessage); }, "Default"},
      {"to a key name", [&] { Engine()->EncryptAndSignWith(kMessage, "Bay Lab", "Default", out); }, "Default"},
      {"to a directory entry", [&] { Engine()->EncryptAndSign(kMessage, Entry({}), "result", out); }, "Default"},
      {"to several", [&] {
         TStringList recipients;
         recipients.Add("Bay Lab");
         Engine()->EncryptAndSignMulti(kMessage, recipients, "Ann Clinic", out);
       }, "Ann Clinic"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.road);
    EXPECT_EQ(Raised(row.send),
              (TRaised{"EPKISigningCertificateNotFound", "Signing key not found:" + row.signer + hint, ""}));
  }
  // Signing fails before anything is sent, so the server has seen no request at all.
  EXPECT_TRUE(bay.Received().empty());
}

TEST_F(EngineTest, TheStartUpRoutineRegistersTheEngineAsPKI) {
  // The engine must be found by its type, by its own name and by the spelling of the type.
  // Comparing the framework pointers shows that the registered engine went through its
  // initialisation and was not merely created.
  Ref<IEncryptionManager> manager = GetEncryptionManager();
  for (const Ref<IEncryptionEngine>& engine :
       {manager->GetEngine(etPKI), manager->GetEngineByName("PKI"), manager->GetEngineByName("etPKI")}) {
    EXPECT_EQ(engine->GetName(), "PKI");
    EXPECT_EQ(engine->GetFramework().get(), GetFramework().get()) << "initialised with the manager's framework";
  }
  EXPECT_TRUE(manager->IsAvailable(etPKI));
  EXPECT_EQ(manager->EncryptionTypeOf("PKI"), etPKI);
}

// ---- Replies --------------------------------------------------------------------------

TEST_F(EngineTest, DecryptReadsBase64AndConvertTextBinaryBothClearingTheThirdText) {
  std::string wire;
  TSiteB bay(folder_);
  // B encrypts for Ann Clinic and signs as Bay Lab, so wire holds the binary form as a reply
  // would, without a server in between.
  bay.With([&](TPKIInterface& b) {
    b.EncryptString(kMessage, "Ann Clinic", "Bay Lab", wire);
    return 0;
  });
  Ref<IEncryptionEngine> engine = Engine();
  // The stale texts show that both output parameters are really written: signer must become the
  // reply's signer and extra must be emptied.
  std::string signer = "stale", extra = "stale", plain;
  engine->Decrypt(Base64EncodeStr(wire), signer, extra, true, plain);
  EXPECT_EQ(plain, kMessage);
  EXPECT_EQ(signer, "Bay Lab");
  EXPECT_EQ(extra, "");
  signer = extra = "stale";
  plain.clear();
  // The same bytes as above without the Base64 layer; this is the whole difference between the two
  // calls. Both are reset beforehand, so a result left by Decrypt cannot pass for one of
  // ConvertText.
  engine->ConvertText(wire, signer, extra, true, plain);
  EXPECT_EQ(plain, kMessage);
  EXPECT_EQ(signer, "Bay Lab");
  EXPECT_EQ(extra, "");
  // Binary data handed to Decrypt is not Base64: what it decodes to is no message.
  EXPECT_THROW(engine->Decrypt(wire, signer, extra, true, plain), EPKIException);
}

TEST_F(EngineTest, SmimeDecryptTakesOnePartOrTheHL7PartOfTwo) {
  TSiteB bay(folder_);
  struct Row {
    std::vector<std::string> parts;
    std::string plain;
    std::string error;
  };
  // The rows fix the selection rule. A single part is taken, and of two parts the HL7 message wins
  // in either position. Three parts are refused even though one of them is a message, and "PID|1"
  // does not count as one because it lacks the MSH segment at its start.
  const std::vector<Row> rows = {
      {{kMessage}, kMessage, ""},
      {{"Quendrix HL7 attached", kMessage}, kMessage, ""},
      {{kMessage, "Quendrix HL7 attached"}, kMessage, ""},
      {{"first", "second", kMessage}, "", "Failed to extract single message from MIME Message"},
      {{"first", "PID|1"}, "", "Failed to extract HL7 payload message from MIME Message"},
  };
  for (const Row& row : rows) {
    // The mail is put together with B's store: Ann's encryption certificate makes it readable for
    // site A, and B's signing certificate gives the signer that is expected below.
    const std::string text = bay.With([&](TPKIInterface& b) {
      Ref<IPKICertificate> to, signer;
      b.FindCertificate("Ann Clinic", pkiEncryptionCertificates, to);
      b.FindCertificate("Bay Lab", pkiSigningCertificates, signer);
      Ref<IPKIMimeMessage> message = b.NewMimeMessage();
      message->SetTo("desk@ann.example.org");
      message->AddCertificate(to);
      message->SetSigningCertificate(signer);
      for (size_t i = 0; i < row.parts.size(); ++i) message->AddPart(row.parts[i], "part" + std::to_string(i), "");
      std::string built;
      b.BuildMimeMessage(message, built);
      return built;
    });
    // The old text in plain must be gone even when the call raises, so that a caller cannot
    // mistake earlier content for the message that was refused.
    std::string signedBy = "stale", plain = "stale";
    const TRaised raised = Raised([&] { Engine()->SMIME_Decrypt(text, signedBy, plain); });
    if (row.error.empty()) {
      EXPECT_EQ(raised.className, "none") << raised;
      EXPECT_EQ(plain, row.plain) << row.parts.size();
      EXPECT_EQ(signedBy, "Bay Lab");
    } else {
      EXPECT_EQ(raised, (TRaised{"EHL7EncryptionError", row.error, "TPKIEncryptionEngine"})) << row.parts.size();
      EXPECT_EQ(plain, "") << "cleared first";
    }
  }
}

// ---- Messages out ---------------------------------------------------------------------

TEST_F(EngineTest, TheDirectoryEntryChoosesTheToolkitFormOrSmime) {
  // The sender of last resort. It is expected in the final row, where the site's own address
  // "front desk" is no e-mail address; the other S/MIME rows use the site's address.
  Settings()->WriteString("EMAIL", "FROM", "desk@ann.example.org");
  TSiteB bay(folder_);
  const std::string armourStart = "-----BEGIN RADIX ENCODED MESSAGE-----\r\nPKI Encrypted Data\r\n";
  const std::string invalidFrom = "Status: This servers ZDL Email Address is invalid: \"front desk\"";
  struct Row {
    TEntry entry;
    std::string siteFrom;
    // "toolkit", "armour" or "smime"
    std::string path;
    std::vector<std::string> parts;
    std::string subject, from;
    std::vector<std::string> status;
  };
  // In these rows only "S/MIME Batch" and "S/MIME No Batch" lead to a mail; an empty envelope,
  // "PGP" and a bare "S/MIME" all end in the toolkit's form. asAttachment then picks the variant:
  // binary or armour for the toolkit, and for mail a covering part before the message or the
  // message alone. An empty data format is written as "HL7" in subject and covering text.
  const std::vector<Row> rows = {
      {{.asAttachment = "Y"}, "ann@clinic.example.org", "toolkit", {}, "", "", {}},
      {{.serverType = "EMAIL", .asAttachment = "Y", .envelope = "PGP", .dataFormat = "ORU"},
       "ann@clinic.example.org", "toolkit", {}, "", "", {}},
      {{.asAttachment = "N"}, "ann@clinic.example.org", "armour", {}, "", "", {}},
      {{.serverType = "EMAIL", .asAttachment = "N", .envelope = "S/MIME"}, "ann@clinic.example.org", "armour",
       {}, "", "", {}},
      {{.asAttachment = "Y", .envelope = "S/MIME Batch"}, "ann@clinic.example.org", "smime",
       {"Quendrix HL7 attached", kMessage}, "Quendrix PKI Secured HL7", "ann@clinic.example.org", {}},
      {{.serverType = "EMAIL", .asAttachment = "N", .envelope = "S/MIME No Batch", .dataFormat = "ORU"},
       "ann@clinic.example.org", "smime", {kMessage}, "Quendrix PKI Secured ORU", "ann@clinic.example.org", {}},
      {{.asAttachment = "Y", .envelope = "S/MIME No Batch", .dataFormat = "ORU"}, "front desk", "smime",
       {"Quendrix ORU attached", kMessage}, "Quendrix PKI Secured ORU", "desk@ann.example.org", {invalidFrom}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path + " " + row.entry.asAttachment + " " + row.entry.envelope + " " + row.entry.dataFormat);
    // The practice's address is changed for each row, and the status texts are cleared, so each
    // row sees only the messages of its own call.
    GetHL7Registrar()->GetPracticeDetails()->GetEmail_Config()->SetEmail_Address(row.siteFrom);
    status_->Clear();
    std::string output;
    Engine()->EncryptAndSign(kMessage, Entry(row.entry), "result.hl7", output);
    std::vector<std::string> status;
    for (const std::string& text : status_->Texts()) status.push_back("Status: " + text);
    EXPECT_EQ(status, row.status);

    // Both toolkit variants are opened in the same way once the armour is removed, so the two
    // differ in their wrapping alone.
    if (row.path != "smime") {
      std::string binary = output;
      if (row.path == "armour") {
        // With position 0 as its limit, rfind only tests the start of the text and does not search
        // the rest.
        ASSERT_EQ(output.rfind(armourStart, 0), 0u) << output.substr(0, 80);
        RadixDecode(output, binary);
      }
      // Opened with B's keys rather than the engine's own store, so the check does not depend on
      // the side that produced the text.
      const auto [signer, plain] = bay.With([&](TPKIInterface& b) {
        std::string s, p;
        b.DecryptAndVerify(binary, s, true, 0, p);
        return std::make_pair(s, p);
      });
      EXPECT_EQ(plain, kMessage);
      EXPECT_EQ(signer, "Ann Clinic") << "signed with the default key";
      continue;
    }
    EXPECT_EQ(Header(output, "Subject"), row.subject);
    EXPECT_EQ(Header(output, "From"), row.from);
    EXPECT_EQ(Header(output, "To"), "lab@bay.example.org");
    const auto [parts, signers] = bay.With([&](TPKIInterface& b) {
      // B's toolkit reads the mail first and must report the parts in their order with a single
      // signer; the list's text ends each name with CR LF.
      Ref<IPKIMimeResult> result = b.DecodeMime(output);
      std::vector<std::string> p;
      for (int32_t i = 0; i < result->PartCount(); ++i) p.push_back(result->GetPart(i).content);
      return std::make_pair(p, result->GetSigners().Text());
    });
    EXPECT_EQ(parts, row.parts);
    EXPECT_EQ(signers, "Ann Clinic\r\n");

    // A standard reader opens the envelope with B's key and checks A's signature against the CA.
    const TKit& kit = Kit();
    WriteFile(folder_ + "mail.txt", output);
    WriteFile(folder_ + "bay.pem", tsltest::ToPEM(kit.bay.encrypt.get()));
    WriteFile(folder_ + "baykey.pem", tsltest::KeyPEM(kit.bay.encryptKey.get()));
    WriteFile(folder_ + "ca.pem", tsltest::ToPEM(kit.ca.get()));
    std::string log;
    // The layers come off from the outside in: decrypting with B's key yields the signed mail, and
    // only that can be verified. Each step reads the file the previous one wrote, so the first
    // must stop the test on failure.
    ASSERT_TRUE(OpenSSL(folder_, {"smime", "-decrypt", "-in", folder_ + "mail.txt", "-recip", folder_ + "bay.pem",
                                  "-inkey", folder_ + "baykey.pem", "-out", folder_ + "signed.txt"},
                        log))
        << log;
    ASSERT_TRUE(OpenSSL(folder_, {"smime", "-verify", "-in", folder_ + "signed.txt", "-CAfile", folder_ + "ca.pem",
                                  "-out", folder_ + "content.txt"},
                        log))
        << log;
    // The content that openssl has verified must hold the same parts that B's toolkit found, in
    // the same order.
    EXPECT_EQ(PartBodies(LoadFileToString(folder_ + "content.txt")), row.parts);
  }
}

TEST_F(EngineTest, SmimeWithoutEitherCertificateIsRefusedWithItsStatus) {
  struct Row {
    std::string publicKeyName, defaultKey;
    std::string status, error;
  };
  // The first two rows fail on the recipient and the last two on the signer, which is the default
  // key here. A default key of one space is looked up as it stands and quoted in the status, not
  // treated as unset.
  const std::vector<Row> rows = {
      {"Gone Away", "Ann Clinic", "Could not find Encryption Certificate \"Gone Away\"", "No Encryption Certificate"},
      // Its one certificate expired: no message goes to it.
      {"Old Lab", "Ann Clinic", "Could not find Encryption Certificate \"Old Lab\"", "No Encryption Certificate"},
      {"Bay Lab", " ", "Could not find Signing Certificate \" \"", "No Signing Certificate"},
      {"Bay Lab", "Gone Away", "Could not find Signing Certificate \"Gone Away\"", "No Signing Certificate"},
  };
  // Valid from two days ago until one day ago, so Old Lab is present in the store and must be
  // turned down for its dates, not for being unknown.
  GetPKI()->ImportCertificate(tsltest::ToDER(
      tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"CN", "Old Lab"}}, .keyUsage = "keyEncipherment",
                                .notBefore = -2L * 86400, .notAfter = -86400},
                               Kit().rogue.encryptKey.get(), Kit().ca.get(), Kit().caKey.get())
          .get()));
  for (const Row& row : rows) {
    GetPKI()->SetDefaultKey(row.defaultKey);
    status_->Clear();
    // When a certificate is lacking, the output keeps its former value. This differs from
    // SMIME_Decrypt, which empties its output before it starts.
    std::string output = "untouched";
    const TRaised raised = Raised([&] {
      Engine()->EncryptAndSign(kMessage, Entry({.publicKeyName = row.publicKeyName, .envelope = "S/MIME Batch"}),
                               "a.hl7", output);
    });
    EXPECT_EQ(raised, (TRaised{"EHL7EncryptionError", row.error, "TPKIEncryptionEngine"}));
    // The exception carries a short text, while the status line names the certificate. Both are
    // compared, as the user needs the name to know which key to look for.
    EXPECT_EQ(status_->Texts(), std::vector<std::string>{row.status});
    EXPECT_EQ(output, "untouched");
  }
}

TEST_F(EngineTest, SmimeEncryptAndSignNamesItsCertificatesAndDescription) {
  TSiteB bay(folder_);
  std::string output;
  // Here the caller supplies what EncryptAndSign takes from the directory entry and the settings:
  // recipient, description, file name, both addresses and the signer.
  Engine()->SMIME_EncryptAndSign(kMessage, "Bay Lab", output, "Referral", "ref.hl7", "lab@bay.example.org",
                                 "desk@ann.example.org", "Ann Clinic");
  EXPECT_EQ(Header(output, "Subject"), "Quendrix PKI Secured Referral");
  EXPECT_EQ(Header(output, "From"), "desk@ann.example.org");
  const auto parts = bay.With([&](TPKIInterface& b) {
    Ref<IPKIMimeResult> result = b.DecodeMime(output);
    std::vector<std::string> p;
    for (int32_t i = 0; i < result->PartCount(); ++i) p.push_back(result->GetPart(i).name + "=" + result->GetPart(i).content);
    return p;
  });
  // The description "Referral" appears in the subject and again in the covering part. That part
  // has no name, so its entry starts with "="; the file name belongs to the message part.
  EXPECT_EQ(parts, (std::vector<std::string>{"=Quendrix PKI Secured Referral attached", "ref.hl7=" + kMessage}));

  const TRaised noEncryption = Raised([&] {
    Engine()->SMIME_EncryptAndSign(kMessage, "Gone Away", output, "x", "", "a@b.org", "c@d.org", "Ann Clinic");
  });
  EXPECT_EQ(noEncryption, (TRaised{"EHL7EncryptionError", "No Encryption Certificate", "TPKIEncryptionEngine"}));
  const TRaised noSigning = Raised([&] {
    Engine()->SMIME_EncryptAndSign(kMessage, "Bay Lab", output, "x", "", "a@b.org", "c@d.org", "Gone Away");
  });
  EXPECT_EQ(noSigning, (TRaised{"EHL7EncryptionError", "No Signing Certificate", "TPKIEncryptionEngine"}));
  // A certificate without its key is the interface's to refuse.
  const TRaised keyless = Raised([&] {
    // Site A holds Bay Lab's certificate, so the lookup succeeds and neither of the two messages
    // above applies. Only the making of the signature finds out that the private key is absent.
    Engine()->SMIME_EncryptAndSign(kMessage, "Bay Lab", output, "x", "", "a@b.org", "c@d.org", "Bay Lab");
  });
  EXPECT_EQ(keyless.className, "EPKINoPrivateKey");
}

TEST_F(EngineTest, WithAndMultiAnswerBase64ThatTheRecipientOpens) {
  TSiteB bay(folder_);
  std::string with, multi;
  // "Default" is accepted in place of a signer's name, while the call for several recipients below
  // names the key itself.
  Engine()->EncryptAndSignWith(kMessage, "Bay Lab", "Default", with);
  TStringList recipients;
  recipients.Add("Bay Lab");
  recipients.Add("Ann Clinic");
  Engine()->EncryptAndSignMulti(kMessage, recipients, "Ann Clinic", multi);
  for (const std::string* text : {&with, &multi}) {
    // As with the request on the wire, the round trip shows text that is Base64 and nothing else.
    EXPECT_EQ(Base64EncodeStr(Base64DecodeStr(*text)), *text);
    const std::string plain = bay.With([&](TPKIInterface& b) {
      std::string s, p;
      b.DecryptAndVerify(Base64DecodeStr(*text), s, true, 0, p);
      return p;
    });
    EXPECT_EQ(plain, kMessage);
  }
  // The multi form is for each recipient: A opens it too.
  std::string signer, plain;
  std::string extra;
  // Decrypt takes the Base64 form directly, so the output of one engine call can be passed to the
  // other without conversion.
  Engine()->Decrypt(multi, signer, extra, true, plain);
  EXPECT_EQ(plain, kMessage);
}

// ---- Keys -----------------------------------------------------------------------------

TEST_F(EngineTest, KeyListsPropertiesAndTheDefaultKey) {
  Ref<IEncryptionEngine> engine = Engine();
  EXPECT_EQ(engine->GetDefaultKeyName(), "Ann Clinic");
  EXPECT_EQ(engine->GetOwnPublicKey(), "Ann Clinic");
  struct Row {
    int32_t kind;
    std::string names;
  };
  // Kind 0 lists both names and kind 1 just the site's own.
  for (const Row& row : std::vector<Row>{{0, "Ann Clinic\r\nBay Lab\r\n"}, {1, "Ann Clinic\r\n"}}) {
    TStringList names;
    engine->ListKeys(row.kind, names);
    // Sorted before comparing, so the test does not depend on the order in which the store lists
    // its keys.
    names.Sort();
    EXPECT_EQ(names.Text(), row.names) << row.kind;
  }
  // 258 becomes 2 when cut down to eight bits, so the range has to be checked on the full number
  // before any narrowing. 3 and -1 cover values just above and below the range.
  for (int32_t kind : {3, -1, 258}) {
    TStringList names;
    EXPECT_THROW(engine->ListKeys(kind, names), EPKIException) << kind;
  }

  TStringList properties;
  engine->GetKeyProperties("Bay Lab", properties);
  Ref<IPKICertificate> bay;
  ASSERT_TRUE(GetPKI()->FindCertificate("Bay Lab", pkiEncryptionCertificates, bay));
  // Without this check two empty fingerprints would make the next comparison pass.
  EXPECT_FALSE(bay->GetMD5Fingerprint().empty());
  EXPECT_EQ(properties.Text(), "FINGERPRINT=" + bay->GetMD5Fingerprint() + "\r\n");
  TStringList none;
  engine->GetKeyProperties("Gone Away", none);
  // An unknown name is not an error here: the list simply stays empty, so a caller has to test the
  // count.
  EXPECT_EQ(none.Count(), 0);
}

TEST_F(EngineTest, CheckRecipientKeyLooksUpTheKeyTheServerTypeNamesAndOnlyReportsAFailure) {
  struct Row {
    TEntry entry;
    bool fails;
  };
  // For "EMAIL" the key of the e-mail settings is looked up, and for another type the segment's
  // own key name. The comparison is exact, as the last row shows: "email" counts as another type,
  // so "Gone Away" is looked up and fails. In each row the name that is not used would give the
  // opposite result.
  const std::vector<Row> rows = {
      {{.serverType = "EMAIL", .keyName = "Gone Away", .publicKeyName = "Bay Lab"}, false},
      {{.serverType = "EMAIL", .keyName = "Bay Lab", .publicKeyName = "Gone Away"}, true},
      {{.serverType = "HL7", .keyName = "Bay Lab", .publicKeyName = "Gone Away"}, false},
      {{.serverType = "email", .keyName = "Gone Away", .publicKeyName = "Bay Lab"}, true},
  };
  // A name whose only certificate has expired is looked up in the directory too.
  const KeyPtr expiredKey = Key(58);
  // Gives the store a Gone Away certificate that ran out a day ago. If expired ones were accepted,
  // the failing rows would find it and report nothing.
  GetPKI()->ImportCertificate(tsltest::ToDER(
      tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"CN", "Gone Away"}}, .keyUsage = "keyEncipherment",
                                .notBefore = -2 * 86400, .notAfter = -86400},
                               expiredKey.get(), Kit().ca.get(), Kit().caKey.get())
          .get()));
  for (const Row& row : rows) {
    // Status and journal are emptied for each row, because below exactly one log entry and one
    // status text are expected.
    status_->Clear();
    fakes::ClearJournal();
    // A key that cannot be fetched must not stop the caller, so the failure is visible only in the
    // status line and the log.
    EXPECT_NO_THROW(Engine()->CheckRecipientKey(Entry(row.entry))) << row.entry.serverType;
    if (!row.fails) {
      EXPECT_TRUE(status_->Texts().empty()) << row.entry.serverType << " " << row.entry.keyName;
      continue;
    }
    // No directory listens: the fetch fails, is shown and logged.
    EXPECT_EQ(status_->Texts(), std::vector<std::string>{"Failed to get Encryption key for: \"Gone Away\""});
    EXPECT_EQ(Journal("LogException TPKIEncryptionEngine.CheckEncryptionKeyExists: EHL7FailedMethod").size(), 1u);
  }
  EXPECT_FALSE(PKILockHeld()) << "the lock is left also on failure";
}

TEST_F(EngineTest, FixedAnswersAndTheSetupPage) {
  Ref<IEncryptionEngine> engine = Engine();
  EXPECT_EQ(engine->GetContentType(), "application/pki-encrypted");
  EXPECT_EQ(engine->GetName(), "PKI");
  EXPECT_EQ(engine->GetEncryptionType(), etPKI);
  EXPECT_EQ(engine->GetKeyPassword(), "");
  EXPECT_EQ(engine->GetContentEncoding(), "mime-pki-encoded");
  EXPECT_EQ(engine->GetAttachmentType(), "application/x-pki");
  EXPECT_TRUE(engine->SignKey("anything"));
  std::string exported;
  // The export writes the key's name and no key data, so what a caller receives is good only for
  // looking the key up again.
  engine->ExportPublicKey("Bay Lab", exported);
  EXPECT_EQ(exported, "Bay Lab");
  engine->ShowSetup();
  // The page has to be added before it can be opened, so the order of the two entries matters. The
  // recording editor returns at once, which is why the call does not wait for a user.
  EXPECT_EQ(Journal("EditConfig."), (std::vector<std::string>{"EditConfig.AddItem TFrPKISetup|PKI Setup|0|no data",
                                                              "EditConfig.EditItem TFrPKISetup"}));
  std::string a, b;
  // These two belong to the common engine interface, but this engine raises a plain Exception for
  // them and names the method, instead of returning an empty result.
  EXPECT_EQ(Raised([&] { engine->XSP_Decrypt("x", a, b); }),
            (TRaised{"Exception", "Method XSP_Decrypt is not offered by TPKIEncryptionEngine", ""}));
  EXPECT_EQ(Raised([&] { engine->XSP_EncryptAndSign("x", "y", "z", a); }),
            (TRaised{"Exception", "Method XSP_EncryptAndSign is not offered by TPKIEncryptionEngine", ""}));
}

// ---- The directory --------------------------------------------------------------------

std::string DirectoryLdif() {
  // The person in the directory has two certificates over one key and one subject, which differ in
  // their usage: one for signing and one for encryption. The common name ends in " : 77", while
  // the tests ask for "DAN DIRECTORY" alone, so the lookup has to cope with the rest of the name.
  const TKit& kit = Kit();
  KeyPtr key = Key(70);
  std::vector<std::string> certs;
  for (const char* usage : {"digitalSignature", "keyEncipherment"})
    certs.push_back(tsltest::ToDER(tsltest::MakeCertificate(
                                       {.subject = {{"C", "AU"}, {"CN", "DAN DIRECTORY : 77"}}, .keyUsage = usage},
                                       key.get(), kit.ca.get(), kit.caKey.get())
                                       .get()));
  return ldaptest::Slapd::Person("DAN DIRECTORY : 77", "DIRECTORY", certs);
}

class Directory : public EngineTest {
 protected:
  // One slapd serves all tests of this class, as starting it for each would be slow. The tests
  // only read from it, so they can share its content.
  static void SetUpTestSuite() { server_ = new ldaptest::Slapd(DirectoryLdif()); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    EngineTest::SetUp();
    // Written after the base class has set up the site, and for each test anew, so that the
    // engine's directory lookups go to the slapd started here.
    Settings()->WriteInteger("PKI", "LDAPPORT", server_->Port());
  }
  static ldaptest::Slapd* server_;
};
ldaptest::Slapd* Directory::server_ = nullptr;

TEST_F(Directory, KeyExistsFetchesANameTheStoreLacks) {
  Ref<IEncryptionEngine> engine = Engine();
  EXPECT_TRUE(engine->KeyExists("bay lab")) << "among the encryption keys, without regard to case";
  // The store lacks this name, so the answer comes from the directory, and the search that follows
  // must find the certificate in the store: the question has a lasting effect.
  EXPECT_TRUE(engine->KeyExists("DAN DIRECTORY"));
  Ref<IPKICertificate> fetched;
  EXPECT_TRUE(GetPKI()->FindCertificate("DAN DIRECTORY", pkiEncryptionCertificates, fetched));
  fetched = nullptr;
  // A name found nowhere raises instead of answering false, so callers of KeyExists must be ready
  // for an exception. The lock has to be free again afterwards.
  EXPECT_EQ(Raised([&] { engine->KeyExists("NOBODY THERE"); }),
            (TRaised{"EHL7EncryptionError", "Failed to obtain certificates from HIC LDAP server", "TPKIEncryptionEngine"}));
  EXPECT_FALSE(PKILockHeld());
}

TEST_F(Directory, TheServerKeyAndAPublicKeyAreFetchedByName) {
  Ref<IEncryptionEngine> engine = Engine();
  // Nothing listens on these ports, so a key that is obtained all the same can only have come from
  // the directory and not from the server itself.
  DefineServer("DAN", tsltest::ClosedPort(), "DAN DIRECTORY");
  DefineServer("NOKEY", tsltest::ClosedPort(), "");
  std::string keyName = "stale";
  // A server without KEY_NAME gives false and empties the old name. A null connection is answered
  // with false too, not with an exception.
  EXPECT_FALSE(engine->RetrieveServerKey(GetConnectionManager()->GetConnection("NOKEY"), keyName));
  EXPECT_EQ(keyName, "");
  EXPECT_FALSE(engine->RetrieveServerKey(nullptr, keyName));
  EXPECT_TRUE(engine->RetrieveServerKey(GetConnectionManager()->GetConnection("DAN"), keyName));
  EXPECT_EQ(keyName, "DAN DIRECTORY");
  Ref<IPKICertificate> fetched;
  EXPECT_TRUE(GetPKI()->FindCertificate("DAN DIRECTORY", pkiSigningCertificates, fetched));
  // The signing certificate is taken out again so that LoadPublicKey has something to fetch;
  // otherwise the search after it would find the one from the call before.
  GetPKI()->RemoveCertificate(fetched);
  fetched = nullptr;
  engine->LoadPublicKey("DAN DIRECTORY");
  EXPECT_TRUE(GetPKI()->FindCertificate("DAN DIRECTORY", pkiSigningCertificates, fetched));
  fetched = nullptr;
  // A name the directory lacks answers as the key manager does: logged, not raised.
  EXPECT_NO_THROW(engine->LoadPublicKey("NOBODY THERE"));
  // The failed lookup just before must not have spoiled anything for later calls.
  EXPECT_TRUE(engine->RetrieveServerKey(GetConnectionManager()->GetConnection("DAN"), keyName));
}

// ---- Without the toolkit -----------------------------------------------------------------

TEST_F(EngineTest, WithoutTheToolkitEveryCheckedOperationRaisesAndTheOthersAnswer) {
  // The key manager is released before the path is changed, so that it is built anew with the
  // module that cannot be loaded instead of the one already in use.
  ReleasePKI();
  Settings()->WriteString("PKI", "TOOLKIT", "/nonexistent/libpsicore.so");
  Ref<IEncryptionEngine> engine = Engine();
  ASSERT_FALSE(static_cast<TPKIEncryptionEngine*>(engine.get())->Available());
  std::string a, b, c;
  TStringList list;
  Ref<IInterface> entry = Entry({});
  // The arguments would do in normal operation: "eA==" is Base64 for "x", and the entry and key
  // names are well formed. A refusal can therefore only come from the check for the toolkit.
  // RetrieveServerKey gets a null connection, which normally answers false, so the check must come
  // before the look at the connection.
  const std::vector<std::pair<const char*, std::function<void()>>> checked = {
      {"Decrypt", [&] { engine->Decrypt("eA==", a, b, true, c); }},
      {"KeyExists", [&] { engine->KeyExists("Bay Lab"); }},
      {"CheckRecipientKey", [&] { engine->CheckRecipientKey(entry); }},
      {"ConvertText", [&] { engine->ConvertText("x", a, b, true, c); }},
      {"GetDefaultKeyName", [&] { engine->GetDefaultKeyName(); }},
      {"ShowSetup", [&] { engine->ShowSetup(); }},
      {"EncryptAndSign", [&] { engine->EncryptAndSign("x", entry, "a", c); }},
      {"EncryptAndSignWith", [&] { engine->EncryptAndSignWith("x", "Bay Lab", "Default", c); }},
      {"EncryptAndSignMulti", [&] { engine->EncryptAndSignMulti("x", list, "Default", c); }},
      {"ListKeys", [&] { engine->ListKeys(0, list); }},
      {"GetKeyProperties", [&] { engine->GetKeyProperties("Bay Lab", list); }},
      {"RetrieveServerKey", [&] { engine->RetrieveServerKey(nullptr, a); }},
      {"GetOwnPublicKey", [&] { engine->GetOwnPublicKey(); }},
  };
  for (const auto& [name, call] : checked)
    EXPECT_EQ(Raised(call), (TRaised{"EHL7EncryptionError", "PKI DLL is not available", "TPKIEncryptionEngine"}))
        << name;
  // ShowSetup was among the calls, so an empty journal shows that it stopped before adding its
  // page.
  EXPECT_TRUE(Journal("EditConfig.").empty());
  EXPECT_FALSE(PKILockHeld());

  // These answers are fixed or merely hand back their argument, so they must work without the
  // module.
  EXPECT_EQ(engine->GetName(), "PKI");
  EXPECT_EQ(engine->GetContentType(), "application/pki-encrypted");
  EXPECT_TRUE(engine->SignKey("x"));
  engine->ExportPublicKey("Bay Lab", a);
  EXPECT_EQ(a, "Bay Lab");
  // The framework can be taken away and given back by Initialize while the toolkit is still
  // absent; neither call may raise.
  engine->SetFramework(nullptr);
  EXPECT_FALSE(engine->GetFramework());
  engine->Initialize(GetFramework());
  EXPECT_EQ(engine->GetFramework().get(), GetFramework().get());
  // The path to the real module is restored on the same engine object, so the result of the
  // earlier failed load must not be kept for good.
  Settings()->WriteString("PKI", "TOOLKIT", PSICORE_MODULE);
  engine->Initialize(GetFramework());
  EXPECT_EQ(engine->GetDefaultKeyName(), "") << "the toolkit found again on the next Initialize";
}

}  // namespace
}  // namespace enginetest
