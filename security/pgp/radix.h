#pragma once
// The radix armour: binary data as lines of text, in the OpenPGP armour
// framing (RFC 4880, section 6) under its own label, so that a standard
// OpenPGP tool can check the body once the label is changed.
//
//   std::string text;
//   RadixEncode(signatureBytes, "PKI Signature: Night Nurse", text);
//   std::string back;
//   RadixDecode(text, back);   // back == signatureBytes
//
// The form RadixEncode writes, every line ending in CR LF:
//
//   -----BEGIN RADIX ENCODED MESSAGE-----
//   <the caller's header line>            (left out when it is empty)
//   <an empty line>
//   <the data in Base64, 64 characters a line; no line for no data>
//   =<the 24-bit CRC of the data in four Base64 characters>
//   -----END RADIX ENCODED MESSAGE-----
//
// The CRC is RFC 4880's CRC-24: initial value 0xB704CE, polynomial
// 0x1864CFB, bits taken from the most significant end; the CRC of no data is
// 0xB704CE ("=twTO").
//
// RadixDecode reads that form and the ones other tools write: text before
// the BEGIN line is passed over, any number of header lines up to the empty
// line are skipped, lines may end in CR LF or LF alone, blanks at a line's
// end are ignored and empty lines in the body are passed over. Everything
// else is a damaged armour and raises EPGPException naming the fault.
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr char kRadixLabel[] = "RADIX ENCODED MESSAGE";

// Raises EPGPException when header holds a CR or LF: the line would end early.
void RadixEncode(std::string_view data, std::string_view header, std::string& text);
// Raises EPGPException on a damaged armour; data is changed only on success.
void RadixDecode(std::string_view text, std::string& data);

// RFC 4880's CRC-24 of the bytes (the low 24 bits of the result).
uint32_t RadixCRC24(std::string_view bytes);
