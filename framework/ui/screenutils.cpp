#include "framework/ui/screenutils.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QScreen>
#include <QTreeView>
#include <algorithm>
#include <optional>
#include <vector>

#include "framework/ui/ebbutton.h"
#include "framework/ui/guithread.h"
#include "framework/ui/qttext.h"

namespace {

// The cursors that were current before each live guard; GUI thread only.
std::vector<std::optional<QCursor>>& CursorStack() {
  static std::vector<std::optional<QCursor>> stack;
  return stack;
}

constexpr uint32_t kHotTrackColor = 3983359;

}  // namespace

TAutoCursor::TAutoCursor(Qt::CursorShape cursor) {
  if (!OnGuiThread()) return;
  const QCursor* current = QGuiApplication::overrideCursor();
  CursorStack().push_back(current ? std::optional<QCursor>(*current) : std::nullopt);
  if (current)
    QGuiApplication::changeOverrideCursor(cursor);
  else
    QGuiApplication::setOverrideCursor(cursor);
  pushed_ = true;
}

TAutoCursor::~TAutoCursor() {
  if (!pushed_ || !OnGuiThread() || CursorStack().empty()) return;
  const std::optional<QCursor> saved = CursorStack().back();
  CursorStack().pop_back();
  if (saved)
    QGuiApplication::changeOverrideCursor(*saved);
  else if (QGuiApplication::overrideCursor())
    QGuiApplication::restoreOverrideCursor();
}

Ref<IInterface> HourglassCursor() { return Ref<IInterface>(new TAutoCursor(Qt::WaitCursor)); }

QRect CenterRect(const QRect& area, const QSize& size) {
  const int right = area.x() + area.width(), bottom = area.y() + area.height();
  return QRect((area.x() + right - size.width()) / 2, (area.y() + bottom - size.height()) / 2, size.width(),
               size.height());
}

QRect FitToWorkArea(const QRect& rect) {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? FitToWorkArea(rect, screen->availableGeometry()) : rect;
}

QRect FitToWorkArea(const QRect& rect, const QRect& work) {
  QRect r = rect;
  if (r.x() < work.x()) r.moveLeft(work.x());
  if (r.y() < work.y()) r.moveTop(work.y());
  if (r.x() + r.width() > work.x() + work.width()) r.moveLeft(work.x() + work.width() - r.width());
  if (r.y() + r.height() > work.y() + work.height()) r.moveTop(work.y() + work.height() - r.height());
  return r.intersected(work);
}

QRect GetNormalBounds(const QWidget& window) {
  const QRect normal = window.normalGeometry();
  return normal.isValid() ? normal : window.geometry();
}

void FitLastColumn(QTreeView& view, int skipIndex, int minimum) {
  QHeaderView* header = view.header();
  const int count = header->count();
  if (count == 0) return;
  const int last = count - 1;
  if (skipIndex < 0) skipIndex = last;
  int others = 0;
  for (int c = 0; c < count; ++c)
    if (c != skipIndex) others += header->sectionSize(c);
  header->resizeSection(last, std::max(minimum, view.viewport()->width() - others));
}

QSize AverageCharSize(const QFont& font) {
  const QFontMetrics metrics(font);
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return QSize(metrics.horizontalAdvance(letters) / 52, metrics.height());
}

bool SetPropIfPublished(QObject& object, const std::string& property, int64_t value) {
  const int index = object.metaObject()->indexOfProperty(property.c_str());
  if (index < 0) return false;
  const QMetaProperty p = object.metaObject()->property(index);
  if (p.metaType().id() == QMetaType::QColor)
    return p.write(&object, TColorToQColor(static_cast<uint32_t>(value)));
  QVariant v = QVariant::fromValue(static_cast<qlonglong>(value));
  if (p.metaType().id() == QMetaType::Bool) v = value != 0;
  return p.write(&object, v);
}

void StyleButton(QAbstractButton& button) {
  SetPropIfPublished(button, "Color", kebButtonColor);
  SetPropIfPublished(button, "HighlightColor", kebButtonHighlight);
  SetPropIfPublished(button, "HotTrackColor", kHotTrackColor);
  SetPropIfPublished(button, "HotTrack", 1);
}

bool InputQueryDialog(const std::string& caption, const std::string& prompt, std::string& value) {
  QDialog form;
  form.setObjectName("InputQuery");
  form.setWindowTitle(ToQString(caption));
  const QSize unit = AverageCharSize(form.font());
  const int u = unit.width(), v = unit.height();

  auto* label = new QLabel(ToQString(prompt), &form);
  label->setObjectName("Prompt");
  label->setWordWrap(true);
  // As wide as the prompt, wrapping only beyond the maximum width.
  const int labelWidth = std::min(label->fontMetrics().horizontalAdvance(label->text()) + 1, 164 * u / 4);
  label->setGeometry(8 * u / 4, 8 * v / 8, labelWidth, label->heightForWidth(labelWidth));

  auto* edit = new QLineEdit(ToQString(value), &form);
  edit->setObjectName("Edit");
  edit->setMaxLength(255);
  edit->setGeometry(label->x(), label->y() + label->height() + 5, 164 * u / 4, edit->sizeHint().height());
  edit->selectAll();

  const int buttonTop = edit->y() + edit->height() + 15;
  auto button = [&](const char* name, const char* text, int left) {
    auto* b = new TebButton(&form);
    b->setObjectName(name);
    b->setText(text);
    b->setGeometry(left, buttonTop, 50 * u / 4, 14 * v / 8);
    StyleButton(*b);
    return b;
  };
  TebButton* ok = button("OKButton", "OK", 38 * u / 4);
  TebButton* cancel = button("CancelButton", "Cancel", 92 * u / 4);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);  // also Escape

  const QSize client(180 * u / 4, buttonTop + ok->height() + 13);
  form.setFixedSize(client);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    form.move(CenterRect(screen->geometry(), form.frameGeometry().size()).topLeft());
  edit->setFocus();
  if (form.exec() != QDialog::Accepted) return false;
  value = FromQString(edit->text());
  return true;
}
