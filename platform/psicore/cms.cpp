/*
 * Makes and reads CMS messages over memory BIOs and reports through one outcome struct: ok with a
 * value, or a code with a text. Envelope and Sign build a structure and pass it to Made for its
 * DER. The decoders parse with ReadCMS, branch on the content type, then either verify the signers
 * or open the envelope. Signed messages of both kinds meet in VerifySigned, which must fill the
 * signer certificates before the attribute lines are written from them. The cipher and digest
 * lookups are separate, so a caller resolves a name before it makes a message.
 */
#include "platform/psicore/cms.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509v3.h>

#include <memory>

#include "platform/psicore/certinfo.h"
#include "platform/psicore/cmsutil.h"

namespace psicore {

namespace {

// OpenSSLText adds the latest queued OpenSSL error and empties the queue, so this belongs directly
// after the call that failed.
TCMSOutcome Fail(int32_t code, const std::string& text) {
  TCMSOutcome o;
  o.code = code;
  o.text = OpenSSLText(text);
  return o;
}

// Only borrows cms; the caller's owning pointer frees it.
TCMSOutcome Made(CMS_ContentInfo* cms) {
  TBIOPtr out(BIO_new(BIO_s_mem()));
  if (i2d_CMS_bio(out.get(), cms) != 1) return Fail(kInvalidArgument, "The message cannot be written");
  TCMSOutcome o;
  o.ok = true;
  o.value = Drain(out.get());
  return o;
}

// The content-encryption algorithm of EnvelopedData, read from the DER:
// ContentInfo { OID, [0] EnvelopedData { version, [0] originatorInfo?,
// recipientInfos SET, EncryptedContentInfo { OID, AlgorithmIdentifier } } }.
std::string CipherName(std::string_view der) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
  const unsigned char* end = p + der.size();
  long length = 0;
  int tag = 0, cls = 0;
  // Steps over a constructed header and leaves p at its contents. On a mismatch p goes back to
  // where it was, which lets an optional field be tried without losing the place.
  auto enter = [&](int wantTag, int wantClass) {
    const unsigned char* at = p;
    const int r = ASN1_get_object(&p, &length, &tag, &cls, end - p);
    if ((r & 0x80) || tag != wantTag || cls != wantClass || !(r & V_ASN1_CONSTRUCTED)) {
      p = at;
      return false;
    }
    return true;
  };
  // Passes one whole element, header and contents, whatever its tag.
  auto skip = [&] {
    const int r = ASN1_get_object(&p, &length, &tag, &cls, end - p);
    if (r & 0x80) return false;
    p += length;
    return p <= end;
  };
  // Goes into ContentInfo, past its OID, through [0] into EnvelopedData and past the version.
  if (!enter(V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL) || !skip() || !enter(0, V_ASN1_CONTEXT_SPECIFIC) ||
      !enter(V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL) || !skip())
    return "";
  // enter stops at the contents, so their length is still to be passed. When the field is absent p
  // has not moved and points at recipientInfos.
  if (enter(0, V_ASN1_CONTEXT_SPECIFIC)) p += length;  // originatorInfo
  // Passes recipientInfos, enters EncryptedContentInfo, passes the content type and enters the
  // AlgorithmIdentifier, whose first element is the cipher's OID.
  if (!skip() || !enter(V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL) || !skip() || !enter(V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL))
    return "";
  ASN1_OBJECT* oid = d2i_ASN1_OBJECT(nullptr, &p, end - p);
  if (!oid) return "";
  const int nid = OBJ_obj2nid(oid);
  ASN1_OBJECT_free(oid);
  // Gives OpenSSL's short name, such as "AES-256-CBC"; an OID it does not know gives an empty
  // text.
  return nid == NID_undef ? "" : OBJ_nid2sn(nid);
}

// The four lines of a verified signature: signing time, digest, signer.
void SignedAttributes(CMS_ContentInfo* cms, TCMSOutcome& o) {
  o.attributes.emplace_back("Encoding", "Signed");
  STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms);
  // Time and digest describe the first signer only, even when the message has several.
  CMS_SignerInfo* si = signers && sk_CMS_SignerInfo_num(signers) > 0 ? sk_CMS_SignerInfo_value(signers, 0) : nullptr;
  std::string time, digest, signer;
  if (si) {
    // The time is the signer's own claim, carried as a signed attribute. When it is absent or not
    // a time type, the line is still written with an empty value.
    const int at = CMS_signed_get_attr_by_NID(si, NID_pkcs9_signingTime, -1);
    if (at >= 0)
      if (X509_ATTRIBUTE* a = CMS_signed_get_attr(si, at))
        if (ASN1_TYPE* t = X509_ATTRIBUTE_get0_type(a, 0))
          if (t->type == V_ASN1_UTCTIME || t->type == V_ASN1_GENERALIZEDTIME)
            time = TimeText(reinterpret_cast<const ASN1_TIME*>(t->value.asn1_string));
    X509_ALGOR* digestAlgorithm = nullptr;
    CMS_SignerInfo_get0_algs(si, nullptr, nullptr, &digestAlgorithm, nullptr);
    if (digestAlgorithm) {
      const ASN1_OBJECT* oid = nullptr;
      X509_ALGOR_get0(&oid, nullptr, nullptr, digestAlgorithm);
      if (oid) digest = OBJ_nid2sn(OBJ_obj2nid(oid));
    }
  }
  // The certificates come from the verification before this; with none kept, the signer line is
  // empty.
  if (!o.certs.empty()) signer = NameText(X509_get_subject_name(o.certs.front()->cert.get()));
  o.attributes.emplace_back("Signing Time", time);
  o.attributes.emplace_back("Digest Algorithm", digest);
  o.attributes.emplace_back("Signer", signer);
}

// Checks the signatures against the certificates the message carries (no
// chain: the caller's trust test does that) and keeps the signers.
TCMSOutcome VerifySigned(CMS_ContentInfo* cms, BIO* detachedContent) {
  TBIOPtr out(BIO_new(BIO_s_mem()));
  TCMSOutcome o;
  // The outcome's own fields are passed in, so on failure code and text are already set and ok is
  // still false. The content gathered in out is handed on only after success.
  if (!VerifySignedData(cms, detachedContent, out.get(), o.certs, o.code, o.text)) return o;
  o.ok = true;
  o.value = Drain(out.get());
  SignedAttributes(cms, o);
  return o;
}

// RFC 2634's ContentHints ::= SEQUENCE { contentDescription UTF8String
// OPTIONAL, contentType ContentType }, here always for id-data.
bool AddContentHint(CMS_SignerInfo* si, const std::string& description) {
  // The limit leaves room for what wraps the text: 65280 bytes plus a 4-byte header plus 11 bytes
  // of id-data make 65295, still under the 65535 that two length bytes can hold.
  if (description.size() > 0xFF00) return false;  // lengths below take at most two bytes
  // DER lengths below 0x80 take one byte; longer ones need a prefix that says how many length
  // bytes follow. A body of 200 gets 81 C8, one of 300 gets 82 01 2C.
  auto withLength = [](unsigned char tag, const std::string& body) {
    std::string out(1, static_cast<char>(tag));
    if (body.size() >= 0x80) {
      out += body.size() > 0xFF ? '\x82' : '\x81';
      if (body.size() > 0xFF) out += static_cast<char>(body.size() >> 8);
    }
    out += static_cast<char>(body.size() & 0xFF);
    return out + body;
  };
  static const char kData[] = "\x06\x09\x2A\x86\x48\x86\xF7\x0D\x01\x07\x01";  // id-data
  // The array's size counts its closing NUL, hence the minus one. The description "Hi" becomes 0C
  // 02 48 69; with the 11 bytes of id-data that is 15, so the whole starts with 30 0F.
  const std::string der = withLength(0x30, withLength(0x0C, description) + std::string(kData, sizeof kData - 1));
  // For a SEQUENCE the attribute takes the complete encoding, outer header included, and copies
  // it.
  return CMS_signed_add1_attr_by_NID(si, NID_id_smime_aa_contentHint, V_ASN1_SEQUENCE, der.data(),
                                     static_cast<int>(der.size())) == 1;
}

// The description of the signer's content hints; false without one.
bool ContentHintOf(CMS_SignerInfo* si, std::string& description) {
  const int at = CMS_signed_get_attr_by_NID(si, NID_id_smime_aa_contentHint, -1);
  X509_ATTRIBUTE* a = at >= 0 ? CMS_signed_get_attr(si, at) : nullptr;
  ASN1_TYPE* t = a ? X509_ATTRIBUTE_get0_type(a, 0) : nullptr;
  if (!t || t->type != V_ASN1_SEQUENCE) return false;
  // An ASN1_TYPE of SEQUENCE keeps its full encoding, so the outer header has to be read before
  // the fields inside.
  const unsigned char* p = t->value.sequence->data;
  const unsigned char* end = p + t->value.sequence->length;
  long length = 0;
  int tag = 0, cls = 0;
  const int r = ASN1_get_object(&p, &length, &tag, &cls, end - p);
  if ((r & 0x80) || tag != V_ASN1_SEQUENCE || !(r & V_ASN1_CONSTRUCTED)) return false;
  // The description is optional. Without it the first element is the content type's OID, which
  // does not decode as a UTF8String, and the result is false.
  ASN1_UTF8STRING* text = d2i_ASN1_UTF8STRING(nullptr, &p, length);
  if (!text) return false;
  description.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(text)),
                     static_cast<size_t>(ASN1_STRING_length(text)));
  ASN1_UTF8STRING_free(text);
  return true;
}

TCMSPtr ReadCMS(std::string_view data) {
  TBIOPtr in = Input(data);
  // Reads one DER structure and leaves the BIO just after it, which makes the check for further
  // bytes possible.
  TCMSPtr cms(d2i_CMS_bio(in.get(), nullptr));
  if (cms) {
    // Nothing may follow the DER.
    char extra;
    if (BIO_read(in.get(), &extra, 1) > 0) cms.reset();
  }
  return cms;
}

}  // namespace

// One shared bit is enough. Asked for 0xC0 (Digital Signature or Non Repudiation), a certificate
// with only 0x40 passes; a caller that needs both bits must ask twice.
bool UsageAllows(X509* cert, unsigned long usage) {
  const uint32_t flags = X509_get_extension_flags(cert);
  return !(flags & EXFLAG_KUSAGE) || (X509_get_key_usage(cert) & usage) != 0;
}

bool DigestsKnown(CMS_ContentInfo* cms) {
  // SignedData's own digestAlgorithms set (no accessor): ContentInfo {
  // OID, [0] SignedData { version, SET OF AlgorithmIdentifier, ... } }.
  unsigned char* der = nullptr;
  const int size = i2d_CMS_ContentInfo(cms, &der);
  if (size <= 0) return false;
  // Frees the encoding on each of the early returns below.
  std::unique_ptr<unsigned char, void (*)(unsigned char*)> owner(der, [](unsigned char* p) { OPENSSL_free(p); });
  const unsigned char* p = der;
  const unsigned char* end = der + size;
  long length = 0;
  int tag = 0, cls = 0;
  // Reads one header and leaves p at the contents. Checking length against the bytes left keeps
  // the later jumps by length inside the buffer.
  auto header = [&](int wantTag, int wantClass) {
    const int r = ASN1_get_object(&p, &length, &tag, &cls, end - p);
    return !(r & 0x80) && tag == wantTag && cls == wantClass && length <= end - p;
  };
  if (!header(V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL) || !header(V_ASN1_OBJECT, V_ASN1_UNIVERSAL)) return false;
  p += length;
  if (!header(0, V_ASN1_CONTEXT_SPECIFIC) || !header(V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL) ||
      !header(V_ASN1_INTEGER, V_ASN1_UNIVERSAL))
    return false;
  p += length;
  if (!header(V_ASN1_SET, V_ASN1_UNIVERSAL)) return false;
  // An empty set passes this loop; the signers' own digests are still checked after it.
  const unsigned char* setEnd = p + length;
  while (p < setEnd) {
    if (!header(V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL)) return false;
    const unsigned char* next = p + length;
    ASN1_OBJECT* oid = d2i_ASN1_OBJECT(nullptr, &p, next - p);
    const bool known = oid && EVP_get_digestbyobj(oid);
    ASN1_OBJECT_free(oid);
    if (!known) return false;
    // Jumps over the algorithm's parameters, which d2i_ASN1_OBJECT leaves unread.
    p = next;
  }
  // Each signer names its digest again in its own SignerInfo, and nothing in the encoding forces
  // it to be one of the set, so both places are checked.
  STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms);
  for (int i = 0; signers && i < sk_CMS_SignerInfo_num(signers); ++i) {
    X509_ALGOR* digest = nullptr;
    CMS_SignerInfo_get0_algs(sk_CMS_SignerInfo_value(signers, i), nullptr, nullptr, &digest, nullptr);
    const ASN1_OBJECT* oid = nullptr;
    if (digest) X509_ALGOR_get0(&oid, nullptr, nullptr, digest);
    if (!oid || !EVP_get_digestbyobj(oid)) return false;
  }
  return true;
}

// An unknown name and a known but unusable cipher get different texts: "aes-256-gcm" is found by
// name, then refused for its mode. The cipher returned is OpenSSL's own and is not freed by the
// caller; error is left alone on success.
const EVP_CIPHER* MessageCipher(const std::string& name, std::string& error) {
  const EVP_CIPHER* cipher = EVP_get_cipherbyname(name.c_str());
  if (!cipher) {
    error = "Unknown cipher: " + name;
    return nullptr;
  }
  // EnvelopedData names its cipher by OID and takes no AEAD tag: CBC ciphers only.
  if (EVP_CIPHER_get_type(cipher) == NID_undef || EVP_CIPHER_get_mode(cipher) != EVP_CIPH_CBC_MODE) {
    error = "The cipher " + name + " cannot protect an envelope: a CBC cipher is needed";
    return nullptr;
  }
  return cipher;
}

// Works like MessageCipher: "shake128" is found by name, then refused for its variable length.
const EVP_MD* MessageDigest(const std::string& name, std::string& error) {
  const EVP_MD* digest = EVP_get_digestbyname(name.c_str());
  if (!digest) {
    error = "Unknown digest: " + name;
    return nullptr;
  }
  // A signature names its digest by OID; one of variable length (SHAKE) has no fixed use here.
  if (EVP_MD_get_type(digest) == NID_undef || (EVP_MD_get_flags(digest) & EVP_MD_FLAG_XOF)) {
    error = "The digest " + name + " cannot sign a message";
    return nullptr;
  }
  return digest;
}

TCMSOutcome Envelope(const std::vector<X509*>& recipients, std::string_view data, const EVP_CIPHER* cipher) {
  if (recipients.empty()) return Fail(kInvalidArgument, "No recipient certificates");
  STACK_OF(X509)* certs = sk_X509_new_null();
  // The stack holds plain pointers without references of its own. That is why only the stack is
  // freed below and the certificates stay the caller's.
  for (X509* c : recipients) sk_X509_push(certs, c);
  TBIOPtr in = Input(data);
  // Each certificate gets its own wrapped copy of the content key, so any one recipient can open
  // the result. CMS_BINARY keeps line endings as they are.
  TCMSPtr cms(CMS_encrypt(certs, in.get(), cipher, CMS_BINARY));
  sk_X509_free(certs);
  if (!cms) return Fail(kInvalidArgument, "The data cannot be enveloped");
  return Made(cms.get());
}

TCMSOutcome Sign(X509* cert, EVP_PKEY* key, std::string_view data, bool detached, const EVP_MD* digest,
                 const std::string& description) {
  TBIOPtr in = Input(data);
  // CMS_PARTIAL holds back the signing until CMS_final. The hint is a signed attribute, so it has
  // to be in place before the signature is computed.
  const unsigned int flags = CMS_BINARY | CMS_PARTIAL | (detached ? CMS_DETACHED : 0);
  TCMSPtr cms(CMS_sign(nullptr, nullptr, nullptr, nullptr, flags));
  CMS_SignerInfo* si = cms ? CMS_add1_signer(cms.get(), cert, key, digest, CMS_BINARY) : nullptr;
  // The order of these tests is the order of the work: signer, hint, then CMS_final, which reads
  // the data and signs. si belongs to cms and is not freed.
  if (!si || (!description.empty() && !AddContentHint(si, description)) ||
      CMS_final(cms.get(), in.get(), nullptr, flags) != 1)
    return Fail(kInvalidArgument, "The data cannot be signed");
  return Made(cms.get());
}

TCMSOutcome DecodeOpaque(std::string_view data, const std::vector<std::pair<X509*, EVP_PKEY*>>& keys) {
  TCMSPtr cms = ReadCMS(data);
  if (!cms) return Fail(kCorruptSignature, "The data is not a PKCS #7 message");
  const int type = OBJ_obj2nid(CMS_get0_type(cms.get()));
  if (type == NID_pkcs7_signed) {
    // Without its content a detached signature could not be checked, so it is turned away before
    // verification with a text that says why.
    if (CMS_is_detached(cms.get())) return Fail(kInvalidArgument, "The signature is detached: its content is needed");
    return VerifySigned(cms.get(), nullptr);
  }
  if (type != NID_pkcs7_enveloped) return Fail(kInvalidArgument, "The message is neither signed nor enveloped");
  TBIOPtr out(BIO_new(BIO_s_mem()));
  if (!OpenEnvelope(cms.get(), keys, out.get())) return Fail(kNoPrivateKey, "No key of the store opens the message");
  TCMSOutcome o;
  o.ok = true;
  o.value = Drain(out.get());
  // The message is encoded again because CipherName works on DER. The temporary outcome lives to
  // the end of this statement, so the view into its value stays valid.
  o.attributes = {{"Encoding", "Enveloped"}, {"Cipher", CipherName(Made(cms.get()).value)}};
  return o;
}

TCMSOutcome DecodeDetached(std::string_view signature, std::string_view content) {
  TCMSPtr cms = ReadCMS(signature);
  if (!cms) return Fail(kCorruptSignature, "The signature is not a PKCS #7 message");
  if (OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed)
    return Fail(kInvalidArgument, "The signature is not signed data");
  // An opaque signature verifies the content inside it, whatever content
  // it is handed with: it is no clear signature of anything else.
  if (!CMS_is_detached(cms.get()))
    return Fail(kCorruptSignature, "The signature carries content of its own: it is not a clear signature");
  TBIOPtr in = Input(content);
  // The content is fed in from outside, since the message has none; a change in one byte of it
  // makes the verification fail.
  TCMSOutcome o = VerifySigned(cms.get(), in.get());
  if (!o.ok) return o;
  o.value = std::string(content);
  STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms.get());
  std::string hint;
  // Unlike the four fixed lines, this one is added only when the signer has a hint, and so comes
  // last.
  if (sk_CMS_SignerInfo_num(signers) > 0 && ContentHintOf(sk_CMS_SignerInfo_value(signers, 0), hint))
    o.attributes.emplace_back("Content Hint", hint);
  return o;
}

}  // namespace psicore
