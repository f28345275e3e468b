#pragma once
// TIniOut: remembers chosen Qt properties of a form and of the objects on it
// in the per-user settings, as text. Each line of Items names one property:
//
//   component;property;default;section;key;unused;restore-only
//
// (fields trimmed; the form's own name means the form; "1" in the last field
// restores and never saves). Left, Top, Width and Height of a widget are
// its geometry.
//
//   auto* iniOut = new TIniOut(form);
//   iniOut->Items().Add("MainForm;Width;640;LAYOUT;WIDTH");
//   iniOut->RestoreProperties();  // on creation
//   ...
//   iniOut->SaveProperties();     // on close; writes the user storage's file
//
// Texts by kind: numbers; a character; Booleans "1"/"0" (read as true from
// 1, T, Y, t, y); enumerations by key; flags "[A,C]"; floats; strings;
// string lists joined by "|"; objects by name, or an unnamed object as the
// "|"-joined texts of all its properties in alphabetical order; colours and
// cursors by their identifiers ("clRed", "crHourGlass") or numbers.
#include <QColor>
#include <QObject>
#include <string>

#include "platform/classes.h"
#include "platform/interface.h"

class QWidget;
struct IebStorage;

class TIniOut : public QObject {
  Q_OBJECT

 public:
  // owner must be a form (a top-level widget) when the properties are
  // restored or saved.
  explicit TIniOut(QObject* owner);
  ~TIniOut() override;

  TStringList& Items() { return items_; }
  void SetItems(const TStringList& items) { items_.Assign(&items); }

  // The storage to use instead of the framework's per-user storage (a
  // program's own settings file); empty for the framework's.
  void SetStorage(Ref<IebStorage> storage);

  // Every line that counts, each on its own: a missing object or property,
  // a missing setting's default or a bad text only skips it. EInvalidCast
  // when the owner is not a form.
  void RestoreProperties();
  // The lines not marked restore-only, then the storage's UpdateFile once.
  void SaveProperties();

  // The text of one property (matched without regard to case), or with an
  // empty name of all properties of the object joined by "|".
  std::string GetPropertyText(QObject& object, const std::string& property);
  // Sets it back; each property alone, a bad value leaving it unchanged.
  void SetPropertyText(QObject& object, const std::string& property, const std::string& text);

 private:
  QWidget& Form() const;
  // The form itself or its object of that name, without regard to case.
  QObject* FindComponent(const std::string& name) const;
  Ref<IebStorage> Storage() const;

  TStringList items_;
  Ref<IebStorage> storage_;
};

// Colour identifiers and TColor numbers (0x00BBGGRR); an invalid colour is
// "clNone".
std::string ColorToIdent(const QColor& color);
// False for a text that is neither.
bool IdentToColor(const std::string& text, QColor& color);
// Cursor identifiers and Qt::CursorShape numbers.
std::string CursorToIdent(Qt::CursorShape shape);
bool IdentToCursor(const std::string& text, Qt::CursorShape& shape);
