#include "hl7/message/ftconverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "hl7/message/hl7message.h"

namespace {

const std::string H(1, '\x02');  // highlight on
const std::string N(1, '\x03');  // highlight off

TFTConverter Standard() { return TFTConverter("|^~\\&", true, 85); }

TEST(FTConverterEncode, EscapesDelimitersBreaksAndTabs) {
  struct Row {
    std::string text, encoded;
  };
  const Row rows[] = {
      {"a|b^c~d\\e&f", "a\\F\\b\\S\\c\\R\\d\\E\\e\\T\\f"},
      {"7|8^9", "7\\F\\8\\S\\9"},
      {"plain text", "plain text"},
      {"", ""},
      {H + "x" + N, "\\H\\x\\N\\"},
      // Every line end is one break: CR LF, a lone CR, a lone LF.
      {"line1\r\nline2", "line1\\.br\\line2"},
      {"a\rb", "a\\.br\\b"},
      {"a\nb", "a\\.br\\b"},
      {"a\n\nb", "a\\.br\\\\.br\\b"},
      {"a\r\n\r\nb", "a\\.br\\\\.br\\b"},
      // A TAB fills to the next column of 8, counted from the last break.
      {"\tx", "        x"},
      {"abc\tx", "abc     x"},
      {"12345678\tx", "12345678        x"},
      {"abcdef\r\tx", "abcdef\\.br\\        x"},
      {"a|\tx", "a\\F\\    x"},  // the escape sequence counts as written
  };
  TFTConverter c = Standard();
  for (const Row& r : rows) EXPECT_EQ(c.Encode(r.text), r.encoded) << r.text;
}

TEST(FTConverterEncode, UsesTheGivenDelimitersAndDefaultsForAShortSet) {
  TFTConverter custom("@#*!$", true, 85);
  EXPECT_EQ(custom.Encode("@#*!$|^"), "!F!!S!!R!!E!!T!|^");
  EXPECT_EQ(custom.Decode("!F!x!S!", false, ""), "@x#");
  TFTConverter fallback("|^", true, 85);
  EXPECT_EQ(fallback.Encode("~&"), "\\R\\\\T\\");
}

TEST(FTConverterDecode, GivesTheApplicationValue) {
  struct Row {
    std::string text, decoded;
  };
  const Row rows[] = {
      {"", ""},
      {"\\", ""},
      {"\"\"", ""},
      {"a\\F\\b\\S\\c\\R\\d\\E\\e\\T\\f", "a|b^c~d\\e&f"},
      {"7\\F\\8\\S\\9", "7|8^9"},
      {"a\\f\\b", "a|b"},  // letters of the simple route in any case
      {"A\\H\\B\\N\\C", "A" + H + "B" + N + "C"},
      {"\\X4B\\", "K"},
      {"\\X41\\", "A"},
      // Hexadecimal data is one byte per pair of digits.
      {"\\X4142\\", "AB"},
      {"caf\\XC3A9\\", "caf\xC3\xA9"},
      {"a\\X0D0A\\b", "a\r\nb"},
      {"a\\Xc3a9\\", "a\xC3\xA9"},
      {"a\\X\\b", "ab"},
      {"a\\Z12\\b\\C2842\\c\\M2442\\d", "abcd"},
      {"\\.br\\", "\r\n"},
      {"line1\\.br\\line2", "line1\r\nline2"},
      {"a\\.br\\\\E\\\\S\\\\T\\\\R\\\\F\\", "a\r\n\\^&~|"},
      {"\\.br\\a\\\\b", "\r\nab"},  // nothing between two escape characters
      // The simple route keeps control characters, the formatting one drops them.
      {"a\tb\\T\\c", "a\tb&c"},
      {"a\tb\\.br\\c", "ab\r\nc"},
      {std::string(75, 'a') + "\t\\T\\", std::string(75, 'a') + "\t&"},  // 79 characters: simple
      {std::string(76, 'a') + "\t\\T\\", std::string(76, 'a') + "&"},      // 80: formatting
      // An unterminated escape stays as text, the escape character included.
      {"x\\.br", "x\\.br"},
      {"a\\.br\\b\\c", "a\r\nb\\c"},
      {std::string(80, 'a') + "\\def", std::string(80, 'a') + "\\def"},
  };
  TFTConverter c = Standard();
  for (const Row& r : rows) EXPECT_EQ(c.Decode(r.text, false, "ctx"), r.decoded) << r.text;
}

TEST(FTConverterDecode, RoundTripsEncodedValues) {
  TFTConverter c = Standard();
  for (const std::string& text : {std::string("a|b^c~d\\e&f"), std::string("line1\r\nline2"), std::string(200, 'x') + "|" + std::string(50, 'y'),
                                 H + "bold" + N + " & more"})
    EXPECT_EQ(c.Decode(c.Encode(text), false, ""), text);
}

TEST(FTConverterDecode, ErrorsNameTheirClassAndContext) {
  struct Row {
    std::string text, className, message;
  };
  const Row rows[] = {
      {"x\\Q\\y", "EFTInvalidSimpleEscapeCode", "Invalid simple escape code (Seg 1)"},
      {"x\\QQ\\y", "EFTInvalidTerminalEscapeCodes", "Invalid terminal excape codes (Seg 1)"},
      {"x\\S", "EFTInvalidTerminalEscapeCodes", "Invalid terminal excape codes (Seg 1)"},
      {"\\XG1\\", "EFTInvalidDataInHexField", "Invalid data in Hex Field (Seg 1)"},
      {"a\\X0\\b", "EFTInvalidDataInHexField", "Invalid data in Hex Field (Seg 1)"},
      {"\\X414\\", "EFTInvalidDataInHexField", "Invalid data in Hex Field (Seg 1)"},
      {"\\.sp0\\x", "EFTOnlyForwardLineSkipsAllowed", "Only forward line skips are allowed (Seg 1)"},
      {"\\.sp-1\\x", "EFTOnlyForwardLineSkipsAllowed", "Only forward line skips are allowed (Seg 1)"},
      {"ab\\.in-5\\", "EFTCannotIndentToNegativeNumber", "You cannot indent to a negative number (Seg 1)"},
      {"\\.zz\\", "EFTInvalidFormatCode", "Invalid escape sequence format code \".ZZ\""},
      {"\\.s#p\\", "EFTInvalidEscapeSequence", "Invalid escape sequence found \"\\#\""},
      // Counts no text needs would take gigabytes of blanks or lines.
      {"\\.in+1891499047\\x", "EFTException", "Formatting count too large (1891499047) (Seg 1)"},
      {"\\.sp5000\\x", "EFTException", "Formatting count too large (5000) (Seg 1)"},
      {"\\.sk4097\\x", "EFTException", "Formatting count too large (4097) (Seg 1)"},
      {"\\.ti-5000\\x", "EFTException", "Formatting count too large (-5000) (Seg 1)"},
  };
  TFTConverter c = Standard();
  for (const Row& r : rows) {
    try {
      c.Decode(r.text, true, "Seg 1");
      ADD_FAILURE() << "no error for " << r.text;
    } catch (const EFTException& e) {
      EXPECT_EQ(e.ClassName(), r.className) << r.text;
      EXPECT_EQ(e.Message(), r.message) << r.text;
    }
  }
  // Without a context nothing is appended; the width is back after an error.
  try {
    c.Decode("x\\Q\\y", false, "");
    ADD_FAILURE();
  } catch (const EFTInvalidSimpleEscapeCode& e) {
    EXPECT_EQ(e.Message(), "Invalid simple escape code");
  }
  EXPECT_EQ(c.LineWidth(), 85);
}

TEST(FTConverterDecode, FormattingCommands) {
  struct Row {
    std::string text;
    bool wrap;
    std::string decoded;
  };
  const std::string title = std::string(40, ' ') + "Title";
  const Row rows[] = {
      // SP: line skips, then back to the column the command stood at.
      {"ab\\.sp2\\cd", false, "ab\r\n\r\n  cd"},
      {"ab\\.sp\\cd", false, "ab\r\n  cd"},
      // IN: at a line start at once, and on every new line.
      {"\\.in2\\a\\.br\\b", false, "  a\r\n  b"},
      {"\\.in4\\a\\.br\\\\.in-2\\b\\.br\\c", false, "    a\r\n    b\r\n  c"},
      {"\\.in3\\a\\.br\\", false, "   a\r\n"},  // a last line of only the indentation is dropped
      // TI: only at a line start; negative removes from the line.
      {"\\.ti3\\a", false, "   a"},
      {"a\\.ti3\\b", false, "ab"},
      {"\\.in4\\\\.ti-3\\x", false, " x"},
      // SK: blanks that are not counted.
      {"a\\.sk3\\b", false, "a   b"},
      {"ab\\.sk3\\\\.sp\\x", false, "ab   \r\n  x"},
      // CE: the next line is centred in the width; not without wrapping.
      {"\\.ce\\Title\\.br\\x", true, "\r\n" + title + "\r\nx"},
      {"\\.ce\\Title\\.br\\x", false, "\r\nTitle\r\nx"},
      // H and N mark highlighting.
      {"\\.br\\\\H\\x\\N\\", false, "\r\n" + H + "x" + N},
      // The hanging indent of a line break: blanks after it start the wrapped lines.
      {"\\.br\\   " + std::string(90, 'w'), true, "\r\n" + std::string(85, ' ').replace(3, 82, 82, 'w') + "\r\n   " +
                                                     std::string(8, 'w')},
  };
  TFTConverter c = Standard();
  for (const Row& r : rows) EXPECT_EQ(c.Decode(r.text, r.wrap, ""), r.decoded) << r.text;
}

TEST(FTConverterDecode, HighlightOffDropsOnlyTheFormattingMarkers) {
  TFTConverter c("|^~\\&", false, 85);
  EXPECT_EQ(c.Decode("\\.br\\\\H\\x\\N\\", false, ""), "\r\nx");
  EXPECT_EQ(c.Decode("\\H\\x\\N\\", false, ""), H + "x" + N);  // the simple route marks anyway
}

TEST(FTConverterDecode, WrapsAtTheLastBreakCharacterFromTheWidthDown) {
  std::string words;  // "abcdefghi " ten times: blanks at columns 10, 20, ... 100
  for (int i = 0; i < 10; ++i) words += "abcdefghi ";
  const std::string word(100, 'w');
  const std::string lateBlank = std::string(30, 'a') + " " + std::string(69, 'b');  // blank before column 41
  std::string hyphen(100, 'h');
  hyphen[59] = '-';
  std::string comma(100, 'c');
  comma[69] = ',';
  struct Row {
    std::string text, decoded;
  };
  const Row rows[] = {
      {words, words.substr(0, 80) + "\r\n" + words.substr(80)},
      {word, word.substr(0, 85) + "\r\n" + word.substr(85)},
      {lateBlank, lateBlank.substr(0, 85) + "\r\n" + lateBlank.substr(85)},
      {hyphen, hyphen.substr(0, 60) + "\r\n" + hyphen.substr(60)},
      {comma, comma.substr(0, 70) + "\r\n" + comma.substr(70)},
      {std::string(200, 'x'), std::string(85, 'x') + "\r\n" + std::string(85, 'x') + "\r\n" + std::string(30, 'x')},
  };
  TFTConverter c = Standard();
  for (const Row& r : rows) EXPECT_EQ(c.Decode(r.text, true, ""), r.decoded) << r.text;
  // Without wrapping any length comes back unchanged.
  EXPECT_EQ(c.Decode(words + words, false, ""), words + words);
  // No-fill mode does not wrap, and the next decode starts in fill mode again.
  EXPECT_EQ(c.Decode("\\.nf\\" + word, true, ""), word);
  EXPECT_EQ(c.Decode("\\.nf\\a\\.fi\\" + word, true, ""), "a" + word.substr(0, 84) + "\r\n" + word.substr(84));
  EXPECT_EQ(c.Decode(word, true, ""), word.substr(0, 85) + "\r\n" + word.substr(85));
}

// Each lead byte is followed by as many continuation bytes as it announces.
bool IsWholeUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const std::string_view ch = Utf8FirstChar(std::string_view(s).substr(i));
    const unsigned char lead = static_cast<unsigned char>(ch[0]);
    const size_t announced = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (ch.size() != announced) return false;
    i += ch.size();
  }
  return true;
}

// Text outside ASCII: a column is a character ("\xC3\xA9" is one "é"), so the
// width counts characters and a break never falls inside one.
TEST(FTConverterDecode, WrapsByCharactersAndNeverInsideOne) {
  const std::string e = "\xC3\xA9", dash = "\xE2\x80\x94";
  const auto times = [](const std::string& ch, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += ch;
    return out;
  };
  struct Row {
    std::string text, decoded;
  };
  const Row rows[] = {
      // A long word past the width: the forced break lands after 85 characters.
      {std::string(80, 'a') + times(e, 20), std::string(80, 'a') + times(e, 5) + "\r\n" + times(e, 15)},
      {std::string(84, 'a') + times(e, 20), std::string(84, 'a') + e + "\r\n" + times(e, 19)},
      {times(e, 100), times(e, 85) + "\r\n" + times(e, 15)},
      {times(dash, 90), times(dash, 85) + "\r\n" + times(dash, 5)},
      // Words: the last blank before the 85th character.
      {times(e, 50) + " " + times(e, 50), times(e, 50) + " \r\n" + times(e, 50)},
      // Shorter than the width in characters, though longer in bytes: no wrap.
      {times(e, 84), times(e, 84)},
      // Hexadecimal data is placed a byte at a time, and still kept whole.
      {std::string(84, 'a') + "\\XC3A9C3A9\\", std::string(84, 'a') + e + "\r\n" + e},
  };
  TFTConverter c = Standard();
  for (const Row& r : rows) {
    const std::string out = c.Decode(r.text, true, "");
    EXPECT_EQ(out, r.decoded) << r.text;
    EXPECT_TRUE(IsWholeUtf8(out)) << r.text;
  }
  // Centring counts characters too: 85 - 5 leaves 40 blanks in front.
  EXPECT_EQ(c.Decode("\\.ce\\" + times(e, 5) + "\\.br\\", true, ""), "\r\n" + std::string(40, ' ') + times(e, 5) + "\r\n");
  // So does a tab stop of the encoder.
  EXPECT_EQ(c.Encode(e + e + "\tx"), e + e + "      x");
  EXPECT_EQ(c.Encode("a\r\n" + e + "\tx"), "a\\.br\\" + e + "       x");
}

// The same through a message read with wrapping on.
TEST(FTConverterDecode, AMessageReadWithWrappingKeepsCharactersWhole) {
  Ref<THL7_Message> m(new THL7_Message);
  m->SetWrapFormattedText(true);
  m->SetHL7MessageString("MSH|^~\\&|LAB\rOBX|1|FT|NOTE||" + std::string(84, 'a') + "\xC3\xA9\xC3\xA9 end\r");
  m->SetSegmentIndex(1);
  m->SetFieldNo(5);
  const std::string value = m->GetValue();
  EXPECT_TRUE(IsWholeUtf8(value)) << value;
  EXPECT_EQ(value, std::string(84, 'a') + "\xC3\xA9\r\n\xC3\xA9 end");
}

TEST(FTConverterDecode, AnIndentationWiderThanTheLineStillEnds) {
  TFTConverter c = Standard();
  const std::string out = c.Decode("\\.in90\\ab", true, "");
  EXPECT_NE(out.find('a'), std::string::npos);
  EXPECT_NE(out.find('b'), std::string::npos);
}

TEST(FTConverterDecode, WrappingEndsForAnyWidthAndIndentation) {
  std::string words;
  for (int i = 0; i < 12; ++i) words += "abcdefghi ";
  struct Row {
    int32_t width;
    std::string text;
  };
  const Row rows[] = {
      {0, std::string(80, 'x')},                    // nothing fits: the line runs on
      {0, "\\.in4\\" + std::string(60, 'x')},
      {0, "ab\\.in-1\\" + std::string(60, 'x')},  // no width under a negative indentation
      {10, "\\.in8\\" + std::string(60, 'x')},  // the indentation leaves two columns
      {50, "\\.in45\\" + words},                // blanks only inside the indentation
      {60, "\\.in30\\\\.br\\" + std::string(20, ' ') + words + words},  // hanging indentation
  };
  for (const Row& r : rows) {
    TFTConverter c("|^~\\&", true, r.width);
    const std::string out = c.Decode(r.text, true, "");
    EXPECT_EQ(std::count(out.begin(), out.end(), 'x') + std::count(out.begin(), out.end(), 'a'),
              std::count(r.text.begin(), r.text.end(), 'x') + std::count(r.text.begin(), r.text.end(), 'a'))
        << r.width << " " << r.text;
  }
}

TEST(FTConverterDecode, FormattingCannotMultiplyTheText) {
  std::string deep;
  for (int i = 0; i < 200; ++i) deep += "\\.in+4096\\";
  std::string wide;
  for (int i = 0; i < 4; ++i) wide += "\\.in+1000\\";
  std::string blanks;
  for (int i = 0; i < 1000; ++i) blanks += "\\.sk4096\\";
  struct Row {
    std::string text;
    bool wrap;
    std::string message;
  } rows[] = {
      {deep + "\\.sp4096\\", false, "Indentation too large (8192) (OBX-5)"},
      {std::string(4096, 'x') + "\\.in-4096\\\\.in-4096\\", false, "Indentation too large (-8192) (OBX-5)"},
      // 4,000 blanks on each of 4,096 lines from 21 characters.
      {wide + "\\.sp4096\\", false, "Formatted text too large for its input (OBX-5)"},
      {blanks, false, "Formatted text too large for its input (OBX-5)"},
      {"\\.sp4096\\\\.sp4096\\\\.sp4096\\", false, "Formatted text too large for its input (OBX-5)"},
  };
  TFTConverter c = Standard();
  for (const Row& r : rows) {
    try {
      const std::string out = c.Decode(r.text, r.wrap, "OBX-5");
      ADD_FAILURE() << r.text.size() << " characters decoded to " << out.size();
    } catch (const EFTException& e) {
      EXPECT_EQ(e.Message(), r.message) << r.text.substr(0, 40);
    }
  }
  // At the line width the indentation stops: every line still holds text.
  const std::string out = c.Decode("\\.in+4000\\a\\.br\\b", true, "OBX-5");
  EXPECT_EQ(out, std::string(85, ' ') + "a\r\n" + std::string(85, ' ') + "b");
}

TEST(FTConverterDecode, UnchangedTextsNeedNoContext) {
  TFTConverter c = Standard();
  EXPECT_TRUE(c.DecodesUnchanged("plain", true));
  EXPECT_TRUE(c.DecodesUnchanged(std::string(200, 'x'), false));
  EXPECT_FALSE(c.DecodesUnchanged(std::string(85, 'x'), true));
  EXPECT_FALSE(c.DecodesUnchanged("a\\T\\b", false));
  EXPECT_FALSE(c.DecodesUnchanged("\"\"", false));
}

TEST(FTHighlightMarkers, StripAndBalance) {
  EXPECT_EQ(StripFTControlChars("a\x02" "b\x03\x0e\x0f\x10\x11\x12\x13" "c\x01"), "ab\x13" "c\x01");
  struct Row {
    std::string text, balanced;
  };
  const Row rows[] = {
      {H + H + "a" + N + N, H + "a" + N},
      {N + "a" + H + "b", "a" + H + "b"},  // a stretch open at the end stays open
      {"", ""},
      {"plain", "plain"},
  };
  for (const Row& r : rows) EXPECT_EQ(BalanceFTHighlightMarkers(r.text), r.balanced);
}

}  // namespace
