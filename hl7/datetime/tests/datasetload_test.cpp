// LoadDatasetFromINI over the real settings store of this binary, with the
// recording log fake.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/app/tests/fakes.h"
#include "framework/core/framework.h"
#include "framework/settings/storeintf.h"
#include "hl7/datetime/datasetload.h"
#include "platform/dataset.h"
#include "platform/tests/dataset_rows.h"

namespace {

using Rows = testing_platform::TRows;
constexpr auto Read = testing_platform::ReadRows;

// Only entries that begin with "LogException" are kept, in journal order, so whatever else the
// fakes record cannot disturb the comparisons.
std::vector<std::string> LoggedExceptions() {
  std::vector<std::string> logged;
  for (const std::string& entry : fakes::Journal()) {
    if (entry.rfind("LogException", 0) == 0) logged.push_back(entry);
  }
  return logged;
}

// The section lives in the binary's shared settings store, so it is erased both before and after
// each test; rows left behind would be loaded by the next one. The journal is cleared for the same
// reason.
class LoadDatasetFromINITest : public ::testing::Test {
 protected:
  static constexpr char kSection[] = "DATASET_TEST";

  void SetUp() override {
    Global()->EraseSection(kSection);
    fakes::ClearJournal();
  }
  void TearDown() override { Global()->EraseSection(kSection); }

  void Entries(const std::vector<std::pair<std::string, std::string>>& entries) {
    for (const auto& [key, value] : entries) Global()->WriteString(kSection, key, value);
  }
  static Ref<IebStorage> Global() { return GetFramework()->GetGlobalStorage(); }
};

TEST_F(LoadDatasetFromINITest, RowsInSectionOrderWithCommaTextItems) {
  struct Row {
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries;
    Rows expected;
  };
  const std::vector<Row> rows = {
      {"posted last first, so in section order", {{"k1", "x,y"}, {"k2", "z"}}, {{"x", "y", ""}, {"z", "", ""}}},
      {"items past the last field ignored", {{"1", "a,b,c,d,e"}}, {{"a", "b", "c"}}},
      {"blanks separate items", {{"1", "x y,z"}}, {{"x", "y", "z"}}},
      {"quotes keep a blank", {{"1", "\"x y\",z"}}, {{"x y", "z", ""}}},
      {"only the text after the first = is the row", {{"k", "a=b,c"}}, {{"a=b", "c", ""}}},
  };
  for (const Row& row : rows) {
    // The cases use different keys, so without this erase "k1" and "k2" of the first case would
    // still load as extra rows in the second.
    Global()->EraseSection(kSection);
    Entries(row.entries);
    TDataSet data;
    data.AddField("A", ftString);
    data.AddField("B", ftString);
    data.AddField("C", ftString);
    LoadDatasetFromINI(data, kSection);
    EXPECT_EQ(Read(data), row.expected) << row.what;
  }
  EXPECT_TRUE(LoggedExceptions().empty());
}

TEST_F(LoadDatasetFromINITest, AFailingRowIsLoggedCancelledAndSkipped) {
  // "ten" cannot go into the integer field, so the second row fails after its Code was readable.
  // Neither half of it may remain, and the third row must still load.
  Entries({{"1", "MC,10"}, {"2", "PEN,ten"}, {"3", "SR,30"}});
  TDataSet data;
  data.AddField("Code", ftString);
  data.AddField("Days", ftInteger);
  LoadDatasetFromINI(data, kSection);
  EXPECT_EQ(Read(data), (Rows{{"MC", "10"}, {"SR", "30"}}));
  EXPECT_EQ(data.State(), dsBrowse);  // nothing left open
  EXPECT_EQ(LoggedExceptions(),
            (std::vector<std::string>{"LogException LoadDatasetFromINI: EConvertError 'ten' is not a valid integer value"}));
}

TEST_F(LoadDatasetFromINITest, AnEmptyOrMissingSectionInsertsNothing) {
  TDataSet data;
  data.AddField("A", ftString);
  LoadDatasetFromINI(data, "NO_SUCH_SECTION");
  // Writing the key and deleting it again leaves the section without entries, the second way to
  // have nothing to load.
  Entries({{"only", ""}});
  Global()->DeleteKey(kSection, "only");
  LoadDatasetFromINI(data, kSection);
  EXPECT_EQ(data.RecordCount(), 0);
  // An entry with an empty value is still a row, of empty fields.
  Entries({{"blank", ""}});
  // Both earlier loads inserted nothing, so the single row read back comes from this call on the
  // same data set.
  LoadDatasetFromINI(data, kSection);
  EXPECT_EQ(Read(data), (Rows{{""}}));
}

}  // namespace
