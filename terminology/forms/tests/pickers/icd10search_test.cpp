// "Search for a ICD 10 Code" against the scripted server, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTreeView>

#include "framework/ui/ebbutton.h"
#include "framework/ui/qttext.h"
#include "hl7/core/hl7combobase.h"
#include "terminology/forms/icd10search.h"
#include "terminology/forms/tests/pickers/fixture.h"

namespace {

using pickertest::PickerTest;
using pickertest::Row;
using pickertest::Server;
using Form = TfrmICD10Search;

std::string Text(Form& form, const QModelIndex& index) { return FromQString(form.Model().data(index, Qt::DisplayRole).toString()); }

// Three rows come back but two show at the top. J45.0 names J45 in column 17, so the model hangs
// it below that row. J46 leaves column 12 empty, which makes it a row that shows but cannot be
// chosen.
TEST_F(PickerTest, IcdSearchShowsGroupedRowsAndOkTakesASelectableCode) {
  Server().Script("ICD10_SEARCH", "*",
                  {Row({{0, "J45"}, {1, "Asthma"}, {8, "13"}, {12, "1"}, {18, "Y"}}),
                   Row({{0, "J45.0"}, {1, "Allergic asthma"}, {12, "1"}, {14, "1"}, {17, "J45"}}),
                   Row({{0, "J46"}, {1, "Status asthmaticus"}})});
  // Both start as "x", so the checks at the end prove that the picker wrote them.
  std::string code = "x", description = "x";
  // Registered before SelectICD10Code because that call blocks in its modal loop, and the lambda
  // runs inside that loop.
  pickertest::WhenModalForm<Form>([&](Form& form) {
    EXPECT_EQ(form.windowTitle(), "Search for a ICD 10 Code");
    EXPECT_FALSE(form.actSearch->isEnabled());
    QTest::keyClicks(form.edSearch, "asthma");
    // Return has to start the search without leaving a line break in the multi-line box, which the
    // next check reads back.
    QTest::keyClick(form.edSearch, Qt::Key_Return);
    EXPECT_EQ(form.edSearch->toPlainText(), "asthma");
    // A failing ASSERT leaves just this lambda. WhenModalForm then closes the window, so the
    // blocked SelectICD10Code call still returns.
    ASSERT_EQ(form.Model().rowCount(), 2);
    const QModelIndex first = form.Model().index(0, 0);
    // The text is built as name, code in brackets, a space and then the age text made from column
    // 8. A row without an age therefore ends in that space, as the child below does.
    EXPECT_EQ(Text(form, first), "Asthma (J45) Ages: Under 3 Weeks");
    EXPECT_TRUE(form.actOK->isEnabled());  // the first row is selected and selectable
    EXPECT_EQ(form.History().Count(), 1);
    // The grouped child shows under its parent when it expands.
    pickertest::Expand(*form.VST, first);
    ASSERT_EQ(form.Model().rowCount(first), 1);
    EXPECT_EQ(Text(form, form.Model().index(0, 0, first)), "Allergic asthma (J45.0) ");
    // The child arrived with the search reply, so expanding J45 must not send a request for
    // children.
    EXPECT_EQ(Server().Count("ICD10_CHILDREN"), 0);
    // A code that cannot be chosen.
    form.VST->setCurrentIndex(form.Model().index(1, 0));
    EXPECT_FALSE(form.actOK->isEnabled());
    EXPECT_FALSE(form.ebButtons1->btnOKButton()->isEnabled());
    // Return in the tree must respect the same rule as the OK button: on J46 the window stays
    // open.
    QTest::keyClick(form.VST, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());
    Screenshot(&form, "icd10_search");
    form.VST->setCurrentIndex(form.Model().index(0, 0, first));
    // On a selectable row Return accepts the window, which ends the modal loop with true.
    QTest::keyClick(form.VST, Qt::Key_Return);
  });
  EXPECT_TRUE(Form::SelectICD10Code(code, description));
  EXPECT_EQ(code, "J45.0");
  // The description is the bare name of column 1, without the code and trailing space of the tree
  // text.
  EXPECT_EQ(description, "Allergic asthma");
}

TEST_F(PickerTest, IcdNothingFoundIsNeitherChosenNorRemembered) {
  Server().Script("ICD10_SEARCH", "*", {});
  std::string code = "x", description = "x";
  pickertest::WhenModalForm<Form>([&](Form& form) {
    QTest::keyClicks(form.edSearch, "zzz");
    form.actSearch->trigger();
    // The single row is the message itself, put into the model as a node. It must not count as a
    // result, so the history stays empty and OK stays disabled.
    ASSERT_EQ(form.Model().rowCount(), 1);
    EXPECT_EQ(Text(form, form.Model().index(0, 0)), "No matching items found!");
    EXPECT_EQ(form.History().Count(), 0);
    EXPECT_FALSE(form.actOK->isEnabled());
    form.ebButtons1->btnCancel()->click();
  });
  EXPECT_FALSE(Form::SelectICD10Code(code, description));
  // Joining the two strings checks in one step that cancelling emptied both, since either "x" left
  // over would show.
  EXPECT_EQ(code + description, "");
}

TEST_F(PickerTest, IcdProcedureSearchHomeAndTheHistory) {
  Server().Script("ICD10_SEARCH", "*", {Row({{0, "30001"}, {1, "Procedure found"}, {12, "1"}})});
  Server().Script("ICD10_PROCEDURE_TOP_LEVEL", "*",
                  {Row({{0, "P1"}, {1, "Procedures"}, {18, "Y"}, {20, "PROCEDURE"}})});
  Server().Script("ICD10_PROCEDURE_CHILDREN", "P1", {Row({{0, "P1.1"}, {1, "Sub"}})});
  // No modal loop here: the test holds the form itself and calls Search and Home directly.
  Form form;
  form.show();
  form.cbProcedure->setChecked(true);
  form.edSearch->setPlainText("knee");
  form.Search();
  // The ticked box changes what is asked: the search is limited to the procedure root, and Home
  // below uses the query for the top level of procedures.
  EXPECT_NE(Server().Last("ICD10_SEARCH").find("PROCEDURE^ROOT"), std::string::npos);
  form.Home();
  ASSERT_EQ(form.Model().rowCount(), 1);
  // The search and Home each added an entry, and the form now stands on the second one.
  EXPECT_EQ(form.History().Count(), 2);
  // Children are asked for when the node expands, not before.
  EXPECT_EQ(Server().Count("ICD10_PROCEDURE_CHILDREN"), 0);
  const QModelIndex top = form.Model().index(0, 0);
  EXPECT_TRUE(form.Model().hasChildren(top));
  pickertest::Expand(*form.VST, top);
  EXPECT_EQ(form.Model().rowCount(top), 1);
  EXPECT_EQ(Server().Count("ICD10_PROCEDURE_CHILDREN", "P1"), 1);
  // Back shows the search again, nothing selected, nothing added.
  ASSERT_TRUE(form.actPrev->isEnabled());
  form.actPrev->trigger();
  EXPECT_EQ(Text(form, form.Model().index(0, 0)), "Procedure found (30001) ");
  // Unlike a fresh search, which selects its first row, going back restores the rows and leaves
  // the selection empty.
  EXPECT_EQ(form.SelectedData(), nullptr);
  EXPECT_EQ(form.History().Count(), 2);
  EXPECT_TRUE(form.actNext->isEnabled());
  // Backspace in the tree empties box and tree; Back then gives the last entry.
  QTest::keyClick(form.VST, Qt::Key_Backspace);
  EXPECT_EQ(form.Model().rowCount(), 0);
  EXPECT_TRUE(form.edSearch->toPlainText().isEmpty());
  EXPECT_EQ(form.focusWidget(), form.edSearch);
  EXPECT_FALSE(form.actNext->isEnabled());
  // Back had moved to the first of the two entries, but emptying the form put the position behind
  // both. This Back therefore gives the second entry, the procedures from Home, and not the search
  // again.
  form.actPrev->trigger();
  EXPECT_EQ(Text(form, form.Model().index(0, 0)), "Procedures (P1) ");
}

TEST_F(PickerTest, IcdServerErrorKeepsTheTree) {
  Server().Script("ICD10_TOP_LEVEL", "*", {Row({{0, "A00"}, {1, "Cholera"}, {12, "1"}})});
  Form form;
  form.actHome->trigger();
  ASSERT_EQ(form.Model().rowCount(), 1);
  // From here the search is answered with an error acknowledgement, while the tree still holds the
  // row from Home.
  Server().Script("ICD10_SEARCH", "*", {}, "AE", "busy");
  form.edSearch->setPlainText("cholera");
  form.actSearch->trigger();
  // The error surfaces as exactly one message box, recorded by the hook that SetUp installed.
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(form.Model().rowCount(), 1);
}

// The mark wins over selectability: "1" in column 14 gives red, or yellow when selected, whatever
// column 12 holds. Without a mark, a selectable row is black or white, and one that cannot be
// chosen is blue in both states.
TEST(IcdColours, ByMarkSelectabilityAndSelection) {
  const struct {
    const char* marked;
    const char* selectable;
    bool selected;
    Qt::GlobalColor color;
  } cases[] = {
      {"1", "1", true, Qt::yellow}, {"1", "", true, Qt::yellow}, {"", "1", true, Qt::white}, {"", "", true, Qt::blue},
      {"1", "1", false, Qt::red},   {"1", "", false, Qt::red},   {"", "1", false, Qt::black}, {"", "", false, Qt::blue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.marked) + "/" + c.selectable + "/" + (c.selected ? "selected" : "not"));
    Ref<IRDT> row = Supports<IRDT>(CreateHL7Segment("RDT", nullptr));
    row->SetColumn(0, "A00");
    row->SetColumn(12, c.selectable);
    row->SetColumn(14, c.marked);
    Ref<IICDConcept> icdConcept(new TICDConcept(row.get()));
    EXPECT_EQ(Form::NodeColor(Supports<IICDTreeData>(icdConcept).get(), c.selected), QColor(c.color));
  }
  // A node without data is coloured like a row that cannot be chosen.
  EXPECT_EQ(Form::NodeColor(nullptr, false), QColor(Qt::blue));
}

}  // namespace
