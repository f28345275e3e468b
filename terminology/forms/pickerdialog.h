#pragma once
// TPickerDialog: what the terminology pickers share. The window sees the
// keys of its controls before they do (PreviewKey), its placement is
// restored from the framework's form storage when it first shows and saved
// when it closes, and a search box holds one line.
#include <QDialog>
#include <string>

class QKeyEvent;
class QPlainTextEdit;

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

// A one-line memo without wrapping, about one text line high.
QPlainTextEdit* NewSearchBox(QWidget* parent, const char* name);
// The text up to its first line end.
std::string FirstLine(const std::string& text);
// The box's text, single-byte.
std::string SearchText(const QPlainTextEdit& box);
bool IsEnterKey(const QKeyEvent& event);
