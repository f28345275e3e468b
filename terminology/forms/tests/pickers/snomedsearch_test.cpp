// "Search for a Snomed Code" over the concept cache and the scripted server.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTreeView>

#include "framework/ui/ebbutton.h"
#include "framework/ui/qttext.h"
#include "hl7/core/hl7combobase.h"
#include "terminology/forms/snomedsearch.h"
#include "terminology/forms/tests/pickers/fixture.h"
#include "terminology/snomed/smquery.h"

namespace {

using pickertest::ConceptRow;
using pickertest::PickerTest;
using pickertest::Server;
using Form = TfrmSnomedSearch;

// Reads column 0 of a row. The default invalid parent addresses the top level; passing a row's own
// index reads its children instead, as the lazy-loading test does.
std::string Text(Form& form, int row, const QModelIndex& parent = QModelIndex()) {
  return FromQString(form.Model().data(form.Model().index(row, 0, parent), Qt::DisplayRole).toString());
}

// The root of the concept model and its two children, one with children of its own.
void ScriptRoot() {
  // Requests are matched by query name and key, so the root concept is answered by its id and each
  // list of children by the parent's id. The trailing "|||Y" on the first child is what later
  // makes the model report children for it before they have been fetched; the second child lacks
  // it.
  Server().Script("CONCEPT_BY_ID", "138875005", {ConceptRow("138875005", "SNOMED CT Concept")});
  Server().Script("CHILDREN", "138875005",
                  {ConceptRow("404684003", "Clinical finding", "|||Y"), ConceptRow("71388002", "Procedure")});
  Server().Script("CHILDREN", "404684003", {ConceptRow("22298006", "Myocardial infarction")});
}

// SearchConcept blocks while its modal form is open, so the steps on the form are registered
// beforehand and run from inside that call. Results are checked once it has returned.
TEST_F(PickerTest, SnomedHierarchyCaptionRootAndSearchAtShowTime) {
  Server().Script("CONCEPT_SEARCH", "*",
                  {ConceptRow("80146002", "Appendectomy"), ConceptRow("174041007", "Laparoscopic appendectomy")});
  Ref<ISMConcept> smConcept;
  std::string title;
  pickertest::WhenModalForm<Form>([&](Form& form) {
    title = FromQString(form.windowTitle());
    // The text given was searched as the window showed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Model().rowCount() == 2; }, 2000));
    EXPECT_EQ(Text(form, 0), "Appendectomy");
    Screenshot(&form, "snomed_search");
    // The second row is made current so that the returned id 174041007 proves the selection was
    // used and not simply the first hit, 80146002.
    form.VST->setCurrentIndex(form.Model().index(1, 0));
    QTest::keyClick(form.VST, Qt::Key_Return);
  });
  EXPECT_TRUE(Form::SearchConcept(tlProcedure, smConcept, "appendectomy"));
  EXPECT_EQ(title, "Search for: Procedure");
  ASSERT_TRUE(smConcept);
  EXPECT_EQ(smConcept->GetConceptId(), "174041007");
  const std::string sent = Server().Last("CONCEPT_SEARCH");
  // The hierarchy passed as tlProcedure reaches the server as the root concept 71388002, and the
  // same argument supplies the window title checked above.
  EXPECT_EQ(termtest::Field(sent, "QRD", 10), "71388002^ROOT");
  EXPECT_EQ(termtest::Field(sent, "QRD", 12), "R");  // "Structured" is checked
}

TEST_F(PickerTest, SnomedEmptyTextWaitsForTheUser) {
  Ref<ISMConcept> smConcept;
  pickertest::WhenModalForm<Form>([&](Form& form) {
    // The short wait gives a search at show time the chance to happen, so that the zero counts
    // below mean it was left out and not merely still to come.
    QTest::qWait(50);
    EXPECT_EQ(form.Model().rowCount(), 0);
    EXPECT_FALSE(form.actZoomout->isEnabled());
    form.actCancel->trigger();
  });
  // Two blanks count as no text. Cancelling must answer false and leave the caller's reference
  // empty.
  EXPECT_FALSE(Form::SearchConcept(tlClinicalFinding, smConcept, "  "));
  EXPECT_FALSE(smConcept);
  EXPECT_EQ(Server().Count("CONCEPT_SEARCH"), 0);
}

// The form works on the caller's own query object: each search writes the text and the bulk flag
// into it and leaves the root alone. That is why the test can read the query while the form is
// still open.
TEST_F(PickerTest, SnomedPresetQueryIsFilledAndReusedByEverySearch) {
  Server().Script("CONCEPT_SEARCH", "*", {ConceptRow("22298006", "Myocardial infarction")});
  Ref<ISMQuery> query(new TsmQuery);
  query->SetRootConcept("404684003");
  Ref<ISMConcept> smConcept;
  pickertest::WhenModalForm<Form>([&](Form& form) {
    EXPECT_EQ(form.windowTitle(), "Search for a Snomed Code");
    QTest::keyClicks(form.edSearch, "heart");
    QTest::keyClick(form.edSearch, Qt::Key_Return);
    EXPECT_EQ(query->GetSearchText(), "heart");
    EXPECT_TRUE(query->GetWithoutBulkText());
    // The flag follows the check box: ticked gave GetWithoutBulkText() true for "heart", unticked
    // gives false for "attack". It is taken over by the next search.
    form.cbStructured->setChecked(false);
    form.edSearch->setPlainText("attack");
    QTest::keyClick(form.edSearch, Qt::Key_Return);
    EXPECT_EQ(query->GetSearchText(), "attack");
    EXPECT_FALSE(query->GetWithoutBulkText());
    EXPECT_EQ(query->GetRootConcept(), "404684003");  // the caller's root stays
    // OK is clicked without the test selecting a row, so the single hit of the last search has to
    // be selected already for a concept to come back.
    form.ebButtons1->btnOKButton()->click();
  });
  EXPECT_TRUE(Form::SearchConceptWithQuery(query.get(), smConcept));
  ASSERT_TRUE(smConcept);
  EXPECT_EQ(smConcept->GetConceptId(), "22298006");
  EXPECT_EQ(Server().Count("CONCEPT_SEARCH"), 2);
}

// Text made of digits is looked up as a concept id through CONCEPT_BY_ID and sends no
// CONCEPT_SEARCH. The one concept found becomes the only top-level row and is selected at once.
TEST_F(PickerTest, SnomedDigitsShowThatOneConcept) {
  Server().Script("CONCEPT_BY_ID", "22298006", {ConceptRow("22298006", "Myocardial infarction")});
  Form form;
  form.edSearch->setPlainText("22298006");
  form.Search();
  ASSERT_EQ(form.Model().rowCount(), 1);
  EXPECT_EQ(Text(form, 0), "Myocardial infarction");
  EXPECT_EQ(form.GetSelectedCode(), "22298006");
  EXPECT_EQ(form.Model().Root()->DisplayString(true), "Not a Concept");
  EXPECT_EQ(Server().Count("CONCEPT_SEARCH"), 0);
  // An unknown id raises into the guard; the tree keeps the concept.
  form.edSearch->setPlainText("99999999");
  // Triggered through the action and not by calling Search(), because the error has to end as one
  // message box instead of leaving the test as an exception.
  form.actSearch->trigger();
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(Text(form, 0), "Myocardial infarction");
}

TEST_F(PickerTest, SnomedHomeLazyChildrenAndOneHistoryEntryForTheSameResult) {
  ScriptRoot();
  Form form;
  form.show();
  form.Home();
  ASSERT_EQ(form.Model().rowCount(), 2);
  EXPECT_EQ(Text(form, 0), "Clinical finding");
  // A second Home() must neither add a history entry nor ask again for the root's children, which
  // the count of 1 at the end confirms.
  form.Home();
  EXPECT_EQ(form.History().Count(), 1);  // the same concept object shown twice
  // Its children are asked for only when it expands.
  EXPECT_EQ(Server().Count("CHILDREN", "404684003"), 0);
  const QModelIndex finding = form.Model().index(0, 0);
  // Answered from the row's own flag: no CHILDREN request for this concept has been sent yet, and
  // asking whether it has children must not cause one.
  EXPECT_TRUE(form.Model().hasChildren(finding));
  EXPECT_FALSE(form.Model().hasChildren(form.Model().index(1, 0)));
  pickertest::Expand(*form.VST, finding);
  EXPECT_EQ(Text(form, 0, finding), "Myocardial infarction");
  EXPECT_EQ(Server().Count("CHILDREN", "404684003"), 1);
  EXPECT_EQ(Server().Count("CHILDREN", "138875005"), 1);
}

TEST_F(PickerTest, SnomedZoomOutClimbsAndDoesNothingWithoutASelection) {
  ScriptRoot();
  Server().Script("IMMEDIATE_PARENTS", "404684003", {ConceptRow("138875005", "SNOMED CT Concept", "|||Y")});
  Form form;
  form.Home();
  // Home() can leave a row selected, so the selection is cleared explicitly; zooming out then has
  // no starting concept and must leave server, tree and history alone.
  form.VST->clearSelection();
  form.actZoomout->trigger();
  EXPECT_EQ(Server().Count("IMMEDIATE_PARENTS"), 0);
  EXPECT_EQ(form.Model().rowCount(), 2);
  form.VST->setCurrentIndex(form.Model().index(0, 0));
  form.actZoomout->trigger();
  // Zooming out replaces the two children with the parent as a single top-level row and adds the
  // second history entry.
  ASSERT_EQ(form.Model().rowCount(), 1);
  EXPECT_EQ(Text(form, 0), "SNOMED CT Concept");
  EXPECT_EQ(form.History().Count(), 2);
  // Back, then Next, move through both without adding.
  form.actPrev->trigger();
  EXPECT_EQ(Text(form, 0), "Clinical finding");
  // Going back restores the rows but not the selection that was made on them.
  EXPECT_EQ(form.SelectedData(), nullptr);
  form.actNext->trigger();
  EXPECT_EQ(Text(form, 0), "SNOMED CT Concept");
  EXPECT_EQ(form.History().Count(), 2);
}

// An empty answer puts one message row into the tree. It carries the code "-1", keeps both ways of
// confirming disabled and is not recorded in the history.
TEST_F(PickerTest, SnomedPlaceholderCannotBeConfirmed) {
  Server().Script("CONCEPT_SEARCH", "*", {});
  Ref<ISMConcept> smConcept;
  pickertest::WhenModalForm<Form>([&](Form& form) {
    QTest::keyClicks(form.edSearch, "nothing");
    QTest::keyClick(form.edSearch, Qt::Key_Return);
    ASSERT_EQ(form.Model().rowCount(), 1);
    EXPECT_EQ(Text(form, 0), "No matching items found!");
    EXPECT_EQ(form.GetSelectedCode(), "-1");
    EXPECT_FALSE(form.actOK->isEnabled());
    EXPECT_FALSE(form.ebButtons1->btnOKButton()->isEnabled());
    EXPECT_EQ(form.History().Count(), 0);
    // Return in the tree is a separate path to confirming, so it is checked on its own: the form
    // must stay open.
    QTest::keyClick(form.VST, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());
    // Backspace in the tree: box and tree emptied, the box active again.
    QTest::keyClick(form.VST, Qt::Key_Backspace);
    EXPECT_EQ(form.Model().rowCount(), 0);
    EXPECT_TRUE(form.edSearch->toPlainText().isEmpty());
    EXPECT_EQ(form.focusWidget(), form.edSearch);
    // Accepting directly gets past the disabled buttons. The call below must still answer false,
    // since the emptied tree offers no concept to return.
    form.accept();
  });
  EXPECT_FALSE(Form::SearchConceptWithQuery(nullptr, smConcept));
  EXPECT_FALSE(smConcept);
}

// Status "0" is drawn white when selected and black otherwise; the other statuses tried, "6" and
// "1", come out blue, one selected and one not.
TEST(SnomedColours, ByStatusAndSelection) {
  const struct {
    const char* status;
    bool selected;
    Qt::GlobalColor color;
  } cases[] = {{"0", true, Qt::white}, {"0", false, Qt::black}, {"6", true, Qt::blue}, {"1", false, Qt::blue}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.status) + (c.selected ? " selected" : ""));
    // The concept is built from a hand-made result row, with its kind, id and status in columns 0
    // to 2, so no server answer is needed.
    Ref<IRDT> row = Supports<IRDT>(CreateHL7Segment("RDT", nullptr));
    row->SetColumn(0, "CONCEPT");
    row->SetColumn(1, "22298006");
    row->SetColumn(2, c.status);
    Ref<ISMConcept> smConcept(new TsmConcept(false, row.get()));
    EXPECT_EQ(Form::NodeColor(Supports<ISMTreeData>(smConcept).get(), c.selected), QColor(c.color));
  }
}

}  // namespace
