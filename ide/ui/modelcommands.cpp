// The Model Explorer and the model commands of the main window: the
// default model, imports into package source, the exports and the model
// editor.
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
#include "ide/guard.h"
#include "ide/common_ui/waitcursor.h"
#include "ide/model_editor/ui/zudazmodelform.h"
#include "ide/packagefile.h"
#include "ide/settings.h"
#include "ide/ui/editor.h"
#include "ide/common_ui/filedialogs.h"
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
  ~TImportTable() {
    if (Package) Package->Clear();
    Globals->Clear();
  }
  TImportTable(const TImportTable&) = delete;
  TImportTable& operator=(const TImportTable&) = delete;
  Ref<IRTTIGlobals> Globals;
  Ref<IRTTIPackage> Package;
};

}  // namespace

void TLumora::BuildModelExplorer() {
  modelExplorerModel_ = new TModelExplorerModel(this);
  modelExplorer_->setModel(modelExplorerModel_);
  modelExplorer_->setSelectionMode(QAbstractItemView::SingleSelection);
  modelExplorer_->setColumnWidth(0, 150);
  modelExplorer_->setColumnWidth(1, 150);
  modelExplorer_->setColumnWidth(2, 532);
  ConnectGuarded(modelExplorer_, &QTreeView::clicked, this, [this] { ModelExplorerClick(); });
  ConnectGuarded(modelExplorer_, &QTreeView::doubleClicked, this, [this] { ModelExplorerDblClick(); });
  auto focusChanged = [this] {
    Action("actExportModel")->setEnabled(modelExplorer_->currentIndex().isValid());
  };
  ConnectGuarded(modelExplorer_->selectionModel(), &QItemSelectionModel::currentChanged, this, focusChanged);
  ConnectGuarded(modelExplorerModel_, &QAbstractItemModel::modelReset, this, focusChanged);

  OnAction("actSetModel", [this] { SetModel(); });
  OnAction("actEditModel", [this] { EditModel(); });
  OnAction("actImportModel", [this] { ImportModel(); });
  OnAction("actImportXMI", [this] { ImportXMI(); });
  OnAction("actExportModel", [this] { ExportModel(); });
  OnAction("actExportasJSON", [this] { ExportAsJSON(); });
  OnAction("actExportasXMI", [this] { ExportAsXMI(); });
  OnAction("actExportDelphi", [this] { ExportDelphi(); });
  OnAction("actExportFactoryToClipboard", [this] { ExportFactoryToClipboard(); });
  OnAction("actReadTestData", [this] { ReadTestDataFor(modelExplorerModel_->Element(modelExplorer_->currentIndex())); });
  Action("actExportModel")->setToolTip("Export this package so can be loaded as a model");
  Action("actExportModel")->setEnabled(false);
  // Only the command-line option turns the unit export on.
  Action("actExportDelphi")->setEnabled(false);
}

void TLumora::RefreshModelExplorer() { modelExplorerModel_->SetGlobals(ActiveTab() ? ExplorerGlobals() : nullptr); }

Ref<IRTTIPackage> TLumora::SelectedModel() const {
  const QModelIndex focused = modelExplorer_->currentIndex();
  if (!focused.isValid() || focused.parent().isValid()) return nullptr;
  return Supports<IRTTIPackage>(modelExplorerModel_->Element(focused));
}

void TLumora::ModelExplorerClick() {
  Ref<IRTTIElement> element = modelExplorerModel_->Element(modelExplorer_->currentIndex());
  Ref<IRTTIDebugInfo> info = element ? element->GetDebugInfo() : nullptr;
  if (!info || info->GetSourceFile().empty() || info->GetLine() < 1) return;
  if (!ActivateTabOfFile(info->GetSourceFile(), false)) return;
  QsciScintilla* memo = ActiveMemo();
  const int line = info->GetLine() - 1;
  memo->setCursorPosition(line, 0);
  memo->markerDeleteAll(kPositionMarker);
  memo->markerAdd(line, kPositionMarker);
}

void TLumora::ModelExplorerDblClick() {
  Ref<IRTTIProperty> attribute = Supports<IRTTIProperty>(modelExplorerModel_->Element(modelExplorer_->currentIndex()));
  Ref<IRTTIClass> type = attribute ? attribute->GetPropertyType() : nullptr;
  if (!type) return;
  const QModelIndex found = modelExplorerModel_->Find(type);
  if (!found.isValid()) return;
  modelExplorer_->clearSelection();
  modelExplorer_->selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  modelExplorer_->scrollTo(found);
}

TfrmZudazModel* TLumora::ModelEditor() {
  if (!modelEditor_) modelEditor_ = new TfrmZudazModel(this);
  return modelEditor_;
}

bool TLumora::WriteModelFile(const std::string& file, const std::string& text) {
  if (FileExists(file) &&
      MessageBox(file + " already exists. Overwrite it?", "Overwrite File", MB_YESNO | MB_ICONWARNING) != IDYES)
    return false;
  SaveStringToFile(file, text);
  return true;
}

void TLumora::SetModel() {
  TFileDialogRequest request{TFileDialogKind::Open, "Default Model", "Model packages (*.model)|*.model"};
  request.FileName = DefaultModelName;
  auto name = RunFileDialog(this, request);
  if (!name) return;
  SetDefaultModelName(*name);
  ClearZudazPackageCache();
  if (Zudaz_rev2a_norwYaccClass* context = ActiveCompileContext()) {
    context->SetDefaultModel(DefaultModelOfSetting(DefaultModelName));
    context->Reset();
  }
  RefreshModelExplorer();
  RefreshDataExplorer();
  WriteSettings();
}

void TLumora::EditModel() {
  Ref<IRTTIPackage> package = SelectedModel();
  if (!package) return Warn(kSelectModel, "Zudaz Model Editor");
  TfrmZudazModel* editor = ModelEditor();
  editor->ShowPackage(package, nullptr);
  editor->ActionToolBar2()->hide();
  editor->exec();
}

void TLumora::ImportModel() {
  TFileDialogRequest request{TFileDialogKind::Open, "Import Model",
                             "XML Schema files (*.xsd)|*.xsd|MIF files (*.mif *.coremiif)|*.mif;*.coremif|"
                             "Zudaz Model files (*.model)|*.model"};
  auto name = RunFileDialog(this, request);
  if (!name) return;
  std::string file;
  {
    TWaitCursor wait;
    TImportTable table;
    const std::string ext = ExtractFileExt(*name);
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
  OpenFile(file, true);
}

void TLumora::ImportXMI() {
  auto name = RunFileDialog(this, {TFileDialogKind::Open, "Import from XMI", "XMI files (*.xmi *.xml)|*.xmi;*.xml"});
  if (!name) return;
  std::string file;
  {
    TWaitCursor wait;
    TImportTable table;
    table.Package = TRTTIPackage::CreateFromXMI(*name, table.Globals);
    file = PackageFileName(table.Package->GetName(), ".zudaz_model");
    if (!WriteModelFile(file, table.Package->GetZudazText())) return;
  }
  OpenFile(file, true);
}

void TLumora::ExportModel() {
  Ref<IRTTIPackage> package = SelectedModel();
  if (!package) return Warn(kSelectModel, "Export Zudaz Model");
  WriteModelFile(PackageFileName(package->GetName(), ".exported_zudaz"), package->GetZudazText());
}

void TLumora::ExportAsJSON() {
  Ref<IRTTIPackage> package = SelectedModel();
  if (!package) return Warn(kSelectModel, "Export Zudaz Model");
  const std::string file = PackageFileName(package->GetName(), ".json");
  if (WriteModelFile(file, As<IRTTIJSONAdapter>(package)->GetAsJSON()->ToJSON())) OpenFile(file, false);
}

void TLumora::ExportAsXMI() {
  // Without a tab there is no compile to write.
  Zudaz_rev2a_norwYaccClass* context = ActiveCompileContext();
  if (!context || !context->SymbolTable) return;
  auto name = RunFileDialog(this, {TFileDialogKind::Save, "Export as XMI", "xmi files|*.xmi", "xmi"});
  if (name) context->SymbolTable->SaveToXMI(*name);
}

void TLumora::ExportDelphi() {
  Ref<IRTTIPackage> package = SelectedModel();
  if (!package) return Warn(kSelectModel, "Export Zudaz Model");
  const std::string n = package->GetName();
  Zudaz_rev2a_norwYaccClass* context = ActiveCompileContext();
  Ref<IRTTIGlobals> globals = context ? context->SymbolTable : nullptr;
  struct TUnit {
    const char* suffix;
    const char* question;
    bool impl;
  };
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
    OpenFile(file, false);
  }
}

void TLumora::ExportFactoryToClipboard() {
  Ref<IRTTIPackage> package = SelectedModel();
  if (!package) return Warn(kSelectModel, "Export Zudaz Model");
  QApplication::clipboard()->setText(ToQString(package->BuildFactoryClass()));
}
