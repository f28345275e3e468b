/*
 * Turns encryption-manager calls into operations of the PKI toolkit and shapes the results as
 * Base64 text, raw binary, an armoured block or a MIME message, depending on the entry point.
 * Initialize records whether the toolkit is present, and most operations test that through Check
 * before they do anything else. Methods that use GetPKI directly hold a TPKILockGuard while they
 * call it, and directory lookups go through a short-lived TPKI. Failures the engine detects itself
 * mostly leave through Raise, while CheckRecipientKey turns them into a status text and a log
 * entry.
 */
#include "security/pki/signing/pkiengine.h"

#include "config/frameworkconfig.h"
#include "framework/app/services.h"
#include "framework/core/checksums.h"
#include "framework/core/exceptions.h"
#include "framework/core/ieblog.h"
#include "framework/core/strutils.h"
#include "hl7/core/hl7reg.h"
#include "hl7/processing/connection.h"
#include "hl7/typed/gen/composites-more.h"
#include "hl7/typed/gen/user-directory.h"
#include "platform/sysutils.h"
#include "security/pgp/radix.h"
#include "security/pki/key_manager/pki.h"
#include "security/pki/toolkit/pkierrors.h"

namespace {

constexpr char kSetupFrame[] = "TFrPKISetup";
constexpr char kSetupCaption[] = "PKI Setup";
constexpr char kArmourHeader[] = "PKI Encrypted Data";
constexpr char kSubjectPrefix[] = "Quendrix PKI Secured ";
// The encoding of every part the engine adds: the toolkit's default.
constexpr char kDefaultEncoding[] = "0";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The comparison is exact and case-sensitive. Any other text, including an empty one, makes
// EncryptAndSign use the toolkit's own protected form, and both S/MIME values take the same path.
bool IsSmimeFormat(const std::string& format) { return format == "S/MIME No Batch" || format == "S/MIME Batch"; }

// Where a user whose store cannot sign makes or picks the key.
constexpr char kSigningKeyHint[] =
    ". Import a signing key or choose the default one in the key store view: Tools > Server Configuration > "
    "PKI Setup > Edit Keyring";

// Runs sign; a signing key the store lacks raises as before, its message
// followed by the page to open.
template <class F>
void NamingTheSetupPage(F sign) {
  try {
    sign();
  } catch (EPKISigningCertificateNotFound& e) {
    // The exception is caught by non-const reference and rethrown with a bare throw, so the longer
    // message travels in the original object and callers can still catch the specific type.
    e.SetMessage(e.Message() + kSigningKeyHint);
    throw;
  }
}

}  // namespace

// ---- Helpers ----------------------------------------------------------------------

void TPKIEncryptionEngine::Check() {
  // The flag starts false, so an engine on which Initialize has not run refuses in the same way as
  // one without the toolkit.
  if (!available_) Raise("PKI DLL is not available");
}

void TPKIEncryptionEngine::Raise(const std::string& message) {
  // Raise is declared noreturn, and callers rely on it: SmimeEncryptAndSign, for example, goes on
  // to use the signing certificate with no further null test after its Raise.
  E_Factory()->RaiseError<EHL7EncryptionError>(this, message);
}

// The qualifier is needed because the member GetFramework hides the global function. That member
// returns the stored reference as it is, possibly null, whereas this helper falls back to the
// global framework.
Ref<IFramework> TPKIEncryptionEngine::Framework() { return framework_ ? framework_ : ::GetFramework(); }

void TPKIEncryptionEngine::Status(const std::string& text) {
  if (Ref<IStatusManager> status = Framework()->GetStatusManager()) status->SetText(text);
}

// Returning normally means that the directory lookup succeeded; the other outcome is an exception.
// KeyExists depends on this to return true straight after the call.
void TPKIEncryptionEngine::RetrieveFromDirectory(const std::string& name) {
  TPKI keys;
  if (!keys.LoadCertificatesFromLDAP(name)) Raise("Failed to obtain certificates from HIC LDAP server");
}

void TPKIEncryptionEngine::Initialize(const Ref<IFramework>& framework) {
  framework_ = framework;
  // Availability is sampled once, here. SetFramework replaces the framework without touching the
  // flag, so a change in the toolkit's presence is noticed only by another Initialize.
  available_ = IsPKIAvailable();
}

// ---- Replies --------------------------------------------------------------------------

void TPKIEncryptionEngine::DecryptBinary(const std::string& data, std::string& signer, std::string& extra,
                                         bool signatureRequired, std::string& plain) {
  // Both outputs are emptied before the toolkit runs, so a decryption that raises cannot leave the
  // signer of an earlier message in the caller's variable.
  extra.clear();
  signer.clear();
  PKIDecryptAndVerify(data, signatureRequired, signer, plain);
}

void TPKIEncryptionEngine::Decrypt(const std::string& data, std::string& signer, std::string& extra,
                                   bool signatureRequired, std::string& plain) {
  Check();
  // The Base64 step is the only difference from ConvertText; from here on both follow the same
  // path.
  DecryptBinary(Base64DecodeStr(data), signer, extra, signatureRequired, plain);
}

void TPKIEncryptionEngine::ConvertText(const std::string& data, std::string& signer, std::string& extra,
                                       bool signatureRequired, std::string& result) {
  Check();
  DecryptBinary(data, signer, extra, signatureRequired, result);
}

void TPKIEncryptionEngine::SMIME_Decrypt(const std::string& data, std::string& signedBy, std::string& plain) {
  signedBy.clear();
  plain.clear();
  Ref<IPKIMimeResult> result;
  {
    // The lock covers only the decoding. Parts and signers are read from the result object after
    // it has been released.
    TPKILockGuard lock;
    result = GetPKI()->DecodeMime(data);
  }
  // A null result counts as zero parts and is refused like any other wrong number. One or two
  // parts are accepted because SmimeEncryptAndSign builds either the payload alone or a covering
  // note followed by the payload.
  const int32_t parts = result ? result->PartCount() : 0;
  if (parts != 1 && parts != 2) Raise("Failed to extract single message from MIME Message");
  // Of several signers only the first is reported, and signedBy stays empty when the result lists
  // none.
  if (result->SignerCount() > 0) signedBy = result->GetSigners()[0];
  if (parts == 1) {
    plain = result->GetPart(0).content;
    return;
  }
  for (int32_t i = 0; i < 2; ++i) {
    const std::string& content = result->GetPart(i).content;
    // This is a starts-with test at position 0, so even a leading blank prevents a match. If both
    // parts begin with "MSH" the first one is taken. A single part is returned above without this
    // test.
    if (content.rfind("MSH", 0) == 0) {
      plain = content;
      return;
    }
  }
  Raise("Failed to extract HL7 payload message from MIME Message");
}

void TPKIEncryptionEngine::XSP_Decrypt(const std::string&, std::string&, std::string&) {
  throw Exception("Method XSP_Decrypt is not offered by TPKIEncryptionEngine");
}

// ---- Keys -----------------------------------------------------------------------------

bool TPKIEncryptionEngine::KeyExists(const std::string& keyName) {
  Check();
  TStringList names;
  {
    TPKILockGuard lock;
    GetPKI()->ListKeyNames(0, names);
  }
  // Names are compared without regard to case, so a store key differing only in case counts as
  // found and the directory is not asked.
  names.SetCaseSensitive(false);
  // The method has no false result: a name missing from the store either arrives from the
  // directory or raises. The PKI lock has already been released, so the directory request does not
  // run under this method's guard.
  if (names.IndexOf(keyName) < 0) RetrieveFromDirectory(keyName);
  return true;
}

// The lookup result is dropped on purpose, so a name the directory does not know raises nothing
// here, unlike in KeyExists.
void TPKIEncryptionEngine::LoadPublicKey(const std::string& key) {
  TPKI keys;
  (void)keys.LoadCertificatesFromLDAP(key);
}

void TPKIEncryptionEngine::CheckRecipientKey(const Ref<IInterface>& recipient) {
  // Check stands outside the try block, so a missing toolkit still raises to the caller. Only
  // standard exceptions thrown inside the block become a status text and a log entry.
  Check();
  TPKILockGuard lock;
  // Declared outside the try so that the handler can quote it. It is still empty when the failure
  // came before the name was read, for example when the recipient is not an IZDL.
  std::string keyName;
  try {
    Ref<IZDL> entry = Supports<IZDL>(recipient);
    if (!entry) Raise("The recipient is not a directory entry");
    // An entry whose server type is "EMAIL" keeps its key name in the e-mail configuration; for
    // other types the entry's own key name applies.
    keyName = entry->GetServer_Type()->GetIdentifier() == "EMAIL" ? entry->GetEmail_Config()->GetPublic_Key_Name()
                                                                  : entry->GetKey_name();
    // Only a usable certificate will do: a revoked or expired one may have
    // been renewed in the directory.
    Ref<IPKIFreeCertificates> usable(new TPKIFreeCertificates);
    // The certificates found are not used; the call matters only for whether it raises. Only the
    // not-found exception leads to the directory, and other errors go to the outer handler.
    try {
      GetPKI()->FindRecipients(keyName, usable);
    } catch (const EPKIEncryptionCertificateNotFound&) {
      RetrieveFromDirectory(keyName);
    }
  } catch (const std::exception& e) {
    // A missing key shows up when the message is encrypted; here it is only reported.
    Status("Failed to get Encryption key for: " + Quoted(keyName));
    if (Ref<IebLog> log = Framework()->GetLog()) log->LogException(&e, "TPKIEncryptionEngine.CheckEncryptionKeyExists");
  }
}

std::string TPKIEncryptionEngine::GetDefaultKeyName() {
  Check();
  TPKILockGuard lock;
  return GetPKI()->GetDefaultKey();
}

// Gives the default key's name rather than key material, in line with ExportPublicKey, which hands
// out the name too.
std::string TPKIEncryptionEngine::GetOwnPublicKey() {
  Check();
  return GetDefaultKeyName();
}

void TPKIEncryptionEngine::ListKeys(int32_t kind, TStringList& keys) {
  Check();
  // Kinds 0 to 2 pass unchanged. A plain cast would narrow 256 to 0, a valid kind, so anything
  // outside the range is replaced by 3 first.
  TPKILockGuard lock;
  // A kind beyond the three is refused by the interface, not wrapped into one of them.
  GetPKI()->ListKeyNames(kind >= 0 && kind <= 2 ? static_cast<uint8_t>(kind) : uint8_t{3}, keys);
}

void TPKIEncryptionEngine::GetKeyProperties(const std::string& keyName, TStringList& properties) {
  Check();
  TPKI keys;
  Ref<IPKICertificate> certificate;
  // An unknown key raises nothing and leaves the list untouched, so a caller that reuses a list
  // must clear it to tell the two cases apart.
  if (keys.FindCertificate(keyName, pkiEncryptionCertificates, certificate))
    properties.SetValue("FINGERPRINT", certificate->GetMD5Fingerprint());
}

bool TPKIEncryptionEngine::RetrieveServerKey(const Ref<IInterface>& connection, std::string& keyName) {
  Check();
  Ref<IHL7Connect> server = Supports<IHL7Connect>(connection);
  // An object that is not an IHL7Connect is treated like a connection without a key name: keyName
  // becomes empty and the result is false.
  keyName = server ? server->GetServerKeyName() : std::string();
  if (keyName.empty()) return false;
  TPKI keys;
  (void)keys.LoadCertificatesFromLDAP(keyName);
  // True means that the connection names a key, not that the directory delivered its certificates,
  // since the result of the lookup is ignored.
  return true;
}

void TPKIEncryptionEngine::ShowSetup() {
  Check();
  Ref<IEditConfig> editor = Framework()->GetEditConfig();
  // The frame name ties the two calls together: the page is added under it first, then opened for
  // editing by the same name.
  editor->AddItem(kSetupFrame, kSetupCaption, 0, nullptr);
  editor->EditItem(kSetupFrame);
}

// ---- Messages out ---------------------------------------------------------------------

void TPKIEncryptionEngine::EncryptAndSignWith(const std::string& data, const std::string& recipient,
                                              const std::string& signingKey, std::string& output) {
  Check();
  // The protected bytes go into a local first, so output keeps its old value when encryption or
  // signing raises.
  std::string result;
  NamingTheSetupPage([&] { PKIEncryptAndSign(data, recipient, result, signingKey); });
  output = Base64EncodeStr(result);
}

void TPKIEncryptionEngine::EncryptAndSignMulti(const std::string& data, const TStringList& recipients,
                                               const std::string& signer, std::string& output) {
  Check();
  // The PKI interface is called directly here, so the lock is taken in this method;
  // EncryptAndSignWith goes through the PKIEncryptAndSign function and takes none itself.
  TPKILockGuard lock;
  std::string result;
  NamingTheSetupPage([&] { GetPKI()->EncryptStringMulti(data, recipients, signer, result); });
  output = Base64EncodeStr(result);
}

void TPKIEncryptionEngine::EncryptAndSign(const std::string& data, const Ref<IInterface>& recipient,
                                          const std::string& attachmentName, std::string& output) {
  Check();
  TPKILockGuard lock;
  Ref<IZDL> entry = Supports<IZDL>(recipient);
  if (!entry) Raise("The recipient is not a directory entry");
  // The recipient's enveloping format picks the path. The attachment name is used only for S/MIME;
  // the toolkit's own form below ignores it.
  if (IsSmimeFormat(entry->GetEMAIL_Enveloping_Format()->GetText())) {
    SmimeEncryptAndSign(data, recipient, attachmentName, output);
    return;
  }
  Ref<IHL7EMD> email = entry->GetEmail_Config();
  std::string result;
  NamingTheSetupPage([&] { GetPKI()->EncryptString(data, email->GetPublic_Key_Name(), "Default", result); });
  // Only the exact value "N" asks for text within the message body, hence the armour. Any other
  // value, including an empty one, yields the raw binary result, which is not Base64 as it is in
  // EncryptAndSignWith.
  if (email->GetAsAttachment() == "N") {
    std::string armoured;
    RadixEncode(result, kArmourHeader, armoured);
    result = std::move(armoured);
  }
  output = std::move(result);
}

void TPKIEncryptionEngine::SmimeEncryptAndSign(const std::string& data, const Ref<IInterface>& recipient,
                                               const std::string& attachmentName, std::string& output) {
  // EncryptAndSign has already checked that the recipient is an IZDL and holds the PKI lock for
  // the whole call. A new caller must do both, because neither is repeated here.
  Ref<IZDL> entry = Supports<IZDL>(recipient);
  Ref<IHL7EMD> email = entry->GetEmail_Config();
  Ref<IPKI> pki = GetPKI();

  const std::string keyName = email->GetPublic_Key_Name();
  Ref<IPKIFreeCertificates> encryption(new TPKIFreeCertificates);
  try {
    pki->FindRecipients(keyName, encryption);
  } catch (const EPKIEncryptionCertificateNotFound&) {
    Status("Could not find Encryption Certificate " + Quoted(keyName));
    Raise("No Encryption Certificate");
  }
  const std::string defaultKey = pki->GetDefaultKey();
  Ref<IPKICertificate> signing;
  // A blank default key name is caught before the lookup, so the store is not searched for an
  // empty name.
  if (Trim(defaultKey).empty() || !pki->FindCertificate(defaultKey, pkiSigningCertificates, signing)) {
    Status("Could not find Signing Certificate " + Quoted(defaultKey));
    Raise("No Signing Certificate");
  }

  std::string format = entry->GetData_Format()->GetText();
  // The format goes into the subject and the covering note, so an entry without one gives a
  // subject ending in "HL7" and a note ending in "HL7 attached".
  if (format.empty()) format = "HL7";

  std::string from = GetHL7Registrar()->GetPracticeDetails()->GetEmail_Config()->GetEmail_Address();
  if (!CheckEmailAddress(from)) {
    Status("This servers ZDL Email Address is invalid: " + Quoted(from));
    // An invalid practice address does not stop the message: the status line reports it and the
    // sender from the framework's e-mail configuration is used instead.
    from = GetFrameworkConfig(Framework().get())->GetEmailConfig()->GetFrom();
  }

  Ref<IPKIMimeMessage> message = pki->NewMimeMessage();
  message->SetSubject(kSubjectPrefix + format);
  message->SetFrom(from);
  message->SetTo(email->GetEmail_Address());
  // One key name can yield several certificates, and the message is given each of them.
  for (int32_t i = 0; i < encryption->Count(); ++i) message->AddCertificate(encryption->GetCertificate(i));
  message->SetSigningCertificate(signing);
  // The note must remain a single extra part: SMIME_Decrypt refuses more than two parts and finds
  // the payload by its "MSH" start.
  if (email->GetAsAttachment() != "N") {
    message->AddPart("Quendrix " + format + " attached", "", kDefaultEncoding);
    message->AddPart(data, attachmentName, kDefaultEncoding);
  } else {
    message->AddPart(data, "", kDefaultEncoding);
  }
  pki->BuildMimeMessage(message, output);
}

void TPKIEncryptionEngine::SMIME_EncryptAndSign(const std::string& data, const std::string& encryptionCertificate,
                                                std::string& output, const std::string& description,
                                                const std::string& attachmentName, const std::string& to,
                                                const std::string& from, const std::string& signer) {
  // Names, addresses and the signer come from the arguments instead of a directory entry, so there
  // is no address check, no fallback to the default key and no status text.
  TPKILockGuard lock;
  Ref<IPKI> pki = GetPKI();
  Ref<IPKIFreeCertificates> encryption(new TPKIFreeCertificates);
  try {
    pki->FindRecipients(encryptionCertificate, encryption);
  } catch (const EPKIEncryptionCertificateNotFound&) {
    Raise("No Encryption Certificate");
  }
  Ref<IPKICertificate> signing;
  if (!pki->FindCertificate(signer, pkiSigningCertificates, signing)) Raise("No Signing Certificate");
  Ref<IPKIMimeMessage> message = pki->NewMimeMessage();
  message->SetSubject(kSubjectPrefix + description);
  message->SetFrom(from);
  message->SetTo(to);
  for (int32_t i = 0; i < encryption->Count(); ++i) message->AddCertificate(encryption->GetCertificate(i));
  message->SetSigningCertificate(signing);
  // The covering note is added in every case here, so the receiver gets two parts and has to
  // select the payload by its content.
  message->AddPart(kSubjectPrefix + description + " attached", "", kDefaultEncoding);
  message->AddPart(data, attachmentName, kDefaultEncoding);
  pki->BuildMimeMessage(message, output);
}

void TPKIEncryptionEngine::XSP_EncryptAndSign(const std::string&, const std::string&, const std::string&,
                                              std::string&) {
  throw Exception("Method XSP_EncryptAndSign is not offered by TPKIEncryptionEngine");
}
