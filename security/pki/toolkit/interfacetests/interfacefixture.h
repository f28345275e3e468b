#pragma once
// The PKI interface over the real toolkit module: a key store of the test's
// own in a temporary folder, made or opened through the interface, and the
// test kit's certificates, keys, revocation lists and PKCS #12 files.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/app/tests/fakes.h"
#include "framework/core/framework.h"
#include "framework/core/strutils.h"
#include "framework/net/tests/testpki.h"
#include "framework/settings/storeintf.h"
#include "security/pki/toolkit/pkierrors.h"
#include "security/pki/toolkit/pkiinterface.h"

namespace pkiintf {

using tsltest::CertSpec;
using tsltest::KeyPtr;
using tsltest::X509Ptr;

inline KeyPtr Key(int n) { return tsltest::TestKey("ec", n, PKI_TEST_KEYS); }

inline Ref<IebStorage> Settings() { return GetFramework()->GetGlobalStorage(); }

// The class name and code a call raises, with its message; "none" when it returns.
struct TRaised {
  std::string className;
  int32_t code = 0;
  std::string message;
};
template <class F>
TRaised Raised(F call) {
  try {
    call();
  } catch (const EPKIException& e) {
    return {e.ClassName(), e.ErrorCode(), e.Message()};
  }
  return {"none", 0, ""};
}

class Interface : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zudaz_pkiintf_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern + "/";
    Settings()->WriteString("PKI", "IKEY MODULE", "");
    Settings()->WriteString("PKI", "AET MODULE", "");
    Settings()->WriteString("PKI", "CIPHER", "");
    Settings()->WriteString("PKI", "DIGEST", "");
    fakes::ClearJournal();
    pki_ = new TPKIInterface(PSICORE_MODULE);
  }
  void TearDown() override {
    pki_ = nullptr;
    EXPECT_EQ(PKIHandleCount(), 0) << "a toolkit object was not released";
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string Path(const std::string& name) const { return dir_ + name; }
  void CreateStore(const std::string& name = "keys.psi") { pki_->CreateKeyRing(Path(name), "night pass"); }

  // A certificate of the subject (O, CN) signed by the issuer (or itself).
  static std::string Cert(const std::string& organisation, const std::string& cn, const std::string& usage,
                          EVP_PKEY* key, long notAfter = 30L * 86400, X509* issuer = nullptr,
                          EVP_PKEY* issuerKey = nullptr) {
    return tsltest::ToDER(tsltest::MakeCertificate(
                              {.subject = {{"C", "AU"}, {"O", organisation}, {"CN", cn}}, .keyUsage = usage,
                               .notBefore = notAfter < 0 ? notAfter - 3600 : -3600, .notAfter = notAfter},
                              key, issuer, issuerKey)
                              .get());
  }
  // The same with its private key, as a PKCS #12 file under "p12".
  static std::string P12(const std::string& organisation, const std::string& cn, const std::string& usage,
                         EVP_PKEY* key, long notAfter = 30L * 86400) {
    X509Ptr cert = tsltest::MakeCertificate(
        {.subject = {{"C", "AU"}, {"O", organisation}, {"CN", cn}}, .keyUsage = usage,
         .notBefore = notAfter < 0 ? notAfter - 3600 : -3600, .notAfter = notAfter},
        key);
    return tsltest::MakeP12(cert.get(), key, "p12");
  }

  std::vector<std::string> Journal(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : fakes::Journal())
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }

  std::string dir_;
  Ref<TPKIInterface> pki_;
};

}  // namespace pkiintf
