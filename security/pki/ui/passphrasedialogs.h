#pragma once
// The two pass-phrase dialogs of the PKI key store and the PGP library:
// "Enter Passphrase" (TPGPPasswordDlg) and "Change Passphrase"
// (TfrmChangePP), each shown modally through one class routine.
//
//   std::string pass;
//   if (TPGPPasswordDlg::AskPassphrase("Night Nurse token", pass)) ...  // trimmed
//
// RegisterSecurityPKIUi() installs AskPassphrase as the PKI prompt
// (security/pki/toolkit/pkiobjects.h), so the core never links Qt.
#include <QDialog>
#include <functional>
#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// Whether Caps Lock is on; by default the X keyboard's indicator state
// (false where there is no X display, as offscreen).
using TCapsLockSource = std::function<bool()>;
void SetCapsLockSource(TCapsLockSource source);
bool CapsLockOn();

class TPGPPasswordDlg : public QDialog {
 public:
  explicit TPGPPasswordDlg(QWidget* parent = nullptr);
  // False when cancelled or when the trimmed text is empty; passPhrase is
  // then empty.
  static bool AskPassphrase(const std::string& keyLabel, std::string& passPhrase);

  QLabel* lbKey;
  QLineEdit* Password;
  QLabel* lblCapsWarning;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QAction* actOK;
  QTimer* Timer1;

  // OK only for a trimmed text that is not empty, at most 250 characters untrimmed.
  void UpdateOK();
  void UpdateCapsWarning();
};

class TfrmChangePP : public QDialog {
 public:
  explicit TfrmChangePP(QWidget* parent = nullptr);
  // The trimmed current and new pass phrases when confirmed.
  static bool AskChangePassphrase(std::string& current, std::string& replacement);

  QLineEdit* edCurrent;
  QLineEdit* edNew;
  QLineEdit* edConfirm;
  QPushButton* OKButton;
  QPushButton* CancelButton;
  QAction* actOK;

  // OK only when all three trimmed texts are filled and the new and
  // confirming texts are as long.
  void UpdateOK();
  // Refuses a confirmation that differs: "The new passphrases are not identical".
  void ExecuteOK();
};
