#include "security/pki/ui/pkiconfirm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "security/pki/ui/pkiimages.h"

TfrmPKIConfirm::TfrmPKIConfirm(QWidget* parent, std::function<int32_t()> tokenCount)
    : QDialog(parent, Qt::Tool), tokenCount_(std::move(tokenCount)) {
  setObjectName("frmPKIConfirm");
  setWindowTitle("Waiting for Token");
  if (!tokenCount_) {
    PKI1 = std::make_unique<TPKI>();
    tokenCount_ = [this] { return PKI1->TokenCount(); };
  }
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setPixmap(PKIImage(3).pixmap(32, 32));  // the token
  Label1 = new QLabel("Please Insert PKI Token now", this);
  Label1->setObjectName("Label1");
  lbSend = new QPushButton("&Send without signature", this);
  lbSend->setObjectName("lbSend");
  lbSend->setFlat(true);
  lbSend->setAutoDefault(false);
  lbSend->setCursor(Qt::PointingHandCursor);
  lbSend->setStyleSheet("QPushButton { color: blue; text-decoration: underline; border: none; text-align: left; }");
  connect(lbSend, &QPushButton::clicked, this, &QDialog::accept);

  auto* top = new QHBoxLayout;
  top->addWidget(Image1);
  top->addWidget(Label1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(lbSend);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(250);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  Timer1->start();
}

TfrmPKIConfirm::~TfrmPKIConfirm() = default;

void TfrmPKIConfirm::Timer1Timer() {
  if (tokenCount_() > 0) {
    Timer1->stop();
    accept();
  }
}

void TfrmPKIConfirm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_S && (event->modifiers() & Qt::AltModifier)) {
    event->accept();
    lbSend->click();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TfrmPKIConfirm::ConfirmTokenOrSendUnsigned() { return ConfirmTokenOrSendUnsigned({}); }

bool TfrmPKIConfirm::ConfirmTokenOrSendUnsigned(std::function<int32_t()> tokenCount) {
  TfrmPKIConfirm form(QApplication::activeWindow(), std::move(tokenCount));
  return form.exec() == QDialog::Accepted;
}
