// The main window's Wizards submenu over the sample template file: its
// categories and items, the missing-file warning, and a template started
// from a saved tab, cancelled or finished.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "ide/ui/tests/lumorafixture.h"
#include "framework/ui/selectionbox.h"
#include "ide/wizard/ui/wizardform.h"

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
            "let limit : Real = 11.1\nObservation->exists(o | o.code.code = code and o.value.oclAsType(PQ).value > limit)\n");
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

TEST_F(WizardsMenuTest, AWizardFailingAtItsStartShowsTheBoxAndDropsItsNewTab) {
  Open();
  window->OpenFile(files.Write("saved.zudaz", "x"), false);
  const int tabs = window->TabCount();
  window->TemplateFile = files.Write("broken.xml", "<T><Template title='Broken'><Lookup source='NOWHERE'/></Template></T>");
  OpenWizards();
  TBoxScript boxes;
  Item(window->WizardsMenu(), "Broken")->trigger();
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_EQ(boxes.asked[0].text, "Terminology source \"NOWHERE\" not found.");
  EXPECT_EQ(window->TabCount(), tabs);
}

}  // namespace

namespace {

// A new user's first wizard road: each sample template, its first answers
// kept and finished, writes a tab that compiles against the sample model.
TEST_F(WizardsMenuTest, EverySampleTemplateWritesATabThatCompiles) {
  Open();
  window->TemplateFile = SAMPLE_TEMPLATES;
  for (const char* title : {"Result above a limit", "Condition from the record", "Concept"}) {
    SCOPED_TRACE(title);
    OpenWizards();
    TTBTemplateItem* item = Item(window->WizardsMenu(), title);
    ASSERT_TRUE(item);
    TBoxScript boxes;
    // Next up to Finish; a picker that opens first (the empty concept page's) is cancelled.
    std::function<void()> answer = [&answer] {
      WhenModal([&answer](QWidget* modal) {
        auto* form = dynamic_cast<TFZUDAZ_WIZARD2*>(modal);
        if (!form) {
          modal->close();
          answer();
          return;
        }
        for (int i = 0; i < 10 && form->isVisible(); ++i) form->NextButton->click();
      });
    };
    answer();
    item->trigger();
    const std::string text = window->ActiveMemo()->text().toStdString();
    ASSERT_NE(text.find("written by the ZUDAZ Wizard"), std::string::npos) << text;
    window->Action("actCompile")->trigger();
    EXPECT_EQ(window->StatusText(), "ZUDAZ is valid, no compile errors found in context of current model")
        << "the wizard wrote:\n" << text;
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

}  // namespace
