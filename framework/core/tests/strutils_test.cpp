/*
 * Checks the string, UTF-8, path, file and stream helpers mostly through tables, where a row holds
 * the input or the finished answer next to the expected one and a label for the failure message.
 * Rows sit at the edges: empty text, a missing separator, a position out of range, bytes that are
 * not valid UTF-8. Helpers that cut their argument get a fresh copy for each row, and output
 * variables are reused on purpose so that a value left from an earlier call would show. The file
 * tests share a fixture that gives each test an empty folder and removes it afterwards.
 */
#include "framework/core/strutils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/classes.h"
#include "platform/streams.h"

namespace {

// One row: a routine's name for the failure message, its answer and the expected text.
struct Row {
  const char* what;
  std::string got;
  std::string want;
};

// The answers were computed while the table was built, so an exception in one row ends the test
// before any row is compared. EXPECT_EQ, unlike ASSERT_EQ, goes on after a mismatch and reports
// the other rows too.
void Check(const std::vector<Row>& rows) {
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want) << r.what;
}

TEST(StrUtils, ConversionsAndTests) {
  static constexpr std::string_view kNames[] = {"etPGP", "etLockBox", "etPKI"};
  // An index outside the names, 3 or -1, gives the first name instead of failing. The check digits
  // leave out I, M, N and O: 17 is H and 18 is J, 20 is L and 21 is P, and from there the letters
  // run without a gap to Z at 31. The ASCII case routines pass bytes above 127 through unchanged.
  Check({
      {"BooleanToText false", BooleanToText(false), "FALSE"},
      {"BooleanToText true", BooleanToText(true), "TRUE"},
      {"EnumValueName 2", EnumValueName(2, kNames), "etPKI"},
      {"EnumValueName 3", EnumValueName(3, kNames), "etPGP"},
      {"EnumValueName -1", EnumValueName(-1, kNames), "etPGP"},
      {"CheckDigitChar 0", std::string(1, CheckDigitChar(0)), "0"},
      {"CheckDigitChar 9", std::string(1, CheckDigitChar(9)), "9"},
      {"CheckDigitChar 10", std::string(1, CheckDigitChar(10)), "A"},
      {"CheckDigitChar 17", std::string(1, CheckDigitChar(17)), "H"},
      {"CheckDigitChar 18", std::string(1, CheckDigitChar(18)), "J"},
      {"CheckDigitChar 20", std::string(1, CheckDigitChar(20)), "L"},
      {"CheckDigitChar 21", std::string(1, CheckDigitChar(21)), "P"},
      {"CheckDigitChar 31", std::string(1, CheckDigitChar(31)), "Z"},
      {"CheckDigitChar 32", std::string(1, CheckDigitChar(32)), "0"},
      {"UpCaseAscii", std::string{UpCaseAscii('a'), UpCaseAscii('Z'), UpCaseAscii('\xE9'), UpCaseAscii('1')},
       "AZ\xE9" "1"},
      {"LowCaseAscii", std::string{LowCaseAscii('A'), LowCaseAscii('z'), LowCaseAscii('\xC9')}, "az\xC9"},
  });
  struct Test {
    const char* what;
    bool got, want;
  };
  const TCharSet vowels = CharSetOf("aeiou");
  // Empty text is a valid float but not a digit string. The exponent letter must be a capital E
  // for IsFloatText, and IsDecimalText takes none. ContainsAllChars does not count repeats, so
  // "abc" contains "aa", yet a text shorter than the list fails at once: "ab" has 2 characters and
  // "aab" has 3. IsTrueText does not skip a leading blank.
  for (const Test& t : {
           Test{"IsTrueText Yes", IsTrueText("yes"), true},       Test{"IsTrueText 1", IsTrueText("1"), true},
           Test{"IsTrueText j", IsTrueText("ja"), true},          Test{"IsTrueText t", IsTrueText("t"), true},
           Test{"IsTrueText no", IsTrueText("no"), false},        Test{"IsTrueText empty", IsTrueText(""), false},
           Test{"IsTrueText blank", IsTrueText(" yes"), false},   Test{"IsAllDigits", IsAllDigits("0123"), true},
           Test{"IsAllDigits empty", IsAllDigits(""), false},     Test{"IsAllDigits sign", IsAllDigits("-1"), false},
           Test{"IsFloatText", IsFloatText("-1.5E+3"), true},     Test{"IsFloatText empty", IsFloatText(""), true},
           Test{"IsFloatText e", IsFloatText("1e3"), false},      Test{"IsFloatText comma", IsFloatText("1,5"), false},
           Test{"IsDecimalText", IsDecimalText("+12.5"), true},   Test{"IsDecimalText E", IsDecimalText("1E3"), false},
           Test{"ContainsAllChars", ContainsAllChars("hello", "ole"), true},
           Test{"ContainsAllChars missing", ContainsAllChars("hello", "hz"), false},
           Test{"ContainsAllChars shorter", ContainsAllChars("ab", "aab"), false},
           Test{"ContainsAllChars repeat", ContainsAllChars("abc", "aa"), true},
           Test{"CharInSet in", CharInSet('e', vowels), true},    Test{"CharInSet out", CharInSet('x', vowels), false},
       }) {
    EXPECT_EQ(t.got, t.want) << t.what;
  }
  EXPECT_EQ(StrToIntSafe("42", -1), 42);
  // A leading $ marks hexadecimal, so the digits 10 mean 16.
  EXPECT_EQ(StrToIntSafe("$10", -1), 16);
  // One bad character rejects the whole text and the default comes back; StrToIntLead below would
  // keep the leading 4.
  EXPECT_EQ(StrToIntSafe("4x2", -1), -1);
  EXPECT_EQ(StrToIntSafe("", 7), 7);
}

TEST(StrUtils, Titles) {
  struct Case {
    const char* text;
    const char* title;
  };
  // Letter case and dots do not matter, but the whole text must be a title: "M.R.S." gives "Mrs",
  // while "Dr Smith" gives an empty result just like an unknown title.
  for (const Case& c : {Case{"Dr.", "Dr"}, Case{"dOcToR", "Dr"}, Case{"mr", "Mr"}, Case{"MISS", "Miss"},
                        Case{"Ms", "Ms"}, Case{"M.R.S.", "Mrs"}, Case{"prof", "Prof"}, Case{"Professor", "Prof"},
                        Case{"Mstr", "Master"}, Case{"master", "Master"}, Case{"Sir", ""}, Case{"", ""},
                        Case{"Dr Smith", ""}}) {
    EXPECT_EQ(NormaliseTitle(c.text), c.title) << c.text;
  }
}

TEST(StrUtils, CharacterFilters) {
  // Mixes letters and digits with a quote, a backslash, DEL and a byte above 127, so a filter that
  // tests too wide a range lets something through.
  const std::string mixed = "a-B 1_c\"2\\!#[]~\x7F\xE9";
  // SignedDigitsOnly keeps a minus only at the front, so "-12-3a" becomes "-123" and "1-2" becomes
  // "12". AlphaNumOnly with true puts the given character in place of a blank but still drops the
  // hyphen. CopyPrintableChars also drops the blank, '!', the quote and the backslash.
  // SafeFileName turns angle brackets into square ones and removes the other forbidden characters.
  Check({
      {"LettersOnly", LettersOnly(mixed), "aBc"},
      {"DigitsOnly", DigitsOnly(mixed), "12"},
      {"SignedDigitsOnly lead", SignedDigitsOnly("-12-3a"), "-123"},
      {"SignedDigitsOnly inner", SignedDigitsOnly("1-2"), "12"},
      {"AlphaNumOnly keep", AlphaNumOnly("a b-c 1", true, '_'), "a_bc_1"},
      {"AlphaNumOnly drop", AlphaNumOnly("a b-c 1", false, '_'), "abc1"},
      {"KeepCharsInSet", KeepCharsInSet("education", CharSetOf("aeiou")), "euaio"},
      {"RemoveChars", RemoveChars("a,b;c", ",;"), "abc"},
      {"StripChars", StripChars("(555) 123", "() "), "555123"},
      {"RemoveFileNameChars", RemoveFileNameChars("a<b>c:d\"e/f\\g|h?i*j"), "abcdefghij"},
      {"CopyPrintableChars", CopyPrintableChars("a b!\"#\\[]~\x7F\x1F\xE9Z"), "ab#[]~Z"},
      {"SafeFileName", SafeFileName("<id>:report/1?"), "[id]report1"},
  });
}

TEST(StrUtils, Tokens) {
  std::string before, after, first, second, third;
  // Positions count from 1: position 3 with length 2 drops "cd" and leaves "ab" and "ef".
  EXPECT_TRUE(SplitAtPos("abcdef", 3, 2, before, after));
  EXPECT_EQ(before + "|" + after, "ab|ef");
  EXPECT_FALSE(SplitAtPos("abcdef", 0, 2, before, after));
  EXPECT_EQ(before + "|" + after, "abcdef|");
  // A position past the end still returns true, with the whole text in before and nothing in
  // after; only position 0 above is refused.
  EXPECT_TRUE(SplitAtPos("abc", 9, 1, before, after));
  EXPECT_EQ(before + "|" + after, "abc|");
  EXPECT_TRUE(SplitAtSeparator("key::value::x", "::", before, after));
  EXPECT_EQ(before + "|" + after, "key|value::x");
  EXPECT_FALSE(SplitAtSeparator("novalue", "=", before, after));
  EXPECT_EQ(before + "|" + after, "novalue|");
  // Only the first two separators split, so the third part keeps any later ones: "c^d".
  EXPECT_TRUE(SplitInThree("a^b^c^d", "^", first, second, third));
  EXPECT_EQ(first + "|" + second + "|" + third, "a|b|c^d");
  EXPECT_FALSE(SplitInThree("a^b", "^", first, second, third));
  EXPECT_EQ(first + "|" + second + "|" + third, "a|b|");
  // The failing call must clear the parts it cannot fill, or a caller that ignores the result
  // would read old text.
  third = "stale";
  EXPECT_FALSE(SplitInThree("ab", "^", first, second, third));
  EXPECT_EQ(first + "|" + second + "|" + third, "ab||");

  struct Take {
    const char* text;
    const char* token;
    const char* rest;
  };
  // The token's separator is removed with it, and only that one, so "a||b" leaves "|b" and the
  // next call would yield an empty token. "a|" and "a" alike leave nothing, so the rest does not
  // tell whether a separator ended the text.
  for (const Take& t : {Take{"a||b", "a", "|b"}, Take{"|b", "", "b"}, Take{"abc", "abc", ""}, Take{"", "", ""},
                        Take{"a|", "a", ""}}) {
    std::string text = t.text;
    EXPECT_EQ(TakeToken(text, '|'), t.token) << t.text;
    EXPECT_EQ(text, t.rest) << t.text;
  }
  // A missing character gives the whole text as the part before and nothing as the part after.
  // ReplaceAll does not scan its own insertions, otherwise replacing "a" with "aa" would never
  // end. TrimTrailingSpaces stops at a tab. An odd gap in CenterText puts the extra blank on the
  // left: width 5 minus 2 leaves 3, split into 2 and 1. Padding and centring never shorten a text
  // that is already wider.
  Check({
      {"TextBeforeChar", TextBeforeChar(':', "a:b:c"), "a"},
      {"TextBeforeChar absent", TextBeforeChar(':', "abc"), "abc"},
      {"TextAfterChar", TextAfterChar(':', "a:b:c"), "b:c"},
      {"TextAfterChar absent", TextAfterChar(':', "abc"), ""},
      {"NamePart", NamePart("Mode=RUNTIME=x"), "Mode"},
      {"ValuePart", ValuePart("Mode=RUNTIME=x"), "RUNTIME=x"},
      {"ReplaceAll", ReplaceAll("aXbxcX", "X", "--"), "a--bxc--"},
      {"ReplaceAll growing", ReplaceAll("aa", "a", "aa"), "aaaa"},
      {"ReplaceAll empty", ReplaceAll("abc", "", "z"), "abc"},
      {"TrimTrailingSpaces", TrimTrailingSpaces(" a \t  "), " a \t"},
      {"TrimTrailingSpaces all", TrimTrailingSpaces("   "), ""},
      {"TrimChar", TrimChar("//a/b//", '/'), "a/b"},
      {"TrimChar only", TrimChar("////", '/'), ""},
      {"RepeatChar", RepeatChar(3, '*'), "***"},
      {"RepeatChar negative", RepeatChar(-2, '*'), ""},
      {"Spaces", Spaces(2), "  "},
      {"PadLeft", PadLeft("7", 3), "  7"},
      {"PadLeftChar", PadLeftChar("7", 3, '0'), "007"},
      {"PadLeft longer", PadLeft("1234", 3), "1234"},
      {"PadRight", PadRight("ab", 4), "ab  "},
      {"PadRightChar", PadRightChar("ab", 4, '.'), "ab.."},
      {"CenterText odd", CenterText("ab", 5), "  ab "},
      {"CenterText even", CenterText("ab", 6), "  ab  "},
      {"CenterText wide", CenterText("abc", 2), "abc"},
  });
  // Positions count from 1, and 0 means not found, which is also the answer for an empty search
  // text.
  EXPECT_EQ(LastPos("aa", "aaaa"), 3);  // overlapping occurrences count
  EXPECT_EQ(LastPos("b", "abcb"), 4);
  EXPECT_EQ(LastPos("z", "abc"), 0);
  EXPECT_EQ(LastPos("", "abc"), 0);
  // The explicit length of 5 is needed, because building the string from the literal alone would
  // stop at the NUL and leave nothing to cut.
  std::string withNull("ab\0cd", 5);
  TruncateAtNull(withNull);
  EXPECT_EQ(withNull, "ab");
}

TEST(StrUtils, FetchTakesTextBeforeDelimiterAndRepeatedDelimiters) {
  struct Case {
    std::string text, delimiter, head, rest;
  } cases[] = {
      {"a;;b;c", ";", "a", "b;c"},
      {"abc", ";", "abc", ""},
      {";x", ";", "", "x"},
      {"host//doc/x", "/", "host", "doc/x"},
      {"k: v", ": ", "k", "v"},
      {"", ";", "", ""},
  };
  // Unlike TakeToken, Fetch also swallows delimiters that directly follow the first one: "a;;b;c"
  // leaves "b;c", not ";b;c". Without a delimiter the whole text is taken and the rest is empty.
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(Fetch(text, c.delimiter), c.head) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST(StrUtils, LeadingAndHexIntegers) {
  EXPECT_EQ(HexToInt("1a"), 26);
  EXPECT_EQ(HexToInt("10"), 16);
  EXPECT_EQ(HexToInt("FF"), 255);
  EXPECT_EQ(HexToInt("1g2"), 0x12);  // non-hex characters are skipped
  EXPECT_EQ(HexToInt(""), 0);

  EXPECT_EQ(StrToIntLead("200"), 200);
  EXPECT_EQ(StrToIntLead("  42abc"), 42);
  EXPECT_EQ(StrToIntLead("-7"), -7);
  EXPECT_EQ(StrToIntLead("$1F"), 31);
  EXPECT_EQ(StrToIntLead("0x10"), 16);
  EXPECT_EQ(StrToIntLead("OK"), 0);
  // Too large a number is clamped, not wrapped. The lower bound is -INT32_MAX, one above
  // INT32_MIN, so the limits are symmetric. HexToInt below behaves differently and drops the high
  // bits.
  EXPECT_EQ(StrToIntLead("99999999999"), INT32_MAX);
  EXPECT_EQ(StrToIntLead("-99999999999"), -INT32_MAX);
  EXPECT_EQ(HexToInt("1FFFFFFFF"), -1);  // the low 32 bits
  EXPECT_EQ(LowerCase("Set-COOKIE \xC4"), "set-cookie \xC4");
}

TEST(StrUtils, DecimalTextToFloat) {
  struct Case {
    const char* text;
    char separator;
    bool ok;
    long double value;
  };
  // Digits may be missing on one side of the separator, as in "+.5" and "7.", but not on both. An
  // exponent that is too small succeeds with 0, while one that is too large fails. Blanks,
  // hexadecimal and a separator other than the one passed are refused.
  for (const Case& c : {Case{"12", '.', true, 12}, Case{"-1.5e2", '.', true, -150}, Case{"+.5", '.', true, 0.5L},
                        Case{"7.", '.', true, 7}, Case{"2,25", ',', true, 2.25L}, Case{"2.25", ',', false, 0},
                        Case{"1e-99999", '.', true, 0}, Case{"1e99999", '.', false, 0}, Case{".", '.', false, 0},
                        Case{"1e", '.', false, 0}, Case{"1e+", '.', false, 0}, Case{" 1", '.', false, 0},
                        Case{"", '.', false, 0}, Case{"0x10", '.', false, 0}, Case{"1.2.3", '.', false, 0}}) {
    // Starts at a value that no row expects, so the row whose answer is 0 proves that the result
    // was really written.
    long double v = -1;
    EXPECT_EQ(TryDecimalTextToFloat(c.text, c.separator, v), c.ok) << c.text;
    if (c.ok) {
      // Exact comparison works because 0.5, 2.25 and the whole numbers have exact binary forms.
      // After a failure the value is left unchecked.
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(StrUtils, Case) {
  // In UnderscoreToCaption a two-letter part keeps its case, so "ID", "of" and "OF" survive while
  // "NEXT" becomes "Next". Empty and blank parts vanish without leaving a double space. Text with
  // no underscore is only trimmed. For ProperCase a digit does not start a new word, hence "1st".
  Check({
      {"ProperCase", ProperCase("JOHN o'neil-smith"), "John O'neil-Smith"},
      {"ProperCase separators", ProperCase("a(b.c/d[e\\f{g h"), "A(B.C/D[E\\F{G H"},
      {"ProperCase empty", ProperCase(""), ""},
      {"ProperCase digits", ProperCase("1st AVE"), "1st Ave"},
      {"UnderscoreToCaption", UnderscoreToCaption("PATIENT_NAME"), "Patient Name"},
      {"UnderscoreToCaption short parts", UnderscoreToCaption("HL7_ID_of_NEXT_KIN"), "Hl7 ID of Next Kin"},
      {"UnderscoreToCaption empty parts", UnderscoreToCaption("_DATE__OF_BIRTH_"), "Date OF Birth"},
      {"UnderscoreToCaption blank part", UnderscoreToCaption("A_ _B"), "A B"},
      {"UnderscoreToCaption none", UnderscoreToCaption("  PLAIN TEXT "), "PLAIN TEXT"},
      {"UnderscoreToCaption empty", UnderscoreToCaption(""), ""},
  });
}

// Names and texts outside ASCII: each is measured, cut and case-changed in
// whole UTF-8 characters, never inside one. "\xC3\x89" is "É", "\xC3\xBC"
// "ü", "\xC5\x81" "Ł", "\xE2\x80\x99" the typographic apostrophe.
TEST(StrUtils, Utf8TextInWholeCharacters) {
  // The literal is split before "Brien" because B is a hex digit and would be read as part of the
  // escape. In bytes the names are 7, 7 and 9 long; in characters 6, 6 and 7.
  const std::string elodie = "\xC3\x89lodie", lukasz = "\xC5\x81ukasz", quote = "O\xE2\x80\x99" "Brien";
  // A byte that does not form a whole character is returned alone, so a caller stepping through
  // broken text still advances. "÷" must stay: it lies 0x20 above "×", the same distance as
  // between accented small and capital letters, so a plain shift would change it. "ÿ" has its
  // capital in another lead-byte block, and "ß" is kept as it is. "Éva" is centred as 3
  // characters, though it has 4 bytes.
  Check({
      {"FirstChar two bytes", std::string(Utf8FirstChar(elodie)), "\xC3\x89"},
      {"FirstChar three bytes", std::string(Utf8FirstChar("\xE2\x80\x99x")), "\xE2\x80\x99"},
      {"FirstChar ASCII", std::string(Utf8FirstChar("anna")), "a"},
      {"FirstChar empty", std::string(Utf8FirstChar("")), ""},
      {"FirstChar cut short", std::string(Utf8FirstChar("\xC3")), "\xC3"},
      {"FirstChar stray", std::string(Utf8FirstChar("\xA9x")), "\xA9"},
      {"FirstChar lead before ASCII", std::string(Utf8FirstChar("\xC3x")), "\xC3"},
      {"LowerCase", Utf8LowerCase("M\xC3\x9CLLER BJ\xC3\x96RK \xC5\x81ucja \xC5\xBD"), "m\xC3\xBCller bj\xC3\xB6rk \xC5\x82ucja \xC5\xBE"},
      {"UpperCase", Utf8UpperCase("\xC3\xA9lodie \xC5\x82 \xC3\xBF \xC3\x9F"), "\xC3\x89LODIE \xC5\x81 \xC5\xB8 \xC3\x9F"},
      {"UpperCase signs and punctuation", Utf8UpperCase("\xC3\xB7 \xE2\x80\x99 \xC3"), "\xC3\xB7 \xE2\x80\x99 \xC3"},
      {"ProperCase", ProperCase("\xC3\x89LODIE M\xC3\x9CLLER"), "\xC3\x89lodie M\xC3\xBCller"},
      {"ProperCase first letter", ProperCase("\xC3\xA9mile"), "\xC3\x89mile"},
      {"CenterText", CenterText("\xC3\x89va", 5), " \xC3\x89va "},
  });
  struct Count {
    const char* what;
    size_t got, want;
  };
  // Each stray byte counts as one character, and so does a sequence cut short: "ab" plus two bytes
  // of three gives 3. CharStart steps back only within one character. In "\xC3\xA9\xA9" the first
  // two bytes are already complete, so the third is a start of its own. Offsets past the end stop
  // at the size.
  for (const Count& c : {
           Count{"Length", Utf8Length(elodie), 6},
           Count{"Length ASCII", Utf8Length("anna"), 4},
           Count{"Length three bytes", Utf8Length(quote), 7},
           Count{"Length strays count", Utf8Length("\xA9\xA9" "a"), 3},
           Count{"Length cut short", Utf8Length("ab\xE2\x80"), 3},
           Count{"Offset", Utf8Offset(lukasz, 1), 2},
           Count{"Offset past the end", Utf8Offset(lukasz, 20), lukasz.size()},
           Count{"Offset 0", Utf8Offset(elodie, 0), 0},
           Count{"CharStart inside", Utf8CharStart(elodie, 1), 0},
           Count{"CharStart at a start", Utf8CharStart(elodie, 2), 2},
           Count{"CharStart third byte", Utf8CharStart(quote, 3), 1},
           Count{"CharStart stray", Utf8CharStart("a\xA9", 1), 1},
           Count{"CharStart past a whole character", Utf8CharStart("\xC3\xA9\xA9", 2), 2},
           Count{"CharStart past the end", Utf8CharStart("ab", 5), 2},
       })
    EXPECT_EQ(c.got, c.want) << c.what;
  // The element type is spelled out because nested braces give the loop nothing to deduce it from.
  // "×" is listed since it sits among the accented letters without being one.
  for (const auto& [ch, letter] : std::initializer_list<std::pair<const char*, bool>>{
           {"a", true}, {"Z", true}, {"'", false}, {"-", false}, {"1", false}, {"\xC3\x9C", true},
           {"\xC5\x81", true}, {"\xE2\x80\x99", false}, {"\xE2\x80\x93", false}, {"\xC2\xA0", false},
           {"\xC3\x97", false}, {"\xCE\xB1", true}, {"", false}})
    EXPECT_EQ(Utf8IsLetter(ch), letter) << ch;
}

TEST(StrUtils, Lists) {
  struct Case {
    const char* text;
    std::vector<std::string> items;
  };
  // Empty items at the front or in the middle are kept, but a trailing separator adds none: "a,b,"
  // has two items. Empty text gives an empty list, not one empty item.
  for (const Case& c : {Case{"a,b,c", {"a", "b", "c"}}, Case{"a,b,", {"a", "b"}}, Case{"a,,b", {"a", "", "b"}},
                        Case{",a", {"", "a"}}, Case{"", {}}, Case{"one", {"one"}}}) {
    TStringList list;
    // Must be gone after the split, which shows that SplitToList clears the list first.
    list.Add("stale");
    SplitToList(c.text, ',', list);
    std::vector<std::string> got;
    for (int32_t i = 0; i < list.Count(); ++i) got.push_back(list[i]);
    EXPECT_EQ(got, c.items) << c.text;
  }
}

TEST(StrUtils, FileNamesAndExtensions) {
  // EnsureTrailingChar leaves empty text empty, and JoinPath adds no delimiter after an empty
  // folder, so a relative name does not turn into one at the root. A new extension replaces only
  // what follows the last dot of the file name, and dots in folders are ignored. An empty
  // extension instead cuts at the first dot of the whole text, folder included: "v1.2/msg.hl7"
  // gives "v1".
  Check({
      {"EnsureTrailingChar", EnsureTrailingChar("a", ';'), "a;"},
      {"EnsureTrailingChar present", EnsureTrailingChar("a;", ';'), "a;"},
      {"EnsureTrailingChar empty", EnsureTrailingChar("", ';'), ""},
      {"EnsureTrailingBackslash", EnsureTrailingBackslash("/data"), "/data/"},
      {"AddTrailingBackslash", AddTrailingBackslash("/data/"), "/data/"},
      {"JoinPath", JoinPath("/data", "LOG"), "/data/LOG"},
      {"JoinPath delimited", JoinPath("/data/", "LOG"), "/data/LOG"},
      {"JoinPath empty folder", JoinPath("", "LOG"), "LOG"},
      {"NormalizeUrlPath", NormalizeUrlPath("hl7/"), "/hl7"},
      {"NormalizeUrlPath backslash", NormalizeUrlPath("/hl7\\"), "/hl7"},
      {"NormalizeUrlPath only slash", NormalizeUrlPath("/"), ""},
      {"NormalizeUrlPath empty", NormalizeUrlPath(""), ""},
      {"NormalizeUrlPath kept", NormalizeUrlPath("/rest/x"), "/rest/x"},
      {"FileNameWithoutExt", FileNameWithoutExt("/a/b.d/report.final.txt"), "report.final"},
      {"FileNameWithoutExt none", FileNameWithoutExt("/a/b.d/README"), "README"},
      {"SetFileExtension two dots", SetFileExtension("msg.2024.hl7", "ack"), "msg.2024.ack"},
      {"SetFileExtension none", SetFileExtension("queue/msg", "oru"), "queue/msg.oru"},
      {"SetFileExtension dotted folder", SetFileExtension("v1.2/msg", "oru"), "v1.2/msg.oru"},
      {"SetFileExtension cut", SetFileExtension("msg.2024.hl7", ""), "msg"},
      {"SetFileExtension cut in folder", SetFileExtension("v1.2/msg.hl7", ""), "v1"},
  });
}

class FileHelpers : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = std::filesystem::path(testing::TempDir()) / ("strutils_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  // Also removes a file whose access bits are 0, since deleting needs write access to the folder
  // and not to the file.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  // Counts the direct entries of any kind, so a leftover temporary file would raise the number.
  size_t FilesInDir() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
  }
  std::filesystem::path dir_;
};

TEST_F(FileHelpers, SaveAndLoadKeepEveryByte) {
  const std::string name = Path("data.bin");
  // The length of 6 keeps the NUL inside the string; the line break and the \xFF byte would reveal
  // any text conversion.
  const std::string bytes("a\0b\r\n\xFF", 6);
  // The empty text comes after the long one, so saving it must leave an existing file of size 0,
  // not the old contents.
  for (const std::string& text : {bytes, std::string(200000, 'x'), std::string()}) {
    SaveStringToFile(name, text);
    EXPECT_EQ(LoadFileToString(name), text);
  }
  EXPECT_EQ(FilesInDir(), 1u);  // no temporary file left behind
}

TEST_F(FileHelpers, SaveReplacesTheFileWholeAndKeepsItsAccess) {
  const std::string name = Path("settings.ini");
  // Longer than the next text, so writing over it without shortening would leave a visible tail.
  SaveStringToFile(name, "old contents that are longer");
  ::chmod(name.c_str(), 0640);
  SaveStringToFile(name, "new");
  EXPECT_EQ(LoadFileToString(name), "new");
  struct stat st {};
  ASSERT_EQ(::stat(name.c_str(), &st), 0);
  // The mask removes the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // Through a link, the linked file is replaced and the link stays.
  const std::string link = Path("link.ini");
  std::filesystem::create_symlink(name, link);
  SaveStringToFile(link, "via link");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  // Reads through the real name, which proves that the text went to the link's target.
  EXPECT_EQ(LoadFileToString(name), "via link");
}

TEST_F(FileHelpers, ErrorsNameTheFile) {
  struct Case {
    std::string file;
    std::function<void()> run;
    std::string message;
  };
  const std::string missing = Path("missing.txt");
  const std::string folder = dir_.string();
  const std::string noDir = Path("no/such/dir/out.txt");
  // A folder fails in both directions with the same system reason, but the first words tell
  // loading from saving. The lambdas capture by reference, which works because the paths outlive
  // the loop below.
  const std::vector<Case> cases = {
      {missing, [&] { LoadFileToString(missing); }, "Cannot open file \"" + missing + "\". No such file or directory"},
      {folder, [&] { LoadFileToString(folder); }, "Cannot open file \"" + folder + "\". Is a directory"},
      {noDir, [&] { SaveStringToFile(noDir, "x"); }, "Cannot create file \"" + noDir + "\". No such file or directory"},
      {folder, [&] { SaveStringToFile(folder, "x"); }, "Cannot create file \"" + folder + "\". Is a directory"},
  };
  for (const Case& c : cases) {
    try {
      c.run();
      ADD_FAILURE() << c.message;
    } catch (const EStreamError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // Failed saves leave nothing behind, not even a temporary file. This check has to come before
  // locked.txt is created.
  EXPECT_EQ(FilesInDir(), 0u);
  if (::geteuid() != 0) {  // root reads anything
    const std::string locked = Path("locked.txt");
    SaveStringToFile(locked, "secret");
    ::chmod(locked.c_str(), 0);
    try {
      LoadFileToString(locked);
      ADD_FAILURE();
    } catch (const EFOpenError& e) {
      EXPECT_EQ(e.Message(), "Cannot open file \"" + locked + "\". Permission denied");
    }
  }
}

TEST(StrUtils, Streams) {
  // The old contents are longer than the new ones, so the stream must be cut as well as rewritten.
  TStringStream s("previous longer contents");
  StringToStream("abc", s);
  EXPECT_EQ(s.DataString(), "abc");
  EXPECT_EQ(s.Position(), 3);
  // The position is at the end after writing, so reading must go back to the start by itself.
  EXPECT_EQ(StreamToString(s), "abc");

  TMemoryStream m;
  StringToStream(std::string("x\0y", 3), m);
  m.SetPosition(1);  // the whole contents, whatever the position
  EXPECT_EQ(StreamToString(m), std::string("x\0y", 3));
  StringToStream("", m);
  EXPECT_EQ(m.Size(), 0);
  EXPECT_EQ(StreamToString(m), "");
}

}  // namespace
