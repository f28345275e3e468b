#pragma once
// The cursor guard every long action holds, and small screen and control
// routines: centring and fitting rectangles, a window's normal bounds, the
// last column of a list filling it, the average character size of a font,
// setting a property only where it exists, the framework's button colours,
// and a run-time built input dialog.
//
//   Ref<IInterface> wait = HourglassCursor();  // until wait is released
//
// Rectangles are Qt's: the right edge is x() + width().
#include <QFont>
#include <QRect>
#include <QSize>
#include <string>

#include "framework/core/ebobject.h"

class QAbstractButton;
class QObject;
class QTreeView;
class QWidget;

// Pushes the screen cursor (the application's override cursor, or none) on
// a process-wide stack and shows cursor; destruction pops it back. Both do
// nothing off the GUI thread, so a guard made elsewhere changes nothing.
class TAutoCursor : public TebInterfacedObject {
 public:
  explicit TAutoCursor(Qt::CursorShape cursor);
  ~TAutoCursor() override;

 private:
  bool pushed_ = false;
};

// The hourglass (wait) cursor until the answer is released.
[[nodiscard]] Ref<IInterface> HourglassCursor();

// width by height, centred in area (halves rounded down).
QRect CenterRect(const QRect& area, const QSize& size);
// Moved right or down into the primary screen's work area, then left or up,
// then clipped to it.
QRect FitToWorkArea(const QRect& rect);
// The same within a given work area.
QRect FitToWorkArea(const QRect& rect, const QRect& work);
// The window's bounds when neither minimised nor maximised.
QRect GetNormalBounds(const QWidget& window);
// The last column gets the view's client width less the widths of all
// columns but the one at skipIndex (-1: the last), at least minimum.
void FitLastColumn(QTreeView& view, int skipIndex, int minimum);
// The width of the letters A-Z and a-z divided by 52, and the line height.
QSize AverageCharSize(const QFont& font);
// Sets an ordinal (integer, Boolean, enumeration or colour as a TColor
// number) Qt property when the object has it; false when it has none.
bool SetPropIfPublished(QObject& object, const std::string& property, int64_t value);
// The framework buttons' colours and hot tracking, where the button has them.
void StyleButton(QAbstractButton& button);
// A modal dialog with prompt and an edit holding value; OK stores the text
// in value and answers true.
bool InputQueryDialog(const std::string& caption, const std::string& prompt, std::string& value);
