/*
 * Checks CSV reading from the single line up to the file, along with the sparse string list that
 * holds the fields and a name-to-class map. SplitCSVLine cuts a line into a TSparseStringList, and
 * TcsFile loads lines, sets the header apart and splits the row chosen with SetRow. Reading a
 * field that does not exist gives an empty string, whereas choosing a row that does not exist
 * throws.
 */
#include "framework/core/csvfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "framework/core/classmap.h"
#include "framework/core/strutils.h"
#include "platform/streams.h"

namespace {

// Reads the fields back through Count and Get, so the comparisons cover the number of fields too.
std::vector<std::string> Split(const std::string& line, char quote = '"', char separator = ',') {
  TSparseStringList fields;
  SplitCSVLine(line, quote, separator, fields);
  std::vector<std::string> out;
  for (int32_t i = 0; i < fields.Count(); ++i) out.push_back(fields.Get(i));
  return out;
}

using Fields = std::vector<std::string>;

TEST(CSVLine, SplitsAsTheFourStateScan) {
  struct Row {
    std::string line;
    Fields expected;
  };
  // A trailing separator opens one more empty field, so "a," has two, unlike in
  // TConfigList::Split. In "x"y"z",w the second quote closes the field, y is skipped, and the next
  // quote reopens it and adds one quote sign, which gives x"z. Blanks are kept as they stand.
  const std::vector<Row> rows = {
      {"a,\"b,c\",d", {"a", "b,c", "d"}},
      {"a,b,,", {"a", "b", "", ""}},
      {"a,", {"a", ""}},
      {",", {"", ""}},
      {",,a", {"", "", "a"}},
      {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
      {"\"\"\"\"", {"\""}},
      {"\"\"", {""}},
      {"a,\"open", {"a"}},                // unclosed quote: the field is lost
      {"a,\"closed\" junk,b", {"a"}},  // after a closing quote only a quote counts, up to the end
      {"\"x\"y\"z\",w", {"x\"z", "w"}},
      {"a\"b,c", {"a\"b", "c"}},          // a quote inside an unquoted field is text
      {"x", {"x"}},
      {"", {}},
      {"  padded , kept ", {"  padded ", " kept "}},
  };
  for (const Row& row : rows) EXPECT_EQ(Split(row.line), row.expected) << row.line;
  EXPECT_EQ(Split("'a;b';c", '\'', ';'), (Fields{"a;b", "c"}));
}

// Get accepts any index, negative ones included, and answers "" outside the list. Put beyond the
// end fills the gap with empty entries, so writing index 5 to an empty list makes the count 6;
// writing inside the list replaces without growing it.
TEST(SparseStringList, ReadsAndWritesAtAnyIndex) {
  TSparseStringList list;
  EXPECT_EQ(list.Get(0), "");
  EXPECT_EQ(list.Get(-1), "");
  list.Put(5, "six");
  EXPECT_EQ(list.Count(), 6);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(list.Get(i), "") << i;
  EXPECT_EQ(list.Get(5), "six");
  list.Put(2, "three");
  EXPECT_EQ(list.Count(), 6);
  EXPECT_EQ(list.Strings()[2], "three");
  EXPECT_EQ(list.Get(6), "");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

class CSVFiles : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so no file stays behind; the result for a file that was
  // never made is ignored.
  void TearDown() override { std::remove(path_.c_str()); }
  std::string path_ = testing::TempDir() + "csvfile_" + std::to_string(::getpid()) + ".csv";
};

TEST_F(CSVFiles, RowsAfterTheHeader) {
  // Mixes both line endings and holds four lines. The header takes one, the empty line counts as a
  // row, and the final line break adds none, which leaves three rows.
  SaveStringToFile(path_, "Code,Name,Unit\r\n1,\"Glucose, fasting\",mmol/L\n\n2,HbA1c\n");
  TcsFile csv;
  csv.LoadFromFile(path_);
  EXPECT_EQ(csv.Header().CommaText(), "Code,Name,Unit");
  ASSERT_EQ(csv.RowCount(), 3);
  // Loading selects no row; -1 stands until the first SetRow.
  EXPECT_EQ(csv.CurrentRow(), -1);
  csv.SetRow(0);
  EXPECT_EQ(csv.GetField(1), "Glucose, fasting");
  EXPECT_EQ(csv.GetField(2), "mmol/L");
  csv.SetRow(1);  // the empty line
  EXPECT_EQ(csv.Fields().Count(), 0);
  EXPECT_EQ(csv.GetField(0), "");
  csv.SetRow(2);
  EXPECT_EQ(csv.GetField(0), "2");
  EXPECT_EQ(csv.GetField(2), "");  // past the last field
  // The range is checked before anything changes, so the current row and its fields survive the
  // failed call.
  EXPECT_THROW(csv.SetRow(3), EStringListError);
  EXPECT_EQ(csv.CurrentRow(), 2);
  EXPECT_EQ(csv.GetField(0), "2");

  // Without a header the first line becomes row 0. It holds no ";", so it comes back as one field.
  TcsFile plain(false, '"', ';');
  plain.LoadFromFile(path_);
  EXPECT_EQ(plain.RowCount(), 4);
  plain.SetRow(0);
  EXPECT_EQ(plain.GetField(0), "Code,Name,Unit");
}

TEST_F(CSVFiles, EmptyHeaderOnlyAndMissingFiles) {
  TcsFile fresh;
  // A new object already has one line, the header, which RowCount leaves out.
  EXPECT_EQ(fresh.Lines().Count(), 1);
  EXPECT_EQ(fresh.RowCount(), 0);
  TcsFile headerless(false);
  EXPECT_EQ(headerless.RowCount(), 0);

  SaveStringToFile(path_, "A,B\r\n");
  TcsFile csv;
  csv.LoadFromFile(path_);
  EXPECT_EQ(csv.RowCount(), 0);
  EXPECT_EQ(csv.Header().Count(), 2);

  // No lines less one header line must still give 0 and not -1. The same object is loaded again,
  // so the rows of the earlier file must be gone as well.
  SaveStringToFile(path_, "");
  csv.LoadFromFile(path_);
  EXPECT_EQ(csv.RowCount(), 0);
  EXPECT_THROW(csv.LoadFromFile(path_ + ".missing"), EFOpenError);
}

// The map is filled with addresses of plain ints, which stand for classes and can be told apart by
// comparing pointers. Names are stored in upper case, which is why Names(1) gives "BETA". A
// repeated name stays as an entry of its own: it raises the count to 3 but is not found, since the
// search stops at the first match.
TEST(ClassMap, FindsByNameInAnyCaseWithTheDefault) {
  int a = 0, b = 0, c = 0, fallback = 0;
  TClassMap<int*> map;
  EXPECT_EQ(map.FindClass("Alpha"), nullptr);  // no default yet
  map.Register("Alpha", &a);
  map.Register("beta", &b);
  map.Register("ALPHA", &c);  // a second entry; the first one wins
  map.SetDefaultClass(&fallback);
  struct Row {
    const char* name;
    int* expected;
  };
  for (const Row& row : {Row{"alpha", &a}, Row{"ALPHA", &a}, Row{"Beta", &b}, Row{"gamma", &fallback},
                         Row{"", &fallback}}) {
    EXPECT_EQ(map.FindClass(row.name), row.expected) << row.name;
  }
  EXPECT_EQ(map.Count(), 3u);
  EXPECT_EQ(map.Names(1), "BETA");
}

}  // namespace
