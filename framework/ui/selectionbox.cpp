#include "framework/ui/selectionbox.h"

#include <QAbstractTableModel>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/app/services.h"
#include "framework/core/framework.h"
#include "framework/ui/qttext.h"

namespace {

constexpr int kRowHeight = 16;
constexpr int kPageRows = 11;  // the neighbouring row and ten more
constexpr int kStatusTag = 26;
constexpr int kDropDownHeight = 200;
// The system's gradient-active-caption colour, for the selection when the
// list has no focus.
const QColor kUnfocusedSelection(185, 209, 234);

bool IsFilterChar(QChar c) {
  const char16_t u = c.unicode();
  return u == ' ' || u == '-' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

}  // namespace

// Rows are asked for only when the view paints them.
class TebSelectionBox::TModel : public QAbstractTableModel {
 public:
  explicit TModel(TebSelectionBox& box) : QAbstractTableModel(&box), box_(box) {}

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : box_.count_; }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(std::max<size_t>(1, captions_.size()));
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    std::string text;
    box_.GetDisplayText(index.row(), index.column(), text);
    return ToQString(text);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section < 0 || static_cast<size_t>(section) >= captions_.size()) return QString();
    return ToQString(captions_[static_cast<size_t>(section)]);
  }
  void Reset(const std::function<void()>& change) {
    beginResetModel();
    change();
    endResetModel();
  }

  std::vector<std::string> captions_;

 private:
  TebSelectionBox& box_;
};

class TebSelectionBox::TView : public QTableView {
 public:
  TView(TebSelectionBox& box) : QTableView(&box), box_(box) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (box_.ListKey(event->key(), event->text())) {
      event->accept();
      return;
    }
    QTableView::keyPressEvent(event);
  }

 private:
  TebSelectionBox& box_;
};

TebSelectionBox::TebSelectionBox(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  resize(width(), 120);
  model_ = new TModel(*this);
  view_ = new TView(*this);
  view_->setObjectName("VST");
  view_->setModel(model_);
  view_->setFrameShape(QFrame::NoFrame);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  view_->setShowGrid(false);
  view_->setWordWrap(false);
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->verticalHeader()->setMinimumSectionSize(kRowHeight);
  view_->verticalHeader()->setDefaultSectionSize(kRowHeight);
  QHeaderView* header = view_->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setSectionsMovable(true);
  header->setStretchLastSection(true);
  header->setHighlightSections(false);
  QFont headerFont("MS Sans Serif");
  headerFont.setPixelSize(11);
  header->setFont(headerFont);
  header->hide();  // until the owner names the columns
  view_->viewport()->setCursor(Qt::PointingHandCursor);
  QPalette palette = view_->palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight, kUnfocusedSelection);
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
  view_->setPalette(palette);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(view_);
  connect(view_, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { ListDoubleClicked(index.row()); });
}

// The view and the model call back into the box: free them while it is whole,
// not later among QObject's children.
TebSelectionBox::~TebSelectionBox() {
  delete view_;
  delete model_;
}

void TebSelectionBox::SetColumns(const std::vector<std::string>& captions) {
  model_->Reset([&] { model_->captions_ = captions; });
  view_->horizontalHeader()->setVisible(!captions.empty());
}

void TebSelectionBox::SetFilter(const std::string& text) {
  if (text == filter_) return;
  filter_ = text;
  FilterChanged();
  SelectFirstRow();
}

void TebSelectionBox::SetItemCount(int count) {
  model_->Reset([&] { count_ = std::max(0, count); });
  if (count_ > 0) SelectFirstRow();
}

std::string TebSelectionBox::GetSelectedText() {
  std::string text;
  const int row = SelectedRow();
  if (row >= 0) GetDisplayText(row, 0, text);
  return text;
}

int TebSelectionBox::SelectedRow() const {
  const QModelIndexList rows = view_->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void TebSelectionBox::SelectRow(int row) {
  if (row < 0 || row >= count_) return;
  const QModelIndex index = model_->index(row, 0);
  view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view_->scrollTo(index);
}

void TebSelectionBox::SelectFirstRow() {
  if (count_ > 0 && SelectedRow() != 0) SelectRow(0);
}

void TebSelectionBox::RegisterEdit(TebSelectionEdit* edit) {
  if (edit && std::find(edits_.begin(), edits_.end(), edit) == edits_.end()) edits_.push_back(edit);
}

void TebSelectionBox::UnregisterEdit(TebSelectionEdit* edit) { std::erase(edits_, edit); }

void TebSelectionBox::FilterChanged() {
  // An edit may leave (or be destroyed) while another is told.
  const std::vector<QPointer<TebSelectionEdit>> edits(edits_.begin(), edits_.end());
  for (const QPointer<TebSelectionEdit>& edit : edits)
    if (edit && std::find(edits_.begin(), edits_.end(), edit.data()) != edits_.end()) edit->SetFilterText(filter_);
  if (OnFilterChanged) OnFilterChanged(this);
}

void TebSelectionBox::GetDisplayText(int index, int column, std::string& text) {
  if (OnNeedDisplayText) OnNeedDisplayText(this, index, column, text);
}

void TebSelectionBox::ItemSelected() {
  if (OnItemSelected) OnItemSelected(this);
  if (clearFilterOnSelect_) SetFilter("");
}

bool TebSelectionBox::ListKey(int key, const QString& text) {
  switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Delete:
      filter_.clear();
      FilterChanged();
      return true;
    case Qt::Key_Backspace:
      if (!filter_.empty()) filter_.pop_back();
      FilterChanged();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      selectedIndex_ = SelectedRow();
      if (selectedIndex_ >= 0) ItemSelected();
      return true;
    default:
      break;
  }
  if (text.size() == 1 && IsFilterChar(text[0])) {
    filter_ += static_cast<char>(text[0].unicode());
    FilterChanged();
    return true;
  }
  return false;
}

void TebSelectionBox::ListDoubleClicked(int row) {
  if (row < 0 || row != SelectedRow()) return;
  selectedIndex_ = row;
  ItemSelected();
}

// ---- TebSelectionEdit ---------------------------------------------------

TebSelectionEdit::TebSelectionEdit(QWidget* parent) : QLineEdit(parent) {
  resize(width(), 21);
  setFrame(true);
  connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
}

TebSelectionEdit::~TebSelectionEdit() {
  if (box_) box_->UnregisterEdit(this);
}

void TebSelectionEdit::SetSelectionBox(TebSelectionBox* box) {
  if (box_ == box) return;
  if (box_) box_->UnregisterEdit(this);
  box_ = box;
  if (!box_) return;
  box_->RegisterEdit(this);
  SetFilterText(box_->GetFilter());
}

void TebSelectionEdit::GetItemText(int, std::string& text) { text.clear(); }

void TebSelectionEdit::SetFilterText(const std::string& text) { SetProgramText(text); }

void TebSelectionEdit::SetProgramText(const std::string& text) {
  const bool was = settingText_;
  settingText_ = true;
  setText(ToQString(text));
  settingText_ = was;
}

void TebSelectionEdit::ShowStatus(const std::string& text) {
  GetFramework()->GetStatusManager()->SetTextEx(text, kStatusTag);
}

void TebSelectionEdit::Change() {
  if (settingText_ || !box_) return;
  ShowStatus("");
  box_->SetFilter(FromQString(text()));
}

void TebSelectionEdit::MoveSelection(int delta) {
  const int count = box_->GetItemCount();
  if (count == 0) return;
  const int from = box_->SelectedRow();
  int to = 0;
  if (from >= 0)
    to = std::clamp(from + delta, 0, count - 1);
  else if (delta > 0)
    to = std::min(delta - 1, count - 1);  // from before the first row
  else
    return;
  if (to != from) box_->SelectRow(to);
}

void TebSelectionEdit::keyPressEvent(QKeyEvent* event) {
  bool taken = false;
  if (box_) {
    taken = true;
    switch (event->key()) {
      case Qt::Key_Down: MoveSelection(1); break;
      case Qt::Key_Up: MoveSelection(-1); break;
      case Qt::Key_PageDown: MoveSelection(kPageRows); break;
      case Qt::Key_PageUp: MoveSelection(-kPageRows); break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (const int row = box_->SelectedRow(); row >= 0) {
          box_->SetSelectedIndex(row);
          box_->ItemSelected();
        }
        break;
      default: taken = false;
    }
  }
  if (taken)
    event->accept();
  else
    QLineEdit::keyPressEvent(event);
  if (!box_) return;
  std::string status;
  if (const int row = box_->SelectedRow(); row >= 0) GetItemText(row, status);
  ShowStatus(status);
}

// ---- TebSelectionComboBase ----------------------------------------------

TebSelectionComboBase::TebSelectionComboBase(QWidget* parent) : TebSelectionEdit(parent) {
  box_ = new TebSelectionBox(this);
  box_->setObjectName("SelectionBox");
  box_->SetClearFilterOnSelect(false);
  box_->hide();
  SetSelectionBox(box_);
}

TebSelectionComboBase::~TebSelectionComboBase() = default;

void TebSelectionComboBase::SetDisplayText(const std::string& text) {
  SetProgramText(text);
  chosenValue_ = text;
  valueChosen_ = true;
  HideDropDown();
}

void TebSelectionComboBase::ClearDisplayText() { SetProgramText(""); }

void TebSelectionComboBase::SetItemCount(int count) {
  box_->SetItemCount(count);
  if (count <= 0) HideDropDown();
}

void TebSelectionComboBase::SetWidthText(const std::string& text) {
  if (text == widthText_) return;
  widthText_ = text;
  if (dropDown_) dropDown_->resize(DropDownWidth(), dropDown_->height());
}

int TebSelectionComboBase::DropDownWidth() const {
  return std::max(fontMetrics().horizontalAdvance(ToQString(widthText_)), width());
}

void TebSelectionComboBase::Change() {
  // What the user types is no longer the chosen value.
  if (!SettingText()) valueChosen_ = false;
  // The owner recounts the rows first, so the drop-down shows the new count.
  TebSelectionEdit::Change();
  if (text().isEmpty())
    HideDropDown();
  else if (isVisible())
    ShowDropDown();
}

void TebSelectionComboBase::ShowDropDown() {
  if (dropped_ || selecting_ || SettingText()) return;
  if (!dropDown_) {
    // Never activated, so typing stays in the edit while the list shows.
    dropDown_ = new QWidget(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                      Qt::WindowDoesNotAcceptFocus);
    dropDown_->setObjectName("DropDown");
    dropDown_->setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(dropDown_);
    layout->setContentsMargins(0, 0, 0, 0);
    box_->setParent(dropDown_);
    box_->VST()->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(box_);
    box_->show();
  }
  dropDown_->setGeometry(QRect(mapToGlobal(QPoint(0, height())), QSize(DropDownWidth(), kDropDownHeight)));
  dropDown_->setVisible(box_->GetItemCount() > 0);
  dropped_ = dropDown_->isVisible();
  setFocus();
}

void TebSelectionComboBase::HideDropDown() {
  if (dropDown_ && dropDown_->isVisible()) dropDown_->hide();
  dropped_ = false;
}

void TebSelectionComboBase::DoExit() {
  HideDropDown();
  if (!valueChosen_) ClearDisplayText();
}

void TebSelectionComboBase::focusOutEvent(QFocusEvent* event) {
  // Neither the edit's context menu nor a window manager that activates
  // the drop-down means the user left the edit.
  const bool toDropDown =
      event->reason() == Qt::ActiveWindowFocusReason && dropDown_ && dropDown_->isVisible();
  if (event->reason() != Qt::PopupFocusReason && !toDropDown) DoExit();
  TebSelectionEdit::focusOutEvent(event);
}

void TebSelectionComboBase::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    HideDropDown();
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Down) ShowDropDown();
  TebSelectionEdit::keyPressEvent(event);
}
