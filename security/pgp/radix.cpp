/*
 * Writes binary data as framed Base64 text and reads it back, with a 24-bit CRC tying the two
 * together. Encoding takes the CRC over the raw bytes, not over their Base64 form. Decoding walks
 * the lines once through TLineReader, in the order BEGIN, header, body, CRC, END, and then decodes
 * the collected body and compares its CRC. Both directions build their result in a local string
 * and move it to the caller's at the very end, so a raised error leaves that string as it was.
 */
#include "security/pgp/radix.h"

#include <array>

#include "framework/core/base64.h"
#include "framework/core/exceptions.h"

namespace {

constexpr std::string_view kBegin = "-----BEGIN ";
constexpr std::string_view kEnd = "-----END ";
constexpr std::string_view kDashes = "-----";
constexpr std::string_view kCrLf = "\r\n";
constexpr size_t kLineLength = 64;
constexpr uint32_t kCrcInit = 0xB704CE;
// The polynomial without its x^24 term, moved to the top of 32 bits so that
// the table steps below work on whole bytes.
constexpr uint32_t kCrcPoly32 = 0x864CFBu << 8;

using CrcTables = std::array<std::array<uint32_t, 256>, 4>;

// Slicing by four: table k gives the effect of a byte followed by k zero bytes.
constexpr CrcTables MakeCrcTables() {
  CrcTables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    // The byte sits in the top 8 bits and is shifted out bit by bit. For i = 1 the set bit reaches
    // the top after seven shifts and the eighth brings in the polynomial, so t[0][1] is
    // 0x864CFB00. The low byte of an entry stays zero.
    uint32_t crc = i << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ kCrcPoly32 : crc << 1;
    t[0][i] = crc;
  }
  // Each table is the one before it moved on by one more zero byte, so table k - 1 must be
  // complete before table k.
  for (size_t k = 1; k < 4; ++k)
    for (size_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
  return t;
}
constexpr CrcTables kCrcTables = MakeCrcTables();

// Indexed by unsigned char, so bytes above 127 land inside the table. "=" counts as a body
// character here; whether it stands in a proper place is left to Base64DecodeStrict.
constexpr std::array<bool, 256> MakeBodyChars() {
  std::array<bool, 256> ok{};
  for (char c : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="))
    ok[static_cast<unsigned char>(c)] = true;
  return ok;
}
constexpr std::array<bool, 256> kBodyChars = MakeBodyChars();

// RaiseError has to throw here: returning from a [[noreturn]] function is undefined, and the
// callers go on as if the fault were excluded.
[[noreturn]] void Fail(const std::string& fault) {
  E_Factory()->RaiseError<EPGPException>(nullptr, "Damaged radix armour: " + fault);
}

// The lines of a text, each without its line end and trailing blanks.
class TLineReader {
 public:
  explicit TLineReader(std::string_view text) : text_(text) {}
  bool Next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, end - pos_);
    // Steps past the line feed. Text ending in one yields no extra empty line, and after a last
    // line without one pos_ is size + 1, which the >= test above covers.
    pos_ = end + 1;
    ++number_;
    // A line of blanks alone comes out empty, so it too ends the header.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.remove_suffix(1);
    return true;
  }
  size_t Number() const { return number_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  size_t number_ = 0;
};

// FrameLabel relies on the length tested here, as its subtraction would wrap on a shorter line.
bool IsFrame(std::string_view line, std::string_view start) {
  return line.size() >= start.size() + kDashes.size() && line.starts_with(start) && line.ends_with(kDashes);
}

std::string_view FrameLabel(std::string_view line, std::string_view start) {
  return line.substr(start.size(), line.size() - start.size() - kDashes.size());
}

// Three bytes make exactly four characters without padding: 0xB704CE becomes "twTO".
std::string CrcText(uint32_t crc) {
  const char bytes[3] = {static_cast<char>(crc >> 16), static_cast<char>(crc >> 8), static_cast<char>(crc)};
  return Base64Encode(std::string_view(bytes, 3));
}

}  // namespace

uint32_t RadixCRC24(std::string_view bytes) {
  uint32_t crc = kCrcInit << 8;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
  for (; n >= 4; n -= 4, p += 4) {
    crc ^= (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
    // The first of the four bytes still has three bytes to pass after it, hence table 3; the last
    // has none, hence table 0.
    crc = kCrcTables[3][crc >> 24] ^ kCrcTables[2][(crc >> 16) & 0xFF] ^ kCrcTables[1][(crc >> 8) & 0xFF] ^
          kCrcTables[0][crc & 0xFF];
  }
  for (; n > 0; --n, ++p) crc = (crc << 8) ^ kCrcTables[0][(crc >> 24) ^ *p];
  return crc >> 8;
}

void RadixEncode(std::string_view data, std::string_view header, std::string& text) {
  if (header.find_first_of("\r\n") != std::string_view::npos)
    E_Factory()->RaiseError<EPGPException>(nullptr, "A radix armour header line cannot hold a line break");
  const std::string body = Base64Encode(data);
  std::string out;
  // 128 covers the frame lines, the CRC line and the line ends outside full body lines, 89 bytes
  // together.
  out.reserve(body.size() + body.size() / kLineLength * 2 + header.size() + 128);
  out.append(kBegin).append(kRadixLabel).append(kDashes).append(kCrLf);
  if (!header.empty()) out.append(header).append(kCrLf);
  out.append(kCrLf);
  for (size_t i = 0; i < body.size(); i += kLineLength)
    out.append(std::string_view(body).substr(i, kLineLength)).append(kCrLf);
  out.append("=").append(CrcText(RadixCRC24(data))).append(kCrLf);
  out.append(kEnd).append(kRadixLabel).append(kDashes).append(kCrLf);
  text = std::move(out);
}

void RadixDecode(std::string_view text, std::string& data) {
  TLineReader lines(text);
  std::string_view line;
  bool begun = false;
  while (!begun && lines.Next(line)) begun = IsFrame(line, kBegin);
  if (!begun) Fail("no BEGIN line");
  // The first BEGIN line decides: one with another label raises instead of being skipped in search
  // of a later one.
  if (FrameLabel(line, kBegin) != kRadixLabel)
    Fail("the label is \"" + std::string(FrameLabel(line, kBegin)) + "\", not \"" + kRadixLabel + "\"");

  bool headerEnded = false;
  while (!headerEnded && lines.Next(line)) {
    // Without the empty line, body and CRC would pass as header lines, so reaching END here
    // reveals the missing separator.
    if (IsFrame(line, kEnd)) Fail("the END line comes before the empty line that ends the header");
    headerEnded = line.empty();
  }
  if (!headerEnded) Fail("no empty line ends the header");

  std::string body;
  body.reserve(text.size());
  bool crcSeen = false;
  std::string_view crcLine;
  while (!crcSeen && lines.Next(line)) {
    if (IsFrame(line, kEnd)) Fail("no CRC line");
    // A Base64 group never starts with "=", so such a line is the CRC.
    if (line.starts_with('=')) {
      crcSeen = true;
      crcLine = line;
      break;
    }
    // Checked line by line so that the fault can name the line. Misplaced padding such as
    // "UE==UElU" passes here and fails in the strict decoding below.
    for (char c : line)
      if (!kBodyChars[static_cast<unsigned char>(c)])
        Fail("a bad Base64 character in line " + std::to_string(lines.Number()));
    body.append(line);
  }
  if (!crcSeen) Fail("no CRC line");

  bool ended = false;
  while (!ended && lines.Next(line)) {
    if (line.empty()) continue;
    if (!IsFrame(line, kEnd)) Fail("text between the CRC line and the END line");
    if (FrameLabel(line, kEnd) != kRadixLabel)
      Fail("the END line's label is \"" + std::string(FrameLabel(line, kEnd)) + "\"");
    ended = true;
  }
  if (!ended) Fail("no END line");

  // The line starts with "=", so the subtraction cannot wrap. Four digits without padding make the
  // three bytes indexed below: "FcgG" gives 0x15C806.
  if (crcLine.size() != 5) Fail("the CRC line has " + std::to_string(crcLine.size() - 1) + " characters, not 4");
  const std::string_view crcDigits = crcLine.substr(1);
  for (char c : crcDigits)
    if (c == '=' || !kBodyChars[static_cast<unsigned char>(c)]) Fail("a bad Base64 character in the CRC line");
  std::string decoded;
  try {
    decoded = Base64DecodeStrict(body);
  } catch (const Exception& e) {
    Fail("the body is not whole Base64 (" + e.Message() + ")");
  }
  const std::string crcBytes = Base64DecodeStrict(crcDigits);
  const uint32_t expected = (uint32_t{static_cast<unsigned char>(crcBytes[0])} << 16) |
                            (uint32_t{static_cast<unsigned char>(crcBytes[1])} << 8) |
                            static_cast<unsigned char>(crcBytes[2]);
  if (RadixCRC24(decoded) != expected) Fail("the CRC does not match the data");
  data = std::move(decoded);
}
