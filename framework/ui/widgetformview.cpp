/*
 * Presents a QWidget to the form storage in the storage's own plain types. Calls go straight to
 * the widget and nothing is cached, so an answer holds for the moment it is given. Rectangles and
 * screen sizes pass through two local helpers.
 */
#include "framework/ui/widgetformview.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>

#include "framework/ui/screenutils.h"
#include "platform/sysutils.h"

namespace {
TFormBounds ToBounds(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

QSize ScreenSize(const QWidget& widget) {
  const QScreen* screen = widget.screen();
  // A widget without a screen falls back to the primary one, and to 0 by 0 if there is none.
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->size() : QSize(0, 0);
}
}  // namespace

std::string TWidgetFormView::Name() const {
  // Text is single-byte inside, UTF-16 in Qt.
  return NarrowText(widget_.objectName().toStdU16String());
}

TWindowState TWidgetFormView::WindowState() const {
  const Qt::WindowStates state = widget_.windowState();
  // Tested first because Qt can have both flags set: a maximised window that is then minimised
  // counts as minimised.
  if (state & Qt::WindowMinimized) return TWindowState::wsMinimized;
  if (state & Qt::WindowMaximized) return TWindowState::wsMaximized;
  return TWindowState::wsNormal;
}

void TWidgetFormView::SetWindowState(TWindowState state) {
  // Clears just these two flags, so others such as full screen survive the change.
  Qt::WindowStates flags = widget_.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (state == TWindowState::wsMinimized) flags |= Qt::WindowMinimized;
  if (state == TWindowState::wsMaximized) flags |= Qt::WindowMaximized;
  widget_.setWindowState(flags);
}

TFormBounds TWidgetFormView::Bounds() const { return ToBounds(widget_.geometry()); }

void TWidgetFormView::SetBounds(const TFormBounds& bounds) {
  widget_.setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

TFormBounds TWidgetFormView::NormalBounds() const {
  return ToBounds(GetNormalBounds(widget_));
}

bool TWidgetFormView::Sizeable() const { return widget_.minimumSize() != widget_.maximumSize(); }

int32_t TWidgetFormView::ScreenWidth() const { return ScreenSize(widget_).width(); }
int32_t TWidgetFormView::ScreenHeight() const { return ScreenSize(widget_).height(); }
