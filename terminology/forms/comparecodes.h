#pragma once
// "Compare Codes": two SNOMED CT concepts, each optionally refined by
// qualifiers, compared through their short canonical forms. Each side shows
// the concept's own canonical attributes (not "Is a") as read-only panels;
// the user adds qualifier panels whose values come from a concept search or
// a built-in qualifier list. The report: equality, inclusion both ways with
// and without inheritance, child-of both ways, then both canonical forms.
//
//   ShowCompareCodes();   // modal; the explorer's "Canonical" button
#include <QFrame>
#include <QSplitter>
#include <string>
#include <vector>

#include "terminology/forms/pickerdialog.h"
#include "terminology/snomed/smquery.h"
#include "terminology/snomed/smtypes.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class TebButtons;
class TIniOut;
class TfrmCompareCodes;

// One attribute of one side: its name over an edit whose button chooses a
// value; a double click clears it.
class TAttributePanel : public QFrame {
 public:
  static constexpr int kHeight = 41;
  TAttributePanel(TfrmCompareCodes* owner, bool isQualifier, const std::string& attributeId);

  // The edit shows the concept's fully specified name (nothing for none).
  void SetValue(const Ref<ISMConcept>& smConcept);
  void ClearValue();
  // The value's concept id; else the edit's text when it holds only '0'-'9',
  // '+', '-' and '.'; else empty.
  std::string GetValueText() const;
  // From the relationship's built-in list or a restricted concept search;
  // EHL7ParameterError "Unknown Relationshipe" for a relationship that
  // takes no value here.
  void ChooseValue();

  bool IsQualifier() const { return FIsQualifier; }
  const std::string& AttributeId() const { return FAttributeId; }
  TsmRelationShip Relationship() const { return FRelationship; }
  const Ref<ISMConcept>& Value() const { return FValue; }
  const Ref<ISMQuery>& Query() const { return FQuery; }

  QLabel* FLabel;
  QLineEdit* FEdit;
  QAction* FButton;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const bool FIsQualifier;
  const std::string FAttributeId;
  const TsmRelationShip FRelationship;
  Ref<ISMConcept> FValue;
  Ref<ISMQuery> FQuery;
};

// A splitter whose first pane's size is the property "Position" (kept by TIniOut).
class TPositionSplitter : public QSplitter {
  Q_OBJECT
  Q_PROPERTY(int Position READ Position WRITE SetPosition)

 public:
  using QSplitter::QSplitter;
  int Position() const;
  void SetPosition(int position);
};

class TfrmCompareCodes : public TPickerDialog {
 public:
  explicit TfrmCompareCodes(QWidget* parent = nullptr);
  ~TfrmCompareCodes() override;

  void SetConcept1(const Ref<ISMConcept>& smConcept);
  void SetConcept2(const Ref<ISMConcept>& smConcept);
  // A panel added at the bottom of box.
  TAttributePanel* AddPanel(const std::string& attributeId, QScrollArea* box, bool isQualifier);
  // The qualifier the user picks from the attribute types of the concept's
  // hierarchy, added to box; nothing when the list is cancelled.
  void AddQualifier(QScrollArea* box, const Ref<ISMConcept>& smConcept);
  // The report into edResults; it stays empty when a list cannot be made.
  void Execute();
  // The panels of box, top to bottom.
  std::vector<TAttributePanel*> Panels(QScrollArea* box) const;

  bool PreviewKey(QWidget*, QKeyEvent*) override { return false; }

  QToolBar* TBToolbar1;
  QCheckBox* cbProcedure;
  TPositionSplitter* splmain;
  QWidget *pnlLeft, *pnlRight;
  QLineEdit *edConcept1, *edConcept2;
  QToolButton *SpeedButton1, *SpeedButton2;
  QScrollArea *sbConcept1, *sbConcept2;
  QPlainTextEdit* edResults;
  TebButtons* ebButtons1;
  TIniOut* IniOut1;
  QAction *actExecute, *actAddQual1, *actADDQual2, *actOK;

 protected:
  void FirstShown() override;
  void done(int result) override;

 private:
  void UpdateActions();
  void ChooseConcept(bool first);
  void SetConcept(const Ref<ISMConcept>& smConcept, QLineEdit* edit, QScrollArea* box);
  void LoadCanonicalPanels(const Ref<ISMConcept>& smConcept, QScrollArea* box);
  Ref<IsmCanonicalList> ListOf(const Ref<ISMConcept>& smConcept, QScrollArea* box);

  Ref<ISMConcept> FConcept1, FConcept2;
};

// A new "Compare Codes" window shown modally.
void ShowCompareCodes();
