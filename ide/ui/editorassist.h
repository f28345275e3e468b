#pragma once
// The active editor's assistance: capitalised keywords as words end, the
// completion list after "." and "->" or on Ctrl+Space, and token hints on
// a mouse rest. TLumora.BindEditorTools points it at the active editor.
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <string>
#include <vector>

#include "ide/completion.h"

class QsciScintilla;
class TLumora;

// The user-list id of the completion list.
inline constexpr int kCompletionListId = 1;

class TEditorAssistant : public QObject {
  Q_OBJECT

 public:
  explicit TEditorAssistant(TLumora& window);

  // Follows editor (nullptr: none) from now on, leaving the previous one.
  void SetEditor(QsciScintilla* editor);
  QsciScintilla* Editor() const;

  // Shows the list at the editor's caret; a pick inserts its insert text
  // in place of the word begun before the caret.
  void ShowList(const TCompletionList& list);
  // The list shown last (what a pick maps back through) and the hint shown last.
  const TCompletionList& ShownList() const { return shown_; }
  const std::string& ShownHint() const { return hint_; }
  // The pick of the display text, as the list reports it.
  void Pick(const std::string& display);
  // A mouse rest over the position: the token's hint as a call tip.
  void ShowHint(long position);

 private:
  void CharAdded(int ch);
  // Replaces the word that ends at end by its capitalised form.
  void Capitalise(long end);

  TLumora& window_;
  QPointer<QsciScintilla> editor_;
  std::vector<QMetaObject::Connection> connections_;
  TCompletionList shown_;
  std::string hint_;
};

// A byte that is in none of the texts (for the list's separators), other
// than avoid; 0 when every candidate is taken.
char UnusedListByte(const std::vector<std::string>& texts, char avoid);
