// The model editor as a user meets it: a wrong entry in a grid cell and a
// Load or Save that fails reach the user as a message, never as an
// exception leaving the command (it would unwind through the window
// system's event loop, and the editor's next close would end the program
// with every unsaved tab).
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "framework/core/strutils.h"
#include "framework/ui/tests/uitesting.h"
#include "ide/common_ui/tests/dialogscripts.h"
#include "ide/model_editor/ui/modeltablemodel.h"
#include "ide/model_editor/ui/zudazmodelform.h"
#include "ide/tests/testfolder.h"
#include "platform/sysutils.h"
#include "zudaz/runtime/registry.h"

namespace {

const char* const kSource = "package Ward class Bed ward : String endpackage";

class ModelEditorGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    InitOCLClassRegistry();
  }
  // A class with one member and one parameter at position 1.
  void Fill(TdmZudazModel& data) {
    const size_t cls = data.CLASSES.Append({{"CLASSID", "Ward"}});
    member = data.AddMemberRow(cls);
    data.MEMBERS.SetValue(member, "Name", "beds");
    data.MEMBERS.SetValue(member, "Property", "N");
    const size_t param = data.AddParamRow(member);
    data.PARAMS.SetValue(param, "Name", "floor");
    data.PARAMS.SetValue(param, "Position", "1");
  }
  static std::string Library(const TfrmZudazModel& form) {
    return form.findChild<QLineEdit*>("edLibraryName")->text().toStdString();
  }
  TTestFolder folder{"model-editor-guard"};
  size_t member = 0;
};

// The Params grid's "Position" holds a number: a word there is refused
// with a message and the cell keeps its value; a number goes in.
TEST_F(ModelEditorGuard, AWordInANumberCellIsRefusedWithAMessageAndTheCellKeepsItsValue) {
  TdmZudazModel data;
  Fill(data);
  TModelTableModel grid(&data.PARAMS, {"Name", "DataType", "Position"}, [&] { return data.ParamsOf(member); });
  ASSERT_EQ(grid.rowCount(), 1);
  const QModelIndex position = grid.index(0, 2);
  struct Row {
    const char* typed;
    bool accepted;
    const char* shown;
    size_t boxes;
  } rows[] = {{"two", false, "1", 1}, {"1.5", false, "1", 1}, {"3", true, "3", 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    TBoxScript boxes;
    bool accepted = !row.accepted;
    EXPECT_NO_THROW(accepted = grid.setData(position, QString(row.typed), Qt::EditRole));
    EXPECT_EQ(accepted, row.accepted);
    EXPECT_EQ(grid.data(position, Qt::DisplayRole).toString().toStdString(), row.shown);
    ASSERT_EQ(boxes.asked.size(), row.boxes);
    if (row.boxes) {
      EXPECT_NE(boxes.asked[0].text.find(row.typed), std::string::npos) << boxes.asked[0].text;
    }
  }
}

// The user's road in the modal editor: the word typed into the cell and
// committed with Return, the message acknowledged, the editor closed with
// Escape, opened and closed again. Before, the commit's exception left the
// dialog's exec() and the next close crashed.
TEST_F(ModelEditorGuard, ClosingTheEditorAfterARefusedCellKeepsTheProgramRunning) {
  TfrmZudazModel form;
  SaveStringToFile(folder.File("Ward.zudaz_model"), "package Ward class Bed floor(level : Integer) : String endpackage");
  form.LoadFile(folder.File("Ward.zudaz_model"));
  auto* methods = form.findChild<QTableView*>("grMethods");
  auto* params = form.findChild<QTableView*>("grParams");
  TBoxScript boxes;
  bool edited = false;
  WhenModal([&](QWidget* modal) {
    methods->setCurrentIndex(methods->model()->index(0, 0));
    if (params->model()->rowCount() == 0) {
      modal->close();
      return;
    }
    const QModelIndex position = params->model()->index(0, 2);
    params->setCurrentIndex(position);
    params->edit(position);
    auto* editor = params->viewport()->findChild<QLineEdit*>();
    if (editor) {
      editor->setText("two");
      QTest::keyClick(editor, Qt::Key_Return);
      edited = true;
      // The grid commits Return's edit from its event loop: let it, as a user's next key would.
      for (int i = 0; i < 200 && boxes.asked.empty(); ++i) QTest::qWait(10);
    }
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  form.exec();
  ASSERT_TRUE(edited) << "the Params grid had no row or no cell editor";
  EXPECT_EQ(boxes.asked.size(), 1u);
  EXPECT_EQ(params->model()->index(0, 2).data().toString().toStdString(), "1");
  WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
  form.exec();
  EXPECT_FALSE(form.isVisible());
}

// Load of a file that is no model or cannot be read, Save into a folder
// that does not exist: each shows its error box and leaves the form as it was.
TEST_F(ModelEditorGuard, LoadAndSaveFailuresShowTheirErrorAndLeaveTheFormAsItWas) {
  TfrmZudazModel form;
  SaveStringToFile(folder.File("Ward.zudaz_model"), kSource);
  form.LoadFile(folder.File("Ward.zudaz_model"));
  const std::string broken = folder.Write("Broken.model", "this is not a model file\n");
  struct Row {
    const char* action;
    std::string answer;
  } rows[] = {
      {"actLoad", broken},
      {"actLoad", "/proc/self/mem"},
      {"actSave", "/proc/self/no-such-folder/Ward.zudaz_model"},
      {"actSave", "/proc/self/no-such-folder/Ward.model"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.action + (" " + row.answer));
    TDialogScript dialogs;
    dialogs.Answer(row.answer);
    TBoxScript boxes;
    QAction* action = form.findChild<QAction*>(row.action);
    ASSERT_TRUE(action);
    EXPECT_NO_THROW(action->trigger()) << "the command's exception left the slot";
    EXPECT_EQ(boxes.asked.size(), 1u) << "one error box names the failure";
    EXPECT_EQ(Library(form), "Ward");
    EXPECT_EQ(form.SourceFileName, folder.File("Ward.zudaz_model"));
    ASSERT_EQ(form.Model()->CLASSES.RowCount(), 1u);
    EXPECT_EQ(form.Model()->CLASSES.Value(0, "CLASSID"), "Bed");
  }
}

// Every action of the form, the grids' Insert and Delete included, with
// every file dialog answering a file that cannot be read or written and
// every box answered OK: nothing leaves a command.
TEST_F(ModelEditorGuard, EveryActionWithFailingFilesLeavesNoException) {
  TfrmZudazModel form;
  SaveStringToFile(folder.File("Ward.zudaz_model"), kSource);
  form.LoadFile(folder.File("Ward.zudaz_model"));
  TDialogScript dialogs([](const TFileDialogRequest& request) -> std::optional<std::string> {
    return request.Kind == TFileDialogKind::Open ? "/proc/self/mem" : "/proc/self/no-such-folder/x.zudaz_model";
  });
  TBoxScript boxes;
  const QList<QAction*> actions = form.findChildren<QAction*>();
  ASSERT_GE(actions.size(), 11);  // Load, Save, New, Insert and Delete on four grids
  for (QAction* action : actions) {
    SCOPED_TRACE(action->objectName().toStdString() + " " + action->shortcut().toString().toStdString());
    EXPECT_NO_THROW(action->trigger());
  }
}

}  // namespace
