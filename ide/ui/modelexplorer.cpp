/*
 * Presents a symbol table as a three-column Qt tree whose nodes are made level by level as the
 * view asks for them. An index carries a raw pointer to its TNode, and NodeOf turns it back,
 * taking an invalid index as the hidden root that holds the table. index, rowCount and Find make
 * children through MakeChildren, while hasChildren only looks at a count. Kind, Detail and
 * ImageIndex work out what data shows from the element's interfaces. SetGlobals frees the whole
 * tree, so no index or node pointer may be kept across it.
 */
#include "ide/ui/modelexplorer.h"

#include "framework/ui/qttext.h"
#include "ide/common_ui/imagesdm.h"

// Children are held by unique_ptr so that a node's address stays the same while its parent's
// vector grows; indexes point straight at it. Row is the node's position in Parent->Children, and
// only the root has no Parent.
struct TModelExplorerModel::TNode {
  Ref<IRTTIElement> Element;
  TNode* Parent = nullptr;
  int Row = 0;
  // Tells "not asked yet" from "asked, and there were none"; Children is empty in both cases.
  bool ChildrenMade = false;
  std::vector<std::unique_ptr<TNode>> Children;
};

namespace {

bool HasEnums(const Ref<IRTTIClass>& cls) {
  Ref<IRTTIElementList> enums = cls->GetEnums();
  return enums && enums->Count() > 0;
}

}  // namespace

TModelExplorerModel::TModelExplorerModel(QObject* parent) : QAbstractItemModel(parent) {
  // The Model Explorer's image list: operation, (unused), generic, class, attribute, enumeration, package.
  const std::pair<QColor, const char*> glyphs[] = {{QColor(0x2e, 0x7d, 0x32), "op"}, {QColor(0x9e, 0x9e, 0x9e), ""},
                                                   {QColor(0x8e, 0x24, 0xaa), "T"},  {QColor(0x15, 0x65, 0xc0), "C"},
                                                   {QColor(0xef, 0x6c, 0x00), "a"},  {QColor(0x00, 0x83, 0x8f), "E"},
                                                   {QColor(0x6d, 0x4c, 0x41), "P"}};
  // ImageIndex returns positions in this list, so the order is fixed: 3 must stay the class glyph
  // and 6 the package. The unused second entry keeps the later ones in place.
  for (const auto& [colour, text] : glyphs) images_.push_back(DrawGlyph(16, colour, text));
}

TModelExplorerModel::~TModelExplorerModel() = default;

void TModelExplorerModel::SetGlobals(const Ref<IRTTIGlobals>& globals) {
  // The nodes are freed between the begin and end of the reset, so that views drop their indexes,
  // which point into the old tree.
  beginResetModel();
  root_.reset();
  if (globals) {
    root_ = std::make_unique<TNode>();
    root_->Element = globals;
  }
  endResetModel();
}

// A method is tried before a scope, so an element that is both lists its parameters. hasChildren
// makes the same choice and must be changed together with this.
std::vector<Ref<IRTTIElement>> TModelExplorerModel::ChildElements(const Ref<IRTTIElement>& element) {
  std::vector<Ref<IRTTIElement>> out;
  Ref<IRTTIElementList> list;
  if (Ref<IRTTIMethod> method = Supports<IRTTIMethod>(element))
    list = method->GetParams();
  else if (Ref<IRTTIScope> scope = Supports<IRTTIScope>(element))
    list = scope->GetMembers();
  for (int32_t i = 0; list && i < list->Count(); ++i) out.push_back(list->Get(i));
  return out;
}

// Runs at most once per node. It is const because the views' const queries call it; the rows count
// as having been there already, so no insert signal is sent.
void TModelExplorerModel::MakeChildren(TNode* node) const {
  if (node->ChildrenMade) return;
  node->ChildrenMade = true;
  int row = 0;
  for (Ref<IRTTIElement>& element : ChildElements(node->Element)) {
    auto child = std::make_unique<TNode>();
    child->Element = std::move(element);
    child->Parent = node;
    child->Row = row++;
    node->Children.push_back(std::move(child));
  }
}

TModelExplorerModel::TNode* TModelExplorerModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : root_.get();
}

QModelIndex TModelExplorerModel::index(int row, int column, const QModelIndex& parent) const {
  TNode* node = NodeOf(parent);
  // A negative or too large position gives an invalid index, as does a model without a table,
  // where NodeOf returns null.
  if (!node || row < 0 || column < 0 || column >= 3) return {};
  MakeChildren(node);
  if (static_cast<size_t>(row) >= node->Children.size()) return {};
  return createIndex(row, column, node->Children[static_cast<size_t>(row)].get());
}

QModelIndex TModelExplorerModel::parent(const QModelIndex& child) const {
  TNode* node = NodeOf(child);
  // Qt stands for the top level with an invalid index, so a child of the root reports no parent
  // and the root itself never gets an index.
  if (!child.isValid() || !node || !node->Parent || node->Parent == root_.get()) return {};
  return createIndex(node->Parent->Row, 0, node->Parent);
}

int TModelExplorerModel::rowCount(const QModelIndex& parent) const {
  // Only column 0 carries children, which is why parent() also answers with column 0.
  if (parent.column() > 0) return 0;
  TNode* node = NodeOf(parent);
  if (!node) return 0;
  MakeChildren(node);
  return static_cast<int>(node->Children.size());
}

int TModelExplorerModel::columnCount(const QModelIndex&) const { return 3; }

bool TModelExplorerModel::hasChildren(const QModelIndex& parent) const {
  // The expand button without making the children.
  TNode* node = NodeOf(parent);
  if (!node || parent.column() > 0) return false;
  // Once made, the nodes answer, so the button agrees with rowCount even if the element's list has
  // changed since.
  if (node->ChildrenMade) return !node->Children.empty();
  Ref<IRTTIElementList> list;
  if (Ref<IRTTIMethod> method = Supports<IRTTIMethod>(node->Element))
    list = method->GetParams();
  else if (Ref<IRTTIScope> scope = Supports<IRTTIScope>(node->Element))
    list = scope->GetMembers();
  return list && list->Count() > 0;
}

Ref<IRTTIElement> TModelExplorerModel::Element(const QModelIndex& index) const {
  // NodeOf would turn an invalid index into the root; here it must give no element instead of the
  // table.
  TNode* node = index.isValid() ? NodeOf(index) : nullptr;
  return node ? node->Element : nullptr;
}

Ref<IRTTIElement> TModelExplorerModel::ParentElement(const QModelIndex& index) const {
  TNode* node = index.isValid() ? NodeOf(index) : nullptr;
  return node && node->Parent ? node->Parent->Element : nullptr;
}

std::string TModelExplorerModel::Kind(const QModelIndex& index) const {
  Ref<IRTTIElement> element = Element(index);
  if (!element) return {};
  // Parameters and attributes are both properties; only the parent tells them apart. Below an
  // operation it is a parameter, elsewhere an attribute.
  if (Supports<IRTTIProperty>(element))
    return Supports<IRTTIMethod>(ParentElement(index)) ? "parameter" : "attribute";
  if (Supports<IRTTIMethod>(element)) return "operation";
  if (Ref<IRTTIClass> cls = Supports<IRTTIClass>(element)) {
    if (cls->IsGeneric()) return "stereotype";
    return HasEnums(cls) ? "enum" : "class";
  }
  if (Supports<IRTTIPackage>(element)) return "package";
  return "element";
}

// The element's source text, with an addition for classes: enumeration values A and B add " Enum
// (A, B)". The ancestor is named only for a class without such values.
std::string TModelExplorerModel::Detail(const QModelIndex& index) const {
  Ref<IRTTIElement> element = Element(index);
  if (!element) return {};
  std::string text;
  element->GetSourceText(txZudaz, false, text, 0);
  if (Ref<IRTTIClass> cls = Supports<IRTTIClass>(element)) {
    if (HasEnums(cls)) {
      Ref<IRTTIElementList> enums = cls->GetEnums();
      std::string names;
      for (int32_t i = 0; i < enums->Count(); ++i)
        if (Ref<IRTTIElement> e = enums->Get(i)) names += (names.empty() ? "" : ", ") + e->GetName();
      text += " Enum (" + names + ")";
    } else if (Ref<IRTTIClass> ancestor = cls->GetAncestor()) {
      text += " extends " + ancestor->GetName();
    }
  }
  return text;
}

int TModelExplorerModel::ImageIndex(const Ref<IRTTIElement>& element) {
  if (Supports<IRTTIProperty>(element)) return 4;
  if (Supports<IRTTIMethod>(element)) return 0;
  // Same order as in Kind: generic wins over enumeration, and enumeration over plain class.
  if (Ref<IRTTIClass> cls = Supports<IRTTIClass>(element)) return cls->IsGeneric() ? 2 : HasEnums(cls) ? 5 : 3;
  if (Supports<IRTTIPackage>(element)) return 6;
  return -1;
}

QVariant TModelExplorerModel::data(const QModelIndex& index, int role) const {
  Ref<IRTTIElement> element = Element(index);
  if (!element) return {};
  if (role == Qt::DecorationRole && index.column() == 1) {
    const int image = ImageIndex(element);
    // -1 means no image and must not reach the vector as an index.
    return image >= 0 ? QVariant(images_[static_cast<size_t>(image)]) : QVariant();
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case 0: return ToQString(element->GetName());
    case 1: return ToQString(Kind(index));
    default: return ToQString(Detail(index));
  }
}

QVariant TModelExplorerModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const captions[] = {"Name", "Kind", "Detail"};
  return section >= 0 && section < 3 ? QVariant(captions[section]) : QVariant();
}

QModelIndex TModelExplorerModel::Find(const Ref<IRTTIElement>& element) {
  // Depth first in tree order, without recursion: models are trees of outside input.
  std::vector<QModelIndex> stack;
  // Rows are pushed last to first so that the first is popped first. With roots A and B, and A1
  // below A, the visits run A, A1, B.
  for (int r = rowCount({}) - 1; r >= 0; --r) stack.push_back(index(r, 0, {}));
  while (!stack.empty()) {
    QModelIndex at = stack.back();
    stack.pop_back();
    if (Element(at).get() == element.get()) return at;
    // A class appears again below every element that names it; stop at a repeated element on the path.
    bool repeated = false;
    // Walks up to the root, comparing elements by identity. Without this stop a class that leads
    // back to itself would unfold forever. Nothing is missed, since the element's first occurrence
    // on the path has already been compared and expanded.
    for (TNode* n = NodeOf(at)->Parent; n && !repeated; n = n->Parent) repeated = n->Element.get() == NodeOf(at)->Element.get();
    if (repeated) continue;
    for (int r = rowCount(at) - 1; r >= 0; --r) stack.push_back(index(r, 0, at));
  }
  return {};
}
