#pragma once
// The error handler: collects validation messages with a severity and asks
// the user whether to proceed, in the "Validation Error" dialog.
//
//   TebErrorHandler errors(nullptr, form);
//   errors.AddError("No date of birth", 1);  // a warning
//   if (!errors.ConfirmProceed()) return;    // Proceed or Cancel
#include <QDialog>
#include <QFont>
#include <QImage>
#include <QStyledItemDelegate>
#include <string>

#include "framework/app/errorlist.h"
#include "platform/classes.h"

class QListWidget;
class QPushButton;

// The dialog's results.
enum : int {
  kResultOK = 1,
  kResultCancel = 2,
  kResultProceed = 20,
};

class TFrmErrorDlg : public QDialog {
 public:
  explicit TFrmErrorDlg(QWidget* parent = nullptr);

  // Proceed and Cancel instead of OK.
  void SetWarningsOnly(bool on);
  bool WarningsOnly() const { return warningsOnly_; }
  void AddError(const std::string& message, uint8_t severity);

  QListWidget* LstErrors() const { return list_; }
  QPushButton* BtnProceed() const { return proceed_; }
  QPushButton* BtnCancel() const { return cancel_; }
  QPushButton* BtnOK() const { return ok_; }

  // The severity's icon (1 warning, 3 critical, 4 system, any other error),
  // its background transparent.
  const QImage& Icon(uint8_t severity) const;
  // A row's height for text over a list width.
  int RowHeight(const QString& text, int listWidth) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QListWidget* list_;
  QPushButton* proceed_;
  QPushButton* cancel_;
  QPushButton* ok_;
  QImage error_, warning_, critical_, system_;
  bool warningsOnly_ = false;
};

class TebErrorHandler : public TComponent {
 public:
  // The font is the form's when one is given, else "Tahoma" 8.
  explicit TebErrorHandler(TComponent* owner, QWidget* form = nullptr);

  bool Active() const { return active_; }
  void SetActive(bool on) { active_ = on; }
  bool ButtonGlyphs() const { return buttonGlyphs_; }
  void SetButtonGlyphs(bool on) { buttonGlyphs_ = on; }
  std::string Caption;
  QFont Font;
  std::string OKCaption = "OK", CancelCaption = "Cancel", ProceedCaption = "Proceed";

  // Kept only while Active.
  void AddError(const std::string& message, uint8_t severity);
  void Clear();
  int32_t Count() const { return errors_.Count(); }
  const TebError& Items(int32_t index) const { return errors_.Items(index); }
  int LastResult() const { return lastResult_; }

  // 2: warnings (severity 1) and errors (2 to 5); 1: no error; 0: errors only.
  int ErrorState() const;
  // Without errors "No errors to display." in an information box and 2;
  // else the dialog, modal, and its result.
  int ShowErrors();
  // True without errors or while inactive; else the dialog, and true only
  // when the user chose Proceed.
  bool ConfirmProceed();

  // The dialog ShowErrors shows, filled and not yet shown.
  TFrmErrorDlg* NewDialog() const;

 private:
  bool active_ = true;
  bool buttonGlyphs_ = false;
  TebErrorList errors_;
  int lastResult_ = kResultProceed;
};

// The same class under its second streaming name.
class TebErrorHandlerAlias : public TebErrorHandler {
 public:
  using TebErrorHandler::TebErrorHandler;
};
