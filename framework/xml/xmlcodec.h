#pragma once
// Text conversions of the XML document model: entity encoding, the UTF-8
// borders (single-byte text is ISO 8859-1 inside) and base64 for binary
// content. Failures raise Exception with the texts below.
#include <string>
#include <string_view>

// Markup characters as the five named entities, control bytes other than
// tab, line feed, form feed and carriage return as "&#N;".
std::string XMLEncode(std::string_view text);
// The five named entities and decimal and hexadecimal ("&#x41;") character
// references; an unknown "&name;" stays,
// "&" before a, g, l or q that starts no known name is dropped. With
// utf8References a reference from 128 to 255 gives its two UTF-8 bytes (for
// text that is converted from UTF-8 afterwards).
std::string XMLDecode(std::string_view text, bool utf8References = false);

std::string Latin1ToUtf8(std::string_view text);
// A UTF-8 document's text: the characters XML 1.0 has no form for, not
// even a character reference (0-8, 11, 12, 14-31), as the private-use
// characters U+E000 plus their code, which single-byte text (ISO 8859-1)
// never holds; one of U+E000 to U+E020 in the text after U+E020, so that it
// stays itself; the rest as it is. DecodeXMLControls gives them back, and
// is for a document written so (TXMLDoc::CarriesControls) only.
std::string EncodeXMLControls(std::string_view utf8);
std::string DecodeXMLControls(std::string_view utf8);
// Lenient: what does not fit one byte becomes "?" or is left out.
std::string Utf8ToLatin1(std::string_view text);
// Strict: "UTF decode failed : " + "bad encoding" / "overlong sequence" /
// "unicode char too large for WIDE". Four-byte forms give surrogate pairs.
std::u16string Utf8ToWide(std::string_view text);
// Stops at the first NUL character. A surrogate pair gives the four-byte
// form; a surrogate half on its own is written as three bytes.
std::string WideToUtf8(std::u16string_view text);

// Binary content: the core base64 codec (framework/core/base64.h) and its
// strict decode, which raises "bad base64 length" and "base64 decode length
// mismatch"; characters outside the alphabet count as 0. The caller removes
// line breaks first.
std::string XMLBase64Encode(std::string_view bytes);
std::string XMLBase64Decode(std::string_view text);
