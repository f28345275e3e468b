/*
 * Shows an HTML page in a dialog and routes what the page asks for through one name check. SetHTML
 * hands over the text and then sizes the window from its first line. Images and other documents
 * requested while the page is laid out arrive in TViewer::loadResource, clicks in LinkClicked.
 * Failures in those two are logged and leave the page standing, while a bad size in SetHTML
 * reaches the caller.
 */
#include "framework/ui/helpform.h"

#include <QEvent>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "framework/app/services.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/core/strutils.h"
#include "framework/ui/displayimages.h"
#include "framework/ui/ebbutton.h"
#include "framework/ui/qttext.h"

namespace {

constexpr int kOKRightMargin = 20;

// Called from handlers inside Qt callbacks, so a log that fails itself must not raise out of here.
void LogFailure(const std::exception& e, const std::string& location) {
  try {
    GetFramework()->GetLog()->LogException(&e, location);
  } catch (const std::exception&) {
    // Nowhere to report it: the page shows without the piece.
  }
}

// "<formheight>300px</formheight>" gives 300. A missing tag gives an empty text, which StrToInt
// refuses.
int SizeValue(const std::string& line, const std::string& tag) {
  return StrToInt(SignedDigitsOnly(HelpTagValue(line, tag)));
}

}  // namespace

// Asks the form for everything a page refers to, and never the file system.
class THelpForm::TViewer : public QTextBrowser {
 public:
  TViewer(THelpForm& form) : QTextBrowser(&form), form_(form) {}

  // Qt calls this during layout, so std exceptions are caught here. An empty QVariant means the
  // resource is not available.
  QVariant loadResource(int type, const QUrl& url) override {
    const std::string name = FromQString(url.toString());
    if (!IsSafeHelpName(name)) return {};
    try {
      if (type == QTextDocument::ImageResource) {
        TStream* image = DisplayImages().HTMLImage(name);
        if (!image) return {};
        return QImage::fromData(QByteArray::fromStdString(StreamToString(*image)));
      }
      return form_.LoadDocument(name);
    } catch (const std::exception& e) {
      LogFailure(e, "THelpForm.LoadResource");
      return {};
    }
  }

 private:
  THelpForm& form_;
};

THelpForm::THelpForm(QWidget* parent) : QDialog(parent) {
  setObjectName("HelpForm");
  resize(600, 450);
  viewer_ = new TViewer(*this);
  viewer_->setObjectName("HTMLViewer");
  // With links not opened by the browser, a click only emits anchorClicked and LinkClicked decides
  // what happens.
  viewer_->setOpenLinks(false);
  viewer_->setOpenExternalLinks(false);
  footer_ = new QFrame(this);
  footer_->setObjectName("pnlFooter");
  footer_->setFixedHeight(41);
  ok_ = new TebButton(footer_);
  ok_->setObjectName("btnOK");
  ok_->setText("OK");
  ok_->resize(75, 25);
  // The button lies in no layout; eventFilter places it whenever the footer changes size.
  footer_->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(viewer_, 1);
  layout->addWidget(footer_);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(viewer_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { LinkClicked(link); });
  viewer_->setFocus();
}

THelpForm::~THelpForm() = default;

void THelpForm::SetHTML(TStream& stream) {
  const std::string source = StreamToString(stream);
  // The page is set before its settings are read, so it is shown even when a size raises.
  viewer_->setHtml(ToQString(source));
  const THelpPageSettings settings = HelpPageSettings(source);
  if (settings.Caption) setWindowTitle(ToQString(*settings.Caption));
  if (settings.Height) resize(width(), *settings.Height);
  if (settings.Width) resize(*settings.Width, height());
}

QByteArray THelpForm::LoadDocument(const std::string& name) {
  Ref<IProvideHelp> help = GetFramework()->GetHelp();
  if (!help) return {};
  // Emptied first, so that bytes of the previous document cannot mix with this one. The caller
  // gets a copy.
  stream_.Clear();
  help->LoadDocument(name, stream_);
  return QByteArray::fromStdString(StreamToString(stream_));
}

void THelpForm::LinkClicked(const QUrl& link) {
  // "#top" would pass IsSafeHelpName as well, so jumps within the page are taken out before the
  // help service is asked.
  if (link.toString().startsWith('#')) {
    viewer_->scrollToAnchor(link.fragment());
    return;
  }
  const std::string name = FromQString(link.toString());
  if (!IsSafeHelpName(name)) return;
  try {
    if (Ref<IProvideHelp> help = GetFramework()->GetHelp()) help->ShowHelp(name);
  } catch (const std::exception& e) {
    LogFailure(e, "THelpForm.LinkClicked");
  }
}

void THelpForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // QDialog would treat Escape as a rejection; this gives the same result as the OK button.
    done(QDialog::Accepted);
    return;
  }
  QDialog::keyPressEvent(event);
}

// In a footer of 600 by 41 the button of 75 by 25 goes to x = 600 - 20 - 75 = 505 and y = (41 -
// 25) / 2 = 8.
bool THelpForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == footer_ && event->type() == QEvent::Resize)
    ok_->move(footer_->width() - kOKRightMargin - ok_->width(), (footer_->height() - ok_->height()) / 2);
  return QDialog::eventFilter(watched, event);
}

// In "<caption>Intro</caption>" the opening tag takes 9 characters and the closing one starts at
// 14, so 5 characters from 9 are returned. Case matters.
std::string HelpTagValue(const std::string& line, const std::string& tag) {
  const std::string open = "<" + tag + ">", close = "</" + tag + ">";
  const size_t start = line.find(open), end = line.find(close);
  if (start == std::string::npos || end == std::string::npos || end < start + open.size()) return {};
  return line.substr(start + open.size(), end - start - open.size());
}

THelpPageSettings HelpPageSettings(const std::string& source) {
  // Without a line break the whole source counts as the first line.
  const std::string line = source.substr(0, source.find_first_of("\r\n"));
  THelpPageSettings settings;
  if (line.find("caption") != std::string::npos) settings.Caption = HelpTagValue(line, "caption");
  if (line.find("formheight") != std::string::npos) settings.Height = SizeValue(line, "formheight");
  if (line.find("formwidth") != std::string::npos) settings.Width = SizeValue(line, "formwidth");
  return settings;
}

bool IsSafeHelpName(const std::string& name) {
  // The colon rules out names with a scheme, such as "http:". Two dots are refused anywhere, even
  // in "a..b".
  return !name.empty() && name[0] != '/' && name[0] != '\\' && name.find(':') == std::string::npos &&
         name.find("..") == std::string::npos;
}
