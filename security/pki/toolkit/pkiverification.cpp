#include "security/pki/toolkit/pkiverification.h"

#include "platform/sysutils.h"

namespace {

constexpr const char* kDescriptions[] = {
    "'Not Before' the Certificate's Start Date.",
    "'Not After' the Certificate's End Date.",
    "Is the Current CRL loaded within the Store",
    "The Check ensures that there is an Issuer for the Certificate or CRL. Similar to the Chain Check.",
    "The Check ensures the CRL Signature is Correct.",
    "The Check verifies the Certificate Chain is complete.",
    "This Check ensures the Certificate Signature is Correct.",
    "This check ensures that the CRL's certificate chain is correct.",
    "This check indicates that the Certificate was a member of the CRL.",
    "This indicates the Certificate is not in the CRL check.",
};

}  // namespace

std::string VerifyCheckDescription(int32_t code) {
  if (code < 0 || code >= static_cast<int32_t>(std::size(kDescriptions)))
    throw EPKIInvalidVerifyCheckCode("Invalid Certificate Verification Check Code");
  return kDescriptions[code];
}

const TPKIVerifyCheckResult& TPKICertificateVerification::At(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(results_.size()))
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *results_[static_cast<size_t>(index)];
}

void TPKICertificateVerification::AddResult(int32_t code, bool passed, const std::string& message,
                                            const std::string& value, const std::string& name) {
  auto result = std::make_unique<TPKIVerifyCheckResult>();
  result->code = code;
  result->passed = passed;
  result->message = message;
  result->value = value;
  result->name = name;
  results_.push_back(std::move(result));
}

bool TPKICertificateVerification::AllPassed() {
  if (!allPassed_) {
    bool all = !results_.empty();
    for (const auto& r : results_) all = all && r->passed;
    allPassed_ = all;
  }
  return *allPassed_;
}

const std::vector<std::string>& TPKICertificateVerification::CRLProblems() {
  if (!crlProblems_) {
    crlProblems_.emplace();
    for (const auto& r : results_)
      if (!r->passed && (r->code == pkiCheckCurrentCRL || r->code == pkiCheckCRLChain)) crlProblems_->push_back(r->value);
  }
  return *crlProblems_;
}

std::string TPKICertificateVerification::GetCRLProblem(int32_t index) {
  const auto& problems = CRLProblems();
  if (index < 0 || index >= static_cast<int32_t>(problems.size()))
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return problems[static_cast<size_t>(index)];
}

int32_t TPKICertificateVerification::CRLProblemCount() { return static_cast<int32_t>(CRLProblems().size()); }

std::string PKITrustAllowance(int32_t code, const std::string& message, uint8_t options) {
  if (code == pkiCheckNotAfter) return options & pkiAllowExpiredCertificates ? "allow expired certificates" : "";
  if (code != pkiCheckCurrentCRL) return "";
  if (message.starts_with("No CRL")) return options & pkiAllowNoCRL ? "allow no CRL" : "";
  return options & pkiAllowExpiredCRL ? "allow expired CRL" : "";
}
