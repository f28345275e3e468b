// The PKI toolkit's store file reader: any bytes open as a store or are
// refused with code 26, never crash; a store that opens lists certificates
// and revocation lists whose attributes read and which verify. The first
// byte 1 adds the right checksum line, so the reader behind it is reached.
#include <openssl/evp.h>
#include <stdlib.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/check.h"
#include "fuzz/tempfolder.h"
#include "platform/psicore/psicore.h"

namespace {

std::string gFile;
PsiHandle gSession = 0;

std::string Sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

void Walk(PsiHandle store, bool crls) {
  const PsiHandle search = crls ? PsiFindCRLs(store, 0) : PsiFindCertificates(store, 0);
  FUZZ_CHECK(PsiIsCallSuccessful(search), "search failed");
  const PsiHandle list = crls ? PsiGetCRLs(search) : PsiGetCertificates(search);
  const PsiHandle it = PsiGetIterator(list);
  while (PsiHasNext(it)) {
    const PsiHandle item = PsiNext(it);
    const PsiHandle attributes = PsiGetAttributes(item);
    FUZZ_CHECK(attributes != 0, "an item without attributes");
    PsiRelease(attributes);
    if (!crls) {
      const PsiHandle verification = PsiVerify(store, item);
      FUZZ_CHECK(PsiIsCallSuccessful(verification), "verification failed to run");
      PsiRelease(verification);
    }
    PsiRelease(item);
  }
  for (PsiHandle h : {it, list, search}) PsiRelease(h);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gFile = FuzzTempFolder("fuzz_psicore_") + "store.psi";
  const PsiHandle creation = PsiCreateSession();
  gSession = PsiGetSession(creation);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] == 1) bytes += "CHECKSUM " + Sha256Hex(bytes) + "\n";
  std::ofstream(gFile, std::ios::binary | std::ios::trunc) << bytes;
  const PsiHandle opening = PsiOpenStore(gSession, gFile.c_str());
  if (PsiIsCallSuccessful(opening)) {
    const PsiHandle store = PsiGetStore(opening);
    FUZZ_CHECK(PsiIsCallSuccessful(store), "an opened store without a store");
    Walk(store, false);
    Walk(store, true);
    PsiRelease(store);
  } else {
    FUZZ_CHECK(PsiGetMessageCode(opening) == 26, bytes);
  }
  PsiRelease(opening);
  return 0;
}
