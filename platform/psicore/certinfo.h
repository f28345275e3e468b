#pragma once
// Certificates and revocation lists read from bytes, and the attributes the
// module shows for them (README.md lists names and forms).
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "platform/psicore/objects.h"

namespace psicore {

// DER, or PEM when the bytes hold a "-----BEGIN" line; null when neither
// reads or bytes follow the DER.
TX509Ptr ParseCertificate(std::string_view bytes);
TCRLPtr ParseCRL(std::string_view bytes);

std::shared_ptr<TCertEntry> MakeCertEntry(TX509Ptr cert, std::string location);
std::shared_ptr<TCRLEntry> MakeCRLEntry(TCRLPtr crl);

// "C=AU, O=Harbour Clinic, CN=Night Nurse:907": forward, whole, the
// specials inside values escaped ("O=Bay Lab\, CN=Dr Lo" is one entry).
std::string NameText(const X509_NAME* name);
// The value of the first CN of a name; empty when it has none.
std::string CommonNameOf(const X509_NAME* name);
// "Jul 10 23:59:59 2026 GMT", 24 characters; empty for no time.
std::string TimeText(const ASN1_TIME* time);
// SHA-1 of the DER of a public key.
std::string KeyIdOf(EVP_PKEY* key);

// The value of a named attribute; empty when absent.
const std::string& AttributeValue(const TAttributes& attributes, std::string_view name);

}  // namespace psicore
