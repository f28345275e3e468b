#pragma once
// The archetype viewer: an ADL file read and shown as a tree, every row an
// ITreeItem of the archetype model, walked only as far as it is opened.
//
//   ShowArchetypeView(archetype);   // a new viewer that frees itself when closed
#include <QAbstractItemModel>
#include <QMainWindow>
#include <memory>
#include <vector>

#include "archetypes/model/adlmodel.h"

class QAction;
class QStatusBar;
class QToolBar;
class QTreeView;

// The tree over one archetype: its root row is the archetype itself; the
// children of a row are made the first time they are asked for, each
// holding a reference to its item until the model is emptied.
class TArchetypeTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit TArchetypeTreeModel(QObject* parent = nullptr);
  ~TArchetypeTreeModel() override;

  // Empties the tree, then gives it one root row over the archetype (none
  // for an empty one).
  void Fill(const Ref<IArchetype>& archetype);
  void Clear();
  ITreeItem* Item(const QModelIndex& index) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override { return 2; }
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  struct TNode {
    Ref<ITreeItem> item;
    TNode* parent = nullptr;
    int row = 0;
    bool childrenMade = false;
    std::vector<std::unique_ptr<TNode>> children;
  };
  TNode* NodeOf(const QModelIndex& index) const;
  void MakeChildren(TNode& node) const;

  std::unique_ptr<TNode> root_;  // the invisible parent of the root row
};

class TfrmArchetypeView : public QMainWindow {
  Q_OBJECT

 public:
  explicit TfrmArchetypeView(QWidget* parent = nullptr);
  ~TfrmArchetypeView() override;

  void SetArchetype(const Ref<IArchetype>& archetype);
  const Ref<IArchetype>& Archetype() const { return archetype_; }
  void FillTree();
  // Freed when closed (WA_DeleteOnClose).
  void SetFreeOnClose(bool value);
  bool FreeOnClose() const { return freeOnClose_; }

  QTreeView* VST;
  QToolBar* TBToolbar1;
  QStatusBar* sbTerminology;
  QAction *actExit, *actRead, *actClear, *actTest, *actAbout, *actExpand;
  TArchetypeTreeModel* Model() const { return model_; }

 private:
  void Read();
  void ClearView();
  void TestMemory();
  void FocusChanged(const QModelIndex& current);

  Ref<IArchetype> archetype_;
  TArchetypeTreeModel* model_;
  bool freeOnClose_ = false;
};

// A new viewer of the archetype, freed when it closes, shown (not modal).
TfrmArchetypeView* ShowArchetypeView(const Ref<IArchetype>& archetype);
// Reads an ADL file for the viewers: the version detected, the builder
// released afterwards, under the hourglass.
Ref<IArchetype> ReadArchetypeFile(const std::string& fileName);
