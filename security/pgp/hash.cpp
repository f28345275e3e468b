/*
 * Hashes the buffer in one call with the digest OpenSSL knows by the given name.
 */
#include "security/pgp/hash.h"

#include <openssl/evp.h>

#include "framework/core/exceptions.h"

THash::THash(std::string_view data, const char* algorithm) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_MD* md = EVP_MD_fetch(nullptr, algorithm, nullptr);
  const bool made = md && EVP_Digest(data.data(), data.size(), digest, &length, md, nullptr) == 1;
  // Freeing null does nothing, so a failed fetch needs no branch.
  EVP_MD_free(md);
  if (!made) E_Factory()->RaiseError<EPGPException>(nullptr, std::string("The ") + algorithm + " digest failed");
  digest_.assign(reinterpret_cast<const char*>(digest), length);
}
