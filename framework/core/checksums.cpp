/*
 * Holds small text helpers: a table-driven 16-bit CRC, base64 wrappers, an MD5 digest in
 * hexadecimal and e-mail address checks. The CRC table is computed at compile time, while the
 * character sets, the pattern and the MD5 handle are set up on first use and kept for later calls.
 * DefaultEmailAddress joins two filtered registrar identifiers into an address, tests it with
 * IsValidEmailAddress and falls back to UnknownSenderAddress.
 */
#include "framework/core/checksums.h"

#include <openssl/evp.h>

#include <array>
#include <regex>

#include "framework/core/base64.h"
#include "framework/core/hl7registrar.h"
#include "framework/core/strutils.h"
#include "platform/sysutils.h"

namespace {

constexpr std::array<uint16_t, 256> MakeCrcTable() {
  std::array<uint16_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t crc = i << 8;
    // Bits shifted past bit 15 stay in the 32-bit work value but do not affect the 0x8000 test,
    // and the cast to 16 bits drops them. Entry 1 starts at 0x0100, reaches 0x8000 after seven
    // steps, and the eighth leaves 0x1021.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
    table[i] = static_cast<uint16_t>(crc);
  }
  return table;
}
constexpr std::array<uint16_t, 256> kCrcTable = MakeCrcTable();
static_assert(kCrcTable[1] == 0x1021 && kCrcTable[255] == 0x1EF0);

const TCharSet& AddressChars() {
  static const TCharSet set =
      CharSetOf("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789&-.@_~");
  return set;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The namespace identifier of a designator, kept to what an address may hold.
std::string AddressPart(const std::string& nameSpaceID) {
  static const TCharSet kept = CharSetOf("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._");
  return KeepCharsInSet(nameSpaceID, kept);
}

// MD5 fetched from the providers once: with EVP_md5() every digest looks the
// algorithm up again, which costs more than hashing a short text. Never
// freed: digests may be taken while the process ends. nullptr when no
// provider offers it (EVP_md5() then reports the failure).
const EVP_MD* Md5() {
  static const EVP_MD* const md = EVP_MD_fetch(nullptr, "MD5", nullptr);
  return md;
}

}  // namespace

std::string UnknownSenderAddress() { return std::string("unknown@") + kDefaultEmailDomain; }

uint16_t CRC16Str(std::string_view text, uint16_t start) {
  uint16_t crc = start;
  // From start 0, the byte 0x01 gives kCrcTable[1] = 0x1021; a second 0x01 picks index 0x20 and
  // gives 0x2462 ^ 0x10 = 0x2472. Empty text returns start, so a long text can be summed in parts
  // by passing each result on.
  for (const char c : text) {
    crc = static_cast<uint16_t>(kCrcTable[(crc ^ static_cast<unsigned char>(c)) & 0xFF] ^ (crc >> 8));
  }
  return crc;
}

std::string Base64EncodeStr(std::string_view text) { return Base64Encode(text); }

std::string Base64EncodeStream(TStream& stream) { return Base64Encode(StreamToString(stream)); }

std::string Base64DecodeStr(std::string_view text) { return Base64DecodeSkipping(text); }

std::string MD5HexLower(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, Md5() ? Md5() : EVP_md5(), nullptr) != 1) {
    throw Exception("MD5 digest failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

bool CheckEmailAddress(const std::string& text) {
  const size_t at = text.find('@');
  // Empty text has no @ and returns here, so back() and front() below are never called on an empty
  // string.
  if (at == std::string::npos || at == 0) return false;
  for (const char c : text) {
    if (!CharInSet(c, AddressChars())) return false;
  }
  for (const char* bad : {"..", "@.", ".@"}) {
    if (text.find(bad) != std::string::npos) return false;
  }
  const char last = text.back();
  if (last == '.' || IsDigit(last) || text.front() == '-' || text.front() == '.') return false;
  const std::string domain = text.substr(at + 1, 255);
  const size_t dot = domain.find('.');
  // The domain b.c has three characters and fails; b.co has four, with its dot at index 1, and
  // passes.
  return domain.size() > 3 && dot != std::string::npos && dot >= 1;
}

bool IsValidEmailAddress(const std::string& text) {
  static const std::regex pattern(R"([_a-zA-Z0-9\d\-\.]+@([_a-zA-Z\d\-]+(\.[_a-zA-Z\d\-]+)+))");
  return std::regex_match(text, pattern);
}

std::string DefaultEmailAddress() {
  const Ref<IFrameworkHL7Registrar> registrar = GetFrameworkHL7Registrar();
  if (!registrar) return UnknownSenderAddress();
  // An @ inside an identifier is filtered out, so only the one added here remains; an identifier
  // left empty makes the pattern fail and gives the fallback address.
  const std::string address = AddressPart(registrar->GetSiteNameSpaceID()) + "@" + AddressPart(registrar->GetApplicationNameSpaceID()) +
                              "." + kDefaultEmailDomain;
  return IsValidEmailAddress(address) ? address : UnknownSenderAddress();
}
