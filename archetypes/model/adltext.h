#pragma once
// Small stateless text routines shared by the ADL writers, the HL7-to-ADL
// conversion, the loader and the scanner's value conversions. The quoting
// of strings, characters, patterns, term references and archetype ids lives
// here, matched by the scanner's rules (adlscanner.l), so that what a writer
// writes reads back as it was.
//
//   WriteIndent(buffer, 2);                      // four blanks
//   GetListPosition(0, 3, "1.1") == kListFirst   // any other version: kListMiddle
//   UnquoteADLString(" \"a\\\"b\" ") == "a\"b"
//   "\"" + QuoteADLText("C:\\x\n") + "\""      // "C:\\x\n" as the scanner reads it back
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
// Drops each backslash and keeps the character after it, "\n" and "\r"
// giving a line feed and a carriage return; a trailing backslash is dropped.
std::string RemoveBackslashEscapes(const std::string& text);
// The body of a string (quote '"') or character constraint (quote '\'')
// between its quotes: a backslash before each backslash and quote, a line
// feed as "\n" and a carriage return as "\r" (the scanner ends a string at
// a line end). UnquoteADLString gives text back.
std::string QuoteADLText(const std::string& text, char quote = '"');
// A pattern constraint as the scanner gives it ("/a\/b/", "^a/b^", "=~/x/",
// "!~/x/") split into its operator ("=~", "!~" or empty) and the pattern
// between one pair of its delimiters, an escaped delimiter unescaped. A text
// without delimiters is the pattern itself.
void SplitADLPattern(const std::string& text, std::string& op, std::string& pattern);
// The pattern between slashes after op, each slash in it escaped: what
// SplitADLPattern reads back as op and pattern.
std::string JoinADLPattern(const std::string& op, const std::string& pattern);
// "[terminology::code]". The scanner takes any character in the code but
// "]", ",", a blank and a line end, and letters, digits and "_.()-" in the
// terminology; each other character is written as "_".
std::string ADLTermReference(const std::string& terminology, const std::string& code);
// text as the start of an archetype id: each character but a letter, a
// digit, "_", "." and "-" as "_", and "_" before a first character that is
// neither a letter nor "_".
std::string ADLIdText(const std::string& text);
// The date and time formats ADL text uses.
void SetADLFormatSettings(TFormatSettings& settings);
