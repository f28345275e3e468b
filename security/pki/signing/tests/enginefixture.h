#pragma once
// What the engine's tests share: a CA of their own as the stores' root,
// three sites' certificates from it (Ann Clinic is this site, Bay Lab
// the server, Cy Rogue a third party the CA also vouches for), site A's key
// store as the process-wide one, site B answering MLLP requests on
// 127.0.0.1 from a store of its own, a recording status listener and a
// recording configuration editor.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/app/encryption.h"
#include "framework/app/services.h"
#include "framework/app/tests/fakes.h"
#include "framework/core/checksums.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/net/tests/testpki.h"
#include "framework/settings/storeintf.h"
#include "hl7/processing/connection.h"
#include "platform/resources.h"
#include "platform/sysutils.h"
#include "security/pki/directory/tests/slapdfixture.h"
#include "security/pki/key_manager/pki.h"
#include "security/pki/signing/tests/editconfigrecorder.h"
#include "transport/mllpframe.h"
#include "transport/tests/connection/mllp_listener.h"

namespace enginetest {

using tsltest::KeyPtr;
using tsltest::X509Ptr;

inline KeyPtr Key(int n) { return tsltest::TestKey("ec", n, PKI_TEST_KEYS); }
inline Ref<IebStorage> Settings() { return GetFramework()->GetGlobalStorage(); }
inline std::string DataDir() { return GetFramework()->GetMainDir(); }

class TRecordingStatus : public Implements<TebInterfacedObject, IStatusListener> {
 public:
  void StatusGlyph(const std::string&, int32_t, int32_t) override {}
  void StatusText(const std::string& text, int32_t) override {
    std::lock_guard<std::mutex> g(lock_);
    texts_.push_back(text);
  }
  void StatusEvent(int32_t, const std::string&, int32_t, int32_t) override {}
  std::vector<std::string> Texts() {
    std::lock_guard<std::mutex> g(lock_);
    return texts_;
  }
  void Clear() {
    std::lock_guard<std::mutex> g(lock_);
    texts_.clear();
  }

 private:
  std::mutex lock_;
  std::vector<std::string> texts_;
};

// A site's signing and encryption certificates, each with its own key.
struct TSite {
  std::string name;
  KeyPtr signKey, encryptKey;
  X509Ptr sign, encrypt;
  std::string SignP12() const { return tsltest::MakeP12(sign.get(), signKey.get(), "p12"); }
  std::string EncryptP12() const { return tsltest::MakeP12(encrypt.get(), encryptKey.get(), "p12"); }
};

struct TKit {
  KeyPtr caKey;
  X509Ptr ca;
  std::string caCRL;
  TSite ann, bay, rogue;
};

inline const TKit& Kit() {
  static const TKit kit = [] {
    TKit k;
    // Each key is read once and kept: test processes starting side by side
    // may each make a key file, and a second read could give another's.
    k.caKey = Key(59);
    k.ca = tsltest::MakeCertificate(
        {.subject = {{"C", "AU"}, {"CN", "Engine Test CA"}}, .ca = true, .keyUsage = "keyCertSign,cRLSign"},
        k.caKey.get());
    k.caCRL = tsltest::ToDER(tsltest::MakeCRL(k.ca.get(), k.caKey.get(), {}).get());
    int next = 60;
    // Bay Lab's envelope key is RSA: openssl smime (PKCS #7) has no EC key agreement.
    auto site = [&](const std::string& name, bool rsaEnvelope = false) {
      TSite s;
      s.name = name;
      s.signKey = Key(next++);
      s.encryptKey = rsaEnvelope ? tsltest::TestKey("rsa", next++, PKI_TEST_KEYS) : Key(next++);
      auto issue = [&](const char* usage, EVP_PKEY* key) {
        return tsltest::MakeCertificate(
            {.subject = {{"C", "AU"}, {"CN", name}}, .keyUsage = usage, .notAfter = 400L * 86400}, key, k.ca.get(),
            k.caKey.get());
      };
      s.sign = issue("digitalSignature", s.signKey.get());
      s.encrypt = issue("keyEncipherment", s.encryptKey.get());
      return s;
    };
    k.ann = site("Ann Clinic");
    k.bay = site("Bay Lab", true);
    k.rogue = site("Cy Rogue");
    return k;
  }();
  return kit;
}

// The kit CA's certificate and list as the roots every new store installs.
inline void RegisterRoots() {
  static bool done = [] {
    // The bytes outlive the process, where a push leaves earlier ones in place.
    static std::deque<std::string> kept;
    auto keep = [](const std::string& type, const std::string& name, const std::string& bytes) {
      kept.push_back(bytes);
      platform::RegisterResource(type, name, reinterpret_cast<const unsigned char*>(kept.back().data()),
                                 kept.back().size());
    };
    keep("CERTIFICATE", "CERT_ENGINE_TEST_CA", tsltest::ToDER(Kit().ca.get()));
    keep("CERTREVLIST", "CRL_ENGINE_TEST_CA", Kit().caCRL);
    SetDefaultRootAuthorities({{"Engine Test CA", "CERT_ENGINE_TEST_CA", "CRL_ENGINE_TEST_CA"}});
    return true;
  }();
  (void)done;
}

inline std::string TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zudaz_pkiengine_XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  return pattern + "/";
}

// Site B: its own interface over its own store in folder, with its keys,
// A's certificates and Cy Rogue's signing key. Each MLLP request is
// decrypted and checked with B's keys and answered "REPLY TO " + the text,
// encrypted to A and signed by replySigner, in Base64.
class TSiteB {
 public:
  explicit TSiteB(const std::string& folder, std::string replySigner = "Bay Lab")
      : replySigner_(std::move(replySigner)) {
    const TKit& kit = Kit();
    pki_ = new TPKIInterface(PSICORE_MODULE);
    pki_->SetDirectoryLookup([](const std::string&, std::vector<std::string>&) {});
    pki_->CreateKeyRing(folder + "bay.psi", "bay pass");
    pki_->InstallRootCertificates();
    pki_->ImportP12(kit.bay.SignP12(), "p12");
    pki_->ImportP12(kit.bay.EncryptP12(), "p12");
    pki_->ImportP12(kit.rogue.SignP12(), "p12");
    pki_->ImportCertificate(tsltest::ToDER(kit.ann.sign.get()));
    pki_->ImportCertificate(tsltest::ToDER(kit.ann.encrypt.get()));
    pki_->SetDefaultKey("Bay Lab");
    listener_ = std::make_unique<mllptest::TMLLPListener>("BAY", [this](const std::string& request) {
      return mllptest::TAnswer{MLLPFrame(Answer(request))};
    });
  }
  ~TSiteB() {
    listener_.reset();
    pki_ = nullptr;
  }

  int Port() const { return listener_->Port(); }
  std::vector<std::string> Requests() { return listener_->Requests(); }
  // What B read, and who signed it.
  std::vector<std::string> Received() {
    std::lock_guard<std::mutex> g(lock_);
    return received_;
  }
  std::vector<std::string> Signers() {
    std::lock_guard<std::mutex> g(lock_);
    return signers_;
  }
  std::vector<std::string> Errors() {
    std::lock_guard<std::mutex> g(lock_);
    return errors_;
  }
  // B's interface, for the tests' own reading and making of messages.
  template <class F>
  auto With(F f) {
    std::lock_guard<std::mutex> g(lock_);
    return f(*pki_);
  }

 private:
  std::string Answer(const std::string& request) {
    std::lock_guard<std::mutex> g(lock_);
    try {
      std::string signer, plain, wire;
      pki_->DecryptAndVerify(Base64DecodeStr(request), signer, true, 0, plain);
      received_.push_back(plain);
      signers_.push_back(signer);
      pki_->EncryptString("REPLY TO " + plain, "Ann Clinic", replySigner_, wire);
      return Base64EncodeStr(wire);
    } catch (const std::exception& e) {
      errors_.push_back(ExceptionMessage(e));
      return "refused";
    }
  }

  std::string replySigner_;
  std::mutex lock_;  // guards the interface and the lists
  Ref<TPKIInterface> pki_;
  std::vector<std::string> received_, signers_, errors_;
  std::unique_ptr<mllptest::TMLLPListener> listener_;
};

// Site A as the process-wide key store: a fresh one in the data directory
// with A's keys and B's certificates, A's signing key the default.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No server definition, connection or active server of an earlier test.
    TStringList sections;
    Settings()->ReadSections(sections);
    for (int32_t i = 0; i < sections.Count(); ++i)
      if (UpperCase(sections[i]).rfind("HL7", 0) == 0) Settings()->EraseSection(sections[i]);
    GetConnectionManager()->CloseAllConnections();
    RegisterRoots();
    ReleasePKI();
    Settings()->EraseSection("PKI");
    Settings()->WriteString("PKI", "TOOLKIT", PSICORE_MODULE);
    Settings()->WriteString("PKI", "IKEY MODULE", "");
    Settings()->WriteString("PKI", "AET MODULE", "");
    // The directory is asked only where a test starts one; else nothing listens here.
    Settings()->WriteString("PKI", "LDAPSERVER", "127.0.0.1");
    Settings()->WriteInteger("PKI", "LDAPPORT", tsltest::ClosedPort());
    for (const char* name : {"PKIKeyring.psi", "PKITokenMap.txt"}) std::remove((DataDir() + name).c_str());
    const TKit& kit = Kit();
    Ref<IPKI> pki = GetPKI();
    pki->ImportP12(kit.ann.SignP12(), "p12");
    pki->ImportP12(kit.ann.EncryptP12(), "p12");
    pki->ImportCertificate(tsltest::ToDER(kit.bay.sign.get()));
    pki->ImportCertificate(tsltest::ToDER(kit.bay.encrypt.get()));
    pki->SetDefaultKey("Ann Clinic");
    status_ = new TRecordingStatus;
    GetFramework()->GetStatusManager()->AddListener(Ref<IStatusListener>(status_.get()));
    fakes::ClearJournal();
    folder_ = TempDir();
  }
  void TearDown() override {
    GetConnectionManager()->CloseAllConnections();
    GetFramework()->GetStatusManager()->RemoveListener(Ref<IStatusListener>(status_.get()));
    status_ = nullptr;
    ReleasePKI();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  static Ref<IEncryptionEngine> Engine() { return GetEncryptionManager()->GetEngineByName("PKI"); }
  std::vector<std::string> Journal(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : fakes::Journal())
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }

  Ref<TRecordingStatus> status_;
  std::string folder_;
};

// The class name, message and sender of what f raised; class "none" when it returned.
struct TRaised {
  std::string className, message, raisedBy;
  bool operator==(const TRaised&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const TRaised& r) {
  return out << r.className << " \"" << r.message << "\" by " << r.raisedBy;
}
template <class F>
TRaised Raised(F f) {
  try {
    f();
  } catch (const EHL7Exception& e) {
    return {ExceptionClassName(e), e.Message(), e.RaisedBy()};
  } catch (const std::exception& e) {
    return {ExceptionClassName(e), ExceptionMessage(e), ""};
  }
  return {"none", "", ""};
}

}  // namespace enginetest
