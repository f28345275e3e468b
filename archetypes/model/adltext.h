#pragma once
// Small stateless text routines shared by the ADL writers, the HL7-to-ADL
// conversion, the loader and the scanner's value conversions.
//
//   WriteIndent(buffer, 2);                      // four blanks
//   GetListPosition(0, 3, "1.1") == kListFirst   // any other version: kListMiddle
//   UnquoteADLString(" \"a\\\"b\" ") == "a\"b"
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/core/stringbuffer.h"
#include "platform/datetime.h"

// Where an item stands among its siblings when a list is written.
enum : uint8_t { kListFirst = 0, kListMiddle = 1, kListLast = 2, kListOnly = 3 };

// Two blanks per level; nothing for level 0 or less.
void WriteIndent(TStringBuffer& buffer, int level);
// "yyyy-mm-dd", whatever the process's date settings.
std::string FormatADLDate(TDateTime date);
// The text between the first "[" and the first "]" when that "]" comes after
// it; else empty.
std::string ExtractBracketText(const std::string& text);
// Only version "1.1" writes sibling runs with positions; every other version
// answers kListMiddle.
uint8_t GetListPosition(size_t index, size_t count, const std::string& version);
// Trims blanks and control characters; a text that then starts with a quote
// loses its first and last characters (whatever the last one is); remaining
// backslash escapes are removed.
std::string UnquoteADLString(const std::string& text);
// Drops each backslash and keeps the character after it as it is; a
// trailing backslash is dropped.
std::string RemoveBackslashEscapes(const std::string& text);
// The date and time formats ADL text uses.
void SetADLFormatSettings(TFormatSettings& settings);
