/*
 * Converts text between the forms an XML document needs: escaped markup, ISO 8859-1, UTF-8, UTF-16
 * and private-use characters that carry control codes. The functions share no state; each scans
 * its input from front to back and returns a new string. The directions differ in strictness:
 * Utf8ToWide raises on malformed input, while Utf8ToLatin1 and XMLDecode replace or drop what they
 * cannot represent. Control codes have to be encoded before XMLEncode runs, since that would turn
 * most of them into character references.
 */
#include "framework/xml/xmlcodec.h"

#include <array>
#include <cstdint>

#include "framework/core/base64.h"
#include "platform/sysutils.h"

namespace {

// Paired by index with kNamedChars. XMLDecode also tests the first letter of a name, so a new
// entity needs its letter there too.
constexpr std::string_view kNamedEntities[] = {"&amp;", "&apos;", "&lt;", "&gt;", "&quot;"};
constexpr char kNamedChars[] = {'&', '\'', '<', '>', '"'};

// Zero and 12 are not in this set, so XMLEncode copies them unchanged.
bool NeedsReference(unsigned char b) { return (b >= 1 && b <= 8) || b == 11 || (b >= 14 && b <= 31); }

// Unlike NeedsReference this includes 0 and 12; tab, line feed and carriage return are the control
// characters XML allows.
bool NotInXML(unsigned char b) { return b < 32 && b != 9 && b != 10 && b != 13; }

// U+E000 + code in UTF-8: EE, 80, 80 + code (codes below 64).
constexpr unsigned char kPrivateLead = 0xEE, kPrivateSecond = 0x80;
// U+E020 before one of U+E000 to U+E020 keeps that character itself.
constexpr unsigned char kEscapeThird = 0x80 + 0x20;

// Whether utf8 holds one of U+E000 to U+E020 at i: its third byte, else 0.
unsigned char PrivateAt(std::string_view utf8, size_t i) {
  // An index past the end gives 0 as well, so callers may ask about i + 3 without a check of their
  // own.
  if (i + 2 >= utf8.size() || static_cast<unsigned char>(utf8[i]) != kPrivateLead ||
      static_cast<unsigned char>(utf8[i + 1]) != kPrivateSecond)
    return 0;
  const auto third = static_cast<unsigned char>(utf8[i + 2]);
  // The accepted third bytes run from 0x80 to 0xA0. EE 80 81, which is U+E001, gives 0x81.
  return third >= 0x80 && third <= kEscapeThird ? third : 0;
}

[[noreturn]] void UtfFailed(const char* why) { throw Exception(std::string("UTF decode failed : ") + why); }

}  // namespace

std::string XMLEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  // Runs of characters written as they are go out in one append each.
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char* entity = nullptr;
    switch (c) {
      case '"': entity = "&quot;"; break;
      case '&': entity = "&amp;"; break;
      case '\'': entity = "&apos;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      default:
        // This continue belongs to the loop: the character stays part of the current run and is
        // copied later.
        if (!NeedsReference(static_cast<unsigned char>(c))) continue;
    }
    // Writes the run before this character and starts the next one after it. For "a<b" that gives
    // "a", then the entity, and "b" goes out after the loop.
    out.append(text.data() + run, i - run);
    run = i + 1;
    if (entity) {
      out += entity;
    } else {
      out += "&#";
      out += std::to_string(static_cast<unsigned char>(c));
      out += ';';
    }
  }
  out.append(text.data() + run, text.size() - run);
  return out;
}

std::string XMLDecode(std::string_view text, bool utf8References) {
  if (text.find('&') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    char c = text[i];
    // A "&" at the very end starts nothing and is copied.
    if (c != '&' || i + 1 >= n) {
      out += c;
      ++i;
      continue;
    }
    char next = text[i + 1];
    if (next == '#') {
      // 256 serves as the mark for "does not fit one byte". Capping the value there at each digit
      // also keeps long references from overflowing: 8364 runs 8, 83, 256, 256 and gives "?".
      int value = 0;
      i += 2;
      // "&#x" starts a hexadecimal reference, as in XML itself.
      const bool hex = i < n && text[i] == 'x';
      if (hex) ++i;
      while (i < n && text[i] != ';') {
        char d = text[i++];
        int digit = d >= '0' && d <= '9' ? d - '0' : -1;
        if (hex && d >= 'a' && d <= 'f') digit = d - 'a' + 10;
        if (hex && d >= 'A' && d <= 'F') digit = d - 'A' + 10;
        if (digit >= 0 && value <= 256) value = std::min(value * (hex ? 16 : 10) + digit, 256);
      }
      if (i < n) ++i;  // the ';'
      if (value >= 256) {
        out += '?';
      } else if (utf8References && value >= 128) {
        // 233 gives 192 + 3 = C3 and 128 + 41 = A9.
        out += static_cast<char>(192 + value / 64);
        out += static_cast<char>(128 + value % 64);
      } else {
        out += static_cast<char>(value);
      }
      continue;
    }
    // These are the first letters of the five known names. Another letter, as in "&nbsp;", goes to
    // the copy at the end of the loop.
    if (next == 'a' || next == 'g' || next == 'l' || next == 'q') {
      bool named = false;
      for (size_t k = 0; k < std::size(kNamedEntities); ++k) {
        // substr stops at the end of the text, so a name that is cut off just compares unequal.
        if (text.substr(i, kNamedEntities[k].size()) == kNamedEntities[k]) {
          out += kNamedChars[k];
          i += kNamedEntities[k].size();
          named = true;
          break;
        }
      }
      if (!named) ++i;  // drop the '&', copy what follows
      continue;
    }
    out += c;
    out += next;
    i += 2;
  }
  return out;
}

std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (b < 128) {
      out += c;
    } else {
      // Two bytes are enough, as the largest value is 255: 252 gives C3 BC.
      out += static_cast<char>(192 + b / 64);
      out += static_cast<char>(128 + b % 64);
    }
  }
  return out;
}

std::string Utf8ToLatin1(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    // A character of four bytes comes out as three "?": its first byte gives nothing, and the
    // three that follow count as stray ones.
    auto b = static_cast<unsigned char>(text[i++]);
    if (b < 128) {
      out += static_cast<char>(b);
    } else if (b >= 194 && b <= 223) {
      if (i >= n) {
        out += '?';
        break;
      }
      // C3 A9 gives 3 * 64 + 41 = 233, one byte. C4 80 gives 256 and becomes "?".
      unsigned value = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i++]) & 0x3Fu);
      out += value < 256 ? static_cast<char>(value) : '?';
    } else if (b >= 224 && b <= 239) {
      out += '?';
      // One "?" stands for the whole three-byte character; the limit matters when the text ends
      // inside it.
      i = std::min(i + 2, n);
    } else if (b <= 191) {
      out += '?';  // stray continuation byte
    }
    // 192, 193 and 240-255 give nothing
  }
  return out;
}

std::u16string Utf8ToWide(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  const size_t n = text.size();
  size_t i = 0;
  // Takes the next byte and returns its six payload bits. It raises at the end of the text or on a
  // byte that is not of the form 10xxxxxx.
  auto continuation = [&]() -> unsigned {
    if (i >= n) UtfFailed("bad encoding");
    auto c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0u) != 0x80u) UtfFailed("bad encoding");
    ++i;
    return c & 0x3Fu;
  };
  while (i < n) {
    auto b = static_cast<unsigned char>(text[i++]);
    if (b < 128) {
      out += static_cast<char16_t>(b);
    } else if (b < 192 || b >= 254) {
      UtfFailed("bad encoding");
    } else if (b < 194) {
      // 192 and 193 can only start overlong forms; they are passed over.
    } else if (b < 224) {
      unsigned value = ((b & 0x1Fu) << 6) | continuation();
      if (value < 128) UtfFailed("overlong sequence");
      out += static_cast<char16_t>(value);
    } else if (b < 240) {
      unsigned value = (b & 0x0Fu) << 12;
      // Separate statements fix the order of the reads: the operands of one "|" expression may be
      // evaluated in either order.
      value |= continuation() << 6;
      value |= continuation();
      // A surrogate half in three bytes passes this check, so what WideToUtf8 writes for a lone
      // half can be read back.
      if (value < 2048) UtfFailed("overlong sequence");
      out += static_cast<char16_t>(value);
    } else if (b < 245) {
      // Four bytes: a character beyond 16 bits, as its surrogate pair.
      unsigned value = (b & 0x07u) << 18;
      value |= continuation() << 12;
      value |= continuation() << 6;
      value |= continuation();
      if (value < 0x10000) UtfFailed("overlong sequence");
      if (value > 0x10FFFF) UtfFailed("unicode char too large for WIDE");
      value -= 0x10000;
      // F0 9F 98 80 is 0x1F600; less 0x10000 that leaves 0xF600, whose upper ten bits give D83D
      // and lower ten DE00.
      out += static_cast<char16_t>(0xD800 + (value >> 10));
      out += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
    } else {
      UtfFailed("unicode char too large for WIDE");
    }
  }
  return out;
}

std::string WideToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned c = text[i];
    if (c == 0) break;
    // A high half counts as a pair only with a low half right after it. Otherwise it falls through
    // to the three-byte form.
    const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
    if (pair) {
      // A surrogate pair is one character: its four-byte form, never two
      // three-byte halves, which are not UTF-8.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00u);
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 128) {
      out += static_cast<char>(c);
    } else if (c < 2048) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string XMLBase64Encode(std::string_view bytes) { return Base64Encode(bytes); }

std::string XMLBase64Decode(std::string_view text) { return Base64DecodeStrict(text); }

// A control code grows from one byte to three and an escaped character from three to six, so the
// size changes exactly when something was replaced. Byte 1 becomes EE 80 81.
std::string EncodeXMLControls(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (NotInXML(b)) {
      out += static_cast<char>(kPrivateLead);
      out += static_cast<char>(kPrivateSecond);
      out += static_cast<char>(0x80 + b);
    } else if (PrivateAt(utf8, i)) {
      out += static_cast<char>(kPrivateLead);
      out += static_cast<char>(kPrivateSecond);
      out += static_cast<char>(kEscapeThird);
      // The original character follows its escape unchanged: EE 80 81 in the text becomes EE 80 A0
      // EE 80 81.
      out.append(utf8, i, 3);
      i += 2;
    } else {
      out += utf8[i];
    }
  }
  return out;
}

std::string DecodeXMLControls(std::string_view utf8) {
  if (utf8.find(static_cast<char>(kPrivateLead)) == std::string_view::npos) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char third = PrivateAt(utf8, i);
    // Tested before the control codes, or the character behind the escape would be turned into a
    // control code on the next step.
    if (third == kEscapeThird && PrivateAt(utf8, i + 3)) {
      out.append(utf8, i + 3, 3);
      // With the loop's own step this passes six bytes, the escape and the character it protects.
      i += 5;
    } else if (third && NotInXML(third - 0x80)) {
      out += static_cast<char>(third - 0x80);
      i += 2;
    } else {
      out += utf8[i];
    }
  }
  return out;
}
