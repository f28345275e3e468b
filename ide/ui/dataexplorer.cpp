/*
 * Presents a value and everything reachable from it as a three-column tree for a Qt view. The view
 * asks for counts and indexes, which creates bare nodes; a node's value is read from its parent's
 * value the first time its text or child count is needed, and then kept. Collections release their
 * rows in batches, other values release all of them at once. Model indexes carry raw node
 * pointers, so whatever replaces the root must do it inside a model reset. A failed read becomes
 * text in the row and a log entry instead of reaching the view.
 */
#include "ide/common_ui/connectguarded.h"
#include "ide/ui/dataexplorer.h"

#include <QHeaderView>
#include <QTreeView>
#include <algorithm>
#include <exception>

#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/ui/qttext.h"

// Each node is owned by its parent's children vector, and parent is a plain back pointer. Nodes
// live behind unique_ptr so that their address, which model indexes store, stays the same for as
// long as the root lives.
struct TDataExplorerModel::TNode {
  TNode* parent = nullptr;
  int row = 0;
  bool initialised = false;
  // -1 until counted.
  int childCount = -1;
  // Children handed out to the view: all properties, a collection's elements by batches.
  int fetched = 0;
  TDataNode record;
  // Sized when counted; each child made when the view first asks for it.
  std::vector<std::unique_ptr<TNode>> children;
};

namespace {
std::string ClassName(const Ref<IRTTIClass>& cls) { return cls ? cls->GetName() : std::string(); }

Ref<IRTTIClass> ClassOf(const Ref<IRTTIClassInstance>& value) {
  return value ? value->GetInstanceType() : nullptr;
}

// Both tests must hold: the class has to declare itself a collection, and the value has to offer
// the interface through which elements are counted and fetched.
bool IsCollectionValue(const Ref<IRTTIClassInstance>& value) {
  Ref<IRTTIClass> cls = ClassOf(value);
  return cls && cls->IsCollection() && Supports<IOCLCollection>(value);
}

void LogReadFailure(const std::string& where, const std::string& message) {
  try {
    if (Ref<IebLog> log = GetFramework()->GetLog()) log->Log(1, "Data explorer: reading " + where + " failed", message);
  } catch (const std::exception&) {
    // Without a framework there is no log; the row still shows the message.
  }
}
}  // namespace

TDataExplorerModel::TDataExplorerModel(TRootSource root, QObject* parent)
    : QAbstractItemModel(parent), source_(std::move(root)), root_(std::make_unique<TNode>()) {
  // The root has no parent to read from, and Init would dereference that null pointer, so the root
  // is marked as done from the start. The source is not called here: the tree stays empty until
  // Refresh.
  root_->initialised = true;
}

// Defined here because destroying root_ needs the complete TNode, which the header only declares.
TDataExplorerModel::~TDataExplorerModel() = default;

void TDataExplorerModel::Refresh() {
  // Replacing the root frees every node, so the reset must begin first: it makes views drop the
  // indexes that point to those nodes.
  beginResetModel();
  root_ = std::make_unique<TNode>();
  root_->initialised = true;
  root_->record.Value = source_ ? source_() : nullptr;
  endResetModel();
}

Ref<IRTTIClassInstance> TDataExplorerModel::Root() const { return root_->record.Value; }

TDataExplorerModel::TNode* TDataExplorerModel::NodeAt(const QModelIndex& index) const {
  return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : root_.get();
}

// Fills in name, declared class and value from the parent's value, using the row as element or
// property index.
void TDataExplorerModel::Init(TNode& node) const {
  if (node.initialised) return;
  // Set before the read, so a read that fails is not repeated each time the row is painted.
  node.initialised = true;
  TDataNode& record = node.record;
  const Ref<IRTTIClassInstance> parentValue = node.parent->record.Value;
  const int i = node.row;
  try {
    Ref<IRTTIClass> cls = ClassOf(parentValue);
    if (IsCollectionValue(parentValue)) {
      // Only the label counts from one: row 0 is named "[1]" but is fetched with GetItems(0).
      record.Name = "[" + std::to_string(i + 1) + "]";
      record.DeclaredClass = cls->GetElementType();
      record.Value = Supports<IOCLCollection>(parentValue)->GetItems(i);
    } else if (cls) {
      Ref<IRTTIProperty> property = cls->GetPropertyByIndex(i);
      record.Name = property ? property->GetName() : parentValue->GetPropertyName(i);
      if (property) record.DeclaredClass = property->GetPropertyType();
      record.Value = parentValue->GetPropertyValue(i);
      // A property that holds a collection shows its size in its name: "Items" with 3 elements
      // becomes "Items[3]".
      if (IsCollectionValue(record.Value))
        record.Name += "[" + std::to_string(Supports<IOCLCollection>(record.Value)->GetCount()) + "]";
    } else {
      record.Name = "[" + std::to_string(i) + "]";
    }
  } catch (const std::exception& e) {
    // The exception may come after Value was set, for example from GetCount. Clearing it makes the
    // row show the error.
    record.Value = nullptr;
    record.Error = e.what();
    LogReadFailure(record.Name.empty() ? "row " + std::to_string(i + 1) : record.Name, record.Error);
  }
}

int TDataExplorerModel::ChildCount(TNode& node) const {
  Init(node);
  if (node.childCount >= 0) return node.childCount;
  int count = 0;
  const Ref<IRTTIClassInstance>& value = node.record.Value;
  try {
    if (IsCollectionValue(value))
      count = Supports<IOCLCollection>(value)->GetCount();
    else if (Ref<IRTTIClass> cls = ClassOf(value))
      count = cls->GetPropertyCount();
  } catch (const std::exception& e) {
    // The value itself was read and is kept, so the Data column still shows its text. The count
    // becomes 0 and is remembered, which makes the row a leaf.
    node.record.Error = e.what();
    LogReadFailure(node.record.Name, node.record.Error);
  }
  node.childCount = count < 0 ? 0 : count;
  // A collection of 1000 elements starts with 256 rows, while an object with 300 properties hands
  // out all 300.
  node.fetched = IsCollectionValue(value) ? std::min(node.childCount, kBatch) : node.childCount;
  node.children.resize(static_cast<size_t>(node.childCount));
  return node.childCount;
}

int TDataExplorerModel::Fetched(TNode& node) const {
  // fetched is meaningful only after the count, so the count is forced first.
  ChildCount(node);
  return node.fetched;
}

const TDataNode* TDataExplorerModel::NodeOf(const QModelIndex& index) const {
  if (!index.isValid()) return nullptr;
  TNode* node = NodeAt(index);
  Init(*node);
  return &node->record;
}

std::string TDataExplorerModel::Text(const QModelIndex& index, int column) const {
  const TDataNode* record = NodeOf(index);
  if (!record) return column == 0 ? "?name" : column == 1 ? "?class" : "?data";
  switch (column) {
    case 0:
      return record->Name;
    case 1: {
      // The value's actual class wins over the declared one, which serves only when there is no
      // value.
      if (Ref<IRTTIClass> cls = ClassOf(record->Value)) return cls->GetName();
      if (record->DeclaredClass) return ClassName(record->DeclaredClass);
      return "<null>";
    }
    default: {
      if (!record->Error.empty() && !record->Value) return "<null: " + record->Error + ">";
      if (!record->Value) return "<null>";
      try {
        Ref<IOCLAny> any = Supports<IOCLAny>(record->Value);
        if (any && any->GetunDefined()) return "<null: " + any->GetExceptionMessage() + ">";
        return record->Value->GetasString();
      } catch (const std::exception& e) {
        // This failure is not stored in the record, so a later call tries the conversion again.
        LogReadFailure(record->Name, e.what());
        return std::string("<null: ") + e.what() + ">";
      }
    }
  }
}

QModelIndex TDataExplorerModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column > 2) return {};
  TNode* parentNode = NodeAt(parent);
  // The limit is the rows handed out so far, not the full count, to agree with rowCount.
  if (row >= Fetched(*parentNode)) return {};
  std::unique_ptr<TNode>& child = parentNode->children[static_cast<size_t>(row)];
  if (!child) {
    child = std::make_unique<TNode>();
    child->parent = parentNode;
    child->row = row;
  }
  // All three columns of a row share one node; the column lives only in the index.
  return createIndex(row, column, child.get());
}

QModelIndex TDataExplorerModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  TNode* parentNode = NodeAt(child)->parent;
  // Top-level rows have the hidden root as parent, which Qt expects to see as an invalid index.
  if (!parentNode || parentNode == root_.get()) return {};
  return createIndex(parentNode->row, 0, parentNode);
}

int TDataExplorerModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0) return 0;
  return Fetched(*NodeAt(parent));
}

int TDataExplorerModel::columnCount(const QModelIndex&) const { return 3; }

bool TDataExplorerModel::hasChildren(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0) return false;
  // Uses the full count, which reads this row's value but creates no child nodes.
  return ChildCount(*NodeAt(parent)) > 0;
}

bool TDataExplorerModel::canFetchMore(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0) return false;
  TNode& node = *NodeAt(parent);
  return Fetched(node) < node.childCount;
}

void TDataExplorerModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  TNode& node = *NodeAt(parent);
  const int more = std::min(node.childCount, node.fetched + kBatch);
  // The last row is inclusive. With 600 elements the calls insert rows 256 to 511, then 512 to
  // 599. fetched must change between begin and end, because rowCount reports it.
  beginInsertRows(parent, node.fetched, more - 1);
  node.fetched = more;
  endInsertRows();
}

QVariant TDataExplorerModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  return ToQString(Text(index, index.column()));
}

QVariant TDataExplorerModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const kCaptions[] = {"Name", "Class", "Data"};
  return section >= 0 && section < 3 ? QVariant(kCaptions[section]) : QVariant();
}

void SetUpDataTree(QTreeView& tree, TDataExplorerModel& model) {
  tree.setModel(&model);
  tree.setUniformRowHeights(true);
  tree.setAnimated(true);
  QHeaderView* header = tree.header();
  header->setSectionsMovable(false);
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setStretchLastSection(false);
  // Only the rows on screen are measured: a long collection opens as fast as a short one.
  header->setResizeContentsPrecision(0);
  // Widths can be set only once the model is attached, since the header has no sections before
  // that.
  tree.setColumnWidth(0, 150);
  tree.setColumnWidth(1, 150);
  tree.setColumnWidth(2, 532);
  ConnectGuarded(&tree, &QTreeView::expanded, &tree, [&tree] { tree.resizeColumnToContents(0); });
}
