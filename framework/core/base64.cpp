#include "framework/core/base64.h"

#include <array>
#include <cstdint>

#include "platform/sysutils.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<uint8_t, 256> MakeValues() {
  std::array<uint8_t, 256> v{};
  for (int i = 0; i < 64; ++i) v[static_cast<unsigned char>(kAlphabet[i])] = static_cast<uint8_t>(i);
  return v;
}
constexpr std::array<uint8_t, 256> kValues = MakeValues();

constexpr std::array<bool, 256> MakeInAlphabet() {
  std::array<bool, 256> in{};
  for (int i = 0; i < 64; ++i) in[static_cast<unsigned char>(kAlphabet[i])] = true;
  return in;
}
constexpr std::array<bool, 256> kInAlphabet = MakeInAlphabet();

uint32_t Group(std::string_view text, size_t i) {
  uint32_t v = 0;
  for (size_t k = 0; k < 4; ++k) v = (v << 6) | kValues[static_cast<unsigned char>(text[i + k])];
  return v;
}

// The bytes the text stands for: three per group, less one per "=" at its end.
size_t DecodedLength(std::string_view text) {
  const size_t n = text.size();
  if (n % 4 != 0) throw Exception("bad base64 length");
  size_t length = n / 4 * 3;
  if (n > 0 && text[n - 1] == '=') --length;
  if (n > 1 && text[n - 2] == '=') --length;
  return length;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  const size_t n = bytes.size();
  for (; i + 3 <= n; i += 3) {
    uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (size_t rest = n - i; rest > 0) {
    uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string Base64DecodeStrict(std::string_view text) {
  const size_t expected = DecodedLength(text);
  std::string out;
  out.reserve(expected);
  // A group with padding ends the data; padding earlier than the last group
  // therefore shows up as a length mismatch.
  for (size_t i = 0; i < text.size(); i += 4) {
    const uint32_t v = Group(text, i);
    out += static_cast<char>((v >> 16) & 0xFF);
    if (text[i + 2] == '=') break;
    out += static_cast<char>((v >> 8) & 0xFF);
    if (text[i + 3] == '=') break;
    out += static_cast<char>(v & 0xFF);
  }
  if (out.size() != expected) throw Exception("base64 decode length mismatch");
  return out;
}

std::string Base64DecodeLenient(std::string_view text) {
  const size_t length = DecodedLength(text);
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const uint32_t v = Group(text, i);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
  }
  out.resize(length);
  return out;
}

std::string Base64DecodeSkipping(std::string_view text) {
  std::string out;
  out.reserve((text.size() + 3) / 4 * 3);
  uint32_t bits = 0;
  size_t pending = 0;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (!kInAlphabet[u]) continue;
    bits = (bits << 6) | kValues[u];
    if (++pending == 4) {
      out += static_cast<char>(bits >> 16);
      out += static_cast<char>(bits >> 8);
      out += static_cast<char>(bits);
      bits = 0;
      pending = 0;
    }
  }
  // 12 bits pending hold one byte, 18 bits two.
  if (pending == 2) {
    out += static_cast<char>(bits >> 4);
  } else if (pending == 3) {
    out += static_cast<char>(bits >> 10);
    out += static_cast<char>(bits >> 2);
  }
  return out;
}
