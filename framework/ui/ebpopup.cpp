/*
 * Builds a modal list window and runs it to turn the user's choice into an index.
 * SelectFromTStrings creates the window on the GUI thread, fills it through SetEntries and reads
 * the list's current row after exec; OK and Enter accept, Cancel rejects. Rows are added in the
 * order of the strings, so a row number is also the index in the caller's list.
 */
#include "framework/ui/ebpopup.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>
#include <memory>

#include "framework/ui/ebbutton.h"
#include "framework/ui/guithread.h"
#include "framework/ui/qttext.h"

Tnewpopup::Tnewpopup(QWidget* parent) : QDialog(parent) {
  setObjectName("newpopup");
  setWindowTitle("Select");
  resize(250, 300);
  list_ = new QListWidget(this);
  list_->setObjectName("ListBox1");
  list_->installEventFilter(this);
  buttons_ = new TebButtons(this);
  buttons_->setObjectName("ebButtons1");
  buttons_->setMinimumHeight(41);
  buttons_->SetOKButton(true);
  buttons_->SetCancelButton(true);
  buttons_->SetDefaultButton(true);
  buttons_->OnOKButtonClick = [this](QObject*) { accept(); };
  buttons_->OnCancelButtonClick = [this](QObject*) { reject(); };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(list_);
  layout->addWidget(buttons_);
  list_->setFocus();
}

void Tnewpopup::SetEntries(const TStringList& strings) {
  list_->clear();
  int longest = -1;
  for (int32_t i = 0; i < strings.Count(); ++i) {
    list_->addItem(ToQString(strings[i]));
    // Compares string sizes and measures just the winner in pixels; the first of equal lengths
    // stays.
    if (longest < 0 || strings[i].size() > strings[longest].size()) longest = i;
  }
  if (longest >= 0) {
    const int wanted = std::min(list_->fontMetrics().horizontalAdvance(ToQString(strings[longest])) + 60, kMaxWidth);
    // Grows, never shrinks: text 300 wide gives 360, 450 gives 510 cut to 480, and 150 gives 210,
    // which leaves the initial 250.
    if (wanted > width()) resize(wanted, height());
  }
  // With a row preselected, OK pressed at once answers 0.
  if (list_->count() > 0) list_->setCurrentRow(0);
}

bool Tnewpopup::eventFilter(QObject* watched, QEvent* event) {
  // The list takes Enter for itself otherwise.
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      accept();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

int32_t TebPopup2::SelectFromTStrings(const TStringList& strings, const std::string& caption) {
  if (strings.Empty()) return -1;
  std::optional<int32_t> chosen = RunOnGuiThread([&]() -> int32_t {
    auto popup = std::make_unique<Tnewpopup>();
    popup->SetEntries(strings);
    if (!caption.empty()) popup->setWindowTitle(ToQString(caption));
    if (popup->exec() != QDialog::Accepted) return -1;
    return popup->ListBox1()->currentRow();
  });
  return chosen.value_or(-1);
}
