#pragma once
// The Model Explorer's item model: a lazy tree over a symbol table. The
// root level holds the table's members; a scope's children are its
// members, an operation's its parameters. Nodes are made when first asked
// for and hold their element until the model is reset.
//
//   TModelExplorerModel model;
//   model.SetGlobals(window.ExplorerGlobals());
//   tree->setModel(&model);
#include <QAbstractItemModel>
#include <QPixmap>
#include <memory>
#include <vector>

#include "zudaz/symbols/rttiintf.h"

class TModelExplorerModel : public QAbstractItemModel {
 public:
  explicit TModelExplorerModel(QObject* parent = nullptr);
  ~TModelExplorerModel() override;

  // Empties the tree; with a table, its member count is the root rows.
  void SetGlobals(const Ref<IRTTIGlobals>& globals);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  Ref<IRTTIElement> Element(const QModelIndex& index) const;
  // The element of the index's parent node; the table at the root level.
  Ref<IRTTIElement> ParentElement(const QModelIndex& index) const;
  std::string Kind(const QModelIndex& index) const;
  std::string Detail(const QModelIndex& index) const;
  // The Kind column's image: attribute or parameter 4, operation 0,
  // generic parameter 2, enumeration 5, class 3, package 6; -1 for none.
  static int ImageIndex(const Ref<IRTTIElement>& element);
  // The first index in tree order whose element is that very one (nodes
  // made as the walk goes); invalid when none.
  QModelIndex Find(const Ref<IRTTIElement>& element);

 private:
  struct TNode;
  TNode* NodeOf(const QModelIndex& index) const;
  static std::vector<Ref<IRTTIElement>> ChildElements(const Ref<IRTTIElement>& element);
  void MakeChildren(TNode* node) const;

  std::unique_ptr<TNode> root_;
  std::vector<QPixmap> images_;
};
