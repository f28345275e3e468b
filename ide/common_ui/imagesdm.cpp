/*
 * Paints small square icons at run time and serves them as named lists. The constructor builds the
 * lists through MakeList and DrawGlyph, then copies six of their pictures into one flat vector.
 * Callers reach the shared instance through GetImagesDM and look a list up by name.
 * DrawToolPicture stands apart: it paints the same tile, but its result goes into none of these
 * lists.
 */
#include "ide/common_ui/imagesdm.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "platform/classes.h"

QPixmap DrawGlyph(int size, const QColor& colour, const QString& text) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(colour.darker(150));
  painter.setBrush(colour);
  // The half-pixel inset puts the one-pixel outline on pixel centres, so it stays crisp and inside
  // the pixmap.
  painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0), size / 5.0, size / 5.0);
  QFont font("DejaVu Sans");
  // Integer arithmetic: one letter takes three fifths of the tile, so 16 gives 9 pixels and 24
  // gives 14; longer text takes two fifths, so 16 gives 6, which is also the floor.
  font.setPixelSize(std::max(6, size * (text.size() > 1 ? 2 : 3) / 5));
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
  return pixmap;
}

QPixmap DrawToolPicture(int size, const QColor& colour, TToolPicture picture) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(colour.darker(150));
  painter.setBrush(colour);
  // Drawn before the scaling below, since these coordinates are already in pixels.
  painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0), size / 5.0, size / 5.0);
  // Drawn on a 16-unit square.
  painter.scale(size / 16.0, size / 16.0);
  // The width scales too: 1.6 pixels at size 16, 2.4 at size 24.
  QPen pen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // An arrow along a curve from `from` over `over` to `to`, its head at `to`.
  auto curvedArrow = [&](QPointF from, QPointF over, QPointF to, QPointF head1, QPointF head2) {
    QPainterPath path(from);
    // The curve is pulled towards `over` without passing through it.
    path.quadTo(over, to);
    painter.drawPath(path);
    painter.drawPolyline(QPolygonF({head1, to, head2}));
  };
  switch (picture) {
    case TToolPicture::Cut:  // scissors
      painter.drawEllipse(QPointF(4.5, 11.5), 2, 2);
      painter.drawEllipse(QPointF(11.5, 11.5), 2, 2);
      painter.drawLine(QPointF(5.8, 9.8), QPointF(11, 3));
      painter.drawLine(QPointF(10.2, 9.8), QPointF(5, 3));
      break;
    case TToolPicture::Copy:  // two sheets
      painter.drawRect(QRectF(3, 2.5, 6.5, 8));
      // The white fill makes the front sheet hide the corner of the one behind.
      painter.setBrush(Qt::white);
      painter.drawRect(QRectF(6.5, 5.5, 6.5, 8));
      break;
    case TToolPicture::Paste:  // a clipboard with its clip
      painter.drawRect(QRectF(3.5, 3.5, 9, 10));
      painter.setBrush(Qt::white);
      painter.drawRect(QRectF(6, 2, 4, 3));
      painter.drawLine(QPointF(5.5, 8.5), QPointF(10.5, 8.5));
      painter.drawLine(QPointF(5.5, 11), QPointF(10.5, 11));
      break;
    case TToolPicture::Delete:  // a cross
      pen.setWidthF(2.2);
      // The painter holds a copy of the pen, so the new width counts only once it is set again.
      painter.setPen(pen);
      painter.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
      painter.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
      break;
    case TToolPicture::Undo:  // an arrow bending back to the left
      curvedArrow({12.5, 12}, {13, 4.5}, {3.5, 6}, {6, 3.5}, {6, 8.5});
      break;
    case TToolPicture::Redo:  // the same to the right
      curvedArrow({3.5, 12}, {3, 4.5}, {12.5, 6}, {10, 3.5}, {10, 8.5});
      break;
    case TToolPicture::Find:  // a magnifier
      painter.drawEllipse(QPointF(6.5, 6.5), 3.5, 3.5);
      pen.setWidthF(2.4);
      painter.setPen(pen);
      painter.drawLine(QPointF(9.2, 9.2), QPointF(13, 13));
      break;
    case TToolPicture::Replace:  // one arrow there, one back
      painter.drawLine(QPointF(3, 5.5), QPointF(12.5, 5.5));
      painter.drawPolyline(QPolygonF({QPointF(10, 3), QPointF(12.5, 5.5), QPointF(10, 8)}));
      painter.drawLine(QPointF(13, 10.5), QPointF(3.5, 10.5));
      painter.drawPolyline(QPolygonF({QPointF(6, 8), QPointF(3.5, 10.5), QPointF(6, 13)}));
      break;
  }
  return pixmap;
}

namespace {
struct TGlyph {
  const char* text;
  QColor colour;
};

TImageList MakeList(const char* name, int size, std::initializer_list<TGlyph> glyphs) {
  TImageList list{name, QSize(size, size), {}};
  for (const TGlyph& g : glyphs) list.Images.push_back(DrawGlyph(size, g.colour, g.text));
  return list;
}
}  // namespace

TImagesDM::TImagesDM(QObject* owner) : QObject(owner) {
  setObjectName("ImagesDM");
  const QColor blue(0x2f, 0x6f, 0xb5), green(0x3a, 0x9a, 0x4a), red(0xc0, 0x39, 0x2b), grey(0x70, 0x70, 0x70),
      amber(0xd6, 0x8a, 0x10);
  std::initializer_list<TGlyph> common = {{"N", blue}, {"O", blue}, {"S", blue}, {"X", grey}, {"C", green},
                                          {"E", green}, {"R", amber}, {"M", blue}};
  // These three share one glyph row, so an index means the same picture in each: 2 is the "S" tile
  // at 24 or 16 pixels.
  lists_.push_back(MakeList("Images", 24, common));
  lists_.push_back(MakeList("SmallImages", 16, common));
  lists_.push_back(MakeList("HotImages", 24, common));
  lists_.push_back(MakeList("ThreadImages", 16, {{"R", green}, {"W", amber}, {"S", red}}));
  lists_.push_back(MakeList("Security", 16, {{"L", green}, {"K", amber}, {"U", red}}));
  lists_.push_back(MakeList("Extra", 16, {{"+", green}, {"-", red}, {"?", blue}}));
  lists_.push_back(MakeList("GLIFSmallN", 16, {{"i", blue}, {"!", amber}, {"x", red}}));
  lists_.push_back(MakeList("ListboxImages", 16, {{"o", green}, {"o", amber}, {"o", red}}));
  // Has to follow the filling of the lists: it looks two of them up by name, and List throws for a
  // missing one.
  DataModuleCreate();
}

TImagesDM::~TImagesDM() { DataModuleDestroy(); }

// Compares names exactly, case included. The reference stays good for the module's life, as lists_
// does not change after construction.
const TImageList& TImagesDM::List(const std::string& name) const {
  for (const TImageList& list : lists_)
    if (list.Name == name) return list;
  throw EListError("No image list \"" + name + "\"");
}

void TImagesDM::DataModuleCreate() {
  // Three per list, so Security i lands at index 3 + i: its "K" tile is bitmap 4.
  for (const char* name : {"ThreadImages", "Security"})
    for (size_t i = 0; i < 3; ++i) bitmaps_.push_back(List(name).Images.at(i));
}

void TImagesDM::DataModuleDestroy() { bitmaps_.clear(); }

TImagesDM* GetImagesDM() {
  // Goes null when the application deletes the module, so the pointer handed out is never a stale
  // one.
  static QPointer<TImagesDM> module;
  if (!module) module = new TImagesDM(qApp);
  return module;
}
