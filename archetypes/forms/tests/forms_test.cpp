// The archetype viewer and the HL7-to-ADL form offscreen, driven through
// their actions with the file dialogs and message boxes scripted.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "archetypes/convert/hl7toadl.h"
#include "archetypes/forms/archetypeview.h"
#include "archetypes/forms/hl72adl.h"
#include "archetypes/reading/adlloader.h"
#include "archetypes/model/factory.h"
#include "framework/ui/tests/uitesting.h"
#include "framework/ui/filedialogs.h"
#include "platform/dialogs.h"

namespace {

namespace fs = std::filesystem;

// The carriage return ends the segment, as HL7 v2 requires. Each further copy of this header in
// kFile begins a new message.
const std::string kMSH = "MSH|^~\\&|LAB|LAB|APP|APP|20260101120000||ORU^R01|MSG1|P|2.3.1\r";

// Three messages; the second has no request.
const std::string kFile = kMSH +
                          "OBR|1||1^LAB^X^L|FBC^Full blood count^L\r"
                          "OBX|1|NM|718-7^Haemoglobin^LN||135|g/L|115-165\r" +
                          kMSH + "PID|1||123\r" + kMSH +
                          "OBR|1||2^LAB^Y^L|LFT^Liver function^L\r"
                          "OBX|1|NM|1742-6^ALT^LN||20|U/L|<40\r";

// Has no specialise, description or language section, yet the viewer test expects a row for each
// of them.
const char* const kArchetype =
    "archetype\n  openEHR-EHR-OBSERVATION.view.v1\nconcept\n  [at0000]\ndefinition\n"
    "  OBSERVATION[at0000] matches {\n    data matches {\n"
    "      ELEMENT[at0001] occurrences matches {0..1} matches {\n        value matches {|0..300|}\n"
    "      }\n    }\n  }\nontology\n";

// The folder of one test's files, removed afterwards.
struct TFolder {
  // The process id keeps test programs running at the same time out of each other's folder. Tests
  // in one process reuse the path one after another.
  fs::path path = fs::temp_directory_path() / ("zudaz_archetype_forms_" + std::to_string(getpid()));
  TFolder() { fs::create_directories(path); }
  ~TFolder() { fs::remove_all(path); }
  std::string Write(const std::string& name, const std::string& text) const {
    // Binary mode keeps the carriage returns of the HL7 text as they are. The temporary stream
    // closes at the end of this statement, so the file is complete before its path is returned.
    std::ofstream(path / name, std::ios::binary) << text;
    return (path / name).string();
  }
};

// Every file dialog answers the next name (none when they run out); every
// message box is recorded.
struct TScript {
  std::vector<std::string> names;
  std::vector<std::string> boxes;
  TScript() {
    // The hooks capture this object, so it must stay alive and in place until the destructor takes
    // them out.
    SetFileDialogHook([this](const TFileDialogRequest&) -> std::optional<std::string> {
      // An empty answer stands for a cancelled dialog.
      if (names.empty()) return std::nullopt;
      std::string name = names.front();
      names.erase(names.begin());
      return name;
    });
    SetMessageBoxHook([this](const std::string& text, const std::string&, uint32_t) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  ~TScript() {
    SetFileDialogHook(nullptr);
    SetMessageBoxHook(nullptr);
  }
};

class ArchetypeForms : public ::testing::Test {
 protected:
  void SetUp() override { App(); }
};

TEST_F(ArchetypeForms, TheViewerReadsATreeLazilyAndClearsIt) {
  TFolder folder;
  TScript script;
  // Declared last and so destroyed first, while the dialog hooks and the folder are still there.
  TfrmArchetypeView view;
  EXPECT_EQ(view.windowTitle(), "Quendrix Archetype Viewer");
  script.names = {folder.Write("view.adl", kArchetype)};
  view.actRead->trigger();
  ASSERT_TRUE(view.Archetype());
  TArchetypeTreeModel* model = view.Model();
  ASSERT_EQ(model->rowCount(), 1);
  const QModelIndex root = model->index(0, 0);
  // Found at position 0, so the text must begin with this word; what follows is left open.
  EXPECT_EQ(model->data(root, Qt::DisplayRole).toString().toStdString().find("Archetype"), 0u);
  EXPECT_TRUE(model->hasChildren(root));
  EXPECT_EQ(model->rowCount(root), 6);  // specialise, concept, description, language, definition, ontology
  // Rows count from 0 in the order listed above: specialise 0, concept 1, description 2, language
  // 3, definition 4, ontology 5.
  const QModelIndex definition = model->index(4, 0, root);
  EXPECT_EQ(model->data(definition, Qt::DisplayRole).toString(), "Definition");
  EXPECT_EQ(model->parent(definition), root);
  // Goes two levels below the definition, which makes the model create the children of each row on
  // the way.
  view.VST->setCurrentIndex(model->index(0, 0, model->index(0, 0, definition)));
  view.show();
  Screenshot(&view, "archetype_viewer");
  EXPECT_EQ(script.boxes.size(), 0u);
  // The archetype is held by the form and the rows only.
  view.actClear->trigger();
  EXPECT_FALSE(view.Archetype());
  EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(ArchetypeForms, TestMemoryReportsTheOnlyReferenceAndAFailedReadShowsTheParserError) {
  TFolder folder;
  TScript script;
  TfrmArchetypeView view;
  // The names are used up in order: actTest takes the good file, the first actRead the broken one,
  // and the later triggers find none left.
  script.names = {folder.Write("view.adl", kArchetype), folder.Write("broken.adl", "archetype\n  x\nconcept\n")};
  view.actTest->trigger();
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(script.boxes[0], "Archetype Ref Count (Should be 1): 1");
  EXPECT_EQ(view.windowTitle(), "openEHR-EHR-OBSERVATION.view.v1");
  // The memory test puts the archetype's id in the title but does not keep the archetype in the
  // form.
  EXPECT_FALSE(view.Archetype());
  view.actRead->trigger();
  ASSERT_EQ(script.boxes.size(), 2u);
  // rfind from position 0 tests only the beginning, so the line number and the rest of the message
  // may vary.
  EXPECT_EQ(script.boxes[1].rfind("syntax error Line:", 0), 0u) << script.boxes[1];
  // Cancelled dialogs do nothing.
  view.actRead->trigger();
  view.actTest->trigger();
  EXPECT_EQ(script.boxes.size(), 2u);
}

TEST_F(ArchetypeForms, HL7ToADLLoadsGeneratesSavesAndShows) {
  TFolder folder;
  TScript script;
  TfrmHL72ADL form;
  // A fixed date keeps the converted archetype the same on whatever day the test runs.
  form.Converter().Today = [] { return EncodeDate(2026, 3, 4); };
  EXPECT_EQ(form.windowTitle(), "HL7 to ADL");
  // One letter per enabled action, G for Generate, S for Save and V for Show, with a dash for a
  // disabled one; "G--" means that only Generate can be used.
  auto enabled = [&] {
    return std::string(form.actGenerate->isEnabled() ? "G" : "-") + (form.actSave->isEnabled() ? "S" : "-") +
           (form.actShow->isEnabled() ? "V" : "-");
  };
  EXPECT_EQ(enabled(), "---");
  form.actGenerate->trigger();  // nothing selected: nothing happens
  EXPECT_FALSE(form.Archetype());

  script.names = {folder.Write("results.hl7", kFile)};
  form.actLoad->trigger();
  ASSERT_EQ(script.boxes, std::vector<std::string>());
  ASSERT_EQ(form.cbReport->count(), 2);
  EXPECT_EQ(form.cbReport->itemText(0), "Full blood count");
  EXPECT_EQ(form.cbReport->itemText(1), "Liver function");
  EXPECT_EQ(form.EntryMessages(), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(form.cbReport->currentIndex(), 0);
  EXPECT_EQ(enabled(), "G--");

  // The second entry is the third message: the one without a request shifts nothing.
  form.cbReport->setCurrentIndex(1);
  form.actGenerate->trigger();
  ASSERT_TRUE(form.Archetype());
  std::string id;
  form.Archetype()->GetArchetypeId(id);
  // LFT and Y occur only in the third message, while the first has FBC and X, so this id shows
  // which message was converted.
  EXPECT_EQ(id, "hl7-v2-OBSERVATION.LFT-Y-L.v1");
  EXPECT_EQ(form.memADL->toPlainText().toStdString().rfind("archetype\n  hl7-v2-OBSERVATION.LFT-Y-L.v1\n", 0), 0u);
  EXPECT_EQ(enabled(), "GSV");
  form.show();
  Screenshot(&form, "hl7_to_adl");

  script.names = {(folder.path / "saved.adl").string()};
  form.actSave->trigger();
  Ref<IArchetype> saved;
  // Reading the file back shows that the saved text is still ADL the loader accepts, with the same
  // id.
  LoadADLFile((folder.path / "saved.adl").string(), "Autodetect", saved);
  ResetADLFactory();
  saved->GetArchetypeId(id);
  EXPECT_EQ(id, "hl7-v2-OBSERVATION.LFT-Y-L.v1");

  form.actShow->trigger();
  TfrmArchetypeView* shown = nullptr;
  // The form's action hands back no pointer to the new viewer, so it is looked up among the
  // top-level windows.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<TfrmArchetypeView*>(w); v && v->isVisible()) shown = v;
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->FreeOnClose());
  // The same object, not a copy: the viewer shares the form's archetype.
  EXPECT_EQ(shown->Archetype().get(), form.Archetype().get());
  Screenshot(shown, "hl7_to_adl_shown");
  shown->close();
  QApplication::processEvents();
  // A widget with WA_DeleteOnClose is deleted by a posted event, which processEvents does not
  // deliver outside an event loop. It is sent here by hand; after that, shown must not be used.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TfrmArchetypeView*>(w), nullptr);
}

}  // namespace
