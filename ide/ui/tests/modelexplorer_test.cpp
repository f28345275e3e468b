// The Model Explorer over a compile and the model commands.
#include <Qsci/qscilexer.h>

#include <QClipboard>
#include <QImage>
#include <set>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>

#include "ide/model_editor/ui/zudazmodelform.h"
#include "ide/ui/editor.h"
#include "ide/ui/modelexplorer.h"
#include "ide/ui/tests/lumorafixture.h"
#include "zudaz/compiler/zudazparser.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/package.h"
#include "zudaz/symbols/rtticlass.h"
#include "zudaz/symbols/tests/importfiles.h"

namespace {

const char* const kWard =
    "package Ward\n"
    "class Bed\n"
    "  ward : String\n"
    "class Room extends Bed\n"
    "  bed : Bed\n"
    "  free(from : Integer) : Boolean = from > 0\n"
    "endpackage\n";

// More than a few colours: the picture shows something.
bool Drawn(const std::string& file) {
  // A file that is missing or can't be decoded gives a null QImage of height 0, so the loop is
  // skipped, the set stays empty and the result is false.
  QImage image(QString::fromStdString(file));
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  return colours.size() > 8;
}

// Tests call Open first, since CompileWard and the accessors go through window. Relative file
// names only meet the exported files while the current folder is the work folder.
class ModelExplorerTest : public TLumoraTest {
 protected:
  // Compiles kWard from a file in the current folder and refreshes the tree.
  void CompileWard() {
    SaveStringToFile("Ward.zudaz", kWard);
    window->OpenFile(FullPath("Ward.zudaz"), false);
    window->ActiveCompileContext()->SourceFileName = FullPath("Ward.zudaz");
    std::string failure;
    // ASSERT_TRUE needs a function returning void; on a failed compile it leaves this helper
    // before the tree is refreshed and prints the message in failure.
    ASSERT_TRUE(window->Compiler().ParseZudaz(kWard, failure, false)) << failure;
    window->Models().RefreshModelExplorer();
  }
  static std::string FullPath(const std::string& name) { return std::filesystem::absolute(name).string(); }
  QTreeView* Tree() const { return window->findChild<QTreeView*>("ModelExplorer"); }
  TModelExplorerModel* Model() const { return window->Models().ModelExplorerModel(); }
  // The index of the node reached by names from the root.
  QModelIndex At(std::initializer_list<const char*> path) const {
    // An invalid index stands for the invisible root, so the search starts among the top-level
    // nodes and goes down one level per name: {"Ward", "Room", "bed"} takes three rounds. An empty
    // path returns the root index, which is invalid as well.
    QModelIndex at;
    for (const char* name : path) {
      QModelIndex next;
      // Stops at the first sibling whose column 0 text equals the name, case included, so "bed"
      // and "Bed" are different nodes.
      for (int r = 0; r < Model()->rowCount(at) && !next.isValid(); ++r)
        if (Model()->index(r, 0, at).data().toString().toStdString() == name) next = Model()->index(r, 0, at);
      // A name that isn't found gives an invalid index. Check it before passing it on: used as a
      // parent it would mean the root.
      if (!next.isValid()) return {};
      at = next;
    }
    return at;
  }
  void Focus(const QModelIndex& index) const { Tree()->setCurrentIndex(index); }
  std::string Text(const QModelIndex& index, int column) const {
    return Model()->index(index.row(), column, index.parent()).data().toString().toStdString();
  }

  // Screenshots go under the build folder, not the test's current folder.
  void Photograph(QWidget* widget, const std::string& name) const {
    // The picture's path is relative, so the current folder is switched for the whole method. The
    // check is an EXPECT, which doesn't return on failure, so the last line still goes back to the
    // work folder that later file reads rely on.
    std::filesystem::current_path(buildDir_);
    Screenshot(widget, name);
    if (kScreenshotsTaken) EXPECT_TRUE(Drawn("screenshots/" + name + ".png"));
    std::filesystem::current_path(folder.Work());
  }

  // Members are initialised in order of declaration, so this has to stay above folder: it keeps
  // the current folder as it was before folder's constructor ran.
  std::filesystem::path buildDir_ = std::filesystem::current_path();
  TImportFolder folder;
};

TEST_F(ModelExplorerTest, ShowsTheCompiledModelWithKindsDetailsAndImages) {
  Open();
  CompileWard();
  for (const char* root : {"Main", "System", "Ward"}) EXPECT_TRUE(At({root}).isValid()) << root;
  EXPECT_EQ(Model()->columnCount(), 3);
  EXPECT_EQ(Tree()->columnWidth(0), 150);
  EXPECT_EQ(Tree()->columnWidth(1), 150);
  EXPECT_EQ(Tree()->columnWidth(2), 532);
  // The braces initialise Row as an aggregate, which keeps the arrays behind each path alive as
  // long as rows. With a constructor taking the list, path would point to an array already gone.
  struct Row {
    std::initializer_list<const char*> path;
    const char* kind;
    int image;
  } rows[] = {
      {{"Ward"}, "package", 6},
      {{"Ward", "Room"}, "class", 3},
      {{"Ward", "Room", "bed"}, "attribute", 4},
      {{"Ward", "Room", "free"}, "operation", 0},
      {{"Ward", "Room", "free", "from"}, "parameter", 4},
  };
  for (const Row& row : rows) {
    const QModelIndex at = At(row.path);
    ASSERT_TRUE(at.isValid()) << row.kind;
    EXPECT_EQ(Text(at, 1), row.kind);
    EXPECT_EQ(TModelExplorerModel::ImageIndex(Model()->Element(at)), row.image) << row.kind;
  }
  EXPECT_NE(Text(At({"Ward", "Room"}), 2).find(" extends Bed"), std::string::npos);
  // An operation opens to its parameters; an attribute is a leaf even though its type, Bed, has a
  // member of its own.
  EXPECT_TRUE(Model()->hasChildren(At({"Ward", "Room", "free"})));
  EXPECT_FALSE(Model()->hasChildren(At({"Ward", "Room", "bed"})));
  window->resize(1100, 760);
  window->show();
  Tree()->expand(At({"Ward"}));
  Tree()->expand(At({"Ward", "Room"}));
  Tree()->expand(At({"Ward", "Room", "free"}));
  Focus(At({"Ward", "Room", "bed"}));
  QApplication::processEvents();
  Photograph(window.get(), "model_explorer");

  // Closing the last tab empties the tree.
  Act("actClose")->trigger();
  EXPECT_EQ(Model()->rowCount(), 0);
}

TEST_F(ModelExplorerTest, EnumerationsShowTheirLiterals) {
  Open();
  Ref<IRTTIGlobals> own = TRTTIGlobals::Create();
  Ref<IRTTIPackage> remote(new TRTTIPackage("Remote"));
  Ref<IRTTIClass> colour(new TRTTIClass("Colour"));
  Ref<IRTTIElementList> enums(new TRTTIElementList);
  for (const char* name : {"red", "green"}) enums->Add(Ref<IRTTIElement>(new TRTTIElement(name)));
  // The literals are what turn the row into an enumeration: Colour is an ordinary TRTTIClass, yet
  // it is expected as "enum" with image 5, where the class Room has "class" and image 3.
  colour->SetEnums(enums);
  remote->AddMember(colour);
  own->AddMember(remote);
  window->Models().SetExplorerGlobals(own);
  window->Models().RefreshModelExplorer();
  const QModelIndex at = At({"Remote", "Colour"});
  ASSERT_TRUE(at.isValid());
  EXPECT_EQ(Text(at, 1), "enum");
  EXPECT_NE(Text(at, 2).find(" Enum (red, green)"), std::string::npos);
  EXPECT_EQ(TModelExplorerModel::ImageIndex(colour), 5);
  window->Models().SetExplorerGlobals(nullptr);
}

TEST_F(ModelExplorerTest, ClickMovesTheCaretAndDoubleClickJumpsToTheType) {
  Open();
  CompileWard();
  const QModelIndex bed = At({"Ward", "Room", "bed"});
  Focus(bed);
  window->Models().ModelExplorerClick();
  int line = -1, column = -1;
  window->ActiveMemo()->getCursorPosition(&line, &column);
  EXPECT_EQ(line, 4);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(window->ActiveMemo()->markerFindNext(0, 1 << kPositionMarker), 4);

  // The current node is still the attribute "bed"; the jump has to land on its type, the class
  // "Bed", whose name differs only in case.
  window->Models().ModelExplorerDblClick();
  const QModelIndex jumped = Tree()->currentIndex();
  ASSERT_TRUE(jumped.isValid());
  EXPECT_EQ(Model()->Element(jumped)->GetName(), "Bed");
  EXPECT_TRUE(Supports<IRTTIClass>(Model()->Element(jumped)));
  EXPECT_TRUE(Tree()->selectionModel()->isSelected(jumped));
  // A class is no attribute: nothing moves.
  window->Models().ModelExplorerDblClick();
  EXPECT_EQ(Tree()->currentIndex(), jumped);
}

// Room is a class inside Ward, so each of the five commands has to refuse it: they want the node
// of a whole model.
TEST_F(ModelExplorerTest, CommandsNeedAModelAtTheRootLevel) {
  Open({"-enable_delphi_export"});
  CompileWard();
  struct Row {
    const char* action;
    const char* caption;
  } rows[] = {{"actExportModel", "Export Zudaz Model"},      {"actExportasJSON", "Export Zudaz Model"},
              {"actExportDelphi", "Export Zudaz Model"},     {"actExportFactoryToClipboard", "Export Zudaz Model"},
              {"actEditModel", "Zudaz Model Editor"}};
  Focus(At({"Ward", "Room"}));
  for (const Row& row : rows) {
    TBoxScript boxes;
    Act(row.action)->trigger();
    ASSERT_EQ(boxes.asked.size(), 1u) << row.action;
    EXPECT_EQ(boxes.asked[0].text, "please select a model from the Model explorer");
    EXPECT_EQ(boxes.asked[0].caption, row.caption);
    EXPECT_EQ(boxes.asked[0].flags & kMBIconMask, static_cast<uint32_t>(MB_ICONWARNING));
  }
  EXPECT_FALSE(FileExists("Ward.exported_zudaz"));

  // Read Test Data takes the focused element: an attribute is refused, a class asks for its file.
  {
    TBoxScript boxes;
    Focus(At({"Ward", "Room", "bed"}));
    Act("actReadTestData")->trigger();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "please select a package or class from the Model explorer");
  }
  TDialogScript dialogs;
  Focus(At({"Ward", "Room"}));
  Act("actReadTestData")->trigger();
  EXPECT_EQ(dialogs.asked.size(), 1u);
}

TEST_F(ModelExplorerTest, ExportsAskBeforeReplacingAFile) {
  Open();
  CompileWard();
  Focus(At({"Ward"}));
  EXPECT_TRUE(Act("actExportModel")->isEnabled());
  Act("actExportModel")->trigger();
  const std::string exported = TTestFolder::Read("Ward.exported_zudaz");
  EXPECT_NE(exported.find("class Room"), std::string::npos);
  // Text unlike an export shows which way each answer went: "mine" must survive a No, and a Yes
  // must bring back the same bytes as the first export.
  SaveStringToFile("Ward.exported_zudaz", "mine");
  {
    TBoxScript boxes({IDNO});
    Act("actExportModel")->trigger();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "Ward.exported_zudaz already exists. Overwrite it?");
    EXPECT_EQ(boxes.asked[0].caption, "Overwrite File");
    EXPECT_EQ(boxes.asked[0].flags & kMBButtonMask, static_cast<uint32_t>(MB_YESNO));
    EXPECT_EQ(TTestFolder::Read("Ward.exported_zudaz"), "mine");
  }
  {
    TBoxScript boxes({IDYES});
    Act("actExportModel")->trigger();
    EXPECT_EQ(TTestFolder::Read("Ward.exported_zudaz"), exported);
  }
  Act("actExportFactoryToClipboard")->trigger();
  EXPECT_NE(QApplication::clipboard()->text().toStdString().find("Factory"), std::string::npos);
  // Opening the export shows that tab's own (empty) compile in the tree.
  Act("actExportasJSON")->trigger();
  EXPECT_EQ(TTestFolder::Read("Ward.json").rfind("{", 0), 0u);
  EXPECT_EQ(window->ActiveTab()->FileName.substr(window->ActiveTab()->FileName.size() - 9), "Ward.json");
  EXPECT_FALSE(At({"Ward"}).isValid());
}

TEST_F(ModelExplorerTest, UnitExportAsksPerUnitAndNoSkipsOnlyThatOne) {
  Open({"-enable_delphi_export"});
  CompileWard();
  SaveStringToFile("WardIntf.pas", "old intf");
  SaveStringToFile("WardImpl.pas", "old impl");
  Focus(At({"Ward"}));
  // The answers are used in order: No for the interface unit, Yes for the implementation unit. A
  // No skips its own unit and the command goes on to the next, so WardIntf.pas keeps its old text
  // while WardImpl.pas is rewritten and opened.
  TBoxScript boxes({IDNO, IDYES});
  Act("actExportDelphi")->trigger();
  ASSERT_EQ(boxes.asked.size(), 2u);
  EXPECT_EQ(boxes.asked[0].text, "Delphi Interface Unit for Ward already exist. Overwrite it?");
  EXPECT_EQ(boxes.asked[1].text, "Delphi Implementation Unit for Ward already exist. Overwrite it?");
  EXPECT_EQ(boxes.asked[1].caption, "Overwrite Unit");
  EXPECT_EQ(TTestFolder::Read("WardIntf.pas"), "old intf");
  EXPECT_EQ(TTestFolder::Read("WardImpl.pas").rfind("unit WardImpl;", 0), 0u);
  EXPECT_EQ(window->ActiveTab()->FileName.substr(window->ActiveTab()->FileName.size() - 12), "WardImpl.pas");
  ASSERT_TRUE(window->ActiveMemo()->lexer());
  EXPECT_STREQ(window->ActiveMemo()->lexer()->metaObject()->className(), "QsciLexerPascal");
}

TEST_F(ModelExplorerTest, ImportReadsByTheExactExtensionAndOpensTheSource) {
  Open();
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  Ref<IRTTIPackage> stored(new TRTTIPackage("Lab"));
  stored->AddMember(Ref<IRTTIClass>(new TRTTIClass("Result", root->GetAnyClass())));
  // A model file whose name ends in ".XSD": read as a model file, not a schema.
  stored->SaveToModelFile(folder.Work() + "Lab.XSD");
  stored->Clear();
  root->Clear();
  TDialogScript dialogs;
  dialogs.Answer(folder.Work() + "Lab.XSD");
  Act("actImportModel")->trigger();
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].Filter,
            "XML Schema files (*.xsd)|*.xsd|MIF files (*.mif *.coremiif)|*.mif;*.coremif|Zudaz Model files (*.model)|*.model");
  EXPECT_NE(TTestFolder::Read("Lab.zudaz_model").find("class Result"), std::string::npos);
  EXPECT_EQ(window->ActiveTab()->FileName.substr(window->ActiveTab()->FileName.size() - 15), "Lab.zudaz_model");

  // An unreadable file reaches the error box and writes nothing.
  SaveStringToFile("Broken.model", "<ZUDAZ");
  dialogs.Answer(folder.Work() + "Broken.model");
  TBoxScript boxes;
  Act("actImportModel")->trigger();
  EXPECT_EQ(boxes.asked.size(), 1u);
  EXPECT_FALSE(FileExists("Broken.zudaz_model"));
}

TEST_F(ModelExplorerTest, TheEditorShowsTheSelectedModelWithItsToolbarHidden) {
  Open();
  CompileWard();
  Focus(At({"Ward"}));
  bool shown = false, toolbarHidden = false;
  size_t classes = 0;
  // The form is modal, so the trigger below returns only once it is closed. The callback therefore
  // has to be registered first, and it leaves its findings in locals captured by reference, which
  // the test checks afterwards.
  WhenModal([&](QWidget* modal) {
    auto* form = qobject_cast<TfrmZudazModel*>(modal);
    shown = form != nullptr;
    if (form) {
      toolbarHidden = form->ActionToolBar2()->isHidden();
      classes = form->Model()->CLASSES.RowCount();
      auto* grid = form->findChild<QTableView*>("grClasses");
      grid->setCurrentIndex(grid->model()->index(1, 0));
      QApplication::processEvents();
      Photograph(form, "model_editor");
      // Closes the form and with it the nested event loop; without it the trigger of actEditModel
      // would not return.
      form->reject();
    }
  });
  Act("actEditModel")->trigger();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(toolbarHidden);
  EXPECT_EQ(classes, 2u);
}

TEST_F(ModelExplorerTest, DefaultModelIsChosenAndWrittenToTheSettings) {
  Open();
  window->SetDefaultModelName("old.model");
  TDialogScript dialogs;
  dialogs.Answer(folder.Work() + "vmr.model");
  Act("actSetModel")->trigger();
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].Filter, "Model packages (*.model)|*.model");
  EXPECT_EQ(dialogs.asked[0].FileName, "old.model");
  EXPECT_EQ(window->DefaultModelName, folder.Work() + "vmr.model");
  // The choice has to reach the settings file as well as the member, or it would be lost with the
  // window.
  EXPECT_NE(TTestFolder::Read(window->SettingsFileName()).find("vmr.model"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(ModelExplorerTest, ExportAsXMIWritesTheTabsCompileAndNothingWithoutATab) {
  Open();
  CompileWard();
  TDialogScript dialogs;
  dialogs.Answer(folder.Work() + "all.xmi");
  Act("actExportasXMI")->trigger();
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].Filter, "xmi files|*.xmi");
  EXPECT_EQ(dialogs.asked[0].DefaultExtension, "xmi");
  EXPECT_NE(TTestFolder::Read("all.xmi").find("Room"), std::string::npos);
  Act("actClose")->trigger();
  ASSERT_EQ(window->TabCount(), 0);
  // With no tab left there is no compile to write, so the command must stop before its dialog: the
  // same script still counts 1.
  Act("actExportasXMI")->trigger();
  EXPECT_EQ(dialogs.asked.size(), 1u);
}

}  // namespace
