#pragma once
// TfrmAbout: the program's version and the maker's links.
//
//   ShowAboutBox();  // modal, freed afterwards
#include <QDialog>
#include <QLabel>
#include <string>

class QDialogButtonBox;

// A label that reads as a link and reports a click.
class TLinkLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TLinkLabel(const QString& caption, QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class TfrmAbout : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAbout(QWidget* parent = nullptr);

  static std::string GetVersionText();
  static std::string GetBuildDescription();

  TLinkLabel* linkVersion() const { return version_; }
  TLinkLabel* linkWebsite() const { return website_; }
  TLinkLabel* linkEmailSupport() const { return mail_; }
  TLinkLabel* linkRemoteAssistance() const { return assistance_; }
  QLabel* lblApplicationDescription() const { return description_; }

 private:
  void FormCreate();
  void linkVersionClick();
  void linkWebsiteClick();
  void linkEmailSupportClick();
  void linkRemoteAssistanceClick();

  QLabel* description_;
  TLinkLabel *version_, *website_, *mail_, *assistance_;
  QDialogButtonBox* buttons_;
};

void ShowAboutBox(QWidget* parent = nullptr);
