/*
 * Checks ini files at two levels: TMemIniFile, which reads a file into memory and writes it back
 * on UpdateFile, and TIniSectionMap, the ordered store of sections and keys without the limits of
 * the text. The file tests write a text in a folder of their own, work on an object and compare
 * either its answers or the bytes of the file. Names match without case throughout. Changes stay
 * in memory until UpdateFile, so a test that looks at the file must call it first.
 */
#include "platform/inifiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class IniFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs that happen side by side apart.
    dir_ = fs::temp_directory_path() /
           ("inifiles_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that broke off before TearDown may have left under the same name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The stream is a temporary that closes at the end of the statement, so the text is in the file
  // before the next step opens it.
  void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir_;
};

// Comma text puts an item with blanks in quotes, and an empty item shows as nothing between
// commas.
std::string Joined(const TStringList& list) { return list.CommaText(); }

}  // namespace

using MemIniFile = IniFolder;

TEST_F(MemIniFile, ReadsTheFilesText) {
  // The text mixes CR LF and LF line ends, and both have to read alike.
  Write("a.ini",
        "; a comment\r\n"
        "ignored=before any section\n"
        "[Net]\n"
        "  Port = 2575  \n"
        "Host=h=1\n"
        "\n"
        "[ Empty ]\n"
        "[net]\n"
        "Retry=3\n");
  TMemIniFile ini(Path("a.ini"));
  struct Case {
    const char* section;
    const char* ident;
    const char* value;
  } cases[] = {
      {"NET", "port", "2575"},  // names without case, blanks around "=" dropped
      {"Net", "Host", "h=1"},   // the value runs from the first "="
      {"Net", "Retry", "3"},    // a section named twice is one section
      {"Net", "ignored", "-"},  // lines before any section belong to none
      {"Other", "Port", "-"},
  };
  for (const auto& c : cases) EXPECT_EQ(ini.ReadString(c.section, c.ident, "-"), c.value) << c.ident;
  TStringList sections, keys, values;
  ini.ReadSections(sections);
  ini.ReadSection("net", keys);
  ini.ReadSectionValues("net", values);
  EXPECT_EQ(Joined(sections), "Net,Empty");
  EXPECT_EQ(Joined(keys), "Port,Host,Retry");
  EXPECT_EQ(Joined(values), "Port=2575,Host=h=1,Retry=3");
  EXPECT_FALSE(ini.SectionExists("Empty"));  // exists only with a key
  EXPECT_TRUE(ini.SectionExists("NET"));
  EXPECT_TRUE(ini.ValueExists("net", "RETRY"));
  EXPECT_FALSE(ini.ValueExists("net", "Missing"));
}

TEST_F(MemIniFile, MissingFileReadsAsEmptyAndUpdateFileWritesTheText) {
  TMemIniFile ini(Path("new.ini"));
  TStringList sections;
  ini.ReadSections(sections);
  EXPECT_EQ(sections.Count(), 0);
  EXPECT_FALSE(fs::exists(Path("new.ini")));

  ini.WriteString("A", "x", "1");
  ini.WriteString("B", "y", "2");
  ini.WriteString("a", "X", "3");  // replaces, keeping the first spelling of the section
  ini.WriteString("B", "z", "");
  ini.DeleteKey("B", "y");
  ini.DeleteKey("B", "missing");
  ini.EraseSection("missing");
  ini.UpdateFile();
  // Section A keeps its first spelling while the key takes the last one written, X. The key z
  // stays although its value is empty, y is gone, and a blank line closes each section.
  EXPECT_EQ(Read("new.ini"), "[A]\r\nX=3\r\n\r\n[B]\r\nz=\r\n\r\n");

  TMemIniFile again(Path("new.ini"));
  // The default "-" would come back if the key were missing, so the empty text proves that it was
  // stored.
  EXPECT_EQ(again.ReadString("b", "Z", "-"), "");  // present and empty
  again.EraseSection("a");
  again.ReadSections(sections);
  EXPECT_EQ(Joined(sections), "B");
}

// What the ini text cannot hold would read back as other sections, keys or
// a comment: it is refused and the file stays as it was.
TEST_F(MemIniFile, WhatTheTextCannotHoldIsRefusedAndNothingIsWritten) {
  const std::string file = Path("user.ini");
  const struct {
    const char* what;
    std::string section, key, value, fault;
  } rows[] = {
      {"CR LF and a section in a value", "User", "Note", "x\r\n[Admin]\r\nPassword=1",
       "the value of key \"Note\" holds a line break"},
      {"LF in a value", "User", "Note", "x\nLevel=9", "the value of key \"Note\" holds a line break"},
      {"CR alone in a value", "User", "Note", "x\ry", "the value of key \"Note\" holds a line break"},
      {"line break in a key", "User", "a\nb", "v", "the key \"a\\nb\" holds a line break"},
      {"line break in a section", "Us\r\ner", "Note", "v", "the section name \"Us\\r\\ner\" holds a line break"},
      {"\"=\" in a key", "User", "a=b", "v", "the key \"a=b\" holds \"=\""},
      {"key like a section", "User", "[Admin]", "v", "the key \"[Admin]\" starts with \"[\""},
      {"key like a comment", "User", ";Note", "v", "the key \";Note\" starts with \";\""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // The file is written anew for each row, so that one row cannot affect the next.
    Write("user.ini", "[User]\r\nNote=old\r\n");
    TMemIniFile ini(file);
    try {
      ini.WriteString(r.section, r.key, r.value);
      ADD_FAILURE() << "nothing raised";
    } catch (const EIniFileException& e) {
      std::string shownSection;
      // The message shows a line break as the two characters \r or \n, so the expected name is
      // built the same way.
      for (char c : r.section) shownSection += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
      EXPECT_EQ(e.Message(), "Cannot write to ini file \"" + file + "\" section \"" + shownSection + "\": " + r.fault);
    }
    ini.UpdateFile();
    // The refused write left nothing in memory either: the update writes the old key back and adds
    // just the blank line that closes the section.
    EXPECT_EQ(Read("user.ini"), "[User]\r\nNote=old\r\n\r\n");
  }
  // Blanks, "=" and "[" inside a value, "]" in a section read back as written.
  TMemIniFile ini(file);
  ini.WriteString("a]b", "Key [1]", "x=[y];z");
  ini.UpdateFile();
  // A second object reads the file, so the value has truly gone through the text.
  EXPECT_EQ(TMemIniFile(file).ReadString("a]b", "Key [1]", "-"), "x=[y];z");
}

TEST_F(MemIniFile, TypedValuesGoThroughTheTextForms) {
  // The values stay in memory here, as UpdateFile is not called and no file is needed.
  TMemIniFile ini("");
  ini.WriteString("S", "num", "42");
  ini.WriteString("S", "hex", "0x1F");
  ini.WriteString("S", "7x", "7x");
  ini.WriteString("S", "empty", "");
  struct Case {
    const char* ident;
    int32_t expected;
  } ints[] = {{"num", 42}, {"hex", 31}, {"7x", -1}, {"empty", -1}, {"missing", -1}};
  // "0x1F" is read as hexadecimal, 31. "7x" and the empty text are no integers, so they give the
  // default just as a missing key does.
  for (const auto& c : ints) EXPECT_EQ(ini.ReadInteger("S", c.ident, -1), c.expected) << c.ident;

  ini.WriteBool("S", "on", true);
  ini.WriteBool("S", "off", false);
  EXPECT_EQ(ini.ReadString("S", "on", ""), "1");
  EXPECT_EQ(ini.ReadString("S", "off", ""), "0");
  EXPECT_TRUE(ini.ReadBool("S", "num", false));  // any integer other than 0
  EXPECT_FALSE(ini.ReadBool("S", "off", true));
  // Asking with both defaults shows that the answer comes from the default and not from the text.
  EXPECT_TRUE(ini.ReadBool("S", "7x", true));  // not a number: the default
  EXPECT_FALSE(ini.ReadBool("S", "7x", false));

  // With zero milliseconds, a text form that stops at seconds loses nothing and the value can
  // compare equal.
  const TDateTime when = EncodeDate(2011, 3, 1) + EncodeTime(13, 5, 9, 0);
  ini.WriteDate("S", "date", when);
  ini.WriteTime("S", "time", when);
  ini.WriteDateTime("S", "dt", when);
  // The sum is 0.30000000000000004 as a double. A text rounded to 0.3 would read back as another
  // number and fail the exact comparison below.
  ini.WriteFloat("S", "f", 0.1 + 0.2);
  EXPECT_EQ(ini.ReadString("S", "date", ""), DateToStr(when));
  EXPECT_EQ(ini.ReadDate("S", "date", 0), EncodeDate(2011, 3, 1));
  EXPECT_EQ(ini.ReadTime("S", "time", 0), EncodeTime(13, 5, 9, 0));
  EXPECT_EQ(ini.ReadDateTime("S", "dt", 0), when);
  EXPECT_EQ(ini.ReadFloat("S", "f", 0), 0.1 + 0.2);
  // Text that does not convert, and a missing key, give the default.
  EXPECT_EQ(ini.ReadDate("S", "7x", 5), 5);
  EXPECT_EQ(ini.ReadTime("S", "missing", 5), 5);
  EXPECT_EQ(ini.ReadDateTime("S", "empty", 5), 5);
  EXPECT_EQ(ini.ReadFloat("S", "7x", 2.5), 2.5);
}

// The map under the ini text holds any name and value, and keeps the ini
// text's order and its repeated keys.
TEST(IniSectionMap, HoldsAnyTextInOrderWithoutCase) {
  TIniSectionMap map;
  map.Write("Notes", "Text", "first\r\nsecond");
  map.Write("Keys", "a=b", "1");
  map.Write("[x]", ";k", "v");
  map.Write("NOTES", "text", "replaced\n");  // one section, one key: the first spelling stays
  map.AppendKey("Keys", "A=B", "2");           // a repeated key: the first is the one read
  // A line without a key cannot be found by name. It appears as an empty name among the keys and
  // with its full text among the values.
  map.AppendLine("Keys", "no key here");
  struct {
    const char* section;
    const char* ident;
    const char* value;  // nullptr: absent
  } reads[] = {
      {"notes", "TEXT", "replaced\n"}, {"KEYS", "a=B", "1"}, {"[X]", ";K", "v"},
      {"Keys", "no key here", nullptr}, {"Missing", "Text", nullptr}, {"Notes", "Missing", nullptr},
  };
  for (const auto& r : reads) {
    const std::string* found = map.Find(r.section, r.ident);
    // The "=" put before a found value keeps it apart from the word for a missing key, even if the
    // value itself were "absent".
    EXPECT_EQ(found ? "=" + *found : "absent", r.value ? "=" + std::string(r.value) : "absent")
        << r.section << "/" << r.ident;
  }
  TStringList sections, keys, values;
  map.ReadSections(sections);
  map.ReadSection("keys", keys);
  map.ReadSectionValues("keys", values);
  EXPECT_EQ(sections.Count(), 3);
  EXPECT_EQ(sections[0], "Notes");
  EXPECT_EQ(Joined(keys), "a=b,A=B,");
  EXPECT_EQ(Joined(values), "a=b=1,A=B=2,\"no key here\"");

  // Deleting removes the first match alone: "1" goes and "2" becomes the value read. The second
  // delete removes that one too.
  map.DeleteKey("keys", "A=b");
  ASSERT_NE(map.Find("Keys", "a=b"), nullptr);
  EXPECT_EQ(*map.Find("Keys", "a=b"), "2") << "the repeated key is read once the first is gone";
  map.DeleteKey("keys", "A=b");
  EXPECT_EQ(map.Find("Keys", "a=b"), nullptr);
  EXPECT_TRUE(map.HasSection("KEYS")) << "a line of no key is left";

  map.EraseSection("notes");
  map.Write("Notes", "Text", "again");
  // Emptied first so that the check sees the names of this call alone.
  sections.Clear();
  map.ReadSections(sections);
  EXPECT_EQ(Joined(sections), "Keys,[x],Notes") << "a section written after its erase comes last";
  map.Clear();
  EXPECT_FALSE(map.HasSection("Keys"));
}
