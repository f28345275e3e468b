/*
 * Gives the picker dialogs their common behaviour and building blocks. Once a derived window has
 * made its controls it calls PreviewKeysOfControls, and from then on eventFilter offers key
 * presses to the window's PreviewKey before the control gets them. The first showEvent restores
 * the placement and queues FirstShown; done saves the placement before the window closes. The free
 * functions build search boxes, actions, buttons and the layout, and test or trim typed text.
 */
#include "terminology/forms/pickerdialog.h"

#include <QAction>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "framework/core/framework.h"
#include "framework/settings/storeintf.h"
#include "framework/ui/ebbutton.h"
#include "framework/ui/qttext.h"
#include "framework/ui/widgetformview.h"

namespace {

Ref<IebFormStorage> FormStorage() {
  Ref<IFramework> framework = GetFramework();
  return framework ? framework->GetFormStorage() : nullptr;
}

}  // namespace

TPickerDialog::TPickerDialog(QWidget* parent) : QDialog(parent) {}

void TPickerDialog::PreviewKeysOfControls() {
  // findChildren walks the whole tree below the window, so controls nested in panels are covered
  // too, but a control made after this call is not.
  for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(this);
  // Enter belongs to the window's own key handling, never to a focused button.
  for (QPushButton* button : findChildren<QPushButton*>()) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
}

bool TPickerDialog::eventFilter(QObject* watched, QEvent* event) {
  // A key that its control ignores goes on to the parent widget, which may be filtered as well, so
  // PreviewKey can meet one key press twice with a different focused widget.
  if (event->type() == QEvent::KeyPress && watched->isWidgetType())
    if (PreviewKey(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event))) return true;
  return QDialog::eventFilter(watched, event);
}

void TPickerDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  // Set before the restore, so hiding and showing the window again keeps the place the user gave
  // it.
  shown_ = true;
  TWidgetFormView view(*this);
  if (const Ref<IebFormStorage> storage = FormStorage()) storage->RestoreForm(view);
  // After the events the showing left behind, as the window is on screen.
  QTimer::singleShot(0, this, [this] { FirstShown(); });
}

// QDialog sends accept, reject and the title bar's close through here, so the placement is saved
// for OK and Cancel alike.
void TPickerDialog::done(int result) {
  // A placement that cannot be stored is no reason to keep the window open.
  try {
    TWidgetFormView view(*this);
    if (const Ref<IebFormStorage> storage = FormStorage()) storage->SaveForm(view);
    if (WriteUserStoreOnClose)
      if (Ref<IFramework> framework = GetFramework())
        if (Ref<IebStorage> user = framework->GetUserStorage()) user->UpdateFile();
  } catch (const std::exception&) {
  }
  QDialog::done(result);
}

QPlainTextEdit* NewSearchBox(QWidget* parent, const char* name) {
  auto* box = new QPlainTextEdit(parent);
  box->setObjectName(name);
  box->setLineWrapMode(QPlainTextEdit::NoWrap);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setTabChangesFocus(true);
  box->setFixedHeight(box->fontMetrics().height() + 12);
  return box;
}

// Without a line end find_first_of gives npos and substr takes the whole text; "ab\r\ncd" gives
// "ab".
std::string FirstLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

std::string SearchText(const QPlainTextEdit& box) { return FromQString(box.toPlainText()); }

bool IsEnterKey(const QKeyEvent& event) { return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter; }

bool AllDigits(const std::string& text) {
  // all_of is true for an empty range, hence the separate test for empty text.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

QToolButton* NewSpeedButton(QWidget* parent, const char* name, QAction* action) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setAutoRaise(true);
  button->setDefaultAction(action);
  return button;
}

QAction* NewFormAction(QWidget* owner, const char* name, const char* caption, const char* hint, int icon) {
  auto* action = new QAction(caption, owner);
  action->setObjectName(name);
  // hint must not be null, as its first character is read. When it is empty, Qt derives the
  // tooltip from the caption.
  if (*hint) action->setToolTip(hint);
  if (icon != QStyle::SP_CustomBase)
    action->setIcon(owner->style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
  owner->addAction(action);
  return action;
}

void LayOutPicker(QWidget* window, std::initializer_list<QWidget*> row, QWidget* stretched, QWidget* body,
                  QWidget* buttons) {
  auto* top = new QHBoxLayout;
  top->setContentsMargins(8, 8, 8, 0);
  for (QWidget* widget : row) top->addWidget(widget, widget == stretched ? 1 : 0);
  auto* middle = new QVBoxLayout;
  middle->setContentsMargins(8, 4, 8, 0);
  middle->addWidget(body, 1);
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(top);
  layout->addLayout(middle, 1);
  layout->addWidget(buttons);
}

TebButtons* NewDialogButtons(QWidget* parent, QAction* okAction, QAction* cancelAction) {
  auto* buttons = new TebButtons(parent);
  buttons->setObjectName("ebButtons1");
  buttons->setMinimumHeight(41);
  buttons->SetOKButton(true);
  buttons->SetCancelButton(cancelAction != nullptr);
  buttons->btnOKButton()->setToolTip(okAction->toolTip());
  // The callbacks hold bare action pointers, so the actions must live as long as the buttons do.
  buttons->OnOKButtonClick = [okAction](QObject*) { okAction->trigger(); };
  if (cancelAction) buttons->OnCancelButtonClick = [cancelAction](QObject*) { cancelAction->trigger(); };
  return buttons;
}

TUpdatesPaused::TUpdatesPaused(QWidget* widget) : widget_(widget) { widget_->setUpdatesEnabled(false); }

// Runs when an exception leaves the scope too. It turns painting on whatever the state was before,
// so two of these on one widget do not nest.
TUpdatesPaused::~TUpdatesPaused() { widget_->setUpdatesEnabled(true); }
