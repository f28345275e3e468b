// The pop-up list through the framework, the resource service's texts and
// images, and the Qt message box hook.
#include "framework/ui/ebpopup.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QMessageBox>
#include <atomic>
#include <thread>

#include "framework/core/framework.h"
#include "framework/ui/bitmap.h"
#include "framework/ui/ebbutton.h"
#include "framework/ui/messagebox.h"
#include "framework/ui/resource.h"
#include "framework/ui/tests/uitesting.h"
#include "platform/dialogs.h"

namespace {

// Answers modal windows from the inside: a test hands WhenModal the action first and then makes
// the blocking call, which returns once the action has closed the window. This covers the pop-up
// list and the message box hook; the width rule and the resource texts and images are checked
// directly. Where another thread makes the call, the test thread must keep processing events with
// qWait, because the window runs there and a plain join would leave both threads waiting.
TStringList Lines(std::initializer_list<const char*> lines) {
  TStringList list;
  for (const char* l : lines) list.Add(l);
  return list;
}

TEST(Popup, EmptyListAnswersWithoutAWindow) {
  App();
  // No WhenModal is set up here, so a window opened by mistake would have nobody to close it and
  // the test would hang.
  EXPECT_EQ(GetFramework()->GetPopup()->SelectFromTStrings(TStringList(), "Pick"), -1);
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_NE(w->objectName(), "newpopup");
}

TEST(Popup, EnterGivesTheIndexEscapeMinusOne) {
  App();
  const TStringList lines = Lines({"alpha", "beta", "gamma"});
  Ref<IebPopup> popup = GetFramework()->GetPopup();
  std::string title;
  WhenModal([&](QWidget* w) {
    title = w->windowTitle().toStdString();
    QListWidget* list = w->findChild<QListWidget*>("ListBox1");
    EXPECT_EQ(w->focusWidget(), list);
    // The first row is current when the list opens, so two steps down reach index 2.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
  });
  EXPECT_EQ(popup->SelectFromTStrings(lines, "Pick a letter"), 2);
  EXPECT_EQ(title, "Pick a letter");
  WhenModal([](QWidget* w) { QTest::keyClick(w->findChild<QListWidget*>("ListBox1"), Qt::Key_Escape); });
  EXPECT_EQ(popup->SelectFromTStrings(lines, "Pick"), -1);
  WhenModal([](QWidget* w) { w->findChild<TebButtons*>("ebButtons1")->btnCancel()->click(); });
  EXPECT_EQ(popup->SelectFromTStrings(lines, "Pick"), -1);
  // OK without moving takes the first row, and the empty caption does not prevent an answer.
  WhenModal([](QWidget* w) { w->findChild<TebButtons*>("ebButtons1")->btnOKButton()->click(); });
  EXPECT_EQ(popup->SelectFromTStrings(lines, ""), 0);
  // From another thread it shows on the GUI thread and the caller waits.
  WhenModal([](QWidget* w) { QTest::keyClick(w->findChild<QListWidget*>("ListBox1"), Qt::Key_Enter); });
  // Starts at -2 because -1 is a real answer, so the loop below can tell "not answered yet" from
  // "cancelled".
  std::atomic<int32_t> fromThread{-2};
  std::thread caller([&] { fromThread = popup->SelectFromTStrings(lines, "Pick"); });
  while (fromThread == -2) QTest::qWait(10);
  caller.join();
  EXPECT_EQ(fromThread.load(), 0);
}

TEST(Popup, WidenedToTheLongestEntryAtMost480) {
  App();
  Tnewpopup popup;
  EXPECT_EQ(popup.windowTitle(), "Select");
  // The form's own width is the lower limit: entries can widen the window but not make it narrower
  // than this.
  const int own = popup.width();
  popup.SetEntries(Lines({"a", "bb"}));
  EXPECT_EQ(popup.width(), own);  // narrow entries leave it
  const std::string longer = "C:/Program Files/Guidelines/diabetes_follow_up.zudaz";
  popup.SetEntries(Lines({"short", longer.c_str(), "WWWWWWW"}));
  // The text width in the list's font plus 60, held to 480 at most; the 200 letters further down
  // hit that limit.
  const int expected = popup.ListBox1()->fontMetrics().horizontalAdvance(QString::fromStdString(longer)) + 60;
  EXPECT_EQ(popup.width(), std::max(own, std::min(expected, 480)));
  popup.show();
  Screenshot(&popup, "newpopup_long_entry");
  popup.SetEntries(Lines({std::string(200, 'x').c_str()}));
  EXPECT_EQ(popup.width(), 480);
}

TEST(Resource, TextsAndImages) {
  App();
  Ref<IebResource> resource = GetFramework()->GetResource();
  // A number without a text comes back as its decimal digits, negative ones included.
  const struct {
    int32_t number;
    const char* text;
  } cases[] = {{22, "&Cancel"}, {137, "&OK"}, {138, "138"}, {5, "5"}, {-1, "-1"}};
  for (const auto& c : cases) EXPECT_EQ(resource->GetString(c.number), c.text);
  // dm holds no reference count of its own, so resource has to stay in scope while it is used. The
  // cast to a reference throws if the service is of another class.
  TdmResource& dm = dynamic_cast<TdmResource&>(*Supports<IebObjectIdentity>(resource)->GetObject());
  // Index 1 must exist, or comparing it with image 0 would prove nothing.
  ASSERT_GT(dm.ImageCount(), 1);
  TBitmap first, other, past;
  resource->GetBitmap(first, 0);
  resource->GetBitmap(other, 1);
  // Valid indexes end at ImageCount() - 1; this one and the negative one below both fall back to
  // image 0.
  resource->GetBitmap(past, dm.ImageCount());
  EXPECT_EQ(first.Image.size(), QSize(16, 16));
  EXPECT_NE(first.Image, other.Image);
  EXPECT_EQ(past.Image, first.Image);
  resource->GetBitmap(past, -3);
  EXPECT_EQ(past.Image, first.Image);
  // Its own count: a second one made by name goes with its last reference.
  Ref<IebResource> own(new TdmResource(nullptr));
  EXPECT_EQ(Supports<IebObjectIdentity>(own)->GetClassName(), "TdmResource");
}

TEST(MessageBoxHook, ButtonsIconsAndAnswers) {
  App();
  const struct {
    uint32_t flags;
    QMessageBox::StandardButton press;
    int32_t answer;
    QMessageBox::Icon icon;
  } cases[] = {
      {MB_OK | MB_ICONINFORMATION, QMessageBox::Ok, IDOK, QMessageBox::Information},
      {MB_OKCANCEL | MB_ICONWARNING, QMessageBox::Cancel, IDCANCEL, QMessageBox::Warning},
      {MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes, IDYES, QMessageBox::Question},
      {MB_YESNOCANCEL | MB_ICONERROR, QMessageBox::No, IDNO, QMessageBox::Critical},
  };
  for (const auto& c : cases) {
    // Starts as NoIcon, which no row expects, so the check fails if the box was not looked at.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    WhenModal([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      icon = box->icon();
      box->button(c.press)->click();
    });
    EXPECT_EQ(MessageBox("Text", "Caption", c.flags), c.answer) << c.flags;
    EXPECT_EQ(icon, c.icon);
  }
  // Escape on a Yes/No box is No; a call from another thread waits for the answer.
  WhenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  // 0 is not one of the button answers, so it can mean that the call has not returned yet.
  std::atomic<int32_t> answer{0};
  std::thread caller([&] { answer = MessageBox("Sure?", "Question", MB_YESNO); });
  while (answer == 0) QTest::qWait(10);
  caller.join();
  EXPECT_EQ(answer.load(), IDNO);
}

TEST(MessageBoxHook, InformationBoxScreenshot) {
  App();
  // The caller owns the new box. It is shown with show() and not run modally, so nothing waits for
  // an answer.
  std::unique_ptr<QMessageBox> box(NewMessageBox("No errors to display.", "ZUDAZ IDE", MB_OK | MB_ICONINFORMATION));
  box->show();
  Screenshot(box.get(), "information_box");
  EXPECT_EQ(box->windowTitle(), "ZUDAZ IDE");
}

}  // namespace
