#include "platform/psicore/verify.h"

#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>

#include "platform/psicore/certinfo.h"

namespace psicore {

namespace {

// A chain longer than this is taken as a loop of cross-signed authorities.
constexpr size_t kMaxChain = 16;

TObjectPtr Check(TCheck code, bool passed, std::string name, std::string message, std::string value) {
  auto o = std::make_shared<TObject>(TKind::kCheck);
  o->success = passed;
  o->code = code;
  o->name = std::move(name);
  o->text = std::move(message);
  o->value = std::move(value);
  return o;
}

bool SelfSigned(X509* cert) { return X509_check_issued(cert, cert) == X509_V_OK; }

// The store's entry of that very certificate; null when it holds none.
const TCertEntry* HeldEntry(const TStoreData& store, X509* cert) {
  for (const auto& c : store.certs)
    if (c->cert.get() == cert || X509_cmp(c->cert.get(), cert) == 0) return c.get();
  return nullptr;
}

// A self-signed certificate vouches for nothing but itself: it is a root
// only when the store holds that very certificate as a confirmed one.
bool HeldByStore(const TStoreData& store, X509* cert) {
  const TCertEntry* held = HeldEntry(store, cert);
  return held && held->rootConfirmed;
}

// The store's certificate that issued cert and whose key verifies its
// signature; else one that matches by name alone; else null.
const TCertEntry* FindIssuer(const TStoreData& store, X509* cert) {
  const TCertEntry* byName = nullptr;
  for (const auto& c : store.certs) {
    if (c->cert.get() == cert || X509_check_issued(c->cert.get(), cert) != X509_V_OK) continue;
    if (X509_verify(cert, X509_get0_pubkey(c->cert.get())) == 1) return c.get();
    if (!byName) byName = c.get();
  }
  return byName;
}

// The newest revocation list of the store issued under name that the
// issuer's key verifies; without one, the newest under that name.
const TCRLEntry* FindCRL(const TStoreData& store, const X509_NAME* name, X509* issuer) {
  const TCRLEntry* best = nullptr;
  bool bestVerifies = false;
  for (const auto& c : store.crls) {
    if (X509_NAME_cmp(X509_CRL_get_issuer(c->crl.get()), name) != 0) continue;
    const bool verifies = issuer && X509_CRL_verify(c->crl.get(), X509_get0_pubkey(issuer)) == 1;
    if (!best || (verifies && !bestVerifies) ||
        (verifies == bestVerifies &&
         ASN1_TIME_compare(X509_CRL_get0_lastUpdate(c->crl.get()), X509_CRL_get0_lastUpdate(best->crl.get())) > 0)) {
      best = c.get();
      bestVerifies = verifies;
    }
  }
  return best;
}

// True when the chain from cert runs through certificate authorities of
// the store to a self-signed root the store holds, whose signatures all
// verify, by the rules of `openssl verify`: an authority between the two
// is one by its basic constraints (CA:TRUE; key usage alone does not make
// one), the root may lack them where its key usage allows signing
// certificates, and an authority's path length bounds the authorities
// below it that are not self-issued. Else why says where and why the chain
// fails, to follow "The certificate chain ".
bool ChainComplete(const TStoreData& store, X509* cert, std::string& why) {
  X509* current = cert;
  size_t below = 0;  // authorities between cert and current, self-issued ones not counted
  auto refuse = [&](X509* at, const std::string& reason) {
    why = (at == cert ? "of " : "passes through ") + NameText(X509_get_subject_name(at)) + ", " + reason;
    return false;
  };
  auto withinPathLength = [&](X509* authority, size_t depth) {
    const long pathLength = X509_get_pathlen(authority);
    return depth < 2 || pathLength < 0 || below <= static_cast<size_t>(pathLength);
  };
  for (size_t depth = 0; depth < kMaxChain; ++depth) {
    if (SelfSigned(current)) {
      const std::string name = NameText(X509_get_subject_name(current));
      if (!HeldByStore(store, current)) {
        why = "ends at " + name + " without a root in the store" +
              (HeldEntry(store, current) ? " (a key file's authority, held but not confirmed as a root)" : "");
        return false;
      }
      if (X509_verify(current, X509_get0_pubkey(current)) != 1)
        return refuse(current, "a root whose own signature does not verify");
      if (current != cert && X509_check_ca(current) <= 0)
        return refuse(current, "a root that may not issue certificates (basic constraints or key usage)");
      if (current != cert && !withinPathLength(current, depth))
        return refuse(current, "a root whose path length allows fewer authorities below it");
      return true;
    }
    if (depth > 0 && X509_check_ca(current) != 1)
      return refuse(current, "which is no certificate authority by its basic constraints");
    if (depth > 0 && !withinPathLength(current, depth))
      return refuse(current, "whose path length allows fewer authorities below it");
    const TCertEntry* issuer = FindIssuer(store, current);
    if (!issuer) {
      const bool named = std::any_of(store.certs.begin(), store.certs.end(), [&](const auto& c) {
        return X509_NAME_cmp(X509_get_subject_name(c->cert.get()), X509_get_issuer_name(current)) == 0;
      });
      if (named) return refuse(current, "whose issuer in the store may not issue it (its key usage or key)");
      why = "ends at " + NameText(X509_get_subject_name(current)) + " without a root in the store";
      return false;
    }
    if (X509_check_ca(issuer->cert.get()) <= 0)
      return refuse(current, "whose issuer in the store may not issue certificates");
    if (X509_verify(current, X509_get0_pubkey(issuer->cert.get())) != 1)
      return refuse(current, "whose signature does not verify with its issuer's key");
    if (depth > 0 && (X509_get_extension_flags(current) & EXFLAG_SI) == 0) ++below;
    current = issuer->cert.get();
  }
  return refuse(current, "more than " + std::to_string(kMaxChain) + " certificates up");
}

}  // namespace

const TCertEntry* ListAuthority(const TStoreData& store, X509_CRL* crl, bool& issuerHeld) {
  std::vector<const TCertEntry*> holders, trusted;
  for (const auto& c : store.certs) {
    if (X509_NAME_cmp(X509_get_subject_name(c->cert.get()), X509_CRL_get_issuer(crl)) != 0) continue;
    holders.push_back(c.get());
    std::string ignored;
    if (ChainComplete(store, c->cert.get(), ignored)) trusted.push_back(c.get());
  }
  issuerHeld = !holders.empty();
  for (const TCertEntry* c : trusted.empty() ? holders : trusted)
    if (X509_CRL_verify(crl, X509_get0_pubkey(c->cert.get())) == 1) return c;
  return nullptr;
}

std::vector<TObjectPtr> VerifyCertificate(const TStoreData& store, const TCertEntry& entry, time_t now) {
  std::vector<TObjectPtr> checks;
  X509* current = entry.cert.get();
  std::string broken;
  const bool complete = ChainComplete(store, current, broken);
  for (size_t depth = 0; current && depth < kMaxChain; ++depth) {
    const std::string subject = NameText(X509_get_subject_name(current));
    const bool started = X509_cmp_time(X509_get0_notBefore(current), &now) <= 0;
    checks.push_back(Check(kCheckNotBefore, started, "Not Before",
                           started ? "The certificate's start date has passed"
                                   : "The certificate is not valid before " + TimeText(X509_get0_notBefore(current)),
                           subject));
    const bool unexpired = X509_cmp_time(X509_get0_notAfter(current), &now) >= 0;
    checks.push_back(Check(kCheckNotAfter, unexpired, "Not After",
                           unexpired ? "The certificate's end date has not passed"
                                     : "The certificate expired on " + TimeText(X509_get0_notAfter(current)),
                           subject));
    if (depth == 0)
      checks.push_back(Check(kCheckChain, complete, "Chain",
                             complete ? "The certificate chain is complete" : "The certificate chain " + broken,
                             subject));

    const bool root = SelfSigned(current);
    const TCertEntry* issuer = root ? nullptr : FindIssuer(store, current);
    X509* issuerCert = root ? (HeldByStore(store, current) ? current : nullptr) : issuer ? issuer->cert.get() : nullptr;
    const std::string issuerName = NameText(X509_get_issuer_name(current));
    checks.push_back(Check(kCheckIssuer, issuerCert != nullptr, "Issuer",
                           issuerCert ? "The issuer is in the store" : "The issuer " + issuerName + " is not in the store",
                           issuerName));
    const bool signatureOK = issuerCert && X509_verify(current, X509_get0_pubkey(issuerCert)) == 1;
    checks.push_back(Check(kCheckSignature, signatureOK, "Signature",
                           signatureOK   ? "The certificate's signature is correct"
                           : issuerCert ? "The certificate's signature does not verify with its issuer's key"
                                        : "No issuer key to check the certificate's signature with",
                           subject));
    if (root) break;

    // Revocation: the issuer's newest list, found by the issuer's name and key.
    const TCRLEntry* crl = FindCRL(store, X509_get_issuer_name(current), issuerCert);
    if (!crl) {
      checks.push_back(Check(kCheckCurrentCRL, false, "CRL", "No CRL of the issuer is in the store", issuerName));
    } else {
      X509_CRL* c = crl->crl.get();
      const ASN1_TIME* next = X509_CRL_get0_nextUpdate(c);
      const bool current_ = !next || X509_cmp_time(next, &now) >= 0;
      checks.push_back(Check(kCheckCurrentCRL, current_, "CRL",
                             current_ ? "The issuer's CRL is current" : "The issuer's CRL expired on " + TimeText(next),
                             issuerName));
      const bool crlSigned = issuerCert && X509_CRL_verify(c, X509_get0_pubkey(issuerCert)) == 1;
      checks.push_back(Check(kCheckCRLSignature, crlSigned, "CRL Signature",
                             crlSigned ? "The CRL's signature is correct" : "The CRL's signature does not verify",
                             issuerName));
      std::string crlEndsAt;
      const bool crlChain = issuerCert && ChainComplete(store, issuerCert, crlEndsAt);
      checks.push_back(Check(kCheckCRLChain, crlChain, "CRL Chain",
                             crlChain ? "The CRL's certificate chain is complete"
                                      : "The CRL's certificate chain is not complete",
                             issuerName));
      X509_REVOKED* revoked = nullptr;
      if (X509_CRL_get0_by_cert(c, &revoked, current) == 1)
        checks.push_back(Check(kCheckRevoked, false, "Revoked",
                               "The certificate was revoked on " + TimeText(X509_REVOKED_get0_revocationDate(revoked)),
                               subject));
      else
        checks.push_back(Check(kCheckNotRevoked, true, "Not Revoked", "The certificate is not in the CRL", subject));
    }
    current = issuer ? issuer->cert.get() : nullptr;
  }
  return checks;
}

}  // namespace psicore
