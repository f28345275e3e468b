/*
 * Serves as the Find or the Replace dialog, chosen by one constructor flag, and runs its searches
 * on the QsciScintilla editor it was last given. Without the flag replace_ stays null, and that
 * null makes ReplaceOne and ReplaceAll do nothing. The search text and the two options are read at
 * the start of a search, so a change counts from the next button press on.
 */
#include "ide/common_ui/connectguarded.h"
#include "ide/ui/finddialogs.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFindDialog::TFindDialog(bool replace, QWidget* parent) : QDialog(parent) {
  setObjectName(replace ? "ReplaceDialog" : "FindDialog");
  setWindowTitle(replace ? "Replace" : "Find");
  find_ = new QLineEdit(this);
  find_->setObjectName("edFind");
  auto* form = new QFormLayout;
  form->addRow("Fi&nd what:", find_);
  if (replace) {
    replace_ = new QLineEdit(this);
    replace_->setObjectName("edReplace");
    form->addRow("Re&place with:", replace_);
  }
  matchCase_ = new QCheckBox("Match &case", this);
  matchCase_->setObjectName("cbMatchCase");
  wholeWord_ = new QCheckBox("&Whole word only", this);
  wholeWord_->setObjectName("cbWholeWord");
  form->addRow(matchCase_);
  form->addRow(wholeWord_);

  auto* buttons = new QVBoxLayout;
  auto* next = new QPushButton("&Find Next", this);
  next->setObjectName("btnFindNext");
  next->setDefault(true);
  ConnectGuarded(next, &QPushButton::clicked, this, [this] { FindNext(); });
  buttons->addWidget(next);
  if (replace) {
    auto* one = new QPushButton("&Replace", this);
    one->setObjectName("btnReplace");
    ConnectGuarded(one, &QPushButton::clicked, this, [this] { ReplaceOne(); });
    auto* all = new QPushButton("Replace &All", this);
    all->setObjectName("btnReplaceAll");
    ConnectGuarded(all, &QPushButton::clicked, this, [this] { ReplaceAll(); });
    buttons->addWidget(one);
    buttons->addWidget(all);
  }
  auto* close = new QPushButton("Cancel", this);
  close->setObjectName("btnCancel");
  // Hiding keeps the dialog object, so its texts and options are still there when it is shown
  // again.
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
  buttons->addWidget(close);
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(form, 1);
  layout->addLayout(buttons);
}

bool TFindDialog::FindNext() {
  if (!editor_ || find_->text().isEmpty()) return false;
  return editor_->findFirst(find_->text(), false, matchCase_->isChecked(), wholeWord_->isChecked(), true);
}

bool TFindDialog::ReplaceOne() {
  if (!editor_ || !replace_) return false;
  // Only a selection equal to the search text is replaced; otherwise the press just moves on to a
  // match. With case off and "cat" sought, a selected "Cat" is replaced, a selected "dog" is left
  // alone.
  if (editor_->hasSelectedText() &&
      (matchCase_->isChecked() ? editor_->selectedText() == find_->text()
                               : editor_->selectedText().compare(find_->text(), Qt::CaseInsensitive) == 0))
    editor_->replace(replace_->text());
  return FindNext();
}

int TFindDialog::ReplaceAll() {
  if (!editor_ || !replace_ || find_->text().isEmpty()) return 0;
  int count = 0;
  // Groups the replacements, so a single undo takes them all back.
  editor_->beginUndoAction();
  // No wrap: each match is replaced once, also when the replacement holds the text.
  bool found = editor_->findFirst(find_->text(), false, matchCase_->isChecked(), wholeWord_->isChecked(), false,
                                  true, 0, 0);
  while (found) {
    editor_->replace(replace_->text());
    ++count;
    // Goes on behind the text just put in: replacing "a" by "aa" in "aba" gives "aabaa" and a
    // count of 2.
    found = editor_->findNext();
  }
  editor_->endUndoAction();
  return count;
}
