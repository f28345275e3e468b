#pragma once
// The pickers' trees: a lazy item model over terminology tree data (any T
// with ChildCount, GetChild, DisplayString and isLeaf: ISMTreeData,
// IICDTreeData). The root's children are the top-level rows; a node's own
// children are asked for only when the view expands it, once. A delegate
// paints each row in the colour its window chooses, selected or not.
//
//   TTreeDataModel<ISMTreeData> model(true);    // DisplayString(true) as text
//   model.SetRoot(result);                      // asks result->ChildCount() now
//   tree->setModel(&model);
//   model.Data(tree->currentIndex())->GetNodeId();
#include <QAbstractItemModel>
#include <QColor>
#include <QItemSelectionModel>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/ui/guard.h"
#include "framework/ui/qttext.h"
#include "platform/interface.h"

template <class T>
class TTreeDataModel : public QAbstractItemModel {
 public:
  // shortText: the argument every DisplayString call gets.
  explicit TTreeDataModel(bool shortText, QObject* parent = nullptr) : QAbstractItemModel(parent), short_(shortText) {
    root_.fetched = true;  // the root's rows come from SetRoot alone
  }

  // root's children become the top-level rows (its child count and
  // children asked now); an empty root empties the tree. What the root
  // raises passes through with the tree as it was.
  void SetRoot(const Ref<T>& root) {
    TNode fresh;
    fresh.data = root;
    if (root) Fill(fresh);
    beginResetModel();
    root_.data = root;
    root_.fetched = true;
    root_.children = std::move(fresh.children);
    for (auto& child : root_.children) child->parent = &root_;
    endResetModel();
  }
  const Ref<T>& Root() const { return root_.data; }
  // Empties the tree and forgets the root.
  void Clear() { SetRoot(Ref<T>()); }

  // The node's data; null for an invalid index.
  T* Data(const QModelIndex& index) const {
    const TNode* node = NodeOf(index);
    return node && node != &root_ ? node->data.get() : nullptr;
  }
  // The data of the first selected row; null when none is.
  T* Selected(const QItemSelectionModel& selection) const {
    const QModelIndexList selected = selection.selectedIndexes();
    return selected.isEmpty() ? nullptr : Data(selected.first());
  }

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override {
    const TNode* owner = parent.isValid() ? NodeOf(parent) : &root_;
    if (column != 0 || row < 0 || static_cast<size_t>(row) >= owner->children.size()) return {};
    return createIndex(row, 0, owner->children[static_cast<size_t>(row)].get());
  }
  QModelIndex parent(const QModelIndex& child) const override {
    const TNode* node = NodeOf(child);
    if (!node || node == &root_ || node->parent == &root_) return {};
    return createIndex(node->parent->row, 0, node->parent);
  }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    const TNode* owner = parent.isValid() ? NodeOf(parent) : &root_;
    return static_cast<int>(owner->children.size());
  }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return 1; }
  // The expander shows while the children are unknown: not a leaf.
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override {
    const TNode* owner = parent.isValid() ? NodeOf(parent) : &root_;
    if (!owner->fetched) return owner->data && !owner->data->isLeaf();
    return !owner->children.empty();
  }
  bool canFetchMore(const QModelIndex& parent) const override {
    const TNode* owner = parent.isValid() ? NodeOf(parent) : &root_;
    return !owner->fetched;
  }
  // A node whose children cannot be had (a server error, shown by the
  // guard) stays without children rather than asking again on every paint.
  void fetchMore(const QModelIndex& parent) override {
    RunGuarded([&] { FetchNow(parent); });
  }
  // The node's children asked for now, once; what its data raises passes
  // through, the node then staying without children.
  void FetchNow(const QModelIndex& parent) {
    TNode* owner = parent.isValid() ? NodeOf(parent) : &root_;
    if (owner->fetched) return;
    owner->fetched = true;
    if (!owner->data) return;
    TNode loaded;
    loaded.data = owner->data;
    Fill(loaded);
    if (loaded.children.empty()) return;
    beginInsertRows(parent, 0, static_cast<int>(loaded.children.size()) - 1);
    for (auto& child : loaded.children) {
      child->parent = owner;
      owner->children.push_back(std::move(child));
    }
    endInsertRows();
  }
  // A text the window keeps with a node (the explorer's relationship
  // text of an attribute); empty until set, gone with the node.
  std::string Note(const QModelIndex& index) const {
    const TNode* node = NodeOf(index);
    return node && node != &root_ ? node->note : std::string();
  }
  void SetNote(const QModelIndex& index, std::string text) {
    TNode* node = NodeOf(index);
    if (node && node != &root_) node->note = std::move(text);
  }
  QVariant data(const QModelIndex& index, int role) const override {
    T* data = Data(index);
    if (!data || role != Qt::DisplayRole) return {};
    // Painting cannot stop for a text that cannot be had: the row stays blank.
    try {
      return ToQString(data->DisplayString(short_));
    } catch (const std::exception&) {
      return {};
    }
  }

 private:
  struct TNode {
    Ref<T> data;
    TNode* parent = nullptr;
    int row = 0;
    bool fetched = false;
    std::string note;
    std::vector<std::unique_ptr<TNode>> children;
  };
  TNode* NodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : const_cast<TNode*>(&root_);
  }
  // The node's children from its data, in order.
  static void Fill(TNode& node) {
    const int32_t count = node.data->ChildCount();
    for (int32_t i = 0; i < count; ++i) {
      auto child = std::make_unique<TNode>();
      child->data = node.data->GetChild(i);
      child->parent = &node;
      child->row = i;
      node.children.push_back(std::move(child));
    }
  }

  const bool short_;
  TNode root_;
};

// Paints each row's text in the colour colorOf gives for it, selected or not.
class TTreeColorDelegate : public QStyledItemDelegate {
 public:
  using TColorOf = std::function<QColor(const QModelIndex& index, bool selected)>;
  TTreeColorDelegate(TColorOf colorOf, QObject* parent) : QStyledItemDelegate(parent), colorOf_(std::move(colorOf)) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QColor color = colorOf_(index, option->state.testFlag(QStyle::State_Selected));
    option->palette.setColor(QPalette::Text, color);
    option->palette.setColor(QPalette::HighlightedText, color);
  }

 private:
  TColorOf colorOf_;
};
