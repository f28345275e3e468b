// Verification of a certificate against the store: the checks that fail
// for each kind of fault, against `openssl verify -crl_check` on the same
// certificates and revocation lists.
#include <set>

#include "security/pki/toolkit/tests/toolkitfixture.h"

namespace pkitest {
namespace {

struct TCheckResult {
  bool passed;
  int32_t code;
  std::string name, message, value;
};

class Verification : public Toolkit {
 protected:
  std::vector<TCheckResult> Verify(TPKIHandle store, TPKIHandle cert) {
    const TPKIHandle verification = api_.PsiVerify(store, cert);
    const TPKIHandle results = api_.PsiGetResults(verification);
    const TPKIHandle it = api_.PsiGetIterator(results);
    std::vector<TCheckResult> out;
    while (api_.PsiHasNext(it)) {
      const TPKIHandle r = api_.PsiNext(it);
      out.push_back({api_.PsiIsCallSuccessful(r), api_.PsiGetMessageCode(r), api_.ReadName(r),
                     api_.ReadMessageText(r), api_.ReadValue(r)});
      Drop(r);
    }
    for (TPKIHandle h : {it, results, verification}) Drop(h);
    return out;
  }
};

struct Case {
  const char* name;
  // The leaf's dates; issued by an intermediate missing from the store; signed with a stranger's key.
  long notBefore = -3600, notAfter = 86400;
  bool missingIntermediate = false, badSignature = false;
  // The root's revocation list: none, or its next update and whether it lists the leaf.
  bool crl = true, revoked = false;
  long crlNext = 86400, crlLast = -60;
  std::set<int32_t> failed;
};

TEST_F(Verification, EachFaultFailsItsChecksAsOpensslVerifyDoes) {
  KeyPtr rootKey = Key(0), leafKey = Key(1), strangerKey = Key(2), interKey = Key(3);
  X509Ptr root = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"O", "Authority"}, {"CN", "Health Root"}}, .ca = true,
       .keyUsage = "keyCertSign,cRLSign"},
      rootKey.get());
  X509Ptr inter = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"O", "Authority"}, {"CN", "Health OCA"}}, .ca = true,
       .keyUsage = "keyCertSign,cRLSign"},
      interKey.get(), root.get(), rootKey.get());
  const std::string rootDN = "C=AU, O=Authority, CN=Health Root";
  const std::vector<Case> cases = {
      {.name = "valid"},
      {.name = "not yet valid", .notBefore = 3600, .notAfter = 7200, .failed = {0}},
      {.name = "expired", .notBefore = -7200, .notAfter = -60, .failed = {1}},
      {.name = "revoked", .revoked = true, .failed = {8}},
      {.name = "no CRL", .crl = false, .failed = {2}},
      {.name = "expired CRL", .crlNext = -60, .crlLast = -7200, .failed = {2}},
      {.name = "broken chain", .missingIntermediate = true, .failed = {2, 3, 5, 6}},
      {.name = "bad signature", .badSignature = true, .failed = {5, 6}},
  };
  long serial = 5000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = std::string("v") + std::to_string(serial) + ".psi";
    const TPKIHandle store = CreateStore(file);
    Import(store, tsltest::ToDER(root.get()));
    X509* issuer = c.missingIntermediate ? inter.get() : root.get();
    EVP_PKEY* signer = c.badSignature ? strangerKey.get() : c.missingIntermediate ? interKey.get() : rootKey.get();
    X509Ptr leaf = tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"CN", "Night Nurse:907"}},
                                             .keyUsage = "digitalSignature", .notBefore = c.notBefore,
                                             .notAfter = c.notAfter, .serial = ++serial},
                                            leafKey.get(), issuer, signer);
    Import(store, tsltest::ToDER(leaf.get()));
    std::vector<std::string> command = {"verify", "-crl_check", "-CAfile", Path("root.pem")};
    SaveStringToFile(Path("root.pem"), tsltest::ToPEM(root.get()));
    SaveStringToFile(Path("leaf.pem"), tsltest::ToPEM(leaf.get()));
    if (c.crl) {
      CRLPtr crl = tsltest::MakeCRL(root.get(), rootKey.get(), c.revoked ? std::vector<long>{serial, 1} : std::vector<long>{1},
                                    c.crlLast, c.crlNext);
      ImportCRL(store, tsltest::ToDER(crl.get()));
      SaveStringToFile(Path("crl.pem"), tsltest::ToPEM(crl.get()));
      command.insert(command.end(), {"-CRLfile", Path("crl.pem")});
    }
    command.push_back(Path("leaf.pem"));

    auto leafs = Find(store, {{"Subject", "*CN=Night Nurse*"}});
    ASSERT_EQ(leafs.size(), 1u);
    const std::vector<TCheckResult> checks = Verify(store, leafs[0]);
    std::set<int32_t> failed;
    for (const TCheckResult& r : checks) {
      EXPECT_GE(r.code, 0);
      EXPECT_LE(r.code, 9);
      EXPECT_FALSE(r.name.empty());
      EXPECT_FALSE(r.message.empty());
      if (!r.passed) failed.insert(r.code);
      // The revocation list's checks name its issuer.
      if (r.code == 2 || r.code == 7) {
        EXPECT_EQ(r.value, c.missingIntermediate ? "C=AU, O=Authority, CN=Health OCA" : rootDN);
      }
      // A missing list and an expired one are told apart.
      if (r.code == 2 && !r.passed) {
        const bool none = !c.crl || c.missingIntermediate;
        EXPECT_NE(r.message.find(none ? "No CRL" : "expired"), std::string::npos) << r.message;
      }
    }
    EXPECT_EQ(failed, c.failed);
    // Checks for each element of the chain: the root's own dates when it was reached.
    const bool rootChecked = std::any_of(checks.begin(), checks.end(),
                                         [&](const TCheckResult& r) { return r.code == 0 && r.value == rootDN; });
    EXPECT_EQ(rootChecked, !c.missingIntermediate);
    std::string out;
    EXPECT_EQ(OpenSSL(command, &out), c.failed.empty()) << out;
  }
}

// A self-signed certificate is a root only when the store holds that very
// certificate: one handed in with a message, under any name, chains to
// nothing. Once imported it is the store's own root.
TEST_F(Verification, ASelfSignedCertificateIsARootOnlyWhenTheStoreHoldsIt) {
  KeyPtr rootKey = Key(0), strangerKey = Key(2);
  X509Ptr root = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"O", "Authority"}, {"CN", "Health Root"}}, .ca = true,
       .keyUsage = "keyCertSign,cRLSign"},
      rootKey.get());
  struct Row {
    const char* name;
    CertSpec spec;
  };
  const std::vector<Row> rows = {
      {"no key usage", {.subject = {{"C", "AU"}, {"CN", "Night Nurse:907"}}}},
      {"an authority", {.subject = {{"C", "AU"}, {"CN", "Night Nurse:907"}}, .ca = true, .keyUsage = "keyCertSign"}},
      {"the store's root's own name",
       {.subject = {{"C", "AU"}, {"O", "Authority"}, {"CN", "Health Root"}}, .ca = true,
        .keyUsage = "keyCertSign,cRLSign"}},
  };
  const TPKIHandle store = CreateStore("roots.psi");
  Import(store, tsltest::ToDER(root.get()));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const X509Ptr forged = tsltest::MakeCertificate(row.spec, strangerKey.get());
    const TPKIHandle prepared = Hold(api_.PsiPrepareCertificate(store, tsltest::ToDER(forged.get())));
    std::set<int32_t> failed;
    for (const TCheckResult& r : Verify(store, prepared))
      if (!r.passed) failed.insert(r.code);
    EXPECT_EQ(failed, (std::set<int32_t>{3, 5, 6})) << "issuer, chain and signature: no root of the store";
  }
  // The store's own root, and a self-signed certificate once the store holds it.
  const X509Ptr imported = tsltest::MakeCertificate(rows[0].spec, strangerKey.get());
  Import(store, tsltest::ToDER(imported.get()));
  for (X509* held : {root.get(), imported.get()}) {
    const TPKIHandle prepared = Hold(api_.PsiPrepareCertificate(store, tsltest::ToDER(held)));
    for (const TCheckResult& r : Verify(store, prepared)) EXPECT_TRUE(r.passed) << r.name << ": " << r.message;
  }
}

}  // namespace
}  // namespace pkitest
