/*
 * Seals settings values with AES-256-GCM and opens them again under one key file per data
 * directory. Both directions get the key through Key, which reads the file or makes it when it
 * does not exist; the key is not cached, so sealing or opening marked text reads the disk. Sealed
 * text is the mark followed by the base64 of nonce, ciphertext and tag, and Open splits it by
 * those fixed sizes. Separately, a process-wide list under its own mutex records which section and
 * key names hold secrets.
 */
#include "framework/settings/secretvalue.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "framework/core/base64.h"
#include "platform/sysutils.h"

namespace SecretValue {

namespace {

constexpr std::string_view kMark = "{zudaz-secret-1}";
constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;

[[noreturn]] void Fail(const std::string& what) { throw Exception("Stored secret: " + what); }

std::string KeyPath(const std::string& mainDir) { return IncludeTrailingPathDelimiter(mainDir) + "secret.key"; }

// The key of an existing file, refused when it is not a private 32-byte file.
bool ReadKey(const std::string& path, std::string& key) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    // Only a missing file lets Key go on to make one. Any other failure raises, a symbolic link at
    // the path included (O_NOFOLLOW).
    if (errno == ENOENT) return false;
    Fail("cannot open the key file " + path + ": " + std::strerror(errno));
  }
  struct stat st {};
  // One byte more than a key, so that a longer file reads as 33 bytes and is refused instead of
  // being cut to 32.
  std::string bytes(kKeySize + 1, '\0');
  ssize_t n = -1;
  // The checks use the open descriptor, so they hold for the very file that is read. n stays -1
  // when one fails: mode 0640 & 077 gives 040, which is refused.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) == 0) n = ::read(fd, bytes.data(), bytes.size());
  ::close(fd);
  if (n != static_cast<ssize_t>(kKeySize)) Fail("the key file " + path + " is not a private file of 32 bytes");
  key = bytes.substr(0, kKeySize);
  return true;
}

// Made beside the key file and linked into place, so two makers at once
// (threads or processes) end with one key. The part file's name is new for
// each attempt: a maker never meets another's part file, nor one a killed
// run left behind.
std::string MakeKey(const std::string& path) {
  std::string key(kKeySize, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(key.size())) != 1)
    Fail("no random bytes for a key");
  std::string part = path + ".part-XXXXXX";
  const int fd = ::mkostemp(part.data(), O_CLOEXEC);  // made 0600
  if (fd < 0) Fail("cannot make the key file " + path + ": " + std::strerror(errno));
  const bool written = ::fchmod(fd, 0600) == 0 &&
                       ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
  ::close(fd);
  // link fails with EEXIST when the key file is already there, where a rename would replace a key
  // that may already have sealed something. The name appears only after the bytes are written and
  // synced.
  const bool linked = written && ::link(part.c_str(), path.c_str()) == 0;
  // Kept before unlink, which may change errno. It means something only when written is true,
  // hence the test of both below.
  const int linkError = errno;
  ::unlink(part.c_str());
  if (linked) return key;
  // The loser of a race drops its own key and takes the winner's, through the same checks as any
  // existing file.
  if (written && linkError == EEXIST && ReadKey(path, key)) return key;
  Fail("cannot make the key file " + path);
}

std::string Key(const std::string& mainDir) {
  const std::string path = KeyPath(mainDir);
  std::string key;
  if (ReadKey(path, key)) return key;
  return MakeKey(path);
}

struct TCipherFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using TCipher = std::unique_ptr<EVP_CIPHER_CTX, TCipherFree>;

const unsigned char* Bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* Bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

}  // namespace

// substr cuts at the end of a shorter text, so that simply compares unequal.
bool IsSealed(const std::string& stored) { return std::string_view(stored).substr(0, kMark.size()) == kMark; }

std::string Seal(const std::string& mainDir, const std::string& plain) {
  const std::string key = Key(mainDir);
  std::string nonce(kNonceSize, '\0');
  // New for each call, because GCM gives up its protection when a nonce repeats under one key. The
  // same text therefore seals differently each time.
  if (RAND_bytes(Bytes(nonce), static_cast<int>(nonce.size())) != 1) Fail("no random bytes for a nonce");
  TCipher ctx(EVP_CIPHER_CTX_new());
  // GCM ciphertext is as long as its input: 8 bytes of text give 8 + 16 = 24 here, and 36 with the
  // nonce in front.
  std::string out(plain.size() + kTagSize, '\0');
  int len = 0, tail = 0;
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, Bytes(key), Bytes(nonce)) != 1 ||
      EVP_EncryptUpdate(ctx.get(), Bytes(out), &len, Bytes(plain), static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), Bytes(out) + len, &tail) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), Bytes(out) + len + tail) != 1)
    Fail("cannot be sealed");
  out.resize(static_cast<size_t>(len + tail) + kTagSize);
  return std::string(kMark) + Base64Encode(nonce + out);
}

std::string Open(const std::string& mainDir, const std::string& stored) {
  if (!IsSealed(stored)) return stored;
  std::string raw;
  try {
    raw = Base64DecodeStrict(std::string_view(stored).substr(kMark.size()));
  } catch (const std::exception&) {
    Fail("the sealed text is not base64");
  }
  // An empty text sealed gives exactly 12 + 16 = 28 bytes and passes; anything less would break
  // the cuts below.
  if (raw.size() < kNonceSize + kTagSize) Fail("the sealed text is too short");
  const std::string key = Key(mainDir);
  const std::string nonce = raw.substr(0, kNonceSize);
  std::string tag = raw.substr(raw.size() - kTagSize);
  const std::string sealed = raw.substr(kNonceSize, raw.size() - kNonceSize - kTagSize);
  std::string plain(sealed.size(), '\0');
  TCipher ctx(EVP_CIPHER_CTX_new());
  int len = 0, tail = 0;
  // The tag has to be set before the final call, which compares it. Until that succeeds the
  // decrypted bytes are unproven, so they are never returned on failure.
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, Bytes(key), Bytes(nonce)) != 1 ||
      EVP_DecryptUpdate(ctx.get(), Bytes(plain), &len, Bytes(sealed), static_cast<int>(sealed.size())) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), Bytes(tag)) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), Bytes(plain) + len, &tail) != 1)
    Fail("does not open under this data directory's key");
  plain.resize(static_cast<size_t>(len + tail));
  return plain;
}

namespace {
struct TSecretKeys {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> keys;  // guarded by mutex
};
TSecretKeys& SecretKeys() {
  static TSecretKeys* const keys = new TSecretKeys;  // asked for while the process ends
  return *keys;
}
}  // namespace

void RegisterSecretKey(const std::string& section, const std::string& key) {
  TSecretKeys& k = SecretKeys();
  std::lock_guard<std::mutex> hold(k.mutex);
  for (const auto& [s, n] : k.keys)
    if (SameText(s, section) && SameText(n, key)) return;
  k.keys.emplace_back(section, key);
}

bool IsSecretKey(const std::string& section, const std::string& key) {
  TSecretKeys& k = SecretKeys();
  std::lock_guard<std::mutex> hold(k.mutex);
  for (const auto& [s, n] : k.keys) {
    if (!SameText(n, key)) continue;
    const bool under = !s.empty() && s.back() == '\\';
    if (under ? section.size() > s.size() && SameText(section.substr(0, s.size()), s) : SameText(section, s))
      return true;
  }
  return false;
}

}  // namespace SecretValue
