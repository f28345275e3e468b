/*
 * Walks the signing certificates in the key store and has TPKI fetch new ones by common name,
 * posting one status line per name tried. RefreshOne turns a standard exception into text, so a
 * name that fails this way does not stop the loop over the rest.
 */
#include "security/pki/key_manager/certrefresher.h"

#include "framework/app/services.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"

namespace {

void PostStatus(const std::string& text, TObject* sender) {
  // Without a running framework or a status manager the text is dropped and the refresh goes on.
  if (!DefaultFrameworkRunning()) return;
  if (Ref<IStatusManager> status = GetFramework()->GetStatusManager()) status->SetSenderText(text, sender);
}

}  // namespace

bool TCertificateRefresher::RefreshOne(const std::string& name, std::string& error) {
  error.clear();
  try {
    return pki_.LoadCertificatesFromLDAP(name);
  } catch (const std::exception& e) {
    error = ExceptionClassName(e) + ":" + ExceptionMessage(e);
    return false;
  }
}

int32_t TCertificateRefresher::RefreshAll() {
  Ref<IPKICertificates> signing = pki_.GetCertificates(pkiSigningCertificates);
  int32_t updated = 0;
  for (int32_t i = 0; i < signing->Count(); ++i) {
    Ref<IPKICertificate> certificate = signing->GetCertificate(i);
    if (certificate->IsPrivateKeyAvailable()) continue;  // our own keys
    const std::string name = certificate->CommonName();
    std::string error;
    if (RefreshOne(name, error)) {
      PostStatus("Updated " + name + " PKI certificate", this);
      ++updated;
    } else {
      PostStatus("Failed LDAP Update for " + name + " -> " + error, this);
    }
  }
  return updated;
}
