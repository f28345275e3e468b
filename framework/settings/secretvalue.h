#pragma once
// Secrets kept in the settings store (passwords of listeners, servers and
// accounts): sealed with AES-256-GCM under a key of the data directory, and
// stored as marked base64 text. Every subsystem's stored secrets go through
// these two routines, and none is ever logged.
//
//   storage->WriteString("LLPLISTENER\\A", "PASSWORD", SecretValue::Seal(mainDir, password));
//   std::string password = SecretValue::Open(mainDir, storage->ReadString("LLPLISTENER\\A", "PASSWORD", ""));
//
// The key is the file "secret.key" of the data directory (32 random bytes,
// mode 0600), made on first use; a key file others may read is refused.
// Text without the mark (an ini file written by hand or imported) opens as
// it is, so such files keep working. The keys registered as secret are
// sealed when a classic ini file is imported into the store (OpenIni).
#include <string>

namespace SecretValue {

// "{zudaz-secret-1}" and the base64 of nonce, ciphertext and tag.
std::string Seal(const std::string& mainDir, const std::string& plain);
// The plain text; unmarked text unchanged. A marked text that does not open
// under the directory's key (changed, or sealed elsewhere) raises.
std::string Open(const std::string& mainDir, const std::string& stored);
// True when the text carries the mark.
bool IsSealed(const std::string& stored);

// Keys whose values are secrets in whichever storage they are kept; names
// compare without regard to case. A section ending in "\\" names every
// section under it ("LLPLISTENER\\" for "LLPLISTENER\\A"). Callable from
// any thread, once per key at registration.
void RegisterSecretKey(const std::string& section, const std::string& key);
bool IsSecretKey(const std::string& section, const std::string& key);

}  // namespace SecretValue
