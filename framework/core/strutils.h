#pragma once
// Free-standing routines on single-byte strings: tests and conversions,
// character filters, cutting and joining, file names, files and streams.
// Letter tests and case changes are ASCII only. Positions are 1-based, as
// the callers count them. Text that holds UTF-8 is measured and cut in whole
// characters with the UTF-8 routines below.
#include <bitset>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

class TStringList;
class TStream;

// One bit per byte value.
using TCharSet = std::bitset<256>;
TCharSet CharSetOf(std::string_view chars);

// ---- Conversions and tests ---------------------------------------------

std::string BooleanToText(bool flag);  // "FALSE" / "TRUE"
// Not empty, and the first character upper-cased is one of "1JYT".
bool IsTrueText(const std::string& text);
int32_t StrToIntSafe(const std::string& text, int32_t defaultValue);
// names[value]; a value outside the names gives names[0] (the lowest value).
std::string EnumValueName(int value, std::span<const std::string_view> names);
// The low five bits as one of "0123456789ABCDEFGHJKLPQRSTUVWXYZ".
char CheckDigitChar(int32_t value);
bool IsAllDigits(const std::string& text);       // not empty, 0 to 9 only
bool IsFloatText(const std::string& text);       // digits, "+", "-", ".", "E"; empty is true
bool IsDecimalText(const std::string& text);     // as IsFloatText without "E"
// False when text is shorter than chars; else every character of chars occurs in text.
bool ContainsAllChars(const std::string& text, const std::string& chars);
inline bool CharInSet(char c, const TCharSet& set) { return set[static_cast<unsigned char>(c)]; }
char UpCaseAscii(char c);
char LowCaseAscii(char c);
// "dr." -> "Dr", "Professor" -> "Prof", "mstr" -> "Master"; unknown -> "".
std::string NormaliseTitle(const std::string& text);

// ---- Character filters (each keeps what it names) ----------------------

std::string LettersOnly(const std::string& text);
std::string DigitsOnly(const std::string& text);
// Digits, and "-" only as the first character of text.
std::string SignedDigitsOnly(const std::string& text);
// Digits and letters; a blank becomes replacement when keepBlanks, else goes.
std::string AlphaNumOnly(const std::string& text, bool keepBlanks, char replacement);
std::string KeepCharsInSet(const std::string& text, const TCharSet& set);
// Every character that is not in chars.
std::string RemoveChars(const std::string& text, const std::string& chars);
std::string StripChars(const std::string& text, const std::string& chars);
// Drops < > : " / \ | ? *
std::string RemoveFileNameChars(const std::string& text);
// Keeps codes 35 to 91 and 93 to 126.
std::string CopyPrintableChars(const std::string& text);
// "<" -> "[", ">" -> "]", then RemoveFileNameChars.
std::string SafeFileName(const std::string& text);

// ---- UTF-8 text ----------------------------------------------------------
// Byte text that may hold UTF-8: a character is a lead byte and the
// continuation bytes (10xxxxxx) after it. A stray continuation byte counts
// as a character of its own, so no byte is ever lost or merged.

inline bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
// The start of the character that holds byte at (at itself when it starts
// one; at >= text.size() gives text.size()).
size_t Utf8CharStart(std::string_view text, size_t at);
// The first whole character of text ("" for empty text).
std::string_view Utf8FirstChar(std::string_view text);
// How many characters text holds.
size_t Utf8Length(std::string_view text);
// The byte offset of character number chars (0-based); text.size() when the
// text holds no more characters.
size_t Utf8Offset(std::string_view text, size_t chars);
// Case changes of ASCII and of the Latin letters U+00C0 to U+017F (the
// accented letters of European names: "MÜLLER" -> "müller"); other
// characters and stray bytes stay as they are.
std::string Utf8LowerCase(std::string_view text);
std::string Utf8UpperCase(std::string_view text);
// Whether one character (as Utf8FirstChar gives it) is a letter: an ASCII
// letter, or a character outside ASCII other than the Latin-1 signs
// (U+00A0 to U+00BF, "×", "÷") and the general punctuation (U+2000 to
// U+206F, the typographic quotes and dashes among them).
bool Utf8IsLetter(std::string_view character);

// ---- Cutting and joining -----------------------------------------------

// position < 1: before = text, after = "", false. Else before = the text
// before position, after = the text from position + length on; true.
bool SplitAtPos(const std::string& text, int32_t position, int32_t length, std::string& before, std::string& after);
// SplitAtPos at the first occurrence of separator.
bool SplitAtSeparator(const std::string& text, const std::string& separator, std::string& before,
                      std::string& after);
// True only when separator occurs twice; the outputs are emptied first.
bool SplitInThree(const std::string& text, const std::string& separator, std::string& first, std::string& second,
                  std::string& third);
// The text before the first c, removing it and the c from text; without a c
// the whole text, leaving it empty.
std::string TakeToken(std::string& text, char c);
// Clears list, then adds TakeToken results until text is used up.
void SplitToList(std::string text, char c, TStringList& list);
std::string TextBeforeChar(char c, const std::string& text);  // whole text without c
std::string TextAfterChar(char c, const std::string& text);   // empty without c
std::string NamePart(const std::string& text);                // before "="
std::string ValuePart(const std::string& text);               // after "="
// Position of the last occurrence (overlaps count); 0 when absent.
int32_t LastPos(const std::string& part, const std::string& text);
// Every occurrence, case-sensitive; an empty oldPart changes nothing.
std::string ReplaceAll(const std::string& text, const std::string& oldPart, const std::string& newPart);
std::string TrimTrailingSpaces(const std::string& text);  // code 32 only
std::string TrimChar(const std::string& text, char c);    // both ends
void TruncateAtNull(std::string& text);
std::string RepeatChar(int32_t count, char c);
std::string Spaces(int32_t count);
// Fill put in front (Left) or behind (Right) up to width; longer text unchanged.
std::string PadLeft(const std::string& text, int32_t width);
std::string PadLeftChar(const std::string& text, int32_t width, char c);
std::string PadRight(const std::string& text, int32_t width);
std::string PadRightChar(const std::string& text, int32_t width, char c);
// Blanks on both sides up to width characters, the odd one on the left.
std::string CenterText(const std::string& text, int32_t width);
// Upper-cases the first letter after a separator (blank ( - . / [ \ {) or
// at the start, lower-cases the others: "o'neil-smith" -> "O'neil-Smith",
// "ÉLODIE" -> "Élodie" (case changes as Utf8UpperCase and Utf8LowerCase).
std::string ProperCase(const std::string& text);
// "PATIENT_NAME" -> "Patient Name"; parts of up to two characters keep their case.
std::string UnderscoreToCaption(const std::string& text);

// Characters before the first delimiter (all of text when there is none);
// removes them and every delimiter directly after them from text.
std::string Fetch(std::string& text, const std::string& delimiter);
inline bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// ---- Reading numbers ---------------------------------------------------

// The integer at the start of text (ScanInteger of platform/sysutils.h):
// digits up to the first other character; 0 without digits. Values beyond
// 32 bits stop at the largest 32-bit value.
int32_t StrToIntLead(const std::string& text);
// The hexadecimal digits of text read left to right, other characters
// skipped; the low 32 bits of the value.
int32_t HexToInt(const std::string& text);
// The whole text (no blanks) as a decimal number: an optional sign, digits
// with an optional `separator` part (one digit at least), an optional
// exponent ("e" or "E", optional sign, digits); read in the "C" locale.
// False when the text is not one or its value overflows (underflow reads as
// the tiny value or zero).
bool TryDecimalTextToFloat(std::string_view text, char separator, long double& value);

// ---- Files, paths and streams ------------------------------------------

// Empty stays empty; c is appended unless text ends in it.
std::string EnsureTrailingChar(const std::string& text, char c);
// EnsureTrailingChar with the path delimiter ("/").
std::string EnsureTrailingBackslash(const std::string& text);
std::string AddTrailingBackslash(const std::string& text);
// directory + "/" + name; an empty directory gives name.
std::string JoinPath(const std::string& directory, const std::string& name);
// Drops one trailing "/" or "\", then puts "/" in front when missing.
std::string NormalizeUrlPath(const std::string& text);
// "/a/b/report.final.txt" -> "report.final".
std::string FileNameWithoutExt(const std::string& path);
// A non-empty extension (without its ".") replaces the file name's one or is
// appended; an empty one cuts the name before its first ".".
std::string SetFileExtension(const std::string& name, const std::string& extension);
// The whole file; a missing or unreadable file raises EFOpenError /
// EReadError naming it.
std::string LoadFileToString(const std::string& fileName);
// The one way a file is replaced with new contents: text goes to a
// temporary file beside it, made exclusively under a name no other writer
// uses, synced to the disk and renamed over the file; then the folder is
// synced. A reader sees the old or the new text, never a mix, and two
// writers leave one of their texts. Through a symbolic link the linked file
// is replaced and the link stays. The new file takes the old one's access
// rights. A failure leaves the old file whole and no temporary file: a
// failed write raises EFCreateError / EWriteError naming fileName, a failed
// rename calls renameFailed (temporary name, errno) when given, which
// raises, else EFCreateError.
using TReplaceRenameFailed = std::function<void(const std::string& temp, int error)>;
void ReplaceFile(const std::string& fileName, std::string_view text, const TReplaceRenameFailed& renameFailed = {});
// ReplaceFile(fileName, text).
void SaveStringToFile(const std::string& fileName, const std::string& text);
// Syncs a written file to the disk; raises EFOpenError / EWriteError.
void SyncFile(const std::string& fileName);
// Syncs the folder of fileName, so that a rename or a new name in it
// survives a crash; a failure is not reported.
void SyncFolderOf(const std::string& fileName);
// Empties the stream, then writes text; the position ends after it.
void StringToStream(const std::string& text, TStream& stream);
// A string stream's data as it is; any other stream's whole contents from its start.
std::string StreamToString(TStream& stream);
