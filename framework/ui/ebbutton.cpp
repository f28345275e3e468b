/*
 * Implements a push button that follows the registrar's broadcasts and a panel that arranges four
 * such buttons from the right edge. A broadcast reaches a button through its TListener, which
 * passes it to Dispatch on the button's own thread; there the texts are reloaded or the enabled
 * state is worked out again. In the panel, setters that affect geometry store their value and call
 * Layout. Layout runs ComputeWidth first, because that sets the sizes used to place the buttons
 * and the margin paintEvent uses for the divider.
 */
#include "framework/ui/ebbutton.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QThread>
#include <algorithm>

#include "framework/app/services.h"
#include "framework/core/framework.h"
#include "framework/core/registrar.h"
#include "framework/ui/qttext.h"
#include "platform/sysutils.h"

// Red is in the lowest byte and blue in the third: 0x00FF8000 becomes red 0, green 128, blue 255.
// The top byte is ignored.
QColor TColorToQColor(uint32_t color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

namespace {
// The framework's resource service, or nothing.
Ref<IebResource> ResourceService() {
  try {
    return GetFramework()->GetResource();
  } catch (const Exception&) {
    return {};
  }
}
}  // namespace

// What the registrar tells: the button itself on its own thread, else
// queued to it (Qt drops the call when the button is gone by then).
class TebButton::TListener : public TObject {
 public:
  explicit TListener(TebButton* button) : button_(button) {}
  void Dispatch(void* message) override {
    // Copied by value, since a queued call runs after the sender's message may have gone.
    const TMessage m = *static_cast<TMessage*>(message);
    if (m.Msg != kMsgResourceChanged && m.Msg != kMsgRightsChanged) return;
    if (QThread::currentThread() == button_->thread()) {
      // On this direct path an exception from Dispatch reaches the broadcaster, unlike on the
      // queued path below.
      button_->Dispatch(m);
      return;
    }
    // The lambda captures this local copy rather than the listener, so the queued call depends on
    // the button alone.
    TebButton* button = button_;
    QMetaObject::invokeMethod(
        button,
        [button, m] {
          try {
            button->Dispatch(m);
          } catch (const Exception&) {
            // Nobody waits on a queued broadcast: without a resource service
            // the button keeps its texts.
          }
        },
        Qt::QueuedConnection);
  }

 private:
  TebButton* button_;
};

TebButton::TebButton(QWidget* parent) : QPushButton(parent), listener_(std::make_unique<TListener>(this)) {
  QPalette p = palette();
  p.setColor(QPalette::Button, TColorToQColor(kebButtonColor));
  setPalette(p);
  setAttribute(Qt::WA_Hover);
  ApplyLevel(Registrar()->GetSecurityLevel());
  Registrar()->AddListener(listener_.get());
}

// Must happen before listener_ is destroyed, or the registrar would be left with a dangling
// pointer.
TebButton::~TebButton() { Registrar()->RemoveListener(listener_.get()); }

void TebButton::SetebResourceID(int number) {
  // Stored even when no resource service answers, so a later kMsgResourceChanged can still fill in
  // the text. Zero leaves the current text as it is.
  resourceID_ = number;
  if (number == 0) return;
  if (Ref<IebResource> resource = ResourceService()) {
    setText(ToQString(resource->GetString(number)));
    update();
  }
}

void TebButton::SetebHintID(int number) {
  hintID_ = number;
  if (number == 0) return;
  if (Ref<IebResource> resource = ResourceService()) setToolTip(ToQString(resource->GetString(number)));
}

void TebButton::SetebSecurityLevel(int bits) {
  securityLevel_ = bits;
  ApplyLevel(Registrar()->GetSecurityLevel());
}

void TebButton::SetHotTrack(bool on) {
  hotTrack_ = on;
  SetHot(hot_);
}

QColor TebButton::CurrentColor() const { return palette().color(QPalette::Button); }

void TebButton::Dispatch(const TMessage& message) {
  switch (message.Msg) {
    case kMsgResourceChanged: {
      Ref<IebResource> resource = ResourceService();
      // Raised before any text is touched; the ID setters skip a missing service silently instead.
      if (!resource) throw Exception("Could not find Resource component");
      if (resourceID_ != 0) setText(ToQString(resource->GetString(resourceID_)));
      if (hintID_ != 0) setToolTip(ToQString(resource->GetString(hintID_)));
      update();
      break;
    }
    case kMsgRightsChanged:
      ApplyLevel(message.WParam);
      break;
    default:
      break;
  }
}

// Level 0 enables the button; any other level must contain all the needed bits. With
// securityLevel_ 6, level 7 enables it and level 4 does not, as bit 2 is missing.
void TebButton::ApplyLevel(int32_t level) {
  const uint32_t needed = static_cast<uint32_t>(securityLevel_);
  setEnabled(level == 0 || (static_cast<uint32_t>(level) & needed) == needed);
}

void TebButton::SetHot(bool hot) {
  hot_ = hot;
  QPalette p = palette();
  p.setColor(QPalette::Button, TColorToQColor(hot_ && hotTrack_ ? kebButtonHighlight : kebButtonColor));
  setPalette(p);
  update();
}

void TebButton::enterEvent(QEnterEvent* event) {
  SetHot(true);
  QPushButton::enterEvent(event);
}

void TebButton::leaveEvent(QEvent* event) {
  SetHot(false);
  QPushButton::leaveEvent(event);
}

// ---- TebButtons ---------------------------------------------------------

TebButtons::TebButtons(QWidget* parent) : QFrame(parent) {
  setObjectName("ebButtons");
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::ClickFocus);
  resize(185, 41);
  const char* captions[] = {"&Cancel", "&OK", "&Add", "&Delete"};
  const char* names[] = {"btnCancel", "btnOKButton", "btnAdd", "btnDelete"};
  for (int i = 0; i < 4; ++i) {
    auto* button = new TebButton(this);
    button->setObjectName(names[i]);
    button->setText(captions[i]);
    // ButtonClicked turns this tag back into a table slot with tag - 1, so the captions, the names
    // and its handler table must keep the same order.
    button->setProperty("tag", i + 1);
    button->hide();
    connect(button, &QPushButton::clicked, this, [this, button] { ButtonClicked(button); });
    buttons_[i] = button;
  }
  if (parent) {
    // Watching the parent's resize events lets the panel stay along its bottom edge.
    parent->installEventFilter(this);
    AlignToParent();
  }
  Layout();
}

bool TebButtons::Shown(int index) const {
  assert(index >= kCancel && index <= kDelete);
  return shown_[index - 1];
}

void TebButtons::SetShown(int index, bool shown) {
  assert(index >= kCancel && index <= kDelete);
  // Without this return, setting the same value twice would put shownCount_ out of step with
  // shown_, and ComputeWidth would reckon with the wrong number of buttons.
  if (shown_[index - 1] == shown) return;
  shown_[index - 1] = shown;
  shownCount_ += shown ? 1 : -1;
  Button(index)->setVisible(shown);
  Layout();
}

void TebButtons::SetButtonWidth(int width) {
  buttonWidth_ = width;
  Layout();
}

void TebButtons::SetDivider(bool on) {
  divider_ = on;
  Layout();
}

void TebButtons::SetDividerLeft(int left) {
  dividerLeft_ = left;
  Layout();
}

void TebButtons::SetDividerTop(int top) {
  dividerTop_ = top;
  Layout();
}

void TebButtons::SetDefaultButton(bool on) {
  defaultButton_ = on;
  btnOKButton()->setDefault(on);
  btnOKButton()->setAutoDefault(on);
}

// A positive buttonWidth_ is taken as it is, with no test for fit. Otherwise sizes start at width
// 75 and gap 8 and shrink until n buttons and n + 1 gaps fit. Four buttons on a 185 pixel panel
// need 340 at first; after 34 steps width 41 and gap 4 need 184.
void TebButtons::ComputeWidth() {
  // Restarted from dividerLeft_ on each call, so the shrinking below does not add up over repeated
  // layouts.
  margin_ = dividerLeft_;
  height_ = 25;
  if (buttonWidth_ > 0) {
    width_ = buttonWidth_;
    gap_ = 8;
    insufficientWidth_ = false;
    return;
  }
  const int n = shownCount_;
  const int panel = width();
  auto fits = [&](int w, int g) { return panel >= n * w + (n + 1) * g; };
  width_ = 75;
  gap_ = 8;
  bool found = fits(width_, gap_);
  // Each value stops at its own floor. Width needs 60 steps to get from 75 to 15, so 99 steps
  // reach the smallest layout, which for four buttons takes 80 pixels.
  for (int step = 0; step < 99 && !found; ++step) {
    if (margin_ > 3) --margin_;
    if (width_ > 15) --width_;
    if (gap_ > 4) --gap_;
    found = fits(width_, gap_);
  }
  // Also set when the buttons fit but are too narrow for the word "Cancel" in the current font
  // plus 8 pixels.
  insufficientWidth_ = !found || width_ < fontMetrics().horizontalAdvance("Cancel") + 8;
}

void TebButtons::Layout() {
  ComputeWidth();
  // With a divider the buttons are centred in the space below it and moved down 3: height 41 and
  // dividerTop_ 4 give 4 + 6 + 3 = 13. Without one, the same height gives 8.
  const int top = divider_ ? dividerTop_ + (height() - dividerTop_ - height_) / 2 + 3 : (height() - height_) / 2;
  int k = 0;
  for (int i = 0; i < 4; ++i) {
    if (!shown_[i]) continue;
    ++k;
    // k counts shown buttons only, so hidden ones leave no hole. On a 185 pixel panel with width
    // 75 and gap 8, the first shown button starts at x = 102 and the second at 19.
    buttons_[i]->setGeometry(width() - k * (gap_ + width_), top, width_, height_);
  }
  update();
}

void TebButtons::ButtonClicked(TebButton* button) {
  // Pointers to the members, so a click uses the handler set at that moment; an empty one is
  // skipped.
  const TNotifyEvent* events[] = {&OnCancelButtonClick, &OnOKButtonClick, &OnAddButtonClick, &OnDeleteButtonClick};
  const int tag = button->property("tag").toInt();
  if (tag < kCancel || tag > kDelete) return;
  if (const TNotifyEvent& event = *events[tag - 1]) event(button);
}

void TebButtons::AlignToParent() {
  QWidget* p = parentWidget();
  // Inside a layout the layout places it.
  if (!p || p->layout()) return;
  // Keeps the panel's own height and takes the parent's full width. A changed size leads through
  // resizeEvent to a new Layout.
  setGeometry(0, p->height() - height(), p->width(), height());
}

bool TebButtons::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) AlignToParent();
  // The event is only observed: the base class result is passed on, so the parent still handles
  // its own resize.
  return QFrame::eventFilter(watched, event);
}

void TebButtons::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  Layout();
}

void TebButtons::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F6) {
    // Only a button the user can see and use.
    if (Shown(kOK) && btnOKButton()->isEnabled()) btnOKButton()->click();
    // F6 is consumed even when the OK button is hidden or disabled.
    return;
  }
  QFrame::keyPressEvent(event);
}

void TebButtons::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (!divider_) return;
  // A two-pixel bevel: dark line over light.
  QPainter painter(this);
  // margin_ may have been reduced by ComputeWidth, so the line grows longer as the buttons get
  // tighter, with the same inset on both sides.
  const int right = width() - margin_;
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawLine(margin_, dividerTop_, right, dividerTop_);
  painter.setPen(palette().color(QPalette::Light));
  painter.drawLine(margin_, dividerTop_ + 1, right, dividerTop_ + 1);
}
