#pragma once
// TfrmZudazModel: the model editor's window. A package's imports and
// classes on the left; the current class's ancestor, element type and
// members, and the current method's parameters, on the right; Load, Save
// and New on its toolbar. Edits stay in the tables until Save writes them.
// Every command runs inside RunGuarded: a file that fails to load or save
// shows its error and leaves the form as it was.
//
//   TfrmZudazModel editor;
//   editor.ShowPackage(package, nullptr);
//   editor.exec();
#include <QDialog>
#include <memory>
#include <string>

#include "ide/model_editor/editingmodel.h"

class QLineEdit;
class QTableView;
class QToolBar;
class TModelTableModel;

class TfrmZudazModel : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmZudazModel(QWidget* parent = nullptr);
  ~TfrmZudazModel() override;

  // A new data module over globals (none: its own) filled from package.
  void ShowPackage(const Ref<IRTTIPackage>& package, const Ref<IRTTIGlobals>& globals);
  // By the extension, compared exactly: ".mif"/".coremif", ".model",
  // ".xsd", else package source. Reader errors pass unchanged and leave the
  // tables as they were; a source declaring no package raises
  // "no package in <file>".
  void LoadFile(const std::string& fileName);
  // ".model" exactly: model XML of the tables; else package source.
  void SaveFile(const std::string& fileName);
  void actLoadExecute();
  void actSaveExecute();
  void acNewExecute();

  Ref<IRTTIGlobals> GetGlobals();
  TdmZudazModel* Model() const { return model_.get(); }
  QToolBar* ActionToolBar2() const { return toolbar_; }

  std::string SourceFileName;
  int SourceKind = 0;  // 0 package source, 1 compiled model, 2 MIF, 3 XML schema
  Ref<IRTTIPackage> Package;

 private:
  void BindGrids();
  void ClassChanged();
  void MemberChanged();
  void ResetDetails();

  std::unique_ptr<TdmZudazModel> model_;
  QToolBar* toolbar_ = nullptr;
  QLineEdit *edLibraryName_ = nullptr, *edAncestor_ = nullptr, *edElementType_ = nullptr;
  QTableView *grImports_ = nullptr, *grClasses_ = nullptr, *grMethods_ = nullptr, *grParams_ = nullptr;
  TModelTableModel *imports_ = nullptr, *classes_ = nullptr, *members_ = nullptr, *params_ = nullptr;
  // Rows of the current class and member in their tables; -1 for none.
  long currentClass_ = -1, currentMember_ = -1;
};
