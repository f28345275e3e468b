/*
 * Drives a TDataSet of a string and an integer field through its insert, post and cancel cycle.
 * The fixture adds both fields before a row exists, since adding one later is refused. AddRow
 * opens, fills and posts a row, and Read walks the whole set back as texts, so whole contents are
 * compared at once. Reading runs First and Next, so it moves the current record.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dataset.h"
#include "platform/tests/dataset_rows.h"

namespace {

using Rows = testing_platform::TRows;
constexpr auto Read = testing_platform::ReadRows;

void AddRow(TDataSet& data, const std::string& code, const std::string& count) {
  data.Insert();
  data.Fields(0)->SetAsString(code);
  data.Fields(1)->SetAsString(count);
  data.Post();
}

class DataSetTest : public ::testing::Test {
 protected:
  DataSetTest() {
    data.AddField("Code", ftString);
    data.AddField("Count", ftInteger);
  }
  TDataSet data;
};

TEST_F(DataSetTest, APostedRowGoesBeforeTheCurrentRecordAndBecomesIt) {
  AddRow(data, "C", "3");
  EXPECT_EQ(data.Fields(0)->AsString(), "C");
  AddRow(data, "A", "1");
  EXPECT_EQ(data.Fields(0)->AsString(), "A");  // the posted row is current
  // The records are now A, C with A current. Moving on to C makes the next insert land between the
  // two.
  data.Next();
  AddRow(data, "B", "+02");                    // before C, integers kept in decimal
  EXPECT_EQ(Read(data), (Rows{{"A", "1"}, {"B", "2"}, {"C", "3"}}));
}

TEST_F(DataSetTest, AFailedAssignmentLeavesTheRowOpenUntilCancelled) {
  AddRow(data, "A", "1");
  data.Insert();
  data.Fields(0)->SetAsString("B");
  try {
    data.Fields(1)->SetAsString("two");
    FAIL() << "an integer field took text";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'two' is not a valid integer value");
  }
  EXPECT_EQ(data.State(), dsInsert);
  EXPECT_EQ(data.Fields(0)->AsString(), "B");  // the open row is what the fields show
  // A second Insert is refused while a row is open, so Cancel is what brings the set back to
  // browsing.
  EXPECT_THROW(data.Insert(), EDatabaseError);
  data.Cancel();
  EXPECT_EQ(data.State(), dsBrowse);
  EXPECT_EQ(Read(data), (Rows{{"A", "1"}}));
}

TEST_F(DataSetTest, MisuseIsRefused) {
  struct Row {
    const char* what;
    std::function<void()> call;
    std::string message;
  };
  // The rows run in order on one dataset. The last one posts a record, which the emptying below
  // then has to remove.
  const std::vector<Row> rows = {
      {"assign while browsing", [&] { data.Fields(0)->SetAsString("x"); }, "Dataset not in edit or insert mode"},
      {"post while browsing", [&] { data.Post(); }, "Dataset not in edit or insert mode"},
      {"unknown field", [&] { data.FieldByName("Missing"); }, "Field 'Missing' not found"},
      {"field past the last", [&] { data.Fields(2); }, "List index out of bounds (2)"},
      {"fields after rows",
       [&] {
         AddRow(data, "A", "1");
         data.AddField("Late", ftString);
       },
       "Cannot add fields to a dataset with records"},
  };
  for (const Row& row : rows) {
    try {
      row.call();
      ADD_FAILURE() << row.what << ": nothing raised";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), row.message) << row.what;
    }
  }
  // The field was added as "Count", so the lookup ignores case.
  EXPECT_EQ(data.FieldByName("count")->Index(), 1);
  data.Cancel();  // nothing open: nothing happens
  data.EmptyDataSet();
  EXPECT_EQ(data.RecordCount(), 0);
  // With no record left, a field reads as empty text instead of raising.
  EXPECT_EQ(data.Fields(0)->AsString(), "");
}

}  // namespace
