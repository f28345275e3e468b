#pragma once
// Message digests over a byte buffer given to the constructor, with the
// digest read back as a string of its bytes.
//
//   TSHA1 sha("abc");
//   sha.DigestToString();   // the 20 bytes a9 99 3e ... d8 9d
#include <string>
#include <string_view>

class THash {
 public:
  virtual ~THash() = default;
  THash(const THash&) = default;
  THash& operator=(const THash&) = default;

  // The digest's bytes (20 for SHA-1).
  const std::string& DigestToString() const { return digest_; }

 protected:
  // algorithm is OpenSSL's digest name ("SHA1"); raises EPGPException when
  // the digest cannot be made.
  THash(std::string_view data, const char* algorithm);

 private:
  std::string digest_;
};

class TSHA1 : public THash {
 public:
  explicit TSHA1(std::string_view data) : THash(data, "SHA1") {}
};
