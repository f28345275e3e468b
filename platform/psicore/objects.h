#pragma once
// The module's objects and the locked table of handles that names them. A
// handle is a reference: several handles may name one object (an iterator's
// items, a search's certificates), and each is released on its own.
#include <openssl/evp.h>
#include <openssl/types.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/psicore/psicore.h"

namespace psicore {

// The module's result codes (the binding maps each to its exception class).
enum TCode : int32_t {
  kFunctionNotAvailable = 0,
  kNullArgument = 1,
  kInvalidArgument = 2,
  kInvalidPassword = 4,
  kBadPassword = 5,
  kWrongObject = 8,
  kNoP12Certificates = 10,
  kNoP12Keys = 11,
  kNoPrivateKey = 16,
  kTokenNotLoggedIn = 18,  // a registered token's key, its token logged out
  kInvalidList = 19,
  kNoObject = 23,
  kIterationEnd = 24,
  kNoStore = 26,
  kStoreNotConnected = 27,
  kCertificateNotPresent = 34,
  kTokenUnavailable = 20,  // its PIN is locked
  kVerificationFailed = 22,
  kTokenRemoved = 105,
  kStoreWriteFailed = -1,
};

using TAttributes = std::vector<std::pair<std::string, std::string>>;

struct TX509Free {
  void operator()(X509* x) const;
};
struct TCRLFree {
  void operator()(X509_CRL* x) const;
};
struct TKeyFree {
  void operator()(EVP_PKEY* k) const;
};
using TX509Ptr = std::unique_ptr<X509, TX509Free>;
using TCRLPtr = std::unique_ptr<X509_CRL, TCRLFree>;
using TKeyPtr = std::unique_ptr<EVP_PKEY, TKeyFree>;

struct TCertEntry {
  TX509Ptr cert;
  std::string der;
  std::string location;
  // SHA-1 of the public key's DER: ties a key to its certificates.
  std::string keyId;
  std::string commonName;
  TAttributes attributes;
  // False for a key file's own self-signed authority: held for its key,
  // but no root of the store until the user confirms it (a plain import).
  bool rootConfirmed = true;
};

struct TCRLEntry {
  TCRLPtr crl;
  std::string der;
  std::string issuerCommonName;
  TAttributes attributes;
};

struct TKeyEntry {
  std::string encryptedPem;  // PKCS #8, AES-256 under the store's pass phrase
  TKeyPtr key;               // decrypted while the store is connected
};

struct TModuleEntry {
  std::string name;
  std::string library;
};

struct TTokenSlot;
struct TMimeData;

// Certificates a token lent the store while registered; their keys stay on
// the token.
struct TRegisteredToken {
  std::string serial;
  std::string library;  // the PKCS #11 module that holds the token
  std::vector<std::shared_ptr<TCertEntry>> certs;
  std::vector<std::string> keyIds;
};

struct TStoreData {
  // The file itself, links followed when the store was opened: its lock,
  // its temporary file and its rename are those of the file another
  // instance reaches by any name.
  std::string fileName;
  // The name the store was opened by, as shown.
  std::string shownName;
  // PBKDF2-HMAC-SHA256 of the pass phrase, to tell a wrong one from a right one.
  int32_t iterations = 0;
  std::string salt;
  std::string verifier;
  std::vector<std::shared_ptr<TCertEntry>> certs;
  std::vector<std::shared_ptr<TCRLEntry>> crls;
  std::vector<std::pair<std::string, TKeyEntry>> keys;  // by key id
  std::vector<TModuleEntry> modules;
  // Never written to the file: a token lends its certificates only while registered.
  std::vector<TRegisteredToken> tokens;
  bool connected = false;
  // What envelopes and signatures of this store use (PsiSetOption); never
  // written to the file.
  const EVP_CIPHER* cipher = EVP_aes_256_cbc();
  const EVP_MD* digest = EVP_sha256();
  // Kept while connected, to seal keys imported later; wiped when dropped.
  std::string passPhrase;
  // The checksum of the file as this store last read or wrote it: another
  // one there means another instance wrote since. Never written to the file.
  std::string checksum;
  TStoreData() = default;
  TStoreData(TStoreData&&) = default;
  TStoreData& operator=(TStoreData&&) = default;
  ~TStoreData();
};

enum class TKind {
  kResult,
  kSessionCreation,
  kSession,
  kStoreOpening,
  kStore,
  kCertificate,
  kCRL,
  kModule,
  kToken,
  kList,
  kIterator,
  kAttribute,
  kSearch,
  kVerification,
  kCheck,
  kDecoded,  // a decoded message: its content, attribute lines and certificates
  kMime,     // an S/MIME message being built or decoded
};

struct TObject {
  explicit TObject(TKind k) : kind(k) {}
  TKind kind;
  bool success = true;
  int32_t code = 0;
  std::string text;
  std::string name;
  std::string value;
  TAttributes attributes;
  std::shared_ptr<TStoreData> store;
  std::shared_ptr<TCertEntry> cert;
  std::shared_ptr<TCRLEntry> crl;
  std::shared_ptr<TTokenSlot> token;
  std::shared_ptr<TMimeData> mime;
  std::vector<std::shared_ptr<TObject>> items;  // lists, searches, verifications
  std::shared_ptr<TObject> list;                // an iterator's list
  size_t position = 0;                          // an iterator's next item
};
using TObjectPtr = std::shared_ptr<TObject>;

// Every entry point runs under this lock: the table and the stores behind it
// are one state.
std::mutex& ModuleLock();

// A new handle for the object; never 0, never one in use.
PsiHandle AddObject(TObjectPtr object);
// The object a handle names, or null. The module lock must be held.
TObjectPtr FindObject(PsiHandle handle);
// False when the handle names nothing.
bool RemoveObject(PsiHandle handle);

// A result object carrying a failure.
TObjectPtr Failure(int32_t code, std::string text);
PsiHandle FailureHandle(int32_t code, std::string text);
TObjectPtr Success(std::string text = {});

}  // namespace psicore
