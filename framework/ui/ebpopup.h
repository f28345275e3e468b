#pragma once
// The pop-up list service (IebPopup): a modal "Select" window with a list
// and OK and Cancel, answering the index chosen.
//
//   int32_t i = GetFramework()->GetPopup()->SelectFromTStrings(names, "Pick one");  // -1: none
#include <QDialog>

#include "framework/app/services.h"
#include "framework/core/ebobject.h"

class QListWidget;
class TebButtons;

class Tnewpopup : public QDialog {
 public:
  explicit Tnewpopup(QWidget* parent = nullptr);
  // Widened to the text width of the entry with the most characters plus
  // 60, at most 480, when that is more than its width.
  void SetEntries(const TStringList& strings);
  QListWidget* ListBox1() const { return list_; }
  TebButtons* ebButtons1() const { return buttons_; }

  static constexpr int kMaxWidth = 480;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QListWidget* list_;
  TebButtons* buttons_;
};

class TebPopup2 : public Implements<TebInterfacedObject, IebPopup> {
 public:
  // -1 at once for an empty list; otherwise the index chosen with OK or
  // Enter, -1 on Cancel or Escape. Shown on the QApplication's thread
  // (callers on other threads wait); -1 without a QApplication.
  int32_t SelectFromTStrings(const TStringList& strings, const std::string& caption) override;
};
