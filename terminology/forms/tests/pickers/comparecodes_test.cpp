// "Compare Codes": panels from canonical forms, qualifiers and their
// values, and the report.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTreeView>

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/settings/storeintf.h"
#include "framework/ui/ebbutton.h"
#include "framework/ui/ebpopup.h"
#include "framework/ui/qttext.h"
#include "terminology/forms/cetreefragment.h"
#include "terminology/forms/comparecodes.h"
#include "terminology/forms/snomedsearch.h"
#include "terminology/forms/tests/pickers/fixture.h"

namespace {

using pickertest::ConceptRow;
using pickertest::PickerTest;
using pickertest::Server;
using Form = TfrmCompareCodes;

// The same ids stand in parentheses in the canonical rows of ScriptPair, so a panel built from a
// row and one added by id name their attribute alike.
const std::string kFindingSite = "363698007";
const std::string kCourse = "260908002";

// Two disorders of the heart, the second refined by a course; every value
// concept known to the server.
void ScriptPair() {
  const std::pair<const char*, const char*> values[] = {{"56265001", "Disorder of heart"},
                                                        {"80891009", "Heart structure"},
                                                        {"55641003", "Infarct"},
                                                        {"424124008", "Sudden onset AND/OR short duration"},
                                                        {"53737009", "Acute"}};
  for (const auto& [id, name] : values) Server().Script("CONCEPT_BY_ID", id, {ConceptRow(id, name)});
  Server().Script("CONCEPT_BY_ID", "22298006",
                  {ConceptRow("22298006", "Myocardial infarction", "|SNOMED-CT|0||404684003")});
  Server().Script("CONCEPT_BY_ID", "57054005",
                  {ConceptRow("57054005", "Acute myocardial infarction", "|SNOMED-CT|0||404684003")});
  const std::vector<std::string> shared = {"RDT|Is a(116680003)|Disorder of heart(56265001)",
                                           "RDT|Finding site(363698007)|Heart structure(80891009)",
                                           "RDT|Associated morphology(116676008)|Infarct(55641003)"};
  Server().Script("SNOMED_CANONICAL_FORM", "22298006", shared);
  // The acute form is the shared one plus a Course row. That single difference makes the two
  // concepts unequal and lets inclusion hold in one direction only.
  std::vector<std::string> acute = shared;
  acute.push_back("RDT|Course(260908002)|Sudden onset AND/OR short duration(424124008)");
  Server().Script("SNOMED_CANONICAL_FORM", "57054005", acute);
  // Names 22298006 as a parent of 57054005, which is what the report's child test needs to answer
  // True for this direction.
  Server().Script("PARENT_IDS", "57054005", {"RDT|22298006", "RDT|56265001"});
}

std::string Report(Form& form) { return FromQString(form.edResults->toPlainText()); }

// One form is carried through the whole test, so each step relies on the panels the previous one
// left on side 1: 3 from the canonical form, 4 with a qualifier, still 4 after a cancelled popup,
// 2 for the other concept and 0 for none.
TEST_F(PickerTest, CompareCodesPanelsAndActionsFollowTheConcepts) {
  ScriptPair();
  Form form;
  EXPECT_EQ(form.windowTitle(), "Compare Codes");
  EXPECT_FALSE(form.actExecute->isEnabled());
  EXPECT_FALSE(form.actAddQual1->isEnabled());
  EXPECT_FALSE(form.actADDQual2->isEnabled());
  form.SetConcept1(GetSMCache()->GetConcept("57054005"));
  // Adding a qualifier needs only the concept of its own side, while comparing needs both.
  EXPECT_TRUE(form.actAddQual1->isEnabled());
  EXPECT_FALSE(form.actExecute->isEnabled());
  EXPECT_EQ(FromQString(form.edConcept1->text()), "Acute myocardial infarction (57054005) Status: csCurrent");
  // The canonical attributes but "Is a", read-only panels with their values.
  const std::vector<TAttributePanel*> panels = form.Panels(form.sbConcept1);
  // The scripted form of 57054005 has four rows, and dropping "Is a" leaves three. This is an
  // ASSERT because the next lines index into the list.
  ASSERT_EQ(panels.size(), 3u);
  EXPECT_EQ(panels[0]->AttributeId(), kFindingSite);
  EXPECT_FALSE(panels[0]->IsQualifier());
  EXPECT_EQ(FromQString(panels[0]->FEdit->text()), "Heart structure");
  EXPECT_EQ(panels[0]->height(), TAttributePanel::kHeight);
  EXPECT_EQ(FromQString(panels[0]->FEdit->toolTip()), "Double click to clear");
  // The edit shows the concept's name, but the value handed on for comparison is its id.
  EXPECT_EQ(panels[0]->GetValueText(), "80891009");
  // A qualifier from the popup list of the hierarchy's attribute types.
  std::string caption;
  // The handler must be set up before the action is triggered, because trigger() returns only once
  // the modal popup has closed. Filling caption here and checking it afterwards also proves that
  // the handler ran.
  WhenModal([&](QWidget* popup) {
    caption = FromQString(popup->windowTitle());
    auto* list = popup->findChild<QListWidget*>();
    const QList<QListWidgetItem*> course =
        list ? list->findItems("Course", Qt::MatchExactly) : QList<QListWidgetItem*>();
    EXPECT_EQ(course.size(), 1);
    // Closing the popup when the entry is missing ends the modal loop, so the test reports a
    // failure instead of hanging.
    if (course.isEmpty()) {
      static_cast<QDialog*>(popup)->reject();
      return;
    }
    list->setCurrentItem(course.first());
    static_cast<QDialog*>(popup)->accept();
  });
  form.actAddQual1->trigger();
  EXPECT_EQ(caption, "Select Qualifier");
  ASSERT_EQ(form.Panels(form.sbConcept1).size(), 4u);
  // An added qualifier goes after the canonical panels, so the new one is the last.
  TAttributePanel* course = form.Panels(form.sbConcept1).back();
  EXPECT_TRUE(course->IsQualifier());
  EXPECT_EQ(course->Relationship(), rlCourse);
  // Its value from the built-in list "Courses", through the tree picker.
  WhenModal([](QWidget* modal) {
    auto* picker = dynamic_cast<TfrmCEFragment*>(modal);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->windowTitle(), "Select Value");
    // The first row is taken by position; the checks after the trigger expect it to be Acute,
    // 53737009.
    picker->VST->setCurrentIndex(picker->VST->model()->index(0, 0));
    Screenshot(picker, "qualifier_picker_courses");
    picker->actOK->trigger();
  });
  course->FButton->trigger();
  // A value picked from a built-in list is shown with its id in parentheses, unlike the bare name
  // in a canonical panel, yet GetValueText still yields the id alone.
  EXPECT_EQ(FromQString(course->FEdit->text()), "Acute (53737009)");
  EXPECT_EQ(course->GetValueText(), "53737009");
  // A cancelled popup adds nothing.
  WhenModal([](QWidget* popup) { static_cast<QDialog*>(popup)->reject(); });
  form.actAddQual1->trigger();
  EXPECT_EQ(form.Panels(form.sbConcept1).size(), 4u);
  form.SetConcept2(GetSMCache()->GetConcept("22298006"));
  EXPECT_TRUE(form.actExecute->isEnabled());
  form.show();
  form.actExecute->trigger();
  Screenshot(&form, "compare_codes");
  // A new concept for a side drops every panel of it, qualifiers too.
  form.SetConcept1(GetSMCache()->GetConcept("22298006"));
  // Three scripted rows less "Is a" give two panels, so neither the canonical Course nor the
  // qualifier added by hand is left.
  EXPECT_EQ(form.Panels(form.sbConcept1).size(), 2u);
  // A null concept is a valid argument: it clears the side and disables the comparison again.
  form.SetConcept1(nullptr);
  EXPECT_TRUE(form.Panels(form.sbConcept1).empty());
  EXPECT_TRUE(form.edConcept1->text().isEmpty());
  EXPECT_FALSE(form.actExecute->isEnabled());
}

TEST_F(PickerTest, CompareCodesAConceptWithItselfIsEqualWithoutTheInheritanceTest) {
  ScriptPair();
  Form form;
  form.SetConcept1(GetSMCache()->GetConcept("22298006"));
  form.SetConcept2(GetSMCache()->GetConcept("22298006"));
  form.actExecute->trigger();
  const std::string report = Report(form);
  // Cutting at the next heading checks that the inclusion section directly follows the answer. If
  // that heading were absent, find would give npos and the whole report would be compared, which
  // fails too.
  EXPECT_EQ(report.substr(0, report.find("----Does")), "----Equality test----\nTrue\n");
  EXPECT_EQ(report.find("Testing Equality with Inheritance"), std::string::npos);
}

// Pins the complete text, so a change to a heading, to the order of the tests or to the
// indentation shows up here. The heart finding and the infarct are common to both concepts and
// only 57054005 has a Course, so the general concept includes the specific one and not the
// reverse.
TEST_F(PickerTest, CompareCodesFullReportOfAPair) {
  ScriptPair();
  Form form;
  form.SetConcept1(GetSMCache()->GetConcept("57054005"));
  form.SetConcept2(GetSMCache()->GetConcept("22298006"));
  form.actExecute->trigger();
  // The inheritance section appears because the plain equality test answered False. In the
  // canonical parts each line reads name, value name, then both ids, in the order of the scripted
  // rows; an empty line separates the two parts but does not follow the last.
  EXPECT_EQ(Report(form),
            "----Equality test----\n"
            "False\n"
            "----Testing Equality with Inheritance----\n"
            "False\n"
            "----Does Acute myocardial infarction include Myocardial infarction----\n"
            "False\n"
            "----Does Acute myocardial infarction include Myocardial infarction with Inheritance----\n"
            "False\n"
            "----Does Myocardial infarction include Acute myocardial infarction----\n"
            "True\n"
            "----Does Myocardial infarction include Acute myocardial infarction with inheritance----\n"
            "True\n"
            "----Is Acute myocardial infarction a child of Myocardial infarction----\n"
            "True\n"
            "----Is Myocardial infarction a child of Acute myocardial infarction----\n"
            "False\n"
            "----------------------\n"
            "    Short Canonical Form for: 57054005\n"
            "    Is a : Disorder of heart (116680003-56265001)\n"
            "    Finding site : Heart structure (363698007-80891009)\n"
            "    Associated morphology : Infarct (116676008-55641003)\n"
            "    Course : Sudden onset AND/OR short duration (260908002-424124008)\n"
            "\n"
            "----------------------\n"
            "    Short Canonical Form for: 22298006\n"
            "    Is a : Disorder of heart (116680003-56265001)\n"
            "    Finding site : Heart structure (363698007-80891009)\n"
            "    Associated morphology : Infarct (116676008-55641003)\n");
}

// Side 1 gets the concept without a course and side 2 the one with it, so the typed qualifier
// alone decides whether the two are equal.
TEST_F(PickerTest, CompareCodesTypedQualifierValues) {
  ScriptPair();
  Form form;
  form.SetConcept1(GetSMCache()->GetConcept("22298006"));
  form.SetConcept2(GetSMCache()->GetConcept("57054005"));
  TAttributePanel* course = form.AddPanel(kCourse, form.sbConcept1, true);
  const struct {
    const char* typed;
    bool equal;      // the first test's answer
    bool error;      // the comparison stops, the report empty
  } cases[] = {{"424124008", true, false}, {"sudden", false, false}, {"12.5", false, true}, {"", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The fixture collects message boxes across the test, so the list is emptied for each case to
    // count only its own.
    boxes.clear();
    course->FEdit->setText(c.typed);
    form.actExecute->trigger();
    const std::string report = Report(form);
    if (c.error) {
      // The case before this one left a report, so an empty text shows that a failed comparison
      // also removes the old result.
      EXPECT_EQ(report, "");
      EXPECT_EQ(boxes.size(), 1u);
      continue;
    }
    EXPECT_TRUE(boxes.empty());
    // The heading is 21 characters long, so its line break is at index 21 and the answer starts at
    // 22. Searching from 23 skips that first break and finds the one after the answer: index 26
    // for True, which keeps 27 characters.
    EXPECT_EQ(report.substr(0, report.find('\n', 23) + 1),
              std::string("----Equality test----\n") + (c.equal ? "True\n" : "False\n"));
  }
  // A double click clears the edit.
  course->FEdit->setText("424124008");
  QTest::mouseDClick(course->FEdit, Qt::LeftButton);
  EXPECT_TRUE(course->FEdit->text().isEmpty());
  EXPECT_EQ(course->GetValueText(), "");
}

TEST_F(PickerTest, CompareCodesValueSourcesByRelationship) {
  ScriptPair();
  Form form;
  form.SetConcept1(GetSMCache()->GetConcept("22298006"));
  // Associated finding takes no value here.
  TAttributePanel* finding = form.AddPanel(RelationshipToConceptId(rlAssociatedFinding), form.sbConcept1, true);
  try {
    // Called directly, the error reaches the caller as an exception; the button further down takes
    // the same path through a guard that turns it into a message box.
    finding->ChooseValue();
    ADD_FAILURE() << "no error";
  } catch (const EHL7ParameterError& e) {
    EXPECT_STREQ(e.what(), "Unknown Relationshipe");
  }
  finding->FButton->trigger();  // through the guard: a box
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Unknown Relationshipe");
  // A finding site: a search for children of the body-structure concept.
  TAttributePanel* site = form.AddPanel(kFindingSite, form.sbConcept1, true);
  site->FEdit->setText("earlier");
  // Registered before the click for the same reason as any modal handler: the button's trigger
  // does not return while the search window is open.
  pickertest::WhenModalForm<TfrmSnomedSearch>([](TfrmSnomedSearch& search) { search.actCancel->trigger(); });
  site->FButton->trigger();
  // The panel keeps its query even when the search was cancelled, whereas the value stays null.
  ASSERT_TRUE(site->Query());
  EXPECT_EQ(site->Query()->GetKey().empty(), false);
  EXPECT_EQ(site->Value(), nullptr);
  EXPECT_EQ(FromQString(site->FEdit->text()), "earlier");  // a cancelled search keeps the text
  // The wildcard answers any search with this one row, so the result says nothing about what was
  // asked; the request itself is checked further down.
  Server().Script("CONCEPT_SEARCH", "*", {ConceptRow("80891009", "Heart structure")});
  pickertest::WhenModalForm<TfrmSnomedSearch>([](TfrmSnomedSearch& search) {
    QTest::keyClicks(search.edSearch, "heart");
    // Return starts the search, and the window selects the first result by itself, so OK can
    // confirm without a click in the tree.
    QTest::keyClick(search.edSearch, Qt::Key_Return);
    search.actOK->trigger();
  });
  site->FButton->trigger();
  // Looks into the last search request sent for the concept that limits it. This shows that the
  // panel's query, and not just the typed word, reached the server.
  EXPECT_NE(termtest::Field(Server().Last("CONCEPT_SEARCH"), "QRD", 10).find("257728006"), std::string::npos);
  ASSERT_TRUE(site->Value());
  EXPECT_EQ(site->GetValueText(), "80891009");
  // A concept found by searching is shown with its status as well, while GetValueText again
  // reduces it to the id.
  EXPECT_EQ(FromQString(site->FEdit->text()), "Heart structure (80891009) Status: csCurrent");
}

TEST_F(PickerTest, CompareCodesKeepsTheSplitterPositionInTheUserSettings) {
  // Blanks the stored position first, so a value left by an earlier run cannot satisfy the checks.
  GetFramework()->GetUserStorage()->WriteString("CodesForm", "SpMain", "");
  {
    Form form;
    form.show();
    // The splitter has no usable position until the shown form has been laid out, so the test
    // polls for up to two seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.splmain->Position() > 0; }, 2000));
    QTest::qWait(20);  // the stored position, none yet, is restored after showing
    // Set only after the wait above, since a restore that ran later could replace the 150.
    form.splmain->SetPosition(150);
    form.actOK->trigger();
  }
  // Read after the first form has been closed with OK and destroyed; the position is kept as
  // decimal text.
  EXPECT_EQ(GetFramework()->GetUserStorage()->ReadString("CodesForm", "SpMain", ""), "150");
  Form again;
  again.show();
  // The second form restores the position some time after show(), so the value is polled rather
  // than read at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return again.splmain->Position() == 150; }, 2000));
}

}  // namespace
