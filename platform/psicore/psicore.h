#ifndef ZUDAZ_PSICORE_H
#define ZUDAZ_PSICORE_H
/* The C interface of the PKI toolkit module libpsicore.so: the entry points
 * the binding (security/pki/toolkit/pkiapi.h) finds by name with dlsym. The
 * module is ours, over OpenSSL 3; README.md beside this header is its
 * contract (objects, codes, attributes, the store file).
 *
 * Every entry point that makes something answers a handle (0: none) to an
 * object that also carries the call's outcome, failures included:
 *
 *   PsiHandle result = PsiOpenStore(session, "/data/PKIKeyring.psi");
 *   if (!PsiIsCallSuccessful(result)) code = PsiGetMessageCode(result);
 *   PsiRelease(result);
 *
 * Texts are zero-terminated single-byte strings; data that may hold any
 * byte is a pointer and a length. Lengths are in bytes. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t PsiHandle;

#define PSI_EXPORT __attribute__((visibility("default")))

/* Sessions and the store file. */
PSI_EXPORT PsiHandle PsiCreateSession(void);
PSI_EXPORT PsiHandle PsiGetSession(PsiHandle creation);
PSI_EXPORT PsiHandle PsiCreateStore(PsiHandle session, const char* fileName, const char* passPhrase);
PSI_EXPORT PsiHandle PsiOpenStore(PsiHandle session, const char* fileName);
PSI_EXPORT PsiHandle PsiGetStore(PsiHandle openingOrCreation);
PSI_EXPORT PsiHandle PsiConnect(PsiHandle store, const char* passPhrase);
PSI_EXPORT PsiHandle PsiChangePassword(PsiHandle store, const char* current, const char* replacement);

/* Certificates, keys and revocation lists. */
PSI_EXPORT PsiHandle PsiImportCertificate(PsiHandle store, const char* text, int32_t length);
PSI_EXPORT PsiHandle PsiImportCRL(PsiHandle store, const char* text, int32_t length);
PSI_EXPORT PsiHandle PsiImportP12(PsiHandle store, const char* data, int32_t length, const char* passPhrase);
PSI_EXPORT PsiHandle PsiPrepareCertificate(PsiHandle store, const char* text, int32_t length);
PSI_EXPORT PsiHandle PsiExportCertificate(PsiHandle store, PsiHandle certificate);
PSI_EXPORT PsiHandle PsiExportP12(PsiHandle store, PsiHandle certificate, const char* passPhrase);
PSI_EXPORT PsiHandle PsiRemove(PsiHandle store, PsiHandle certificate);
PSI_EXPORT int32_t PsiIsPrivateKeyAvailable(PsiHandle store, PsiHandle certificate);
PSI_EXPORT PsiHandle PsiFindCertificates(PsiHandle store, PsiHandle criteria);
PSI_EXPORT PsiHandle PsiGetCertificates(PsiHandle search);
PSI_EXPORT PsiHandle PsiFindCRLs(PsiHandle store, PsiHandle criteria);
PSI_EXPORT PsiHandle PsiGetCRLs(PsiHandle search);
PSI_EXPORT PsiHandle PsiAddModule(PsiHandle store, const char* moduleName, const char* libraryFileName);
PSI_EXPORT PsiHandle PsiFindModules(PsiHandle store, PsiHandle criteria);
PSI_EXPORT PsiHandle PsiGetModules(PsiHandle search);

/* Tokens: the store's modules are PKCS #11 libraries. PsiConnect and
 * PsiChangePassword take a token too (its user PIN). */
PSI_EXPORT PsiHandle PsiListTokens(PsiHandle store);
PSI_EXPORT PsiHandle PsiGetTokens(PsiHandle listing);
PSI_EXPORT PsiHandle PsiDisconnect(PsiHandle token);
PSI_EXPORT int32_t PsiIsConnected(PsiHandle token);
PSI_EXPORT PsiHandle PsiRegister(PsiHandle store, PsiHandle token);
PSI_EXPORT PsiHandle PsiUnregister(PsiHandle store, PsiHandle token);

/* Verification. */
PSI_EXPORT PsiHandle PsiVerify(PsiHandle store, PsiHandle certificate);
PSI_EXPORT PsiHandle PsiGetResults(PsiHandle verification);

/* Messages: CMS in DER. A decoded object's value is the content, its
 * attributes the lines README.md lists, PsiListCertificates its signers. */
PSI_EXPORT PsiHandle PsiEnvelope(PsiHandle store, PsiHandle recipients, const char* data, int32_t length);
PSI_EXPORT PsiHandle PsiSignOpaque(PsiHandle store, PsiHandle certificate, const char* data, int32_t length);
PSI_EXPORT PsiHandle PsiSignClear(PsiHandle store, PsiHandle certificate, const char* data, int32_t length);
/* PsiSignClear with a signed content-hints attribute (RFC 2634) whose
 * description says what the data is; PsiDecodeClear reports it. */
PSI_EXPORT PsiHandle PsiSignClearDescribed(PsiHandle store, PsiHandle certificate, const char* data, int32_t length,
                                           const char* description);
PSI_EXPORT PsiHandle PsiDecodeOpaque(PsiHandle store, const char* data, int32_t length);
PSI_EXPORT PsiHandle PsiDecodeClear(PsiHandle store, const char* signature, int32_t signatureLength,
                                    const char* content, int32_t contentLength);
PSI_EXPORT PsiHandle PsiListCertificates(PsiHandle message);
/* What the store's envelopes and signatures use, until it is released:
 * "Cipher" (a CBC cipher, "AES-256-CBC" by default) and "Digest" ("SHA-256"
 * by default), by OpenSSL's names. An unknown option or name fails with
 * code 2 and a text naming it. */
PSI_EXPORT PsiHandle PsiSetOption(PsiHandle store, const char* name, const char* value);

/* S/MIME: a message is started with its headers (a list of attributes "To",
 * "From", "Subject"), given recipients, a signer and parts, and finished
 * into RFC 5322 text (the finish result's value); decoding gives a message
 * whose parts, signatures and certificates are listed. PsiGetMimeMessage
 * answers 0 for an object without one. */
PSI_EXPORT PsiHandle PsiMimeStart(PsiHandle store, PsiHandle headers);
PSI_EXPORT PsiHandle PsiGetMimeMessage(PsiHandle from);
PSI_EXPORT PsiHandle PsiMimeEnvelope(PsiHandle message, PsiHandle recipients);
PSI_EXPORT PsiHandle PsiMimeSignOpaque(PsiHandle message, PsiHandle certificate);
PSI_EXPORT PsiHandle PsiMimeAttach(PsiHandle message, PsiHandle part, const char* content, int32_t length);
PSI_EXPORT PsiHandle PsiMimeFinish(PsiHandle store, PsiHandle message);
PSI_EXPORT PsiHandle PsiMimeDecode(PsiHandle store, const char* text, int32_t length);
PSI_EXPORT PsiHandle PsiListParts(PsiHandle message);
PSI_EXPORT PsiHandle PsiGetParts(PsiHandle listing);
PSI_EXPORT PsiHandle PsiListSignatures(PsiHandle message);
PSI_EXPORT PsiHandle PsiGetSignatures(PsiHandle listing);

/* Objects, lists, iterators and attributes. */
PSI_EXPORT void PsiRelease(PsiHandle object);
PSI_EXPORT int32_t PsiIsValid(PsiHandle object);
PSI_EXPORT int32_t PsiIsCallSuccessful(PsiHandle object);
PSI_EXPORT int32_t PsiGetMessageCode(PsiHandle object);
PSI_EXPORT int32_t PsiGetMessageTextLength(PsiHandle object);
PSI_EXPORT int32_t PsiGetMessageText(PsiHandle object, char* buffer, int32_t length);
PSI_EXPORT int32_t PsiGetNameLength(PsiHandle object);
PSI_EXPORT int32_t PsiGetName(PsiHandle object, char* buffer, int32_t length);
PSI_EXPORT int32_t PsiGetValueLength(PsiHandle object);
PSI_EXPORT int32_t PsiGetValue(PsiHandle object, char* buffer, int32_t length);
PSI_EXPORT PsiHandle PsiGetAttributes(PsiHandle object);
PSI_EXPORT PsiHandle PsiNewList(void);
PSI_EXPORT int32_t PsiAdd(PsiHandle list, PsiHandle item);
PSI_EXPORT PsiHandle PsiGetIterator(PsiHandle list);
PSI_EXPORT int32_t PsiHasNext(PsiHandle iterator);
PSI_EXPORT PsiHandle PsiNext(PsiHandle iterator);
PSI_EXPORT PsiHandle PsiNewAttribute(const char* name, const char* value);

/* Named by the binding but called by no one: each answers an object with
 * code 0, "function not available". */
PSI_EXPORT PsiHandle PsiListAttributes(PsiHandle object);
PSI_EXPORT PsiHandle PsiFindTokens(PsiHandle store, PsiHandle criteria);
PSI_EXPORT PsiHandle PsiListModules(PsiHandle store);
PSI_EXPORT PsiHandle PsiListCRLs(PsiHandle store);
PSI_EXPORT PsiHandle PsiMimeCompress(PsiHandle message);

#ifdef __cplusplus
}
#endif
#endif
