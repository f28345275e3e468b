// The PKI toolkit's readers of imported bytes. The first byte picks the
// reader: 0 a certificate, 1 a revocation list, 2 a PKCS #12 file (password
// "fuzz"); DER or PEM. What reads shows its attributes and verifies against
// an empty store; an imported certificate is removed again.
#include <stdlib.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "fuzz/check.h"
#include "fuzz/tempfolder.h"
#include "platform/psicore/certinfo.h"
#include "platform/psicore/psicore.h"
#include "platform/psicore/verify.h"

namespace {

PsiHandle gStore = 0;

void RemoveAll() {
  const PsiHandle search = PsiFindCertificates(gStore, 0);
  const PsiHandle list = PsiGetCertificates(search);
  const PsiHandle it = PsiGetIterator(list);
  while (PsiHasNext(it)) {
    const PsiHandle cert = PsiNext(it);
    PsiRelease(PsiRemove(gStore, cert));
    PsiRelease(cert);
  }
  for (PsiHandle h : {it, list, search}) PsiRelease(h);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const PsiHandle creation = PsiCreateSession();
  const PsiHandle session = PsiGetSession(creation);
  const PsiHandle created = PsiCreateStore(session, (FuzzTempFolder("fuzz_psicore_") + "import.psi").c_str(), "fuzz store");
  gStore = PsiGetStore(created);
  if (!PsiIsCallSuccessful(gStore)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const psicore::TStoreData empty;
  switch (data[0] % 3) {
    case 0:
      if (psicore::TX509Ptr cert = psicore::ParseCertificate(bytes)) {
        auto entry = psicore::MakeCertEntry(std::move(cert), "STORE");
        FUZZ_CHECK(entry, "a certificate that reads has no entry");
        FUZZ_CHECK(!psicore::AttributeValue(entry->attributes, "Is CA Cert").empty(), "no CA flag");
        FUZZ_CHECK(!psicore::VerifyCertificate(empty, *entry, std::time(nullptr)).empty(), "no checks");
      }
      break;
    case 1:
      if (psicore::TCRLPtr crl = psicore::ParseCRL(bytes)) {
        auto entry = psicore::MakeCRLEntry(std::move(crl));
        FUZZ_CHECK(entry, "a revocation list that reads has no entry");
      }
      break;
    default: {
      const PsiHandle result =
          PsiImportP12(gStore, bytes.data(), static_cast<int32_t>(bytes.size()), "fuzz");
      if (PsiIsCallSuccessful(result)) RemoveAll();
      PsiRelease(result);
      break;
    }
  }
  return 0;
}
