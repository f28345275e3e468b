#pragma once
// "Certificate Verification Chain": one certificate verification as a tree,
// the certificate at the root, one node per check (opened when it failed)
// and four detail rows under each.
//
//   TfrmCertificateVerifyChain::ShowVerificationChain(pki.VerifyCertificate(certificate));
#include <QDialog>

#include "security/pki/toolkit/pkiverification.h"

class QPushButton;
class QTreeWidget;

class TfrmCertificateVerifyChain : public QDialog {
 public:
  TfrmCertificateVerifyChain(Ref<IPKICertificateVerification> verification, QWidget* parent = nullptr);

  // Shows the form modally over the result, then frees it.
  static void ShowVerificationChain(const Ref<IPKICertificateVerification>& verification);

  QTreeWidget* vtvCertChain;
  QPushButton* btnOK;

 private:
  void Fill();

  Ref<IPKICertificateVerification> verification_;
};
