// The help window and its images: page settings from the first line, what
// the view passes to the help service (and what it refuses), Escape and the
// OK button's place; the image cache, the washtop bars and the logo.
#include "framework/ui/helpform.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFrame>
#include <QImage>
#include <QTextBrowser>
#include <vector>

#include "framework/app/services.h"
#include "framework/core/ebobject.h"
#include "framework/core/registrar.h"
#include "framework/core/strutils.h"
#include "framework/ui/displayimages.h"
#include "framework/ui/ebbutton.h"
#include "framework/ui/tests/uitesting.h"
#include "platform/resources.h"

namespace {

// What the fake help service was asked; the registrar makes a new service
// object per request.
struct THelpCalls {
  std::vector<std::string> shown, loaded;
};
// The record is a function-local static, so a test can read what was asked of service objects it
// never gets to hold.
THelpCalls& Calls() {
  static THelpCalls calls;
  return calls;
}

}  // namespace

// Answers a document request with the word "document" and the name, so a test can tell from the
// bytes alone that the content came through the service. Pages to show are only noted by name.
class TRecordingHelp : public Implements<TebInterfacedObject, IProvideHelp> {
 public:
  void ShowHelp(const std::string& name) override { Calls().shown.push_back(name); }
  void ShowHelpStream(const std::function<void(TStream&)>&) override {}
  void LoadDocument(const std::string& name, TStream& stream) override {
    Calls().loaded.push_back(name);
    const std::string text = "document " + name;
    stream.WriteAll(text.data(), text.size());
  }
};

namespace {

void RegisterFakeHelp() {
  // The lambda runs only when the static is first initialised, so class and service are registered
  // once per process however many tests call this.
  static bool once = [] {
    RegisterClass<TRecordingHelp>();
    Registrar()->RegisterService("IProvideHelp", "TRecordingHelp", "ANY", kindInterfacedObject);
    return true;
  }();
  (void)once;
  // Emptied on each call, outside the static, so every test of the fixture starts with nothing
  // recorded.
  Calls() = {};
}

// A 3 by 2 PNG resource under a name not used before ("HELPTEST1", ...),
// so each run of a test finds it not cached yet.
std::string RegisterTestImage() {
  // Encoded once and kept for the rest of the process, so the pointer handed to RegisterResource
  // stays valid after this function returns.
  static const QByteArray png = [] {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  }();
  static int count = 0;
  const std::string name = "HELPTEST" + std::to_string(++count);
  platform::RegisterResource("PNG", name, reinterpret_cast<const unsigned char*>(png.constData()),
                             static_cast<size_t>(png.size()));
  return name;
}

// A null stream gives a null image. The format is detected from the bytes and not from a name, so
// the same helper reads every image these tests ask for.
QImage ImageOf(TStream* stream) {
  if (!stream) return {};
  return QImage::fromData(QByteArray::fromStdString(StreamToString(*stream)));
}

TEST(HelpPageTest, FirstLineSettings) {
  // An empty optional means the setting is absent, which differs from a caption that is present
  // but empty. The word caption alone counts as a setting, so a line without proper tags expects
  // "". In numbers the stray characters drop out: "400px" gives 400 and "w-1 2" gives 12, while a
  // leading minus stays, as in -20.
  const struct {
    const char* source;
    std::optional<std::string> caption;
    std::optional<int> height, width;
  } rows[] = {
      {"<caption>Guide</caption><formheight>300</formheight><formwidth>400px</formwidth>\n<p>x</p>", "Guide", 300,
       400},
      {"<p>no settings</p>", {}, {}, {}},
      {"<p>first</p>\n<caption>second line</caption>", {}, {}, {}},
      {"<formwidth>w-1 2</formwidth>", {}, {}, 12},
      {"<formheight>-20</formheight>", {}, -20, {}},
      {"caption without tags", "", {}, {}},
      {"</caption>reversed<caption>", "", {}, {}},
  };
  for (const auto& r : rows) {
    const THelpPageSettings s = HelpPageSettings(r.source);
    EXPECT_EQ(s.Caption, r.caption) << r.source;
    EXPECT_EQ(s.Height, r.height) << r.source;
    EXPECT_EQ(s.Width, r.width) << r.source;
  }
  // A height or width that is named but leaves no digits is an error, unlike a caption, which may
  // be empty.
  for (const char* bad : {"<formheight>tall</formheight>", "formwidth", "<formwidth></formwidth>"})
    EXPECT_THROW(HelpPageSettings(bad), EConvertError) << bad;
}

TEST(HelpPageTest, OnlyRelativeNamesWithoutParentsPass) {
  // Names may have subfolders and an ampersand, but a parent step is refused even in the middle,
  // as are a leading slash or backslash, a drive letter and a URL scheme.
  const struct {
    const char* name;
    bool safe;
  } rows[] = {
      {"index.htm", true},       {"sub/page.htm", true},      {"washtop&Height=30.gif", true},
      {"", false},               {"../secret.htm", false},    {"sub/../../x", false},
      {"/etc/passwd", false},    {"\\\\host\\share", false},  {"http://example.com/x", false},
      {"file:///etc/passwd", false}, {"C:\\boot.ini", false},
  };
  for (const auto& r : rows) EXPECT_EQ(IsSafeHelpName(r.name), r.safe) << r.name;
}

class HelpFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before a widget is built, so this comes before any test body
    // creates its form.
    App();
    RegisterFakeHelp();
  }
  static void Load(THelpForm& form, const std::string& html) {
    TStringStream page;
    page.WriteAll(html.data(), html.size());
    form.SetHTML(page);
  }
};

TEST_F(HelpFormTest, PageSetsCaptionAndSizeOrKeepsTheForms) {
  THelpForm form;
  // The form's own size is read and not written here as a number, so the check holds whatever the
  // default is.
  const QSize own = form.size();
  Load(form, "<p>plain</p>");
  EXPECT_EQ(form.size(), own);
  EXPECT_EQ(form.windowTitle(), "");
  Load(form, "<caption>Using the IDE</caption><formheight>320</formheight><formwidth>480</formwidth>\n<p>x</p>");
  EXPECT_EQ(form.windowTitle(), "Using the IDE");
  EXPECT_EQ(form.size(), QSize(480, 320));
  // The conversion error is not swallowed by the form: whoever loads the page gets it.
  EXPECT_THROW(Load(form, "<formwidth>wide</formwidth>"), EConvertError);
  EXPECT_EQ(form.HTMLViewer()->objectName(), "HTMLViewer");
  EXPECT_EQ(form.btnOK()->text(), "OK");
}

TEST_F(HelpFormTest, DocumentsAndLinksGoToTheHelpServiceWhenSafe) {
  THelpForm form;
  QTextBrowser* view = form.HTMLViewer();
  // Calls the hook that QTextBrowser itself uses to fetch a page's parts, so no page has to be
  // laid out.
  const QVariant css = view->loadResource(QTextDocument::StyleSheetResource, QUrl("help.css"));
  EXPECT_EQ(css.toByteArray(), "document help.css");
  EXPECT_FALSE(view->loadResource(QTextDocument::HtmlResource, QUrl("../outside.htm")).isValid());
  EXPECT_FALSE(view->loadResource(QTextDocument::HtmlResource, QUrl("/etc/passwd")).isValid());
  // The refused names must not reach the service at all; an invalid answer alone would not prove
  // that.
  EXPECT_EQ(Calls().loaded, std::vector<std::string>{"help.css"});

  // The signal is emitted directly in place of mouse clicks. Of the four links only the plain
  // relative one may be passed on; the bare fragment is not a document name and is not forwarded
  // either.
  for (const char* link : {"next.htm", "http://example.com/", "../up.htm", "#section"})
    emit view->anchorClicked(QUrl(link));
  EXPECT_EQ(Calls().shown, std::vector<std::string>{"next.htm"});

  // Images come from the image supplier, never from files.
  const QImage bar = view->loadResource(QTextDocument::ImageResource, QUrl("washtop&Height=30.gif")).value<QImage>();
  EXPECT_EQ(bar.size(), QSize(1, 30));
  EXPECT_FALSE(view->loadResource(QTextDocument::ImageResource, QUrl("/etc/hostname")).isValid());
}

TEST_F(HelpFormTest, EscapeClosesAsOKAndTheButtonKeepsToTheRight) {
  THelpForm form;
  // The settings stand inside an HTML comment here and must still be found, which the window title
  // at the end confirms.
  Load(form,
       "<!--<caption>Help</caption><formwidth>420</formwidth><formheight>260</formheight>-->\n"
       "<h3>Template wizard</h3><p>The bar and the logo come from the image supplier.</p>"
       "<p><img src=\"washtop&amp;Height=60.gif\" width=\"12\" height=\"60\"> <img src=\"pki_logo.gif\"></p>"
       "<p><a href=\"next.htm\">Next page</a></p>");
  // Neither Accepted (1) nor Rejected (0), so the final check cannot pass on the starting value.
  int result = -1;
  // Has to be arranged before exec(), which does not return until the dialog closes.
  WhenModal([&](QWidget* w) {
    Screenshot(w, "helpform");
    // QRect::right() is the last pixel inside the rectangle, hence the added 1. In a footer 600
    // wide the button's edge is at 580 and right() gives 579.
    EXPECT_EQ(form.btnOK()->geometry().right() + 1, form.pnlFooter()->width() - 20);
    form.resize(600, 300);
    QApplication::processEvents();
    EXPECT_EQ(form.btnOK()->geometry().right() + 1, form.pnlFooter()->width() - 20);
    // The key goes to the viewer and not to the form, so it must be handled from the child too.
    // QDialog by itself would reject on Escape; here the result has to be Accepted.
    QTest::keyClick(form.HTMLViewer(), Qt::Key_Escape);
  });
  result = form.exec();
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(form.windowTitle(), "Help");
}

TEST(DisplayImagesTest, ResourcesLoadOnceAndAnswerAtTheStart) {
  App();
  // The resource is registered in upper case and asked for in lower case, so the lookup has to
  // ignore case.
  const std::string name = LowerCase(RegisterTestImage());
  TDisplayImages& images = DisplayImages();
  EXPECT_EQ(&images, &DisplayImages());
  // The image supplier is shared by the whole process and may have loaded images before, so only
  // the difference from this count is checked.
  const int loads = images.LoadCount();
  TStream* first = images.HTMLImage(name + ".png");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ImageOf(first).size(), QSize(3, 2));  // reads it to the end
  // Folder, case and extension all differ from the first request, yet the same stream must come
  // back: only the bare name is the key.
  EXPECT_EQ(images.HTMLImage("pictures/" + UpperCase(name) + ".PNG"), first);
  // ImageOf left the stream at its end, so position 0 shows that a cached stream is rewound when
  // it is handed out again.
  EXPECT_EQ(first->Position(), 0);
  EXPECT_EQ(images.LoadCount(), loads + 1);

  // A missing resource answers none and is asked again next time.
  EXPECT_EQ(images.HTMLImage("nosuchimage.gif"), nullptr);
  EXPECT_EQ(images.HTMLImage(name + ".gif"), first);  // the key alone finds the cached one
  // Neither the failed request nor the cached answer counts as a load.
  EXPECT_EQ(images.LoadCount(), loads + 1);

  TStream* logo = images.PKILogo();
  ASSERT_NE(logo, nullptr);
  const QImage logoImage = ImageOf(logo);
  EXPECT_EQ(logoImage.size(), QSize(64, 32));
  EXPECT_EQ(images.PKILogo(), logo);
  EXPECT_EQ(logo->Position(), 0);
}

TEST(DisplayImagesTest, WashtopBarsTakeTheirHeightFromTheName) {
  App();
  // Without a usable number the height is 48. Numbers are held between 1 and 4096, so 999999 gives
  // 4096 and both 0 and -5 give 1. Percent codes are decoded first (%32%30 is 20), quotes are
  // dropped, and washtop need not come first in the name.
  const struct {
    const char* name;
    int height;
  } rows[] = {
      {"washtop&Height=30.gif", 30}, {"WashTop2.bmp", 48},          {"washtop&Height=abc", 48},
      {"washtop&height=%32%30", 20}, {"washtop&Height=999999", 4096}, {"washtop&Height=0", 1},
      {"washtop&Height=-5", 1},      {"x&washtop&Height=\"7\"", 7},
  };
  for (const auto& r : rows) {
    const QImage bar = ImageOf(DisplayImages().HTMLImage(r.name));
    ASSERT_FALSE(bar.isNull()) << r.name;
    EXPECT_EQ(bar.size(), QSize(1, r.height)) << r.name;
    // Looks at the bottom pixel, where the bar must have reached pure blue; in a bar of height 1
    // that is its only pixel.
    EXPECT_EQ(bar.pixelColor(0, r.height - 1), QColor(Qt::blue)) << r.name;
  }
}

}  // namespace
