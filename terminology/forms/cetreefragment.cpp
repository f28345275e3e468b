/*
 * Shows a coded-value tree in a modal dialog and hands back the element the user confirms. Load
 * fills the store first and then mirrors it in a Qt item model, where each item carries a plain
 * pointer to its store node. A selection change updates the OK action, and triggering that action
 * keeps the node's value in FSelected, which SelectValue passes to its caller. The store must
 * outlive the items, as they own none of the nodes.
 */
#include "terminology/forms/cetreefragment.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "framework/ui/ebbutton.h"
#include "framework/ui/qttext.h"
#include "framework/ui/screenutils.h"

namespace {

constexpr int kNodeRole = Qt::UserRole + 1;

// Null for an invalid index. The pointer is borrowed from the store and holds until its next Load.
TCENode* NodeOf(const QModelIndex& index) {
  return index.isValid() ? static_cast<TCENode*>(index.data(kNodeRole).value<void*>()) : nullptr;
}

QStandardItem* NewItem(TCENode* node) {
  auto* item = new QStandardItem(ToQString(node->GetValue() ? node->GetValue()->GetText() : std::string()));
  item->setEditable(false);
  item->setData(QVariant::fromValue(static_cast<void*>(node)), kNodeRole);
  return item;
}

}  // namespace

// Typed "sev" against "Severe" compares three characters and matches; typed "severely" compares
// six and matches too. If either text is empty, nothing is compared and the result is true.
bool IncrementalMatch(const QString& typed, const QString& text) {
  const int n = std::min(typed.size(), text.size());
  return QStringView(typed).left(n).compare(QStringView(text).left(n), Qt::CaseInsensitive) == 0;
}

void TCETreeView::keyboardSearch(const QString& search) {
  // Keys typed within the application's interval make one text.
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // A pause longer than the interval starts a new search text; otherwise the key extends the old
  // one, so "s" then "e" looks for "se".
  if (now - lastKey_ > QApplication::keyboardInputInterval()) typed_.clear();
  lastKey_ = now;
  typed_ += search;
  if (!model()) return;
  // Pre-order over every node, expanded or not, without recursion.
  std::vector<QModelIndex> pending;
  // Rows are pushed last to first because the stack gives back the latest entry: row 0 and its
  // whole subtree are visited before row 1.
  for (int row = model()->rowCount() - 1; row >= 0; --row) pending.push_back(model()->index(row, 0));
  while (!pending.empty()) {
    const QModelIndex index = pending.back();
    pending.pop_back();
    if (IncrementalMatch(typed_, index.data().toString())) {
      // Ancestors are expanded so that a match in a collapsed branch becomes visible.
      for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) expand(up);
      setCurrentIndex(index);
      scrollTo(index);
      return;
    }
    for (int row = model()->rowCount(index) - 1; row >= 0; --row) pending.push_back(model()->index(row, 0, index));
  }
}

TfrmCEFragment::TfrmCEFragment(QWidget* parent) : TPickerDialog(parent) {
  setObjectName("frmCEFragment");
  setWindowTitle("Select");
  WriteUserStoreOnClose = true;
  resize(360, 420);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    setGeometry(CenterRect(screen->availableGeometry(), size()));

  actOK = NewFormAction(this, "actOK", "&OK", "", QStyle::SP_CustomBase);
  actcancel = NewFormAction(this, "actcancel", "&Cancel", "", QStyle::SP_CustomBase);
  model_ = new QStandardItemModel(this);
  VST = new TCETreeView(this);
  VST->setObjectName("VST");
  VST->setHeaderHidden(true);
  VST->setSelectionMode(QAbstractItemView::SingleSelection);
  VST->setModel(model_);
  ebButtons1 = NewDialogButtons(this, actOK, actcancel);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 0);
  layout->addWidget(VST, 1);
  layout->addWidget(ebButtons1);

  connect(actOK, &QAction::triggered, this, [this] {
    TCENode* node = SelectedNode();
    if (!node || !node->GetValue()) return;
    FSelected = node->GetValue();
    // FSelected shares the element with the tree node, so the store's copy gets the new coding
    // system as well.
    FSelected->SetNameOfCodingSystem("SNOMED-CT");
    accept();
  });
  connect(actcancel, &QAction::triggered, this, [this] { reject(); });
  connect(VST->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
  PreviewKeysOfControls();
  UpdateActions();
  VST->setFocus();
}

TfrmCEFragment::~TfrmCEFragment() = default;

void TfrmCEFragment::Load(const std::string& text, const std::string& treeId) {
  // The old items go before the store is reloaded, since Load frees the nodes they point to.
  model_->clear();
  FStore.Load(text, treeId);
  // Items made level by level from the store, without recursion.
  std::vector<std::pair<TCENode*, QStandardItem*>> pending{{FStore.GetRoot(), model_->invisibleRootItem()}};
  while (!pending.empty()) {
    auto [node, item] = pending.back();
    pending.pop_back();
    // A node's children are appended together in index order, so the order in which parents leave
    // the stack does not affect the rows.
    for (int32_t i = 0; i < node->GetChildCount(); ++i) {
      QStandardItem* child = NewItem(node->GetChild(i));
      item->appendRow(child);
      pending.emplace_back(node->GetChild(i), child);
    }
  }
  // Clearing the model resets the selection without a selectionChanged signal, so the OK state is
  // refreshed by hand.
  UpdateActions();
}

TCENode* TfrmCEFragment::SelectedNode() const {
  const QModelIndexList selected = VST->selectionModel()->selectedIndexes();
  return selected.isEmpty() ? nullptr : NodeOf(selected.first());
}

void TfrmCEFragment::UpdateActions() {
  actOK->setEnabled(SelectedNode() != nullptr);
  ebButtons1->btnOKButton()->setEnabled(actOK->isEnabled());
}

bool TfrmCEFragment::PreviewKey(QWidget* focused, QKeyEvent* event) {
  // The copy sent below comes through here again, for the buttons.
  if (event->key() != Qt::Key_F6 || focused == ebButtons1) return false;
  // The dialog buttons' own key handling: F6 presses an enabled OK.
  QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
  // The buttons get this copy as the focused widget, which the test above lets through; without
  // that test F6 would be sent again without end.
  QApplication::sendEvent(ebButtons1, &copy);
  return true;
}

bool TfrmCEFragment::SelectValue(const std::string& text, const std::string& treeId, Ref<IHL7CE>& value,
                                 const std::string& caption) {
  // Cleared first, so a cancelled dialog leaves the caller with null and not an earlier value.
  value = nullptr;
  auto form = std::make_unique<TfrmCEFragment>(QApplication::activeWindow());
  form->setWindowTitle(ToQString(caption));
  form->Load(text, treeId);
  if (form->exec() != QDialog::Accepted || !form->Selected()) return false;
  // The reference keeps the element alive after the form and its store are destroyed on return.
  value = form->Selected();
  return true;
}
