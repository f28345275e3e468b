/*
 * Shows an archetype as a tree in a Qt window, either one the user opens from a file or one handed
 * over by the caller. The tree model wraps the archetype's ITreeItem interface in nodes and makes
 * the children of a node only when Qt asks for them. The nodes hold references to the items, so
 * the window empties the model before it replaces or drops its archetype. Files are read through
 * ReadArchetypeFile, which resets the ADL factory whether the load succeeds or throws.
 */
#include "archetypes/forms/archetypeview.h"

#include <QHeaderView>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>

#include "archetypes/model/factory.h"
#include "archetypes/reading/adlloader.h"
#include "framework/ui/guard.h"
#include "framework/ui/filedialogs.h"
#include "framework/ui/qttext.h"
#include "framework/ui/screenutils.h"
#include "ide/common_ui/aboutform.h"
#include "ide/common_ui/imagesdm.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/sysutils.h"

namespace {
// Pairs of caption and pattern, separated by "|".
const char* const kADLFilter = "Archetypes (*.adl)|*.adl|All files (*.*)|*.*";

// Shared by Read and TestMemory, so that both open files with the same dialog.
TFileDialogRequest OpenArchetypeRequest() {
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Open;
  request.Title = "Open Archetype";
  request.Filter = kADLFilter;
  return request;
}
}  // namespace

// ---- The tree model -----------------------------------------------------

TArchetypeTreeModel::TArchetypeTreeModel(QObject* parent) : QAbstractItemModel(parent), root_(new TNode) {}
TArchetypeTreeModel::~TArchetypeTreeModel() = default;

// The reset calls make Qt give up its indexes, whose internal pointers lead to the nodes destroyed
// in between.
void TArchetypeTreeModel::Clear() {
  beginResetModel();
  root_ = std::make_unique<TNode>();
  endResetModel();
}

// The root is an invisible node without an item, and the archetype is its one child. Without an
// ITreeItem to show, the tree stays empty.
void TArchetypeTreeModel::Fill(const Ref<IArchetype>& archetype) {
  beginResetModel();
  root_ = std::make_unique<TNode>();
  root_->childrenMade = true;
  if (Ref<ITreeItem> item = Supports<ITreeItem>(archetype)) {
    auto node = std::make_unique<TNode>();
    node->item = item;
    node->parent = root_.get();
    root_->children.push_back(std::move(node));
  }
  endResetModel();
}

// Index pointers are the nodes passed to createIndex; an invalid index stands for the invisible
// root.
TArchetypeTreeModel::TNode* TArchetypeTreeModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : root_.get();
}

ITreeItem* TArchetypeTreeModel::Item(const QModelIndex& index) const {
  return index.isValid() ? NodeOf(index)->item.get() : nullptr;
}

// Fills one level, once. The nodes are held by pointer, so a growing vector does not move them and
// indexes already given out stay valid.
void TArchetypeTreeModel::MakeChildren(TNode& node) const {
  if (node.childrenMade) return;
  // Set before the item is looked at, so a node without an item is not tried again either.
  node.childrenMade = true;
  if (!node.item) return;
  const int32_t count = node.item->GetChildCount();
  for (int32_t i = 0; i < count; ++i) {
    auto child = std::make_unique<TNode>();
    node.item->GetChild(i, child->item);
    child->parent = &node;
    // The row is stored because parent() needs it to build the index of a node.
    child->row = i;
    node.children.push_back(std::move(child));
  }
}

QModelIndex TArchetypeTreeModel::index(int row, int column, const QModelIndex& parent) const {
  TNode* node = NodeOf(parent);
  MakeChildren(*node);
  // Columns 0 and 1 exist; whatever lies outside gets an invalid index.
  if (row < 0 || row >= static_cast<int>(node->children.size()) || column < 0 || column > 1) return {};
  return createIndex(row, column, node->children[static_cast<size_t>(row)].get());
}

QModelIndex TArchetypeTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  TNode* parent = NodeOf(child)->parent;
  // A top row has the invisible root as its parent, which Qt expects as an invalid index.
  if (!parent || parent == root_.get()) return {};
  return createIndex(parent->row, 0, parent);
}

int TArchetypeTreeModel::rowCount(const QModelIndex& parent) const {
  // Only column 0 has children, as is usual for Qt tree models.
  if (parent.column() > 0) return 0;
  TNode* node = NodeOf(parent);
  MakeChildren(*node);
  return static_cast<int>(node->children.size());
}

// Asks the item for its count instead of calling MakeChildren, so drawing the expand marks does
// not create the next level.
bool TArchetypeTreeModel::hasChildren(const QModelIndex& parent) const {
  TNode* node = NodeOf(parent);
  if (node == root_.get()) return !root_->children.empty();
  if (parent.column() > 0) return false;
  // The root row always opens; another when its item has children.
  return node->parent == root_.get() || (node->item && node->item->GetChildCount() > 0);
}

QVariant TArchetypeTreeModel::data(const QModelIndex& index, int role) const {
  ITreeItem* item = Item(index);
  if (!item) return {};
  if (role == Qt::DisplayRole) {
    std::string text;
    item->GetText(index.column(), text);
    return ToQString(text);
  }
  if (role == Qt::ToolTipRole) {
    std::string hint;
    item->GetHint(hint);
    return hint.empty() ? QVariant() : QVariant(ToQString(hint));
  }
  if (role == Qt::DecorationRole && index.column() <= 0) {
    const std::vector<QPixmap>& images = GetImagesDM()->List("SmallImages").Images;
    const int32_t image = item->GetImageIndex();
    // An image index outside the list means no icon, not an error.
    if (image >= 0 && static_cast<size_t>(image) < images.size()) return images[static_cast<size_t>(image)];
  }
  return {};
}

// ---- The viewer ---------------------------------------------------------

Ref<IArchetype> ReadArchetypeFile(const std::string& fileName) {
  // Held only for its lifetime: the reference is released when the function is left, by return or
  // by exception.
  Ref<IInterface> wait = HourglassCursor();
  Ref<IArchetype> archetype;
  try {
    LoadADLFile(fileName, "Autodetect", archetype);
  } catch (...) {
    // The factory is reset on failure as well, so that a broken file leaves nothing in it for the
    // next load.
    ResetADLFactory();
    throw;
  }
  ResetADLFactory();
  return archetype;
}

TfrmArchetypeView::TfrmArchetypeView(QWidget* parent) : QMainWindow(parent) {
  setObjectName("frmArchetypeView");
  setWindowTitle("Quendrix Archetype Viewer");
  model_ = new TArchetypeTreeModel(this);
  VST = new QTreeView(this);
  VST->setObjectName("VST");
  // The model has to be set before the header and the selection model are used below: column 0 and
  // the selection model come from it.
  VST->setModel(model_);
  VST->header()->hide();
  VST->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  setCentralWidget(VST);
  TBToolbar1 = addToolBar("TBToolbar1");
  TBToolbar1->setObjectName("TBToolbar1");
  TBToolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  sbTerminology = statusBar();
  sbTerminology->setObjectName("sbTerminology");

  const std::vector<QPixmap>& images = GetImagesDM()->List("Images").Images;
  // Makes an action and, when run is given, connects it through RunGuarded. With a null run the
  // caller makes the connection itself, as for Exit and About.
  auto action = [&](const char* name, const char* caption, const char* hint, size_t image, void (TfrmArchetypeView::*run)()) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    if (image < images.size()) a->setIcon(images[image]);
    if (run) connect(a, &QAction::triggered, this, [this, run] { RunGuarded([&] { (this->*run)(); }); });
    return a;
  };
  actExit = action("actExit", "E&xit", "Exit Archetype Viewer", 3, nullptr);
  connect(actExit, &QAction::triggered, this, &QWidget::close);
  actRead = action("actRead", "Read", "Open Archetype", 1, &TfrmArchetypeView::Read);
  actClear = action("actClear", "Clear", "Clear viewer", 0, &TfrmArchetypeView::ClearView);
  actTest = action("actTest", "Test Memory", "Test Reference counting", 7, &TfrmArchetypeView::TestMemory);
  actAbout = action("actAbout", "About", "Quendrix Information", 4, nullptr);
  connect(actAbout, &QAction::triggered, this, [this] { RunGuarded([this] { ShowAboutBox(this); }); });
  // images.size() lies one past the last image, so the action gets no icon.
  actExpand = action("actExpand", "Expand All", "", images.size(), nullptr);
  for (QAction* a : {actExit, actRead, actClear, actTest, actAbout}) TBToolbar1->addAction(a);
  addAction(actExpand);

  connect(VST->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { RunGuarded([&] { FocusChanged(current); }); });
  resize(520, 600);
}

// The model is a child object and would be destroyed only after the window's own members. Clearing
// it here releases the tree's references before archetype_ goes.
TfrmArchetypeView::~TfrmArchetypeView() { model_->Clear(); }

void TfrmArchetypeView::SetFreeOnClose(bool value) {
  freeOnClose_ = value;
  setAttribute(Qt::WA_DeleteOnClose, value);
}

// Only stores the reference; the tree changes with the next FillTree.
void TfrmArchetypeView::SetArchetype(const Ref<IArchetype>& archetype) { archetype_ = archetype; }

void TfrmArchetypeView::FillTree() {
  model_->Fill(archetype_);
  if (archetype_) VST->expand(model_->index(0, 0));
}

void TfrmArchetypeView::Read() {
  const std::optional<std::string> name = RunFileDialog(this, OpenArchetypeRequest());
  if (!name) return;
  // The nodes hold items of the archetype about to be replaced, so they are released first. A
  // cancelled dialog returns before this and changes nothing.
  model_->Clear();
  archetype_ = ReadArchetypeFile(*name);
  FillTree();
}

void TfrmArchetypeView::ClearView() {
  model_->Clear();
  archetype_ = nullptr;
}

// Loads into a local reference and leaves the tree as it is. A count of 1 means that the local is
// the only holder and that loading kept no reference.
void TfrmArchetypeView::TestMemory() {
  const std::optional<std::string> name = RunFileDialog(this, OpenArchetypeRequest());
  if (!name) return;
  Ref<IArchetype> archetype = ReadArchetypeFile(*name);
  std::string id;
  archetype->GetArchetypeId(id);
  setWindowTitle(ToQString(id));
  MessageBox("Archetype Ref Count (Should be 1): " + IntToStr(archetype->GetRefCount()), ApplicationTitle(),
             MB_OK | MB_ICONINFORMATION);
}

// An invalid index gives an empty text, which clears the status bar.
void TfrmArchetypeView::FocusChanged(const QModelIndex& current) {
  std::string description;
  if (ITreeItem* item = model_->Item(current)) item->GetDescription(description);
  sbTerminology->showMessage(ToQString(description));
}

// The window has no parent and deletes itself when closed, so the returned pointer is valid only
// until then.
TfrmArchetypeView* ShowArchetypeView(const Ref<IArchetype>& archetype) {
  auto* view = new TfrmArchetypeView(nullptr);
  view->SetFreeOnClose(true);
  view->SetArchetype(archetype);
  view->FillTree();
  view->show();
  return view;
}
