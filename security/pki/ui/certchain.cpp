#include "security/pki/ui/certchain.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "framework/ui/qttext.h"
#include "security/pki/ui/pkiimages.h"

TfrmCertificateVerifyChain::TfrmCertificateVerifyChain(Ref<IPKICertificateVerification> verification, QWidget* parent)
    : QDialog(parent), verification_(std::move(verification)) {
  setObjectName("frmCertificateVerifyChain");
  setWindowTitle("Certificate Verification Chain");
  vtvCertChain = new QTreeWidget(this);
  vtvCertChain->setObjectName("vtvCertChain");
  vtvCertChain->setColumnCount(2);
  vtvCertChain->setHeaderHidden(true);
  vtvCertChain->setColumnWidth(0, 260);
  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(vtvCertChain, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  layout->addLayout(buttons);
  resize(620, 420);
  Fill();
}

void TfrmCertificateVerifyChain::Fill() {
  vtvCertChain->clear();
  if (!verification_) return;
  auto* root = new QTreeWidgetItem(vtvCertChain);
  Ref<IPKICertificate> certificate = verification_->GetCertificate();
  root->setText(0, ToQString(certificate ? certificate->CommonName() : std::string()));
  root->setIcon(0, CertChainImage(verification_->AllPassed() ? 2 : 3));
  for (int32_t i = 0; i < verification_->Count(); ++i) {
    const bool passed = verification_->GetPassed(i);
    auto* check = new QTreeWidgetItem(root);
    check->setText(0, ToQString(verification_->GetName(i)));
    check->setIcon(0, CertChainImage(passed ? 0 : 1));
    const std::pair<const char*, std::string> rows[] = {
        {"Check Description", verification_->GetDescription(i)},
        {"Check Code", std::to_string(verification_->GetCode(i))},
        {"Message", verification_->GetMessage(i)},
        {"Certificate/CRL", verification_->GetValue(i)},
    };
    for (const auto& [name, value] : rows) {
      auto* detail = new QTreeWidgetItem(check);
      detail->setText(0, name);
      detail->setText(1, ToQString(value));
    }
    check->setExpanded(!passed);
  }
  root->setExpanded(true);
}

void TfrmCertificateVerifyChain::ShowVerificationChain(const Ref<IPKICertificateVerification>& verification) {
  auto form = std::make_unique<TfrmCertificateVerifyChain>(verification);
  form->exec();
}
