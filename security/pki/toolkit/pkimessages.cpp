// The message operations of TPKIInterface: enveloping, opaque and clear
// signatures, decoding and verifying them, and S/MIME messages.
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/sysutils.h"
#include "security/pki/toolkit/pkierrors.h"
#include "security/pki/toolkit/pkiinterface.h"

namespace {

constexpr int32_t kUnsignedCode = 100;
constexpr int32_t kNotEncryptedCode = 101;
constexpr int32_t kSigningNotFoundCode = 103;
constexpr int32_t kEncryptionNotFoundCode = 104;
constexpr int32_t kVerificationCode = 22;

// The text after the line's first ":".
std::string AfterColon(const std::string& line) {
  const size_t colon = line.find(':');
  return colon == std::string::npos ? std::string() : line.substr(colon + 1);
}

// Each item of a listing (list made by list, items by get), handed to take
// and released after it.
template <class Take>
void EachItem(TPKIAPI& binding, IPKIReleaseList& releases, TPKIHandle listing,
              TPKIHandle (TPKIAPI::*get)(TPKIHandle), Take take) {
  releases.Add(listing, "Listing");
  const TPKIHandle list = releases.Add((binding.*get)(listing), "List");
  const TPKIHandle iterator = releases.Add(binding.PsiGetIterator(list), "Iterator");
  while (binding.PsiHasNext(iterator)) {
    Ref<IPKIReleaseList> item(new TPKIReleaseList(binding));
    take(item->Add(binding.PsiNext(iterator), "PsiNext"));
  }
}

// The first certificate a decoded object carries, owning its handle; empty
// when it carries none.
Ref<IPKICertificate> FirstCertificate(TPKIAPI& binding, IPKIReleaseList& releases, TPKIHandle decoded) {
  const TPKIHandle listing = releases.Add(binding.PsiListCertificates(decoded), "PsiListCertificates");
  const TPKIHandle list = releases.Add(binding.PsiGetCertificates(listing), "PsiGetCertificates");
  const TPKIHandle iterator = releases.Add(binding.PsiGetIterator(list), "Iterator");
  if (!binding.PsiHasNext(iterator)) return nullptr;
  const TPKIHandle item = binding.PsiNext(iterator);
  try {
    return Ref<IPKICertificate>(new TPKICertificate(item, true, binding, 0));
  } catch (...) {
    binding.Release(item, "PsiNext");
    throw;
  }
}

}  // namespace

// ---- Enveloping and signing ----------------------------------------------------

void TPKIInterface::FindRecipients(const std::string& name, const Ref<IPKIFreeCertificates>& certificates) {
  Ref<IPKIFreeCertificates> found(new TPKIFreeCertificates);
  if (name.empty() || !FindCertificates(name, pkiEncryptionCertificates, found))
    RaisePKIError(kEncryptionNotFoundCode, "Encryption key not found:" + name);
  bool any = false;
  for (int32_t i = 0; i < found->Count(); ++i)
    if (UsableRecipient(found->GetCertificate(i))) {
      certificates->Add(found->GetCertificate(i));
      any = true;
    }
  if (!any)
    RaisePKIError(kEncryptionNotFoundCode,
                  "Encryption key not found:" + name + " (every certificate of " + name +
                      " is revoked or expired, or its authority's revocation list does not verify)");
}

bool TPKIInterface::UsableRecipient(const Ref<IPKICertificate>& certificate) {
  Ref<IPKICertificateVerification> verification = VerifyCertificate(certificate);
  for (int32_t i = 0; i < verification->Count(); ++i)
    if (!verification->GetPassed(i) &&
        (verification->GetCode(i) == pkiCheckRevoked || verification->GetCode(i) == pkiCheckNotAfter ||
         verification->GetCode(i) == pkiCheckCRLSignature))
      return false;
  return true;
}

void TPKIInterface::EnvelopeAndSign(const std::string& data, const Ref<IPKIFreeCertificates>& recipients,
                                    const Ref<IPKICertificate>& signer, std::string& result) {
  ApplyMessageSettings();
  Ref<IPKIReleaseList> releases(new TPKIReleaseList(*binding_));
  const TPKIHandle list = releases->Add(binding_->PsiNewList(), "List");
  for (int32_t i = 0; i < recipients->Count(); ++i) binding_->PsiAdd(list, recipients->GetCertificate(i)->GetHandle());
  releases->Add(binding_->PsiEnvelope(store_, list, data, result), "PsiEnvelope");
  if (signer) result = binding_->PsiSignOpaque(store_, signer->GetHandle(), result);
}

void TPKIInterface::EnvelopeAndSignTo(const std::string& data, const Ref<IPKIObject>& recipient,
                                      const Ref<IPKICertificate>& signer, std::string& result) {
  ApplyMessageSettings();
  binding_->Release(binding_->PsiEnvelope(store_, recipient->GetHandle(), data, result), "PsiEnvelope");
  if (signer) result = binding_->PsiSignOpaque(store_, signer->GetHandle(), result);
}

void TPKIInterface::EncryptString(const std::string& data, const std::string& recipient, const std::string& signer,
                                  std::string& result) {
  const std::string signerName = signer == "Default" ? defaultKey_ : signer;
  Ref<IPKICertificate> signing;
  if (signerName.empty() || !FindCertificate(signerName, pkiSigningCertificates, signing))
    RaisePKIError(kSigningNotFoundCode, "Signing key not found:" + signer);
  Ref<IPKIFreeCertificates> recipients(new TPKIFreeCertificates);
  FindRecipients(recipient, recipients);
  EnvelopeAndSign(data, recipients, signing, result);
}

void TPKIInterface::EncryptStringMulti(const std::string& data, const TStringList& recipientNames,
                                       const std::string& signer, std::string& result) {
  Ref<IPKIFreeCertificates> recipients(new TPKIFreeCertificates);
  for (int32_t i = 0; i < recipientNames.Count(); ++i) FindRecipients(recipientNames[i], recipients);
  const std::string signerName = signer == "Default" ? defaultKey_ : signer;
  Ref<IPKICertificate> signing;
  if (signerName.empty() || !FindCertificate(signerName, pkiSigningCertificates, signing))
    RaisePKIError(kSigningNotFoundCode, "Signing key not found:" + signerName);
  EnvelopeAndSign(data, recipients, signing, result);
}

void TPKIInterface::SignOpaque(const std::string& data, const Ref<IPKICertificate>& certificate,
                               std::string& signedData) {
  ApplyMessageSettings();
  signedData = binding_->PsiSignOpaque(store_, certificate->GetHandle(), data);
}

void TPKIInterface::SignClear(const std::string& data, const Ref<IPKICertificate>& certificate,
                              std::string& signature) {
  SignClearDescribed(data, certificate, "", signature);
}

void TPKIInterface::SignClearDescribed(const std::string& data, const Ref<IPKICertificate>& certificate,
                                       const std::string& description, std::string& signature) {
  ApplyMessageSettings();
  signature = description.empty() ? binding_->PsiSignClear(store_, certificate->GetHandle(), data)
                                  : binding_->PsiSignClear(store_, certificate->GetHandle(), data, description);
  // Once per name and process, and only where a box can be shown.
  if (GetCurrentThreadId() != MainThreadId()) return;
  const std::string name = certificate->CommonName();
  if (warnedNames_.IndexOf(name) >= 0) return;
  warnedNames_.Add(name);
  if (certificate->NotAfterDate() < IncMonth(NowUtc(), 1))
    MessageBox("Your PKI certificate will expire soon or has expired, please obtain a new one.", "Information",
               MB_OK | MB_ICONINFORMATION);
}

// ---- Decoding ------------------------------------------------------------------

void TPKIInterface::ReadDecodedDetails(IPKIReleaseList& releases, TPKIHandle decoded, TStringList& lines) {
  TPKIAPI& binding = *binding_;
  const TPKIHandle attributes = releases.Add(binding.PsiGetAttributes(decoded), "PsiGetAttributes");
  binding.ReadAttributes(attributes, lines);
  if (Ref<IPKICertificate> first = FirstCertificate(binding, releases, decoded)) {
    lines.Add("SUBJECT:" + binding.ReadName(first->GetHandle()));
    lines.Add("CERTIFICATE:" + first->GetValue());
  }
}

void TPKIInterface::DecodeOpaqueDetails(const std::string& data, TStringList& lines, std::string& content) {
  Ref<IPKIReleaseList> releases(new TPKIReleaseList(*binding_));
  const TPKIHandle decoded = releases->Add(binding_->PsiDecodeOpaque(store_, data, content), "PsiDecodeOpaque");
  ReadDecodedDetails(*releases, decoded, lines);
}

void TPKIInterface::DecodeClear(const std::string& content, const std::string& signature, TStringList& lines) {
  Ref<IPKIReleaseList> releases(new TPKIReleaseList(*binding_));
  const TPKIHandle decoded = releases->Add(binding_->PsiDecodeClear(store_, signature, content), "PsiDecodeClear");
  ReadDecodedDetails(*releases, decoded, lines);
}

void TPKIInterface::DecodeSignedLayer(const std::string& data, bool checkTrust, std::string& signer,
                                      std::string& content) {
  TPKIAPI& binding = *binding_;
  Ref<IPKIReleaseList> releases(new TPKIReleaseList(binding));
  const TPKIHandle decoded = releases->Add(binding.PsiDecodeOpaque(store_, data, content), "PsiDecodeOpaque");
  TStringList lines;
  binding.ReadAttributes(releases->Add(binding.PsiGetAttributes(decoded), "PsiGetAttributes"), lines);
  if (lines.Count() == 0 || lines[0] != "Encoding:Signed")
    RaisePKIError(kUnsignedCode, "Message is unsigned and signature is required");
  // The certificate that signed, carried in the message.
  Ref<IPKICertificate> embedded = FirstCertificate(binding, *releases, decoded);
  if (!embedded) RaisePKIError(kUnsignedCode, "No signature details found");
  signer = embedded->CommonName();
  // The name the message claims is only a way to the store's certificate:
  // it counts when it is the very certificate that signed.
  const std::string der = embedded->GetValue();
  auto holdsSigner = [&] {
    Ref<IPKIFreeCertificates> candidates(new TPKIFreeCertificates);
    if (signer.empty() || !FindCertificates(signer, pkiSigningCertificates, candidates)) return false;
    for (int32_t i = 0; i < candidates->Count(); ++i)
      if (candidates->GetCertificate(i)->GetValue() == der) return true;
    return false;
  };
  if (!holdsSigner()) {
    FetchCertificatesFromLdap(signer);
    if (!holdsSigner()) RaisePKIError(kVerificationCode, "Failed to retrieve signing certificate");
  }
  std::string why;
  if (checkTrust && !SignerTrusted(embedded, 0, why))
    RaisePKIError(kVerificationCode, "Signing Certificate failed verification");
}

void TPKIInterface::DecodeSigned(const std::string& data, std::string& signer, std::string& content) {
  DecodeSignedLayer(data, true, signer, content);
}

void TPKIInterface::DecryptAndVerify(const std::string& data, std::string& signer, bool signatureRequired,
                                     uint8_t options, std::string& plainText) {
  signer.clear();
  std::string inner;
  try {
    DecodeSignedLayer(data, (options & pkiDisableChainChecking) == 0, signer, inner);
  } catch (const EPKIUnsignedMessage&) {
    if (signatureRequired) throw;
    inner = data;
    signer.clear();
  }
  TPKIAPI& binding = *binding_;
  Ref<IPKIReleaseList> releases(new TPKIReleaseList(binding));
  TPKIHandle decoded = 0;
  try {
    decoded = releases->Add(binding.PsiDecodeOpaque(store_, inner, plainText), "PsiDecodeOpaque");
  } catch (const EPKIInvalidSignatureFile&) {
    // Plain data inside the signature: not a message at all.
    RaisePKIError(kNotEncryptedCode, "Message is not encrypted");
  }
  TStringList lines;
  binding.ReadAttributes(releases->Add(binding.PsiGetAttributes(decoded), "PsiGetAttributes"), lines);
  if (lines.Count() == 0 || lines[0] != "Encoding:Enveloped") RaisePKIError(kNotEncryptedCode, "Message is not encrypted");
}

bool TPKIInterface::VerifyClearSigned(const std::string& content, const std::string& signature, std::string& signer,
                                      std::string& detail) {
  std::string description;
  return VerifyClearSigned(content, signature, signer, detail, description);
}

bool TPKIInterface::VerifyClearSigned(const std::string& content, const std::string& signature, std::string& signer,
                                      std::string& detail, std::string& description) {
  description.clear();
  try {
    TPKIAPI& binding = *binding_;
    Ref<IPKIReleaseList> releases(new TPKIReleaseList(binding));
    const TPKIHandle decoded =
        releases->Add(binding.PsiDecodeClear(store_, signature, content), "PsiDecodeClear");
    TStringList lines;
    binding.ReadAttributes(releases->Add(binding.PsiGetAttributes(decoded), "PsiGetAttributes"), lines);
    if (lines.Count() < 4) RaisePKIError(kUnsignedCode, "No signature details found");
    detail = Trim(AfterColon(lines[1]));
    if (lines.Count() > 4 && lines[4].starts_with("Content Hint:")) description = lines[4].substr(13);
    // A signature that verifies says nothing of who made it: the signer's
    // certificate must be trusted too, and it names the signer.
    Ref<IPKICertificate> embedded = FirstCertificate(binding, *releases, decoded);
    signer = embedded ? embedded->CommonName() : std::string();
    std::string why;
    if (!SignerTrusted(embedded, options_, why)) {
      signer = "Signing Certificate failed verification: " + why;
      return false;
    }
    return true;
  } catch (const EPKIInvalidSignatureFile& e) {
    signer = e.Message();
  } catch (const EPKISignatureVerificationFailed& e) {
    signer = e.Message();
  }
  return false;
}

// ---- S/MIME --------------------------------------------------------------------

Ref<IPKIMimeMessage> TPKIInterface::NewMimeMessage() {
  return Ref<IPKIMimeMessage>(new TPKIMimeMessage(*binding_, Ref<IInterface>(static_cast<IPKI*>(this))));
}

void TPKIInterface::BuildMimeMessage(const Ref<IPKIMimeMessage>& message, std::string& text) {
  ApplyMessageSettings();
  TPKIAPI& binding = *binding_;
  Ref<IPKIReleaseList> releases(new TPKIReleaseList(binding));
  const TPKIHandle start = releases->Add(binding.PsiMimeStart(store_, message->GetHeaderList()), "PsiMimeStart");
  const TPKIHandle mime = releases->Add(binding.PsiGetMimeMessage(start), "PsiGetMimeMessage");
  if (mime == 0) RaisePKIError(-1, "Mime message creation failed");
  if (const TPKIHandle recipients = message->GetCertificateList(); recipients != 0)
    releases->Add(binding.PsiMimeEnvelope(mime, recipients), "PsiMimeEnvelope");
  if (Ref<IPKICertificate> signer = message->GetSigningCertificate())
    releases->Add(binding.PsiMimeSignOpaque(mime, signer->GetHandle()), "PsiMimeSignOpaque");
  for (int32_t i = 0; i < message->PartCount(); ++i)
    releases->Add(binding.PsiMimeAttach(mime, message->GetPartAttributes(i), message->GetPart(i)), "PsiMimeAttach");
  const TPKIHandle finished = releases->Add(binding.PsiMimeFinish(store_, mime), "PsiMimeFinish");
  text = binding.ReadValue(finished);
}

Ref<IPKIMimeResult> TPKIInterface::DecodeMime(const std::string& text) {
  TPKIAPI& binding = *binding_;
  Ref<TPKIMimeResult> result(new TPKIMimeResult(Ref<IInterface>(static_cast<IPKI*>(this))));
  Ref<IPKIReleaseList> releases(new TPKIReleaseList(binding));
  const TPKIHandle decoded = releases->Add(binding.PsiMimeDecode(store_, text), "PsiMimeDecode");
  const TPKIHandle mime = releases->Add(binding.PsiGetMimeMessage(decoded), "PsiGetMimeMessage");
  EachItem(binding, *releases, binding.PsiListParts(mime), &TPKIAPI::PsiGetParts,
           [&](TPKIHandle part) { result->AddPart(binding.ReadValue(part), binding.ReadName(part)); });
  // The signers' certificates, in the order of the signers.
  std::vector<Ref<IPKICertificate>> certificates;
  TPKIHandle listing = releases->Add(binding.PsiListCertificates(mime), "PsiListCertificates");
  const TPKIHandle list = releases->Add(binding.PsiGetCertificates(listing), "PsiGetCertificates");
  const TPKIHandle iterator = releases->Add(binding.PsiGetIterator(list), "Iterator");
  while (binding.PsiHasNext(iterator)) {
    const TPKIHandle item = binding.PsiNext(iterator);
    try {
      certificates.emplace_back(new TPKICertificate(item, true, binding, 0));
    } catch (...) {
      binding.Release(item, "PsiNext");
      throw;
    }
    result->AddCertificate(certificates.back());
  }
  // A signature that verifies names its signer only when the store's
  // authorities vouch for the certificate that made it.
  size_t index = 0;
  EachItem(binding, *releases, binding.PsiListSignatures(mime), &TPKIAPI::PsiGetSignatures, [&](TPKIHandle signature) {
    std::string why;
    const Ref<IPKICertificate> certificate = index < certificates.size() ? certificates[index] : nullptr;
    if (SignerTrusted(certificate, options_, why)) result->AddSigner(binding.ReadName(signature), certificate->CommonName());
    ++index;
  });
  return result;
}

Ref<IPKIMimeResult> TPKIInterface::DecodeSignedMime(const std::string& data) {
  TStringList lines;
  std::string content;
  DecodeOpaqueDetails(data, lines, content);
  return DecodeMime(content);
}
