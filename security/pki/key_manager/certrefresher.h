#pragma once
// Fetches again, from the national directory, the certificates of every
// other party in the key store (signing certificates without a private
// key), reporting each outcome to the framework's status manager.
//
//   TCertificateRefresher refresher;
//   const int32_t updated = refresher.RefreshAll();  // "Updated Night Nurse PKI certificate", ...
#include <cstdint>
#include <string>

#include "platform/classes.h"
#include "security/pki/key_manager/pki.h"

class TCertificateRefresher : public TObject {
 public:
  TCertificateRefresher() = default;

  // Each signing certificate without its key, in list order: "Updated " +
  // name + " PKI certificate" when fetched, else "Failed LDAP Update for " +
  // name + " -> " + the error text. The number updated.
  int32_t RefreshAll();
  // TPKI::LoadCertificatesFromLDAP for name; an exception becomes error
  // (class name ":" message) and false. A refusal without one leaves error empty.
  bool RefreshOne(const std::string& name, std::string& error);

  TPKI& PKI() { return pki_; }

 private:
  TPKI pki_;
};
