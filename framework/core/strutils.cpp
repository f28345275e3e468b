/*
 * Cuts, filters, converts and measures byte strings, reads numbers from text and replaces files as
 * a unit. Simple filters pass a test to one shared loop, and the splitting routines end in a cut
 * at a 1-based position where 0 means "not found". UTF-8 work steps through text one character at
 * a time; a step over non-empty text is at least one byte, so those loops end. Saving writes a
 * temporary file, syncs it, renames it over the target and then syncs the folder, and that order
 * must stay. Apart from constants built on first use, only the counter for temporary names lives
 * between calls.
 */
#include "framework/core/strutils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <locale.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/classes.h"
#include "platform/process.h"
#include "platform/streams.h"
#include "platform/sysutils.h"

namespace {
// Plain range tests give the same answer in every locale and accept negative char values, which
// isdigit does not.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Calls keep once per byte, in order, so a multi-byte character is judged byte by byte. The result
// is never longer than text, so the one reservation is enough.
template <class Keep>
std::string Filter(const std::string& text, Keep keep) {
  std::string r;
  r.reserve(text.size());
  for (char c : text)
    if (keep(c)) r += c;
  return r;
}

constexpr std::string_view kFileNameChars = "<>:\"/\\|?*";
}  // namespace

TCharSet CharSetOf(std::string_view chars) {
  TCharSet set;
  // Without the cast a byte such as 0xE9 would be negative where char is signed, turn into a huge
  // index and make set() throw.
  for (char c : chars) set.set(static_cast<unsigned char>(c));
  return set;
}

// ---- Conversions and tests ---------------------------------------------

std::string BooleanToText(bool flag) { return flag ? "TRUE" : "FALSE"; }

bool IsTrueText(const std::string& text) {
  // Only the first character decides: "yes" and "10" are true, "0" and "no" are false.
  return !text.empty() && std::string_view("1JYT").find(UpCaseAscii(text[0])) != std::string_view::npos;
}

int32_t StrToIntSafe(const std::string& text, int32_t defaultValue) {
  int32_t v = 0;
  return TryStrToInt(text, v) ? v : defaultValue;
}

std::string EnumValueName(int value, std::span<const std::string_view> names) {
  if (names.empty()) return {};
  // With three names, both -1 and 3 fall back to names[0]; the empty check above guarantees that
  // this entry exists.
  if (value < 0 || static_cast<size_t>(value) >= names.size()) value = 0;
  return std::string(names[static_cast<size_t>(value)]);
}

// The table has exactly 32 characters (I, M, N and O are left out), so the mask keeps every value
// in range: 10 gives 'A', 18 gives 'J', 32 gives '0' again and -1 gives 'Z'.
char CheckDigitChar(int32_t value) { return "0123456789ABCDEFGHJKLPQRSTUVWXYZ"[value & 31]; }

bool IsAllDigits(const std::string& text) {
  // The filter drops anything but digits, so an unchanged size means there was nothing else.
  return !text.empty() && Filter(text, IsDigit).size() == text.size();
}

// Tests which characters occur, not their order: "1-2" passes as well as "-1.5E3", while a
// lower-case "e" fails. A true result does not promise that the text can be parsed.
bool IsFloatText(const std::string& text) {
  for (char c : text)
    if (!IsDigit(c) && c != '+' && c != '-' && c != '.' && c != 'E') return false;
  return true;
}

bool IsDecimalText(const std::string& text) { return IsFloatText(text) && text.find('E') == std::string::npos; }

bool ContainsAllChars(const std::string& text, const std::string& chars) {
  // Repeats are not counted below, only this length test notices them: chars "aa" is found in "ab"
  // but not in "a".
  if (text.size() < chars.size()) return false;
  for (char c : chars)
    if (text.find(c) == std::string::npos) return false;
  return true;
}

char UpCaseAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
char LowCaseAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

std::string NormaliseTitle(const std::string& text) {
  // kTitles and kAnswers are matched by index, so an entry added to one needs its partner at the
  // same place in the other. Dots and blanks are gone before the lookup: "dr." becomes "DR", index
  // 4, and gives "Dr".
  static constexpr std::string_view kTitles[] = {"MR",   "MISS",      "MS",   "MRS",    "DR",
                                                 "DOCTOR", "PROF", "PROFESSOR", "MSTR", "MASTER"};
  static constexpr std::string_view kAnswers[] = {"Mr", "Miss", "Ms", "Mrs", "Dr", "Dr", "Prof", "Prof", "Master", "Master"};
  const std::string key = UpperCase(LettersOnly(text));
  for (size_t i = 0; i < std::size(kTitles); ++i)
    if (key == kTitles[i]) return std::string(kAnswers[i]);
  return {};
}

// ---- UTF-8 text ----------------------------------------------------------

namespace {

// The bytes a lead byte announces (1 for ASCII and bytes that lead nothing).
size_t Utf8Announced(char lead) {
  const unsigned char c = static_cast<unsigned char>(lead);
  // 0xC3 announces 2 bytes, 0xE2 announces 3 and 0xF0 announces 4. Continuation bytes and 0xF8
  // upwards fall through to 1.
  return c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC0 && c < 0xE0 ? 2 : 1;
}

}  // namespace

std::string_view Utf8FirstChar(std::string_view text) {
  if (text.empty()) return text;
  // The announced length is only an upper limit. It is cut to what text holds, and the loop stops
  // early at a byte that continues nothing, so C3 41 gives C3 alone and the 41 starts the next
  // character.
  const size_t most = std::min(Utf8Announced(text[0]), text.size());
  size_t end = 1;
  while (end < most && IsUtf8Continuation(text[end])) ++end;
  return text.substr(0, end);
}

size_t Utf8CharStart(std::string_view text, size_t at) {
  if (at >= text.size()) return text.size();
  if (!IsUtf8Continuation(text[at])) return at;
  // The lead byte sits at most three bytes back, and its character must reach at.
  for (size_t back = 1; back <= 3 && back <= at; ++back) {
    const size_t lead = at - back;
    if (IsUtf8Continuation(text[lead])) continue;
    // In C3 A9 with at = 1 the lead at 0 spans two bytes, 0 + 2 > 1, so the answer is 0. In 41 A9
    // the "A" spans one byte and does not reach 1, so A9 is a stray byte and starts itself.
    return lead + Utf8FirstChar(text.substr(lead)).size() > at ? lead : at;
  }
  // No lead byte within reach: the byte at this place is a stray one and counts as its own
  // character.
  return at;
}

size_t Utf8Length(std::string_view text) {
  size_t count = 0;
  for (size_t at = 0; at < text.size(); at += Utf8FirstChar(text.substr(at)).size()) ++count;
  return count;
}

size_t Utf8Offset(std::string_view text, size_t chars) {
  size_t at = 0;
  // Walks from the start on each call, so the cost grows with chars. For "éa" one character gives
  // offset 2.
  for (; chars > 0 && at < text.size(); --chars) at += Utf8FirstChar(text.substr(at)).size();
  return at;
}

namespace {

// The code point of a whole character of two or three bytes, else -1 (ASCII,
// four bytes and stray bytes need no case change here).
int32_t CodePoint(std::string_view ch) {
  const auto b = [&](size_t i) { return static_cast<int32_t>(static_cast<unsigned char>(ch[i])); };
  // C3 A9 gives 3 << 6 | 0x29 = 0xE9, "é". Leads 0xC0 and 0xC1 are refused because they could only
  // spell ASCII in two bytes.
  if (ch.size() == 2 && b(0) >= 0xC2 && b(0) < 0xE0) return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
  if (ch.size() == 3 && b(0) >= 0xE0 && b(0) < 0xF0) {
    const int32_t cp = (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    // A value below 0x800 belongs in fewer bytes; taking it here would let the case change rewrite
    // an ill-formed sequence as a shorter one.
    return cp >= 0x800 ? cp : -1;
  }
  return -1;
}

// Only code points of two bytes are mapped (U+0080 to U+07FF).
void AppendCodePoint(std::string& out, int32_t cp) {
  // The reverse of CodePoint for two bytes: 0xE9 gives 0xC0 | 3 and 0x80 | 0x29, that is C3 A9.
  out += static_cast<char>(0xC0 | (cp >> 6));
  out += static_cast<char>(0x80 | (cp & 0x3F));
}

// The other case of a Latin letter of U+00C0 to U+017F, or cp itself.
// Latin-1 letters differ by 0x20; Latin Extended-A pairs an upper and a lower
// letter, even-odd except in the runs that pair odd-even.
int32_t LatinCase(int32_t cp, bool upper) {
  // "×" (D7), "÷" (F7) and "ß" (DF) have no partner 0x20 away, so they are kept out and come back
  // unchanged.
  if (cp >= 0xC0 && cp <= 0xFE && cp != 0xD7 && cp != 0xF7 && cp != 0xDF) {
    const bool isUpper = cp < 0xE0;
    return isUpper == upper ? cp : (upper ? cp - 0x20 : cp + 0x20);
  }
  // "ÿ" and "Ÿ" are a pair that lies across the two blocks, so neither the 0x20 step nor the
  // even-odd rule fits them.
  if (cp == 0xFF) return upper ? 0x178 : cp;
  if (cp == 0x178) return upper ? cp : 0xFF;
  const bool oddUpper = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
  const bool evenUpper = (cp >= 0x100 && cp <= 0x12F) || (cp >= 0x132 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177);
  // U+0130, U+0131, U+0138, U+0149 and U+017F lie in the gaps between the runs and have no
  // neighbour to pair with.
  if (!oddUpper && !evenUpper) return cp;
  // In an odd-upper run an odd code is the upper letter, in the others an even one: U+0141 "Ł"
  // lowers to U+0142, and U+0160 "Š" to U+0161.
  const bool isUpper = (cp % 2 == 1) == oddUpper;
  if (isUpper == upper) return cp;
  return upper ? cp - 1 : cp + 1;  // the upper letter comes first in each pair
}

std::string Utf8Case(std::string_view text, bool upper) {
  std::string out;
  // The size is exact: a mapped letter takes two bytes before and after the change, and all else
  // keeps its own length.
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const std::string_view ch = Utf8FirstChar(text.substr(at));
    at += ch.size();
    const int32_t cp = CodePoint(ch);
    // A stray byte of 0x80 or more also comes this way; the ASCII routines leave it alone.
    if (ch.size() == 1) out += upper ? UpCaseAscii(ch[0]) : LowCaseAscii(ch[0]);
    else if (cp >= 0xC0 && cp <= 0x17F) AppendCodePoint(out, LatinCase(cp, upper));
    else out += ch;
  }
  return out;
}

}  // namespace

std::string Utf8LowerCase(std::string_view text) { return Utf8Case(text, false); }
std::string Utf8UpperCase(std::string_view text) { return Utf8Case(text, true); }

bool Utf8IsLetter(std::string_view character) {
  if (character.empty()) return false;
  if (character.size() == 1) {
    const char c = LowCaseAscii(character[0]);
    // A single byte outside ASCII counts as a letter, so text in a one-byte encoding is not broken
    // up at its accented letters.
    return (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
  }
  const int32_t cp = CodePoint(character);
  // CodePoint gives -1 for four-byte and ill-formed characters; -1 is in none of these ranges, so
  // they count as letters.
  return !((cp >= 0xA0 && cp <= 0xBF) || cp == 0xD7 || cp == 0xF7 || (cp >= 0x2000 && cp <= 0x206F));
}

// ---- Character filters -------------------------------------------------

std::string LettersOnly(const std::string& text) { return Filter(text, IsLetter); }
std::string DigitsOnly(const std::string& text) { return Filter(text, IsDigit); }

std::string SignedDigitsOnly(const std::string& text) {
  std::string r = DigitsOnly(text);
  // Looks at the original text, since the filter has already dropped the sign: "-1-2" gives "-12",
  // "a-5" gives "5" and "-" gives "-".
  if (!text.empty() && text[0] == '-') r.insert(r.begin(), '-');
  return r;
}

std::string AlphaNumOnly(const std::string& text, bool keepBlanks, char replacement) {
  std::string r;
  for (char c : text) {
    if (IsDigit(c) || IsLetter(c)) {
      r += c;
    } else if (c == ' ' && keepBlanks) {
      // Only code 32 is replaced; a tab is dropped. The replacement itself is not filtered, so "a
      // b" with '_' gives "a_b".
      r += replacement;
    }
  }
  return r;
}

std::string KeepCharsInSet(const std::string& text, const TCharSet& set) {
  return Filter(text, [&](char c) { return CharInSet(c, set); });
}

std::string RemoveChars(const std::string& text, const std::string& chars) {
  return Filter(text, [&](char c) { return chars.find(c) == std::string::npos; });
}

std::string StripChars(const std::string& text, const std::string& chars) { return RemoveChars(text, chars); }

std::string RemoveFileNameChars(const std::string& text) { return RemoveChars(text, std::string(kFileNameChars)); }

std::string CopyPrintableChars(const std::string& text) {
  return Filter(text, [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    // Drops the blank, "!", the double quote, the backslash (92) and every byte from 127 up, so
    // characters outside ASCII vanish whole.
    return (c >= 35 && c <= 91) || (c >= 93 && c <= 126);
  });
}

std::string SafeFileName(const std::string& text) {
  std::string r(text);
  for (char& c : r) {
    // Has to come before the removal below, which would drop both brackets: "a<b>:c" becomes
    // "a[b]c".
    if (c == '<') c = '[';
    if (c == '>') c = ']';
  }
  return RemoveFileNameChars(r);
}

// ---- Cutting and joining -----------------------------------------------

bool SplitAtPos(const std::string& text, int32_t position, int32_t length, std::string& before, std::string& after) {
  if (position < 1) {
    before = text;
    after.clear();
    return false;
  }
  // For "key=val", position 4 and length 1, p is 3 and the rest starts at 4: "key" and "val". A
  // position past the end puts the whole text in before and still returns true; a negative length
  // counts as 0. before must not be the same string as text, which is read again after before is
  // set.
  const size_t p = static_cast<size_t>(position - 1);
  before = text.substr(0, p);
  const size_t from = p + static_cast<size_t>(length > 0 ? length : 0);
  after = from < text.size() ? text.substr(from) : std::string();
  return true;
}

bool SplitAtSeparator(const std::string& text, const std::string& separator, std::string& before,
                      std::string& after) {
  const size_t p = separator.empty() ? std::string::npos : text.find(separator);
  // Turns the 0-based find into a 1-based position; 0 tells SplitAtPos that there is nothing to
  // cut.
  const int32_t position = p == std::string::npos ? 0 : static_cast<int32_t>(p) + 1;
  return SplitAtPos(text, position, static_cast<int32_t>(separator.size()), before, after);
}

bool SplitInThree(const std::string& text, const std::string& separator, std::string& first, std::string& second,
                  std::string& third) {
  first.clear();
  second.clear();
  third.clear();
  std::string rest;
  // The second cut runs only if the first succeeded. "a;b" leaves "a", "b" and "" with false;
  // "a;b;c;d" leaves "c;d" in third with true.
  return SplitAtSeparator(text, separator, first, rest) && SplitAtSeparator(rest, separator, second, third);
}

std::string TakeToken(std::string& text, char c) {
  const size_t p = text.find(c);
  std::string token;
  if (p == std::string::npos) {
    // Hands over the whole text without a copy and leaves text empty, which ends the loop in
    // SplitToList.
    token.swap(text);
  } else {
    token = text.substr(0, p);
    text.erase(0, p + 1);
  }
  return token;
}

// Takes text by value because the loop uses it up. Empty parts in the middle are kept but a final
// separator adds none: "a;;b;" gives "a", "" and "b".
void SplitToList(std::string text, char c, TStringList& list) {
  list.Clear();
  while (!text.empty()) list.Add(TakeToken(text, c));
}

// Without c, find gives npos and substr then returns the whole text.
std::string TextBeforeChar(char c, const std::string& text) { return text.substr(0, text.find(c)); }

std::string TextAfterChar(char c, const std::string& text) {
  const size_t p = text.find(c);
  return p == std::string::npos ? std::string() : text.substr(p + 1);
}

std::string NamePart(const std::string& text) { return TextBeforeChar('=', text); }
std::string ValuePart(const std::string& text) { return TextAfterChar('=', text); }

int32_t LastPos(const std::string& part, const std::string& text) {
  // An empty part would match at every place and end up as size + 1.
  if (part.empty()) return 0;
  int32_t last = 0;
  // Moves on by one byte, not by the length of part, so overlaps are seen: "aa" in "aaa" gives 2.
  for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
    last = static_cast<int32_t>(p) + 1;
  return last;
}

std::string ReplaceAll(const std::string& text, const std::string& oldPart, const std::string& newPart) {
  // An empty oldPart would be found at the same place forever, and the loop would never end.
  if (oldPart.empty()) return text;
  std::string r;
  size_t from = 0;
  for (size_t p = text.find(oldPart); p != std::string::npos; p = text.find(oldPart, from)) {
    r.append(text, from, p - from);
    r += newPart;
    // Searching goes on behind the replaced part, so newPart is never searched itself: "aaa" with
    // "aa" to "b" gives "ba".
    from = p + oldPart.size();
  }
  r.append(text, from, std::string::npos);
  return r;
}

std::string TrimTrailingSpaces(const std::string& text) {
  const size_t n = text.find_last_not_of(' ');
  return n == std::string::npos ? std::string() : text.substr(0, n + 1);
}

std::string TrimChar(const std::string& text, char c) {
  const size_t first = text.find_first_not_of(c);
  if (first == std::string::npos) return {};
  // The second search cannot fail, because first has already found a character other than c.
  return text.substr(first, text.find_last_not_of(c) - first + 1);
}

void TruncateAtNull(std::string& text) {
  const size_t p = text.find('\0');
  if (p != std::string::npos) text.resize(p);
}

// A count of zero or less gives "". The padding routines rely on this when text is already wider
// than width.
std::string RepeatChar(int32_t count, char c) { return count > 0 ? std::string(static_cast<size_t>(count), c) : ""; }
std::string Spaces(int32_t count) { return RepeatChar(count, ' '); }

std::string PadLeftChar(const std::string& text, int32_t width, char c) {
  // Width is counted in bytes here, while CenterText counts characters. "42" to width 5 with '0'
  // gives "00042".
  return RepeatChar(width - static_cast<int32_t>(text.size()), c) + text;
}
std::string PadLeft(const std::string& text, int32_t width) { return PadLeftChar(text, width, ' '); }

std::string PadRightChar(const std::string& text, int32_t width, char c) {
  return text + RepeatChar(width - static_cast<int32_t>(text.size()), c);
}
std::string PadRight(const std::string& text, int32_t width) { return PadRightChar(text, width, ' '); }

std::string CenterText(const std::string& text, int32_t width) {
  // Done in 64 bits so that a very negative width cannot overflow the subtraction.
  const int64_t fill64 = static_cast<int64_t>(width) - static_cast<int64_t>(Utf8Length(text));
  if (fill64 <= 0) return text;
  const int32_t fill = static_cast<int32_t>(fill64);
  // With a fill of 3 this puts two blanks on the left and one on the right.
  return Spaces(fill - fill / 2) + text + Spaces(fill / 2);
}

std::string ProperCase(const std::string& text) {
  static const TCharSet kSeparators = CharSetOf(" (-./[\\{");
  std::string r;
  r.reserve(text.size());
  bool upNext = true;
  // By characters, so that "É" of "ÉLODIE" is changed whole.
  for (size_t at = 0; at < text.size();) {
    const std::string_view ch = Utf8FirstChar(std::string_view(text).substr(at));
    at += ch.size();
    if (ch.size() == 1 && CharInSet(ch[0], kSeparators)) {
      r += ch;
      upNext = true;
    } else if (upNext) {
      // Any character that is not a separator uses up the capital, even a digit or a sign, so
      // "3RD" becomes "3rd".
      r += Utf8UpperCase(ch);
      upNext = false;
    } else {
      r += Utf8LowerCase(ch);
    }
  }
  return r;
}

std::string UnderscoreToCaption(const std::string& text) {
  TStringList parts;
  SplitToList(text, '_', parts);
  // A name with a single part keeps its case: "PATIENT" stays "PATIENT".
  if (parts.Count() >= 2) {
    // Runs backwards so that Delete does not shift the parts still to be visited. "ID__LAST_NAME"
    // loses its empty part and becomes "ID Last Name".
    for (int32_t i = parts.Count() - 1; i >= 0; --i) {
      if (Trim(parts[i]).empty()) {
        parts.Delete(i);
      } else if (parts[i].size() > 2) {
        parts.Put(i, ProperCase(parts[i]));
      }
    }
  }
  std::string r;
  for (int32_t i = 0; i < parts.Count(); ++i) r += parts[i] + " ";
  return Trim(r);
}

// ---- Files, paths and streams ------------------------------------------

std::string EnsureTrailingChar(const std::string& text, char c) {
  if (text.empty() || text.back() == c) return text;
  return text + c;
}

std::string EnsureTrailingBackslash(const std::string& text) { return EnsureTrailingChar(text, PathDelim); }
std::string AddTrailingBackslash(const std::string& text) { return EnsureTrailingChar(text, PathDelim); }

std::string JoinPath(const std::string& directory, const std::string& name) {
  // An empty folder means the current one, not the root.
  return directory.empty() ? name : IncludeTrailingPathDelimiter(directory) + name;
}

std::string NormalizeUrlPath(const std::string& text) {
  if (text.empty()) return text;
  std::string r(text);
  if (r.back() == '/' || r.back() == '\\') r.pop_back();
  // A lone "/" is empty by now and stays empty; "a/b/" becomes "/a/b".
  if (!r.empty() && r[0] != '/') r.insert(r.begin(), '/');
  return r;
}

std::string FileNameWithoutExt(const std::string& path) { return ChangeFileExt(ExtractFileName(path), ""); }

std::string SetFileExtension(const std::string& name, const std::string& extension) {
  // Cuts at the first dot, not the last: "a.tar.gz" becomes "a".
  if (extension.empty()) return name.substr(0, name.find('.'));
  if (name.find('.') != std::string::npos) return ChangeFileExt(name, "." + extension);
  return name + "." + extension;
}

std::string LoadFileToString(const std::string& fileName) {
  TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
  std::string text;
  char buf[65536];
  // Read to the end rather than to Size: some files report no size.
  for (int32_t n; (n = f.Read(buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  return text;
}

namespace {

// Writes text to a new file fileName (exclusive: a name in use is refused)
// and syncs it to the disk, taking the access rights of modeFrom when that
// is a file. A failure removes fileName and raises EFCreateError or
// EWriteError naming errorName.
void WriteNewFile(const std::string& fileName, std::string_view text, const std::string& modeFrom,
                  const std::string& errorName) {
  // Made with those rights already: a file made wider and narrowed after
  // can be opened by others in between, and read once written.
  struct stat st {};
  // On a first save there is no old file to copy from; the new one then gets 0666 less the
  // process's umask.
  const bool copyMode = ::stat(modeFrom.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  const int fd =
      ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, copyMode ? st.st_mode & 0777 : 0666);
  if (fd < 0) throw EFCreateError("Cannot create file \"" + errorName + "\". " + SysErrorMessage(errno));
  // Takes the error as an argument, so errno is read before close and unlink can change it. It
  // always throws, so no caller goes on after it.
  auto fail = [&](int error) {
    ::close(fd);
    ::unlink(fileName.c_str());
    throw EWriteError("Cannot write file \"" + errorName + "\". " + SysErrorMessage(error));
  };
  // The umask may have narrowed the mode given to open, and the set-id and sticky bits were left
  // out there; fchmod is not subject to the umask.
  if (copyMode) ::fchmod(fd, st.st_mode & 07777);
  // write may take fewer bytes than asked, so each round goes on from done.
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno, so EIO stands in for it.
    if (n <= 0) fail(n < 0 ? errno : EIO);
    done += static_cast<size_t>(n);
  }
  // On the disk before it takes another file's place.
  if (::fsync(fd) != 0) fail(errno);
  // Does not use fail, which would close the descriptor a second time and might hit one that
  // another thread has just been given.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(fileName.c_str());
    throw EWriteError("Cannot write file \"" + errorName + "\". " + SysErrorMessage(error));
  }
}

}  // namespace

void SyncFile(const std::string& fileName) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EFOpenError("Cannot open file \"" + fileName + "\". " + SysErrorMessage(errno));
  const int result = ::fsync(fd);
  // Kept before close, which may overwrite errno.
  const int error = errno;
  ::close(fd);
  if (result != 0) throw EWriteError("Cannot write file \"" + fileName + "\". " + SysErrorMessage(error));
}

void SyncFolderOf(const std::string& fileName) {
  std::string folder = ExtractFilePath(fileName);
  // A name without a folder lies in the current one, and open would fail on an empty path.
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void ReplaceFile(const std::string& fileName, std::string_view text, const TReplaceRenameFailed& renameFailed) {
  namespace fs = std::filesystem;
  // Through a link the file it names is replaced, not the link.
  std::error_code ec;
  const std::string target = fs::is_symlink(fileName, ec) ? fs::weakly_canonical(fileName, ec).string() : fileName;
  // A name no other writer (thread or process) uses at the same time.
  static std::atomic<uint32_t> counter{0};
  // The temporary file lies beside the target because rename cannot cross file systems. The
  // process id separates processes, the counter separates calls within one.
  const std::string temp = target + ".~" + std::to_string(::getpid()) + "_" + std::to_string(GetCurrentThreadId()) +
                           "_" + std::to_string(++counter);
  // Messages name fileName, the name the caller knows, not the temporary one. WriteNewFile removes
  // its own file on failure, so only a failed rename needs the clean-up below.
  WriteNewFile(temp, text, target, fileName);
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    // The temporary file is already gone here, so the callback gets its name only. Should it
    // return, the exception below is still raised.
    if (renameFailed) renameFailed(temp, error);
    throw EFCreateError("Cannot create file \"" + fileName + "\". " + SysErrorMessage(error));
  }
  // The rename itself survives a crash. It is in place already, so a
  // failure here is not reported.
  SyncFolderOf(target);
}

void SaveStringToFile(const std::string& fileName, const std::string& text) { ReplaceFile(fileName, text); }

void StringToStream(const std::string& text, TStream& stream) {
  // Otherwise the tail of longer old contents would stay behind the new text.
  stream.SetSize(0);
  stream.WriteAll(text.data(), text.size());
}

std::string StreamToString(TStream& stream) {
  // This way leaves the string stream's position alone; the way below moves the position of any
  // other stream.
  if (auto* s = dynamic_cast<TStringStream*>(&stream)) return s->DataString();
  stream.SetPosition(0);
  // The buffer is made from Size, so the stream has to know its length, unlike the file in
  // LoadFileToString.
  std::string text(static_cast<size_t>(stream.Size()), '\0');
  stream.ReadAll(text.data(), text.size());
  return text;
}

// ---- Reading numbers ---------------------------------------------------

std::string Fetch(std::string& text, const std::string& delimiter) {
  size_t at = delimiter.empty() ? std::string::npos : text.find(delimiter);
  if (at == std::string::npos) return std::exchange(text, std::string());
  std::string head = text.substr(0, at);
  // Runs of the delimiter go together, where TakeToken removes just one: "a,,b" gives "a" and
  // leaves "b". A delimiter at the very start still gives an empty head.
  size_t rest = at + delimiter.size();
  while (text.compare(rest, delimiter.size(), delimiter) == 0) rest += delimiter.size();
  text.erase(0, rest);
  return head;
}

int32_t StrToIntLead(const std::string& text) {
  const TIntegerScan r = ScanInteger(text);
  // Limiting the magnitude before the sign is applied keeps both signs within 32 bits:
  // "3000000000" gives 2147483647 and "-3000000000" gives -2147483647.
  const int64_t value = static_cast<int64_t>(std::min<uint64_t>(r.Magnitude, INT32_MAX));
  return static_cast<int32_t>(r.Negative ? -value : value);
}

int32_t HexToInt(const std::string& text) {
  uint32_t value = 0;
  for (char c : text) {
    const int d = HexDigitValue(c);
    // Unsigned arithmetic lets the top digits drop off without undefined overflow. "0x1F" gives 31
    // because the "x" is skipped, and "FFFFFFFF" gives -1.
    if (d >= 0) value = value * 16 + static_cast<uint32_t>(d);
  }
  return static_cast<int32_t>(value);
}

namespace {
// The "C" locale, so that reading numbers never depends on the process's.
locale_t CLocale() {
  // Made once on first use and kept for the life of the process, so callers must not free it.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}
}  // namespace

bool TryDecimalTextToFloat(std::string_view text, char separator, long double& value) {
  // Collects a checked copy with '.' for the separator: "1,5e3" with ',' becomes "1.5e3" and reads
  // as 1500. value is set only on success.
  std::string plain;
  plain.reserve(text.size());
  size_t i = 0;
  const size_t e = text.size();
  auto digits = [&]() {
    const size_t start = i;
    while (i < e && IsDigit(text[i])) plain += text[i++];
    return i - start;
  };
  if (i < e && (text[i] == '+' || text[i] == '-')) plain += text[i++];
  size_t mantissa = digits();
  if (i < e && text[i] == separator) {
    plain += '.';
    ++i;
    mantissa += digits();
  }
  // Digits on either side of the separator are enough, so "5," and ",5" pass and "," alone fails.
  if (mantissa == 0) return false;
  if (i < e && (text[i] == 'e' || text[i] == 'E')) {
    plain += 'e';
    ++i;
    if (i < e && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    if (digits() == 0) return false;
  }
  // Anything left over, such as a blank or a second separator, refuses the whole text.
  if (i != e) return false;
  errno = 0;
  // No end pointer is needed, since plain holds only what was checked above. Given the raw text,
  // strtold would also take leading blanks, "inf", "nan" and hexadecimal.
  const long double v = strtold_l(plain.c_str(), nullptr, CLocale());
  // ERANGE may mean overflow or underflow; only overflow gives a huge result, so the size tells
  // them apart. errno is cleared first because a successful call leaves it as it was.
  if (errno == ERANGE && std::fabs(v) > 1) return false;
  value = v;
  return true;
}
