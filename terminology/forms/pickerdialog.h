#pragma once
// TPickerDialog: what the terminology pickers share. The window sees the
// keys of its controls before they do (PreviewKey), its placement is
// restored from the framework's form storage when it first shows and saved
// when it closes, and a search box holds one line.
#include <QDialog>
#include <initializer_list>
#include <string>

class QAction;
class QKeyEvent;
class QPlainTextEdit;
class QToolButton;
class TebButtons;

class TPickerDialog : public QDialog {
 public:
  explicit TPickerDialog(QWidget* parent);

  // The window's key handling, before the focused control's; true swallows the key.
  virtual bool PreviewKey(QWidget* focused, QKeyEvent* event) = 0;

 protected:
  // Sends every key of the window's controls through PreviewKey first:
  // called once the controls are made.
  void PreviewKeysOfControls();
  // Also writes the per-user settings store to its file when set.
  bool WriteUserStoreOnClose = false;

  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Runs once, when the window first shows, after its placement is back.
  virtual void FirstShown() {}

 private:
  bool shown_ = false;
};

// The widget's painting held back until the end of the scope (a tree
// emptied and refilled at once).
class TUpdatesPaused {
 public:
  explicit TUpdatesPaused(QWidget* widget);
  ~TUpdatesPaused();
  TUpdatesPaused(const TUpdatesPaused&) = delete;
  TUpdatesPaused& operator=(const TUpdatesPaused&) = delete;

 private:
  QWidget* widget_;
};

// The pickers' window layout: the row's widgets side by side at the top,
// stretched the widest, body below it taking the rest of the height, and
// buttons along the bottom edge.
void LayOutPicker(QWidget* window, std::initializer_list<QWidget*> row, QWidget* stretched, QWidget* body,
                  QWidget* buttons);
// A one-line memo without wrapping, about one text line high.
QPlainTextEdit* NewSearchBox(QWidget* parent, const char* name);
// The text up to its first line end.
std::string FirstLine(const std::string& text);
// The box's text, single-byte.
std::string SearchText(const QPlainTextEdit& box);
bool IsEnterKey(const QKeyEvent& event);
// At least one character, each '0' to '9': a text taken as a concept id.
bool AllDigits(const std::string& text);

// A flat button that runs action.
QToolButton* NewSpeedButton(QWidget* parent, const char* name, QAction* action);
// An action of owner with a caption, a hint (none when empty) and the
// style's standard icon (none for QStyle::SP_CustomBase).
QAction* NewFormAction(QWidget* owner, const char* name, const char* caption, const char* hint, int icon);
// The window's OK and Cancel buttons, running okAction and cancelAction
// (Cancel hidden when cancelAction is null); OK carries okAction's hint.
TebButtons* NewDialogButtons(QWidget* parent, QAction* okAction, QAction* cancelAction);
