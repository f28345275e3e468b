#pragma once
// TImagesDM: the shared image module, eight image lists of our own glyphs
// and six bitmaps made from two of them. One instance per process.
#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <string>
#include <vector>

struct TImageList {
  std::string Name;
  QSize Size;
  std::vector<QPixmap> Images;
};

class TImagesDM : public QObject {
  Q_OBJECT

 public:
  explicit TImagesDM(QObject* owner = nullptr);
  ~TImagesDM() override;

  // In order: "Images", "SmallImages", "HotImages", "ThreadImages",
  // "Security", "Extra", "GLIFSmallN", "ListboxImages".
  const std::vector<TImageList>& Lists() const { return lists_; }
  // The list of that name; EListError when there is none.
  const TImageList& List(const std::string& name) const;
  // ThreadImages 0 to 2, then Security 0 to 2.
  const std::vector<QPixmap>& Bitmaps() const { return bitmaps_; }

 private:
  void DataModuleCreate();
  void DataModuleDestroy();

  std::vector<TImageList> lists_;
  std::vector<QPixmap> bitmaps_;
};

// The module; created, owned by the application, on the first call.
TImagesDM* GetImagesDM();

// A square glyph of our own: a rounded tile in colour with a short text.
QPixmap DrawGlyph(int size, const QColor& colour, const QString& text);

// The toolbar's pictures for what a letter or two cannot say at 16 pixels.
enum class TToolPicture { Cut, Copy, Paste, Delete, Undo, Redo, Find, Replace };

// A square tile in colour, as DrawGlyph's, with the picture drawn in white
// lines scaled to the size.
QPixmap DrawToolPicture(int size, const QColor& colour, TToolPicture picture);
