// The data trees' node model on a hand-made result.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTreeView>

#include "framework/ui/tests/uitesting.h"

#include "ide/ui/dataexplorer.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/ocltuple.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/rtticlass.h"

namespace {

// Puts values by name into a hand-made tuple and reads the rows back through TDataExplorerModel.
// The model gets its root from a callback that returns the fixture's result member, so a test can
// swap that member and call Refresh to see the change. SetUp initialises the class registry before
// it makes the class and the value; TearDown lets go of the value and the class before it releases
// the registry.
class DataExplorerModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitOCLClassRegistry();
    cls = Ref<IRTTIClass>(new TRTTIClass("ZUDAZ_Results", OCLSystemClass(scTuple)));
    cls->SetIsTuple(true);
    result = NewOCLValue(OCLValueClasses().tuple, cls, true);
  }
  void TearDown() override {
    result = nullptr;
    cls->Clear();
    cls = nullptr;
    ReleaseOCLClassRegistry();
  }
  Ref<IOCLCollection> Integers(int count) {
    Ref<IOCLCollection> items = Supports<IOCLCollection>(TOCLAny::CreateInstance(OCLSystemClass(scSequence)));
    // Values start at 1 like the row labels, so the element at row 299 reads "[300]" with data
    // 300.
    for (int i = 0; i < count; ++i) items->Add(TOCLInteger::Create(i + 1));
    return items;
  }
  std::string Row(TDataExplorerModel& model, const QModelIndex& index) {
    return model.Text(index, 0) + " | " + model.Text(index, 1) + " | " + model.Text(index, 2);
  }

  Ref<IRTTIClass> cls;
  Ref<IOCLAny> result;
};

TEST_F(DataExplorerModelTest, RowsOfValuesMissingOnesAndUndefinedOnes) {
  result->SetPropertyByName("n", TOCLInteger::Create(7));
  // A null value still has to take a row, which is why four are expected below.
  result->SetPropertyByName("absent", nullptr);
  result->SetPropertyByName("failed", TOCLAny::CreateWithError(*OCLValueClasses().integer, "division by zero"));
  result->SetPropertyByName("empty", Integers(0));
  TDataExplorerModel model([this] { return result; });
  model.Refresh();
  ASSERT_EQ(model.rowCount(), 4);
  EXPECT_EQ(Row(model, model.index(0, 0)), "n | Integer | 7");
  EXPECT_EQ(Row(model, model.index(1, 0)), "absent | Any | <null>");  // the declared class
  EXPECT_EQ(model.Text(model.index(2, 0), 2), "<null: division by zero>");
  EXPECT_EQ(model.Text(model.index(3, 0), 0), "empty[0]");
  // The empty collection belongs here too: with no elements it must not offer to expand.
  for (int row = 0; row < 4; ++row) EXPECT_FALSE(model.hasChildren(model.index(row, 0))) << row;
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString().toStdString(), "Data");
  EXPECT_EQ(model.Text(QModelIndex(), 0), "?name");

  // No root value, no rows.
  result = nullptr;
  // The callback captured the fixture, not the value, so Refresh makes the model ask again and
  // find null.
  model.Refresh();
  EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DataExplorerModelTest, ALongCollectionIsHandedOutInBatches) {
  // The literals 300 and 299 below hold while kBatch is 256, since 256 + 44 = 300.
  result->SetPropertyByName("items", Integers(TDataExplorerModel::kBatch + 44));
  TDataExplorerModel model([this] { return result; });
  model.Refresh();
  const QModelIndex items = model.index(0, 0);
  EXPECT_EQ(model.Text(items, 0), "items[300]");
  EXPECT_TRUE(model.hasChildren(items));
  EXPECT_EQ(model.rowCount(items), TDataExplorerModel::kBatch);
  // Elements past the first batch have no index until they are fetched, although the name already
  // gives the full count.
  EXPECT_FALSE(model.index(TDataExplorerModel::kBatch, 0, items).isValid());
  ASSERT_TRUE(model.canFetchMore(items));
  model.fetchMore(items);
  EXPECT_EQ(model.rowCount(items), 300);
  EXPECT_FALSE(model.canFetchMore(items));
  EXPECT_EQ(Row(model, model.index(299, 0, items)), "[300] | Integer | 300");
  EXPECT_EQ(model.parent(model.index(299, 0, items)), items);
  EXPECT_FALSE(model.parent(items).isValid());
}

TEST_F(DataExplorerModelTest, TheTreesColumns) {
  App();
  TDataExplorerModel model([this] { return result; });
  // Declared after the model, so the view is destroyed before the model it shows.
  QTreeView tree;
  SetUpDataTree(tree, model);
  EXPECT_EQ(tree.columnWidth(0), 150);
  EXPECT_EQ(tree.columnWidth(1), 150);
  EXPECT_EQ(tree.columnWidth(2), 532);
  EXPECT_EQ(tree.header()->sectionResizeMode(0), QHeaderView::Interactive);
}

}  // namespace
