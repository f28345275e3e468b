// The wizard form offscreen: paging and the Finish button, answers that
// reset later pages, the check box and lookup pages, a provider that is
// missing at the start or at a later step, the run over an editor, the
// Wizards menu, and screenshots of a choice page and an open lookup list.
#include "ide/wizard/ui/wizardform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <Qsci/qsciscintilla.h>
#include <string>
#include <vector>

#include "framework/ui/selectionbox.h"
#include "ide/wizard/ui/tests/termlookup.h"
#include "platform/dialogs.h"

namespace {

// Qt allows one application object per process, so all tests share this one. It keeps references
// to argc and argv, which is why they are static, and it is never deleted.
QApplication& App() {
  static int argc = 1;
  static char name[] = "ide_wizard_ui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// The lambda runs once, on the first call, so the provider is registered a single time. Since
// every test then shares the same object, its picks and its count of openings have to be reset
// before each one.
TTermLookup& Terms() {
  static TTermLookup* terms = [] {
    auto* t = new TTermLookup;
    t->_AddRef();  // the registry and this test keep it
    RegisterZudazWizardLookup(Ref<IZudazWizardLookup>(t));
    return t;
  }();
  return *terms;
}

// A template document kept with the form that runs it.
struct TTemplate {
  // The element points into doc, so a TTemplate must outlive the form that runs it. A document
  // with no template directly under its root leaves element null, which one test below relies on.
  explicit TTemplate(const std::string& xml) {
    doc.LoadFromString(xml);
    element = doc.Root()->FindChild("Template");
  }
  TXMLDoc doc;
  const TXMLNode* element = nullptr;
};

const char kTwoSelects[] =
    "<T><Template title='Pair'><Code text='A'/>"
    "<Select title='First'><When select='one'><Code text='1'/></When><When select='two'><Code text='2'/></When></Select>"
    "<Select title='Second'><When select='x'><Code text='X'/></When><When select='y'><Code text='Y'/></When></Select>"
    "</Template></T>";

class WizardFormTest : public ::testing::Test {
 protected:
  // The application must exist before a test makes its first widget. The hook answers every
  // message box with OK at once, so no box waits for a user, and keeps the texts for the test to
  // check.
  void SetUp() override {
    App();
    Terms().picks.clear();
    Terms().opened = 0;
    SetMessageBoxHook([this](const std::string& text, const std::string&, uint32_t) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  // The hook holds this fixture's address, so it must go before the fixture does.
  void TearDown() override { SetMessageBoxHook(nullptr); }
  std::vector<std::string> boxes;
};

TEST_F(WizardFormTest, NextReadsFinishOnTheLastPageAndBackRestoresIt) {
  TTemplate t(kTwoSelects);
  QsciScintilla editor;
  TFZUDAZ_WIZARD2 form;
  form.LinkedEditor = &editor;
  form.SetTemplate(t.element);
  EXPECT_EQ(form.windowTitle().toStdString(), "ZUDAZ Wizard - Pair");
  EXPECT_EQ(form.TemplateTitle->text().toStdString(), "Pair");
  EXPECT_EQ(form.NextButton->text().toStdString(), "&Next >>");
  EXPECT_FALSE(form.BackButton->isEnabled());
  // SetTemplate already expands page 0: the text runs up to the second Select, and the untouched
  // first one writes its first option.
  EXPECT_EQ(editor.text().toStdString(), "A1");
  EXPECT_EQ(form.SelectLabel->text().toStdString(), "First");
  form.actNext->trigger();
  EXPECT_EQ(form.Page(), 1);
  EXPECT_EQ(form.NextButton->text().toStdString(), "&Finish");
  EXPECT_TRUE(form.BackButton->isEnabled());
  EXPECT_EQ(editor.text().toStdString(), "A1X");
  EXPECT_EQ(form.SelectLabel->text().toStdString(), "Second");
  form.actBack->trigger();
  EXPECT_EQ(form.NextButton->text().toStdString(), "&Next >>");
  // Back has returned to page 0, so one more step is needed before the button is Finish again and
  // the click can close the form.
  form.actNext->trigger();
  form.NextButton->click();  // Finish closes with OK
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(WizardFormTest, AnotherOptionForgetsTheLaterAnswers) {
  TTemplate t(kTwoSelects);
  std::vector<std::string> trace;
  // The hook is shared by the whole process and writes into the local trace. The old one is
  // therefore put back at the end, before trace goes out of scope.
  TDiagnosticHook old = SetDiagnosticHook([&](const std::string& line) { trace.push_back(line); });
  TFZUDAZ_WIZARD2 form;
  form.SetTemplate(t.element);
  form.actNext->trigger();
  // Called directly, as a pick by the user would call it. The answer is stored as both the index
  // and the option's text.
  form.SelectBoxSelect(1);
  EXPECT_EQ(form.Parameters().GetState(1).Value, "y");
  form.actBack->trigger();
  EXPECT_EQ(form.SelectBox->currentIndex(), 0);
  // The first answer decides which parameters follow, so changing it resets the states after it.
  // State 1 held "y" with choice 1 and falls back to an empty value and choice 0.
  form.SelectBoxSelect(1);
  EXPECT_EQ(form.Parameters().GetState(0).Value, "two");
  EXPECT_EQ(form.Parameters().GetState(1).Value, "") << "the later page was reset";
  EXPECT_EQ(form.Parameters().GetState(1).Choice, 0);
  SetDiagnosticHook(old);
  // Each line gives the parameter's index, the choice and the value. There are only two, so
  // neither stepping between the pages nor the reset is logged as an answer.
  EXPECT_EQ(trace, (std::vector<std::string>{"Set Param Index 1 1 \"y\"", "Set Param Index 0 1 \"two\""}));
}

TEST_F(WizardFormTest, TheSecondCheckboxPageShowsItsOwnAnswer) {
  TTemplate t(
      "<T><Template title='Boxes'><Checkbox title='One'><IfChecked><Code text='1'/></IfChecked></Checkbox>"
      "<Checkbox title='Two'><IfChecked><Code text='2'/></IfChecked><Else><Code text='-'/></Else></Checkbox>"
      "</Template></T>");
  TFZUDAZ_WIZARD2 form;
  form.SetTemplate(t.element);
  // The form is never shown here, so isVisible would be false for every child. isHidden tells
  // whether the page itself hid the box.
  ASSERT_FALSE(form.CheckBox1->isHidden());
  form.CheckBox1->click();
  EXPECT_EQ(form.Parameters().GetState(0).Value, "true");
  EXPECT_EQ(form.SyntaxMemo1->toPlainText().toStdString(), "1");
  form.actNext->trigger();
  EXPECT_EQ(form.CheckBox1->text().toStdString(), "Two");
  EXPECT_FALSE(form.CheckBox1->isChecked());
  // The same widget serves both pages, so it has to be set again for each. The "1" comes from the
  // ticked first box, the "-" from the Else of the second, which is still unticked.
  EXPECT_EQ(form.SyntaxMemo1->toPlainText().toStdString(), "1-");
  form.actBack->trigger();
  // Setting the box from code must not run the click handler, or going back would count as a new
  // answer and reset the later page.
  EXPECT_TRUE(form.CheckBox1->isChecked()) << "shown again without counting as a click";
  EXPECT_EQ(form.Parameters().GetState(0).Value, "true");
}

TEST_F(WizardFormTest, AChosenLookupRowKeepsTheFilter) {
  TTemplate t("<T><Template title='L'><Lookup title='Condition' source='TERMS' key='k'><Code text='is '/><Display/>"
              "</Lookup></Template></T>");
  TFZUDAZ_WIZARD2 form;
  form.SetTemplate(t.element);
  ASSERT_FALSE(form.LookupCombo->isHidden());
  form.LookupCombo->SetFilter("an");
  EXPECT_EQ(form.LookupCombo->GetItemCount(), 1);  // Angina
  // Row 0 of the filtered list is Angina, which is item 2 of the full list. The choice has to be
  // stored as 2, since stored as 0 it would mean Diabetes.
  form.LookupCombo->Box()->SelectRow(0);
  form.LookupComboItemSelected();
  EXPECT_EQ(form.Parameters().GetState(0).Value, "Angina");
  EXPECT_EQ(form.Parameters().GetState(0).Choice, 2);
  EXPECT_EQ(form.LookupCombo->GetFilter(), "an");
  EXPECT_EQ(form.SyntaxMemo1->toPlainText().toStdString(), "is Angina");
}

// A filter in the list's field, not picked, then Finish: the one row it
// leaves is written; any other filter goes, and the field shows the answer
// written (the first row, untouched).
TEST_F(WizardFormTest, AFilterNotPickedIsTheAnswerWrittenOrCleared) {
  const struct {
    const char* filter;
    const char* answer;
  } rows[] = {{"an", "Angina"}, {"a", "Diabetes"}, {"xyz", "Diabetes"}};
  // "an" is found only in Angina. "a" is in all three terms and "xyz" in none, so neither settles
  // on one row and the answer stays with the untouched first item.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.filter);
    TTemplate t("<T><Template title='L'><Lookup title='Condition' source='TERMS' key='k'><Code text='is '/>"
                "<Display/></Lookup></Template></T>");
    QsciScintilla editor;
    TFZUDAZ_WIZARD2 form;
    form.LinkedEditor = &editor;
    form.SetTemplate(t.element);
    EXPECT_EQ(form.LookupCombo->text().toStdString(), "Diabetes");
    form.LookupCombo->SetFilter(row.filter);  // as typing puts it there
    // Makes sure the field really shows the filter before Finish, so that the last check proves
    // Finish replaced it.
    ASSERT_EQ(form.LookupCombo->text().toStdString(), row.filter);
    form.NextButton->click();  // Finish
    EXPECT_EQ(editor.text().toStdString(), std::string("is ") + row.answer);
    EXPECT_EQ(form.LookupCombo->text().toStdString(), row.answer);
  }
}

TEST_F(WizardFormTest, AnEmptyDialogLookupOpensAtOnceAndCancelLeavesItEmpty) {
  TTemplate t("<T><Template title='D'><LookupDialog title='Term' source='TERMS'><Display/></LookupDialog>"
              "<Code text='.'/><Checkbox title='More'/></Template></T>");
  // The picks must be set before SetTemplate, because an empty dialog page opens the lookup while
  // it is being shown.
  Terms().picks = {""};  // cancelled
  TFZUDAZ_WIZARD2 form;
  form.SetTemplate(t.element);
  EXPECT_EQ(Terms().opened, 1);
  EXPECT_EQ(form.Parameters().GetState(0).Value, "");
  EXPECT_FALSE(form.ebButtonEdit1->isHidden());
  Terms().picks = {"22298006"};
  // The second opening, this time by the user. It takes the new pick and puts it in the edit.
  form.ButtonEditButton->click();
  EXPECT_EQ(form.ButtonEditText->text().toStdString(), "22298006");
  form.actNext->trigger();  // the editors follow at the next step
  EXPECT_EQ(form.SyntaxMemo1->toPlainText().toStdString(), "22298006.");
  form.actBack->trigger();
  // The count is still 2 after going forward and back: the first opening came from the empty page
  // and the second from the button.
  EXPECT_EQ(Terms().opened, 2) << "a page with a value does not open the dialog again";
}

TEST_F(WizardFormTest, APickOnTheLastPageReachesTheEditorOnFinish) {
  TTemplate t("<T><Template title='Concept'><LookupDialog title='Concept' source='TERMS'>"
              "<Code text=\"let concept : String = '\"/><Display/><Code text=\"'\"/></LookupDialog></Template></T>");
  // The picks are used in order, so SetTemplate takes the empty one and the button click below
  // takes the concept.
  Terms().picks = {"", "22298006"};  // cancelled at once, then picked with "..."
  QsciScintilla editor;
  TFZUDAZ_WIZARD2 form;
  form.LinkedEditor = &editor;
  form.SetTemplate(t.element);
  ASSERT_EQ(form.NextButton->text().toStdString(), "&Finish");
  form.ButtonEditButton->click();
  ASSERT_EQ(form.ButtonEditText->text().toStdString(), "22298006");
  // A pick alone does not rewrite the editor, so Finish has to expand the template once more
  // before it closes. Without that the quotes would stay empty.
  form.NextButton->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(editor.text().toStdString(), "let concept : String = '22298006'")
      << "the concept shown in the wizard was left out of the program";
}

// With no terminology server the dialog is cancelled and typing the concept
// is the one way to answer: the text the edit shows is the text written, on
// Finish and on Next, as a pick's is.
TEST_F(WizardFormTest, AConceptTypedIntoTheLookupEditIsWhatTheWizardWrites) {
  // The same page is used in two templates: alone, where the button is Finish, and followed by a
  // check box, where it is Next. The text written must not depend on which.
  const std::string page =
      "<LookupDialog title='Concept' source='TERMS'>"
      "<Code text=\"let concept : String = '\"/><Display/><Code text=\"'\"/></LookupDialog>";
  const std::string last = "<T><Template title='C'>" + page + "</Template></T>";
  const std::string first = "<T><Template title='C'>" + page + "<Checkbox title='More'/></Template></T>";
  const struct {
    const char* name;
    std::string xml;
    const char* picked;  // the dialog's answer when the empty page opens it; "" cancels
    int erased;          // Backspaces typed at the end
    const char* typed;
    bool finishes;
    const char* written;
  } rows[] = {
      {"typed on the last page, then Finish", last, "", 0, "22298006", true, "let concept : String = '22298006'"},
      {"typed on a first page, then Next", first, "", 0, "22298006", false, "let concept : String = '22298006'"},
      {"a pick corrected by typing, then Finish", last, "22298006", 1, "7", true,
       "let concept : String = '22298007'"},
      {"a pick erased, then Finish", last, "22298006", 8, "", true, "let concept : String = ''"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TTemplate t(row.xml);
    Terms().picks = {row.picked};
    QsciScintilla editor;
    TFZUDAZ_WIZARD2 form;
    form.LinkedEditor = &editor;
    form.SetTemplate(t.element);
    // Puts the cursor at the end without selecting, so that each Backspace removes one character.
    // 22298006 less one character is 2229800, and typing 7 gives 22298007. Eight Backspaces empty
    // the edit.
    form.ButtonEditText->end(false);
    for (int i = 0; i < row.erased; ++i) QTest::keyClick(form.ButtonEditText, Qt::Key_Backspace);
    QTest::keyClicks(form.ButtonEditText, row.typed);
    form.NextButton->click();
    // Only Finish accepts the form. After Next it is still open and its result is not Accepted.
    EXPECT_EQ(form.result() == QDialog::Accepted, row.finishes);
    EXPECT_EQ(editor.text().toStdString(), row.written)
        << "the page showed " << form.ButtonEditText->text().toStdString();
  }
}

TEST_F(WizardFormTest, AMissingProviderFailsTheStartOrTheStep) {
  TTemplate start("<T><Template title='S'><Lookup source='NOWHERE'/></Template></T>");
  QsciScintilla editor;
  // The missing provider is needed on the very first page, so the exception reaches the caller and
  // no form is left open.
  EXPECT_THROW(RunTemplateWizard(start.element, &editor, nullptr), Exception);

  TTemplate later("<T><Template title='S'><Select title='a'><When select='x'><Code text='x'/></When></Select>"
                  "<Code text='!'/><LookupDialog source='NOWHERE'/></Template></T>");
  TFZUDAZ_WIZARD2 form;
  form.LinkedEditor = &editor;
  // Page 0 is the Select, so the template starts without trouble although a later page names an
  // unknown source.
  form.SetTemplate(later.element);
  EXPECT_EQ(editor.text().toStdString(), "x!");
  form.NextButton->click();  // through the guard: a box, the form stays
  // The page number has moved on, but the expansion failed before it had a text, so the editor
  // keeps that of page 0.
  EXPECT_EQ(form.Page(), 1);
  EXPECT_EQ(editor.text().toStdString(), "x!");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Terminology source \"NOWHERE\" not found."), std::string::npos);
}

TEST_F(WizardFormTest, ATemplateWithoutParametersIsWrittenWithoutAForm) {
  TTemplate t("<T><Template title='Plain'><Code text='let x = 1'/></Template></T>");
  QsciScintilla editor;
  QWidget host;
  host.resize(400, 200);
  // With no parameter there is nothing to ask, so the call returns at once and does not wait for a
  // dialog to close.
  EXPECT_EQ(RunTemplateWizard(t.element, &editor, &host), QDialog::Accepted);
  EXPECT_EQ(editor.text().toStdString(), "let x = 1");
  EXPECT_TRUE(editor.isModified());
  // There is no template under this root, so element is null and the call below gets a null
  // template.
  TTemplate none("<T><Category title='c'/></T>");
  EXPECT_EQ(RunTemplateWizard(none.element, &editor, &host), QDialog::Accepted);  // not a template: nothing
}

TEST_F(WizardFormTest, TheMenuHoldsCategoriesAsSubmenus) {
  TXMLDoc doc;
  doc.LoadFromString(
      "<T><Macro name='m'/><Category title='Labs'><Template title='HbA1c'/><Category title='Deeper'>"
      "<Template title='Inner'/></Category></Category><Template title='Top'/><Other title='no'/></T>");
  QMenu menu;
  std::vector<std::string> started;
  // The callback reads the title through the item's Template, which points into doc, so the
  // document has to live as long as the menu can be used.
  BuildTemplateMenu(&menu, doc.Root(), [&](TTBTemplateItem* item) { started.push_back(item->Template->GetAttribute("title")); });
  const QList<QAction*> items = menu.actions();
  // Five elements stand under the root, but the macro and the unknown element get no entry.
  // Asserted because the lines below index into the list.
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text().toStdString(), "Labs");
  ASSERT_TRUE(items[0]->menu());
  EXPECT_EQ(items[0]->menu()->actions().size(), 2);
  EXPECT_EQ(items[0]->menu()->actions()[1]->menu()->actions()[0]->text().toStdString(), "Inner");
  EXPECT_EQ(items[1]->text().toStdString(), "Top");
  // One entry from the top level and one from a submenu, to show that both reach the same callback
  // with their own template.
  items[1]->trigger();
  items[0]->menu()->actions()[0]->trigger();
  EXPECT_EQ(started, (std::vector<std::string>{"Top", "HbA1c"}));
}

TEST_F(WizardFormTest, Screenshots) {
  // Saving an image does not create its folder, so it must be there first.
  QDir().mkpath(SCREENSHOT_DIR);
  TTemplate t("<T><Template title='Condition check'><Select title='Kind'><When select='Diagnosis'/><When select='History'/>"
              "</Select><Lookup title='Condition' source='TERMS' key='k'><Display/></Lookup></Template></T>");
  TFZUDAZ_WIZARD2 form;
  form.SetTemplate(t.element);
  form.show();
  // Lets Qt lay out and paint the shown form before it is grabbed.
  QApplication::processEvents();
  EXPECT_TRUE(form.grab().save(SCREENSHOT_DIR "/wizard-select.png"));
  form.actNext->trigger();
  form.LookupCombo->setFocus();
  form.LookupCombo->ShowDropDown();
  QApplication::processEvents();
  EXPECT_TRUE(form.grab().save(SCREENSHOT_DIR "/wizard-lookup.png"));
  // The open list is a widget of its own and so gets its own picture. Without one there is nothing
  // to grab, and the picture is skipped.
  if (form.LookupCombo->DropDown())
    EXPECT_TRUE(form.LookupCombo->DropDown()->grab().save(SCREENSHOT_DIR "/wizard-lookup-list.png"));
}

}  // namespace
