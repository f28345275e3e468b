#pragma once
// THelpForm: the help window the framework's help service opens. Its view
// reads no file itself: images come from DisplayImages(), other documents
// (frames, style sheets) and every clicked link go to the help service,
// and only relative names without ".." are passed on.
//
//   THelpForm form;
//   form.SetHTML(page);  // caption and size from the page's first line
//   form.exec();
#include <QDialog>
#include <optional>
#include <string>

#include "platform/streams.h"

class QFrame;
class QTextBrowser;
class TebButton;

class THelpForm : public QDialog {
  Q_OBJECT

 public:
  explicit THelpForm(QWidget* parent = nullptr);
  ~THelpForm() override;

  // Shows the page, then applies its first line's settings (see
  // HelpPageSettings); EConvertError when it names a size without digits.
  void SetHTML(TStream& stream);

  QTextBrowser* HTMLViewer() const { return viewer_; }
  QFrame* pnlFooter() const { return footer_; }
  TebButton* btnOK() const { return ok_; }

 protected:
  // Escape closes the window as OK.
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class TViewer;
  friend class TViewer;
  // A document of the page through the help service; empty without one.
  QByteArray LoadDocument(const std::string& name);
  void LinkClicked(const QUrl& link);

  QTextBrowser* viewer_;
  QFrame* footer_;
  TebButton* ok_;
  TMemoryStream stream_;  // the document the view asked for last
};

// What the first line of a help page sets: the text between "<caption>"
// and "</caption>" when the line holds "caption", and the digits (with a
// leading "-") of the formheight and formwidth tags when it holds those
// names. A size without digits raises EConvertError.
struct THelpPageSettings {
  std::optional<std::string> Caption;
  std::optional<int> Height, Width;
};
THelpPageSettings HelpPageSettings(const std::string& source);

// The text between "<tag>" and "</tag>", both searched from the line's
// start; empty when either is missing or they are out of order.
std::string HelpTagValue(const std::string& line, const std::string& tag);

// A name the help window may pass on: not empty, relative (no leading "/"
// or "\", no ":"), without "..".
bool IsSafeHelpName(const std::string& name);
