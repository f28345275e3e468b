/*
 * Reads certificates and revocation lists from bytes, then flattens each into an entry of DER, key
 * fields and an ordered list of name and text pairs. The parsers give an owning pointer, null on
 * failure, which the entry makers take over and keep in the entry once the texts are drawn from
 * it. The helpers between them copy what they need out of OpenSSL's structures and free what
 * OpenSSL allocated for them. A field the object lacks becomes an empty text, so its attribute
 * line still appears.
 */
#include "platform/psicore/certinfo.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace psicore {

namespace {

// The bytes belong to the BIO, so they are copied here and the caller may free the BIO right
// after.
std::string BioText(BIO* bio) {
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  return length > 0 ? std::string(data, static_cast<size_t>(length)) : std::string();
}

// The high half of a byte comes first: the bytes 0x0A 0xFF give "0A:FF" with colons and "0AFF"
// without.
std::string HexBytes(const unsigned char* bytes, size_t length, bool colons) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < length; ++i) {
    if (colons && i > 0) out += ':';
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// Prints the number, not its DER bytes. BN_bn2hex writes whole bytes, so serial 10 gives "0A". A
// serial that cannot be converted gives an empty text.
std::string SerialHex(const ASN1_INTEGER* serial) {
  BIGNUM* bn = ASN1_INTEGER_to_BN(serial, nullptr);
  if (!bn) return {};
  char* hex = BN_bn2hex(bn);
  std::string out = hex ? hex : "";
  OPENSSL_free(hex);
  BN_free(bn);
  return out;
}

// Searches the whole input, so text ahead of the BEGIN line does not stop it from counting as PEM.
bool LooksLikePem(std::string_view bytes) { return bytes.find("-----BEGIN") != std::string_view::npos; }

// Names come out in table order, whatever the bits' values: 0xA0 is 0x80 plus 0x20 and gives
// "Digital Signature, Key Encipherment".
std::string KeyUsageText(uint32_t bits) {
  static const struct {
    uint32_t bit;
    const char* name;
  } kNames[] = {{KU_DIGITAL_SIGNATURE, "Digital Signature"}, {KU_NON_REPUDIATION, "Non Repudiation"},
                {KU_KEY_ENCIPHERMENT, "Key Encipherment"},   {KU_DATA_ENCIPHERMENT, "Data Encipherment"},
                {KU_KEY_AGREEMENT, "Key Agreement"},         {KU_KEY_CERT_SIGN, "Certificate Sign"},
                {KU_CRL_SIGN, "CRL Sign"},                   {KU_ENCIPHER_ONLY, "Encipher Only"},
                {KU_DECIPHER_ONLY, "Decipher Only"}};
  std::string out;
  for (const auto& n : kNames) {
    if (!(bits & n.bit)) continue;
    if (!out.empty()) out += ", ";
    out += n.name;
  }
  return out;
}

// The subject's emailAddress wins; the subject alternative name is looked at only when the subject
// has none. The string's bytes are copied as stored, with no conversion to UTF-8.
std::string EmailOf(X509* cert) {
  const X509_NAME* subject = X509_get_subject_name(cert);
  const int at = X509_NAME_get_index_by_NID(subject, NID_pkcs9_emailAddress, -1);
  if (at >= 0) {
    const ASN1_STRING* s = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, at));
    return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)), ASN1_STRING_length(s));
  }
  std::string out;
  // This decodes a new structure that must be freed here. It is null when the extension is absent
  // or does not decode; the loop tests for that, and the free accepts null.
  auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
  // The test of out ends the loop at the first address that is not empty.
  for (int i = 0; names && i < sk_GENERAL_NAME_num(names) && out.empty(); ++i) {
    const GENERAL_NAME* g = sk_GENERAL_NAME_value(names, i);
    if (g->type == GEN_EMAIL)
      out.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(g->d.rfc822Name)),
                 ASN1_STRING_length(g->d.rfc822Name));
  }
  GENERAL_NAMES_free(names);
  return out;
}

std::string PolicyText(X509* cert) {
  auto* policies =
      static_cast<CERTIFICATEPOLICIES*>(X509_get_ext_d2i(cert, NID_certificate_policies, nullptr, nullptr));
  std::string out;
  for (int i = 0; policies && i < sk_POLICYINFO_num(policies); ++i) {
    char oid[128];
    // The last argument asks for the dotted number even where OpenSSL knows a name for the policy;
    // an OID longer than the buffer is cut to fit.
    OBJ_obj2txt(oid, sizeof oid, sk_POLICYINFO_value(policies, i)->policyid, 1);
    if (!out.empty()) out += ", ";
    out += oid;
  }
  CERTIFICATEPOLICIES_free(policies);
  return out;
}

}  // namespace

// Returns a reference into the list, so it must not outlive the list or a change to it. The first
// match wins where a name occurs twice. The static empty string gives the absent case something
// lasting to refer to.
const std::string& AttributeValue(const TAttributes& attributes, std::string_view name) {
  static const std::string kEmpty;
  for (const auto& [n, v] : attributes)
    if (n == name) return v;
  return kEmpty;
}

TX509Ptr ParseCertificate(std::string_view bytes) {
  // The PEM path passes the size as an int, so larger input is refused before the cast.
  if (bytes.empty() || bytes.size() > INT32_MAX) return nullptr;
  if (LooksLikePem(bytes)) {
    BIO* bio = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
    // Reads the first certificate block only; what follows it in the text is not looked at.
    TX509Ptr cert(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    return cert;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  TX509Ptr cert(d2i_X509(nullptr, &p, static_cast<long>(bytes.size())));
  // d2i_X509 moves p past what it consumed. A 900-byte certificate in 901 bytes of input leaves p
  // one short of the end and is refused.
  if (cert && p != reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size()) return nullptr;
  return cert;
}

// Follows the same rules as ParseCertificate: size limit, PEM by its BEGIN line, and DER that must
// fill the input exactly.
TCRLPtr ParseCRL(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > INT32_MAX) return nullptr;
  if (LooksLikePem(bytes)) {
    BIO* bio = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
    TCRLPtr crl(PEM_read_bio_X509_CRL(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    return crl;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  TCRLPtr crl(d2i_X509_CRL(nullptr, &p, static_cast<long>(bytes.size())));
  if (crl && p != reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size()) return nullptr;
  return crl;
}

// The specials of values escaped (RFC 2253): an organisation "Bay Lab, CN=Dr
// Lo" prints "O=Bay Lab\, CN=Dr Lo", never as an entry of its own.
std::string NameText(const X509_NAME* name) {
  BIO* bio = BIO_new(BIO_s_mem());
  // No reversing flag is given, so entries keep their encoded order. Entries of one multi-valued
  // RDN are joined by " + " instead of ", ". Text beyond ASCII stays UTF-8, since the flag that
  // escapes high bytes is left out.
  X509_NAME_print_ex(bio, name, 0, XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_FN_SN | ASN1_STRFLGS_ESC_CTRL | ASN1_STRFLGS_ESC_2253 |
                                   ASN1_STRFLGS_UTF8_CONVERT);
  std::string text = BioText(bio);
  BIO_free(bio);
  return text;
}

// Gives the bare value, without the escaping NameText applies, so it suits comparison and display
// but not rebuilding a name.
std::string CommonNameOf(const X509_NAME* name) {
  const int at = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
  if (at < 0) return {};
  unsigned char* utf8 = nullptr;
  // Converts from whatever string type the certificate uses. On failure the length is negative and
  // utf8 stays null, which OPENSSL_free accepts.
  const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, at)));
  std::string out = length > 0 ? std::string(reinterpret_cast<char*>(utf8), static_cast<size_t>(length)) : "";
  OPENSSL_free(utf8);
  return out;
}

std::string TimeText(const ASN1_TIME* time) {
  // Fixed English names keep the text independent of the process locale, which strftime would
  // follow.
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  tm t{};
  // The null test must come first: ASN1_TIME_to_tm takes null to mean the current time, which
  // would turn a missing date into today's.
  if (!time || ASN1_TIME_to_tm(time, &t) != 1 || t.tm_mon < 0 || t.tm_mon > 11) return {};
  char text[40];
  // The day is padded with a space, so "Jul  1" is as long as "Jul 10" and the text keeps its
  // width. tm_year counts from 1900: 126 prints as 2026.
  std::snprintf(text, sizeof text, "%s %2d %02d:%02d:%02d %04d GMT", kMonths[t.tm_mon], t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec, t.tm_year + 1900);
  return text;
}

std::string KeyIdOf(EVP_PKEY* key) {
  unsigned char* der = nullptr;
  // The encoding covers the algorithm as well as the key bits. It holds the public half only, so a
  // private key and its certificate give the same 40 hex digits. A null key gives an empty id.
  const int length = key ? i2d_PUBKEY(key, &der) : -1;
  if (length <= 0) return {};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(der, static_cast<size_t>(length), digest, &size, EVP_sha1(), nullptr);
  OPENSSL_free(der);
  return HexBytes(digest, size, false);
}

// Takes over the certificate and returns null when it cannot be encoded. x only borrows it and
// stays valid when cert moves into the entry at the end.
std::shared_ptr<TCertEntry> MakeCertEntry(TX509Ptr cert, std::string location) {
  auto e = std::make_shared<TCertEntry>();
  X509* x = cert.get();
  unsigned char* der = nullptr;
  const int length = i2d_X509(x, &der);
  if (length <= 0) return nullptr;
  e->der.assign(reinterpret_cast<char*>(der), static_cast<size_t>(length));
  OPENSSL_free(der);
  e->keyId = KeyIdOf(X509_get0_pubkey(x));
  e->commonName = CommonNameOf(X509_get_subject_name(x));
  e->location = std::move(location);
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int mdLength = 0;
  const uint32_t usage = X509_get_key_usage(x);
  // X509_get_key_usage returns all bits set when the extension is absent, so this flag has to tell
  // "no extension" from "every usage". Without the extension both usage lines stay empty.
  const bool hasUsage = (X509_get_extension_flags(x) & EXFLAG_KUSAGE) != 0;
  char usageHex[8] = "";
  // Two digits cover the first eight usages; Decipher Only is 0x8000 and needs four. So 0xA0
  // prints "A0" and 0x8080 prints "8080".
  if (hasUsage) std::snprintf(usageHex, sizeof usageHex, usage > 0xFF ? "%04X" : "%02X", usage);
  char version[8];
  // The encoded version counts from zero: an X.509 v3 certificate shows "02".
  std::snprintf(version, sizeof version, "%02lX", static_cast<unsigned long>(X509_get_version(x)));
  TAttributes& a = e->attributes;
  a.emplace_back("Subject", NameText(X509_get_subject_name(x)));
  a.emplace_back("Issuer", NameText(X509_get_issuer_name(x)));
  a.emplace_back("Serial Number (HEX)", SerialHex(X509_get0_serialNumber(x)));
  a.emplace_back("Version (HEX)", version);
  a.emplace_back("Not Before", TimeText(X509_get0_notBefore(x)));
  a.emplace_back("Not After", TimeText(X509_get0_notAfter(x)));
  a.emplace_back("Key Usage", hasUsage ? KeyUsageText(usage) : "");
  a.emplace_back("Key Usage (HEX)", usageHex);
  // X509_check_ca returns different positive values for different grounds, such as basic
  // constraints or a self-signed v1 certificate; any of them counts as a CA here.
  a.emplace_back("Is CA Cert", X509_check_ca(x) > 0 ? "Yes" : "No");
  a.emplace_back("E-mail Address", EmailOf(x));
  a.emplace_back("Policy", PolicyText(x));
  // md and mdLength are used again for SHA-1 below, so each digest is turned into text before the
  // next call overwrites it.
  X509_digest(x, EVP_md5(), md, &mdLength);
  a.emplace_back("MD5 Fingerprint", HexBytes(md, mdLength, true));
  X509_digest(x, EVP_sha1(), md, &mdLength);
  a.emplace_back("SHA-1 Fingerprint", HexBytes(md, mdLength, true));
  a.emplace_back("Location", e->location);
  e->cert = std::move(cert);
  return e;
}

// Takes over the list as MakeCertEntry does its certificate, and returns null when it cannot be
// encoded.
std::shared_ptr<TCRLEntry> MakeCRLEntry(TCRLPtr crl) {
  auto e = std::make_shared<TCRLEntry>();
  X509_CRL* c = crl.get();
  unsigned char* der = nullptr;
  const int length = i2d_X509_CRL(c, &der);
  if (length <= 0) return nullptr;
  e->der.assign(reinterpret_cast<char*>(der), static_cast<size_t>(length));
  OPENSSL_free(der);
  e->issuerCommonName = CommonNameOf(X509_CRL_get_issuer(c));
  std::string revoked;
  // The stack belongs to the CRL and is not freed here. It is null when nothing is revoked, which
  // leaves the serial line empty.
  STACK_OF(X509_REVOKED)* list = X509_CRL_get_REVOKED(c);
  for (int i = 0; list && i < sk_X509_REVOKED_num(list); ++i) {
    if (!revoked.empty()) revoked += ", ";
    revoked += SerialHex(X509_REVOKED_get0_serialNumber(sk_X509_REVOKED_value(list, i)));
  }
  std::string email;
  const X509_NAME* issuer = X509_CRL_get_issuer(c);
  // Only the issuer's name is searched for an address; the CRL's extensions are not consulted.
  if (const int at = X509_NAME_get_index_by_NID(issuer, NID_pkcs9_emailAddress, -1); at >= 0) {
    const ASN1_STRING* s = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(issuer, at));
    email.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)), ASN1_STRING_length(s));
  }
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int mdLength = 0;
  TAttributes& a = e->attributes;
  a.emplace_back("Issuer", NameText(issuer));
  a.emplace_back("Last Update", TimeText(X509_CRL_get0_lastUpdate(c)));
  a.emplace_back("Next Update", TimeText(X509_CRL_get0_nextUpdate(c)));
  X509_CRL_digest(c, EVP_md5(), md, &mdLength);
  a.emplace_back("Fingerprint (MD5)", HexBytes(md, mdLength, true));
  X509_CRL_digest(c, EVP_sha1(), md, &mdLength);
  a.emplace_back("Fingerprint (SHA1)", HexBytes(md, mdLength, true));
  a.emplace_back("Revoked Serial#", revoked);
  a.emplace_back("E-mail Address", email);
  e->crl = std::move(crl);
  return e;
}

}  // namespace psicore
