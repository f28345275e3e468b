#pragma once
// The form storage's view of a top-level QWidget: its object name, window
// state, geometry, restored geometry, whether it can be resized, and the
// size of the screen it is on.
//
//   TWidgetFormView view(mainWindow);
//   GetFramework()->GetFormStorage()->RestoreForm(view);  // before show()
//   ...
//   GetFramework()->GetFormStorage()->SaveForm(view);     // on close
#include <cstdint>
#include <string>

#include "framework/settings/formview.h"

class QWidget;

class TWidgetFormView : public TFormView {
 public:
  // The widget must outlive the view.
  explicit TWidgetFormView(QWidget& widget) : widget_(widget) {}

  std::string Name() const override;
  TWindowState WindowState() const override;
  void SetWindowState(TWindowState state) override;
  TFormBounds Bounds() const override;
  void SetBounds(const TFormBounds& bounds) override;
  // The geometry before it was minimised or maximised (its geometry while
  // it has never been restored).
  TFormBounds NormalBounds() const override;
  // False when its minimum and maximum sizes are equal.
  bool Sizeable() const override;
  // Of the widget's screen, or the primary one; 0 without any.
  int32_t ScreenWidth() const override;
  int32_t ScreenHeight() const override;

 private:
  QWidget& widget_;
};
