#pragma once
// What the form storage needs of a window: its name, state, position and
// size, and the screen it is on. The settings library knows no window
// toolkit; framework/ui/widgetformview.h gives the view of a QWidget.
#include <cstdint>
#include <string>

// The stored numbers of "WindowState".
enum class TWindowState : int32_t { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

// Position and size in pixels.
struct TFormBounds {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  bool operator==(const TFormBounds&) const = default;
};

class TFormView {
 public:
  virtual ~TFormView() = default;

  // Names the form's placement section; not empty for a form worth saving.
  virtual std::string Name() const = 0;
  virtual TWindowState WindowState() const = 0;
  virtual void SetWindowState(TWindowState state) = 0;
  // Where the window is now.
  virtual TFormBounds Bounds() const = 0;
  virtual void SetBounds(const TFormBounds& bounds) = 0;
  // Where a minimised or maximised window goes when it is restored.
  virtual TFormBounds NormalBounds() const = 0;
  // False for a fixed border: the user cannot change its size.
  virtual bool Sizeable() const = 0;
  virtual int32_t ScreenWidth() const = 0;
  virtual int32_t ScreenHeight() const = 0;
};
