// The Model Explorer and the model commands of the main window: the
// default model, imports into package source, the exports and the model
// editor.
#include "ide/ui/modelcommands.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QToolBar>
#include <QTreeView>

#include "ide/common_ui/connectguarded.h"
#include "framework/core/strutils.h"
#include "framework/json/json.h"
#include "framework/ui/qttext.h"
#include "ide/export/rttiexport.h"
#include "framework/ui/guard.h"
#include "ide/common_ui/waitcursor.h"
#include "ide/model_editor/ui/zudazmodelform.h"
#include "ide/packagefile.h"
#include "ide/settings.h"
#include "ide/ui/editor.h"
#include "ide/ui/execute.h"
#include "framework/ui/filedialogs.h"
#include "ide/ui/lumora.h"
#include "ide/ui/memotabsheet.h"
#include "ide/ui/modelexplorer.h"
#include "platform/dialogs.h"
#include "platform/sysutils.h"
#include "zudaz/compiler/zudazparser.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/mifimport.h"
#include "zudaz/symbols/package.h"
#include "zudaz/symbols/xsdimport.h"

namespace {

constexpr const char* kSelectModel = "please select a model from the Model explorer";

void Warn(const std::string& text, const std::string& caption) { MessageBox(text, caption, MB_OK | MB_ICONWARNING); }

// Breaks the cycles of a symbol table made for one import.
class TImportTable {
 public:
  TImportTable() : Globals(TRTTIGlobals::Create()) {}
  // Runs on every way out of an import block, the early return on No and an exception included.
  // Package is still null when the reader threw before returning one, hence the test.
  ~TImportTable() {
    if (Package) Package->Clear();
    Globals->Clear();
  }
  // A copy would share both references, and the first of the two to be destroyed would clear the
  // table under the other.
  TImportTable(const TImportTable&) = delete;
  TImportTable& operator=(const TImportTable&) = delete;
  Ref<IRTTIGlobals> Globals;
  Ref<IRTTIPackage> Package;
};

}  // namespace

// The window is the QObject parent, so this object is deleted with it and window_ stays valid for
// every command bound here.
TModelCommands::TModelCommands(TLumora& window) : QObject(&window), window_(window) {
  QTreeView* tree = window.Pages().ModelExplorerTree;
  model_ = new TModelExplorerModel(this);
  // Must come before the selectionModel() connection below: setModel gives the tree a new
  // selection model, and a connection made to an earlier one would miss the changes.
  tree->setModel(model_);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setColumnWidth(0, 150);
  tree->setColumnWidth(1, 150);
  tree->setColumnWidth(2, 532);
  ConnectGuarded(tree, &QTreeView::clicked, this, [this] { ModelExplorerClick(); });
  ConnectGuarded(tree, &QTreeView::doubleClicked, this, [this] { ModelExplorerDblClick(); });
  auto focusChanged = [this, tree] { window_.Action("actExportModel")->setEnabled(tree->currentIndex().isValid()); };
  ConnectGuarded(tree->selectionModel(), &QItemSelectionModel::currentChanged, this, focusChanged);
  // A model reset drops the current index without a currentChanged signal, so without this
  // connection actExportModel would stay enabled with no node focused.
  ConnectGuarded(model_, &QAbstractItemModel::modelReset, this, focusChanged);

  window.Bind("actSetModel", [this] { SetModel(); });
  window.Bind("actEditModel", [this] { EditModel(); });
  window.Bind("actImportModel", [this] { ImportModel(); });
  window.Bind("actImportXMI", [this] { ImportXMI(); });
  window.Bind("actExportModel", [this] { ExportModel(); });
  window.Bind("actExportasJSON", [this] { ExportAsJSON(); });
  window.Bind("actExportasXMI", [this] { ExportAsXMI(); });
  window.Bind("actExportDelphi", [this] { ExportDelphi(); });
  window.Bind("actExportFactoryToClipboard", [this] { ExportFactoryToClipboard(); });
  // The index is read when the command runs, not when it is bound, so it is the node focused at
  // that moment.
  window.Bind("actReadTestData", [this, tree] { window_.Run().ReadTestDataFor(model_->Element(tree->currentIndex())); });
  window.Action("actExportModel")->setToolTip("Export this package so can be loaded as a model");
  // Has to follow the Bind calls, since Bind enables its action. Nothing is focused in the tree
  // yet, and focusChanged enables it later.
  window.Action("actExportModel")->setEnabled(false);
  // Only the command-line option turns the unit export on.
  window.Action("actExportDelphi")->setEnabled(false);
}

Ref<IRTTIGlobals> TModelCommands::ExplorerGlobals() const {
  // The own table wins over the active tab's for as long as it is set; SetExplorerGlobals(nullptr)
  // brings the tab's table back.
  if (explorerGlobals_) return explorerGlobals_;
  Zudaz_rev2a_norwYaccClass* context = window_.ActiveCompileContext();
  return context ? context->SymbolTable : nullptr;
}

void TModelCommands::SetExplorerGlobals(const Ref<IRTTIGlobals>& globals) {
  Ref<IRTTIGlobals> previous = std::move(explorerGlobals_);
  explorerGlobals_ = globals;
  // The old table is cleared only once the new one is in place. Setting the same table again must
  // not clear it, because previous and globals then name one object that is still in use.
  if (previous && previous != globals) previous->Clear();
}

// The tab is tested first, so the tree is emptied without a tab even when an own table is set.
void TModelCommands::RefreshModelExplorer() { model_->SetGlobals(window_.ActiveTab() ? ExplorerGlobals() : nullptr); }

Ref<IRTTIPackage> TModelCommands::SelectedModel() const {
  const QModelIndex focused = window_.Pages().ModelExplorerTree->currentIndex();
  // Root-level nodes have an invalid parent index. A class node below a package has a valid one
  // and so yields nothing, and the export commands then ask for a model instead.
  if (!focused.isValid() || focused.parent().isValid()) return nullptr;
  return Supports<IRTTIPackage>(model_->Element(focused));
}

void TModelCommands::ModelExplorerClick() {
  Ref<IRTTIElement> element = model_->Element(window_.Pages().ModelExplorerTree->currentIndex());
  Ref<IRTTIDebugInfo> info = element ? element->GetDebugInfo() : nullptr;
  // Elements without a known source position are ignored. The test for a line below 1 also keeps
  // the subtraction below from giving a negative editor line.
  if (!info || info->GetSourceFile().empty() || info->GetLine() < 1) return;
  if (!window_.ActivateTabOfFile(info->GetSourceFile(), false)) return;
  QsciScintilla* memo = window_.ActiveMemo();
  const int line = info->GetLine() - 1;
  memo->setCursorPosition(line, 0);
  // Old marks go first, so the editor shows a single position mark.
  memo->markerDeleteAll(kPositionMarker);
  memo->markerAdd(line, kPositionMarker);
}

// Jumps from an attribute to the node of its type. Nodes that are not properties, and types the
// model cannot find, leave the focus where it is.
void TModelCommands::ModelExplorerDblClick() {
  Ref<IRTTIProperty> attribute = Supports<IRTTIProperty>(model_->Element(window_.Pages().ModelExplorerTree->currentIndex()));
  Ref<IRTTIClass> type = attribute ? attribute->GetPropertyType() : nullptr;
  if (!type) return;
  const QModelIndex found = model_->Find(type);
  if (!found.isValid()) return;
  window_.Pages().ModelExplorerTree->clearSelection();
  window_.Pages().ModelExplorerTree->selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  window_.Pages().ModelExplorerTree->scrollTo(found);
}

TfrmZudazModel* TModelCommands::ModelEditor() {
  if (!editor_) editor_ = new TfrmZudazModel(&window_);
  return editor_;
}

bool TModelCommands::WriteModelFile(const std::string& file, const std::string& text) {
  // The question appears only when the file exists. On No nothing is written, and callers that
  // open the file afterwards rely on the false to skip that.
  if (FileExists(file) &&
      MessageBox(file + " already exists. Overwrite it?", "Overwrite File", MB_YESNO | MB_ICONWARNING) != IDYES)
    return false;
  SaveStringToFile(file, text);
  return true;
}

void TModelCommands::SetModel() {
  TFileDialogRequest request{TFileDialogKind::Open, "Default Model", "Model packages (*.model)|*.model"};
  request.FileName = window_.DefaultModelName;
  auto name = RunFileDialog(&window_, request);
  // Cancelling leaves the setting, the package cache and the compile context untouched.
  if (!name) return;
  window_.SetDefaultModelName(*name);
  // The cache is emptied before the default model is looked up again, and both trees are refreshed
  // only after the context is reset, so they show its new state.
  ClearZudazPackageCache();
  if (Zudaz_rev2a_norwYaccClass* context = window_.ActiveCompileContext()) {
    context->SetDefaultModel(DefaultModelOfSetting(window_.DefaultModelName));
    context->Reset();
  }
  RefreshModelExplorer();
  window_.Run().RefreshDataExplorer();
  window_.WriteSettings();
}

void TModelCommands::EditModel() {
  Ref<IRTTIPackage> package = SelectedModel();
  if (!package) return Warn(kSelectModel, "Zudaz Model Editor");
  TfrmZudazModel* editor = ModelEditor();
  editor->ShowPackage(package, nullptr);
  // The editor form is made once and used again, so the toolbar is hidden on each call before the
  // form is shown modally.
  editor->ActionToolBar2()->hide();
  editor->exec();
}

void TModelCommands::ImportModel() {
  TFileDialogRequest request{TFileDialogKind::Open, "Import Model",
                             "XML Schema files (*.xsd)|*.xsd|MIF files (*.mif *.coremiif)|*.mif;*.coremif|"
                             "Zudaz Model files (*.model)|*.model"};
  auto name = RunFileDialog(&window_, request);
  if (!name) return;
  // Declared outside the block because the name is needed after the import table is gone. The
  // block ends the wait cursor and clears the table before the written source is opened and
  // compiled as an ordinary tab.
  std::string file;
  {
    TWaitCursor wait;
    TImportTable table;
    const std::string ext = ExtractFileExt(*name);
    // The extension picks the reader; whatever is neither a schema nor a MIF file is read as a
    // model file.
    if (ext == ".xsd")
      table.Package = CreateFromXSD(*name, false, table.Globals);
    else if (ext == ".mif" || ext == ".coremif")
      table.Package = CreateFromMIF(*name, table.Globals);
    else
      table.Package = TRTTIPackage::CreateFromModelFile(*name, table.Globals);
    table.Package->Resolve(table.Globals);
    file = PackageFileName(table.Package->GetName(), ".zudaz_model");
    if (!WriteModelFile(file, table.Package->GetZudazText())) return;
  }
  window_.OpenFile(file, true);
}

void TModelCommands::ImportXMI() {
  auto name = RunFileDialog(&window_, {TFileDialogKind::Open, "Import from XMI", "XMI files (*.xmi *.xml)|*.xmi;*.xml"});
  if (!name) return;
  // Same shape as ImportModel: the table lives only until the package text is written, and the tab
  // then compiles from that file.
  std::string file;
  {
    TWaitCursor wait;
    TImportTable table;
    table.Package = TRTTIPackage::CreateFromXMI(*name, table.Globals);
    file = PackageFileName(table.Package->GetName(), ".zudaz_model");
    if (!WriteModelFile(file, table.Package->GetZudazText())) return;
  }
  window_.OpenFile(file, true);
}

void TModelCommands::ExportModel() {
  Ref<IRTTIPackage> package = SelectedModel();
  if (!package) return Warn(kSelectModel, "Export Zudaz Model");
  // The result is not needed here, as the exported file is not opened in a tab.
  WriteModelFile(PackageFileName(package->GetName(), ".exported_zudaz"), package->GetZudazText());
}

void TModelCommands::ExportAsJSON() {
  Ref<IRTTIPackage> package = SelectedModel();
  if (!package) return Warn(kSelectModel, "Export Zudaz Model");
  const std::string file = PackageFileName(package->GetName(), ".json");
  // Opened with compile off, since the text is JSON and not package source.
  if (WriteModelFile(file, As<IRTTIJSONAdapter>(package)->GetAsJSON()->ToJSON())) window_.OpenFile(file, false);
}

void TModelCommands::ExportAsXMI() {
  // Without a tab there is no compile to write.
  Zudaz_rev2a_norwYaccClass* context = window_.ActiveCompileContext();
  // Writes the active tab's whole symbol table, whatever node is focused in the explorer and even
  // when the explorer shows a table of its own.
  if (!context || !context->SymbolTable) return;
  auto name = RunFileDialog(&window_, {TFileDialogKind::Save, "Export as XMI", "xmi files|*.xmi", "xmi"});
  if (name) context->SymbolTable->SaveToXMI(*name);
}

void TModelCommands::ExportDelphi() {
  Ref<IRTTIPackage> package = SelectedModel();
  if (!package) return Warn(kSelectModel, "Export Zudaz Model");
  const std::string n = package->GetName();
  Zudaz_rev2a_norwYaccClass* context = window_.ActiveCompileContext();
  Ref<IRTTIGlobals> globals = context ? context->SymbolTable : nullptr;
  struct TUnit {
    const char* suffix;
    const char* question;
    bool impl;
  };
  // The two units are handled independently: answering No for the interface unit skips just that
  // one, and the implementation unit is still asked about and written.
  for (const TUnit& unit : {TUnit{"Intf.pas", "Delphi Interface Unit for ", false},
                            TUnit{"Impl.pas", "Delphi Implementation Unit for ", true}}) {
    const std::string file = PackageFileName(n, unit.suffix);
    if (FileExists(file) && MessageBox(std::string(unit.question) + n + " already exist. Overwrite it?",
                                       "Overwrite Unit", MB_YESNO | MB_ICONWARNING) != IDYES)
      continue;
    Ref<IRTTIPackageExport> exporter = unit.impl ? Ref<IRTTIPackageExport>(new TRTTIPackageExportDelphiImpl(""))
                                                 : Ref<IRTTIPackageExport>(new TRTTIPackageExportDelphiIntf(""));
    exporter->Export(package, globals);
    SaveStringToFile(file, exporter->GetText());
    window_.OpenFile(file, false);
  }
}

void TModelCommands::ExportFactoryToClipboard() {
  Ref<IRTTIPackage> package = SelectedModel();
  if (!package) return Warn(kSelectModel, "Export Zudaz Model");
  // Replaces the clipboard's content; no file is written and no tab opened.
  QApplication::clipboard()->setText(ToQString(package->BuildFactoryClass()));
}
