#pragma once
// Small protocol chores: the 16-bit CRC behind an HL7 identifier check,
// base64 for message security and encapsulated data, the lower-case MD5
// digest that names reply-cache files, and the e-mail address checks with
// this site's default sender address.
//
//   CRC16Str("HL7", 0);                 // 0x1EC0
//   Base64DecodeStr("YW\r\nJjZA");      // "abcd": line breaks are passed over
//   MD5HexLower("abc");                 // "900150983cd24fb0d6963f7d28e17f72"
//   CheckEmailAddress("ann@north.org"); // true
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/streams.h"

// The fixed domain of the addresses DefaultEmailAddress makes up.
inline constexpr char kDefaultEmailDomain[] = "example.org";
// "unknown@" + kDefaultEmailDomain.
std::string UnknownSenderAddress();

// crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8) over the bytes, from start,
// where the table is the MSB-first CCITT one (polynomial 0x1021). The mix
// differs from the usual CRC-16 variants, and the check digits built on it
// depend on exactly this.
uint16_t CRC16Str(std::string_view text, uint16_t start);

// RFC 4648 with "=" padding and no line breaks.
std::string Base64EncodeStr(std::string_view text);
// The same for the stream's whole contents, read from its start.
std::string Base64EncodeStream(TStream& stream);
// Never raises: bytes outside the alphabet are skipped and a short last
// group gives what its bits hold (Base64DecodeSkipping, framework/core/base64.h).
std::string Base64DecodeStr(std::string_view text);

// 32 lower-case hexadecimal digits.
std::string MD5HexLower(std::string_view text);

// True only when, in this order: the first "@" is not the first character;
// every character is a letter, digit or one of & - . @ _ ~; none of "..",
// "@." and ".@" occurs; the text neither ends in "." or a digit nor starts
// with "-" or "."; the part after the first "@" (its first 255 characters)
// is longer than three and has a "." after its first character.
bool CheckEmailAddress(const std::string& text);
// The whole text matches [_a-zA-Z0-9\d\-\.]+@([_a-zA-Z\d\-]+(\.[_a-zA-Z\d\-]+)+).
bool IsValidEmailAddress(const std::string& text);
// site@application.<kDefaultEmailDomain>, from the namespace identifiers of
// the site registrar's site and application designators, each reduced to
// letters, digits, "-", "." and "_"; UnknownSenderAddress() when that is not
// valid (IsValidEmailAddress) or there is no registrar.
std::string DefaultEmailAddress();
