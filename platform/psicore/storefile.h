#pragma once
// The store file: reading it whole, writing it whole through a temporary
// file and a rename, and the pass phrase that seals its private keys.
#include <string>

#include "platform/psicore/objects.h"

namespace psicore {

// False with the reason when the file is missing, unreadable or damaged;
// store is then unchanged.
bool LoadStore(const std::string& fileName, TStoreData& store, std::string& error);
// Replaces the file with the store's contents, mode 0600; the old file
// stays whole when anything fails.
bool SaveStore(const TStoreData& store, std::string& error);

// A new salt and verifier for the pass phrase.
void SetPassPhrase(TStoreData& store, const std::string& passPhrase);
bool PassPhraseMatches(const TStoreData& store, const std::string& passPhrase);

// PKCS #8 PEM, AES-256-CBC under PBKDF2 of the pass phrase; empty on failure.
std::string SealKey(EVP_PKEY* key, const std::string& passPhrase);
TKeyPtr OpenKey(const std::string& pem, const std::string& passPhrase);

}  // namespace psicore
