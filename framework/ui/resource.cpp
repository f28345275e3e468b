/*
 * Paints small icons with QPainter on a magenta background and can make that background
 * transparent afterwards. The painted images have no alpha, so the bottom-left pixel serves as the
 * key colour, and a shape must leave that corner unpainted. NamedBitmap draws anew on each call,
 * while TdmResource draws its set once when constructed and hands the images out by index.
 */
#include "framework/ui/resource.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

#include "framework/ui/bitmap.h"

namespace {
// The background that the transparent drawing drops.
const QColor kBackground(255, 0, 255);

QImage Draw(int size, const std::function<void(QPainter&)>& paint) {
  QImage image(size, size, QImage::Format_RGB32);
  // A new QImage has undefined pixels, so the fill must come before any painting.
  image.fill(kBackground);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  paint(p);
  return image;
}

// The points are fractions of size: at 16 the line runs from (3.2, 8.8) through (6.72, 12.48) to
// (13.12, 4), about 2.7 pixels wide.
void Tick(QPainter& p, int size, const QColor& colour) {
  p.setPen(QPen(colour, size / 6.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({QPointF(size * 0.2, size * 0.55), QPointF(size * 0.42, size * 0.78),
                            QPointF(size * 0.82, size * 0.25)}));
}

void Cross(QPainter& p, int size, const QColor& colour) {
  p.setPen(QPen(colour, size / 6.0, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(size * 0.25, size * 0.25), QPointF(size * 0.75, size * 0.75));
  p.drawLine(QPointF(size * 0.75, size * 0.25), QPointF(size * 0.25, size * 0.75));
}

void Mark(QPainter& p, int size, const QString& text, const QColor& colour) {
  QFont font = p.font();
  font.setBold(true);
  // Whole pixels, rounded down: 12 for size 18, 10 for size 16.
  font.setPixelSize(size * 2 / 3);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
}
}  // namespace

// Names must match exactly, including case.
QImage NamedBitmap(const std::string& name) {
  if (name == "EH_WARNING")
    return Draw(18, [](QPainter& p) {
      p.setPen(QColor(128, 96, 0));
      p.setBrush(QColor(255, 204, 0));
      p.drawPolygon(QPolygonF({QPointF(9, 1), QPointF(17, 16), QPointF(1, 16)}));
      Mark(p, 18, "!", Qt::black);
    });
  if (name == "EH_ERROR")
    return Draw(18, [](QPainter& p) {
      p.setPen(QColor(128, 0, 0));
      p.setBrush(QColor(220, 40, 40));
      p.drawEllipse(QRectF(1, 1, 16, 16));
      Cross(p, 18, Qt::white);
    });
  if (name == "EH_CRITICAL")
    return Draw(18, [](QPainter& p) {
      p.setPen(QColor(80, 0, 0));
      p.setBrush(QColor(160, 0, 0));
      QPolygonF octagon;
      for (QPointF pt : {QPointF(6, 1), QPointF(12, 1), QPointF(17, 6), QPointF(17, 12), QPointF(12, 17),
                         QPointF(6, 17), QPointF(1, 12), QPointF(1, 6)})
        octagon << pt;
      p.drawPolygon(octagon);
      Mark(p, 18, "!", Qt::white);
    });
  if (name == "EH_SYSTEM")
    return Draw(18, [](QPainter& p) {
      p.setPen(QColor(0, 40, 100));
      p.setBrush(QColor(40, 90, 180));
      // The rounded corners keep the outline off pixel (0, 17), from which the key colour is read.
      p.drawRoundedRect(QRectF(1, 1, 16, 16), 3, 3);
      Mark(p, 18, "S", Qt::white);
    });
  if (name == "EHB_OK") return Draw(16, [](QPainter& p) { Tick(p, 16, QColor(0, 128, 0)); });
  if (name == "EHB_CANCEL") return Draw(16, [](QPainter& p) { Cross(p, 16, QColor(192, 0, 0)); });
  return {};
}

QImage TransparentImage(const QImage& image) {
  // A null image has no bottom-left pixel to read.
  if (image.isNull()) return image;
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  // Key and comparisons come from the source image, so clearing pixels in the copy cannot affect
  // later matches. Edge pixels that antialiasing blended differ from the key and stay opaque.
  const QRgb key = image.pixel(0, image.height() - 1);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if (image.pixel(x, y) == key) line[x] = qRgba(0, 0, 0, 0);
  }
  return out;
}

// The order of the push_back calls fixes the indexes that GetBitmap takes.
TdmResource::TdmResource(TComponent* owner) : Implements(owner) {
  const int s = kImageSize;
  // 0 a page, then OK, Cancel, Add, Delete and Help.
  images_.push_back(Draw(s, [s](QPainter& p) {
    p.setPen(Qt::darkGray);
    p.setBrush(Qt::white);
    // With s = 16 the page spans x 3 to 12 and y 1 to 14.
    p.drawRect(QRectF(3, 1, s - 7, s - 3));
  }));
  images_.push_back(Draw(s, [s](QPainter& p) { Tick(p, s, QColor(0, 128, 0)); }));
  images_.push_back(Draw(s, [s](QPainter& p) { Cross(p, s, QColor(192, 0, 0)); }));
  images_.push_back(Draw(s, [s](QPainter& p) { Mark(p, s, "+", QColor(0, 96, 0)); }));
  images_.push_back(Draw(s, [s](QPainter& p) { Mark(p, s, "-", QColor(160, 0, 0)); }));
  images_.push_back(Draw(s, [s](QPainter& p) { Mark(p, s, "?", QColor(0, 0, 160)); }));
}

int32_t TdmResource::_Release() {
  // fetch_sub returns the count before the decrement, so n is the count left, and just one caller
  // sees it reach 0.
  const int32_t n = references_.fetch_sub(1) - 1;
  assert(n >= 0 && "released more often than referenced");
  if (n == 0) delete this;
  // Returns the local n, as the object and its counter may be gone by now.
  return n;
}

void TdmResource::GetBitmap(TBitmap& bitmap, int32_t index) {
  // Index -1 or 6 gives image 0, which exists because the constructor has filled the list.
  bitmap.Image = images_[index >= 0 && index < ImageCount() ? index : 0];
}

std::string TdmResource::GetString(int32_t number) {
  switch (number) {
    case 22:
      return "&Cancel";
    case 137:
      return "&OK";
    default:
      return std::to_string(number);
  }
}
