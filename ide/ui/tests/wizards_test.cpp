// The main window's Wizards submenu over the sample template file: its
// categories and items, the missing-file warning, a template started from a
// saved tab, cancelled or finished, and each sample template answered and
// run over the sample record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <map>

#include "ide/ui/dataexplorer.h"
#include "ide/ui/tests/lumorafixture.h"
#include "framework/ui/selectionbox.h"
#include "ide/wizard/ui/tests/termlookup.h"
#include "ide/wizard/ui/wizardform.h"
#include "models/patient_record/vmr/nhintermmap.h"

namespace {

class WizardsMenuTest : public TLumoraTest {
 protected:
  // Opens the submenu as the user would (its aboutToShow).
  void OpenWizards() { emit window->WizardsMenu()->aboutToShow(); }
  TTBTemplateItem* Item(QMenu* menu, const std::string& title) {
    for (QAction* a : menu->actions()) {
      if (auto* item = qobject_cast<TTBTemplateItem*>(a); item && a->text().toStdString() == title) return item;
      if (a->menu())
        if (TTBTemplateItem* inner = Item(a->menu(), title)) return inner;
    }
    return nullptr;
  }
  // Presses the named button of the wizard once it shows.
  static void WhenWizardShows(const char* button) {
    WhenModal([button](QWidget* modal) {
      if (auto* b = modal->findChild<QPushButton*>(button)) b->click();
    });
  }
};

TEST_F(WizardsMenuTest, TheSampleFileGivesCategoriesAndTemplates) {
  Open();
  window->TemplateFile = SAMPLE_TEMPLATES;
  OpenWizards();
  const QList<QAction*> top = window->WizardsMenu()->actions();
  ASSERT_EQ(top.size(), 2);
  EXPECT_EQ(top[0]->text().toStdString(), "Conditions");
  ASSERT_TRUE(top[0]->menu());
  EXPECT_EQ(top[1]->text().toStdString(), "Result above a limit");
  EXPECT_TRUE(Item(window->WizardsMenu(), "Concept"));
  EXPECT_TRUE(Item(window->WizardsMenu(), "Condition from the record"));
  OpenWizards();  // rebuilt, not added to
  EXPECT_EQ(window->WizardsMenu()->actions().size(), 2);
}

TEST_F(WizardsMenuTest, AMissingFileIsToldAndLeavesTheMenuEmpty) {
  Open();
  window->TemplateFile = files.File("none.xml");
  TBoxScript boxes;
  OpenWizards();
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_EQ(boxes.asked[0].text, "ZUDAZ Wizard template file (" + files.File("none.xml") + ") is missing.");
  EXPECT_EQ(boxes.asked[0].caption, "ZUDAZ Wizard");
  EXPECT_TRUE(window->WizardsMenu()->actions().isEmpty());
}

TEST_F(WizardsMenuTest, ATemplateFromASavedTabRunsInANewTabClosedAgainOnCancel) {
  Open();
  window->OpenFile(files.Write("saved.zudaz", "let kept = 1\n"), false);
  const int tabs = window->TabCount();
  window->TemplateFile = SAMPLE_TEMPLATES;
  OpenWizards();
  TTBTemplateItem* item = Item(window->WizardsMenu(), "Result above a limit");
  ASSERT_TRUE(item);
  TBoxScript boxes;
  WhenWizardShows("CancelButton");
  item->trigger();
  EXPECT_EQ(window->TabCount(), tabs) << "the new tab went again";
  EXPECT_TRUE(boxes.asked.empty()) << "without asking to save it";
  EXPECT_EQ(window->ActiveMemo()->text().toStdString(), "let kept = 1\n");

  WhenWizardShows("NextButton");  // one parameter: Finish
  item->trigger();
  EXPECT_EQ(window->TabCount(), tabs + 1);
  EXPECT_EQ(window->ActiveMemo()->text().toStdString(),
            "-- written by the ZUDAZ Wizard\ncontext KZVMR::SinglePatient\nlet code : String = '2345-7'\n"
            "let limit : Real = 200\nlet unit : String = 'mg/dL'\n-- a result of that LOINC code, in that unit, above the limit\n"
            "Observation->exists(o | o.code.translation->including(o.code)->exists(c | c.codeSystemName = 'LOINC' and "
            "c.code = code)\n  and o.value.oclAsType(PQ).unit = unit and o.value.oclAsType(PQ).value > limit)\n");
  EXPECT_TRUE(window->ActiveMemo()->isModified());
}

// The record term map's provider answers the sample's "Lookup" (beside the
// program it lists the sample map's rows; beside this test there is no map).
TEST_F(WizardsMenuTest, TheSamplesLookupFindsTheRecordTermMap) {
  Open();
  window->TemplateFile = SAMPLE_TEMPLATES;
  OpenWizards();
  TTBTemplateItem* item = Item(window->WizardsMenu(), "Condition from the record");
  ASSERT_TRUE(item);
  TBoxScript boxes;
  std::string label;
  bool combo = false;
  WhenModal([&](QWidget* modal) {
    auto* form = static_cast<TFZUDAZ_WIZARD2*>(modal);
    label = form->SelectLabel->text().toStdString();
    combo = !form->LookupCombo->isHidden();
    form->CancelButton->click();
  });
  item->trigger();
  EXPECT_TRUE(boxes.asked.empty()) << (boxes.asked.empty() ? "" : boxes.asked[0].text);
  EXPECT_EQ(label, "Mapped problem");
  EXPECT_TRUE(combo);
}

// A provider that is missing, and faulty templates a small file makes: a
// text past the bound inside a check box's own children (512 uses of a
// 4 MiB macro, 75 KB of file), and 120,000 references to a macro the file
// lacks. Each is refused at once with its box.
TEST_F(WizardsMenuTest, AWizardFailingAtItsStartShowsTheBoxAndDropsItsNewTab) {
  std::string text = "<T><Macro name='leaf'><Code text='" + std::string(64 * 1024, 'x') + "'/></Macro><Macro name='m'>";
  for (int i = 0; i < 64; ++i) text += "<Macro ref='leaf'/>";
  text += "</Macro><Template title='Broken'><Checkbox title='p'>";
  for (int i = 0; i < 512; ++i) text += "<Macro ref='m'/>";
  text += "</Checkbox></Template></T>";
  std::string missing = "<T><Macro name='z'>";
  for (int i = 0; i < 2000; ++i) missing += "<Macro ref='none'/>";
  missing += "</Macro><Template title='Broken'>";
  for (int i = 0; i < 60; ++i) missing += "<Macro ref='z'/>";
  missing += "</Template></T>";
  const struct {
    const char* name;
    std::string xml;
    const char* told;
  } rows[] = {
      {"a missing provider", "<T><Template title='Broken'><Lookup source='NOWHERE'/></Template></T>",
       "Terminology source \"NOWHERE\" not found."},
      {"a text past the bound inside a parameter", text, "template is faulty: it expands to more than 4194304 bytes"},
      {"references to a missing macro", missing, "template is faulty: more than 100000 macro uses"},
  };
  Open();
  window->OpenFile(files.Write("saved.zudaz", "x"), false);
  const int tabs = window->TabCount();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    window->TemplateFile = files.Write("broken.xml", row.xml);
    OpenWizards();
    TBoxScript boxes;
    Item(window->WizardsMenu(), "Broken")->trigger();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, row.told);
    EXPECT_EQ(window->TabCount(), tabs);
  }
}

}  // namespace

namespace {

// The sample term map beside the sample record's folder.
std::string SampleTermMap() {
  std::string path = NHIN_SAMPLE;  // .../samples/nhin/getNHINdata.8.xml
  path.erase(path.rfind('/'));
  return path.substr(0, path.rfind('/')) + "/NhinTermMap.txt";
}

// Each sample template as a user answers it: the menu item, the answers,
// Finish; the tab it writes compiled, a record loaded and the program
// executed. Its result must be what its text says of that record. Patient 8
// is the sample record: a diabetic patient with two diabetes conditions (the
// problem and the visit's reason) and a panel of sodium and potassium only.
// Patient 9 is that record with a glucose of 142 mg/dL and an HbA1c of 7.1 %
// added to its panel, each with its LOINC code.
class SampleTemplatesTest : public WizardsMenuTest {
 protected:
  void SetUp() override {
    WizardsMenuTest::SetUp();
    kzvmr::SetNhinTermMapForTesting(SampleTermMap());
    const std::string sample = TTestFolder::Read(NHIN_SAMPLE);
    records.Write("nhin/getNHINdata.8.xml", sample);
    std::string more = sample;
    const size_t panel = more.find("<value id=\"PV1\"");
    EXPECT_NE(panel, std::string::npos);
    if (panel != std::string::npos)
      more.insert(panel,
                  "<value id=\"PV3\" test=\"GLUCOSE\" result=\"142\" units=\"mg/dL\" loinc=\"2345-7\" low=\"70\" "
                  "high=\"110\"/><value id=\"PV4\" test=\"HEMOGLOBIN A1C\" result=\"7.1\" units=\"%\" "
                  "loinc=\"4548-4\"/>");
    records.Write("nhin/getNHINdata.9.xml", more);
    settings.Write("tarvik.ini", "[Tarvik]\nVMRRootDir=" + records.File("nhin") + "\nRemotePID=1\n");
  }
  void TearDown() override {
    WizardsMenuTest::TearDown();
    kzvmr::SetNhinTermMapForTesting("");
  }
  // The Data Explorer's rows after the run over the patient: name -> "type value".
  std::map<std::string, std::string> Execute(const std::string& patient) {
    auto* pid = window->findChild<QLineEdit*>("EditPID");
    pid->selectAll();
    QTest::keyClicks(pid, QString::fromStdString(patient));
    window->findChild<QPushButton*>("btnLoadVMR")->click();
    EXPECT_TRUE(window->Run().LoadedVMR);
    Act("actExecute")->trigger();
    auto* model = static_cast<TDataExplorerModel*>(window->findChild<QTreeView*>("DataExplorer")->model());
    std::map<std::string, std::string> rows;
    for (int i = 0; i < model->rowCount(); ++i) {
      const QModelIndex index = model->index(i, 0);
      rows[model->Text(index, 0)] = model->Text(index, 1) + " " + model->Text(index, 2);
    }
    return rows;
  }
  TTestFolder records{"lumora-records"};
};

// Answers on the form: the first answers kept, a lookup row picked, the
// check box ticked, a concept typed, an option chosen; then Finish.
using TAnswer = std::function<void(TFZUDAZ_WIZARD2&)>;
TAnswer PickRow(const std::string& text) {
  return [text](TFZUDAZ_WIZARD2& form) {
    form.LookupCombo->SetFilter(text);
    ASSERT_EQ(form.LookupCombo->GetItemCount(), 1) << text;
    form.LookupCombo->Box()->SelectRow(0);
    form.LookupComboItemSelected();
  };
}
TAnswer Tick() {
  return [](TFZUDAZ_WIZARD2& form) { form.CheckBox1->click(); };
}
TAnswer TypeConcept(const std::string& text) {
  return [text](TFZUDAZ_WIZARD2& form) { QTest::keyClicks(form.ButtonEditText, QString::fromStdString(text)); };
}
TAnswer Choose(int option) {
  return [option](TFZUDAZ_WIZARD2& form) { form.SelectBoxSelect(option); };
}

TEST_F(SampleTemplatesTest, EachWritesATabThatCompilesAndFindsWhatItSays) {
  const struct {
    const char* title;
    const char* answers;
    std::vector<TAnswer> pages;  // in page order; an empty one keeps the page's answer
    const char* patient;
    const char* says;  // a part of the text written
    std::map<std::string, std::string> found;
  } rows[] = {
      {"Result above a limit", "the first answers", {}, "8", "let code : String = '2345-7'",
       {{"_Result_", "Boolean false"}}},
      {"Result above a limit", "HbA1c", {Choose(1)}, "8", "let code : String = '4548-4'",
       {{"_Result_", "Boolean false"}}},
      {"Result above a limit", "the first answers", {}, "9", "let limit : Real = 200\nlet unit : String = 'mg/dL'",
       {{"_Result_", "Boolean false"}}},
      {"Result above a limit", "HbA1c", {Choose(1)}, "9", "let limit : Real = 6.5\nlet unit : String = '%'",
       {{"_Result_", "Boolean true"}}},
      {"Condition from the record", "the first answers", {}, "8",
       "c.code.code = '250.00') -- Synthetic diabetes type 2\n  -- all conditions", {{"conditions", "Integer 2"}}},
      {"Condition from the record", "diabetes, with a source", {PickRow("diabetes"), Tick()}, "8",
       "c.code.code = '250.00') -- Synthetic diabetes type 2\n  ->select(c | c.source <> '')",
       {{"conditions", "Integer 2"}}},
      {"Condition from the record", "hypertension", {PickRow("hypertension")}, "8",
       "c.code.code = '401.9') -- Synthetic hypertension, essential", {{"conditions", "Integer 0"}}},
      {"Condition from the record", "hypertension, with a source", {PickRow("hypertension"), Tick()}, "8",
       "c.code.code = '401.9')", {{"conditions", "Integer 0"}}},
      {"Concept", "the first answers, the explorer cancelled", {}, "8", "let concept : String = ''",
       {{"concept", "String "}}},
      {"Concept", "a typed concept", {TypeConcept("22298006")}, "8", "let concept : String = '22298006'",
       {{"concept", "String 22298006"}}},
  };
  Open();
  window->TemplateFile = SAMPLE_TEMPLATES;
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.title) + ", " + row.answers + ", patient " + row.patient);
    OpenWizards();
    TTBTemplateItem* item = Item(window->WizardsMenu(), row.title);
    ASSERT_TRUE(item);
    TBoxScript boxes;
    // Each page answered, then Next up to Finish; a picker that opens first
    // (the empty concept page's, with no terminology server) is cancelled.
    std::function<void()> answer = [&answer, &row] {
      WhenModal([&answer, &row](QWidget* modal) {
        auto* form = dynamic_cast<TFZUDAZ_WIZARD2*>(modal);
        if (!form) {
          modal->close();
          answer();
          return;
        }
        for (size_t page = 0; page < 10 && form->isVisible(); ++page) {
          if (page < row.pages.size() && row.pages[page]) row.pages[page](*form);
          form->NextButton->click();
        }
      });
    };
    answer();
    item->trigger();
    const std::string text = window->ActiveMemo()->text().toStdString();
    ASSERT_NE(text.find("written by the ZUDAZ Wizard"), std::string::npos) << text;
    EXPECT_NE(text.find(row.says), std::string::npos) << text;
    window->Action("actCompile")->trigger();
    ASSERT_EQ(window->StatusText(), "ZUDAZ is valid, no compile errors found in context of current model")
        << "the wizard wrote:\n" << text;
    const std::map<std::string, std::string> found = Execute(row.patient);
    for (const auto& [name, value] : row.found) {
      const auto it = found.find(name);
      EXPECT_EQ(it == found.end() ? "nothing" : it->second, value)
          << "the wizard wrote:\n" << text << "\nand over the record it found " << testing::PrintToString(found);
    }
  }
}

// Each opening rebuilds the submenu: the submenus of earlier builds go,
// with their items pointing into the template document the rebuild replaces.
TEST_F(WizardsMenuTest, OpeningItAgainLeavesNoSubmenuOfAnEarlierBuild) {
  Open();
  window->TemplateFile = SAMPLE_TEMPLATES;
  for (int i = 0; i < 5; ++i) OpenWizards();
  int shown = 0;
  for (QAction* a : window->WizardsMenu()->actions())
    if (a->menu()) ++shown;
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(window->WizardsMenu()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(), shown)
      << "submenus left behind by earlier openings";
}

// A filter typed into a Lookup page's list and not picked: the one row it
// leaves is the answer, any other filter goes and the field shows the
// answer the page holds (its first row untouched). What the field shows,
// after Next, Back and Finish, is what is written.
TEST_F(WizardsMenuTest, AFilterTypedOnALookupPageIsTheAnswerWrittenOrCleared) {
  Ref<IZudazWizardLookup> terms(new TTermLookup);
  RegisterZudazWizardLookup(terms);
  struct TUnregister {
    Ref<IZudazWizardLookup> terms;
    ~TUnregister() { UnregisterZudazWizardLookup(terms); }
  } unregister{terms};
  Open();
  window->TemplateFile = files.Write(
      "terms.xml", "<T><Template title='Terms'><Lookup title='Condition' source='TERMS' key='k'>"
                   "<Code text='is '/><Display/><Code text=' / '/><Field index='0'/></Lookup>"
                   "<Checkbox title='Confirmed'><IfChecked><Code text=' confirmed'/></IfChecked></Checkbox>"
                   "</Template></T>");
  OpenWizards();
  TTBTemplateItem* item = Item(window->WizardsMenu(), "Terms");
  ASSERT_TRUE(item);
  const struct {
    const char* typed;
    std::string answer;
  } rows[] = {
      {"an", "Angina"},      // one row left
      {"a", "Diabetes"},     // three rows left: the untouched answer stays
      {"xyz", "Diabetes"},   // none left
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    TBoxScript boxes;
    std::string afterNext, afterBack;
    WhenModal([&](QWidget* modal) {
      auto* form = qobject_cast<TFZUDAZ_WIZARD2*>(modal);
      if (!form) {
        modal->close();
        return;
      }
      form->LookupCombo->setFocus();
      // Typed over the answer the field shows, then the list closed unpicked.
      form->LookupCombo->selectAll();
      QTest::keyClicks(form->LookupCombo, row.typed);
      QTest::keyClick(form->LookupCombo, Qt::Key_Escape);
      form->NextButton->click();
      afterNext = form->CheckBox1->text().toStdString();
      form->BackButton->click();
      afterBack = form->LookupCombo->text().toStdString();
      form->LookupCombo->selectAll();
      QTest::keyClicks(form->LookupCombo, row.typed);
      form->NextButton->click();  // Next once more, then Finish
      form->NextButton->click();
    });
    item->trigger();
    EXPECT_TRUE(boxes.asked.empty()) << boxes.asked[0].text;
    EXPECT_EQ(afterNext, "Confirmed");
    EXPECT_EQ(afterBack, row.answer);
    EXPECT_EQ(window->ActiveMemo()->text().toStdString(), "is " + row.answer + " / " + row.answer);
  }
}

}  // namespace
