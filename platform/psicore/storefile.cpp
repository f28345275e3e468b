/*
 * Turns a store held in memory into one text file and back. Serialise writes line entries and PEM
 * blocks and ends them with a SHA-256 checksum, which LoadStore verifies before it parses a single
 * entry. The checksum kept after a load or save is shared state: RefreshStore compares it with the
 * file's last line to see whether another writer has been there. No function here takes the lock
 * itself, so a caller that changes a store holds a TStoreLock, refreshes, changes and then saves.
 * Private keys are written and read back in encrypted form.
 */
#include "platform/psicore/storefile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/psicore/certinfo.h"

namespace psicore {

namespace {

constexpr char kMagic[] = "ZUDAZ-PSI-STORE 1";
// Applies to new pass phrases only: the count is stored in the VERIFIER line and read back, so
// changing it here leaves existing stores readable.
constexpr int32_t kIterations = 100000;
constexpr size_t kMaxFileSize = 256u << 20;
// After a certificate's location: a self-signed authority held for its key,
// no root until confirmed. Stores written before have no mark: all roots.
constexpr char kUnconfirmed[] = "UNCONFIRMED";

// Hex keeps a name with blanks or line breaks one word of the line format: "a b" becomes 612062.
// Taking each byte as unsigned keeps the digit index between 0 and 15 for bytes above 127.
std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Takes the lowercase digits Hex writes and no others: "4a" gives 4 * 16 + 10 = 74, "4A" is
// refused. An empty string is valid and gives an empty result.
bool Unhex(std::string_view hex, std::string& out) {
  if (hex.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    int v = 0;
    for (size_t k = 0; k < 2; ++k) {
      const char c = hex[i + k];
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + d;
    }
    out += static_cast<char>(v);
  }
  return true;
}

std::string Sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  return Hex(std::string_view(reinterpret_cast<char*>(digest), size));
}

std::string Derive(const std::string& passPhrase, const std::string& salt, int32_t iterations) {
  unsigned char out[32];
  if (PKCS5_PBKDF2_HMAC(passPhrase.data(), static_cast<int>(passPhrase.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), sizeof out, out) != 1)
    return {};
  return std::string(reinterpret_cast<char*>(out), sizeof out);
}

template <class Write>
std::string PemOf(Write write) {
  BIO* bio = BIO_new(BIO_s_mem());
  std::string text;
  if (write(bio) == 1) {
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    text.assign(data, static_cast<size_t>(length));
  }
  BIO_free(bio);
  return text;
}

// The file's text; checksum is set to its checksum.
std::string Serialise(const TStoreData& store, std::string& checksum) {
  std::string out = std::string(kMagic) + "\n";
  out += "VERIFIER PBKDF2-SHA256 " + std::to_string(store.iterations) + " " + Hex(store.salt) + " " +
         Hex(store.verifier) + "\n";
  for (const TModuleEntry& m : store.modules) out += "MODULE " + Hex(m.name) + " " + Hex(m.library) + "\n";
  for (const auto& c : store.certs)
    out += "CERTIFICATE " + Hex(c->location) + (c->rootConfirmed ? "" : " " + std::string(kUnconfirmed)) + "\n" +
           PemOf([&](BIO* b) { return PEM_write_bio_X509(b, c->cert.get()); });
  // The id is written as it is, not in hex, and LoadStore reads it as one word, so it must be
  // non-empty and hold no white space.
  for (const auto& [id, key] : store.keys) out += "KEY " + id + "\n" + key.encryptedPem;
  for (const auto& c : store.crls)
    out += "CRL\n" + PemOf([&](BIO* b) { return PEM_write_bio_X509_CRL(b, c->crl.get()); });
  checksum = Sha256Hex(out);
  out += "CHECKSUM " + checksum + "\n";
  return out;
}

// The PEM block that starts at line i; i moves past its END line.
bool TakeBlock(const std::vector<std::string_view>& lines, size_t& i, std::string& block) {
  if (i >= lines.size() || !lines[i].starts_with("-----BEGIN ")) return false;
  block.clear();
  for (; i < lines.size(); ++i) {
    block.append(lines[i]).append("\n");
    if (lines[i].starts_with("-----END ")) {
      ++i;
      return true;
    }
  }
  return false;
}

// The temporary file of a save is "<store file>.saving.XXXXXX".
constexpr char kSaving[] = ".saving.";

// Saves run under the store's lock, so a temporary file found while it is
// held was left by a writer killed in its save: removed.
void RemoveLeftTemporaries(const std::string& storeFile) {
  namespace fs = std::filesystem;
  const fs::path file(storeFile);
  const std::string prefix = file.filename().string() + kSaving;
  std::error_code ec;
  for (fs::directory_iterator it(file.has_parent_path() ? file.parent_path() : fs::path("."), ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // mkstemp puts six characters in place of the X's, so for "my.psi" only names of 14 + 6 = 20
    // characters that start with "my.psi.saving." go. A leftover that cannot be removed does not
    // stop the save.
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix) && it->is_regular_file(ec))
      fs::remove(it->path(), ec);
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

// Sets the salt, count and verifier alone. Keys in the store stay sealed under the old phrase, so
// a caller that changes the phrase has to seal them again.
void SetPassPhrase(TStoreData& store, const std::string& passPhrase) {
  unsigned char salt[16];
  RAND_bytes(salt, sizeof salt);
  store.salt.assign(reinterpret_cast<char*>(salt), sizeof salt);
  store.iterations = kIterations;
  store.verifier = Derive(passPhrase, store.salt, store.iterations);
}

bool PassPhraseMatches(const TStoreData& store, const std::string& passPhrase) {
  const std::string derived = Derive(passPhrase, store.salt, store.iterations);
  // The empty check keeps a failed derivation from matching an empty verifier. Equal sizes are
  // needed because CRYPTO_memcmp reads the same length from both, in a time that does not depend
  // on where they differ.
  return !derived.empty() && derived.size() == store.verifier.size() &&
         CRYPTO_memcmp(derived.data(), store.verifier.data(), derived.size()) == 0;
}

std::string SealKey(EVP_PKEY* key, const std::string& passPhrase) {
  return PemOf([&](BIO* b) {
    return PEM_write_bio_PKCS8PrivateKey(b, key, EVP_aes_256_cbc(), nullptr, 0, nullptr,
                                         const_cast<char*>(passPhrase.c_str()));
  });
}

TKeyPtr OpenKey(const std::string& pem, const std::string& passPhrase) {
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  TKeyPtr key(PEM_read_bio_PrivateKey(bio, nullptr, nullptr, const_cast<char*>(passPhrase.c_str())));
  BIO_free(bio);
  return key;
}

std::string ResolveStorePath(const std::string& fileName) {
  std::error_code ec;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(fileName, ec);
  // SaveStore renames over the store's name, and a rename onto a symbolic link replaces the link,
  // not the file behind it; a resolved name avoids that.
  return ec || resolved.empty() ? fileName : resolved.string();
}

bool LoadStore(const std::string& fileName, TStoreData& store, std::string& error) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    error = "The store file " + fileName + " cannot be opened: " + std::strerror(errno);
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  if (text.size() > kMaxFileSize) {
    error = "The store file " + fileName + " is too large";
    return false;
  }
  auto damaged = [&](const std::string& why) {
    error = "The store file " + fileName + " is damaged: " + why;
    return false;
  };
  if (!text.starts_with(std::string(kMagic) + "\n"))
    return damaged("it is not a store of this toolkit (older stores cannot be read)");
  const size_t checksumAt = text.rfind("CHECKSUM ");
  if (checksumAt == std::string::npos || (checksumAt > 0 && text[checksumAt - 1] != '\n'))
    return damaged("no checksum line");
  const std::string checksum = Sha256Hex(std::string_view(text).substr(0, checksumAt));
  if (text.compare(checksumAt, std::string::npos, "CHECKSUM " + checksum + "\n") != 0)
    return damaged("the checksum does not match (a truncated or changed file)");

  std::vector<std::string_view> lines;
  // The byte before checksumAt is a line break, as checked above, so find always meets one and end
  // is never npos. The lines are views into text, which has to outlive them.
  for (size_t pos = 0; pos < checksumAt;) {
    const size_t end = text.find('\n', pos);
    lines.push_back(std::string_view(text).substr(pos, end - pos));
    pos = end + 1;
  }
  TStoreData loaded;
  loaded.fileName = fileName;
  loaded.checksum = checksum;
  bool verifierSeen = false;
  std::string block;
  for (size_t i = 1; i < lines.size();) {
    const std::string_view line = lines[i++];
    std::istringstream words{std::string(line)};
    std::string keyword;
    words >> keyword;
    if (keyword == "VERIFIER") {
      std::string kind, salt, verifier;
      words >> kind >> loaded.iterations >> salt >> verifier;
      if (kind != "PBKDF2-SHA256" || loaded.iterations <= 0 || !Unhex(salt, loaded.salt) ||
          !Unhex(verifier, loaded.verifier))
        return damaged("a bad VERIFIER line");
      verifierSeen = true;
    } else if (keyword == "MODULE") {
      std::string name, library;
      TModuleEntry m;
      words >> name >> library;
      if (!Unhex(name, m.name) || !Unhex(library, m.library)) return damaged("a bad MODULE line");
      loaded.modules.push_back(std::move(m));
    } else if (keyword == "CERTIFICATE") {
      std::string locationHex, location, mark, more;
      // more catches a third word. "CERTIFICATE 612f62" loads location "a/b" with rootConfirmed
      // true; with UNCONFIRMED after it, false; with anything else after it, the file is refused.
      words >> locationHex >> mark >> more;
      if (!Unhex(locationHex, location) || !(mark.empty() || mark == kUnconfirmed) || !more.empty() ||
          !TakeBlock(lines, i, block))
        return damaged("a bad CERTIFICATE entry");
      TX509Ptr cert = ParseCertificate(block);
      auto entry = cert ? MakeCertEntry(std::move(cert), location) : nullptr;
      if (!entry) return damaged("a certificate that does not read");
      entry->rootConfirmed = mark.empty();
      loaded.certs.push_back(std::move(entry));
    } else if (keyword == "KEY") {
      std::string id;
      words >> id;
      if (id.empty() || !TakeBlock(lines, i, block)) return damaged("a bad KEY entry");
      TKeyEntry key;
      key.encryptedPem = block;
      loaded.keys.emplace_back(id, std::move(key));
    } else if (keyword == "CRL") {
      if (!TakeBlock(lines, i, block)) return damaged("a bad CRL entry");
      TCRLPtr crl = ParseCRL(block);
      auto entry = crl ? MakeCRLEntry(std::move(crl)) : nullptr;
      if (!entry) return damaged("a revocation list that does not read");
      loaded.crls.push_back(std::move(entry));
    } else {
      // Skipping an unknown entry would lose it at the next save, which writes only what was
      // loaded. A blank line ends up here too.
      return damaged("an unknown line");
    }
  }
  if (!verifierSeen) return damaged("no VERIFIER line");
  loaded.shownName = store.shownName.empty() ? fileName : store.shownName;
  // This replaces the whole store except its shown name, including what the file never holds;
  // RefreshStore therefore loads into an object of its own.
  store = std::move(loaded);
  return true;
}

bool SaveStore(TStoreData& store, std::string& error) {
  std::string checksum;
  const std::string text = Serialise(store, checksum);
  RemoveLeftTemporaries(store.fileName);
  std::string temp = store.fileName + kSaving + "XXXXXX";
  const int fd = ::mkstemp(temp.data());  // mode 0600
  if (fd < 0) {
    error = "The store file " + store.fileName + " cannot be written: " + std::strerror(errno);
    return false;
  }
  // The data is flushed before the rename; otherwise a crash could leave the store's name on a
  // file whose contents never reached the disk.
  const bool written = WriteAll(fd, text) && ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
  const int savedErrno = errno;
  ::close(fd);
  if (!written || ::rename(temp.c_str(), store.fileName.c_str()) != 0) {
    error = "The store file " + store.fileName + " cannot be written: " + std::strerror(written ? errno : savedErrno);
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself must reach the disk before the change counts as made.
  std::string folder = store.fileName.substr(0, store.fileName.rfind('/') + 1);
  // "/data/my.psi" gives "/data/". With no slash, rfind returns npos, npos + 1 wraps to 0, and the
  // empty name stands for the current folder.
  if (folder.empty()) folder = ".";
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  // Only a completed save moves the checksum on, so after a failure it still names the old file's
  // text.
  store.checksum = std::move(checksum);
  return true;
}

namespace {

// True when the file still ends in the checksum line of the store's text:
// nobody wrote it since (a change by anyone changes the checksum).
bool Unchanged(const TStoreData& store) {
  if (store.checksum.empty()) return false;
  const std::string line = "CHECKSUM " + store.checksum + "\n";
  std::ifstream in(store.fileName, std::ios::binary);
  // The line is 9 + 64 + 1 = 74 bytes, so the check costs one short read. A shorter or missing
  // file fails here and leads to a full load.
  if (!in.seekg(-static_cast<std::streamoff>(line.size()), std::ios::end)) return false;
  std::string tail(line.size(), '\0');
  return in.read(tail.data(), static_cast<std::streamsize>(tail.size())) && tail == line;
}

}  // namespace

bool RefreshStore(TStoreData& store, std::string& error) {
  if (Unchanged(store)) return true;
  TStoreData fresh;
  if (!LoadStore(store.fileName, fresh, error)) return false;
  if (fresh.checksum == store.checksum) return true;
  const bool connected = store.connected && PassPhraseMatches(fresh, store.passPhrase);
  for (auto& [id, key] : fresh.keys) {
    for (auto& [oldId, old] : store.keys)
      if (oldId == id && old.key && old.encryptedPem == key.encryptedPem) key.key = std::move(old.key);
    if (!key.key && connected) key.key = OpenKey(key.encryptedPem, store.passPhrase);
  }
  // Members are moved one by one to keep what the file does not hold. Anything newly added to the
  // file format needs a line here, or a refresh leaves the old value.
  store.iterations = fresh.iterations;
  store.salt = std::move(fresh.salt);
  store.verifier = std::move(fresh.verifier);
  store.certs = std::move(fresh.certs);
  store.crls = std::move(fresh.crls);
  store.keys = std::move(fresh.keys);
  store.modules = std::move(fresh.modules);
  store.checksum = std::move(fresh.checksum);
  if (!connected) {
    // The pass phrase was changed elsewhere: the new one is needed.
    store.connected = false;
    // Wiped first, because clear only resets the length and leaves the characters in memory.
    OPENSSL_cleanse(store.passPhrase.data(), store.passPhrase.size());
    store.passPhrase.clear();
  }
  return true;
}

TStoreLock::TStoreLock(const std::string& storeFile) {
  // A lock on the store file itself would stay with the old file after SaveStore's rename, so a
  // separate file that no save replaces carries it. Each lock object opens its own descriptor: a
  // second one for the same store in the same thread would wait for ever.
  const std::string name = storeFile + ".lock";
  fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  int result = fd_ < 0 ? -1 : 0;
  if (fd_ >= 0)
    do result = ::flock(fd_, LOCK_EX);
    while (result != 0 && errno == EINTR);
  if (result != 0) error_ = "The store file " + storeFile + " cannot be locked: " + std::strerror(errno);
}

TStoreLock::~TStoreLock() {
  // Closing the descriptor releases the lock. The lock file stays: if it were deleted, one process
  // could lock the old file while another locks a new one.
  if (fd_ >= 0) ::close(fd_);
}

bool TStoreLock::Held(std::string& error) const {
  if (error_.empty()) return true;
  error = error_;
  return false;
}

}  // namespace psicore
