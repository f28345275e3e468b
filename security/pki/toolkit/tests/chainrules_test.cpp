// The chain rules of `openssl verify` beyond dates and revocation: a
// certificate is an authority of a chain only when its basic constraints
// say so (key usage alone does not make one), and an authority's path
// length limits the authorities below it. For each chain of the table the
// store, holding its root and intermediate, must come to openssl's verdict.
#include <openssl/x509v3.h>

#include "security/pki/toolkit/tests/toolkitfixture.h"

namespace pkitest {
namespace {

struct TSpec {
  std::string cn;
  std::string basicConstraints;  // empty: no extension
  std::string keyUsage;          // empty: no extension
};

X509Ptr Make(const TSpec& s, long serial, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey) {
  X509Ptr cert(X509_new());
  X509* x = cert.get();
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
  X509_gmtime_adj(X509_getm_notBefore(x), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x), 30L * 86400);
  X509_set_pubkey(x, key);
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("AU"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(s.cn.c_str()), -1, -1, 0);
  X509* signer = issuer ? issuer : x;
  X509_set_issuer_name(x, X509_get_subject_name(signer));
  tsltest::AddExtension(x, signer, NID_subject_key_identifier, "hash");
  if (issuer) tsltest::AddExtension(x, signer, NID_authority_key_identifier, "keyid");
  if (!s.basicConstraints.empty()) tsltest::AddExtension(x, signer, NID_basic_constraints, s.basicConstraints);
  if (!s.keyUsage.empty()) tsltest::AddExtension(x, signer, NID_key_usage, s.keyUsage);
  X509_sign(x, issuerKey ? issuerKey : key, EVP_sha256());
  return cert;
}

class ChainRules : public Toolkit {
 protected:
  // The names of the checks that did not pass; chain: the chain check's text.
  std::string FailedChecks(TPKIHandle store, TPKIHandle cert, std::string& chain) {
    std::string failed;
    const TPKIHandle verification = api_.PsiVerify(store, cert);
    const TPKIHandle results = api_.PsiGetResults(verification);
    const TPKIHandle it = api_.PsiGetIterator(results);
    while (api_.PsiHasNext(it)) {
      const TPKIHandle r = api_.PsiNext(it);
      if (!api_.PsiIsCallSuccessful(r)) failed += api_.ReadName(r) + "; ";
      if (api_.ReadName(r) == "Chain") chain = api_.ReadMessageText(r);
      Drop(r);
    }
    for (TPKIHandle h : {it, results, verification}) Drop(h);
    return failed;
  }
};

TEST_F(ChainRules, TheStoreTrustsAChainExactlyWhenOpensslVerifyDoes) {
  const KeyPtr rootKey = Key(0), interKey = Key(3), leafKey = Key(1);
  const std::string authority = "critical,keyCertSign,cRLSign";
  const TSpec root{"Chain Root", "critical,CA:TRUE", authority};
  const TSpec inter{"Chain OCA", "critical,CA:TRUE", authority};
  const TSpec leaf{"Night Nurse:907", "CA:FALSE", "critical,digitalSignature"};
  struct Row {
    const char* name;
    TSpec root, inter;
    bool direct = false;  // the leaf issued by the root, no intermediate
  };
  const std::vector<Row> rows = {
      {"a sound chain", root, inter},
      {"an intermediate with key usage keyCertSign and no basic constraints", root, {"Chain OCA", "", authority}},
      {"an intermediate below a root of path length 0", {"Chain Root", "critical,CA:TRUE,pathlen:0", authority}, inter},
      {"an intermediate with CA:FALSE", root, {"Chain OCA", "critical,CA:FALSE", authority}},
      {"an intermediate without extensions", root, {"Chain OCA", "", ""}},
      {"an intermediate whose key usage does not sign certificates", root,
       {"Chain OCA", "critical,CA:TRUE", "critical,digitalSignature,cRLSign"}},
      {"an intermediate below a root of path length 1", {"Chain Root", "critical,CA:TRUE,pathlen:1", authority}, inter},
      {"an intermediate of path length 0 above the leaf", root, {"Chain OCA", "critical,CA:TRUE,pathlen:0", authority}},
      {"a leaf issued by a root of path length 0", {"Chain Root", "critical,CA:TRUE,pathlen:0", authority}, inter, true},
      {"a root with CA:FALSE", {"Chain Root", "critical,CA:FALSE", authority}, inter},
      {"a root whose key usage does not sign certificates", {"Chain Root", "critical,CA:TRUE", "critical,cRLSign"},
       inter},
  };
  long serial = 9100;
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const X509Ptr r = Make(row.root, ++serial, rootKey.get(), nullptr, nullptr);
    const X509Ptr i = Make(row.inter, ++serial, interKey.get(), r.get(), rootKey.get());
    const X509Ptr l = row.direct ? Make(leaf, ++serial, leafKey.get(), r.get(), rootKey.get())
                                 : Make(leaf, ++serial, leafKey.get(), i.get(), interKey.get());
    const tsltest::CRLPtr rootList = tsltest::MakeCRL(r.get(), rootKey.get(), {});
    const tsltest::CRLPtr interList = tsltest::MakeCRL(i.get(), interKey.get(), {});
    const TPKIHandle store = CreateStore("chain" + std::to_string(++n) + ".psi");
    Import(store, tsltest::ToDER(r.get()));
    Import(store, tsltest::ToDER(i.get()));
    ImportCRL(store, tsltest::ToDER(rootList.get()));
    ImportCRL(store, tsltest::ToDER(interList.get()));
    const TPKIHandle prepared = Hold(api_.PsiPrepareCertificate(store, tsltest::ToDER(l.get())));
    std::string chain;
    const std::string failed = FailedChecks(store, prepared, chain);
    // The root is in the store in every row: a refusal says what is wrong.
    EXPECT_EQ(chain.find("without a root in the store"), std::string::npos) << chain;

    SaveStringToFile(Path("root.pem"), tsltest::ToPEM(r.get()));
    SaveStringToFile(Path("inter.pem"), tsltest::ToPEM(i.get()));
    SaveStringToFile(Path("leaf.pem"), tsltest::ToPEM(l.get()));
    SaveStringToFile(Path("lists.pem"), tsltest::ToPEM(rootList.get()) + tsltest::ToPEM(interList.get()));
    std::string out;
    const bool opensslTrusts = OpenSSL({"verify", "-crl_check_all", "-CRLfile", Path("lists.pem"), "-CAfile",
                                        Path("root.pem"), "-untrusted", Path("inter.pem"), Path("leaf.pem")},
                                       &out);
    EXPECT_EQ(failed.empty(), opensslTrusts) << "the store " << (failed.empty() ? "trusts" : "refuses (" + failed + ")")
                                             << " a chain openssl " << (opensslTrusts ? "trusts" : "refuses") << ": "
                                             << out;
  }
}

}  // namespace
}  // namespace pkitest
