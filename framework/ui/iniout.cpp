/*
 * Carries property values between the components of a window and a settings storage, as text. The
 * lines in items_ say which property belongs to which section and key; RestoreProperties and
 * SaveProperties walk them in opposite directions. Both reach a property through TProp, which
 * hides whether it is a Qt property or a side of a widget's geometry. ValueText and SetValue are a
 * pair: what one writes for a kind, the other has to read, so change them together. A line that
 * fails is passed over and the rest go on.
 */
#include "framework/ui/iniout.h"

#include <QCursor>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "framework/core/framework.h"
#include "framework/settings/storeintf.h"
#include "framework/ui/ebbutton.h"  // TColorToQColor
#include "framework/ui/qttext.h"
#include "platform/datetime.h"      // FloatToStr, StrToFloat
#include "platform/sysutils.h"

namespace {

// ---- Colour and cursor identifiers ---------------------------------------

struct TColorIdent {
  const char* name;
  uint32_t value;
};
// Lies above the largest 24-bit colour, 0xFFFFFF, so no real colour can be taken for it. It stands
// for an invalid QColor in both directions.
constexpr uint32_t kColorNone = 0x1FFFFFFF;
// Red is in the lowest byte and blue in the highest of the three, hence clRed is 0x0000FF.
constexpr TColorIdent kColors[] = {
    {"clBlack", 0x000000},   {"clMaroon", 0x000080}, {"clGreen", 0x008000},      {"clOlive", 0x008080},
    {"clNavy", 0x800000},    {"clPurple", 0x800080}, {"clTeal", 0x808000},       {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},  {"clRed", 0x0000FF},    {"clLime", 0x00FF00},       {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},    {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},      {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    {"clNone", kColorNone},
};

// Red 255, green 128 and blue 0 give 255 + 128 * 256 = 33023. Alpha is not kept.
uint32_t QColorToTColor(const QColor& color) {
  if (!color.isValid()) return kColorNone;
  return static_cast<uint32_t>(color.red()) | static_cast<uint32_t>(color.green()) << 8 |
         static_cast<uint32_t>(color.blue()) << 16;
}

struct TCursorIdent {
  const char* name;
  Qt::CursorShape shape;
};
// Searched from the top, so order matters where a shape appears twice: ForbiddenCursor is written
// as crNo, while crNoDrop is still understood on reading.
constexpr TCursorIdent kCursors[] = {
    {"crArrow", Qt::ArrowCursor},        {"crUpArrow", Qt::UpArrowCursor},      {"crCross", Qt::CrossCursor},
    {"crHourGlass", Qt::WaitCursor},     {"crIBeam", Qt::IBeamCursor},          {"crSizeNS", Qt::SizeVerCursor},
    {"crSizeWE", Qt::SizeHorCursor},     {"crSizeNESW", Qt::SizeBDiagCursor},   {"crSizeNWSE", Qt::SizeFDiagCursor},
    {"crSizeAll", Qt::SizeAllCursor},    {"crNone", Qt::BlankCursor},           {"crVSplit", Qt::SplitVCursor},
    {"crHSplit", Qt::SplitHCursor},      {"crHandPoint", Qt::PointingHandCursor}, {"crNo", Qt::ForbiddenCursor},
    {"crHelp", Qt::WhatsThisCursor},     {"crAppStart", Qt::BusyCursor},        {"crDrag", Qt::DragMoveCursor},
    {"crNoDrop", Qt::ForbiddenCursor},   {"crMultiDrag", Qt::DragCopyCursor},   {"crDragLink", Qt::DragLinkCursor},
    {"crOpenHand", Qt::OpenHandCursor},  {"crClosedHand", Qt::ClosedHandCursor},
};

// ---- Properties ----------------------------------------------------------

enum class TKind { Integer, Color, Cursor, Char, Bool, Enum, Set, Float, String, Strings, Object, Other };

// A property of an object: a Qt property, or a side of a widget's geometry.
struct TProp {
  std::string name;
  TKind kind = TKind::Other;
  // Left invalid for a geometry side, so code must test side before relying on it.
  QMetaProperty meta;
  char side = 0;  // 'L', 'T', 'W', 'H' for the geometry
};

// QWidget offers these four as read-only properties; under the names here they can also be set,
// through move and resize.
constexpr struct {
  const char* name;
  char side;
  const char* qtName;  // the read-only property it stands for
} kSides[] = {{"Height", 'H', "height"}, {"Left", 'L', "x"}, {"Top", 'T', "y"}, {"Width", 'W', "width"}};

TKind KindOf(const QMetaProperty& p) {
  // Has to come before the enum test, because Qt counts a flag type as an enum type too.
  if (p.isFlagType()) return TKind::Set;
  if (p.isEnumType()) return TKind::Enum;
  const QMetaType type = p.metaType();
  switch (type.id()) {
    case QMetaType::Bool: return TKind::Bool;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return TKind::Integer;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::QChar: return TKind::Char;
    case QMetaType::Double:
    case QMetaType::Float: return TKind::Float;
    case QMetaType::QString:
    case QMetaType::QByteArray: return TKind::String;
    case QMetaType::QStringList: return TKind::Strings;
    case QMetaType::QColor: return TKind::Color;
    case QMetaType::QCursor: return TKind::Cursor;
    default: break;
  }
  // Pointers to QObject classes have no fixed type id to switch on, so they are known by this
  // flag.
  if (type.flags() & QMetaType::PointerToQObject) return TKind::Object;
  return TKind::Other;
}

// Every readable property of the object, alphabetically without regard to case.
std::vector<TProp> PropertiesOf(const QObject& object) {
  std::vector<TProp> props;
  const bool widget = object.isWidgetType();
  const QMetaObject* meta = object.metaObject();
  for (int i = 0; i < meta->propertyCount(); ++i) {
    const QMetaProperty p = meta->property(i);
    if (!p.isReadable()) continue;
    // Otherwise "width" and "Width" would both be listed, and names are compared without regard to
    // case.
    if (widget && std::any_of(std::begin(kSides), std::end(kSides),
                              [&](const auto& s) { return std::strcmp(s.qtName, p.name()) == 0; }))
      continue;
    props.push_back({p.name(), KindOf(p), p, 0});
  }
  if (widget)
    for (const auto& s : kSides) props.push_back({s.name, TKind::Integer, {}, s.side});
  // The order is part of the stored format: GetPropertyText joins the values of an object without
  // names, and SetPropertyText assigns them again by position.
  std::stable_sort(props.begin(), props.end(),
                   [](const TProp& a, const TProp& b) { return CompareText(a.name, b.name) < 0; });
  return props;
}

// Builds the whole list anew on each call. The match may be moved out because the list is a
// temporary that lives until the loop ends.
std::optional<TProp> FindProperty(const QObject& object, const std::string& name) {
  if (name.empty()) return std::nullopt;
  for (TProp& p : PropertiesOf(object))
    if (SameText(p.name, name)) return std::move(p);
  return std::nullopt;
}

// Never returns, which is why cases in SetValue may end with it and not fall into the next.
[[noreturn]] void Refuse(const TProp& p, const std::string& value) {
  throw EConvertError("'" + value + "' is not a valid value of " + p.name);
}

QVariant Read(const QObject& object, const TProp& p) {
  if (p.side) {
    // Only PropertiesOf sets a side, and only for widgets, so the cast holds.
    const QWidget& w = static_cast<const QWidget&>(object);
    switch (p.side) {
      case 'L': return w.x();
      case 'T': return w.y();
      case 'W': return w.width();
      default: return w.height();
    }
  }
  return p.meta.read(&object);
}

// The text serves just the error message. Setting one side of the geometry passes the current
// value of its partner along, so the other stays.
void Write(QObject& object, const TProp& p, const QVariant& value, const std::string& text) {
  if (p.side) {
    QWidget& w = static_cast<QWidget&>(object);
    const int v = value.toInt();
    switch (p.side) {
      case 'L': w.move(v, w.y()); break;
      case 'T': w.move(w.x(), v); break;
      case 'W': w.resize(v, w.height()); break;
      default: w.resize(w.width(), v); break;
    }
    return;
  }
  // A read-only property raises here, like a value that Qt does not accept.
  if (!p.meta.isWritable() || !p.meta.write(&object, value)) Refuse(p, text);
}

// The single-bit keys of a flags property.
std::vector<std::pair<std::string, int>> SetMembers(const QMetaEnum& e) {
  std::vector<std::pair<std::string, int>> members;
  for (int i = 0; i < e.keyCount(); ++i) {
    const unsigned v = static_cast<unsigned>(e.value(i));
    // A power of two shares no bit with the number below it: 4 & 3 is 0, so 4 is kept; 6 & 5 is 4,
    // so the combined key 6 is left out.
    if (v != 0 && (v & (v - 1)) == 0) members.emplace_back(e.key(i), e.value(i));
  }
  return members;
}

// The callback nested turns a held object without a name into text; GetPropertyText passes itself
// in for that.
std::string ValueText(const TProp& p, const QVariant& v, const std::function<std::string(QObject&)>& nested) {
  switch (p.kind) {
    case TKind::Integer:
      // Unsigned 64-bit values above the signed range would come out negative through toLongLong.
      return p.meta.metaType().id() == QMetaType::ULongLong || p.meta.metaType().id() == QMetaType::ULong
                 ? std::to_string(v.toULongLong())
                 : IntToStr(v.toLongLong());
    case TKind::Color: return ColorToIdent(v.value<QColor>());
    case TKind::Cursor: return CursorToIdent(v.value<QCursor>().shape());
    case TKind::Char:
      if (p.meta.metaType().id() == QMetaType::QChar) return std::string(1, v.toChar().toLatin1());
      return std::string(1, static_cast<char>(v.toInt()));
    case TKind::Bool: return v.toBool() ? "1" : "0";
    case TKind::Enum: {
      // A value without a key of its own, such as a combination, is written as its number.
      const char* key = p.meta.enumerator().valueToKey(v.toInt());
      return key ? key : IntToStr(v.toInt());
    }
    // With keys A = 1, B = 2 and C = 4, the value 5 gives "[A,C]" and 0 gives "[]".
    case TKind::Set: {
      const int value = v.toInt();
      std::string text = "[";
      bool first = true;
      for (const auto& [name, bit] : SetMembers(p.meta.enumerator())) {
        if ((value & bit) != bit) continue;
        if (!first) text += ",";
        text += name;
        first = false;
      }
      return text + "]";
    }
    case TKind::Float: return FloatToStr(v.toDouble());
    case TKind::String:
      return p.meta.metaType().id() == QMetaType::QByteArray ? v.toByteArray().toStdString()
                                                              : FromQString(v.toString());
    case TKind::Strings: return FromQString(v.toStringList().join('|'));
    case TKind::Object: {
      QObject* o = v.value<QObject*>();
      if (!o) return {};
      // A named object is stored as its name, by which SetPropertyText can look it up again. One
      // without a name is written out field by field.
      if (!o->objectName().isEmpty()) return FromQString(o->objectName());
      return nested(*o);
    }
    case TKind::Other: return {};
  }
  return {};
}

// Sets a property from its text; raises when the text does not fit it.
void SetValue(QObject& object, const TProp& p, const std::string& value) {
  switch (p.kind) {
    case TKind::Integer: {
      // Empty text leaves the number as it is; colours and cursors are treated alike.
      if (value.empty()) return;
      int64_t n = 0;
      if (!TryStrToInt64(value, n)) Refuse(p, value);
      const int id = p.side ? QMetaType::Int : p.meta.metaType().id();
      // Checked before converting, so 3000000000 for an int is refused and not wrapped round.
      if ((id == QMetaType::Int || id == QMetaType::Long) && (n < INT32_MIN || n > INT32_MAX)) Refuse(p, value);
      QVariant v = QVariant::fromValue(static_cast<qlonglong>(n));
      // Brings the value to the exact type of the property, such as a short. A geometry side has
      // no Qt type and is written from the 64-bit number.
      if (!p.side && !v.convert(p.meta.metaType())) Refuse(p, value);
      Write(object, p, v, value);
      return;
    }
    case TKind::Color: {
      if (value.empty()) return;
      QColor color;
      if (!IdentToColor(value, color)) Refuse(p, value);
      Write(object, p, color, value);
      return;
    }
    case TKind::Cursor: {
      if (value.empty()) return;
      Qt::CursorShape shape{};
      if (!IdentToCursor(value, shape)) Refuse(p, value);
      Write(object, p, QCursor(shape), value);
      return;
    }
    case TKind::Char: {
      if (value.empty()) Refuse(p, value);
      if (p.meta.metaType().id() == QMetaType::QChar)
        Write(object, p, QChar::fromLatin1(value[0]), value);
      else
        Write(object, p, QVariant::fromValue(value[0]), value);
      return;
    }
    case TKind::Bool:
      // Only the first character counts: "1", "True" and "yes" are true, while "0", "on" and empty
      // text are false. Nothing is refused.
      Write(object, p, !value.empty() && std::string_view("1TYty").find(value[0]) != std::string_view::npos,
            value);
      return;
    case TKind::Enum: {
      const QMetaEnum e = p.meta.enumerator();
      for (int i = 0; i < e.keyCount(); ++i)
        if (SameText(e.key(i), value)) return Write(object, p, e.value(i), value);
      Refuse(p, value);
    }
    case TKind::Set: {
      int bits = 0;
      for (const auto& [name, bit] : SetMembers(p.meta.enumerator()))
        if (value.find(name) != std::string::npos) bits |= bit;
      QVariant v(bits);
      // The bits are gathered as an int and need turning into the flags type of the property.
      v.convert(p.meta.metaType());
      Write(object, p, v, value);
      return;
    }
    case TKind::Float: Write(object, p, StrToFloat(value), value); return;
    case TKind::String:
      if (p.meta.metaType().id() == QMetaType::QByteArray)
        Write(object, p, QByteArray::fromStdString(value), value);
      else
        Write(object, p, ToQString(value), value);
      return;
    case TKind::Strings: {
      QStringList lines;
      // Splitting an empty text would give a list of one empty string instead of an empty list.
      if (!value.empty()) lines = ToQString(value).split('|');
      Write(object, p, lines, value);
      return;
    }
    case TKind::Object:
    case TKind::Other: Refuse(p, value);
  }
}

// The field'th "|"-separated piece of text; empty past the end.
std::string Field(const std::string& text, size_t field) {
  // For "a|b|c" and field 1 the start moves to 2, the next bar is at 3, and "b" is returned. In
  // the last field no bar follows, and substr stops at the end of the text.
  size_t start = 0;
  for (size_t i = 0; i < field; ++i) {
    start = text.find('|', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  return text.substr(start, text.find('|', start) - start);
}

// One entry of items_ taken apart. The default is what restoring uses when the storage has no
// value.
struct TLine {
  std::string component, property, defaultValue, section, key;
  bool restoreOnly = false;
  // Lines without any of the names are notes.
  bool Counts() const { return !component.empty() || !property.empty() || !section.empty() || !key.empty(); }
};

// "edName;text;none;Main;Name;;1" names the property text of edName, the default "none", section
// Main and key Name, and is for restoring only. The sixth field is not used.
TLine ParseLine(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t end = line.find(';', start);
    fields.push_back(Trim(line.substr(start, end == std::string::npos ? std::string::npos : end - start)));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // Short lines are filled up with empty fields, so the indexes up to 6 below exist.
  fields.resize(std::max<size_t>(fields.size(), 7));
  return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[6] == "1"};
}

}  // namespace

// Gives the name when the table has one, otherwise the decimal number: 33023 for the orange of red
// 255 and green 128.
std::string ColorToIdent(const QColor& color) {
  const uint32_t value = QColorToTColor(color);
  for (const auto& c : kColors)
    if (c.value == value) return c.name;
  return IntToStr(value);
}

// Answers false and leaves color alone when the text is neither a known name nor a number from 0
// to 0xFFFFFF.
bool IdentToColor(const std::string& text, QColor& color) {
  uint32_t value = 0;
  auto named = std::find_if(std::begin(kColors), std::end(kColors), [&](const auto& c) { return SameText(c.name, text); });
  if (named != std::end(kColors)) {
    value = named->value;
  } else {
    int64_t n = 0;
    // The value for no colour is above this limit, so it can be given by the name clNone but not
    // by its number.
    if (!TryStrToInt64(text, n) || n < 0 || n > 0xFFFFFF) return false;
    value = static_cast<uint32_t>(n);
  }
  color = value == kColorNone ? QColor() : TColorToQColor(value);
  return true;
}

std::string CursorToIdent(Qt::CursorShape shape) {
  for (const auto& c : kCursors)
    if (c.shape == shape) return c.name;
  return IntToStr(shape);
}

// Accepts a name from the table or the number CursorToIdent writes for a shape without one. On
// false, shape is unchanged.
bool IdentToCursor(const std::string& text, Qt::CursorShape& shape) {
  for (const auto& c : kCursors)
    if (SameText(c.name, text)) {
      shape = c.shape;
      return true;
    }
  int32_t n = 0;
  // A bitmap cursor has no number of its own.
  if (!TryStrToInt(text, n) || n < 0 || n > Qt::LastCursor || n == Qt::BitmapCursor) return false;
  shape = static_cast<Qt::CursorShape>(n);
  return true;
}

TIniOut::TIniOut(QObject* owner) : QObject(owner) {}

TIniOut::~TIniOut() = default;

void TIniOut::SetStorage(Ref<IebStorage> storage) { storage_ = std::move(storage); }

// Without a storage of its own it asks the framework for the user's at every call, so nothing is
// held on to.
Ref<IebStorage> TIniOut::Storage() const { return storage_ ? storage_ : GetFramework()->GetUserStorage(); }

// The owner has to be a top-level widget; a child panel or a plain QObject raises.
QWidget& TIniOut::Form() const {
  auto* form = qobject_cast<QWidget*>(parent());
  if (!form || !form->isWindow()) throw EInvalidCast();
  return *form;
}

QObject* TIniOut::FindComponent(const std::string& name) const {
  QWidget& form = Form();
  // Compared before the test for an empty name, so an empty name finds a form that has no object
  // name itself, but never an unnamed child.
  if (SameText(FromQString(form.objectName()), name)) return &form;
  if (name.empty()) return nullptr;
  for (QObject* child : form.findChildren<QObject*>())
    if (SameText(FromQString(child->objectName()), name)) return child;
  return nullptr;
}

void TIniOut::RestoreProperties() {
  // Called for its check alone. Outside the try, a wrong owner raises to the caller; inside, it
  // would be swallowed line by line.
  Form();
  for (int32_t i = 0; i < items_.Count(); ++i) {
    const TLine line = ParseLine(items_[i]);
    if (!line.Counts()) continue;
    try {
      QObject* component = FindComponent(line.component);
      // A line without a property name finds nothing here and is skipped, before the storage is
      // read.
      if (!component || !FindProperty(*component, line.property)) continue;
      SetPropertyText(*component, line.property,
                      Storage()->ReadString(line.section, line.key, line.defaultValue));
    } catch (const std::exception&) {
      // One line's failure leaves the others to be restored.
    }
  }
}

void TIniOut::SaveProperties() {
  Form();
  for (int32_t i = 0; i < items_.Count(); ++i) {
    const TLine line = ParseLine(items_[i]);
    // Lines marked for restoring only keep their stored value untouched.
    if (!line.Counts() || line.restoreOnly) continue;
    try {
      QObject* component = FindComponent(line.component);
      if (!component || !FindProperty(*component, line.property)) continue;
      Storage()->WriteString(line.section, line.key, GetPropertyText(*component, line.property));
    } catch (const std::exception&) {
      // As on restoring: the other lines are still saved.
    }
  }
  // Once, after the loop and outside the try, so a failure to write the storage reaches the
  // caller.
  Storage()->UpdateFile();
}

// With a property name, the text of that one value, or empty if there is no such property. With an
// empty name, the values of the whole object joined by bars.
std::string TIniOut::GetPropertyText(QObject& object, const std::string& property) {
  auto nested = [this](QObject& o) { return GetPropertyText(o, ""); };
  if (!property.empty()) {
    const std::optional<TProp> p = FindProperty(object, property);
    return p ? ValueText(*p, Read(object, *p), nested) : std::string();
  }
  std::string text;
  // A value without text still adds its bar, as later fields are found by counting.
  for (const TProp& p : PropertiesOf(object)) text += ValueText(p, Read(object, p), nested) + "|";
  if (!text.empty()) text.pop_back();
  return text;
}

// The reverse of GetPropertyText. With a property name a bad value raises; with an empty name bad
// fields are skipped.
void TIniOut::SetPropertyText(QObject& object, const std::string& property, const std::string& text) {
  if (!property.empty()) {
    const std::optional<TProp> p = FindProperty(object, property);
    if (!p) return;
    if (p->kind != TKind::Object) return SetValue(object, *p, text);
    // Text that names a component makes the property point to it. Any other text is taken as the
    // fields of the object already held, which is changed in place.
    if (QObject* component = FindComponent(text)) {
      Write(object, *p, QVariant::fromValue(component), text);
    } else if (QObject* held = Read(object, *p).value<QObject*>()) {
      SetPropertyText(*held, "", text);
    }
    return;
  }
  const std::vector<TProp> props = PropertiesOf(object);
  // Field i belongs to property i. The text of an object or a string list can hold bars itself, so
  // beyond one the count would no longer fit, and the loop stops there.
  for (size_t i = 0; i < props.size(); ++i) {
    // The fields of a nested object end where one holds an object.
    if (props[i].kind == TKind::Object || props[i].kind == TKind::Strings) return;
    try {
      SetValue(object, props[i], Field(text, i));
    } catch (const std::exception&) {
      // A bad field leaves its property as it was.
    }
  }
}
