/*
 * Draws small lettered icons at run time and keeps them as named lists, so no image files are
 * needed. The constructor fills the lists first and then copies some of their pictures into
 * bitmaps_, which looks them up by list name. GetImagesDM hands out one shared module owned by the
 * application.
 */
#include "ide/ui/imagesdm.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPointer>

#include "platform/classes.h"

QPixmap DrawGlyph(int size, const QColor& colour, const QString& text) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(colour.darker(150));
  painter.setBrush(colour);
  // The half-pixel inset keeps the one-pixel outline inside the pixmap instead of cutting it at
  // the edge.
  painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0), size / 5.0, size / 5.0);
  QFont font("DejaVu Sans");
  // One letter takes three fifths of the height, longer text two fifths, never below 6 pixels: at
  // size 16 that is 9 and 6.
  font.setPixelSize(std::max(6, size * (text.size() > 1 ? 2 : 3) / 5));
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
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
  lists_.push_back(MakeList("Images", 24, common));
  lists_.push_back(MakeList("SmallImages", 16, common));
  lists_.push_back(MakeList("HotImages", 24, common));
  lists_.push_back(MakeList("ThreadImages", 16, {{"R", green}, {"W", amber}, {"S", red}}));
  lists_.push_back(MakeList("Security", 16, {{"L", green}, {"K", amber}, {"U", red}}));
  lists_.push_back(MakeList("Extra", 16, {{"+", green}, {"-", red}, {"?", blue}}));
  lists_.push_back(MakeList("GLIFSmallN", 16, {{"i", blue}, {"!", amber}, {"x", red}}));
  lists_.push_back(MakeList("ListboxImages", 16, {{"o", green}, {"o", amber}, {"o", red}}));
  // Must follow the lists above, since List throws for a name that is not there yet.
  DataModuleCreate();
}

TImagesDM::~TImagesDM() { DataModuleDestroy(); }

// The reference points into lists_, so it holds only as long as the module lives and lists_ does
// not grow.
const TImageList& TImagesDM::List(const std::string& name) const {
  for (const TImageList& list : lists_)
    if (list.Name == name) return list;
  throw EListError("No image list \"" + name + "\"");
}

void TImagesDM::DataModuleCreate() {
  // Fixes the order of bitmaps_: 0 to 2 come from ThreadImages, 3 to 5 from Security.
  for (const char* name : {"ThreadImages", "Security"})
    for (size_t i = 0; i < 3; ++i) bitmaps_.push_back(List(name).Images.at(i));
}

void TImagesDM::DataModuleDestroy() { bitmaps_.clear(); }

TImagesDM* GetImagesDM() {
  // The QPointer turns null when the application deletes the module, so a later call makes a new
  // one instead of returning a dangling pointer.
  static QPointer<TImagesDM> module;
  if (!module) module = new TImagesDM(qApp);
  return module;
}
