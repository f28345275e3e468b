#pragma once
// The item model behind the Data Explorer and the VMR tree: a ZUDAZ value
// as a tree of its properties and collection elements. Nodes are made when
// the view asks for their index and read their value only when first shown
// or expanded; a collection hands its elements out in batches as the view
// scrolls to them (canFetchMore/fetchMore), so one of any size opens at the
// cost of a batch. A value that raises while read (a record conversion
// failing) shows as "<null: message>" in its row and is logged.
//
//   auto* model = new TDataExplorerModel([this] { return GetViewObject(); }, tree);
//   tree->setModel(model);
//   model->Refresh();  // after the root value changed
#include <QAbstractItemModel>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zudaz/runtime/oclintf.h"

class QTreeView;

// One row: its name, its value (or nothing) and the class its parent declares.
struct TDataNode {
  std::string Name;
  Ref<IRTTIClassInstance> Value;
  Ref<IRTTIClass> DeclaredClass;
  // Why reading Value failed; empty when it did not.
  std::string Error;
};

class TDataExplorerModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  // Elements of a collection handed out at a time.
  static constexpr int kBatch = 256;

  using TRootSource = std::function<Ref<IRTTIClassInstance>()>;
  explicit TDataExplorerModel(TRootSource root, QObject* parent = nullptr);
  ~TDataExplorerModel() override;

  // Forgets every node and takes the root value anew.
  void Refresh();
  Ref<IRTTIClassInstance> Root() const;

  // The node record of an index, initialised on the way; nullptr for the root.
  const TDataNode* NodeOf(const QModelIndex& index) const;
  // Column 0 "Name", 1 "Class", 2 "Data" as the tree shows them.
  std::string Text(const QModelIndex& index, int column) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  struct TNode;
  TNode* NodeAt(const QModelIndex& index) const;
  void Init(TNode& node) const;
  // All children of the node, and those handed out so far.
  int ChildCount(TNode& node) const;
  int Fetched(TNode& node) const;

  TRootSource source_;
  std::unique_ptr<TNode> root_;
};

// Sets up a tree view of the model: columns 150, 150 and 532 wide, a
// resizable header, column 0 fitted to its content after each expand.
void SetUpDataTree(QTreeView& tree, TDataExplorerModel& model);
