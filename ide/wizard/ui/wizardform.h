#pragma once
// The template wizard's form "ZUDAZ Wizard" (TFZUDAZ_WIZARD2): one page per
// parameter of a template, the expanded text written into the main
// window's editor after every answer; and the Wizards menu built from the
// template file.
//
//   BuildTemplateMenu(menu, document.Root(), [&](TTBTemplateItem* item) { start(item); });
//   if (RunTemplateWizard(item->Template, editor, infoPane) == QDialog::Accepted) ...
#include <QAction>
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "ide/wizard/templatewizard.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QsciScintilla;
class TebSelectionComboBase;

// A Wizards menu item that starts a template (an element of the main
// window's template document, which outlives the item).
class TTBTemplateItem : public QAction {
  Q_OBJECT

 public:
  using QAction::QAction;
  const TXMLNode* Template = nullptr;
};

class TFZUDAZ_WIZARD2 : public QDialog, public IWizardPresenter {
  Q_OBJECT

 public:
  explicit TFZUDAZ_WIZARD2(QWidget* parent = nullptr);
  ~TFZUDAZ_WIZARD2() override;

  // ---- The run ----
  void SetTemplate(const TXMLNode* element);
  void Reset();
  // Expands the template for the page into the editors, showing the page's
  // controls unless told not to; true when the page is the last parameter
  // or beyond.
  bool Refresh(bool showPage = true);
  void SetPreview(const std::string& text);
  // "&Finish" closing with OK, or "&Next >>".
  void SetFinished(bool finished);
  void SetPage(int32_t page);
  int32_t Page() const { return page_; }
  bool Complete() const { return complete_; }
  void SetChoice(int32_t choice);
  int32_t GetChoice();
  std::string GetValue();
  // The page's value; every later parameter is reset.
  void SetValue(const std::string& value);
  int32_t ParameterCount() const { return parameters_.Count(); }
  void SetParameterCount(int32_t count) { parameters_.SetCount(count); }
  TParameterList& Parameters() { return parameters_; }

  // ---- Handlers ----
  void actNextExecute();
  void actBackExecute();
  void SelectBoxSelect(int index);
  void CheckBox1Click(bool checked);
  void LookupComboFilterChanged();
  void LookupComboItemSelected();
  void eventLookupDialog();

  // ---- IWizardPresenter ----
  bool Selecting() const override { return selecting_; }
  void ShowChoiceBox(const std::string& label, const std::vector<std::string>& options, int32_t selected) override;
  void ShowCheckBox(const std::string& caption, bool checked) override;
  void ShowLookupCombo(const std::string& label, bool clearFilter, const Ref<IZudazWizardLookup>& lookup) override;
  void SetLookupRows(const TStringList& rows, const std::string& text) override;
  void ShowLookupEdit(const std::string& label, const std::string& value,
                      const Ref<IZudazWizardLookup>& lookup) override;
  void OpenLookupDialog() override;

  // The editor that receives the text, or nullptr.
  QsciScintilla* LinkedEditor = nullptr;

  QLabel* TemplateTitle = nullptr;
  QLabel* SelectLabel = nullptr;
  QComboBox* SelectBox = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  TebSelectionComboBase* LookupCombo = nullptr;
  QWidget* ebButtonEdit1 = nullptr;
  QLineEdit* ButtonEditText = nullptr;
  QToolButton* ButtonEditButton = nullptr;
  QPushButton* BackButton = nullptr;
  QPushButton* NextButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QTreeWidget* TemplateTree = nullptr;
  QPlainTextEdit* SyntaxMemo1 = nullptr;
  QAction *actBack = nullptr, *actNext = nullptr, *actCancel = nullptr, *actSearch = nullptr;

 private:
  // Hides every parameter control and unbinds the term edit's button.
  void HideParameterControls();
  // The text as the Lookup page's answer: its value and the row it names.
  void TakeLookupAnswer(const std::string& text);
  // Before the page is left or the text written: a filter typed into the
  // Lookup page's list and not picked. The one row it leaves is the answer;
  // otherwise the filter goes and the field shows the page's answer again.
  void TakeTypedLookup();
  void Step();
  void Trace();

  bool selecting_ = false;
  TParameterList parameters_;
  int32_t page_ = 0;
  bool complete_ = false;
  const TXMLNode* templateElement_ = nullptr;
  Ref<IZudazWizardLookup> currentLookup_;
  TStringList lookupItems_;
  bool lookupBound_ = false;
  bool lookupShown_ = false;  // the page is a Lookup page: its list shows
  bool showing_ = false;  // a page shows its stored state: no change of the user's
};

// Runs the wizard for a "Template" element over host, writing into editor;
// QDialog::Accepted or Rejected. No form is shown for a template without
// parameters. Errors of the first step pass to the caller, the form freed.
int RunTemplateWizard(const TXMLNode* element, QsciScintilla* editor, QWidget* host);

// Adds element's "Template" children to parent as items and its "Category"
// children as submenus, in order; click runs for a chosen item.
void BuildTemplateMenu(QMenu* parent, const TXMLNode* element, const std::function<void(TTBTemplateItem*)>& click);
