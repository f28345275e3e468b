#pragma once
// TebButton: a push button whose caption and hint can come from the
// framework's resource service by number and whose enabled state follows the
// logged-in user's rights. TebButtons: a panel along the bottom of its
// parent with up to four of them (Cancel, OK, Add, Delete) laid out from
// the right, shrinking to fit.
//
//   auto* buttons = new TebButtons(form);
//   buttons->SetOKButton(true);
//   buttons->SetCancelButton(true);
//   buttons->OnOKButtonClick = [&](QObject*) { form->accept(); };
#include <QFrame>
#include <QPushButton>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/classes.h"

// TColor values (0x00BBGGRR).
constexpr uint32_t kebButtonColor = 15791348;      // RGB 244, 244, 240
constexpr uint32_t kebButtonHighlight = 16026986;  // RGB 106, 141, 244
QColor TColorToQColor(uint32_t color);

// Registrar messages a button answers (TebRegistrar::Broadcast).
enum : uint32_t {
  kMsgResourceChanged = 2025,  // take caption and hint from the resource service again
  kMsgRightsChanged = 2026,    // wparam: the user's rights bits (0: no restriction)
};

class TebButton : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(int ebResourceID READ ebResourceID WRITE SetebResourceID)
  Q_PROPERTY(int ebHintID READ ebHintID WRITE SetebHintID)
  Q_PROPERTY(int ebSecurityLevel READ ebSecurityLevel WRITE SetebSecurityLevel)
  Q_PROPERTY(bool HotTrack READ HotTrack WRITE SetHotTrack)

 public:
  explicit TebButton(QWidget* parent = nullptr);
  ~TebButton() override;

  int ebResourceID() const { return resourceID_; }
  // When not 0 and the framework has a resource service, the caption
  // becomes its text of that number.
  void SetebResourceID(int number);
  int ebHintID() const { return hintID_; }
  // When not 0 the hint (tool tip) becomes the resource text of that number.
  void SetebHintID(int number);
  int ebSecurityLevel() const { return securityLevel_; }
  // The rights bits needed; applied against the registrar's current level.
  void SetebSecurityLevel(int bits);
  bool HotTrack() const { return hotTrack_; }
  void SetHotTrack(bool on);

  // Whether the pointer is over it (hot tracking shows the highlight then).
  bool Hot() const { return hot_; }
  // The colour it is painted with now.
  QColor CurrentColor() const;

  // 2025: caption and hint from the resource service, Exception "Could not
  // find Resource component" without one. 2026: enabled when the level
  // (wparam) is 0 or holds every bit of ebSecurityLevel. Others are ignored.
  void Dispatch(const TMessage& message);

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  class TListener;
  void ApplyLevel(int32_t level);
  void SetHot(bool hot);

  int resourceID_ = 0;
  int hintID_ = 0;
  int securityLevel_ = 0;
  bool hotTrack_ = true;
  bool hot_ = false;
  std::unique_ptr<TListener> listener_;  // the registrar tells it while the button lives
};

class TebButtons : public QFrame {
  Q_OBJECT
  Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE SetButtonWidth)
  Q_PROPERTY(bool CancelButton READ CancelButton WRITE SetCancelButton)
  Q_PROPERTY(bool OKButton READ OKButton WRITE SetOKButton)
  Q_PROPERTY(bool AddButton READ AddButton WRITE SetAddButton)
  Q_PROPERTY(bool DeleteButton READ DeleteButton WRITE SetDeleteButton)
  Q_PROPERTY(bool InsufficientWidth READ InsufficientWidth)
  Q_PROPERTY(bool Divider READ Divider WRITE SetDivider)
  Q_PROPERTY(int DividerLeft READ DividerLeft WRITE SetDividerLeft)
  Q_PROPERTY(int DividerTop READ DividerTop WRITE SetDividerTop)
  Q_PROPERTY(bool DefaultButton READ DefaultButton WRITE SetDefaultButton)

 public:
  using TNotifyEvent = std::function<void(QObject* sender)>;
  // The buttons' indexes, which are also their tags.
  enum : int { kCancel = 1, kOK = 2, kAdd = 3, kDelete = 4 };

  explicit TebButtons(QWidget* parent = nullptr);

  int ButtonWidth() const { return buttonWidth_; }
  // Above 0 fixes the width; 0 finds one that fits.
  void SetButtonWidth(int width);
  bool CancelButton() const { return Shown(kCancel); }
  void SetCancelButton(bool shown) { SetShown(kCancel, shown); }
  bool OKButton() const { return Shown(kOK); }
  void SetOKButton(bool shown) { SetShown(kOK, shown); }
  bool AddButton() const { return Shown(kAdd); }
  void SetAddButton(bool shown) { SetShown(kAdd, shown); }
  bool DeleteButton() const { return Shown(kDelete); }
  void SetDeleteButton(bool shown) { SetShown(kDelete, shown); }
  bool Shown(int index) const;
  void SetShown(int index, bool shown);
  // No fitting width was found, or it is narrower than "Cancel" plus 8.
  bool InsufficientWidth() const { return insufficientWidth_; }
  bool Divider() const { return divider_; }
  void SetDivider(bool on);
  int DividerLeft() const { return dividerLeft_; }
  void SetDividerLeft(int left);
  int DividerTop() const { return dividerTop_; }
  void SetDividerTop(int top);
  bool DefaultButton() const { return defaultButton_; }
  // The OK button becomes its dialog's default button.
  void SetDefaultButton(bool on);

  TebButton* btnCancel() const { return buttons_[0]; }
  TebButton* btnOKButton() const { return buttons_[1]; }
  TebButton* btnAdd() const { return buttons_[2]; }
  TebButton* btnDelete() const { return buttons_[3]; }
  TebButton* Button(int index) const { return buttons_[index - 1]; }

  // The current layout values.
  int CurrentButtonWidth() const { return width_; }
  int CurrentButtonHeight() const { return height_; }
  int CurrentGap() const { return gap_; }
  // The divider line's margin at each side.
  int DividerMargin() const { return margin_; }
  int ShownCount() const { return shownCount_; }

  // Called with the button clicked, by its tag.
  TNotifyEvent OnCancelButtonClick, OnOKButtonClick, OnAddButtonClick, OnDeleteButtonClick;

  // Finds the width and places the buttons (the resize event runs it too).
  void Layout();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ComputeWidth();
  void ButtonClicked(TebButton* button);
  void AlignToParent();

  TebButton* buttons_[4];
  bool shown_[4] = {false, false, false, false};
  int buttonWidth_ = 0;
  bool insufficientWidth_ = false;
  bool divider_ = false;
  int dividerLeft_ = 20;
  int dividerTop_ = 5;
  bool defaultButton_ = false;
  int width_ = 75, height_ = 25, gap_ = 8, margin_ = 20;
  int shownCount_ = 0;
};
