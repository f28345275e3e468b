/*
 * Checks the platform's text, number, file name and rename helpers, largely by running tables of
 * input and expected output through one loop per test. The conversion tests pair a Try form, which
 * reports failure by its result, with a raising form whose message is compared word for word. The
 * float tests go from general layout to exact and fixed layout, so the same values can be followed
 * through the three writers. The rename test alone changes the disk, in a temporary folder removed
 * when the test ends.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include <unistd.h>

#include "platform/sysutils.h"
#include "platform/tests/tempfolder.h"

TEST(SysUtils, CaseRulesAreAsciiOnly) {
  EXPECT_EQ(CompareText("abc", "ABC"), 0);
  EXPECT_LT(CompareText("ab", "abc"), 0);
  // The case shows which way letters are folded: '_' is 95, above 'Z' at 90 but below 'z' at 122,
  // so folding to lower case would turn the sign around.
  EXPECT_GT(CompareText("a_", "aZ"), 0);  // compared upper-cased
  EXPECT_TRUE(SameText("TThreadManager", "TThreadmanager"));
  // These bytes are the two cases of one accented letter in Latin-1; outside ASCII they count as
  // different characters.
  EXPECT_FALSE(SameText("\xE9", "\xC9"));
  // The "-" also ends the hex escape in the literal; a hex digit there would be read as part of
  // it.
  EXPECT_EQ(UpperCase("aZ\xE9-1"), "AZ\xE9-1");
  EXPECT_EQ(LowerCase("aZ\xC9-1"), "az\xC9-1");
  EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
}

TEST(SysUtils, IntegerConversion) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  // Leading blanks and a sign are accepted, trailing blanks are not. Hex may fill all 32 bits and
  // is taken as a bit pattern, so $FFFFFFFF gives -1, while decimal must fit the signed range:
  // 2147483648 is one too many.
  for (const Case& c : {Case{"0", true, 0}, Case{"  -42", true, -42}, Case{"+7", true, 7}, Case{"$1F", true, 31},
                        Case{"0x10", true, 16}, Case{"$FFFFFFFF", true, -1}, Case{"2147483647", true, INT32_MAX},
                        Case{"-2147483648", true, INT32_MIN}, Case{"2147483648", false, 0}, Case{"", false, 0},
                        Case{"12 ", false, 0}, Case{"1.5", false, 0}, Case{"-", false, 0}, Case{"$", false, 0}}) {
    int32_t v = 0;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    // The 0 in a failing row is a filler; what v holds after a failure is not checked here.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  try {
    StrToInt("x1");
    // Reached only when nothing was raised. The try block is used instead of EXPECT_THROW because
    // the message is checked too.
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'x1' is not a valid integer value");
  }
}

TEST(SysUtils, WideIntegersAndLeadingScan) {
  struct Case {
    const char* text;
    bool ok;
    int64_t value;
  };
  // The same rules at 64 bits: $FFFFFFFF now fits as the positive 4294967295, and -1 takes sixteen
  // F digits. $10000000000000000 is 2^64, which needs a 65th bit and fails.
  for (const Case& c : {Case{"9223372036854775807", true, INT64_MAX}, Case{"-9223372036854775808", true, INT64_MIN},
                        Case{"9223372036854775808", false, 0}, Case{" +12", true, 12}, Case{"$FFFFFFFFFFFFFFFF", true, -1},
                        Case{"$FFFFFFFF", true, 0xFFFFFFFFLL}, Case{"$10000000000000000", false, 0},
                        Case{"99999999999999999999999", false, 0}, Case{"7x", false, 0}, Case{" ", false, 0}}) {
    int64_t v = 0;
    EXPECT_EQ(TryStrToInt64(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  // Blanks take positions 0 and 1, the sign 2, the prefix 3 and 4, the digits "1f" 5 and 6. The
  // scan stops at 'Z', so End is 7 and Digits counts 2, without the prefix.
  const TIntegerScan r = ScanInteger("  -0x1fZ9");
  EXPECT_TRUE(r.Negative);
  EXPECT_TRUE(r.Hex);
  EXPECT_EQ(r.Magnitude, 31u);
  EXPECT_EQ(r.Digits, 2u);
  EXPECT_EQ(r.End, 7u);
  // Without a hex prefix letters are no digits; a count of 0 is how a caller sees that no number
  // was found.
  EXPECT_EQ(ScanInteger("abc").Digits, 0u);
  // This is ten times 2^64, whose low 64 bits are all zero, so a wrapped magnitude would look like
  // a plain 0 without the flag.
  EXPECT_TRUE(ScanInteger("184467440737095516160").Overflow);
  EXPECT_EQ(HexDigitValue('f'), 15);
  EXPECT_EQ(HexDigitValue('F'), 15);
  EXPECT_EQ(HexDigitValue('9'), 9);
  EXPECT_EQ(HexDigitValue('g'), -1);
}

TEST(SysUtils, FileNameParts) {
  struct Case {
    const char* name;
    const char* path;
    const char* file;
    const char* ext;
    const char* changed;  // ChangeFileExt(name, ".new")
  };
  // Path and file joined give back the name. Only a dot after the last "/" starts an extension, so
  // the one in "b.c" does not count, and the last dot wins: ".gz", not ".tar.gz". A name that is
  // all extension, ".hidden", is replaced whole by ChangeFileExt.
  for (const Case& c : {Case{"/a/b.c/file.tar.gz", "/a/b.c/", "file.tar.gz", ".gz", "/a/b.c/file.tar.new"},
                        Case{"/a/b.c/file", "/a/b.c/", "file", "", "/a/b.c/file.new"},
                        Case{"plain", "", "plain", "", "plain.new"}, Case{"dir/", "dir/", "", "", "dir/.new"},
                        Case{".hidden", "", ".hidden", ".hidden", ".new"}}) {
    EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
    EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
    EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
    EXPECT_EQ(ChangeFileExt(c.name, ".new"), c.changed) << c.name;
  }
  EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp"), "/tmp/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp/"), "/tmp/");
  // On Linux this is a link to the running program, so it is there in any run; the next check
  // shows that a folder does not count as a file.
  EXPECT_TRUE(FileExists("/proc/self/exe"));
  EXPECT_FALSE(FileExists("/tmp"));
}

TEST(SysUtils, RenameNoReplaceNeverOverwrites) {
  namespace fs = std::filesystem;
  const testing_files::TTempFolder temp("rename_test_");
  const fs::path dir = temp.Dir();
  const std::string a = (dir / "a").string(), b = (dir / "b").string(), c = (dir / "c").string();
  // The stream is a temporary, closed at the end of the statement, so the text is on file before
  // the next call looks at it.
  auto write = [](const std::string& name, const char* text) { std::ofstream(name) << text; };
  auto read = [](const std::string& name) {
    std::ifstream in(name);
    // The empty braces make the default iterator, which marks the end of the stream. A file that
    // cannot be opened reads as "".
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  write(a, "first");
  write(b, "second");
  // Cleared so that the EEXIST below must come from this call and not from an earlier one.
  errno = 0;
  EXPECT_FALSE(RenameNoReplace(a, b));
  EXPECT_EQ(errno, EEXIST);
  // A refused rename must leave both files as they were, source as well as target.
  EXPECT_EQ(read(a), "first");
  EXPECT_EQ(read(b), "second");
  EXPECT_TRUE(RenameNoReplace(a, c));
  EXPECT_FALSE(fs::exists(a));
  EXPECT_EQ(read(c), "first");
  EXPECT_FALSE(RenameNoReplace(a, (dir / "d").string()));  // nothing to move
  EXPECT_EQ(errno, ENOENT);
}

TEST(SysUtils, FloatToGeneralTextTable) {
  const struct {
    long double value;
    // precision is the number of significant digits; lowestFixed is the smallest decimal exponent
    // still written without E. 0.00001 has exponent -5, so it becomes "1E-5" with a limit of -4
    // and "0.00001" with -5. At the other end 1e15 has 16 whole digits: too many for precision 15,
    // fine for 18.
    int precision, lowestFixed;
    char sep;
    const char* text;
  } cases[] = {
      {0, 15, -4, '.', "0"},
      {-42, 15, -4, '.', "-42"},
      {1.5L, 15, -4, ',', "1,5"},
      {0.0001L, 15, -4, '.', "0.0001"},
      {0.00001L, 15, -4, '.', "1E-5"},
      {0.00001L, 18, -5, '.', "0.00001"},
      {123456789012345.0L, 15, -4, '.', "123456789012345"},
      {1e15L, 15, -4, '.', "1E15"},
      {1e15L, 18, -4, '.', "1000000000000000"},
      {1.0L / 3, 15, -4, '.', "0.333333333333333"},
      {1.0L / 3, 18, -4, '.', "0.333333333333333333"},
      {-2.5e-20L, 15, -4, ',', "-2,5E-20"},
      {0.1, 18, -4, '.', "0.100000000000000006"},  // a double's binary value, to 18 digits
  };
  for (const auto& c : cases)
    EXPECT_EQ(FloatToGeneralText(c.value, c.precision, c.lowestFixed, c.sep), c.text)
        << static_cast<double>(c.value) << " p" << c.precision;
  EXPECT_EQ(FloatToGeneralText(std::numeric_limits<double>::infinity(), 15, -4, '.'), "INF");
  EXPECT_EQ(FloatToGeneralText(-std::numeric_limits<double>::infinity(), 15, -4, '.'), "-INF");
  EXPECT_EQ(FloatToGeneralText(std::nan(""), 15, -4, '.'), "NAN");
}

// The exact text reads back as the very value, long double thirds and a
// widened double included, with the fewest digits that do (where the 15 or
// 18 digits of the general text lose bits); the layout is the general one.
TEST(SysUtils, FloatToExactTextReadsBackExactly) {
  const struct {
    long double value;
    const char* text;  // nullptr: only the read back is checked
  } cases[] = {
      {0, "0"},
      {-42, "-42"},
      {0.1L, "0.1"},
      {2.5L, "2.5"},
      {0.0001L, "0.0001"},
      {1.5e-7L, "1.5E-7"},
      {1e17L, "100000000000000000"},
      {1e20L, "1E20"},
      {-2.5e-20L, "-2.5E-20"},
      {1.0L / 3, "0.33333333333333333334"},
      {-2.0L / 3, nullptr},
      {0.1, "0.10000000000000000555"},  // a double's binary value, widened
      {1.0L - 1e-19L, nullptr},
      {std::numeric_limits<long double>::max(), nullptr},
      {std::numeric_limits<long double>::denorm_min(), nullptr},
      {1e4000L, "1E4000"},
  };
  for (const auto& c : cases) {
    // The '.' is needed for the read back, as strtold expects the decimal point of the C locale.
    const std::string text = FloatToExactText(c.value, '.');
    if (c.text) {
      EXPECT_EQ(text, c.text);
    }
    // Compared for exact equality, since a tolerance would hide a lost last bit. A NaN equals
    // nothing, itself included, so it is checked by its text below instead of in the table.
    EXPECT_EQ(std::strtold(text.c_str(), nullptr), c.value) << text;
  }
  EXPECT_EQ(FloatToExactText(1.5L, ','), "1,5");
  EXPECT_EQ(FloatToExactText(std::numeric_limits<long double>::infinity(), '.'), "INF");
  EXPECT_EQ(FloatToExactText(std::nanl(""), '.'), "NAN");
}

// A zero divisor raises instead of giving an infinity or NaN. A nonzero dividend, infinite or not,
// reports division by zero, whatever the sign of the zero; 0 / 0 and NaN / 0 report an invalid
// operation. Dividing by infinity is ordinary and returns a zero.
TEST(SysUtils, FloatDivideRaisesThePlatformFaults) {
  const long double inf = std::numeric_limits<long double>::infinity();
  struct Case {
    long double dividend, divisor;
    std::string raised;  // "" when the quotient comes back
  };
  const Case cases[] = {
      {7, 2, ""},
      {-1, inf, ""},
      {1, 0, "Floating point division by zero"},
      {-1, -0.0L, "Floating point division by zero"},
      {inf, 0, "Floating point division by zero"},
      {0, 0, "Invalid floating point operation"},
      {std::nanl(""), 0, "Invalid floating point operation"},
  };
  for (const Case& c : cases) {
    // Stays empty unless FloatDivide raises, so one comparison covers both a missing and an
    // unexpected error.
    std::string raised;
    long double q = 0;
    try {
      q = FloatDivide(c.dividend, c.divisor);
    } catch (const EMathError& e) {
      raised = e.Message();
    }
    EXPECT_EQ(raised, c.raised) << static_cast<double>(c.dividend) << " / " << static_cast<double>(c.divisor);
    if (c.raised.empty()) {
      EXPECT_EQ(q, c.dividend / c.divisor);
    }
  }
}

TEST(SysUtils, CodePageText) {
  EXPECT_EQ(NarrowText(u"a\u00E9\u20AC"), "a\xE9?");  // above 255 has no byte
  EXPECT_EQ(WidenText("a\xE9\xFF"), u"a\u00E9\u00FF");
  // The length is passed because the text holds a zero byte, which would end a C string. Byte 0x80
  // must widen to U+0080: were it mapped to the euro sign, narrowing would give '?', as in the
  // first check.
  EXPECT_EQ(NarrowText(WidenText(std::string("\0\x80z", 3))), std::string("\0\x80z", 3));
}

TEST(SysUtils, FloatToFixedTextTable) {
  const struct {
    long double value;
    // Rounding stops at whichever limit is met first, precision (significant digits) or digits
    // (decimals), and zeros fill the remaining decimals. 1234.5678 with 6 and 3 rounds to 1234.57
    // and is written "1234.570". 123456.789 has six whole digits against a precision of 4, so it
    // takes the E form.
    int precision, digits;
    char sep;
    const char* text;
  } cases[] = {
      {0, 15, 2, '.', "0.00"},
      {0, 15, 0, '.', "0"},
      {1.5L, 15, 2, ',', "1,50"},
      {-0.25L, 15, 3, '.', "-0.250"},
      {0.625L, 15, 2, '.', "0.63"},          // an exact tie rounds half up
      {2.675, 15, 2, '.', "2.67"},           // a double just below the tie: one rounding
      {0.006L, 15, 2, '.', "0.01"},          // below the last decimal, rounding up
      {0.004L, 15, 2, '.', "0.00"},
      {-0.004L, 15, 2, '.', "0.00"},         // no sign on a rounded zero
      {9.996L, 15, 2, '.', "10.00"},         // the carry adds a whole digit
      {0.1, 18, 18, '.', "0.100000000000000006"},
      {0.1, 15, 18, '.', "0.100000000000000000"},  // significant digits limit first
      {1234.5678L, 6, 3, '.', "1234.570"},  // six significant digits, three decimals
      {123456.789L, 4, 2, '.', "1.235E5"},
      {1e20L, 15, 2, '.', "1E20"},           // more whole digits than the precision
      {-1234.5L, 15, 0, '.', "-1235"},
  };
  // Ties round away from zero on both sides: 0.625 gives "0.63" and -1234.5 gives "-1235".
  for (const auto& c : cases)
    EXPECT_EQ(FloatToFixedText(c.value, c.precision, c.digits, c.sep), c.text)
        << static_cast<double>(c.value) << " p" << c.precision << " d" << c.digits;
  // Infinities and NaN ignore precision and decimals and are written as the general text writes
  // them.
  EXPECT_EQ(FloatToFixedText(-std::numeric_limits<double>::infinity(), 15, 2, '.'), "-INF");
  EXPECT_EQ(FloatToFixedText(std::nan(""), 15, 2, '.'), "NAN");
}
