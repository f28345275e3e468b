#include "security/pki/ui/pkiimages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 16;

// A certificate sheet with a seal in the given colour.
void Sheet(QPainter& p, const QColor& seal) {
  p.setPen(QColor(90, 90, 90));
  p.setBrush(QColor(250, 250, 240));
  p.drawRect(1, 1, 12, 14);
  p.setPen(QColor(150, 150, 150));
  for (int y = 4; y <= 8; y += 2) p.drawLine(3, y, 11, y);
  p.setPen(Qt::NoPen);
  p.setBrush(seal);
  p.drawEllipse(QPoint(10, 12), 3, 3);
}

// A small gold key in the lower left corner.
void KeyMark(QPainter& p) {
  p.setPen(QPen(QColor(150, 110, 0), 1.5));
  p.setBrush(QColor(240, 200, 40));
  p.drawEllipse(QPoint(3, 12), 2, 2);
  p.drawLine(5, 12, 9, 12);
  p.drawLine(8, 12, 8, 14);
}

QPixmap Blank() {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

QIcon Draw(int index) {
  QPixmap pixmap = Blank();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (index) {
    case 0:  // a folder of certificates
      p.setPen(QColor(150, 110, 20));
      p.setBrush(QColor(240, 200, 90));
      p.drawRect(1, 4, 14, 10);
      p.drawRect(1, 2, 6, 2);
      break;
    case 1:
      Sheet(p, QColor(200, 150, 0));
      KeyMark(p);
      break;
    case 2:  // a module or the store: a chip
      p.setPen(QColor(40, 40, 40));
      p.setBrush(QColor(90, 110, 140));
      p.drawRect(3, 3, 10, 10);
      for (int x = 4; x <= 12; x += 3) {
        p.drawLine(x, 1, x, 3);
        p.drawLine(x, 13, x, 15);
      }
      break;
    case 3:  // a token: a USB key
      p.setPen(QColor(30, 30, 30));
      p.setBrush(QColor(60, 60, 60));
      p.drawRoundedRect(2, 5, 9, 6, 2, 2);
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(11, 6, 4, 4);
      break;
    case 4:
      KeyMark(p);
      break;
    case 5:  // a revocation list: a sheet struck through
      Sheet(p, QColor(180, 30, 30));
      p.setPen(QPen(QColor(200, 0, 0), 2));
      p.drawLine(2, 14, 13, 2);
      break;
    case 6: Sheet(p, QColor(200, 150, 0)); break;
    case 7: Sheet(p, QColor(30, 90, 200)); break;
    case 8: Sheet(p, QColor(30, 150, 60)); break;
    case 9:
      Sheet(p, QColor(30, 90, 200));
      KeyMark(p);
      break;
    case 10:
      Sheet(p, QColor(30, 150, 60));
      KeyMark(p);
      break;
    default: return QIcon();
  }
  p.end();
  return QIcon(pixmap);
}

QIcon DrawChain(int index) {
  QPixmap pixmap = Blank();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (index) {
    case 0:  // a tick
      p.setPen(QPen(QColor(0, 150, 0), 2.5));
      p.drawPolyline(QPolygon({QPoint(2, 8), QPoint(6, 12), QPoint(14, 3)}));
      break;
    case 1:  // a cross
      p.setPen(QPen(QColor(200, 0, 0), 2.5));
      p.drawLine(3, 3, 13, 13);
      p.drawLine(13, 3, 3, 13);
      break;
    case 2: Sheet(p, QColor(0, 160, 0)); break;
    case 3: Sheet(p, QColor(200, 0, 0)); break;
    default: return QIcon();
  }
  p.end();
  return QIcon(pixmap);
}

}  // namespace

QIcon PKIImage(int index) { return Draw(index); }
QIcon CertChainImage(int index) { return DrawChain(index); }
