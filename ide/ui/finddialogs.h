#pragma once
// The editor's Find and Replace dialogs: modeless, working on the editor
// the main window points them at (none: they do nothing).
#include <QDialog>
#include <Qsci/qsciscintilla.h>

#include <QPointer>

class QCheckBox;
class QLineEdit;

class TFindDialog : public QDialog {
  Q_OBJECT

 public:
  // With replace, the replace text and the Replace and Replace All buttons.
  TFindDialog(bool replace, QWidget* parent = nullptr);

  void SetEditor(QsciScintilla* editor) { editor_ = editor; }
  QsciScintilla* Editor() const { return editor_; }

  QLineEdit* edFind() const { return find_; }
  QLineEdit* edReplace() const { return replace_; }
  QCheckBox* cbMatchCase() const { return matchCase_; }
  QCheckBox* cbWholeWord() const { return wholeWord_; }

  // From the cursor on, wrapping; selects the match. False when none.
  bool FindNext();
  // Replaces the selected match, then finds the next one.
  bool ReplaceOne();
  // Every match from the start; answers how many.
  int ReplaceAll();

 private:
  QPointer<QsciScintilla> editor_;
  QLineEdit* find_;
  QLineEdit* replace_ = nullptr;
  QCheckBox *matchCase_, *wholeWord_;
};
