#include "ide/common_ui/connectguarded.h"
#include "ide/common_ui/aboutform.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/app/framework.h"
#include "framework/core/moduleversion.h"
#include "framework/ui/qttext.h"
#include "ide/about.h"
#include "framework/ui/guard.h"
#include "ide/launch.h"
#include "ide/common_ui/imagesdm.h"
#include "platform/process.h"

TLinkLabel::TLinkLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
  setCursor(Qt::PointingHandCursor);
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, QColor(0x00, 0x33, 0x99));
  setPalette(p);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName("frmAbout");
  setWindowTitle("About Quendrix");
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  auto* logo = new QLabel(this);
  logo->setObjectName("imgLogo");
  logo->setPixmap(DrawGlyph(64, QColor(0x2f, 0x6f, 0xb5), "QL"));
  auto* banner = new QLabel(this);
  banner->setObjectName("imgBanner");
  banner->setPixmap(DrawGlyph(32, QColor(0x3a, 0x9a, 0x4a), "Z"));

  description_ = new QLabel(this);
  description_->setObjectName("lblApplicationDescription");
  QFont bold = description_->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  description_->setFont(bold);
  version_ = new TLinkLabel("", this);
  version_->setObjectName("linkVersion");
  website_ = new TLinkLabel(kMakerWebsite, this);
  website_->setObjectName("linkWebsite");
  mail_ = new TLinkLabel(kSupportMail, this);
  mail_->setObjectName("linkEmailSupport");
  assistance_ = new TLinkLabel("Remote Assistance", this);
  assistance_->setObjectName("linkRemoteAssistance");
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons_->setObjectName("DialogButtons");
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* versionRow = new QHBoxLayout;
  versionRow->addWidget(new QLabel("Version  ", this));
  versionRow->addWidget(version_);
  versionRow->addStretch(1);
  auto* phoneRow = new QHBoxLayout;
  phoneRow->addWidget(new QLabel(kSupportPhone, this));
  phoneRow->addSpacing(12);
  phoneRow->addWidget(assistance_);
  phoneRow->addStretch(1);
  auto* text = new QVBoxLayout;
  text->addWidget(banner);
  text->addWidget(description_);
  text->addLayout(versionRow);
  text->addWidget(website_);
  text->addWidget(mail_);
  text->addLayout(phoneRow);
  auto* top = new QHBoxLayout;
  top->addWidget(logo, 0, Qt::AlignTop);
  top->addSpacing(16);
  top->addLayout(text, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(buttons_);

  ConnectGuarded(version_, &TLinkLabel::clicked, this, [this] { linkVersionClick(); });
  ConnectGuarded(website_, &TLinkLabel::clicked, this, [this] { linkWebsiteClick(); });
  ConnectGuarded(mail_, &TLinkLabel::clicked, this, [this] { linkEmailSupportClick(); });
  ConnectGuarded(assistance_, &TLinkLabel::clicked, this, [this] { linkRemoteAssistanceClick(); });
  FormCreate();
}

std::string TfrmAbout::GetVersionText() { return AboutVersionText(); }
std::string TfrmAbout::GetBuildDescription() { return TModuleVersion::GetBuildDesc(); }

void TfrmAbout::FormCreate() {
  version_->setText(ToQString(GetVersionText()));
  description_->setText(kAboutDescription);
  setWindowTitle(ToQString(AboutCaption(GetBuildDescription(), ApplicationTitle())));
}

void TfrmAbout::linkVersionClick() {
  RunGuarded([] { ShellOpenDocument(ExecutableDir()); });
}
void TfrmAbout::linkWebsiteClick() {
  RunGuarded([] { ShellOpenDocument(kMakerWebsite); });
}
void TfrmAbout::linkEmailSupportClick() {
  RunGuarded([] { ShellOpenDocument(kSupportMail); });
}
void TfrmAbout::linkRemoteAssistanceClick() {
  RunGuarded([] { RunRemoteAssistance(GetFramework()->GetMainDir()); });
}

void ShowAboutBox(QWidget* parent) {
  TfrmAbout form(parent);
  form.exec();
}
