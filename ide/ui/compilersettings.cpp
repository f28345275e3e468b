/*
 * Shows the model search path as a list of folders, one to a row, and lets the user reorder, add
 * and remove them. SetSearchPath splits the text into rows and GetSearchPath joins them again,
 * both with the same delimiter and quote character. In between, the actions change only the list
 * widget, so the result exists nowhere else until GetSearchPath is called. Each change of the list
 * has to be followed by UpdateActions, because which actions are possible depends on the current
 * row and the number of rows.
 */
#include "ide/common_ui/connectguarded.h"
#include "ide/ui/compilersettings.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/ui/qttext.h"
#include "framework/ui/guard.h"
#include "framework/ui/filedialogs.h"
#include "platform/classes.h"

namespace {
TStringList SearchPathList() {
  TStringList list;
  list.SetDelimiter(';');
  list.SetQuoteChar('"');
  return list;
}

QPushButton* ActionButton(QWidget* parent, QAction* action, const char* name) {
  auto* button = new QPushButton(action->text(), parent);
  button->setObjectName(name);
  button->setEnabled(action->isEnabled());
  QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
  // The text is copied once, but the enabled state must follow the action; without this the button
  // would keep the state it had when it was built.
  ConnectGuarded(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
  return button;
}
}  // namespace

TFCompilerSettings::TFCompilerSettings(QWidget* parent) : QDialog(parent) {
  setObjectName("FCompilerSettings");
  setWindowTitle("Compiler Settings");
  auto* label = new QLabel("Model Search Path list", this);
  list_ = new QListWidget(this);
  list_->setObjectName("lbPathList");
  label->setBuddy(list_);

  up_ = new QAction("Move &up", this);
  up_->setObjectName("actMoveUp");
  down_ = new QAction("Move &down", this);
  down_->setObjectName("actMoveDown");
  add_ = new QAction("&Add Path...", this);
  add_->setObjectName("actAddPath");
  remove_ = new QAction("&Remove Path", this);
  remove_->setObjectName("actRemovePath");

  // At the first row the target is -1, which Exchange turns down, so the edges need no check here.
  ConnectGuarded(up_, &QAction::triggered, this, [this] { Exchange(list_->currentRow(), list_->currentRow() - 1); });
  ConnectGuarded(down_, &QAction::triggered, this, [this] { Exchange(list_->currentRow(), list_->currentRow() + 1); });
  ConnectGuarded(remove_, &QAction::triggered, this, [this] {
    // takeItem passes ownership to the caller, so the item has to be deleted here.
    if (list_->currentRow() >= 0) delete list_->takeItem(list_->currentRow());
    UpdateActions();
  });
  ConnectGuarded(add_, &QAction::triggered, this, [this] {
    RunGuarded([this] {
      TFileDialogRequest request;
      request.Kind = TFileDialogKind::Folder;
      request.Title = "Add Path";
      if (auto folder = RunFileDialog(this, request)) {
        list_->addItem(ToQString(*folder));
        // The current row may stay the same, so its change signal cannot be relied on; yet a row
        // that was the last one can now move down.
        UpdateActions();
      }
    });
  });
  ConnectGuarded(list_, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });

  auto* cancel = new QPushButton("&Cancel", this);
  cancel->setObjectName("btnCancel");
  auto* ok = new QPushButton("&OK", this);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ActionButton(this, up_, "btnMoveUp"));
  buttons->addWidget(ActionButton(this, down_, "btnMoveDown"));
  buttons->addWidget(ActionButton(this, add_, "btnAddPath"));
  buttons->addWidget(ActionButton(this, remove_, "btnRemovePath"));
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  auto* left = new QVBoxLayout;
  left->addWidget(label);
  left->addWidget(list_, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);
  resize(520, 300);
  // Nothing is selected yet, so moving and removing start out disabled.
  UpdateActions();
}

// Replaces the rows. Empty entries are dropped, so "a;;b" gives two rows.
void TFCompilerSettings::SetSearchPath(const std::string& searchPath) {
  TStringList entries = SearchPathList();
  entries.SetDelimitedText(searchPath);
  list_->clear();
  for (int32_t i = 0; i < entries.Count(); ++i)
    if (!entries[i].empty()) list_->addItem(ToQString(entries[i]));
  UpdateActions();
}

std::string TFCompilerSettings::GetSearchPath() const {
  TStringList entries = SearchPathList();
  for (int i = 0; i < list_->count(); ++i) entries.Add(FromQString(list_->item(i)->text()));
  return entries.DelimitedText();
}

// currentRow is -1 without a current item. In a list of three, row 0 can only move down, row 1
// both ways and row 2 only up.
void TFCompilerSettings::UpdateActions() {
  const int row = list_->currentRow();
  const bool selected = row >= 0 && row < list_->count();
  remove_->setEnabled(selected);
  up_->setEnabled(selected && row > 0);
  down_->setEnabled(selected && row < list_->count() - 1);
}

// The target index applies after the item has been taken out. For neighbouring rows this works
// both ways: moving row 0 of A B C to 1 leaves B C, and inserting at 1 gives B A C.
void TFCompilerSettings::Exchange(int from, int to) {
  if (from < 0 || to < 0 || from >= list_->count() || to >= list_->count()) return;
  QListWidgetItem* item = list_->takeItem(from);
  list_->insertItem(to, item);
  // Taking the item out moves the current row elsewhere; setting it to the moved item lets
  // repeated clicks carry the same folder on.
  list_->setCurrentRow(to);
  UpdateActions();
}

TFCompilerSettings& FCompilerSettings() {
  // Lives until the process ends, as the application's other forms do.
  static QPointer<TFCompilerSettings> form;
  // QPointer turns null when the form is deleted, so the next call builds a new one instead of
  // using a dead object.
  if (!form) form = new TFCompilerSettings;
  return *form;
}
