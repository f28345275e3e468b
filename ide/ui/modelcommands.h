#pragma once
// TModelCommands: the Model Explorer and the model commands of the main
// window (the default model, imports into package source, the exports and
// the model editor), owned by the window.
#include <QObject>
#include <string>

#include "zudaz/symbols/rttiintf.h"

class TLumora;
class TModelExplorerModel;
class TfrmZudazModel;

class TModelCommands : public QObject {
  Q_OBJECT

 public:
  // Gives the Model Explorer its node model and binds the model commands.
  explicit TModelCommands(TLumora& window);

  // The tree emptied, then lazily filled from ExplorerGlobals; empty without a tab.
  void RefreshModelExplorer();
  TModelExplorerModel* ModelExplorerModel() const { return model_; }
  // The Model Explorer's own symbol table when one is set (a remote
  // execution's), else the active tab's compile-context symbol table.
  Ref<IRTTIGlobals> ExplorerGlobals() const;
  // Clears the previous own symbol table (its cycles broken) and keeps globals.
  void SetExplorerGlobals(const Ref<IRTTIGlobals>& globals);
  // The focused root-level node's package; nothing when another node or none is focused.
  Ref<IRTTIPackage> SelectedModel() const;
  void ModelExplorerClick();
  void ModelExplorerDblClick();
  // The model editor, made on first use and owned by the window.
  TfrmZudazModel* ModelEditor();

 private:
  void SetModel();
  void EditModel();
  void ImportModel();
  void ImportXMI();
  void ExportModel();
  void ExportAsJSON();
  void ExportAsXMI();
  void ExportDelphi();
  void ExportFactoryToClipboard();
  // Writes an imported or exported package's text to file, asking first when it exists; false on No.
  bool WriteModelFile(const std::string& file, const std::string& text);

  TLumora& window_;
  TModelExplorerModel* model_ = nullptr;
  TfrmZudazModel* editor_ = nullptr;
  Ref<IRTTIGlobals> explorerGlobals_;
};
