#pragma once
// The store file: reading it whole, writing it whole through a temporary
// file and a rename, the lock that makes each change a read-modify-write
// of the file as it is (two program instances may share it), and the pass
// phrase that seals its private keys.
#include <string>

#include "platform/psicore/objects.h"

namespace psicore {

// The file a store's name reaches: symbolic links followed, relative names
// made absolute; a name that reaches no file yet is resolved up to its
// folder. The name as given when it cannot be resolved.
std::string ResolveStorePath(const std::string& fileName);

// False with the reason when the file is missing, unreadable or damaged;
// store is then unchanged.
bool LoadStore(const std::string& fileName, TStoreData& store, std::string& error);
// Replaces the file with the store's contents, mode 0600; the old file
// stays whole when anything fails.
bool SaveStore(TStoreData& store, std::string& error);
// Reads the file again into store when another writer has changed it since
// store last read or wrote it. What is never written (registered tokens,
// the message options) stays; keys already open stay open, others open
// with the store's pass phrase, and a store whose pass phrase the file no
// longer takes is no longer connected. False with the reason, store
// unchanged, when the file does not read.
bool RefreshStore(TStoreData& store, std::string& error);

// An exclusive lock on "<store file>.lock" for one change: another process
// waits for it. The system lets go when the holder dies, so a killed
// instance never blocks the store.
class TStoreLock {
 public:
  explicit TStoreLock(const std::string& storeFile);
  ~TStoreLock();
  TStoreLock(const TStoreLock&) = delete;
  TStoreLock& operator=(const TStoreLock&) = delete;
  // False with the reason when the lock file cannot be made or locked.
  bool Held(std::string& error) const;

 private:
  int fd_ = -1;
  std::string error_;
};

// A new salt and verifier for the pass phrase.
void SetPassPhrase(TStoreData& store, const std::string& passPhrase);
bool PassPhraseMatches(const TStoreData& store, const std::string& passPhrase);

// PKCS #8 PEM, AES-256-CBC under PBKDF2 of the pass phrase; empty on failure.
std::string SealKey(EVP_PKEY* key, const std::string& passPhrase);
TKeyPtr OpenKey(const std::string& pem, const std::string& passPhrase);

}  // namespace psicore
