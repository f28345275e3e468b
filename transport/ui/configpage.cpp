/*
 * Builds the pages' controls and runs the load, edit and save cycle that each page fills in
 * through Load, Check and Write. Reload and Save are the two places that clear the modified mark,
 * and Changed sets it; each tells the controller when there is one.
 */
#include "transport/ui/configframeforms.h"

#include "config/ui/configforms.h"
#include "framework/ui/qttext.h"
#include "platform/sysutils.h"
#include "transport/ui/configframes.h"
#include "transport/ui/pageparts.h"

namespace pageparts {

QLineEdit* NewEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

QComboBox* NewCombo(QWidget* parent, const char* name, bool editable) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setEditable(editable);
  return combo;
}

QSpinBox* NewSpin(QWidget* parent, const char* name, int minimum, int maximum) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  spin->setRange(minimum, maximum);
  return spin;
}

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

void SetText(QComboBox* combo, const std::string& text) {
  // MatchFixedString compares the whole text without regard to case. When nothing matches, a combo
  // that is not editable keeps its present selection.
  const int index = combo->findText(ToQString(text), Qt::MatchFixedString);
  if (index >= 0) combo->setCurrentIndex(index);
  else if (combo->isEditable()) combo->setEditText(ToQString(text));
}

std::string Text(const QLineEdit* edit) { return Trim(FromQString(edit->text())); }
std::string Text(const QComboBox* combo) { return Trim(FromQString(combo->currentText())); }

std::vector<std::string> SectionsUnder(IebStorage& storage, const std::string& prefix) {
  TStringList sections;
  storage.ReadSections(sections);
  std::vector<std::string> names;
  for (int32_t i = 0; i < sections.Count(); ++i) {
    const std::string& section = sections[i];
    // The strict size test drops a section that is the bare prefix. Under "HL7GROUP\", the section
    // "HL7GROUP\Main" yields "Main".
    if (section.size() > prefix.size() && SameText(section.substr(0, prefix.size()), prefix))
      names.push_back(section.substr(prefix.size()));
  }
  return names;
}

}  // namespace pageparts

// ---- the contract ----------------------------------------------------------

TTransportConfigPage::TTransportConfigPage() : errors_(std::make_unique<TebErrorHandler>(nullptr)) {
  resize(460, 380);
}

Ref<IebStorage> TTransportConfigPage::Storage() const {
  // The framework set on the page comes first; the global one serves a page that was given none.
  Ref<IFramework> fw = framework_ ? framework_ : ::GetFramework();
  Ref<IebStorage> storage = fw->GetGlobalStorage();
  if (!storage) throw Exception("No global settings storage");
  return storage;
}

void TTransportConfigPage::Reload() {
  // Filling controls fires their change signals, and loading_ makes Changed ignore them. It must
  // be reset on a throw as well, or later edits would go unnoticed and Save would return early.
  loading_ = true;
  try {
    Load(*Storage());
  } catch (...) {
    loading_ = false;
    throw;
  }
  loading_ = false;
  modified_ = false;
  if (controller_) controller_->RemoveModifiedFrame(this);
}

void TTransportConfigPage::Help() { ShowConfigPageHelp(OwnFrameCaption(FromQString(objectName()))); }

void TTransportConfigPage::Changed() {
  if (loading_) return;
  modified_ = true;
  if (controller_) controller_->AddModifiedFrame(this);
}

void TTransportConfigPage::Save() {
  if (!modified_) return;
  errors_->Clear();
  Check(*errors_);
  if (errors_->Count() > 0) {
    errors_->ShowErrors();
    // The exception leaves modified_ set, so the corrected page can be saved again.
    throw EAbort();
  }
  Ref<IebStorage> storage = Storage();
  Write(*storage);
  storage->UpdateFile();
  // Cleared only after Write and UpdateFile have both returned. If either throws, the page still
  // counts as modified.
  modified_ = false;
  if (controller_) controller_->RemoveModifiedFrame(this);
}
