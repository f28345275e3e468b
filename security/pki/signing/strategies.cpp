/*
 * Makes, reads and checks the signature observation of a signed message, with one strategy object
 * for each way of signing. A strategy keeps its state between calls: ReadSignature or Sign leaves
 * the bytes in Signature, Verify checks them against the caller's text and sets ResultText, and
 * WriteVerdict turns that last result into the observation's visible value. Signing therefore runs
 * PrepareSigning before Sign, and checking runs ReadSignature, Verify and then WriteVerdict, with
 * Refuse between the last two when a good verdict has to be withdrawn. SignatureKindOf maps an
 * observation to its kind, and MakeSignatureStrategy maps the kind to an object.
 */
#include "security/pki/signing/strategies.h"

#include <algorithm>

#include "framework/app/services.h"
#include "framework/core/checksums.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "platform/dialogs.h"
#include "platform/sysutils.h"
#include "security/pgp/hash.h"
#include "security/pgp/radix.h"
#include "security/pki/toolkit/pkierrors.h"
#include "security/pki/toolkit/pkiobjects.h"

namespace {

constexpr char kStart = '\002';
constexpr char kEnd = '\003';

// Overwrites the characters before clear(), which by itself only sets the length to zero and would
// leave the pass phrase in the string's buffer.
void Wipe(std::string& secret) {
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
}

// Raw values are a setting of the whole message, so the switch made through one segment holds for
// its other segments too. A segment without an owning message is passed over silently.
void RawOn(IInterface* segment) {
  if (Ref<IHL7SegmentAccess> access = Supports<IHL7SegmentAccess>(segment))
    if (Ref<IHL7Message> message = access->GetMessage()) message->SetRawValues(true);
}

// Gives an empty string both when OBX-5 holds no value and when its first value is not a simple
// type; callers cannot tell the two apart.
std::string FirstText(IOBX* obx) {
  if (obx->GetObservationValueCount() == 0) return {};
  Ref<IHL7SimpleTypes> value = Supports<IHL7SimpleTypes>(obx->GetObservationValue(0));
  return value ? value->GetSimpleTypeValue(false) : std::string();
}

void SetFirstText(IOBX* obx, const std::string& text) {
  As<IHL7SimpleTypes>(obx->GetObservationValue(0))->SetSimpleTypeValue(text);
}

// OBX-2 first: it chooses the class of the value written next.
void SetIdentity(IOBX* obx, const char* valueType, const char* id, const char* text) {
  obx->SetValue_Type(valueType);
  Ref<IHL7CE> code = obx->GetObservation_Identifier();
  code->SetIdentifier(id);
  code->SetText(text);
  code->SetNameOfCodingSystem("L");
  obx->SetObserv_Results_Status("F");
}

// What the signatures this signer makes say they sign, in a signed
// attribute: the layout's kind. Every kind's text can be spelled by
// observations of another kind's layout, so a signature moved into
// another kind's observation is refused; one that says nothing of ours (a
// peer's) is checked as before.
constexpr std::string_view kKindDescription = "HL7 signing data, kind ";

// Sign puts this text into the signature and Verify compares it whole, so both have to build it
// here. Kind 2 gives "HL7 signing data, kind 2".
std::string KindDescription(uint8_t kind) { return std::string(kKindDescription) + std::to_string(kind); }

// What a digest's verdict adds: anyone who changes the result can compute it.
constexpr char kNoSigner[] = " (a digest: no signer vouches for it)";

void ShowStatus(const std::string& text) {
  try {
    if (Ref<IStatusManager> status = GetFramework()->GetStatusManager()) status->SetText(text);
  } catch (const EFrameworkShutdown&) {
    // No framework, no status bar: the text is only a progress hint.
  }
}

}  // namespace

// ---- Kind 0 -------------------------------------------------------------------

void TSignatureStrategy::PrepareSegment(IInterface*) {}
// Kinds 0 and 1 inherit these two empty bodies, so their messages keep whatever value mode the
// caller has set.
void TSignatureStrategy::PrepareMessage(IHL7Message*) {}
std::string TSignatureStrategy::ReadSignature(IOBX*) {
  Signature.clear();
  return Signature;
}
// False for all data, so an observation of no known kind cannot come out as verified.
// PrepareSigning answers false as well, and a caller that goes on to Sign regardless gets an
// exception.
bool TSignatureStrategy::Verify(const std::string&) { return false; }
bool TSignatureStrategy::PrepareSigning(const Ref<IPKICertificate>&) { return false; }
void TSignatureStrategy::Sign(IOBX*, const std::string&) { throw Exception("Not Implemented"); }
void TSignatureStrategy::WriteVerdict(IOBX*) {}
void TSignatureStrategy::Refuse(const std::string& why) { ResultText = why; }
// The overrides call this first and then drop their Verified flag; without both steps the verdict
// on one observation could be written into the next.
void TSignatureStrategy::Reset() {
  Signature.clear();
  ResultText = "Unknown";
}
bool TSignatureStrategy::IsAvailable() { return true; }
std::string TSignatureStrategy::GetHeaderText() { return {}; }

// ---- Kind 1: the clear signature in radix armour ------------------------------------

TZVV1Strategy::TZVV1Strategy() { Kind = 1; }
TZVV1Strategy::~TZVV1Strategy() = default;

// One key manager serves the strategy for its whole life. PrepareSigning returns early when it is
// given a key and never comes here, so in that case Sign is the call that creates it.
TPKI& TZVV1Strategy::PKI() {
  if (!pki_) pki_ = std::make_unique<TPKI>();
  return *pki_;
}

std::string TZVV1Strategy::ReadSignature(IOBX* obx) {
  std::string bytes;
  RadixDecode(FirstText(obx), bytes);
  Signature = bytes;
  return Signature;
}

// An exception from the toolkit becomes a failed verdict with its message in ResultText, so the
// caller has only the returned flag to test and WriteVerdict can still show the reason.
bool TZVV1Strategy::Verify(const std::string& data) {
  LogToFramework(4, "Signature String", data);
  bool result = false;
  try {
    std::string signer, detail, description;
    result = PKI().VerifyClearSigned(data, Signature, signer, detail, description);
    ResultText = signer + " @ " + detail;
    // A mathematically good signature is still turned down when its description names another
    // kind. With Kind 2 and a description ending in "kind 5", ResultText begins "the signature was
    // made for the signing data of kind 5, not of kind 2" and then keeps the signer's text.
    if (result && description.starts_with(kKindDescription) && description != KindDescription(Kind)) {
      result = false;
      ResultText = "the signature was made for the signing data of kind " +
                   description.substr(kKindDescription.size()) + ", not of kind " + std::to_string(Kind) + ": " +
                   ResultText;
    }
  } catch (const std::exception& e) {
    ResultText = ExceptionMessage(e);
    result = false;
  }
  Verified = result;
  return result;
}

// There are three outcomes: true with SigningKey set, false when there is nothing to sign with,
// and an exception when the user refuses or the login fails. Callers must keep false and the
// exception apart, since false lets the message go out unsigned.
bool TZVV1Strategy::PrepareSigning(const Ref<IPKICertificate>& key) {
  if (key) {
    SigningKey = key;
    return true;
  }
  if (!IsPKIAvailable()) return false;
  TPKI& pki = PKI();
  if (pki.TokenCount() == 0 && !ConfirmTokenOrSendUnsigned()) throw EPKIException("PKI Token request refused.");
  // The count is read again because a token may have been inserted while the question was on
  // screen.
  if (pki.TokenCount() < 1) return false;  // sent without signature
  Ref<IPKIToken> token;
  std::string name;
  {
    // The lock covers only the walk over the tokens. It is released before the pass phrase prompt,
    // so nobody waits for it while the user types.
    TPKILockGuard lock;
    Ref<IPKITokens> tokens = pki.GetTokens();
    const std::string defaultKey = pki.GetDefaultKey();
    for (int32_t i = 0; i < tokens->Count() && !token; ++i) {
      Ref<IPKIToken> candidate = tokens->GetToken(i);
      if (SameText(pki.ResolveTokenKeyName(candidate->GetLabel(), candidate->GetSerialNumber()), defaultKey))
        token = candidate;
    }
    // When no token carries the default key, the first one is taken. The name is resolved from the
    // token actually chosen, so the prompt and the certificate search below may use a name other
    // than the default key's.
    if (!token && tokens->Count() > 0) token = tokens->GetToken(0);
    if (!token) return false;  // taken out since it was counted
    name = pki.ResolveTokenKeyName(token->GetLabel(), token->GetSerialNumber());
  }
  if (!token->IsConnected()) {
    for (int attempt = 1; attempt <= 3; ++attempt) {
      std::string passPhrase;
      AskPassphraseOrAbort(name, passPhrase);  // a cancel ends it all, silently
      try {
        TPKILockGuard lock;
        token->Login(passPhrase);
        token->Register();
        Wipe(passPhrase);
        break;
      } catch (const EPKIException& e) {
        // A wrong pass phrase is worth another try; the toolkit reports it
        // as a bad or invalid password, other failures as its own.
        Wipe(passPhrase);
        const bool retried = dynamic_cast<const EPKIZVException*>(&e) ||
                             dynamic_cast<const EPKIBadPassword*>(&e) || dynamic_cast<const EPKIInvalidPassword*>(&e);
        // Wrong pass phrases on attempts 1 and 2 lead to a new prompt; the third one, or a failure
        // of another sort on any attempt, goes to the caller as the original exception.
        if (!retried || attempt == 3) throw;
      }
    }
  }
  if (!token->IsConnected()) return false;
  ShowStatus("Loading private key for \"" + name + "\"");
  SigningKey = nullptr;
  if (pki.FindCertificate(name, pkiSigningCertificates, SigningKey)) return true;
  {
    TPKILockGuard lock;
    token->Register();
  }
  // The search is repeated once after registering the token again, because a token that was
  // already connected skipped the Register in the login loop. The reference is emptied first, so
  // no result of the failed search stays in it.
  SigningKey = nullptr;
  if (pki.FindCertificate(name, pkiSigningCertificates, SigningKey)) return true;
  MessageBox("Unable to load private key for \"" + name + "\"", "PKI", MB_OK | MB_ICONINFORMATION);
  return false;
}

// Needs the SigningKey left by a PrepareSigning that returned true: its common name goes into the
// armour's heading. The observation is changed only after signing has succeeded, so a failure
// there leaves obx as it was.
void TZVV1Strategy::Sign(IOBX* obx, const std::string& data) {
  PKI().SignClearDescribed(data, SigningKey, KindDescription(Kind), Signature);
  SetIdentity(obx, "FT", "ZV_SIGNATURE_V1", "PKI Signature");
  std::string armour;
  RadixEncode(Signature, "PKI Signature: " + SigningKey->CommonName(), armour);
  SetFirstText(obx, armour);
}

void TZVV1Strategy::WriteVerdict(IOBX* obx) {
  SetFirstText(obx, Verified ? std::string(1, kStart) + "Valid Signature by: " + ResultText + kEnd
                             : std::string(1, kStart) + "Invalid Signature! (" + ResultText + ")" + kEnd);
  if (!Verified) obx->SetAbnormalFlag(0, "+++");
}

void TZVV1Strategy::Refuse(const std::string& why) {
  Verified = false;
  ResultText = why;
}

void TZVV1Strategy::Reset() {
  TSignatureStrategy::Reset();
  Verified = false;
}

bool TZVV1Strategy::IsAvailable() { return IsPKIAvailable(); }
std::string TZVV1Strategy::GetHeaderText() { return "PKI Signed Message\r\n"; }

// ---- Kinds 2 and 5: the clear signature as encapsulated data ------------------------------

TZVV2Strategy::TZVV2Strategy() { Kind = 2; }
TZVV3Strategy::TZVV3Strategy() { Kind = 5; }

void TZVV2Strategy::PrepareSegment(IInterface* segment) { RawOn(segment); }
void TZVV2Strategy::PrepareMessage(IHL7Message* message) { message->SetRawValues(true); }

std::string TZVV2Strategy::ReadSignature(IOBX* obx) {
  Signature.clear();
  // With no value, or a first value that is not an ED, Signature stays empty instead of keeping
  // the bytes of an earlier observation.
  if (obx->GetObservationValueCount() > 0)
    if (Ref<IHL7ED> ed = Supports<IHL7ED>(obx->GetObservationValue(0))) ed->GetDecodedData(Signature);
  return Signature;
}

void TZVV2Strategy::Sign(IOBX* obx, const std::string& data) {
  LogToFramework(4, "Signature String", data);
  PKI().SignClearDescribed(data, SigningKey, KindDescription(Kind), Signature);
  SetIdentity(obx, "ED", Identifier(), "PKI Signature");
  // This cast relies on SetIdentity having set OBX-2 to "ED" just before, which makes the first
  // value an ED.
  Ref<IHL7ED> ed = As<IHL7ED>(obx->GetObservationValue(0));
  ed->LoadFromString(Signature, 1 /* AP */, 8 /* Octet-stream */, 2 /* Base64 */);
  ed->GetSourceApplication()->SetNameSpaceID("AUSHICPKI");
}

void TZVV2Strategy::WriteVerdict(IOBX* obx) {
  const std::string text = Verified ? std::string(1, kStart) + "Valid PKI Signature for: " + ResultText + kEnd
                                    : std::string(1, kStart) + "Invalid Signature! (" + ResultText + ")" + kEnd;
  Ref<IHL7ED> ed = As<IHL7ED>(obx->GetObservationValue(0));
  // The verdict replaces the signature in the same ED, so ReadSignature has to come before this
  // call; afterwards the observation no longer holds anything to verify.
  ed->SetData("");
  ed->LoadFromString(text, 3 /* FT */, 0, 2 /* Base64 */);
  if (!Verified) obx->SetAbnormalFlag(0, "+++");
}

// ---- Kinds 3 and 4: digests ------------------------------------------------------------------

void TDigestStrategy::PrepareSegment(IInterface* segment) { RawOn(segment); }
void TDigestStrategy::PrepareMessage(IHL7Message* message) { message->SetRawValues(true); }

std::string TDigestStrategy::ReadSignature(IOBX* obx) {
  Signature = FirstText(obx);
  return Signature;
}

bool TDigestStrategy::Verify(const std::string& data) {
  Verified = SameText(Digest(data), Signature);
  // For SHA1 a match reads "SHA1 Hash Passed Validation (a digest: no signer vouches for it)". The
  // addition keeps a reader from taking a matching digest for a signature.
  ResultText = std::string(Name()) + (Verified ? std::string(" Hash Passed Validation") + kNoSigner
                                               : std::string(" Hash Failed Validation"));
  return Verified;
}

bool TDigestStrategy::PrepareSigning(const Ref<IPKICertificate>&) { return true; }

void TDigestStrategy::Sign(IOBX* obx, const std::string& data) {
  Signature = Digest(data);
  SetIdentity(obx, "ST", Identifier(), "Message Digest");
  SetFirstText(obx, Signature);
}

void TDigestStrategy::WriteVerdict(IOBX* obx) {
  SetFirstText(obx, Verified ? std::string(1, kStart) + "Message integrity check passed" + kNoSigner + kEnd
                             : std::string(1, kStart) + "Invalid message digest - Message is corrupt!" + kEnd);
  if (!Verified) obx->SetAbnormalFlag(0, "+++");
}

void TDigestStrategy::Refuse(const std::string& why) {
  Verified = false;
  ResultText = why;
}

void TDigestStrategy::Reset() {
  TSignatureStrategy::Reset();
  Verified = false;
}

TMD5Strategy::TMD5Strategy() {
  Kind = 3;
  // Shown until the first Verify; Reset does not bring it back but sets "Unknown".
  ResultText = "MD5 Hash";
}
std::string TMD5Strategy::Digest(const std::string& data) { return MD5HexLower(data); }

TSHA1Strategy::TSHA1Strategy() {
  Kind = 4;
  ResultText = "SHA1 Hash";
}
// The 20 raw digest bytes are encoded, not their hex spelling, which gives 28 characters ending in
// one "=".
std::string TSHA1Strategy::Digest(const std::string& data) {
  return Base64EncodeStr(TSHA1(data).DigestToString());
}

// ---- Choosing ------------------------------------------------------------------------

std::unique_ptr<TSignatureStrategy> MakeSignatureStrategy(uint8_t kind) {
  // SignatureKindOf returns only 0 to 5, so its result can be passed straight in; the exception is
  // for numbers from elsewhere, such as 6.
  switch (kind) {
    case 0: return std::make_unique<TSignatureStrategy>();
    case 1: return std::make_unique<TZVV1Strategy>();
    case 2: return std::make_unique<TZVV2Strategy>();
    case 3: return std::make_unique<TMD5Strategy>();
    case 4: return std::make_unique<TSHA1Strategy>();
    case 5: return std::make_unique<TZVV3Strategy>();
    default: throw EPKIException("Unknown signature kind " + std::to_string(kind));
  }
}

uint8_t SignatureKindOf(IOBX* obx) {
  const std::string id = obx->GetObservation_Identifier()->GetIdentifier();
  // The shortest known identifiers have 8 characters, so a shorter one is settled without reading
  // the value type. Identifier and type must agree: "AUSETAV1" with "ED" is kind 2, but with "FT"
  // it falls through to 0.
  if (id.size() < 8) return 0;
  const std::string type = obx->GetValue_Type();
  if (id == "AUSETAV2" && type == "ED") return 5;
  if (id == "ZV_SIGNATURE_V1" && type == "FT") return 1;
  if (id == "AUSETAV1" && type == "ED") return 2;
  if (id == "AUSMD5HASH" && type == "ST") return 3;
  if (id == "AUSSHA1HASH" && type == "ST") return 4;
  return 0;
}
