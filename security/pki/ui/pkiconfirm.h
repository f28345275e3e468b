#pragma once
// The token request "Waiting for Token": asks the user to insert a PKI
// token before a result is signed, or to send it without a signature. It
// closes by itself with OK once a token is counted.
//
//   if (!TfrmPKIConfirm::ConfirmTokenOrSendUnsigned()) ...   // closed: refused
//
// RegisterSecurityPKIUi() installs it as the key manager's token request
// (ConfirmTokenOrSendUnsigned in security/pki/key_manager/pki.h).
#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>

#include "security/pki/key_manager/pki.h"

class QLabel;
class QPushButton;
class QTimer;

class TfrmPKIConfirm : public QDialog {
 public:
  // tokenCount: how many tokens are present; by default the form's own key
  // manager PKI1 counts them.
  explicit TfrmPKIConfirm(QWidget* parent = nullptr, std::function<int32_t()> tokenCount = {});
  ~TfrmPKIConfirm() override;

  // Shown modally over the active window: true for OK (a token came, or
  // the user chose to send without signature).
  static bool ConfirmTokenOrSendUnsigned();
  static bool ConfirmTokenOrSendUnsigned(std::function<int32_t()> tokenCount);

  QLabel* Image1;
  QLabel* Label1;
  QPushButton* lbSend;  // styled as a link
  QTimer* Timer1;
  std::unique_ptr<TPKI> PKI1;

 protected:
  // Alt+S answers as a click on lbSend; Escape is not bound.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Timer1Timer();

  std::function<int32_t()> tokenCount_;
};
