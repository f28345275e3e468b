// "Snomed Explorer" over the concept cache and the scripted server: the
// trees, the searches, the query box and its history, Back and Next, the
// area filter, Export, the ICD-10 map and the wizard's picker.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QSplitter>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/core/strutils.h"
#include "framework/ui/ebbutton.h"
#include "framework/ui/filedialogs.h"
#include "framework/ui/qttext.h"
#include "terminology/forms/snomedexplorer.h"
#include "terminology/forms/tests/pickers/fixture.h"
#include "terminology/snomed/smobjects.h"
#include "zudaz/wizardpickers.h"

namespace {

using pickertest::ConceptRow;
using pickertest::PickerTest;
using pickertest::Server;
using Form = TfrmSnomed;

std::string Text(TTreeDataModel<ISMTreeData>& model, int row, const QModelIndex& parent = QModelIndex()) {
  return FromQString(model.data(model.index(row, 0, parent), Qt::DisplayRole).toString());
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Answers the input box with value (or cancels it with an empty one).
void AnswerInput(const std::string& value) {
  WhenModal([value](QWidget* modal) {
    auto* dialog = dynamic_cast<QDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    if (value.empty()) {
      dialog->reject();
      return;
    }
    dialog->findChild<QLineEdit*>("Edit")->setText(ToQString(value));
    dialog->accept();
  });
}

// A synthetic hierarchy: two top-level concepts, the first with two
// children, one of which has a child of its own.
void ScriptHierarchy() {
  Server().Script("CONCEPT_BY_ID", TopLevelConceptIds().front().first,
                  {ConceptRow("404684003", "Clinical finding", "|SNOMED-CT|1|Y"),
                   ConceptRow("71388002", "Procedure", "|SNOMED-CT")});
  Server().Script("CHILDREN", "404684003",
                  {ConceptRow("22298006", "Myocardial infarction", "|SNOMED-CT|0|Y"),
                   ConceptRow("38341003", "Hypertension", "|SNOMED-CT")});
  Server().Script("CHILDREN", "22298006", {ConceptRow("57054005", "Acute myocardial infarction", "|SNOMED-CT")});
  Server().Script("FIND_ATTRIBUTES", "*", {ConceptRow("363698007", "Finding site", "|SNOMED-CT")});
}

class ExplorerTest : public PickerTest {
 protected:
  void SetUp() override {
    PickerTest::SetUp();
    std::error_code ignored;
    std::filesystem::remove(Form::GetSearchHistoryFileName(), ignored);
    SetFileDialogHook([this](const TFileDialogRequest& r) -> std::optional<std::string> {
      dialogs.push_back(r);
      if (saveAs.empty()) return std::nullopt;
      return saveAs;
    });
  }
  void TearDown() override {
    SetFileDialogHook({});
    PickerTest::TearDown();
  }
  std::vector<TFileDialogRequest> dialogs;
  std::string saveAs;
};

TEST_F(ExplorerTest, LayoutCaptionsAndToolbarOrder) {
  Form form;
  EXPECT_EQ(form.windowTitle(), "Snomed Explorer");
  QStringList captions;
  for (QAction* a : form.TBToolbar1->actions()) captions << (a->isSeparator() ? "|" : a->text());
  EXPECT_EQ(captions.join(","),
            "Close,Search,Concepts,Clear cache,Build Tree For This Concept,Show children of this concept,"
            "Loinc to Snomed,All parents,Synonym,Snomed to ICD10,ICD 10 Search,Word Equivalents,"
            "Short Canonical form,|,Back,Next,|,actExportBranch,Canonical");
  ASSERT_EQ(form.cbArea->count(), 22);
  EXPECT_EQ(form.cbArea->itemText(0), "Attribute");
  EXPECT_EQ(form.cbArea->currentText(), "All Areas");
  EXPECT_EQ(form.actBack->toolTip(), "Previous View");
  EXPECT_EQ(form.actExportBranch->toolTip(), "Export this branch to HL7 File");
  EXPECT_FALSE(form.ebButtons1->isVisibleTo(&form));
  // Nothing selected: the selection-bound actions are off.
  for (QAction* a : {form.actBuildInheritanceTree, form.actShowTreeForConcept, form.actParents, form.actSynonym,
                     form.actSMtoICD, form.actShortCanonical, form.actExportBranch, form.actBack, form.actNext})
    EXPECT_FALSE(a->isEnabled()) << FromQString(a->objectName());
  // At show time every attribute type but "Is a" is checked.
  form.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.clOptions->item(0)->checkState() != Qt::Unchecked ||
                                           form.clOptions->item(0)->text() == "Is a"; }, 2000));
  for (int i = 0; i < form.clOptions->count(); ++i)
    EXPECT_EQ(form.clOptions->item(i)->checkState() == Qt::Checked, form.clOptions->item(i)->text() != "Is a");
}

TEST_F(ExplorerTest, TopLevelConceptsLazyChildrenAttributesAndClipboard) {
  ScriptHierarchy();
  Server().Script("SNOMED_CANONICAL_FORM", "404684003", {"RDT|Finding site(363698007)|Body structure(123037004)"});
  Form form;
  form.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.clOptions->item(0)->checkState() == Qt::Checked; }, 2000));
  form.cbcanonical->setChecked(true);
  form.actTopLevel->trigger();
  ASSERT_EQ(form.Model().rowCount(), 2);
  EXPECT_EQ(Text(form.Model(), 0), "Clinical finding (404684003) Status: csCurrent");
  // The first node is selected: its attributes, the clipboard, the canonical lines.
  EXPECT_EQ(form.GetSelectedCode(), "404684003");
  EXPECT_EQ(form.PropertiesModel().rowCount(), 1);
  EXPECT_EQ(FromQString(QGuiApplication::clipboard()->text()), "404684003");
  ASSERT_EQ(form.lbChoices->count(), 1);
  EXPECT_EQ(form.lbChoices->item(0)->text().toStdString().find("Finding site"), 0u);
  EXPECT_TRUE(form.actExportBranch->isEnabled());
  EXPECT_EQ(Server().Count("CHILDREN"), 0);  // asked for only on expanding
  pickertest::Expand(*form.VST, form.Model().index(0, 0));
  EXPECT_EQ(Text(form.Model(), 1, form.Model().index(0, 0)), "Hypertension (38341003) Status: csCurrent");
  // A primitive concept is blue, selected white.
  EXPECT_EQ(Form::NodeColor(form.Model().Data(form.Model().index(0, 0)), false), QColor(Qt::blue));
  EXPECT_EQ(Form::NodeColor(form.Model().Data(form.Model().index(1, 0)), false), QColor(Qt::black));
  EXPECT_EQ(Form::NodeColor(form.Model().Data(form.Model().index(1, 0)), true), QColor(Qt::white));

  // The relationship text of an attribute is asked once and kept.
  Server().Script("RELATIONSHIP_TYPE", "404684003", {});
  const QModelIndex attribute = form.PropertiesModel().index(0, 0);
  form.vstProperties->setCurrentIndex(attribute);
  EXPECT_EQ(FromQString(form.sbMain->currentMessage()), "No Relationship");
  emit form.vstProperties->clicked(attribute);
  EXPECT_EQ(Server().Count("RELATIONSHIP_TYPE"), 1);
  EXPECT_EQ(form.PropertiesModel().Note(attribute), "No Relationship");
  EXPECT_LE(form.clOptions->width(), 200);
  form.spMain->setSizes({100, 600});  // dragged left: held at 200
  emit form.spMain->splitterMoved(100, 1);
  EXPECT_EQ(form.spMain->sizes()[1], 200);
  Screenshot(&form, "snomed_explorer");
}

TEST_F(ExplorerTest, SearchByDigitsTextAndArea) {
  Server().Script("CONCEPT_BY_ID", "22298006", {ConceptRow("22298006", "Myocardial infarction")});
  Server().Script("CONCEPT_SEARCH", "*", {ConceptRow("80146002", "Appendectomy")});
  Form form;
  form.cbArea->setCurrentText("Procedure");
  // Digits show that one concept whatever the area.
  AnswerInput("22298006");
  form.actSearch->trigger();
  ASSERT_EQ(form.Model().rowCount(), 1);
  EXPECT_EQ(form.GetSelectedCode(), "22298006");
  EXPECT_EQ(Server().Count("CONCEPT_SEARCH"), 0);
  // Words search within the area's hierarchy, "All Areas" within none.
  AnswerInput("appendix");
  form.actSearch->trigger();
  EXPECT_EQ(termtest::Field(Server().Last("CONCEPT_SEARCH"), "QRD", 10), "71388002^ROOT");
  EXPECT_EQ(form.GetSelectedCode(), "80146002");
  form.cbArea->setCurrentText("All Areas");
  AnswerInput("appendix");
  form.actSearch->trigger();
  EXPECT_EQ(termtest::Field(Server().Last("CONCEPT_SEARCH"), "QRD", 10), "^ROOT");
  // A cancelled box changes nothing.
  const size_t searches = Server().Count("CONCEPT_SEARCH");
  AnswerInput("");
  form.actSearch->trigger();
  EXPECT_EQ(Server().Count("CONCEPT_SEARCH"), searches);
  EXPECT_EQ(form.Model().rowCount(), 1);
  // No result: the placeholder.
  Server().Script("CONCEPT_SEARCH", "*", {});
  AnswerInput("nothing");
  form.actSearch->trigger();
  EXPECT_EQ(Text(form.Model(), 0), "No matching items found!");
}

TEST_F(ExplorerTest, AreaFilterEmptiesTreesAndCacheAndListsItsAttributeTypes) {
  ScriptHierarchy();
  Form form;
  form.actTopLevel->trigger();
  ASSERT_GT(GetSMCache()->ConceptCount(), 0);
  form.cbArea->setCurrentText("Procedure");
  EXPECT_EQ(form.Model().rowCount(), 0);
  EXPECT_EQ(form.PropertiesModel().rowCount(), 0);
  EXPECT_EQ(GetSMCache()->ConceptCount(), 0);
  TStringList ids;
  GetAttributeIdsForTopLevel(tlProcedure, ids, nullptr);
  ASSERT_EQ(form.clOptions->count(), ids.Count());
  ASSERT_GT(ids.Count(), 1);
  for (int i = 0; i < form.clOptions->count(); ++i) {
    EXPECT_EQ(form.clOptions->item(i)->checkState(), Qt::Checked);
    if (i > 0) EXPECT_LE(form.clOptions->item(i - 1)->text(), form.clOptions->item(i)->text());
  }
  form.cbArea->setCurrentText("All Areas");
  EXPECT_EQ(form.clOptions->count(), 60);
}

TEST_F(ExplorerTest, QueryBoxErrorHistoryAndItsFile) {
  Server().Script("CONCEPT_SEARCH", "*", {ConceptRow("195967001", "Asthma")});
  Form form;
  form.show();
  // Enter in an empty box does nothing.
  QTest::keyClick(form.edQuery, Qt::Key_Return);
  EXPECT_EQ(Server().Count("CONCEPT_SEARCH"), 0);
  // A text the reader refuses: the message, red, nothing else changed.
  form.edQuery->setPlainText("child of [");
  QTest::keyClick(form.edQuery, Qt::Key_Return);
  EXPECT_TRUE(form.edQuery->property("queryError").toBool());
  EXPECT_NE(FromQString(form.sbMain->currentMessage()).find("syntax error"), std::string::npos);
  EXPECT_EQ(form.cbHistory->count(), 0);
  EXPECT_FALSE(std::filesystem::exists(Form::GetSearchHistoryFileName()));
  EXPECT_EQ(form.History().Count(), 0);
  EXPECT_EQ(form.edQuery->toPlainText(), "child of [");  // Enter never breaks the line
  QTest::keyClick(form.edQuery, Qt::Key_End);
  QTest::keyClick(form.edQuery, Qt::Key_Backspace);
  EXPECT_FALSE(form.edQuery->property("queryError").toBool());
  EXPECT_TRUE(form.sbMain->currentMessage().isEmpty());

  // A good text runs, joins the history and the file.
  form.edQuery->setPlainText("search phrase ['asthma']");
  form.cbMinimal->setChecked(true);
  QTest::keyClick(form.edQuery, Qt::Key_Return);
  EXPECT_EQ(form.GetSelectedCode(), "195967001");
  EXPECT_EQ(termtest::Field(Server().Last("CONCEPT_SEARCH"), "QRD", 12), "R");  // "Minimal Set"
  ASSERT_EQ(form.cbHistory->count(), 1);
  EXPECT_EQ(ReadFile(Form::GetSearchHistoryFileName()), "search phrase ['asthma']\r\n");
  // The same text in other letters: run, but not added, the file untouched.
  SaveStringToFile(Form::GetSearchHistoryFileName(), "marker");
  form.edQuery->setPlainText("SEARCH PHRASE ['ASTHMA']");
  QTest::keyClick(form.edQuery, Qt::Key_Return);
  EXPECT_EQ(form.cbHistory->count(), 1);
  EXPECT_EQ(ReadFile(Form::GetSearchHistoryFileName()), "marker");
  EXPECT_EQ(Server().Count("CONCEPT_SEARCH"), 1);  // the same query key: remembered
  form.edQuery->setPlainText("search phrase ['wheeze']");
  QTest::keyClick(form.edQuery, Qt::Key_Return);
  EXPECT_EQ(ReadFile(Form::GetSearchHistoryFileName()), "search phrase ['asthma']\r\nsearch phrase ['wheeze']\r\n");
  // Picking from the drop-down puts the text back in the box.
  form.cbHistory->setCurrentIndex(0);
  emit form.cbHistory->activated(0);
  EXPECT_EQ(form.edQuery->toPlainText(), "search phrase ['asthma']");
  QTest::qWait(20);
  form.cbHistory->showPopup();
  EXPECT_GT(form.cbHistory->width(), THistoryCombo::kRestWidth);
  EXPECT_FALSE(form.edQuery->isVisible());  // covered by the open history
  Screenshot(&form, "snomed_explorer_history");
  form.cbHistory->hidePopup();
  EXPECT_EQ(form.cbHistory->width(), THistoryCombo::kRestWidth);
  EXPECT_TRUE(form.edQuery->isVisible());
}

TEST_F(ExplorerTest, HistoryKeepsTheLastTwentyRootsWithRepeatsAndBackThenShowAppends) {
  Form form;
  std::vector<Ref<ISMTreeData>> roots;
  for (int i = 0; i < 21; ++i) {
    Ref<TsmConceptList> list(new TsmConceptList("r" + std::to_string(i)));
    roots.push_back(Ref<ISMTreeData>(list));
  }
  for (const auto& root : roots) form.ShowTreeData(root);
  EXPECT_EQ(form.History().Count(), 20);
  EXPECT_EQ(form.History().Item(0).get(), roots[1].get());
  form.ShowTreeData(roots[20]);  // the same root again: a second entry
  EXPECT_EQ(form.History().Count(), 20);
  EXPECT_EQ(form.History().Item(18).get(), roots[20].get());
  EXPECT_EQ(form.History().Item(19).get(), roots[20].get());
  ASSERT_TRUE(form.actBack->isEnabled());
  form.actBack->trigger();
  form.actBack->trigger();
  EXPECT_EQ(form.RootData().get(), roots[19].get());
  EXPECT_TRUE(form.actNext->isEnabled());
  EXPECT_EQ(form.SelectedData(), nullptr);
  form.ShowTreeData(roots[3]);  // appended at the end; the later entries stay
  EXPECT_EQ(form.History().Count(), 20);
  EXPECT_EQ(form.History().Item(19).get(), roots[3].get());
  EXPECT_EQ(form.History().Item(18).get(), roots[20].get());
  EXPECT_FALSE(form.actNext->isEnabled());
}

TEST_F(ExplorerTest, ExportOfALeafAndOfATwoLevelBranch) {
  ScriptHierarchy();
  Form form;
  form.actTopLevel->trigger();
  saveAs = GetFramework()->GetMainDir() + "branch.hl7";
  // A leaf: the header and one ZTV at Level 0, its own parent.
  form.VST->setCurrentIndex(form.Model().index(1, 0));
  form.actExportBranch->trigger();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].Kind, TFileDialogKind::Save);
  std::string text = ReadFile(saveAs);
  EXPECT_EQ(termtest::Field(text, "MSH", 9).substr(0, 3), "ZTV");
  EXPECT_EQ(text.substr(text.find("\rZTV") + 1), "ZTV|71388002|71388002|0|71388002^Procedure^SNOMED-CT\r");

  // A branch: fetched and expanded as it is written, in pre-order.
  form.VST->setCurrentIndex(form.Model().index(0, 0));
  form.actExportBranch->trigger();
  text = ReadFile(saveAs);
  EXPECT_EQ(text.substr(text.find("\rZTV") + 1),
            "ZTV|404684003|404684003|0|404684003^Clinical finding^SNOMED-CT\r"
            "ZTV|22298006|404684003|1|22298006^Myocardial infarction^SNOMED-CT\r"
            "ZTV|57054005|22298006|2|57054005^Acute myocardial infarction^SNOMED-CT\r"
            "ZTV|38341003|404684003|1|38341003^Hypertension^SNOMED-CT\r");
  EXPECT_TRUE(form.VST->isExpanded(form.Model().index(0, 0)));
  // A cancelled dialog writes nothing.
  std::filesystem::remove(saveAs);
  saveAs.clear();
  form.actExportBranch->trigger();
  EXPECT_EQ(dialogs.size(), 3u);
  EXPECT_FALSE(std::filesystem::exists(GetFramework()->GetMainDir() + "branch.hl7"));
}

TEST_F(ExplorerTest, SnomedToICD10LinesOrNoMatch) {
  Server().Script("CONCEPT_BY_ID", "22298006", {ConceptRow("22298006", "Myocardial infarction")});
  Server().Script("SNOMED-ICD10", "22298006", {"RDT|22298006|I21.9|ALWAYS I21.9|MAPPED FOLLOWING WHO GUIDANCE"});
  Form form;
  form.ShowSingleConcept(GetSMCache()->GetConcept("22298006"));
  form.actSMtoICD->trigger();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            "ICD 10 Code(s):I21.9\r\nTarget Rule:   ALWAYS I21.9\r\nTarget Advice: MAPPED FOLLOWING WHO GUIDANCE\r\n"
            "------------------\r\n");
  Server().Script("SNOMED-ICD10", "22298006", {});
  form.actSMtoICD->trigger();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], "No match found");
}

TEST_F(ExplorerTest, ServerErrorsReachTheGuardAndLeaveTheTree) {
  ScriptHierarchy();
  Form form;
  form.actTopLevel->trigger();
  ASSERT_EQ(form.Model().rowCount(), 2);
  const int32_t entries = form.History().Count();
  // An unknown id: the cache's error in a box; tree and history as they were.
  AnswerInput("99999999");
  form.actSearch->trigger();
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(form.Model().rowCount(), 2);
  EXPECT_EQ(form.History().Count(), entries);
}

TEST_F(ExplorerTest, WizardHookPicksAConceptOnlyOnOk) {
  ScriptHierarchy();
  std::string code = "stale";
  // OK on a concept: its id.
  pickertest::WhenModalForm<Form>([](Form& form) {
    EXPECT_TRUE(form.ebButtons1->isVisible());
    EXPECT_FALSE(form.ebButtons1->btnOKButton()->isEnabled());  // nothing selected
    form.actTopLevel->trigger();
    form.VST->setCurrentIndex(form.Model().index(1, 0));
    EXPECT_TRUE(form.ebButtons1->btnOKButton()->isEnabled());
    Screenshot(&form, "snomed_explorer_picker");
    form.ebButtons1->btnOKButton()->click();
  });
  EXPECT_TRUE(SelectSnomedConcept(code));
  EXPECT_EQ(code, "71388002");
  // Closing the picker empties the concept cache.
  EXPECT_EQ(GetSMCache()->ConceptCount(), 0);

  // Cancel: false and an empty code.
  pickertest::WhenModalForm<Form>([](Form& form) { form.ebButtons1->btnCancel()->click(); });
  EXPECT_FALSE(SelectSnomedConcept(code));
  EXPECT_EQ(code, "");

  // The placeholder of an empty search cannot be confirmed, nor nothing by Close.
  Server().Script("CONCEPT_SEARCH", "*", {});
  pickertest::WhenModalForm<Form>([](Form& form) {
    form.edQuery->setPlainText("search phrase ['nothing']");
    QTest::keyClick(form.edQuery, Qt::Key_Return);
    EXPECT_EQ(form.GetSelectedCode(), "-1");
    EXPECT_FALSE(form.actOK->isEnabled());
    form.ebButtons1->btnOKButton()->click();
    EXPECT_TRUE(form.isVisible());
    form.actClose->trigger();
  });
  EXPECT_FALSE(Form::SelectSnomedConcept(code));
  EXPECT_EQ(code, "");
}

}  // namespace
