// Certificates and revocation lists as the toolkit shows them, against the
// openssl command on the same files: imports and exports byte-equal, the
// attributes of each certificate profile, the search criteria.
#include <regex>

#include "security/pki/toolkit/tests/toolkitfixture.h"

namespace pkitest {
namespace {

using Certificates = Toolkit;

TEST_F(Certificates, FilesOfTheOpensslCommandImportAndExportByteEqual) {
  KeyPtr rootKey = Key(0), leafKey = Key(1);
  X509Ptr root = tsltest::MakeCertificate({.subject = {{"CN", "Openssl Root"}}, .ca = true}, rootKey.get());
  X509Ptr leaf = tsltest::MakeCertificate({.subject = {{"O", "Clinic"}, {"CN", "Peer Leaf"}},
                                           .keyUsage = "digitalSignature"},
                                          leafKey.get(), root.get(), rootKey.get());
  CRLPtr crl = tsltest::MakeCRL(root.get(), rootKey.get(), {3, 4});
  SaveStringToFile(Path("root.pem"), tsltest::ToPEM(root.get()));
  SaveStringToFile(Path("leaf.pem"), tsltest::ToPEM(leaf.get()));
  SaveStringToFile(Path("leaf.key"), tsltest::KeyPEM(leafKey.get()));
  SaveStringToFile(Path("crl.pem"), tsltest::ToPEM(crl.get()));
  std::string out;
  ASSERT_TRUE(OpenSSL({"x509", "-in", Path("leaf.pem"), "-outform", "DER", "-out", Path("leaf.der")}, &out)) << out;
  ASSERT_TRUE(OpenSSL({"crl", "-in", Path("crl.pem"), "-outform", "DER", "-out", Path("crl.der")}, &out)) << out;
  ASSERT_TRUE(OpenSSL({"pkcs12", "-export", "-in", Path("leaf.pem"), "-inkey", Path("leaf.key"), "-certfile",
                       Path("root.pem"), "-passout", "pass:peer secret", "-out", Path("leaf.p12")},
                      &out))
      << out;

  const TPKIHandle store = CreateStore("o.psi");
  Import(store, LoadFileToString(Path("leaf.der")));
  auto leafs = Find(store, {});
  ASSERT_EQ(leafs.size(), 1u);
  EXPECT_EQ(api_.PsiExportCertificate(store, leafs[0]), LoadFileToString(Path("leaf.der")));
  ImportCRL(store, LoadFileToString(Path("crl.der")));
  auto crls = Find(store, {}, true);
  ASSERT_EQ(crls.size(), 1u);
  EXPECT_EQ(api_.ReadValue(crls[0]), LoadFileToString(Path("crl.der")));

  // The command's PKCS #12 file imports; ours reads back with the command.
  Drop(api_.PsiImportP12(store, LoadFileToString(Path("leaf.p12")), "peer secret"));
  auto withKey = Find(store, {{"Subject", "*CN=Peer Leaf"}});
  ASSERT_EQ(withKey.size(), 1u);
  ASSERT_TRUE(api_.PsiIsPrivateKeyAvailable(store, withKey[0]));
  SaveStringToFile(Path("ours.p12"), api_.PsiExportP12(store, withKey[0], "our secret"));
  ASSERT_TRUE(OpenSSL({"pkcs12", "-in", Path("ours.p12"), "-passin", "pass:our secret", "-nokeys", "-clcerts",
                       "-out", Path("back.pem")},
                      &out))
      << out;
  ASSERT_TRUE(OpenSSL({"x509", "-in", Path("back.pem"), "-outform", "DER", "-out", Path("back.der")}, &out)) << out;
  EXPECT_EQ(LoadFileToString(Path("back.der")), LoadFileToString(Path("leaf.der")));
  ASSERT_TRUE(OpenSSL({"pkcs12", "-in", Path("ours.p12"), "-passin", "pass:our secret", "-nocerts", "-nodes",
                       "-out", Path("back.key")},
                      &out))
      << out;
  ASSERT_TRUE(OpenSSL({"pkey", "-in", Path("back.key"), "-pubout", "-out", Path("back.pub")}, &out)) << out;
  ASSERT_TRUE(OpenSSL({"pkey", "-in", Path("leaf.key"), "-pubout", "-out", Path("leaf.pub")}, &out)) << out;
  EXPECT_EQ(LoadFileToString(Path("back.pub")), LoadFileToString(Path("leaf.pub")));
  // A wrong password for our file is the command's error too.
  EXPECT_FALSE(OpenSSL({"pkcs12", "-in", Path("ours.p12"), "-passin", "pass:wrong", "-nokeys"}));
}

TEST_F(Certificates, ShowTheAttributesOfEachProfile) {
  KeyPtr rootKey = Key(0), key = Key(1);
  X509Ptr root = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"O", "Harbour Clinic"}, {"CN", "Harbour Root"}}, .ca = true,
       .keyUsage = "keyCertSign,cRLSign", .serial = 0x1A2B},
      rootKey.get());
  // Name entries are at most 64 characters: five units make a subject of over 300.
  const std::string unit(60, 'u');
  const std::string longSubject = "C=AU, OU=" + unit + ", OU=" + unit + ", OU=" + unit + ", OU=" + unit + ", OU=" + unit +
                                  ", CN=Long Name:1";
  struct Row {
    const char* name;
    CertSpec spec;
    std::map<std::string, std::string> expected;
  };
  const std::vector<Row> rows = {
      {"signing",
       {.subject = {{"C", "AU"}, {"O", "Harbour Clinic"}, {"CN", "Night Nurse:907"}},
        .keyUsage = "digitalSignature,nonRepudiation", .serial = 0x77, .email = "nurse@harbour.example",
        .policy = "1.2.36.1.333.1"},
       {{"Subject", "C=AU, O=Harbour Clinic, CN=Night Nurse:907"},
        {"Issuer", "C=AU, O=Harbour Clinic, CN=Harbour Root"},
        {"Key Usage", "Digital Signature, Non Repudiation"},
        {"Key Usage (HEX)", "C0"},
        {"Is CA Cert", "No"},
        {"Serial Number (HEX)", "77"},
        {"Version (HEX)", "02"},
        {"E-mail Address", "nurse@harbour.example"},
        {"Policy", "1.2.36.1.333.1"},
        {"Location", "STORE"}}},
      {"encryption",
       {.subject = {{"C", "AU"}, {"O", "Harbour Clinic"}, {"CN", "Ward Clerk:42"}},
        .keyUsage = "keyEncipherment,dataEncipherment"},
       {{"Key Usage", "Key Encipherment, Data Encipherment"}, {"Key Usage (HEX)", "30"}, {"Is CA Cert", "No"},
        {"E-mail Address", ""}, {"Policy", ""}}},
      {"authority", {.subject = {{"CN", "Sub CA"}}, .ca = true, .keyUsage = "keyCertSign,cRLSign"},
       {{"Key Usage", "Certificate Sign, CRL Sign"}, {"Is CA Cert", "Yes"}, {"Subject", "CN=Sub CA"}}},
      {"no key usage", {.subject = {{"CN", "Plain"}}}, {{"Key Usage", ""}, {"Key Usage (HEX)", ""}}},
      {"a subject of over 300 characters",
       {.subject = {{"C", "AU"}, {"OU", unit}, {"OU", unit}, {"OU", unit}, {"OU", unit}, {"OU", unit},
                    {"CN", "Long Name:1"}}},
       {{"Subject", longSubject}}},
  };
  const TPKIHandle store = CreateStore("a.psi");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    X509Ptr cert = tsltest::MakeCertificate(row.spec, key.get(), root.get(), rootKey.get());
    const TPKIHandle prepared = Hold(api_.PsiPrepareCertificate(store, tsltest::ToDER(cert.get())));
    Import(store, tsltest::ToDER(cert.get()));
    auto found = Find(store, {{"Serial Number (HEX)", Attributes(prepared)["Serial Number (HEX)"]}});
    ASSERT_EQ(found.size(), 1u);
    auto attributes = Attributes(found[0]);
    for (const auto& [name, value] : row.expected) EXPECT_EQ(attributes[name], value) << name;
    EXPECT_GT(longSubject.size(), 300u);
    // Dates in the 24-character form; fingerprints as the command prints them.
    const std::regex time("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} "
                          "[0-9]{4} GMT");
    EXPECT_TRUE(std::regex_match(attributes["Not Before"], time)) << attributes["Not Before"];
    EXPECT_TRUE(std::regex_match(attributes["Not After"], time)) << attributes["Not After"];
    SaveStringToFile(Path("c.pem"), tsltest::ToPEM(cert.get()));
    std::string out;
    ASSERT_TRUE(OpenSSL({"x509", "-in", Path("c.pem"), "-noout", "-fingerprint", "-sha1"}, &out));
    EXPECT_EQ(out.substr(out.find('=') + 1), attributes["SHA-1 Fingerprint"] + "\n");
    ASSERT_TRUE(OpenSSL({"x509", "-in", Path("c.pem"), "-noout", "-fingerprint", "-md5"}, &out));
    EXPECT_EQ(out.substr(out.find('=') + 1), attributes["MD5 Fingerprint"] + "\n");
    ASSERT_TRUE(OpenSSL({"x509", "-in", Path("c.pem"), "-noout", "-enddate"}, &out));
    EXPECT_EQ("notAfter=" + attributes["Not After"] + "\n", out);
  }
}

TEST_F(Certificates, CriteriaAreAllMetWithStarsAndCaseIgnored) {
  KeyPtr rootKey = Key(0), key = Key(1);
  X509Ptr root = tsltest::MakeCertificate({.subject = {{"O", "Clinic"}, {"CN", "Root"}}, .ca = true}, rootKey.get());
  const TPKIHandle store = CreateStore("f.psi");
  Import(store, tsltest::ToDER(root.get()));
  for (const auto& [cn, usage] : std::vector<std::pair<std::string, std::string>>{
           {"alice", "digitalSignature"}, {"Bob", "keyEncipherment"}, {"Carol Dyer", "digitalSignature,keyEncipherment"}}) {
    X509Ptr cert = tsltest::MakeCertificate({.subject = {{"O", "Clinic"}, {"CN", cn}}, .keyUsage = usage}, key.get(),
                                            root.get(), rootKey.get());
    Import(store, tsltest::ToDER(cert.get()));
  }
  auto names = [&](const std::vector<std::pair<std::string, std::string>>& criteria) {
    std::string out;
    for (TPKIHandle h : Find(store, criteria)) out += (out.empty() ? "" : ",") + api_.ReadName(h);
    return out;
  };
  struct Row {
    std::vector<std::pair<std::string, std::string>> criteria;
    std::string expected;
  };
  const std::vector<Row> rows = {
      {{}, "Root,alice,Bob,Carol Dyer"},
      {{{"Key Usage", "*Digital Signature*"}, {"Is CA Cert", "No"}}, "alice,Carol Dyer"},
      {{{"Key Usage", "*Key Encipherment*"}, {"Is CA Cert", "No"}}, "Bob,Carol Dyer"},
      {{{"Is CA Cert", "Yes"}}, "Root"},
      {{{"Subject", "*CN=BOB*"}}, "Bob"},
      {{{"Subject", "*cn=carol*"}, {"Key Usage", "*Digital Signature*"}}, "Carol Dyer"},
      {{{"Subject", "*CN=carol"}}, ""},
      {{{"Subject", "*"}}, "Root,alice,Bob,Carol Dyer"},
      {{{"No Such Attribute", "*"}}, "Root,alice,Bob,Carol Dyer"},
      {{{"No Such Attribute", "x"}}, ""},
      {{{"Subject", "O=Clinic, CN=a*e"}}, "alice"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.criteria.empty() ? "all" : row.criteria[0].second);
    EXPECT_EQ(names(row.criteria), row.expected);
  }
  // Criteria that are not a list of attributes.
  const TPKIHandle notAList = Hold(api_.PsiNewAttribute("Subject", "*"));
  EXPECT_EQ(Raised([&] { Drop(api_.PsiFindCertificates(store, notAList)); }).second, 19);
}

}  // namespace
}  // namespace pkitest
