#pragma once
// The tests' PKI kit over OpenSSL's C API: keys kept between runs in a
// folder, certificates of chosen names, key usage and dates signed by a
// chosen issuer, revocation lists, PKCS #12 files and their DER and PEM
// forms; and TestPKI, a CA in memory with the TLS server contexts it signs.
//
//   tsltest::KeyPtr rootKey = tsltest::TestKey("ec", 0, folder);
//   tsltest::X509Ptr root = tsltest::MakeCertificate({.subject = {{"CN", "Root"}}, .ca = true}, rootKey.get());
//   tsltest::CRLPtr crl = tsltest::MakeCRL(root.get(), rootKey.get(), {7}, -60, 3600);
#include <fcntl.h>
#include <openssl/conf.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tsltest {

struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};
struct CRLFree {
  void operator()(X509_CRL* x) const { X509_CRL_free(x); }
};
struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
using CRLPtr = std::unique_ptr<X509_CRL, CRLFree>;
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

// The key kept in path; nullptr when there is no such file. A file that
// cannot be read or holds no key raises, naming it: a new key in its place
// would differ on every call, and the tests would fail far from the cause.
inline KeyPtr ReadTestKey(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) {
    if (errno == ENOENT) return nullptr;
    throw std::runtime_error("cannot read the test key " + path + ": " + std::strerror(errno));
  }
  KeyPtr key(PEM_read_PrivateKey(f, nullptr, nullptr, nullptr));
  std::fclose(f);
  if (!key) throw std::runtime_error("the test key " + path + " holds no private key");
  return key;
}

// Key number n of kind "ec" (P-256) or "rsa" (2048 bits), made once and kept
// as "<kind>-<n>.pem" in folder, so later runs skip the slow RSA generation.

inline KeyPtr TestKey(const std::string& kind, int n, const std::string& folder) {
  const std::string path = folder + "/" + kind + "-" + std::to_string(n) + ".pem";
  if (KeyPtr key = ReadTestKey(path)) return key;
  KeyPtr key(kind == "rsa" ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256"));
  if (!key) throw std::runtime_error("cannot make a " + kind + " key");
  // Test programs running side by side may make the same key at once: each
  // writes a temporary file and links it in without replacing, so the first
  // one's key is the file's, and everyone uses the file's key.
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd >= 0) {
    FILE* f = ::fdopen(fd, "w");
    PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    ::link(temp.c_str(), path.c_str());
    std::remove(temp.c_str());
  }
  if (KeyPtr stored = ReadTestKey(path)) return stored;
  throw std::runtime_error("cannot keep the test key in " + path);
}

struct CertSpec {
  // Name entries in order: {{"C", "AU"}, {"O", "Harbour Clinic"}, {"CN", "Night Nurse:907"}}.
  std::vector<std::pair<std::string, std::string>> subject;
  bool ca = false;
  // OpenSSL's keyUsage names ("digitalSignature,keyEncipherment"); empty: no extension.
  std::string keyUsage;
  // Seconds from now.
  long notBefore = -3600;
  long notAfter = 30L * 86400;
  // 0: the next of a process-wide sequence.
  long serial = 0;
  std::string email;   // a subjectAltName e-mail
  std::string policy;  // a certificate policy OID
};

inline void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // An empty configuration: some extensions (certificate policies) need one.
  CONF* conf = NCONF_new(nullptr);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509V3_set_nconf(&ctx, conf);
  X509_EXTENSION* ext = X509V3_EXT_nconf_nid(conf, &ctx, nid, value.c_str());
  NCONF_free(conf);
  if (ext == nullptr) throw std::runtime_error("bad extension " + value);
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// Signed by issuer's issuerKey, or by key itself when issuer is null.
inline X509Ptr MakeCertificate(const CertSpec& spec, EVP_PKEY* key, X509* issuer = nullptr,
                               EVP_PKEY* issuerKey = nullptr) {
  static std::atomic<long> serial{1000};
  X509Ptr cert(X509_new());
  X509* x = cert.get();
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), spec.serial ? spec.serial : serial++);
  X509_gmtime_adj(X509_getm_notBefore(x), spec.notBefore);
  X509_gmtime_adj(X509_getm_notAfter(x), spec.notAfter);
  X509_set_pubkey(x, key);
  X509_NAME* name = X509_get_subject_name(x);
  for (const auto& [field, value] : spec.subject)
    if (X509_NAME_add_entry_by_txt(name, field.c_str(), MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(value.c_str()), -1, -1, 0) != 1)
      throw std::runtime_error("bad name entry " + field);
  X509* signer = issuer ? issuer : x;
  X509_set_issuer_name(x, X509_get_subject_name(signer));
  AddExtension(x, signer, NID_subject_key_identifier, "hash");
  if (issuer) AddExtension(x, signer, NID_authority_key_identifier, "keyid");
  AddExtension(x, signer, NID_basic_constraints, spec.ca ? "critical,CA:TRUE" : "CA:FALSE");
  if (!spec.keyUsage.empty()) AddExtension(x, signer, NID_key_usage, "critical," + spec.keyUsage);
  if (!spec.email.empty()) AddExtension(x, signer, NID_subject_alt_name, "email:" + spec.email);
  if (!spec.policy.empty()) AddExtension(x, signer, NID_certificate_policies, spec.policy);
  if (X509_sign(x, issuerKey ? issuerKey : key, EVP_sha256()) == 0) throw std::runtime_error("cannot sign");
  return cert;
}

// A revocation list of issuer with the given serials revoked; its last and
// next update are seconds from now.
inline CRLPtr MakeCRL(X509* issuer, EVP_PKEY* issuerKey, const std::vector<long>& revoked, long lastUpdate = -60,
                      long nextUpdate = 7L * 86400) {
  CRLPtr crl(X509_CRL_new());
  X509_CRL* c = crl.get();
  X509_CRL_set_version(c, 1);
  X509_CRL_set_issuer_name(c, X509_get_subject_name(issuer));
  ASN1_TIME* last = X509_gmtime_adj(nullptr, lastUpdate);
  ASN1_TIME* next = X509_gmtime_adj(nullptr, nextUpdate);
  X509_CRL_set1_lastUpdate(c, last);
  X509_CRL_set1_nextUpdate(c, next);
  for (long serial : revoked) {
    X509_REVOKED* r = X509_REVOKED_new();
    ASN1_INTEGER* number = ASN1_INTEGER_new();
    ASN1_INTEGER_set(number, serial);
    X509_REVOKED_set_serialNumber(r, number);
    X509_REVOKED_set_revocationDate(r, last);
    X509_CRL_add0_revoked(c, r);
    ASN1_INTEGER_free(number);
  }
  ASN1_TIME_free(last);
  ASN1_TIME_free(next);
  X509_CRL_sort(c);
  if (X509_CRL_sign(c, issuerKey, EVP_sha256()) == 0) throw std::runtime_error("cannot sign the CRL");
  return crl;
}

template <class T, class Write>
std::string WriteOut(T* object, Write write) {
  BIO* bio = BIO_new(BIO_s_mem());
  write(bio, object);
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  std::string out(data, static_cast<size_t>(length));
  BIO_free(bio);
  return out;
}
inline std::string ToDER(X509* x) { return WriteOut(x, [](BIO* b, X509* o) { return i2d_X509_bio(b, o); }); }
inline std::string ToPEM(X509* x) { return WriteOut(x, [](BIO* b, X509* o) { return PEM_write_bio_X509(b, o); }); }
inline std::string ToDER(X509_CRL* x) {
  return WriteOut(x, [](BIO* b, X509_CRL* o) { return i2d_X509_CRL_bio(b, o); });
}
inline std::string ToPEM(X509_CRL* x) {
  return WriteOut(x, [](BIO* b, X509_CRL* o) { return PEM_write_bio_X509_CRL(b, o); });
}
inline std::string KeyPEM(EVP_PKEY* k) {
  return WriteOut(k, [](BIO* b, EVP_PKEY* o) {
    return PEM_write_bio_PrivateKey(b, o, nullptr, nullptr, 0, nullptr, nullptr);
  });
}

// A PKCS #12 file of cert (and key, when given) with the authorities in ca.
inline std::string MakeP12(X509* cert, EVP_PKEY* key, const char* password, const std::vector<X509*>& ca = {}) {
  STACK_OF(X509)* chain = sk_X509_new_null();
  for (X509* c : ca) sk_X509_push(chain, c);
  PKCS12* p12 = PKCS12_create(password, "test", key, cert, chain, 0, 0, 0, 0, 0);
  sk_X509_free(chain);
  if (!p12) throw std::runtime_error("cannot make a PKCS #12 file");
  std::string out = WriteOut(p12, [](BIO* b, PKCS12* o) { return i2d_PKCS12_bio(b, o); });
  PKCS12_free(p12);
  return out;
}

// A CA and the server certificates it signs, all in memory; the CA
// certificate can be written to a PEM file for the client's CA setting.
class TestPKI {
 public:
  TestPKI() : caKey_(EVP_EC_gen("P-256")), caCert_(MakeCert("Test CA", caKey_, nullptr, nullptr, true, "")) {}
  ~TestPKI() {
    if (!caFile_.empty()) std::remove(caFile_.c_str());
    X509_free(caCert_);
    EVP_PKEY_free(caKey_);
  }
  TestPKI(const TestPKI&) = delete;
  TestPKI& operator=(const TestPKI&) = delete;

  // A server context whose certificate names subjectAltNames (e.g.
  // "DNS:localhost,IP:127.0.0.1"); signed by this CA, or by itself.
  SSL_CTX* ServerContext(const std::string& subjectAltNames, bool selfSigned = false) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = selfSigned ? MakeCert("server", key, nullptr, nullptr, false, subjectAltNames)
                            : MakeCert("server", key, caCert_, caKey_, false, subjectAltNames);
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx, cert);
    SSL_CTX_use_PrivateKey(ctx, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    return ctx;
  }

  const std::string& CAFile() {
    if (caFile_.empty()) {
      std::string name = (std::filesystem::temp_directory_path() / "tsl_test_ca_XXXXXX").string();
      int fd = mkstemp(name.data());
      FILE* f = fdopen(fd, "w");
      PEM_write_X509(f, caCert_);
      std::fclose(f);
      caFile_ = name;
    }
    return caFile_;
  }

 private:
  static X509* MakeCert(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, bool ca,
                        const std::string& subjectAltNames) {
    static std::atomic<long> serial{1};
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1,
                               -1, 0);
    X509* signer = issuer ? issuer : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    if (ca) {
      AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
      AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
      AddExtension(cert, signer, NID_subject_key_identifier, "hash");
    } else {
      AddExtension(cert, signer, NID_basic_constraints, "CA:FALSE");
      AddExtension(cert, signer, NID_ext_key_usage, "serverAuth");
      if (!subjectAltNames.empty()) AddExtension(cert, signer, NID_subject_alt_name, subjectAltNames);
    }
    X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256());
    return cert;
  }

  EVP_PKEY* caKey_;
  X509* caCert_;
  std::string caFile_;
};

}  // namespace tsltest
