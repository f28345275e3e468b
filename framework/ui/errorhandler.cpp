/*
 * Collects messages with severities and shows them in a modal dialog whose buttons depend on how
 * grave they are. TebErrorHandler keeps the list; ShowErrors has NewDialog copy it into a fresh
 * TFrmErrorDlg, runs that and stores the result, and ConfirmProceed reduces the result to yes or
 * no. In the dialog, text and severity travel in each list item, and the row delegate asks the
 * dialog for the icon and the height when it draws or measures.
 */
#include "framework/ui/errorhandler.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "framework/ui/qttext.h"
#include "framework/ui/resource.h"
#include "platform/dialogs.h"
#include "platform/process.h"

namespace {
constexpr int kSeverityRole = Qt::UserRole + 1;
constexpr int kTextFlags = Qt::TextWordWrap | Qt::TextExpandTabs;
// Shared by paint and RowHeight: the height is measured for the width the text is drawn in, so a
// change to one alone would clip or pad rows.
constexpr int kTextLeft = 24;

// Each row: the severity's icon, then the message wrapped beside it.
class TErrorRowDelegate : public QStyledItemDelegate {
 public:
  TErrorRowDelegate(const TFrmErrorDlg* dialog, QObject* parent) : QStyledItemDelegate(parent), dialog_(dialog) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The view paints its rows with the same painter, so the pen and font changes are undone by
    // restore.
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    const auto severity = static_cast<uint8_t>(index.data(kSeverityRole).toInt());
    painter->drawImage(option.rect.left() + 4, option.rect.top() + 2, dialog_->Icon(severity));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    const QRect text(option.rect.left() + kTextLeft, option.rect.top() + 2, option.rect.width() - kTextLeft,
                     option.rect.height() - 2);
    painter->drawText(text, kTextFlags, index.data(Qt::DisplayRole).toString());
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The cast needs the delegate to be installed on a QListWidget, as the dialog does; 200 serves
    // when no widget is given.
    const int width = option.widget ? static_cast<const QListWidget*>(option.widget)->viewport()->width() : 200;
    return QSize(width, dialog_->RowHeight(index.data(Qt::DisplayRole).toString(), width));
  }

 private:
  const TFrmErrorDlg* dialog_;
};
}  // namespace

TFrmErrorDlg::TFrmErrorDlg(QWidget* parent)
    : QDialog(parent),
      error_(TransparentImage(NamedBitmap("EH_ERROR"))),
      warning_(TransparentImage(NamedBitmap("EH_WARNING"))),
      critical_(TransparentImage(NamedBitmap("EH_CRITICAL"))),
      system_(TransparentImage(NamedBitmap("EH_SYSTEM"))) {
  setObjectName("FrmErrorDlg");
  setWindowTitle("Validation Error");
  resize(420, 260);
  list_ = new QListWidget(this);
  list_->setObjectName("LstErrors");
  list_->setItemDelegate(new TErrorRowDelegate(this, list_));
  list_->setResizeMode(QListView::Adjust);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  proceed_ = new QPushButton("Proceed", this);
  proceed_->setObjectName("BtnProceed");
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("BtnCancel");
  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("BtnOK");
  connect(proceed_, &QPushButton::clicked, this, [this] { done(kResultProceed); });
  connect(cancel_, &QPushButton::clicked, this, [this] { done(kResultCancel); });
  connect(ok_, &QPushButton::clicked, this, [this] { done(kResultOK); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(proceed_);
  buttons->addWidget(cancel_);
  buttons->addWidget(ok_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(buttons);
  // Needs the three buttons to exist; a new dialog starts with OK alone.
  SetWarningsOnly(false);
}

void TFrmErrorDlg::SetWarningsOnly(bool on) {
  warningsOnly_ = on;
  proceed_->setVisible(on);
  cancel_->setVisible(on);
  ok_->setVisible(!on);
  proceed_->setDefault(on);
  ok_->setDefault(!on);
}

void TFrmErrorDlg::AddError(const std::string& message, uint8_t severity) {
  // Given list_ as parent, the item appends itself and the list owns it.
  auto* item = new QListWidgetItem(ToQString(message), list_);
  item->setData(kSeverityRole, severity);
}

const QImage& TFrmErrorDlg::Icon(uint8_t severity) const {
  switch (severity) {
    case 1:
      return warning_;
    case 3:
      return critical_;
    case 4:
      return system_;
    // Takes 2 and 5, and also 0 or values above 5.
    default:
      return error_;
  }
}

// Lets the text wrap in the list width less the icon column, e.g. 400 - 24 = 376, in a rectangle
// tall enough not to limit it; max keeps the width positive for a very narrow list.
int TFrmErrorDlg::RowHeight(const QString& text, int listWidth) const {
  const QRect bounds =
      list_->fontMetrics().boundingRect(QRect(0, 0, std::max(listWidth - kTextLeft, 1), 100000), kTextFlags, text);
  // Rows are at least 26 high: a text height of 14 gives 26, 20 gives 26 and 48 gives 54.
  return bounds.height() < 20 ? 26 : bounds.height() + 6;
}

void TFrmErrorDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && !(event->modifiers() & Qt::ShiftModifier)) {
    // With warnings only, Escape is the Cancel it offers.
    done(warningsOnly_ ? kResultCancel : kResultOK);
    return;
  }
  if (event->key() == Qt::Key_F6) {
    // Only a Proceed the user is offered: with errors it is hidden.
    if (!proceed_->isHidden() && proceed_->isEnabled()) proceed_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFrmErrorDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  list_->setFocus();
}

void TFrmErrorDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Rows wrap to the new width.
  list_->doItemsLayout();
}

// ---- TebErrorHandler ----------------------------------------------------

TebErrorHandler::TebErrorHandler(TComponent* owner, QWidget* form) : TComponent(owner) {
  if (form) {
    Font = form->font();
  } else {
    Font = QFont("Tahoma");
    Font.setPointSize(8);
  }
}

void TebErrorHandler::AddError(const std::string& message, uint8_t severity) {
  if (active_) errors_.Add(message, severity);
}

void TebErrorHandler::Clear() {
  errors_.Clear();
  lastResult_ = kResultProceed;
}

// Severities 1, 1, 3 give 2; 1, 1 give 1; 3 alone gives 0. Severity 0 or above 5 counts as
// neither, so a list of just these, like an empty one, gives 1.
int TebErrorHandler::ErrorState() const {
  int warnings = 0, errors = 0;
  for (int32_t i = 0; i < errors_.Count(); ++i) {
    const uint8_t s = errors_.Items(i).Severity();
    if (s == 1) ++warnings;
    if (s >= 2 && s <= 5) ++errors;
  }
  if (errors == 0) return 1;
  return warnings > 0 ? 2 : 0;
}

// The dialog has no parent, so the caller must delete it. It holds copies of the messages: later
// AddError or Clear calls on the handler don't reach it.
TFrmErrorDlg* TebErrorHandler::NewDialog() const {
  auto* dialog = new TFrmErrorDlg;
  if (!Caption.empty()) dialog->setWindowTitle(ToQString(Caption));
  dialog->SetWarningsOnly(ErrorState() == 1);
  // Reaches the list too, whose font metrics RowHeight measures with.
  dialog->setFont(Font);
  if (buttonGlyphs_) {
    const QIcon ok(QPixmap::fromImage(TransparentImage(NamedBitmap("EHB_OK"))));
    dialog->BtnOK()->setIcon(ok);
    dialog->BtnProceed()->setIcon(ok);
    dialog->BtnCancel()->setIcon(QIcon(QPixmap::fromImage(TransparentImage(NamedBitmap("EHB_CANCEL")))));
  }
  dialog->BtnOK()->setText(ToQString(OKCaption));
  dialog->BtnCancel()->setText(ToQString(CancelCaption));
  dialog->BtnProceed()->setText(ToQString(ProceedCaption));
  for (int32_t i = 0; i < errors_.Count(); ++i) dialog->AddError(errors_.Items(i).Message(), errors_.Items(i).Severity());
  return dialog;
}

int TebErrorHandler::ShowErrors() {
  // lastResult_ stays as it was here, since no dialog ran.
  if (errors_.Count() == 0) {
    MessageBox("No errors to display.", ApplicationTitle(), MB_OK | MB_ICONINFORMATION);
    return kResultCancel;
  }
  std::unique_ptr<TFrmErrorDlg> dialog(NewDialog());
  lastResult_ = dialog->exec();
  return lastResult_;
}

bool TebErrorHandler::ConfirmProceed() {
  if (!active_ || errors_.Count() == 0) return true;
  // Once a severity from 2 to 5 is listed the dialog offers OK alone, so the answer is false.
  // Closing the window gives QDialog's 0, which also counts as no.
  return ShowErrors() == kResultProceed;
}
