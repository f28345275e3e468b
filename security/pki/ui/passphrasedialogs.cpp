#include "security/pki/ui/passphrasedialogs.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <mutex>

#include "framework/ui/qttext.h"
#include "platform/dialogs.h"
#include "platform/sysutils.h"

#if ZUDAZ_HAVE_X11
#include <X11/XKBlib.h>
#endif

namespace {

constexpr int kMaxPassphrase = 250;

std::mutex gCapsLock;
TCapsLockSource gCapsSource;

bool XCapsLockOn() {
#if ZUDAZ_HAVE_X11
  if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
    unsigned int state = 0;
    if (Display* display = x11->display(); display && XkbGetIndicatorState(display, XkbUseCoreKbd, &state) == Success)
      return (state & 1u) != 0;
  }
#endif
  return false;
}

QLineEdit* SecretEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(name);
  return button;
}

std::string Trimmed(const QLineEdit* edit) { return Trim(FromQString(edit->text())); }

}  // namespace

void SetCapsLockSource(TCapsLockSource source) {
  std::lock_guard<std::mutex> guard(gCapsLock);
  gCapsSource = std::move(source);
}

bool CapsLockOn() {
  TCapsLockSource source;
  {
    std::lock_guard<std::mutex> guard(gCapsLock);
    source = gCapsSource;
  }
  return source ? source() : XCapsLockOn();
}

TPGPPasswordDlg::TPGPPasswordDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("TPGPPasswordDlg");
  setWindowTitle("Enter Passphrase");
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
  lbKey = new QLabel("&Unknown Key<Unknown EMail>", this);
  lbKey->setObjectName("lbKey");
  Password = SecretEdit(this, "Password");
  lbKey->setBuddy(Password);
  lblCapsWarning = new QLabel("Caps lock is on", this);
  lblCapsWarning->setObjectName("lblCapsWarning");
  lblCapsWarning->setStyleSheet("color: red");
  lblCapsWarning->hide();
  OKBtn = Button(this, "OKBtn", "&OK");
  OKBtn->setDefault(true);
  CancelBtn = Button(this, "CancelBtn", "Cancel");
  actOK = new QAction("&OK", this);
  actOK->setObjectName("actOK");
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(100);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbKey);
  layout->addWidget(Password);
  layout->addWidget(lblCapsWarning);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(OKBtn, QDialogButtonBox::AcceptRole);
  buttons->addButton(CancelBtn, QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);

  connect(actOK, &QAction::triggered, this, &QDialog::accept);
  connect(OKBtn, &QPushButton::clicked, actOK, &QAction::trigger);
  connect(actOK, &QAction::changed, this, [this] { OKBtn->setEnabled(actOK->isEnabled()); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(Password, &QLineEdit::textChanged, this, [this] { UpdateOK(); });
  connect(Timer1, &QTimer::timeout, this, [this] { UpdateCapsWarning(); });
  Timer1->start();
  UpdateOK();
  UpdateCapsWarning();
  Password->setFocus();
}

void TPGPPasswordDlg::UpdateOK() {
  actOK->setEnabled(!Trimmed(Password).empty() && Password->text().size() <= kMaxPassphrase);
  OKBtn->setEnabled(actOK->isEnabled());
}

void TPGPPasswordDlg::UpdateCapsWarning() { lblCapsWarning->setVisible(CapsLockOn()); }

bool TPGPPasswordDlg::AskPassphrase(const std::string& keyLabel, std::string& passPhrase) {
  passPhrase.clear();
  TPGPPasswordDlg form(QApplication::activeWindow());
  form.lbKey->setText(ToQString(keyLabel));
  if (form.exec() != QDialog::Accepted) return false;
  const std::string text = Trimmed(form.Password);
  form.Password->clear();
  if (text.empty()) return false;
  passPhrase = text;
  return true;
}

TfrmChangePP::TfrmChangePP(QWidget* parent) : QDialog(parent) {
  setObjectName("TfrmChangePP");
  setWindowTitle("Change Passphrase");
  edCurrent = SecretEdit(this, "edCurrent");
  edNew = SecretEdit(this, "edNew");
  edConfirm = SecretEdit(this, "edConfirm");
  OKButton = Button(this, "OKButton", "OK");
  OKButton->setDefault(true);
  CancelButton = Button(this, "CancelButton", "Cancel");
  actOK = new QAction("&OK", this);
  actOK->setObjectName("actOK");

  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  const std::pair<const char*, QLineEdit*> rows[] = {
      {"&Current passphrase", edCurrent}, {"&New passphrase", edNew}, {"Confir&m", edConfirm}};
  for (const auto& [caption, edit] : rows) {
    auto* label = new QLabel(QString::fromLatin1(caption), this);
    label->setBuddy(edit);
    form->addRow(label, edit);
  }
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(OKButton, QDialogButtonBox::AcceptRole);
  buttons->addButton(CancelButton, QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);

  connect(actOK, &QAction::triggered, this, [this] { ExecuteOK(); });
  connect(OKButton, &QPushButton::clicked, actOK, &QAction::trigger);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  for (QLineEdit* edit : {edCurrent, edNew, edConfirm})
    connect(edit, &QLineEdit::textChanged, this, [this] { UpdateOK(); });
  UpdateOK();
  edCurrent->setFocus();
}

void TfrmChangePP::UpdateOK() {
  actOK->setEnabled(!Trimmed(edCurrent).empty() && !Trimmed(edNew).empty() && !Trimmed(edConfirm).empty() &&
                    edNew->text().size() == edConfirm->text().size());
  OKButton->setEnabled(actOK->isEnabled());
}

void TfrmChangePP::ExecuteOK() {
  if (edNew->text() != edConfirm->text()) {
    MessageBox("The new passphrases are not identical", "Change Passphrase", MB_OK | MB_ICONERROR);
    return;
  }
  accept();
}

bool TfrmChangePP::AskChangePassphrase(std::string& current, std::string& replacement) {
  TfrmChangePP form(QApplication::activeWindow());
  if (form.exec() != QDialog::Accepted) return false;
  current = Trimmed(form.edCurrent);
  replacement = Trimmed(form.edNew);
  return true;
}
