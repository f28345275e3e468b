/*
 * Edits a package as tables, shown in linked grids: the current class picks the member rows, the
 * current member picks the parameter rows. A load reads a file into a package and ShowPackage
 * copies that into a new data module; a save builds source text or model XML from the tables.
 * currentClass_ and currentMember_ are table rows, not grid rows, and the detail grids read them
 * at each Reload, so they are set before it. Whoever replaces model_ must call BindGrids next,
 * because the grid models point into the old module's tables.
 */
#include "ide/model_editor/ui/zudazmodelform.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "framework/core/strutils.h"
#include "framework/ui/qttext.h"
#include "framework/xml/xmldoc.h"
#include "ide/model_editor/ui/modeltablemodel.h"
#include "ide/common_ui/connectguarded.h"
#include "ide/common_ui/waitcursor.h"
#include "framework/ui/filedialogs.h"
#include "platform/dialogs.h"
#include "platform/sysutils.h"
#include "zudaz/compiler/zudazparser.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/mifimport.h"
#include "zudaz/symbols/package.h"
#include "zudaz/symbols/xsdimport.h"

namespace {

// Whole rows, one at a time: the detail grids follow a single current row of their master.
QTableView* NewGrid(const char* name) {
  auto* grid = new QTableView;
  grid->setObjectName(name);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->verticalHeader()->setVisible(false);
  grid->horizontalHeader()->setStretchLastSection(true);
  return grid;
}

// The layout makes the label and the widget children of box, so Qt deletes them with it.
QWidget* Captioned(const char* caption, QWidget* widget) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(caption));
  layout->addWidget(widget);
  return box;
}

// The package a source declared: the last package the parse entered that is
// neither Main, System nor an imported one.
Ref<IRTTIPackage> DeclaredPackage(Zudaz_rev2a_norwYaccClass& context) {
  Ref<IRTTIGlobals> table = context.SymbolTable;
  Ref<IRTTIElementList> members = table ? table->GetMembers() : nullptr;
  // Runs from the end, as later packages are the ones entered last. Without a table or a member
  // list i starts at -1 and the result is null.
  for (int32_t i = members ? members->Count() - 1 : -1; i >= 0; --i) {
    Ref<IRTTIPackage> p = Supports<IRTTIPackage>(members->Get(i));
    if (!p || p == table->GetMainPackage() || p == table->GetSystemPackage()) continue;
    // An imported package is known by being the very object the cache holds under its name. A
    // declared package that merely shares a cached name is still returned.
    if (ZudazPackageCache()->FindPackage(p->GetName()) == p) continue;
    return p;
  }
  return nullptr;
}

}  // namespace

TfrmZudazModel::TfrmZudazModel(QWidget* parent) : QDialog(parent) {
  setObjectName("frmZudazModel");
  setWindowTitle("Edit or Create ZUDAZ Model");
  resize(1000, 640);
  toolbar_ = new QToolBar;
  toolbar_->setObjectName("ActionToolBar2");
  toolbar_->setIconSize(QSize(24, 24));
  auto addAction = [&](const char* name, const char* caption, void (TfrmZudazModel::*command)()) {
    QAction* action = toolbar_->addAction(caption);
    action->setObjectName(name);
    // command is captured by value, since the parameter is gone by the time the action is
    // triggered.
    ConnectGuarded(action, &QAction::triggered, this, [this, command] { (this->*command)(); });
  };
  addAction("actLoad", "&Load", &TfrmZudazModel::actLoadExecute);
  addAction("actSave", "&Save", &TfrmZudazModel::actSaveExecute);
  addAction("acNew", "&New", &TfrmZudazModel::acNewExecute);

  edLibraryName_ = new QLineEdit;
  edLibraryName_->setObjectName("edLibraryName");
  edAncestor_ = new QLineEdit;
  edAncestor_->setObjectName("edAncestor");
  edElementType_ = new QLineEdit;
  edElementType_->setObjectName("edElementType");
  grImports_ = NewGrid("grImports");
  grClasses_ = NewGrid("grClasses");
  grMethods_ = NewGrid("grMethods");
  grParams_ = NewGrid("grParams");
  // These two grids have one column each and a caption above, so a column header would add
  // nothing.
  for (QTableView* grid : {grImports_, grClasses_}) grid->horizontalHeader()->setVisible(false);

  auto* left = new QVBoxLayout;
  left->addWidget(Captioned("Imports", grImports_));
  left->addWidget(Captioned("Classes", grClasses_), 3);
  auto* right = new QVBoxLayout;
  auto* fields = new QHBoxLayout;
  fields->addWidget(new QLabel("Library Name:"));
  fields->addWidget(edLibraryName_);
  fields->addWidget(new QLabel("Ancestor"));
  fields->addWidget(edAncestor_);
  fields->addWidget(new QLabel("Element Type"));
  fields->addWidget(edElementType_);
  right->addLayout(fields);
  right->addWidget(Captioned("Attributes and Methods", grMethods_), 2);
  right->addWidget(Captioned("Params", grParams_), 1);
  auto* body = new QHBoxLayout;
  // Stretch 1 to 2 gives the right side about two thirds of the width.
  body->addLayout(left, 1);
  body->addLayout(right, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(toolbar_);
  layout->addLayout(body);

  // The bound edits write into the current class row.
  auto bind = [this](QLineEdit* edit, const char* field) {
    ConnectGuarded(edit, &QLineEdit::editingFinished, this, [this, edit, field] {
      // editingFinished comes on Return and also when the edit loses focus. With no current class
      // there is no row to write to, and the text is not stored.
      if (!model_ || currentClass_ < 0) return;
      model_->CLASSES.SetValue(static_cast<size_t>(currentClass_), field, FromQString(edit->text()));
    });
  };
  bind(edAncestor_, "Ancestor");
  bind(edElementType_, "ElementType");

  // Insert adds a row (a detail row linked to its master), Delete removes one.
  auto rowKeys = [this](QTableView* grid, std::function<void()> add, std::function<void(int)> remove, bool confirm) {
    auto* insert = new QAction(grid);
    insert->setShortcut(Qt::Key_Insert);
    // The shortcut works only while its own grid has the focus. That lets all four grids use
    // Insert and Delete without the keys becoming ambiguous.
    insert->setShortcutContext(Qt::WidgetShortcut);
    ConnectGuarded(insert, &QAction::triggered, this, [add] { add(); });
    grid->addAction(insert);
    auto* del = new QAction(grid);
    del->setShortcut(Qt::Key_Delete);
    del->setShortcutContext(Qt::WidgetShortcut);
    ConnectGuarded(del, &QAction::triggered, this, [grid, remove, confirm] {
      // A grid without a current cell answers row -1, so remove is not called with a negative row.
      // What it gets is a grid row, which the callbacks turn into a table row with TableRow.
      const int row = grid->currentIndex().row();
      if (row < 0) return;
      if (confirm && MessageBox("Delete record?", "Confirm", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
      remove(row);
    });
    grid->addAction(del);
  };
  rowKeys(grImports_, [this] { if (model_) { model_->IMPORTS.Append({}); imports_->Reload(); } },
          [this](int row) { model_->IMPORTS.Delete(static_cast<size_t>(imports_->TableRow(row))); imports_->Reload(); },
          true);
  rowKeys(grClasses_, [this] { if (model_) { model_->CLASSES.Append({}); classes_->Reload(); ClassChanged(); } },
          [this](int row) {
            // The table row is looked up before Delete, while the grid's row list still matches
            // the table. ClassChanged comes after Reload, to check currentClass_ against the
            // shorter table.
            model_->CLASSES.Delete(static_cast<size_t>(classes_->TableRow(row)));
            classes_->Reload();
            ClassChanged();
          },
          true);
  rowKeys(grMethods_, [this] {
            // A member row is linked to its class, so without a current class Insert does nothing
            // here. The Params grid treats a missing member the same way.
            if (!model_ || currentClass_ < 0) return;
            model_->AddMemberRow(static_cast<size_t>(currentClass_));
            members_->Reload();
          },
          [this](int row) { model_->MEMBERS.Delete(static_cast<size_t>(members_->TableRow(row))); members_->Reload(); MemberChanged(); },
          false);
  rowKeys(grParams_, [this] {
            if (!model_ || currentMember_ < 0) return;
            model_->AddParamRow(static_cast<size_t>(currentMember_));
            params_->Reload();
          },
          [this](int row) { model_->PARAMS.Delete(static_cast<size_t>(params_->TableRow(row))); params_->Reload(); },
          false);

  // An empty data module from the start, so that Load, Save and New always have one.
  model_ = std::make_unique<TdmZudazModel>();
  // Comes last because it fills the grids and, through ClassChanged, writes to the edits; all of
  // them must exist by now.
  BindGrids();
}

TfrmZudazModel::~TfrmZudazModel() = default;

// No null check: the constructor sets model_, and later it is only replaced by another module.
Ref<IRTTIGlobals> TfrmZudazModel::GetGlobals() { return model_->Globals(); }

void TfrmZudazModel::BindGrids() {
  TdmZudazModel* m = model_.get();
  // Reset before the new grid models are made: their constructors call the row providers at once,
  // and an old row number would be looked up in the new tables.
  currentClass_ = currentMember_ = -1;
  auto all = [](const TModelTable& t) {
    // Counts the rows anew at each call, so a Reload shows appended rows. With three rows it gives
    // 0, 1, 2. The reference points into the current data module.
    return [&t] {
      std::vector<size_t> rows(t.RowCount());
      for (size_t i = 0; i < rows.size(); ++i) rows[i] = i;
      return rows;
    };
  };
  // setModel gives the grid a new selection model and leaves the old one to the caller, hence the
  // delete. The old grid model goes only after the grid has let go of it. On the first call both
  // old pointers are null, and deleting null does nothing.
  auto replace = [this](QTableView* grid, TModelTableModel*& slot, TModelTableModel* model) {
    QItemSelectionModel* oldSelection = grid->selectionModel();
    grid->setModel(model);
    delete oldSelection;
    delete slot;
    slot = model;
  };
  replace(grImports_, imports_, new TModelTableModel(&m->IMPORTS, {"MODULE"}, all(m->IMPORTS), this));
  replace(grClasses_, classes_, new TModelTableModel(&m->CLASSES, {"CLASSID"}, all(m->CLASSES), this));
  // Reads currentClass_ each time it is called, so showing another class takes no new model, just
  // a new number and a Reload.
  replace(grMethods_, members_, new TModelTableModel(&m->MEMBERS, {"Name", "DataType", "Property"}, [this] {
            return model_ && currentClass_ >= 0 ? model_->MembersOf(static_cast<size_t>(currentClass_))
                                                : std::vector<size_t>{};
          }, this));
  replace(grParams_, params_, new TModelTableModel(&m->PARAMS, {"Name", "DataType", "Position"}, [this] {
            return model_ && currentMember_ >= 0 ? model_->ParamsOf(static_cast<size_t>(currentMember_))
                                                 : std::vector<size_t>{};
          }, this));
  // The widths belong to the columns the new model brought, so they are set at each binding.
  grImports_->setColumnWidth(0, 240);
  grMethods_->setColumnWidth(0, 250);
  grMethods_->setColumnWidth(1, 200);
  grParams_->setColumnWidth(0, 250);
  grParams_->setColumnWidth(1, 200);
  // The connection ended with the old selection model and is made again here. When no row is
  // current, index.row() is -1, TableRow passes on -1, and ClassChanged blanks the details.
  ConnectGuarded(grClasses_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& index) {
    currentClass_ = classes_->TableRow(index.row());
    ClassChanged();
  });
  ConnectGuarded(grMethods_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& index) {
    currentMember_ = members_->TableRow(index.row());
    MemberChanged();
  });
  // Renaming a class moves it in the index and takes its detail rows' link with the new name.
  classes_->OnEdited = [this](size_t place) {
    currentClass_ = static_cast<long>(place);
    // The reset in setData cleared the grid's current cell without a signal, so it is set again.
    // In a table indexed by CLASSID, renaming Bed to Zone beside Ward moves the row from 0 to 1,
    // and place is 1.
    grClasses_->setCurrentIndex(classes_->index(classes_->GridRow(place), 0));
    ClassChanged();
  };
  members_->OnEdited = [this](size_t) { MemberChanged(); };
  ClassChanged();
}

void TfrmZudazModel::ClassChanged() {
  // The current row can lie past the end after a delete: with row 2 current and the last of three
  // classes deleted, 2 < 2 fails and no class is current. Filling the edits with setText does not
  // raise editingFinished, so nothing is written back to the table.
  const bool has = model_ && currentClass_ >= 0 && static_cast<size_t>(currentClass_) < model_->CLASSES.RowCount();
  if (!has) currentClass_ = -1;
  edAncestor_->setText(has ? ToQString(model_->CLASSES.Value(static_cast<size_t>(currentClass_), "Ancestor")) : "");
  edElementType_->setText(has ? ToQString(model_->CLASSES.Value(static_cast<size_t>(currentClass_), "ElementType")) : "");
  // Cleared before the reloads, so that the Params grid comes up empty until a member of the new
  // class is picked.
  currentMember_ = -1;
  members_->Reload();
  params_->Reload();
}

void TfrmZudazModel::MemberChanged() {
  // After a delete the number may point past the last member; then none is current and the Params
  // grid empties.
  if (currentMember_ >= 0 && static_cast<size_t>(currentMember_) >= model_->MEMBERS.RowCount()) currentMember_ = -1;
  params_->Reload();
}

void TfrmZudazModel::ShowPackage(const Ref<IRTTIPackage>& package, const Ref<IRTTIGlobals>& globals) {
  edLibraryName_->setText(ToQString(package->GetName()));
  // The new module is filled while model_ still holds the old one, so the old tables stay bound if
  // LoadPackage throws.
  auto model = std::make_unique<TdmZudazModel>(globals);
  model->LoadPackage(package);
  model->CLASSES.SetIndexField("CLASSID");
  // This frees the old module, and the grid models point into it until BindGrids has replaced
  // them. Keep the two calls together.
  model_ = std::move(model);
  BindGrids();
  // Making the first class current raises currentRowChanged, which fills the edits and the member
  // grid. A package without classes leaves them blank.
  if (classes_->rowCount() > 0) grClasses_->setCurrentIndex(classes_->index(0, 0));
}

void TfrmZudazModel::LoadFile(const std::string& fileName) {
  TWaitCursor wait;
  const std::string ext = ExtractFileExt(fileName);
  Ref<IRTTIGlobals> globals = GetGlobals();
  Ref<IRTTIPackage> package;
  int kind = 0;
  if (ext == ".mif" || ext == ".coremif") {
    kind = 2;
    package = CreateFromMIF(fileName, globals);
  } else if (ext == ".model") {
    kind = 1;
    package = TRTTIPackage::CreateFromModelFile(fileName, globals);
  } else if (ext == ".xsd") {
    kind = 3;
    package = CreateFromXSD(fileName, true, globals);
  } else {
    // context is a plain pointer obtained from the parser, so it is used only within this block,
    // while parser holds the object.
    Ref<IZudazV1_1Parser> parser(new TZudazV1_1Parser);
    Zudaz_rev2a_norwYaccClass* context = parser->GetCompiler();
    // Must be set before ParseFile, or the parse may write a compiled model beside the source.
    context->NoOutputFiles = true;
    context->SourceFileName = fileName;
    parser->ParseFile(fileName);
    package = DeclaredPackage(*context);
    if (!package) throw Exception("no package in " + fileName);
  }
  // Set only after a reader has delivered a package: a file that cannot be read leaves the kind,
  // name and package of the last load in place.
  SourceKind = kind;
  SourceFileName = fileName;
  Package = package;
  ShowPackage(package, nullptr);
}

void TfrmZudazModel::SaveFile(const std::string& fileName) {
  // The name comes from the edit and not from the loaded package, so a library renamed in the form
  // is saved under its new name.
  const std::string name = FromQString(edLibraryName_->text());
  if (ExtractFileExt(fileName) != ".model") {
    Ref<IRTTIPackage> package(new TRTTIPackage(name));
    model_->BuildPackage(package);
    // The text is complete before the file is touched, so an error while building it leaves an
    // existing file as it was. The XML below is likewise built whole before SaveToFile.
    SaveStringToFile(fileName, package->GetZudazText());
    return;
  }
  TXMLDoc doc("ZUDAZ");
  doc.GetRoot()->AddAttribute("kind", "Package");
  doc.GetRoot()->AddAttribute("name", name);
  model_->WriteModelXML(doc.GetRoot());
  doc.SaveToFile(fileName);
}

void TfrmZudazModel::actLoadExecute() {
  TFileDialogRequest request{TFileDialogKind::Open, "Open",
                             "Zudaz Model Classes|*.zudaz_model|Zudaz Compiled Models|*.model|MIF files|*.mif;*.coremif|"
                             "XML Schema files|*.xsd",
                             "zudaz_model"};
  request.FileName = "DataTypes.zudaz_model";
  // A cancelled dialog answers no name, and nothing is loaded.
  if (auto name = RunFileDialog(this, request)) LoadFile(*name);
}

void TfrmZudazModel::actSaveExecute() {
  TFileDialogRequest request{TFileDialogKind::Save, "Save",
                             "Zudaz Class Package|*.zudaz_model|Zudaz Compiled Model|*.model", "zudaz_model"};
  // Only a loaded compiled model suggests ".model". After patients.xsd the suggestion is
  // patients.zudaz_model, because SaveFile writes package source for that extension.
  request.FileName = FromQString(edLibraryName_->text()) + (SourceKind == 1 ? ".model" : ".zudaz_model");
  if (auto name = RunFileDialog(this, request)) SaveFile(*name);
}

// SourceKind and the library name stay, so the next Save still suggests the same file name.
void TfrmZudazModel::acNewExecute() {
  model_ = std::make_unique<TdmZudazModel>();
  BindGrids();
}
