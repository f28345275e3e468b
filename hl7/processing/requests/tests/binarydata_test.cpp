// The binary data component through our form filer: what a form holds
// against an ancestor or none, what reads back, the file-name rule, and a
// form built into the program.
#include <gtest/gtest.h>

#include <string>

#include "framework/core/strutils.h"
#include "hl7/processing/data/binarydata.h"
#include "platform/streams.h"
#include "platform/tests/tempfolder.h"

// Must be called before the BINARYTEST resource is read in ABuiltInFormGivesItsDataAtRunTime.
void RegisterRequestTestResources();

namespace {

// Every byte value once, so zero bytes, quotes and line ends are covered: code that treats the
// data as text would lose or change some of them.
std::string AllBytes() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes;
}

void SetData(TebBinaryFile& component, const std::string& bytes) {
  TStringStream stream(bytes);
  component.LoadFromStream(stream);
}

std::string FormOf(TebBinaryFile& component, const TebBinaryFile* ancestor = nullptr) {
  TStringStream form;
  WriteComponent(form, component, ancestor);
  return form.DataString();
}

void ReadForm(const std::string& form, TStreamedComponent& component) {
  TStringStream stream(form);
  ReadComponent(stream, component);
}

// Adds nothing but a different class, which is what SameData has to notice.
class TOtherBinaryFile : public TebBinaryFile {
 public:
  using TebBinaryFile::TebBinaryFile;
};

std::string TempFile(const testing_files::TTempFolder& folder, const std::string& name, const std::string& content) {
  const std::string path = folder.Path() + name;
  SaveStringToFile(path, content);
  return path;
}

TEST(BinaryFile, AFormCarriesTheDataAndReadsBackEqual) {
  TebBinaryFile original(nullptr);
  original.SetName("Codes");
  SetData(original, AllBytes());
  original.SetBinaryName("/some/folder/it's #1\t.bin");  // no such file: only the name changes
  EXPECT_EQ(original.BinaryName(), "it's #1\t.bin");
  const std::string form = FormOf(original);
  EXPECT_EQ(form.rfind("object Codes: TebBinaryFile\r\n", 0), 0u);
  // In the form a quote is doubled and the tab leaves the quoted text as #9, so the name is
  // written in three joined pieces.
  EXPECT_NE(form.find("BinaryName = 'it''s #1'#9'.bin'"), std::string::npos);

  // Reading does not load the named file, even where one exists.
  const testing_files::TTempFolder folder("zudaz-binarydata-");
  TempFile(folder, "decoy.bin", "not the form's data");
  TebBinaryFile copy(nullptr);
  ReadForm(form, copy);
  EXPECT_EQ(BinaryDataToString(copy), AllBytes());
  EXPECT_EQ(copy.BinaryName(), "it's #1\t.bin");
  EXPECT_EQ(copy.Name(), "Codes");
  // Loading must be over once the form is read; the malformed forms below check the same after an
  // exception.
  EXPECT_FALSE(copy.Loading());
  EXPECT_TRUE(copy.SameData(&original));
  EXPECT_EQ(FormOf(copy), form) << "written again, the same form";
}

// Data is written when it differs from the ancestor's, with no ancestor counting as empty. So an
// emptied component still writes its Data against an ancestor that has some, or reading would
// bring the ancestor's bytes back.
TEST(BinaryFile, TheDataPropertyIsWrittenOnlyWhenItSaysSomething) {
  struct Row {
    const char* name;
    std::string data;
    bool hasAncestor;
    std::string ancestorData;
    bool written;
  };
  const Row rows[] = {
      {"empty, no ancestor", "", false, "", false},
      {"data, no ancestor", "abc", false, "", true},
      {"same as the ancestor", "abc", true, "abc", false},
      {"differs from the ancestor", "abd", true, "abc", true},
      {"emptied against an ancestor with data", "", true, "abc", true},
      {"both empty", "", true, "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TebBinaryFile component(nullptr), ancestor(nullptr);
    SetData(component, row.data);
    SetData(ancestor, row.ancestorData);
    const std::string form = FormOf(component, row.hasAncestor ? &ancestor : nullptr);
    EXPECT_EQ(form.find("Data = {") != std::string::npos, row.written);
    TebBinaryFile copy(nullptr);
    ReadForm(form, copy);
    // The copy is read without an ancestor, so data left out of the form is missing here: the row
    // "same as the ancestor" holds "abc" but reads back as "".
    EXPECT_EQ(BinaryDataToString(copy), row.written ? row.data : "");
  }
  TebBinaryFile empty(nullptr);
  EXPECT_EQ(empty.Data(), nullptr);
  EXPECT_EQ(empty.Size(), 0u);
}

// The steps build on one component: the missing file has to leave the bytes loaded before it, and
// the empty name then frees them.
TEST(BinaryFile, TheNameLoadsAFileKeepsTheDataWhenMissingAndEmptyFreesIt) {
  const testing_files::TTempFolder folder("zudaz-binarydata-");
  const std::string path = TempFile(folder, "codes.txt", "22298006^Myocardial infarction");
  TebBinaryFile component(nullptr);
  component.SetBinaryName(path);
  EXPECT_EQ(component.BinaryName(), "codes.txt");
  EXPECT_EQ(BinaryDataToString(component), "22298006^Myocardial infarction");
  component.SetBinaryName(folder.Path() + "missing.txt");
  EXPECT_EQ(component.BinaryName(), "missing.txt");
  EXPECT_EQ(BinaryDataToString(component), "22298006^Myocardial infarction");
  component.SetBinaryName("");
  EXPECT_EQ(component.BinaryName(), "");
  EXPECT_EQ(component.Size(), 0u);
}

TEST(BinaryFile, SameDataNeedsTheSameClassAndBytes) {
  TebBinaryFile a(nullptr), b(nullptr);
  TOtherBinaryFile other(nullptr);
  EXPECT_TRUE(a.SameData(&b));
  // Two empty components are equal even across classes; the class counts once there are bytes, as
  // the "x" in both a and other shows below.
  EXPECT_TRUE(a.SameData(&other)) << "both empty";
  SetData(a, "x");
  EXPECT_FALSE(a.SameData(&b));
  // Asked from both sides, because the empty component may be either the one asked or the
  // argument.
  EXPECT_FALSE(b.SameData(&a));
  SetData(b, "x");
  EXPECT_TRUE(a.SameData(&b));
  SetData(other, "x");
  EXPECT_FALSE(a.SameData(&other));
  SetData(b, "y");
  EXPECT_FALSE(a.SameData(&b));
}

TEST(BinaryFile, ABuiltInFormGivesItsDataAtRunTime) {
  RegisterRequestTestResources();
  TebBinaryFile codes(nullptr);
  ReadComponentResource(codes, "RCDATA", "BINARYTEST");
  // The length is given because the literal starts with a zero byte, where a plain C string would
  // end. Six escaped bytes and the six letters make 12.
  EXPECT_EQ(BinaryDataToString(codes), std::string("\x00\xFF\x7F\x80\x27\x10SNOMED", 12));
  EXPECT_EQ(codes.BinaryName(), "codes.bin");
}

TEST(BinaryFile, AMalformedFormIsRefused) {
  // A valid opening, so the rows that use it fail for what follows it and not for the object line.
  const std::string head = "object X: TebBinaryFile\r\n";
  const std::pair<const char*, std::string> rows[] = {
      {"no object line", "Data = {\r\n}\r\nend\r\n"},
      {"another class", "object X: TebCodes\r\nend\r\n"},
      {"unknown property", head + "Colour = 'red'\r\nend\r\n"},
      {"odd hex", head + "Data = {\r\nABC\r\n}\r\nend\r\n"},
      {"not hex", head + "Data = {\r\nZZ\r\n}\r\nend\r\n"},
      {"unclosed data", head + "Data = {\r\n00\r\n"},
      {"no end", head + "BinaryName = 'a'\r\n"},
      {"unterminated text", head + "BinaryName = 'a\r\nend\r\n"},
      {"a code above 255", head + "BinaryName = #256\r\nend\r\n"},
      {"bare word", head + "BinaryName = a\r\nend\r\n"},
      {"no equals", head + "BinaryName\r\nend\r\n"},
  };
  // Each form must raise EReadError, and the component must not be left in its loading state when
  // reading is cut short.
  for (const auto& [name, form] : rows) {
    SCOPED_TRACE(name);
    TebBinaryFile component(nullptr);
    EXPECT_THROW(ReadForm(form, component), EReadError);
    EXPECT_FALSE(component.Loading());
  }
}

}  // namespace
