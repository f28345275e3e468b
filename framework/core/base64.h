#pragma once
// The one base64 codec (RFC 4648 alphabet, "=" padding, no line breaks),
// with a strict and a lenient decode for the readers that need either.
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
