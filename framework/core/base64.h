#pragma once
// The one base64 codec (RFC 4648 alphabet, "=" padding, no line breaks),
// with a strict, a lenient and a skipping decode for the readers that need
// each.
#include <string>
#include <string_view>

std::string Base64Encode(std::string_view bytes);

// Both decodes raise Exception "bad base64 length" for a length that is not
// a multiple of 4, and read characters outside the alphabet as 0.
// Strict: padding only closes the last group; padding anywhere else raises
// "base64 decode length mismatch".
std::string Base64DecodeStrict(std::string_view text);
// Lenient: every group gives three bytes and the padding at the very end
// shortens the result; padding inside the text reads as 0.
std::string Base64DecodeLenient(std::string_view text);

// Skipping: every byte outside the alphabet ("=", blanks, line breaks, any
// other) is passed over, so it never raises. Each four alphabet characters
// give three bytes; a last group of two gives one byte, of three two bytes,
// and a single last character nothing.
std::string Base64DecodeSkipping(std::string_view text);
