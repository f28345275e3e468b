#include "terminology/forms/pickerdialog.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "framework/core/framework.h"
#include "framework/settings/storeintf.h"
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
  for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(this);
  // Enter belongs to the window's own key handling, never to a focused button.
  for (QPushButton* button : findChildren<QPushButton*>()) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
}

bool TPickerDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWidgetType())
    if (PreviewKey(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event))) return true;
  return QDialog::eventFilter(watched, event);
}

void TPickerDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  TWidgetFormView view(*this);
  if (const Ref<IebFormStorage> storage = FormStorage()) storage->RestoreForm(view);
  // After the events the showing left behind, as the window is on screen.
  QTimer::singleShot(0, this, [this] { FirstShown(); });
}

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

std::string FirstLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

std::string SearchText(const QPlainTextEdit& box) { return FromQString(box.toPlainText()); }

bool IsEnterKey(const QKeyEvent& event) { return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter; }
