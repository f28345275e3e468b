/*
 * Looks through the slots for a token with the given label, logs in as its user and creates three
 * objects there: private key, public key and certificate. The three carry the same CKA_ID and
 * label, which lets a reader of the token pair them up. The result is an empty string on success
 * and otherwise a short reason, so a test can compare it with empty and print it.
 */
#pragma once
// A private key and its certificate written onto a softhsm2 token of the
// test process's own (security/pki/toolkit/interfacetests/softhsm.h)
// through PKCS #11, as a token a user inserts would carry them.
#include <dlfcn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <p11-kit/pkcs11.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "framework/net/tests/testpki.h"
#include "security/pki/toolkit/interfacetests/softhsm.h"

namespace softhsmtest {

// Writes a private key and its certificate onto the token labelled label
// through the softhsm2 module this process already has loaded (its
// C_Initialize answered "already initialised"; it is never finalised here).
inline std::string PutKeyOnToken(const std::string& label, EVP_PKEY* key, const std::string& certificateDER) {
  // Opening a library that is already loaded yields the same instance, so the function list below
  // shares its initialised state, slots and logins with the rest of the process.
  void* module = ::dlopen(SOFTHSM2_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (!module) return "softhsm2 does not load";
  auto getList = reinterpret_cast<CK_C_GetFunctionList>(::dlsym(module, "C_GetFunctionList"));
  CK_FUNCTION_LIST_PTR f = nullptr;
  if (!getList || getList(&f) != CKR_OK) return "no function list";
  const CK_RV init = f->C_Initialize(nullptr);
  if (init != CKR_OK && init != CKR_CRYPTOKI_ALREADY_INITIALIZED) return "C_Initialize failed";
  CK_ULONG count = 0;
  // The first call, with a null list, only reports how many slots hold a token; the second fills a
  // vector of that size.
  f->C_GetSlotList(CK_TRUE, nullptr, &count);
  std::vector<CK_SLOT_ID> slots(count);
  f->C_GetSlotList(CK_TRUE, slots.data(), &count);
  for (CK_SLOT_ID slot : slots) {
    CK_TOKEN_INFO info;
    if (f->C_GetTokenInfo(slot, &info) != CKR_OK) continue;
    // The label field is fixed width, padded with blanks and not null-terminated, so its length
    // comes from sizeof and the padding is trimmed before comparing: "abc" plus 29 blanks becomes
    // "abc".
    std::string name(reinterpret_cast<const char*>(info.label), sizeof info.label);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name != label) continue;
    CK_SESSION_HANDLE session = 0;
    // Creating token objects needs a read-write session.
    if (f->C_OpenSession(slot, CKF_SERIAL_SESSION | CKF_RW_SESSION, nullptr, nullptr, &session) != CKR_OK)
      return "no session";
    const CK_RV login = f->C_Login(session, CKU_USER, reinterpret_cast<CK_UTF8CHAR_PTR>(const_cast<char*>(softhsmtest::kPin)),
                                   std::strlen(softhsmtest::kPin));
    // Login state belongs to the whole process, not to one session, so an earlier login by other
    // code here serves just as well.
    if (login != CKR_OK && login != CKR_USER_ALREADY_LOGGED_IN) return "no login";
    // P-256: the curve's OID, the private scalar, the public point as an OCTET STRING.
    unsigned char params[] = {0x06, 0x08, 0x2A, 0x86, 0x48, 0xCE, 0x3D, 0x03, 0x01, 0x07};
    BIGNUM* d = nullptr;
    EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_PRIV_KEY, &d);
    unsigned char scalar[32];
    // Pads with leading zeros to 32 bytes, so a scalar that happens to be small keeps the full
    // P-256 width.
    BN_bn2binpad(d, scalar, sizeof scalar);
    BN_free(d);
    unsigned char point[65];
    size_t pointLength = 0;
    EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, point, sizeof point, &pointLength);
    // The prefix is the DER tag 0x04 and a one-byte length: an uncompressed point of 65 bytes
    // gives 04 41 and then the point, 67 bytes in all.
    std::string ecPoint = std::string("\x04") + static_cast<char>(pointLength) +
                          std::string(reinterpret_cast<char*>(point), pointLength);
    unsigned char id[] = {0xA1};
    CK_BBOOL yes = CK_TRUE;
    CK_OBJECT_CLASS privateClass = CKO_PRIVATE_KEY, publicClass = CKO_PUBLIC_KEY, certClass = CKO_CERTIFICATE;
    CK_KEY_TYPE ec = CKK_EC;
    CK_CERTIFICATE_TYPE x509 = CKC_X_509;
    // Attributes take non-const pointers, hence the mutable copy; it must outlive the
    // C_CreateObject calls.
    std::string text = label;
    CK_ATTRIBUTE privateKey[] = {
        {CKA_CLASS, &privateClass, sizeof privateClass}, {CKA_KEY_TYPE, &ec, sizeof ec},
        {CKA_TOKEN, &yes, sizeof yes}, {CKA_PRIVATE, &yes, sizeof yes}, {CKA_SIGN, &yes, sizeof yes},
        {CKA_ID, id, sizeof id}, {CKA_LABEL, text.data(), text.size()}, {CKA_EC_PARAMS, params, sizeof params},
        {CKA_VALUE, scalar, sizeof scalar}};
    CK_ATTRIBUTE publicKey[] = {
        {CKA_CLASS, &publicClass, sizeof publicClass}, {CKA_KEY_TYPE, &ec, sizeof ec},
        {CKA_TOKEN, &yes, sizeof yes}, {CKA_VERIFY, &yes, sizeof yes}, {CKA_ID, id, sizeof id},
        {CKA_LABEL, text.data(), text.size()}, {CKA_EC_PARAMS, params, sizeof params},
        {CKA_EC_POINT, ecPoint.data(), ecPoint.size()}};
    std::string der = certificateDER;
    // d2i_X509 advances the pointer it is given, so p is a separate cursor and der stays whole for
    // CKA_VALUE.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
    tsltest::X509Ptr parsed(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
    unsigned char* subjectDER = nullptr;
    const int subjectLength = parsed ? i2d_X509_NAME(X509_get_subject_name(parsed.get()), &subjectDER) : -1;
    // Also catches a certificate that did not parse, through the -1 above.
    if (subjectLength <= 0) return "no subject";
    std::string subject(reinterpret_cast<char*>(subjectDER), static_cast<size_t>(subjectLength));
    OPENSSL_free(subjectDER);
    CK_ATTRIBUTE certificate[] = {
        {CKA_SUBJECT, subject.data(), subject.size()},
        {CKA_CLASS, &certClass, sizeof certClass}, {CKA_CERTIFICATE_TYPE, &x509, sizeof x509},
        {CKA_TOKEN, &yes, sizeof yes}, {CKA_ID, id, sizeof id}, {CKA_LABEL, text.data(), text.size()},
        {CKA_VALUE, der.data(), der.size()}};
    CK_OBJECT_HANDLE made = 0;
    std::string error;
    // The first failure skips the remaining objects, but those already created stay on the token.
    if (f->C_CreateObject(session, privateKey, std::size(privateKey), &made) != CKR_OK) error = "no private key";
    if (error.empty() && f->C_CreateObject(session, publicKey, std::size(publicKey), &made) != CKR_OK)
      error = "no public key";
    if (error.empty() && f->C_CreateObject(session, certificate, std::size(certificate), &made) != CKR_OK)
      error = "no certificate";
    // Objects made with CKA_TOKEN set outlive the session.
    f->C_CloseSession(session);
    return error;
  }
  return "no token " + label;
}

}  // namespace softhsmtest
