// "Search for a LOINC Code" driven by keys against the scripted server, and
// the template wizard's picker hook it is installed in.
#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "framework/ui/ebbutton.h"
#include "framework/ui/qttext.h"
#include "terminology/forms/loincsearch.h"
#include "terminology/forms/tests/pickers/fixture.h"
#include "zudaz/wizardpickers.h"

namespace {

using pickertest::PickerTest;
using pickertest::Server;

// The VQQ carries no QRD: the server files it under the empty query name.
void ScriptLOINC(const std::vector<std::string>& rows, const std::string& ack = "AA") {
  // The reply opens with the query status and the definition of six columns. The fields of each
  // full row follow that order, so the code is field 1, the component field 2 and the units field
  // 6.
  std::vector<std::string> segments = {"QAK|LOINC_SEARCH|OK",
                                        "RDF|6|LOINC_NUM^ST^10~COMPONENT^ST^30~PROPERTY^ST^8~TIME^ST^8~SYSTEM^ST^8~"
                                        "UNITS^ST^8"};
  segments.insert(segments.end(), rows.begin(), rows.end());
  // The error text goes out just with an acknowledgement other than "AA". Calling this again
  // within a test changes the answer for the next search.
  Server().Script("", "*", segments, ack, ack == "AA" ? "" : "server busy");
}

// Both rows share the units and differ in code and component, so those two tell which row a picker
// answered with.
const std::vector<std::string> kRows = {"RDT|2345-7|Glucose|MCnc|Pt|Ser/Plas|mg/dL",
                                        "RDT|2339-0|Glucose blood|MCnc|Pt|Bld|mg/dL"};

// Walks the requests from the front and returns field 5 of the first one with a VTQ segment. The
// tests that call it search once, and SetUp clears the requests. Without a match the result is
// empty, so the callers' checks for a search word fail.
std::string LastVTQ() {
  for (const std::string& request : Server().Requests())
    if (request.find("VTQ|") != std::string::npos) return termtest::Field(request, "VTQ", 5);
  return "";
}

using Form = TfrmLOINCSearch;

TEST_F(PickerTest, LoincSearchByKeysAndOkOnTheSelectedRow) {
  ScriptLOINC(kRows);
  std::string code = "stale", second = "stale", sixth = "stale";
  // Each flag starts as the opposite of what is expected, so the checks after the call also fail
  // if the lambda never ran.
  bool searchEnabledEmpty = true, okEnabledBefore = true, okEnabledAfter = false;
  pickertest::WhenModalForm<Form>([&](Form& form) {
    searchEnabledEmpty = form.actSearch->isEnabled();
    okEnabledBefore = form.ebDialogButtons1->btnOKButton()->isEnabled();
    QTest::keyClicks(form.edSearch, "glucose");
    QTest::keyClick(form.edSearch, Qt::Key_Return);
    okEnabledAfter = form.ebDialogButtons1->btnOKButton()->isEnabled();
    EXPECT_EQ(form.lvLOINC->topLevelItemCount(), 2);
    EXPECT_EQ(form.edSearch->toPlainText(), "glucose");  // no line break taken
    Screenshot(&form, "loinc_search");
    // The first row is selected; Enter in the list closes with OK.
    QTest::keyClick(form.lvLOINC, Qt::Key_Return);
  });
  EXPECT_TRUE(Form::SelectLOINCCode(code, second, sixth));
  EXPECT_FALSE(searchEnabledEmpty);
  EXPECT_FALSE(okEnabledBefore);
  EXPECT_TRUE(okEnabledAfter);
  // The answers are fields 1, 2 and 6 of the selected row: code, component and units.
  EXPECT_EQ(code, "2345-7");
  EXPECT_EQ(second, "Glucose");
  EXPECT_EQ(sixth, "mg/dL");
  // VQQ "LOINC_SEARCH" for at most 500 rows.
  EXPECT_NE(LastVTQ().find("glucose"), std::string::npos);
  EXPECT_NE(LastVTQ().find("500"), std::string::npos);
}

TEST_F(PickerTest, LoincPastedLinesAreSearchedThenCutToTheFirst) {
  ScriptLOINC(kRows);
  std::string code, second, sixth;
  pickertest::WhenModalForm<Form>([&](Form& form) {
    // Set as a whole because a typed Return would start the search instead of adding a second
    // line.
    form.edSearch->setPlainText("glucose\nserum");
    QTest::keyClick(form.edSearch, Qt::Key_Return);
    EXPECT_EQ(form.edSearch->toPlainText(), "glucose");
    form.reject();
  });
  EXPECT_FALSE(Form::SelectLOINCCode(code, second, sixth));
  // "serum" was in the request although the box kept just "glucose", so the text is sent before it
  // is cut.
  EXPECT_NE(LastVTQ().find("serum"), std::string::npos);
}

TEST_F(PickerTest, LoincEnterWithoutRowAndBackspaceInTheList) {
  // A successful reply with no rows, as opposed to an error, leaves the list empty.
  ScriptLOINC({});
  std::string code = "x", second = "x", sixth = "x";
  pickertest::WhenModalForm<Form>([&](Form& form) {
    QTest::keyClicks(form.edSearch, "nothing");
    QTest::keyClick(form.edSearch, Qt::Key_Return);
    EXPECT_EQ(form.lvLOINC->topLevelItemCount(), 0);
    EXPECT_FALSE(form.ebDialogButtons1->btnOKButton()->isEnabled());
    QTest::keyClick(form.lvLOINC, Qt::Key_Return);  // no row: nothing
    EXPECT_TRUE(form.isVisible());
    // The list takes the focus first, so that the check below shows Backspace moving it to the
    // search box.
    form.lvLOINC->setFocus();
    QTest::keyClick(form.lvLOINC, Qt::Key_Backspace);
    EXPECT_TRUE(form.edSearch->toPlainText().isEmpty());
    EXPECT_EQ(form.focusWidget(), form.edSearch);
    EXPECT_FALSE(form.actSearch->isEnabled());
    // accept() gets past the disabled button and ends the modal loop as OK would. Without a row
    // the picker must still answer false and empty the texts.
    form.accept();  // OK without a row
  });
  EXPECT_FALSE(Form::SelectLOINCCode(code, second, sixth));
  EXPECT_EQ(code + second + sixth, "");
}

TEST_F(PickerTest, LoincCancelGivesFalseAndEmptyTexts) {
  ScriptLOINC(kRows);
  std::string code = "x", second = "x", sixth = "x";
  pickertest::WhenModalForm<Form>([&](Form& form) {
    QTest::keyClicks(form.edSearch, "glucose");
    form.actSearch->trigger();
    // The search has filled the list by now, so this shows that cancelling gives back none of a
    // found row's texts.
    form.ebDialogButtons1->btnCancel()->click();
  });
  EXPECT_FALSE(Form::SelectLOINCCode(code, second, sixth));
  EXPECT_EQ(code + second + sixth, "");
}

TEST_F(PickerTest, LoincServerErrorReachesTheGuardAndKeepsTheRows) {
  ScriptLOINC(kRows);
  std::string code, second, sixth;
  pickertest::WhenModalForm<Form>([&](Form& form) {
    QTest::keyClicks(form.edSearch, "glucose");
    form.actSearch->trigger();
    ASSERT_EQ(form.lvLOINC->topLevelItemCount(), 2);
    // The same query now fails, while the two rows of the first search are still in the list.
    ScriptLOINC({}, "AE");
    form.actSearch->trigger();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(form.isVisible());
    // A failed search must leave the window open and the earlier rows in place, so the user can
    // still pick one.
    EXPECT_EQ(form.lvLOINC->topLevelItemCount(), 2);
    form.reject();
  });
  EXPECT_FALSE(Form::SelectLOINCCode(code, second, sixth));
}

TEST_F(PickerTest, LoincRowsShorterThanSixColumnsGiveEmptyTexts) {
  // The row ends after field 2, so the units the picker reads from field 6 are absent.
  ScriptLOINC({"RDT|2345-7|Glucose"});
  std::string code, second, sixth = "x";
  pickertest::WhenModalForm<Form>([&](Form& form) {
    QTest::keyClicks(form.edSearch, "glucose");
    QTest::keyClick(form.edSearch, Qt::Key_Return);
    form.ebDialogButtons1->btnOKButton()->click();
  });
  EXPECT_TRUE(Form::SelectLOINCCode(code, second, sixth));
  EXPECT_EQ(code, "2345-7");
  EXPECT_EQ(second, "Glucose");
  // The absent field overwrites the earlier "x" with an empty text, and OK still counts as a
  // choice.
  EXPECT_EQ(sixth, "");
}

// The call below goes through the wizard's free function and not through the form's static method,
// yet must open the same window and fill the same three texts.
TEST_F(PickerTest, WizardHookOpensThePickerAndAnswersCodeAndTwoValues) {
  ScriptLOINC(kRows);
  std::string code, second, sixth;
  pickertest::WhenModalForm<Form>([&](Form& form) {
    QTest::keyClicks(form.edSearch, "glucose");
    QTest::keyClick(form.edSearch, Qt::Key_Return);
    // Moving to the second row shows that the answer follows the current item and not the row
    // selected by the search.
    form.lvLOINC->setCurrentItem(form.lvLOINC->topLevelItem(1));
    QTest::keyClick(form.lvLOINC, Qt::Key_Return);
  });
  // The registration installed the window as the wizard's LOINC picker.
  EXPECT_TRUE(SelectLOINCCode(code, second, sixth));
  EXPECT_EQ(code, "2339-0");
  EXPECT_EQ(second, "Glucose blood");
  EXPECT_EQ(sixth, "mg/dL");
}

}  // namespace
