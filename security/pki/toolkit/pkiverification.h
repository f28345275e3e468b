#pragma once
// The answer of a certificate verification: one check result per check the
// toolkit ran, in toolkit order, with the fixed descriptions of the ten
// check codes, whether every check passed and the revocation-list problems.
//
//   Ref<IPKICertificateVerification> v = pki->VerifyCertificate(certificate);
//   for (int32_t i = 0; i < v->Count(); ++i)
//     if (!v->GetPassed(i)) show(v->GetDescription(i), v->GetMessage(i));
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"
#include "security/pki/toolkit/pkicertificates.h"

// The check codes the toolkit reports.
enum TPKICheckCode : int32_t {
  pkiCheckNotBefore = 0,
  pkiCheckNotAfter = 1,
  pkiCheckCurrentCRL = 2,
  pkiCheckIssuer = 3,
  pkiCheckCRLSignature = 4,
  pkiCheckChain = 5,
  pkiCheckSignature = 6,
  pkiCheckCRLChain = 7,
  pkiCheckRevoked = 8,
  pkiCheckNotRevoked = 9,
};

class EPKIInvalidVerifyCheckCode : public EPKIException {
 public:
  using EPKIException::EPKIException;
};

// The description of a check code; another code raises
// EPKIInvalidVerifyCheckCode "Invalid Certificate Verification Check Code".
std::string VerifyCheckDescription(int32_t code);

struct IPKICertificateVerification : IInterface {
  static constexpr TGUID IID = MakeGUID("{6A0C1E2F-3B4D-4E5F-8A17-2C3D4E5F6A30}");
  using Parent = IInterface;
  // An index outside the checks raises EListError.
  virtual std::string GetValue(int32_t index) = 0;
  virtual int32_t GetCode(int32_t index) = 0;
  virtual std::string GetDescription(int32_t index) = 0;
  virtual std::string GetMessage(int32_t index) = 0;
  virtual std::string GetName(int32_t index) = 0;
  virtual bool GetPassed(int32_t index) = 0;
  // At least one check, and every one passed.
  virtual bool AllPassed() = 0;
  virtual int32_t Count() = 0;
  virtual Ref<IPKICertificate> GetCertificate() = 0;
  // The values of the failed checks 2 and 7, in check order.
  virtual std::string GetCRLProblem(int32_t index) = 0;
  virtual int32_t CRLProblemCount() = 0;
};

class TPKIVerifyCheckResult : public TObject {
 public:
  bool passed = false;
  std::string name;
  std::string message;
  std::string value;
  int32_t code = 0;
};

class TPKICertificateVerification : public Implements<TebInterfacedObject, IPKICertificateVerification> {
 public:
  std::string GetValue(int32_t index) override { return At(index).value; }
  int32_t GetCode(int32_t index) override { return At(index).code; }
  std::string GetDescription(int32_t index) override { return VerifyCheckDescription(At(index).code); }
  std::string GetMessage(int32_t index) override { return At(index).message; }
  std::string GetName(int32_t index) override { return At(index).name; }
  bool GetPassed(int32_t index) override { return At(index).passed; }
  bool AllPassed() override;
  int32_t Count() override { return static_cast<int32_t>(results_.size()); }
  Ref<IPKICertificate> GetCertificate() override { return certificate_; }
  std::string GetCRLProblem(int32_t index) override;
  int32_t CRLProblemCount() override;

  void AddResult(int32_t code, bool passed, const std::string& message, const std::string& value,
                 const std::string& name);
  void SetCertificate(const Ref<IPKICertificate>& certificate) { certificate_ = certificate; }

 private:
  const TPKIVerifyCheckResult& At(int32_t index) const;
  const std::vector<std::string>& CRLProblems();

  std::vector<std::unique_ptr<TPKIVerifyCheckResult>> results_;
  Ref<IPKICertificate> certificate_;
  std::optional<std::vector<std::string>> crlProblems_;
  std::optional<bool> allPassed_;
};

// What a certificate's trust may overlook, the key manager's verification
// options (PKI settings): bits of TPKITrustOption.
enum TPKITrustOption : uint8_t {
  pkiDisableChainChecking = 1,
  pkiAllowExpiredCertificates = 2,
  pkiAllowExpiredCRL = 4,
  pkiAllowNoCRL = 8,
};
// As the settings are without a "PKI" section: expired certificates allowed.
inline constexpr uint8_t kPKIDefaultTrustOptions = pkiAllowExpiredCertificates;

// Why a failed check may pass under options: "" when it may not, else the
// allowance ("allow expired certificates", "allow expired CRL", "allow no
// CRL"). A broken chain, a bad signature or a revoked certificate never
// passes. The toolkit tells a missing list from an expired one by the check's
// message ("No CRL ...").
std::string PKITrustAllowance(int32_t code, const std::string& message, uint8_t options);
