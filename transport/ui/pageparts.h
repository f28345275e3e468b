#pragma once
// What the transport's configuration pages share: their controls made with
// an object name (the tests find them by it), the trimmed text of a field,
// and the sections of one kind in the store. Only the pages include it.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/settings/storeintf.h"

namespace pageparts {

// The severity of a refused field in the page's error handler.
inline constexpr uint8_t kErrorSeverity = 2;
// The section of the servers particular traffic goes to.
inline constexpr char kSpecificServersSection[] = "SERVER";

QLineEdit* NewEdit(QWidget* parent, const char* name);
QComboBox* NewCombo(QWidget* parent, const char* name, bool editable);
QPushButton* NewButton(QWidget* parent, const char* name, const char* caption);
QSpinBox* NewSpin(QWidget* parent, const char* name, int minimum, int maximum);
// Selects the item of that text (ignoring case), else sets an editable combo's text.
void SetText(QComboBox* combo, const std::string& text);
std::string Text(const QLineEdit* edit);
std::string Text(const QComboBox* combo);
// The names below prefix among the storage's sections, in stored order.
std::vector<std::string> SectionsUnder(IebStorage& storage, const std::string& prefix);

}  // namespace pageparts
