// On a "Lookup" page the list's field is what the user reads as the answer:
// a filter typed there that leaves one row, then Finish, writes that row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <Qsci/qsciscintilla.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/ui/selectionbox.h"
#include "framework/xml/xmldoc.h"
#include "ide/wizard/ui/wizardform.h"
#include "platform/dialogs.h"

namespace {

// Three rows under any key; the form finds it by its name.
class TThreeTerms : public Implements<TebInterfacedObject, IZudazWizardLookup> {
 public:
  std::string GetName() override { return "THREE_TERMS"; }
  bool Lookup(Ref<IZudazWizardLookupItem>&) override { return false; }
  bool GetValues(const std::string&, Ref<IZudazWizardLookupList>& list) override {
    list = Ref<IZudazWizardLookupList>(new TZudazWizardLookupList);
    for (const char* text : {"Diabetes", "Asthma", "Angina"}) {
      Ref<IZudazWizardLookupItem> item(new TGenericWizardLookupItem);
      item->SetText(text);
      item->AddValue(text);
      list->Add(Ref<IInterface>(item));
    }
    return true;
  }
};

// The form in a process of its own ("threadsafe" death tests start the
// program again for this test alone), with an application object of its
// own: the folder's fixture makes one without asking whether there is one.
// Exits 0 when Finish wrote the one row the filter left.
int RunTheLookupPage() {
  static int argc = 1;
  static char name[] = "lookup_filter";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  auto* terms = new TThreeTerms;
  terms->_AddRef();  // kept for the process, as the registry keeps it
  RegisterZudazWizardLookup(Ref<IZudazWizardLookup>(terms));
  SetMessageBoxHook([](const std::string&, const std::string&, uint32_t) { return static_cast<int32_t>(IDOK); });
  TXMLDoc doc;
  doc.LoadFromString("<T><Template title='L'><Lookup title='Condition' source='THREE_TERMS' key='k'>"
                     "<Code text='is '/><Display/></Lookup></Template></T>");
  QsciScintilla editor;
  TFZUDAZ_WIZARD2 form;
  form.LinkedEditor = &editor;
  form.SetTemplate(doc.Root()->FindChild("Template"));
  // "an" in the list's field, as typing puts it there (typing also posts a
  // status text to the framework, which this program does not run): one
  // row is left, Angina; nothing is picked.
  form.LookupCombo->SetFilter("an");
  if (form.LookupCombo->GetItemCount() != 1) {
    std::fprintf(stderr, "the filter left %d rows\n", form.LookupCombo->GetItemCount());
    return 2;
  }
  const std::string shown = form.LookupCombo->text().toStdString();
  form.NextButton->click();  // Finish
  const std::string written = editor.text().toStdString();
  if (written == "is Angina" && form.LookupCombo->text().toStdString() == "Angina") return 0;
  std::fprintf(stderr, "the page showed \"%s\" (one row left: Angina), Finish wrote \"%s\" and left \"%s\"\n",
               shown.c_str(), written.c_str(), form.LookupCombo->text().toStdString().c_str());
  return 1;
}

TEST(WizardLookupPage, AFilterLeavingOneRowIsTheAnswerFinishWrites) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(RunTheLookupPage()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
