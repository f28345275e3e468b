// The wizard's terminology lookups as the program has them: the "SNOMED-CT"
// and "LOINC" providers the main window registers reach the pickers the
// terminology forms install at start-up (nothing installed here), over a
// scripted terminology server on 127.0.0.1; from the explorer the wizard
// opens, its ICD-10 search and Compare Codes (with its SNOMED CT search) open too.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <string>

#include "framework/ui/ebbutton.h"
#include "framework/xml/xmldoc.h"
#include "hl7/processing/connection.h"
#include "ide/ui/tests/lumorafixture.h"
#include "ide/wizard/ui/wizardform.h"
#include "terminology/forms/comparecodes.h"
#include "terminology/forms/icd10search.h"
#include "terminology/forms/loincsearch.h"
#include "terminology/forms/snomedexplorer.h"
#include "terminology/snomed/icdobjects.h"
#include "terminology/snomed/smfilecache.h"
#include "terminology/snomed/smobjects.h"
#include "terminology/snomed/smtypes.h"
#include "terminology/tests/terminology_server.h"
#include "transport/connectionmanager.h"
#include "zudaz/wizardlookup.h"

namespace {

// One server for all tests of the process, made on first use. Its scripts outlast a test, so the
// fixture clears them each time.
termtest::TTerminologyServer& Server() {
  static termtest::TTerminologyServer server;
  return server;
}

// Gives each test a scripted server as the default, empty terminology caches and an open window,
// and puts the shared settings back afterwards.
class WizardLookupsTest : public TLumoraTest {
 protected:
  void SetUp() override {
    TLumoraTest::SetUp();
    // Kept aside and emptied for the test; TearDown puts it back.
    savedHandOver_ = OfflineHandOver();
    SetOfflineHandOver({});
    Server().UseAsDefault();
    // Connections left by an earlier test go first, so requests are made over new ones.
    GetConnectionManager()->CloseAllConnections();
    Server().ClearScripts();
    Server().Script("VERSIONID", "*", {"RDT|20260131"});
    // The same version as the server's scripted answer above; change the two together.
    GetFramework()->GetGlobalStorage()->WriteString("SNOMED-CT", "VERSION", "20260131");
    // Answers for the first top-level concept with two related concepts. Their order matters:
    // Procedure, 71388002, is the second, and the explorer test picks it by row.
    Server().Script("CONCEPT_BY_ID", TopLevelConceptIds().front().first,
                    {"RDT|CONCEPT|404684003|0|Clinical finding|SNOMED-CT|1|Y",
                     "RDT|CONCEPT|71388002|0|Procedure|SNOMED-CT"});
    // Caches outlive a window, so they are emptied before it opens; otherwise a concept read under
    // an earlier test's scripts could answer in place of these.
    ReleaseSMCache();
    ReleaseSMFileCache();
    ReleaseICDCache();
    Open();  // registers the wizard's providers
  }
  void TearDown() override {
    ReleaseSMCache();
    ReleaseSMFileCache();
    ReleaseICDCache();
    GetConnectionManager()->CloseAllConnections();
    SetOfflineHandOver(savedHandOver_);
    // Takes the test server out of the stored settings, before the base class closes down, so a
    // later test does not find it as its default.
    GetFramework()->GetGlobalStorage()->EraseSection(std::string(kServerSectionPrefix) + "TERMINOLOGY");
    GetFramework()->GetGlobalStorage()->WriteString(kServersSection, "DEFAULT", "");
    TLumoraTest::TearDown();
  }
  // Closes the modal window that shows next and answers its title.
  static void CloseNextModal(std::string& title) {
    // Writes through the reference when the window shows, so the caller's string must live until
    // then. If no window opens, the title stays empty and the caller's comparison fails.
    WhenModal([&title](QWidget* modal) {
      title = modal->windowTitle().toStdString();
      modal->close();
    });
  }
  TOfflineHandOver savedHandOver_;
};

TEST_F(WizardLookupsTest, AConceptPickedInTheExplorerIsTheWizardsAnswer) {
  // Declared before the form and so destroyed after it, as is the editor: the form is given a node
  // of this document and the editor's address.
  TXMLDoc doc;
  doc.LoadFromString(
      "<T><Template title='Concept'><LookupDialog title='Concept' source='SNOMED-CT'>"
      "<Code text=\"let concept : String = '\"/><Display/><Code text=\"'\"/></LookupDialog></Template></T>");
  QsciScintilla editor;
  TFZUDAZ_WIZARD2 form;
  form.LinkedEditor = &editor;
  // The empty page opens the explorer at once: cancelled, then "..." picks.
  bool explorerFirst = false;
  WhenModal([&explorerFirst](QWidget* modal) {
    explorerFirst = dynamic_cast<TfrmSnomed*>(modal) != nullptr;
    modal->close();
  });
  // The handler has to be waiting already, since the explorer opens from within this call.
  form.SetTemplate(doc.Root()->FindChild("Template"));
  EXPECT_TRUE(explorerFirst) << "the SNOMED CT explorer did not open for the empty page";

  std::string icd10, compare, search;
  bool explored = false;
  // Handlers nest as the windows do: each is set just before the click that opens its window, and
  // the inner window closes before the outer one goes on.
  WhenModal([&](QWidget* modal) {
    auto* explorer = dynamic_cast<TfrmSnomed*>(modal);
    ASSERT_NE(explorer, nullptr) << "\"...\" opened " << modal->windowTitle().toStdString();
    explored = true;
    explorer->actTopLevel->trigger();
    // Row 1 is the second concept scripted in SetUp, 71388002; row 0 would give 404684003.
    explorer->VST->setCurrentIndex(explorer->Model().index(1, 0));
    Screenshot(explorer, "wizard_snomed_explorer");
    // The explorer's own roads: the ICD-10 picker, and Compare Codes with its SNOMED CT search.
    CloseNextModal(icd10);
    explorer->actICD10Search->trigger();
    WhenModal([&](QWidget* codes) {
      compare = codes->windowTitle().toStdString();
      if (auto* form = dynamic_cast<TfrmCompareCodes*>(codes)) {
        CloseNextModal(search);
        form->SpeedButton1->click();
      }
      codes->close();
    });
    explorer->actCanonicalForm->trigger();
    // Accepts the selected row, unlike the first opening, which was closed without a pick.
    explorer->ebButtons1->btnOKButton()->click();
  });
  form.ButtonEditButton->click();
  // A failed assertion inside the handler leaves only the handler, so the test itself checks here
  // that the explorer was reached.
  ASSERT_TRUE(explored);
  EXPECT_EQ(form.ButtonEditText->text().toStdString(), "71388002");
  form.show();
  Screenshot(&form, "wizard_with_a_pick");
  // Titles are compared with those of newly made forms, so a reworded caption does not break the
  // test.
  EXPECT_EQ(icd10, TfrmICD10Search().windowTitle().toStdString());
  EXPECT_EQ(compare, TfrmCompareCodes().windowTitle().toStdString());
  // A search from position 0 that returns 0 means the title begins with these words; an empty
  // title fails.
  EXPECT_EQ(search.rfind("Search for", 0), 0u) << search;
  form.NextButton->click();    // Finish
  // The picked code stands between the two quote marks that the template's Code elements write
  // around Display.
  EXPECT_EQ(editor.text().toStdString(), "let concept : String = '71388002'");
}

TEST_F(WizardLookupsTest, TheLOINCProviderOpensTheLOINCSearch) {
  Server().Script("", "*",
                  {"QAK|LOINC_SEARCH|OK",
                   "RDF|6|LOINC_NUM^ST^10~COMPONENT^ST^30~PROPERTY^ST^8~TIME^ST^8~SYSTEM^ST^8~UNITS^ST^8",
                   "RDT|2345-7|Glucose|MCnc|Pt|Ser/Plas|mg/dL"});
  // Found by name among the providers that opening the window in SetUp registered.
  Ref<IZudazWizardLookup> lookup = FindZudazWizardLookup("LOINC");
  ASSERT_TRUE(lookup);
  WhenModal([](QWidget* modal) {
    auto* search = dynamic_cast<TfrmLOINCSearch*>(modal);
    ASSERT_NE(search, nullptr) << modal->windowTitle().toStdString();
    // The first Return runs the search for the typed word, the second, on the list, picks the row
    // found.
    QTest::keyClicks(search->edSearch, "glucose");
    QTest::keyClick(search->edSearch, Qt::Key_Return);
    QTest::keyClick(search->lvLOINC, Qt::Key_Return);
  });
  Ref<IZudazWizardLookupItem> item;
  ASSERT_TRUE(lookup->Lookup(item));
  // Of the six scripted columns the code becomes the text, the component value 0 and the units
  // value 1; the property, time and system between them are passed over.
  EXPECT_EQ(item->GetText(), "2345-7");
  EXPECT_EQ(item->GetValue(0), "Glucose");
  EXPECT_EQ(item->GetValue(1), "mg/dL");
}

}  // namespace
