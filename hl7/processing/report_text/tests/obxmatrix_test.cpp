// The cumulative result matrix over results read by the ORX handler: header
// rows, columns by date (newest shown, equal dates later-added first), rows
// shared by equal units and ranges, repeats in new rows, cells with flags
// and graph positions, the graph iterator's row order, and the plain and
// PIT tables against texts written from the layout rules.
#include <gtest/gtest.h>

#include "hl7/processing/readers/orxhandler.h"
#include "hl7/processing/report_text/obxmatrix.h"
#include "hl7/segments/textcodecs.h"

namespace {

// Row labels: the code's text (the registrar's LOINC names without a server).
class TTextNames : public Implements<TebInterfacedObject, ILOINCNameManager> {
 public:
  std::string GetLOINCName(IHL7CE* value) override { return value->GetText(); }
  void Clear() override {}
};

std::string Result(const std::string& date, const std::string& observations) {
  return "MSH|^~\\&|LAB|HOSP|||20240102||ORU^R01|C1|P|2.3.1\rPID|1||P1\rOBR|1|||FBC^Full blood count^L|||" + date +
         "\r" + observations;
}

struct TFixture {
  TFixture() : matrix(Ref<ILOINCNameManager>(new TTextNames)), codes(new TCEDecoder("HB^Haemoglobin^LN~WCC^White cells^LN")) {}

  // Adds the order group of each result text, in order, as group i.
  void Add(const std::vector<std::string>& results) {
    for (size_t i = 0; i < results.size(); ++i) {
      Ref<IMESSAGE_ORX> orx;
      NewORXHandler(results[i], orx);
      matrix.AddGroup(orx->GetResult(0, 0, 0).get(), static_cast<int32_t>(i), codes.get());
    }
  }
  std::vector<std::string> Labels() const {
    std::vector<std::string> labels;
    for (int32_t i = 0; i < matrix.RowCount(); ++i) labels.push_back(matrix.Row(i).Label);
    return labels;
  }

  TOBXMatrix matrix;
  Ref<IHL7CEList> codes;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST(OBXMatrixTest, HeaderRowsAndColumns) {
  TFixture f;
  f.Add({Result("202401021530", "OBX|1|NM|HB^Haemoglobin^LN||140|g/L|115-165||||F\r"),
         Result("202402031045+1000", "OBX|1|NM|HB^Haemoglobin^LN||150|g/L|115-165||||F\r"),
         Result("202402031045", "OBX|1|NM|ZZ^Not wanted^LN||1\r")});
  EXPECT_EQ(f.Labels(), (Strings{"", "", "", "", "", "Haemoglobin"}));
  TOBXList& list = f.matrix.List();
  ASSERT_EQ(list.ColumnCount(), 2);  // the third group has no wanted test
  const TDisplayRow& year = list.Row(0);
  EXPECT_EQ(year.Range, "Year");
  EXPECT_EQ(list.Row(1).Range, "Day/Month");
  EXPECT_EQ(list.Row(2).Range, "Time");
  EXPECT_EQ(list.Row(4).Units, "Units");
  EXPECT_EQ(list.Row(4).Range, "Ref Range");
  // Reversed: position 0 is the newest column.
  EXPECT_EQ(list.CellText(list.Row(1), 0), "03.02");
  EXPECT_EQ(list.CellText(list.Row(2), 0), "10:45");
  EXPECT_EQ(list.CellText(year, 1), "2024");
  EXPECT_EQ(list.CellText(list.Row(1), 1), "02.01");
  EXPECT_EQ(list.Row(0).Cell("KEYID", 1), "1");
  EXPECT_EQ(list.CellText(list.Row(5), 0), "150");
  f.matrix.SetReversed(false);
  EXPECT_EQ(list.CellText(list.Row(5), 0), "140");
}

TEST(OBXMatrixTest, EqualDatesShowTheLaterAddedFirst) {
  TFixture f;
  f.Add({Result("202401021530", "OBX|1|NM|HB^Haemoglobin^LN||140|g/L|115-165\r"),
         Result("202401021530", "OBX|1|NM|HB^Haemoglobin^LN||141|g/L|115-165\r")});
  TOBXList& list = f.matrix.List();
  f.matrix.SetReversed(false);
  ASSERT_EQ(list.ColumnCount(), 2);
  EXPECT_EQ(list.CellText(list.Row(5), 0), "141");
  EXPECT_EQ(list.CellText(list.Row(5), 1), "140");
}

TEST(OBXMatrixTest, RowsShareUnitsAndRangesAndRepeatsGoBelow) {
  TFixture f;
  f.Add({Result("20240102", "OBX|1|NM|WCC^White cells^LN||7|X10*9/L|4-11\r"
                            "OBX|2|NM|WCC^White cells^LN||8|X10*9/L|4-11\r"),
         Result("20240203", "OBX|1|NM|WCC^White cells^LN||6|10*9/L|4-11\r"
                            "OBX|2|NM|WCC^White cells^LN||5|10*9/L|3-10\r"
                            "OBX|3|NM|HB^Haemoglobin^LN||130|g/L|115-165\r")});
  // The repeat of the first group went below the first row; the second
  // group's units join by their listed pair; a new range makes a row of its
  // own, which goes right after the row found when the rows of that test
  // run to the end of the list.
  EXPECT_EQ(f.Labels(), (Strings{"", "", "", "", "", "White cells", "White cells", "White cells", "Haemoglobin"}));
  TOBXList& list = f.matrix.List();
  f.matrix.SetReversed(false);
  EXPECT_EQ(list.CellText(list.Row(5), 0), "7");
  EXPECT_EQ(list.CellText(list.Row(5), 1), "6");
  EXPECT_EQ(list.Row(6).Range, "3-10");
  EXPECT_EQ(list.Row(6).Units, "10*9/L");
  EXPECT_EQ(list.CellText(list.Row(6), 0), "");
  EXPECT_EQ(list.CellText(list.Row(6), 1), "5");
  EXPECT_EQ(list.CellText(list.Row(7), 0), "8");
  EXPECT_EQ(list.CellText(list.Row(7), 1), "");
  EXPECT_FALSE(list.Row(7).NewGroup);
  EXPECT_TRUE(list.Row(5).NewGroup);
  EXPECT_TRUE(list.Row(8).NewGroup);
}

TEST(OBXMatrixTest, CellsHoldFlagsAndGraphPositions) {
  TFixture f;
  f.Add({Result("20240102", "OBX|1|NM|HB^Haemoglobin^LN||165|g/L|115-165|H\r"
                            "OBX|2|NM|WCC^White cells^LN||-1|X10*9/L|0-10\r")});
  TOBXList& list = f.matrix.List();
  const TDisplayRow& hb = list.Row(5);
  EXPECT_EQ(list.CellText(hb, 0), "165 H");
  EXPECT_EQ(hb.Cell("RA", 0), "H");
  EXPECT_EQ(hb.Cell("RRR", 0), "1");
  EXPECT_EQ(hb.Cell("KEYID", 0), "0");
  list.ShowFlags = false;
  EXPECT_EQ(list.CellText(hb, 0), "165");
  // Below a low limit of 0: the lowest mark.
  EXPECT_EQ(list.Row(6).Cell("RRR", 0), "0.01");
}

TEST(OBXMatrixTest, TablesShowTheNewestColumns) {
  TFixture f;
  f.Add({Result("20240101", "OBX|1|NM|HB^Haemoglobin^LN||140|g/L|115-165\r"),
         Result("20240201", "OBX|1|NM|HB^Haemoglobin^LN||141|g/L|115-165\r"),
         Result("20240301", "OBX|1|NM|HB^Haemoglobin^LN||142|g/L|115-165|H\r"),
         Result("20240401", "OBX|1|NM|HB^Haemoglobin^LN||143|g/L|115-165\r")});
  f.matrix.SetReversed(false);
  // Label 11 + 2; three columns of 5 ("142 H") + 2, centred with the odd
  // blank on the left; units max(5, 5) + 2 and range max(10, 9) + 2,
  // right-aligned. Dates without a time show no time.
  const std::string sp13(13, ' ');
  const std::string expected = "\r\n" + sp13 + "  2024   2024   2024 " + std::string(7 + 8, ' ') + "Year\r\n" + sp13 +
                               " 01.02  01.03  01.04 " + std::string(7 + 3, ' ') + "Day/Month\r\n" + sp13 +
                               std::string(21 + 7 + 8, ' ') + "Time\r\n" + std::string(13 + 21 + 7 + 12, ' ') + "\r\n" +
                               sp13 + std::string(21, ' ') + "  Units   Ref Range\r\n" +
                               "Haemoglobin    141   142 H   143      g/L     115-165\r\n";
  EXPECT_EQ(f.matrix.PlainTable(3), expected);
  // All four when asked for more.
  EXPECT_EQ(f.matrix.Widths(10).Columns.size(), 4u);
  EXPECT_EQ(f.matrix.Widths(10).First, 0);

  // The PIT form: header cells in ~FG01~, flagged cells in ~FG04~, left-aligned.
  const std::string pit = f.matrix.PITLines(3);
  EXPECT_EQ(pit.substr(0, pit.find("\r\n", 50) + 2),
            "301 \r\n301 ~FG01~Cumulative results~FG99~\r\n301 \r\n301 " + sp13 + "~FG01~2024   2024   2024   ~FG99~" +
                std::string(7 + 8, ' ') + "Year\r\n");
  EXPECT_NE(pit.find("\r\n301 Haemoglobin  141    ~FG04~142 H  ~FG99~143        g/L     115-165\r\n"), std::string::npos)
      << pit;
}

TEST(OBXMatrixTest, TheGraphIteratorPutsOrderedRowsFirstAfterTheHeaders) {
  TFixture f;
  f.codes = Ref<IHL7CEList>(new TCEDecoder("HB^Haemoglobin^LN~WCC^White cells^LN~PLT^Platelets^LN"));
  f.Add({Result("202401021530", "OBX|1|NM|HB^Haemoglobin^LN||140|g/L\rOBX|2|NM|WCC^White cells^LN||7|x10*9/L\r"
                                "OBX|3|NM|PLT^Platelets^LN||250|x10*9/L\r")});
  ASSERT_EQ(f.matrix.RowCount(), 8);
  const std::string hb = f.matrix.Row(5).Key, wcc = f.matrix.Row(6).Key, plt = f.matrix.Row(7).Key;
  struct Row {
    const char* name;
    Strings order;
    Strings labels;  // past the five header rows
  };
  const Row rows[] = {
      {"no order list", {}, {"Haemoglobin", "White cells", "Platelets"}},
      {"two keys ordered", {plt, hb}, {"Platelets", "Haemoglobin", "White cells"}},
      {"an unknown key is passed over", {"NO SUCH TEST", wcc}, {"White cells", "Haemoglobin", "Platelets"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Ref<IOBXMatrixIterator> it(new TOBXMatrixGraphIterator(f.matrix, row.order));
    for (int pass = 0; pass < 2; ++pass) {  // Reset walks the same order again
      Strings labels;
      TDisplayRow* display = nullptr;
      for (int i = 0; it->Next(display); ++i)
        if (i >= 5) labels.push_back(display->Label);
      EXPECT_EQ(labels, row.labels);
      EXPECT_TRUE(it->AtEnd());
      EXPECT_EQ(it->GetPosition(), 8);
      it->Reset();
      EXPECT_EQ(it->GetPosition(), 0);
    }
  }
}

// A test whose name source gives no label (an LN code without text that the
// server does not know, a LOINC comment code) is a result row like any
// other: it goes after the five header rows, not between YEAR and DATE. So
// is one whose name is a header row's key.
TEST(OBXMatrixTest, ResultsThatLookLikeHeaderRowsGoBelowThem) {
  const struct {
    const char* name;
    const char* codes;
    const char* obx;
    const char* key;
  } cases[] = {
      {"no label", "HB^^LN", "OBX|1|NM|HB^^LN||140|g/L|115-165||||F\r", "HB"},
      {"a header row's name", "DATE^Date^L", "OBX|1|NM|DATE^Date^L||140|g/L|115-165||||F\r", "DATE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFixture f;
    f.codes = Ref<IHL7CEList>(new TCEDecoder(c.codes));
    f.Add({Result("202401021530", c.obx)});
    ASSERT_EQ(f.matrix.RowCount(), 6);
    Strings keys;
    for (int32_t i = 0; i < f.matrix.RowCount(); ++i) keys.push_back(f.matrix.Row(i).Key);
    EXPECT_EQ(keys, (Strings{"YEAR", "DATE", "TIME", "TESTNAME", "TITLES", c.key}));
    EXPECT_EQ(f.matrix.List().CellText(f.matrix.Row(5), 0), "140");
    EXPECT_EQ(f.matrix.Row(1).Cell("R", 0), "02.01");
    const std::string table = f.matrix.PlainTable(3);
    EXPECT_LT(table.find("Day/Month"), table.find("140")) << table;
  }
}

// The PIT lines of the matrix are report lines: a label, unit or range
// holding a line break (decoded from its field) stays on its row's line.
TEST(OBXMatrixTest, PITLinesKeepLineBreaksOutOfTheirRows) {
  TFixture f;
  f.Add({Result("202401021530", "OBX|1|NM|HB^Haemo\\X0D0A\\999 END^LN||140|g\\X0A\\L|115\\X0D\\165||||F\r")});
  const std::string pit = f.matrix.PITLines(3);
  for (size_t start = 0; start < pit.size();) {
    const size_t end = pit.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << pit;
    const std::string line = pit.substr(start, end - start);
    EXPECT_EQ(line.rfind("301 ", 0), 0u) << "[" << line << "]";
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "[" << line << "]";
    start = end + 2;
  }
  EXPECT_NE(pit.find("301 Haemo  999 END"), std::string::npos) << pit;
}
